/*
 * Holds the two ways of pairing the records of two data sets, as lists whose entries copy
 * themselves, show themselves in the configuration tree and answer its menu. A list adds its own
 * tree node and then lets each entry hang its nodes below it. Within an entry, a small node number
 * selects one field. That number ties together the attribute table, the displayed texts and, for
 * index links, the edits, so a change to one must be carried through the others.
 */
#include "metadata/model/MDOIndexLinks.h"

#include "metadata/catalog/AttributeKeys.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// The catalogue attributes of the nodes 1 to 5 of each kind of link.
constexpr const char* kIndexLinkAttributes[] = {attrKey_OMD_ODS_LINKBYIDX_03, attrKey_OMD_ODS_LINKBYIDX_04,
                                                attrKey_OMD_ODS_LINKBYIDX_05, attrKey_OMD_ODS_LINKBYIDX_06,
                                                attrKey_OMD_ODS_LINKBYIDX_07};
// The first four titles belong to the data set and field Ids of both sides, the fifth to
// DatasetKO1FieldNum, although that field is declared between the two sides. The order must match
// the switch in TMDOFieldKeyLink::SetValuesToTree.
constexpr const char* kFieldKeyLinkAttributes[] = {attrKey_OMD_ODS_LINK_03, attrKey_OMD_ODS_LINK_04,
                                                   attrKey_OMD_ODS_LINK_05, attrKey_OMD_ODS_LINK_06,
                                                   attrKey_OMD_ODS_LINK_07};

}  // namespace

// ---- Index links

TMDOIndexLink::TMDOIndexLink(TCommentedObject* owner) : TCommentedAtt(owner) { Clear(); }

// Null when the owner is not an index link list; DoPopUpMenuCommand tests for this before it adds
// a link.
TMDOIndexLinks* TMDOIndexLink::Parent() const { return dynamic_cast<TMDOIndexLinks*>(Owner()); }

void TMDOIndexLink::Clear() {
  NPP = 0;
  DatasetKO1Id.clear();
  DatasetKO1IndexId.clear();
  DatasetKO2Id.clear();
  DatasetKO2IndexId.clear();
  Obligatory = iloObligatOff;
}

// Clear resets the link's own fields only, so what the base class has just copied survives it. It
// runs before the class test, so a source of another class leaves blank fields here, not the
// previous ones.
void TMDOIndexLink::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Clear();
  const auto* src = dynamic_cast<const TMDOIndexLink*>(&source);
  if (!src) return;
  NPP = src->NPP;
  DatasetKO1Id = src->DatasetKO1Id;
  DatasetKO1IndexId = src->DatasetKO1IndexId;
  DatasetKO2Id = src->DatasetKO2Id;
  DatasetKO2IndexId = src->DatasetKO2IndexId;
  Obligatory = src->Obligatory;
}

void TMDOIndexLink::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, To8(StrFormat("Связь №%d", NPP)), this);
  // Number 0 is the link's own node, so field node i takes title i - 1: node 5 reads the last of
  // the five table entries.
  for (int32_t i = 1; i <= 5; ++i) AddTreeNode(tree, own, i, AttrTitle8(kIndexLinkAttributes[i - 1]), this);
}

std::string TMDOIndexLink::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return To8(StrFormat("Связь№%d", NPP));
    return index >= 1 && index <= 5 ? AttrTitle8(kIndexLinkAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return DatasetKO1Id;
    case 2: return DatasetKO1IndexId;
    case 3: return DatasetKO2Id;
    case 4: return DatasetKO2IndexId;
    // The enum value serves directly as the row number, so the rows of the table must stay in the
    // order of the enum values.
    case 5: return To8(enumIndexLinkObligatInfos[Obligatory].Note);
    default: return std::string();
  }
}

void TMDOIndexLink::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: DatasetKO1Id = newText; break;
    case 2: DatasetKO1IndexId = newText; break;
    case 3: DatasetKO2Id = newText; break;
    case 4: DatasetKO2IndexId = newText; break;
    case 5:
      // The tree shows the Note of a row, so the edited text is turned back into a value by
      // comparing it with each Note. Text that fits no row leaves Obligatory as it was.
      for (const auto& row : enumIndexLinkObligatInfos)
        if (To8(row.Note) == newText) {
          Obligatory = row.Kind;
          break;
        }
      break;
    default: break;
  }
}

TMDOIndexLink* TMDOIndexLinks::Add() { return AppendNumbered(); }

// The caller owns the result, and dropping it destroys the link. Renumbering closes the gap: when
// the middle one of links 1, 2, 3 is taken out, the former 3 becomes 2.
std::unique_ptr<TMDOIndexLink> TMDOIndexLinks::Delete(int32_t index) {
  std::unique_ptr<TMDOIndexLink> out = fItems.Delete(index);
  fItems.Renumber();
  return out;
}

void TMDOIndexLinks::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Clear();
  const auto* src = dynamic_cast<const TMDOIndexLinks*>(&source);
  if (!src) return;
  // Add gives the new link the running count, then Assign overwrites it: a source link numbered 7
  // at the head of the list is 1 for a moment here and ends as 7.
  for (const auto& link : src->fItems) Add()->Assign(*link);
}

// The data set Ids are not looked at, so an index with the same Id in another data set counts as
// linked too. An empty indexId matches a link that has a side not yet filled in.
bool TMDOIndexLinks::IsIndexLinkedById(std::string_view indexId) const {
  for (const auto& link : fItems)
    if (link->DatasetKO1IndexId == indexId || link->DatasetKO2IndexId == indexId) return true;
  return false;
}

void TMDOIndexLinks::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "INDEXLINKS", this);
  for (const auto& link : fItems) link->AddVirtualNode(tree, own);
}

// ---- Field key links

TMDOFieldKeyLinks* TMDOFieldKeyLink::Parent() const { return dynamic_cast<TMDOFieldKeyLinks*>(Owner()); }

// There is no reset here, unlike in TMDOIndexLink: from a source of another class only the base
// part is taken, and the link's own fields keep their values.
void TMDOFieldKeyLink::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  const auto* src = dynamic_cast<const TMDOFieldKeyLink*>(&source);
  if (!src) return;
  NPP = src->NPP;
  DatasetKO1Id = src->DatasetKO1Id;
  DatasetKO1FieldId = src->DatasetKO1FieldId;
  DatasetKO1FieldNum = src->DatasetKO1FieldNum;
  DatasetKO2Id = src->DatasetKO2Id;
  DatasetKO2FieldId = src->DatasetKO2FieldId;
}

void TMDOFieldKeyLink::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, To8(StrFormat("Связь №%d", NPP)), this);
  for (int32_t i = 1; i <= 5; ++i) AddTreeNode(tree, own, i, AttrTitle8(kFieldKeyLinkAttributes[i - 1]), this);
}

std::string TMDOFieldKeyLink::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return To8(StrFormat("Связ№%d", NPP));
    return index >= 1 && index <= 5 ? AttrTitle8(kFieldKeyLinkAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return DatasetKO1Id;
    case 2: return DatasetKO1FieldId;
    case 3: return DatasetKO2Id;
    case 4: return DatasetKO2FieldId;
    case 5: return std::to_string(DatasetKO1FieldNum);
    default: return std::string();
  }
}

TMDOFieldKeyLink* TMDOFieldKeyLinks::Add() { return AppendNumbered(); }

void TMDOFieldKeyLinks::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Clear();
  const auto* src = dynamic_cast<const TMDOFieldKeyLinks*>(&source);
  if (!src) return;
  for (const auto& link : src->fItems) Add()->Assign(*link);
}

// Both Ids must match on the same side. A link of A.F1 with B.F2 is found for (A, F1) and for (B,
// F2), but not for (A, F2). The list keeps ownership of the returned link.
TMDOFieldKeyLink* TMDOFieldKeyLinks::FieldKeyLinkById(std::string_view dataSetKOId,
                                                        std::string_view fieldKOId) const {
  for (const auto& l : fItems)
    if ((l->DatasetKO1Id == dataSetKOId && l->DatasetKO1FieldId == fieldKOId) ||
        (l->DatasetKO2Id == dataSetKOId && l->DatasetKO2FieldId == fieldKOId))
      return l.get();
  return nullptr;
}

void TMDOFieldKeyLinks::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "DATASETKOLINK", this);
  for (const auto& link : fItems) link->AddVirtualNode(tree, own);
}

// ---- Pop-up commands

void TMDOIndexLink::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOIndexLink::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The form learns of a new link through its list, as for the list's own add.
  TMDOIndexLinks* parent = Parent();
  // Command 0 adds a sibling to the parent list, not something below this link. Without such a
  // parent nothing is added and null is passed on as the added object.
  if (menuItem.Command == 0 && parent) parent->Add();
  return ItemCommandNotices(menuItem.Command, menuItem.Command == 0 ? parent : nullptr, this, ClassRow()->Notice,
                            TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

TFormNotices TMDOIndexLinks::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) Add();
  return ListCommandNotices(menuItem);
}

TFormNotices TMDOFieldKeyLinks::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The new link has only its number so far: its Ids are empty and DatasetKO1FieldNum is still -1.
  if (menuItem.Command == 0) Add();
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
