/*
 * Implements the indexes of a data set: each has key expressions and its own variables, constants
 * and rules. Preparation runs from the list down through each index to its sections, and every
 * level that fails adds its own message through RaiseWrapped, so the final error tells the path.
 * The second half is the tree side: nodes are added from the list downwards, and their numbers
 * then choose the field to show, edit or store. Menu commands change the model first and return
 * notices that tell the form what happened.
 */
#include "metadata/model/MDOIndexes.h"

#include "metadata/catalog/AttributeKeys.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

// ---- TMDOIndexKeyExpression

TMDOIndexKeyExpressions* TMDOIndexKeyExpression::Parent() const {
  // Null when the owner is not a list of key expressions, so callers test the result before using
  // it.
  return dynamic_cast<TMDOIndexKeyExpressions*>(Owner());
}

void TMDOIndexKeyExpression::Clear() {
  NPP = 0;
  Expression.clear();
  RuleID.clear();
}

void TMDOIndexKeyExpression::Assign(const TCommentedObject& source) {
  // The base Assign runs whatever the class of the source; only the expression's own fields depend
  // on the cast. Leaving early on self-assignment matters, because Clear would otherwise empty the
  // very fields about to be copied.
  const auto* src = dynamic_cast<const TMDOIndexKeyExpression*>(&source);
  TCommentedAtt::Assign(source);
  if (!src || src == this) return;
  Clear();
  NPP = src->NPP;
  Expression = src->Expression;
  RuleID = src->RuleID;
}

// ---- TMDOIndexKeyExpressions

TMDOIndexKeyExpression* TMDOIndexKeyExpressions::Add() { return AppendNumbered(); }

void TMDOIndexKeyExpressions::Assign(const TCommentedObject& source) { AssignItems<TMDOIndexKeyExpressions>(source); }

// Stops at the first expression that fails; the ones after it stay unprepared.
void TMDOIndexKeyExpressions::Prep() {
  try {
    for (const auto& e : fItems) e->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению списка выражений ключевых значений.");
  }
}

// ---- TMDOIndex

TMDOIndex::TMDOIndex(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fVars(std::make_unique<TMDOVars>(this)),
      fRules(std::make_unique<TMDORules>(this)),
      fConsts(std::make_unique<TMDOConsts>(this)),
      fKeyExpressions(std::make_unique<TMDOIndexKeyExpressions>(this)) {}

// The resets fix the order of destruction; without them the members would go in the reverse of
// their declaration order. The variables go before the rules, which were handed a pointer to them
// in Prep, so the teardown of a rule must not reach for a variable.
TMDOIndex::~TMDOIndex() {
  fVars.reset();
  fConsts.reset();
  fRules.reset();
  fKeyExpressions.reset();
}

TMDOIndexes* TMDOIndex::Parent() const { return dynamic_cast<TMDOIndexes*>(Owner()); }

// Here the class test comes before the base call, so a source of another class, or the index
// itself, changes nothing at all. The four sections are filled through their own Assign and stay
// separate objects. The Id is copied as well, so a copy put in the same list shares it with the
// original, and IndexByID finds whichever stands first.
void TMDOIndex::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOIndex*>(&source);
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Id = src->Id;
  Name = src->Name;
  fKeyExpressions->Assign(*src->fKeyExpressions);
  fVars->Assign(*src->fVars);
  fConsts->Assign(*src->fConsts);
  fRules->Assign(*src->fRules);
}

void TMDOIndex::Prep() {
  try {
    fVars->Prep();
    fConsts->Prep();
    // The rules are prepared against the variable list, so the variables must have been prepared
    // before this call.
    fRules->Prep(fVars.get());
    fKeyExpressions->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки описания Index.");
  }
}

// ---- TMDOIndexes

TMDOIndex* TMDOIndexes::IndexByID(std::string_view id, TOptionFindByStrIdSet options) const {
  // Scans in list order and returns the first match, which the list still owns. A miss gives null
  // unless fbsExceptionIfNull is set. That exception is thrown inside the try block, so it passes
  // through the handler below and is wrapped like a failure of the comparison itself.
  try {
    for (const auto& i : fItems)
      if (IdMatches(i->Id, id, options)) return i.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден индекс с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска индекса с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

void TMDOIndexes::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOIndexes*>(&source);
  TCommentedObject::Assign(source);
  // Leaving on self-assignment is needed because the loop below adds to fItems while walking the
  // source; on the same list that would invalidate its iterators.
  if (!src || src == this) return;
  // Copies are appended and this method removes no existing entry: 2 indexes here and 3 in the
  // source make 5.
  for (const auto& i : src->fItems) Add()->Assign(*i);
}

void TMDOIndexes::Prep() {
  try {
    for (const auto& i : fItems) i->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки индексов внешнего набора данных к выполнению.");
  }
}

}  // namespace zavek

// ---- Tree face

namespace zavek {

namespace {

// Keeps the order of notices: those of the class itself first, those of the base class after them.
TFormNotices Then(TFormNotices out, const TFormNotices& base) {
  out.insert(out.end(), base.begin(), base.end());
  return out;
}

// Fills a prepared edit control with the current value, so that editing starts from what the field
// holds.
std::optional<TEditControlDescr> EditWith(TEditControlDescr d, const std::string& text) {
  d.Text = text;
  return d;
}

}  // namespace

// Nodes 1 and 2 stand for Expression and RuleID. The four methods below use the same numbers, so a
// new field needs a number in all of them.
void TMDOIndexKeyExpression::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "KEYEXPRESSION", this);
  AddTreeNode(tree, own, 1, AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_03), this);
  AddTreeNode(tree, own, 2, AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_04), this);
}

// Column 0 holds the captions and column 1 the values. The expression's own node, number 0, shows
// its NPP as caption and has no value.
std::string TMDOIndexKeyExpression::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return std::to_string(NPP);
    if (index == 1) return AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_03);
    if (index == 2) return AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_04);
    return std::string();
  }
  if (column != 1) return std::string();
  return index == 1 ? Expression : index == 2 ? RuleID : std::string();
}

// No control for the expression's own node or an unknown number, which leaves those nodes without
// an editor here.
std::optional<TEditControlDescr> TMDOIndexKeyExpression::AddControlEdit(int32_t index) {
  if (index == 1) return EditWith(CreateEdit(), Expression);
  if (index == 2) return EditWith(CreateEdit(), RuleID);
  return std::nullopt;
}

void TMDOIndexKeyExpression::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index == 1) Expression = std::string(newText);
  else if (index == 2) RuleID = std::string(newText);
}

void TMDOIndexKeyExpression::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOIndexKeyExpression::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // Parent is tested first, so an expression outside a list adds nothing. The pointer stays null
  // for every other command, and the notices are built from it.
  TMDOIndexKeyExpression* added = menuItem.Command == 0 && Parent() ? Parent()->Add() : nullptr;
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice,
                            TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

void TMDOIndexKeyExpressions::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "INDEXKEYEXPRESSIONS", this);
  for (const auto& e : fItems) e->AddVirtualNode(tree, own);
}

std::string TMDOIndexKeyExpressions::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? std::string("INDEXKEYEXPRESSIONS") : std::string();
}

TFormNotices TMDOIndexKeyExpressions::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) Add();
  return ListCommandNotices(menuItem);
}

void TMDOIndex::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "INDEXES", this);
  AddTreeNode(tree, own, 1, AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_01), this);
  AddTreeNode(tree, own, 2, AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_02), this);
  // A section appears only once it has an entry. The menu below is the way to give an empty
  // section its first one.
  if (fKeyExpressions->GetCount()) fKeyExpressions->AddVirtualNode(tree, own);
  if (fVars->GetCount()) fVars->AddVirtualNode(tree, own);
  if (fConsts->GetCount()) fConsts->AddVirtualNode(tree, own);
  if (fRules->GetCount()) fRules->AddVirtualNode(tree, own);
}

std::string TMDOIndex::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return Id;
    if (index == 1) return AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_01);
    if (index == 2) return AttrTitle8(attrKey_ODSKOMD_DSKO_IDXS_IDX_02);
    return std::string();
  }
  if (column != 1) return std::string();
  return index == 1 ? Id : index == 2 ? Name : std::string();
}

std::optional<TEditControlDescr> TMDOIndex::AddControlEdit(int32_t index) {
  if (index == 1) return EditWith(CreateEdit(), Id);
  if (index == 2) return EditWith(CreateEdit(), Name);
  return std::nullopt;
}

void TMDOIndex::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index == 1) Id = std::string(newText);
  else if (index == 2) Name = std::string(newText);
}

void TMDOIndex::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  // Here add is -1 and delete 0.
  const TModelClassRow& row = *ClassRow();
  menuItem.Items.push_back({row.AddCaption, -1, {}, TModelClassRow::kAddImage});
  menuItem.Items.push_back({row.DeleteCaption, 0, {}, row.DeleteImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  // The last value of each section entry is true only while that section is empty, so it follows
  // the same counts that AddVirtualNode uses to show or leave out the section.
  menuItem.Items.push_back({"Добавить секцию выражений", ncKeyExpressions, {}, -1, fKeyExpressions->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию переменных", ncVars, {}, -1, fVars->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию констант", ncConst, {}, -1, fConsts->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию правил", ncRules, {}, -1, fRules->GetCount() == 0});
}

// The numbering differs from the other classes here: 0 asks for deletion and -1 adds, while in
// TMDOIndexes 0 adds. The command numbers must stay in step with PopUpMenuItems.
TFormNotices TMDOIndex::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  switch (menuItem.Command) {
    case -1:
      if (TMDOIndexes* list = Parent()) {
        TMDOIndex* added = list->Add();
        // The Id is requested after Add, so the list already contains the new entry when
        // AddedItemId runs.
        added->Id = list->AddedItemId();
        out.push_back({TFormNotice::kItemAdded, added, ClassRow()->Notice});
      }
      break;
    // Nothing is removed here; the index only reports the request, and the receiver of the notice
    // has to act on it.
    case 0: out.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice}); break;
    case ncConst: {
      TMDOConst* added = fConsts->Add();
      added->Id = fConsts->AddedItemId();
      // For a section the notice carries the index, not the new entry, and the kind of section
      // tells what grew. The command is ncConst but the notice is ncConsts, so the two are not
      // interchangeable.
      out.push_back({TFormNotice::kItemAdded, this, ncConsts});
      break;
    }
    case ncVars: {
      TMDOVar* added = fVars->Add();
      added->Id = fVars->AddedItemId();
      out.push_back({TFormNotice::kItemAdded, this, ncVars});
      break;
    }
    case ncRules: {
      TMDORule* added = fRules->Add();
      added->ID = fRules->AddedItemId();
      out.push_back({TFormNotice::kItemAdded, this, ncRules});
      break;
    }
    case ncKeyExpressions:
      // Expressions are told apart by the number that Add assigns, so no Id is set as in the other
      // sections.
      fKeyExpressions->Add();
      out.push_back({TFormNotice::kItemAdded, this, ncKeyExpressions});
      break;
    default: break;
  }
  return Then(std::move(out), TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

void TMDOIndexes::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "INDEXES", this);
  for (const auto& index : fItems) index->AddVirtualNode(tree, own);
}

std::string TMDOIndexes::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? std::string("INDEXES") : std::string();
}

TFormNotices TMDOIndexes::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    TMDOIndex* added = Add();
    // The new index gets an Id at once, since IndexByID finds entries by nothing else.
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
