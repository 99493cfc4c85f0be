#pragma once
// The field links of an operation: which source value fills each field of the
// loaded data set — a field of an external data set, reached directly or
// through one of its indexes, or a constant of the target data set.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/ModelSupport.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOFieldLinks;

class TMDOFieldLink : public TCommentedAtt {
 public:
  explicit TMDOFieldLink(TCommentedObject* owner) : TCommentedAtt(owner) {}

  int32_t NPP = 0;
  std::string DatasetKOId;
  // For JOIN operations the root fills it when it turns field key links
  // into index links.
  std::string DatasetKOIndexId;
  std::string DatasetKOFieldId;  // a source field, or a constant when LinkIsConst
  std::string DatasetId;
  std::string DatasetFieldId;
  std::string RuleID;
  // The target data set has a constant of the Id DatasetKOFieldId; set by the
  // reader once the whole CFG is built. Init leaves it.
  bool LinkIsConst = false;

  TMDOFieldLinks* Parent() const;
  // The target field in the expression syntax: "DS.FIELD".
  std::string FieldNameFullDS() const;
  // The source field: "KO.FIELD", or "KO.INDEX:FIELD" through an index.
  std::string FieldNameFullKO() const;
  void Init();
  void Assign(const TCommentedObject& source) override;

  std::string GetCaption() const override { return "FIELDLINK"; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcFieldLink); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOFieldLinks : public TMDOList<TMDOFieldLink> {
 public:
  using TMDOList::TMDOList;

  // A new link numbered with the new count; the reader overwrites the number.
  TMDOFieldLink* Add();
  // Takes the link out and numbers the rest 1, 2, ... again.
  std::unique_ptr<TMDOFieldLink> Delete(int32_t index);
  std::unique_ptr<TMDOFieldLink> Delete(const TMDOFieldLink* link) { return Delete(IndexOf(link)); }
  // Replaces the links with copies that keep the source numbers; the list's
  // own comment lines are not copied.
  void Assign(const TCommentedObject& source) override;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcFieldLinks); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

}  // namespace zavek
