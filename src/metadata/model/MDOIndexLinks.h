#pragma once
// How a JOIN operation pairs the records of two external data sets: index
// links name an index of each side whose keys must be equal; field key links
// name pairs of key fields, several rows with the same two data sets and the
// same field-link number forming one composite key. The run works with index
// links only: the root turns field key links into generated indexes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOIndexLinks;
class TMDOFieldKeyLinks;

class TMDOIndexLink : public TCommentedAtt {
 public:
  explicit TMDOIndexLink(TCommentedObject* owner);

  int32_t NPP = 0;
  std::string DatasetKO1Id;
  std::string DatasetKO1IndexId;
  std::string DatasetKO2Id;
  std::string DatasetKO2IndexId;
  enumIndexLinkObligat Obligatory = iloObligatOff;

  TMDOIndexLinks* Parent() const;
  void Clear();
  void Assign(const TCommentedObject& source) override;

  std::string GetCaption() const override { return "INDEXLINK"; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcIndexLink); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOIndexLinks : public TMDOList<TMDOIndexLink> {
 public:
  using TMDOList::TMDOList;

  // A new link numbered with the new count.
  TMDOIndexLink* Add();
  // Takes the link out and numbers the rest 1, 2, ... again.
  std::unique_ptr<TMDOIndexLink> Delete(int32_t index);
  std::unique_ptr<TMDOIndexLink> Delete(const TMDOIndexLink* link) { return Delete(IndexOf(link)); }
  // Replaces the list; the copies keep the source numbers.
  void Assign(const TCommentedObject& source) override;
  // Whether some link names the index on either side (exact bytes).
  bool IsIndexLinkedById(std::string_view indexId) const;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcIndexLinks); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOFieldKeyLink : public TCommentedAtt {
 public:
  explicit TMDOFieldKeyLink(TCommentedObject* owner) : TCommentedAtt(owner) {}

  int32_t NPP = 0;
  std::string DatasetKO1Id;
  std::string DatasetKO1FieldId;
  // The number of the operation's field link this key pair serves; -1 none.
  int32_t DatasetKO1FieldNum = -1;
  std::string DatasetKO2Id;
  std::string DatasetKO2FieldId;

  TMDOFieldKeyLinks* Parent() const;
  void Assign(const TCommentedObject& source) override;

  std::string GetCaption() const override { return "DATASETKOLINK"; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcFieldKeyLink); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
};

class TMDOFieldKeyLinks : public TMDOList<TMDOFieldKeyLink> {
 public:
  using TMDOList::TMDOList;

  TMDOFieldKeyLink* Add();
  void Assign(const TCommentedObject& source) override;
  // The first link whose first or second side is exactly this pair; none.
  TMDOFieldKeyLink* FieldKeyLinkById(std::string_view dataSetKOId, std::string_view fieldKOId) const;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcFieldKeyLinks); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

}  // namespace zavek
