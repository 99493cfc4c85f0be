/*
 * Holds the analytic tables of a data set, each with its own lists of fields, variables, constants
 * and rules, and gives them a face in the CFG tree. Assign and Prep run from the list of tables
 * down through each table to its parts, and a failing Prep passes through RaiseWrapped at each of
 * these levels. In the tree, a node carries the object and an index, and the same index selects
 * the caption, the value and the text to edit. Menu commands change the lists directly and return
 * notices that tell the form what happened.
 */
#include "metadata/model/MDOTables.h"

#include <algorithm>

#include "metadata/catalog/AttributeKeys.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// Entry i - 1 is the title of node i, so the order here has to match the cases in SetValuesToTree
// and SetValueFromTree.
constexpr const char* kNodeAttributes[5] = {attrKey_ODSMD_DS_TABS_TAB_FLD_03, attrKey_ODSMD_DS_TABS_TAB_FLD_04,
                                            attrKey_ODSMD_DS_TABS_TAB_FLD_05, attrKey_ODSMD_DS_TABS_TAB_FLD_06,
                                            attrKey_ODSMD_DS_TABS_TAB_FLD_07};

// The cast to unsigned char matters for Cyrillic: its CP1251 bytes lie above 127 and would turn
// negative where char is signed.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---- TMDOTableField

TMDOTableFields* TMDOTableField::Parent() const { return dynamic_cast<TMDOTableFields*>(Owner()); }

// Resets the field's own members only; what the base class holds is left to its Assign.
void TMDOTableField::Clear() {
  NPP = 0;
  Id.clear();
  Name.clear();
  Expression.clear();
  AggrExpression.clear();
  TypeField = tfNONE;
  AggrKind = akNONE;
}

// A source of another class, or the field itself, changes nothing, not even the base part. The
// self test is also needed because Clear would wipe the values before they are copied.
void TMDOTableField::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOTableField*>(&source);
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Clear();
  NPP = src->NPP;
  Id = src->Id;
  Name = src->Name;
  TypeField = src->TypeField;
  Expression = src->Expression;
  AggrKind = src->AggrKind;
  AggrExpression = src->AggrExpression;
}

// Index 0 is the field's own node and shows its Id; 1 to 5 are its attributes, so index 3 takes
// the title from kNodeAttributes[2].
std::string TMDOTableField::GetNodeCaption(int32_t index) const {
  if (index == 0) return Id;
  if (index >= 1 && index <= 5) return AttrTitle8(kNodeAttributes[index - 1]);
  return std::string();
}

void TMDOTableField::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "FIELDS", this);
  for (int32_t i = 1; i <= 5; ++i) AddTreeNode(tree, own, i, GetNodeCaption(i), this);
}

std::string TMDOTableField::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) return GetNodeCaption(index);
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return Name;
    // The clamp keeps the table lookup in range: a value beyond tfUNKNOWN is shown with the code
    // of tfUNKNOWN.
    case 3: return To8(enumTypeFieldInfos[std::min<int>(TypeField, tfUNKNOWN)].Code);
    case 4: return Expression;
    case 5: {
      // Both special kinds are answered with literals, so the table is read only for kinds other
      // than akNONE and akUNKNOWN.
      const enumAggrKind k = std::min<enumAggrKind>(AggrKind, akUNKNOWN);
      return k == akNONE ? "NONE" : k == akUNKNOWN ? "UNKNOWN" : To8(enumAggrKindInfos[k].Code);
    }
    default: return std::string();
  }
}

void TMDOTableField::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: Id = std::string(newText); return;
    case 2: Name = std::string(newText); return;
    case 3: {
      const std::string upper = Upper(newText);
      // The typed text is matched without regard to case, which works only for row codes stored in
      // upper case. Rows without a code are passed over so that clearing the text does not select
      // one of them. Text that matches no row leaves the type as it was.
      for (const TenumTypeFieldInfo& row : enumTypeFieldInfos)
        if (!row.Code.empty() && upper == row.Code) TypeField = row.Kind;
      return;
    }
    case 4: Expression = std::string(newText); return;
    case 5: {
      const std::string upper = Upper(newText);
      // Only kinds below akNONE can be chosen by text; anything else typed keeps the present kind.
      for (const TenumAggrKindInfo& row : enumAggrKindInfos)
        if (row.Kind < akNONE && upper == row.Code) AggrKind = row.Kind;
      return;
    }
    default: return;
  }
}

void TMDOTableField::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOTableField::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDOTableField* added = nullptr;
  // Command 0 on a field adds a sibling at the end of the owning list. Without such an owner
  // nothing is added, and the notices are built with a null item.
  if (TMDOTableFields* parent = Parent(); menuItem.Command == 0 && parent) {
    added = parent->Add();
    added->Id = parent->AddedItemId();
  }
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

// ---- TMDOTableFields

TMDOTableField* TMDOTableFields::Add() { return AppendNumbered(); }

void TMDOTableFields::Assign(const TCommentedObject& source) { AssignItems<TMDOTableFields>(source); }

void TMDOTableFields::Prep() {
  try {
    // The first field that fails ends the loop, so the fields after it stay unprepared.
    for (const auto& f : fItems) f->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки полей.");
  }
}

void TMDOTableFields::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "TABLEFILEDS", this);
  for (const auto& f : fItems) f->AddVirtualNode(tree, own);
}

std::string TMDOTableFields::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? "TABLEFIEELDS" : std::string();
}

TFormNotices TMDOTableFields::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // Here the new field goes into this list itself, whereas the same command on a single field goes
  // through its parent. Command 0 still continues to ListCommandNotices afterwards.
  if (menuItem.Command == 0) {
    TMDOTableField* added = Add();
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

// ---- TMDOTable

TMDOTable::TMDOTable(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fFields(std::make_unique<TMDOTableFields>(this)),
      fVars(std::make_unique<TMDOVars>(this)),
      fConsts(std::make_unique<TMDOConsts>(this)),
      fRules(std::make_unique<TMDORules>(this)) {}

TMDOTable::~TMDOTable() = default;

void TMDOTable::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOTable*>(&source);
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Id = src->Id;
  Name = src->Name;
  // The four list objects stay in place and take over the contents of the source's lists, so
  // pointers to the lists and their owner, this table, remain valid. Pointers to the former items
  // should not be kept across the call.
  fFields->Assign(*src->fFields);
  fVars->Assign(*src->fVars);
  fConsts->Assign(*src->fConsts);
  fRules->Assign(*src->fRules);
}

void TMDOTable::Prep() {
  try {
    fFields->Prep();
    fVars->Prep();
    fConsts->Prep();
    // Comes last because a rule's output flags are built against the variable list, one flag per
    // variable. After variables are added or removed, Prep has to run again for the flags to fit.
    fRules->Prep(fVars.get());
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки таблицы выборки \"%s\".", MsgText(Id).c_str()));
  }
}

// ---- TMDOTables

TMDOTable* TMDOTables::Add() { return AppendNumbered(); }

void TMDOTables::Assign(const TCommentedObject& source) { AssignItems<TMDOTables>(source); }

void TMDOTables::Prep() {
  try {
    // The tables are prepared in list order, and a failure in one leaves the later ones untouched.
    for (const auto& t : fItems) t->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки таблиц для выполнения.");
  }
}

// ---- Tree face of the tables

std::string TMDOTable::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return Id;
    if (index == 1) return AttrTitle8(attrKey_ODSMD_DS_TABS_TAB_01);
    if (index == 2) return AttrTitle8(attrKey_ODSMD_DS_TABS_TAB_02);
    return std::string();
  }
  if (column != 1) return std::string();
  return index == 1 ? Id : index == 2 ? Name : std::string();
}

void TMDOTable::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "TABLES", this);
  AddTreeNode(tree, own, 1, AttrTitle8(attrKey_ODSMD_DS_TABS_TAB_01), this);
  AddTreeNode(tree, own, 2, AttrTitle8(attrKey_ODSMD_DS_TABS_TAB_02), this);
  // A section without items gets no node of its own, so its first item cannot be added from there;
  // the table's menu offers that instead.
  if (fFields->GetCount()) fFields->AddVirtualNode(tree, own);
  if (fVars->GetCount()) fVars->AddVirtualNode(tree, own);
  if (fConsts->GetCount()) fConsts->AddVirtualNode(tree, own);
  if (fRules->GetCount()) fRules->AddVirtualNode(tree, own);
}

std::optional<TEditControlDescr> TMDOTable::AddControlEdit(int32_t index) {
  // Only the Id and the name can be edited on the table; index 0, its own node, gets no edit
  // control.
  if (index != 1 && index != 2) return std::nullopt;
  TEditControlDescr d = CreateEdit();
  d.Text = index == 1 ? Id : Name;
  return d;
}

void TMDOTable::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index == 1) Id = std::string(newText);
  else if (index == 2) Name = std::string(newText);
}

void TMDOTable::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  // Command 0 means deletion on a table, while on a field or on one of the lists it means adding.
  menuItem.Items.push_back({ClassRow()->DeleteCaption, 0, {}, ClassRow()->DeleteImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  // The last value is true only while the section is empty, the same condition under which
  // AddVirtualNode leaves its node out.
  menuItem.Items.push_back({"Добавить секцию полей", ncFields, {}, -1, fFields->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию переменных", ncVars, {}, -1, fVars->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию констант", ncConst, {}, -1, fConsts->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию правил", ncRules, {}, -1, fRules->GetCount() == 0});
}

TFormNotices TMDOTable::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  switch (menuItem.Command) {
    // The table is not removed here, only a request is returned. It has to outlive this call,
    // since the base class is still called on it below.
    case 0: out.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice}); break;
    case ncConst: {
      // A section comes into being with its first item: the list object already exists, and one
      // entry makes it appear in the tree. The other three sections work the same way.
      TMDOConst* added = fConsts->Add();
      added->Id = fConsts->AddedItemId();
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
    case ncFields: {
      TMDOTableField* added = fFields->Add();
      added->Id = fFields->AddedItemId();
      out.push_back({TFormNotice::kItemAdded, this, ncFields});
      break;
    }
    default: break;
  }
  // The base class sees every command, including those handled above, and its notices follow the
  // table's own, so the form receives the table's notice first.
  const TFormNotices base = TCommentedAtt::DoPopUpMenuCommand(menuItem);
  out.insert(out.end(), base.begin(), base.end());
  return out;
}

void TMDOTables::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "TABLES", this);
  for (const auto& t : fItems) t->AddVirtualNode(tree, own);
}

std::string TMDOTables::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? std::string("TABLES") : std::string();
}

TFormNotices TMDOTables::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The new table starts with four empty sections, so its node shows only the Id and the name
  // until items are added.
  if (menuItem.Command == 0) {
    TMDOTable* added = Add();
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
