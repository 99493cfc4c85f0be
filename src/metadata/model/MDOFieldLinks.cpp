/*
 * Shows each field link as a tree node with six editable children, copies links, and keeps the
 * owning list numbered. The list builds its own node and has each link hang its node below it. A
 * child index from 1 to 6 then picks the caption, the value read and the field written, so
 * kNodeAttributes, SetValuesToTree and SetValueFromTree must keep one order. A pop-up add on a
 * link goes through Parent to the list, which appends and numbers the new link.
 */
#include "metadata/model/MDOFieldLinks.h"

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/FieldNameSyntax.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// The catalogue attributes of the nodes 1 to 6.
constexpr const char* kNodeAttributes[] = {attrKey_OMD_ODS_04, attrKey_OMD_ODS_05, attrKey_OMD_ODS_06,
                                           attrKey_OMD_ODS_07, attrKey_OMD_ODS_08, attrKey_OMD_ODS_09};

}  // namespace

// Null when the owner is not a TMDOFieldLinks, so the result has to be tested before use, as
// DoPopUpMenuCommand does.
TMDOFieldLinks* TMDOFieldLink::Parent() const { return dynamic_cast<TMDOFieldLinks*>(Owner()); }

std::string TMDOFieldLink::FieldNameFullDS() const {
  return TFieldNameInExpressionSyntax::FieldNameEncode(DatasetId, "", DatasetFieldId);
}

std::string TMDOFieldLink::FieldNameFullKO() const {
  return TFieldNameInExpressionSyntax::FieldNameEncode(DatasetKOId, DatasetKOIndexId, DatasetKOFieldId);
}

void TMDOFieldLink::Init() {
  NPP = 0;
  DatasetKOId.clear();
  DatasetKOIndexId.clear();
  DatasetKOFieldId.clear();
  DatasetId.clear();
  DatasetFieldId.clear();
  RuleID.clear();
}

void TMDOFieldLink::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Init();
  const auto* src = dynamic_cast<const TMDOFieldLink*>(&source);
  // Init has already run here, so a source of another type leaves the strings empty and NPP at 0,
  // while LinkIsConst keeps its value.
  if (!src) return;
  NPP = src->NPP;
  DatasetKOId = src->DatasetKOId;
  DatasetKOIndexId = src->DatasetKOIndexId;
  DatasetKOFieldId = src->DatasetKOFieldId;
  DatasetId = src->DatasetId;
  DatasetFieldId = src->DatasetFieldId;
  RuleID = src->RuleID;
  LinkIsConst = src->LinkIsConst;
}

void TMDOFieldLink::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  // "Свзяь" is how the editor has always labelled a link.
  TCfgTreeNode own = AddTreeNode(tree, node, 0, To8(StrFormat("Свзяь №%d", NPP)), this);
  for (int32_t i = 1; i <= 6; ++i) AddTreeNode(tree, own, i, AttrTitle8(kNodeAttributes[i - 1]), this);
}

std::string TMDOFieldLink::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return To8(StrFormat("Свзяь№%d", NPP));
    // Index 0 is the link's own node and has no attribute, so child 1 reads kNodeAttributes[0] and
    // child 6 reads kNodeAttributes[5].
    return index >= 1 && index <= 6 ? AttrTitle8(kNodeAttributes[index - 1]) : std::string();
  }
  if (column != 1) return std::string();
  switch (index) {
    case 1: return DatasetKOId;
    case 2: return DatasetKOIndexId;
    case 3: return DatasetKOFieldId;
    case 4: return DatasetId;
    case 5: return DatasetFieldId;
    case 6: return RuleID;
    default: return std::string();
  }
}

void TMDOFieldLink::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: DatasetKOId = newText; break;
    case 2: DatasetKOIndexId = newText; break;
    case 3: DatasetKOFieldId = newText; break;
    case 4: DatasetId = newText; break;
    case 5: DatasetFieldId = newText; break;
    case 6: RuleID = newText; break;
    default: break;
  }
}

TMDOFieldLink* TMDOFieldLinks::Add() { return AppendNumbered(); }

std::unique_ptr<TMDOFieldLink> TMDOFieldLinks::Delete(int32_t index) {
  std::unique_ptr<TMDOFieldLink> out = fItems.Delete(index);
  // Closes the gap in NPP: links 1, 2, 3 without the second become 1, 2.
  fItems.Renumber();
  return out;
}

void TMDOFieldLinks::Assign(const TCommentedObject& source) {
  Clear();
  const auto* src = dynamic_cast<const TMDOFieldLinks*>(&source);
  if (!src) return;
  // Add numbers the new link by the count, then Assign overwrites NPP: links numbered 2 and 5 in
  // the source first get 1 and 2 here and end as 2 and 5.
  for (const auto& link : src->fItems) Add()->Assign(*link);
}

void TMDOFieldLinks::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "FIELDLINKS", this);
  for (const auto& link : fItems) link->AddVirtualNode(tree, own);
}

// ---- Pop-up commands

void TMDOFieldLink::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOFieldLink::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDOFieldLink* added = nullptr;
  // The new link is a sibling appended to the parent's list, not a child of this link. Without a
  // parent nothing is added and the null goes on to the notices.
  if (TMDOFieldLinks* parent = Parent(); menuItem.Command == 0 && parent) added = parent->Add();
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

TFormNotices TMDOFieldLinks::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) Add();
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
