/*
 * Builds, edits and copies the operations of a metadata; an operation owns one object holding its
 * instance Id and six lists of links, rules, variables and constants. The editor tree reaches it
 * through the node, value and edit-control methods, where index 1 stands for the operation type,
 * while the pop-up commands create the first item of an empty list and answer with notices for the
 * form. The list numbers an operation when it is added and again in Prep, which has to run after
 * copying because a copied operation stands at number 0.
 */
#include "metadata/model/MDOOperations.h"

#include "metadata/catalog/AttributeKeys.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

void TMDODatasetInfo::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  // A source of another type passes on its base part only, and the value here stays as it was.
  if (const auto* src = dynamic_cast<const TMDODatasetInfo*>(&source)) fValue = src->fValue;
}

void TMDODatasetInfo::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index == 1) fValue = newText;
}

// ---- TMDOOperation

TMDOOperation::TMDOOperation(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fDatasetInfo(std::make_unique<TMDODatasetInfo>(this)),
      fVars(std::make_unique<TMDOVars>(this)),
      fConsts(std::make_unique<TMDOConsts>(this)),
      fRules(std::make_unique<TMDORules>(this)),
      fIndexLinks(std::make_unique<TMDOIndexLinks>(this)),
      fFieldLinks(std::make_unique<TMDOFieldLinks>(this)),
      fFieldKeyLinks(std::make_unique<TMDOFieldKeyLinks>(this)) {
  // Init writes the instance Id through fDatasetInfo, so it can run only here in the body, once
  // the member objects exist.
  Init();
}

TMDOOperation::~TMDOOperation() = default;

// Resets the type, the instance Id and the number; the six lists keep their items.
void TMDOOperation::Init() {
  TypeOperation = toNONE;
  SetInstanceId("");
  NPP = 0;
}

void TMDOOperation::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  // The reset comes before the type check, so a source that is no operation leaves this one with
  // toNONE, an empty instance Id and number 0.
  Init();
  const auto* src = dynamic_cast<const TMDOOperation*>(&source);
  if (!src) return;
  TypeOperation = src->TypeOperation;
  fDatasetInfo->Assign(*src->fDatasetInfo);
  fFieldLinks->Assign(*src->fFieldLinks);
  fIndexLinks->Assign(*src->fIndexLinks);
  fVars->Assign(*src->fVars);
  fConsts->Assign(*src->fConsts);
  fRules->Assign(*src->fRules);
}

// Nothing of its own to ready: its rules, variables and links are compiled
// when the execution-time operation is built from it. Work added here fails
// as "Сбой подготовки к выполнению операции." with the inner message.
void TMDOOperation::Prep() {}

void TMDOOperation::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 1, AttrTitle8(attrKey_OMD_ODS_02), this);
  // A list gets a node only when it has items, the reverse of the test by which the menu offers to
  // create its section.
  if (fFieldLinks->GetCount() > 0) fFieldLinks->AddVirtualNode(tree, own);
  if (fRules->GetCount() > 0) fRules->AddVirtualNode(tree, own);
  if (fVars->GetCount() > 0) fVars->AddVirtualNode(tree, own);
  if (fConsts->GetCount() > 0) fConsts->AddVirtualNode(tree, own);
  if (fIndexLinks->GetCount() > 0) fIndexLinks->AddVirtualNode(tree, own);
  if (fFieldKeyLinks->GetCount() > 0) fFieldKeyLinks->AddVirtualNode(tree, own);
}

std::string TMDOOperation::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? "OPERATIONSONDATASET" : std::string();
}

std::optional<TEditControlDescr> TMDOOperation::AddControlEdit(int32_t index) {
  if (index != 1) return std::nullopt;
  TEditControlDescr d = CreateComboBox();
  d.DropDownList = true;
  for (const auto& row : enumTypeOperationInfos) {
    // Rows without a code are not offered, so a place in Items can differ from the place in the
    // table. If only the table's first row has no code and the current type is in the third, Items
    // holds two entries at that moment and ItemIndex becomes 1.
    if (row.Code.empty()) continue;
    d.Items.push_back({To8(row.Note), row.Kind});
    if (row.Kind == TypeOperation) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
  }
  return d;
}

void TMDOOperation::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index != 1) return;
  // The last row whose caption equals the text wins, so an empty text
  // selects toUNKNOWN.
  for (const auto& row : enumTypeOperationInfos)
    if (To8(row.Note) == newText) TypeOperation = row.Kind;
}

// ---- TMDOOperations

TMDOOperation* TMDOOperations::Add() {
  TMDOOperation* op = fItems.Append(std::make_unique<TMDOOperation>(this));
  op->SetParent(this);
  // Counted after the append, so the third operation gets 3.
  op->NPP = GetCount();
  return op;
}

void TMDOOperations::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  const auto* src = dynamic_cast<const TMDOOperations*>(&source);
  if (!src) return;
  // Copies go behind the operations already here. The copying runs Init on each new one, which
  // wipes the number Add has just given it.
  for (const auto& op : src->fItems) Add()->Assign(*op);
}

void TMDOOperations::Prep() {
  try {
    int32_t n = 0;
    for (const auto& op : fItems) {
      // Closes the gaps left by removals, so numbers 1 and 3 become 1 and 2, and does so before
      // the operation's own Prep runs.
      op->NPP = ++n;
      op->Prep();
    }
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки операций к выполнению.");
  }
}

void TMDOOperations::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  for (const auto& op : fItems) op->AddVirtualNode(tree, node);
}

// ---- Pop-up commands

namespace {

// The section commands: each adds the first item of one list of the
// operation, and the form inserts it under the operation by the command's
// own number, the code of that list.
enum : int32_t {
  // These values share one switch with the commands 0 and 1 in DoPopUpMenuCommand, so they must
  // differ from both and from each other.
  kAddVars = ncVars,
  kAddRules = ncRules,
  kAddConsts = ncConsts,
  kAddFieldLinks = ncFieldLinks,
  kAddFieldKeyLinks = ncFieldKeyLinks,
  kAddIndexLinks = ncIndexLinks,
};

}  // namespace

void TMDOOperation::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  const TModelClassRow& row = *ClassRow();
  menuItem.Items.push_back({row.AddCaption, 0, {}, TModelClassRow::kAddImage});
  menuItem.Items.push_back({row.DeleteCaption, 1, {}, row.DeleteImage});
  menuItem.Items.push_back({"-", -1, {}, -1});
  // The last value is true only while the list is empty, matching the check made again when the
  // command is carried out.
  menuItem.Items.push_back({"Добавить секцию констант", kAddConsts, {}, -1, fConsts->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию переменных", kAddVars, {}, -1, fVars->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию правил", kAddRules, {}, -1, fRules->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию связей", kAddFieldLinks, {}, -1, fFieldLinks->GetCount() == 0});
  menuItem.Items.push_back({"Добавить секцию связей KO", kAddIndexLinks, {}, -1, fIndexLinks->GetCount() == 0});
  menuItem.Items.push_back(
      {"Добавить секцию выборок", kAddFieldKeyLinks, {}, -1, fFieldKeyLinks->GetCount() == 0});
}

TFormNotices TMDOOperation::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  const int32_t command = menuItem.Command;
  // A section exists once it has an item; a second click adds nothing.
  bool sectionAdded = false;
  switch (command) {
    case 0:
      if (fParent) out.push_back({TFormNotice::kItemAdded, fParent->Add(), ClassRow()->Notice});
      break;
    case 1: out.push_back({TFormNotice::kDeleteRequest, this, ClassRow()->Notice}); break;
    case kAddConsts:
      // The assignment inside the condition is intended: it remembers that the list was empty,
      // which decides below whether the form gets a notice.
      if ((sectionAdded = fConsts->GetCount() == 0)) {
        auto* added = fConsts->Add();
        added->Id = fConsts->AddedItemId();
      }
      break;
    case kAddVars:
      if ((sectionAdded = fVars->GetCount() == 0)) {
        auto* added = fVars->Add();
        added->Id = fVars->AddedItemId();
      }
      break;
    case kAddRules:
      if ((sectionAdded = fRules->GetCount() == 0)) {
        auto* added = fRules->Add();
        added->ID = fRules->AddedItemId();
      }
      break;
    case kAddFieldLinks:
      if ((sectionAdded = fFieldLinks->GetCount() == 0)) fFieldLinks->Add();
      break;
    case kAddIndexLinks:
      if ((sectionAdded = fIndexLinks->GetCount() == 0)) fIndexLinks->Add();
      break;
    case kAddFieldKeyLinks:
      if ((sectionAdded = fFieldKeyLinks->GetCount() == 0)) fFieldKeyLinks->Add();
      break;
    default: break;
  }
  if (sectionAdded) out.push_back({TFormNotice::kItemAdded, this, command});
  // The base class sees every command too, and its notices follow the operation's own.
  TFormNotices base = TCommentedAtt::DoPopUpMenuCommand(menuItem);
  out.insert(out.end(), base.begin(), base.end());
  return out;
}

TFormNotices TMDOOperations::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) Add();
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
