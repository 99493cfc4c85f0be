#pragma once
// The operations of a metadata: each turns the records of external data sets
// into the records of one instance of a loaded data set (SPLIT, JOIN, CONV),
// through its field links, index and field key links, and its own variables,
// constants and rules.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOOperations;

// The DATASETINFO row of an operation: the Id of the instance it fills.
class TMDODatasetInfo : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;

  const std::string& Value() const { return fValue; }
  void SetValue(std::string_view value) { fValue = std::string(value); }
  void Assign(const TCommentedObject& source) override;

  std::string GetCaption() const override { return "DATASETINFO"; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
  std::string SetValuesToTree(int32_t, int32_t) override { return std::string(); }
  void SetValueFromTree(int32_t index, std::string_view newText) override;

 private:
  std::string fValue;
};

class TMDOOperation : public TCommentedAtt {
 public:
  explicit TMDOOperation(TCommentedObject* owner);
  ~TMDOOperation() override;

  enumTypeOperation TypeOperation = toNONE;
  // Position in the list from 1: set by Add, renumbered by the list's Prep.
  int32_t NPP = 0;

  TMDODatasetInfo& DatasetInfo() const { return *fDatasetInfo; }
  TMDOIndexLinks& IndexLinks() const { return *fIndexLinks; }
  TMDOFieldKeyLinks& FieldKeyLinks() const { return *fFieldKeyLinks; }
  TMDOFieldLinks& FieldLinks() const { return *fFieldLinks; }
  TMDORules& Rules() const { return *fRules; }
  TMDOConsts& Consts() const { return *fConsts; }
  TMDOVars& Vars() const { return *fVars; }
  TMDOOperations* Parent() const { return fParent; }
  void SetParent(TMDOOperations* parent) { fParent = parent; }

  const std::string& GetInstanceId() const { return fDatasetInfo->Value(); }
  void SetInstanceId(std::string_view id) { fDatasetInfo->SetValue(id); }

  void Init();
  // Copies all but the number and the field key links, which the source
  // root's preparation has already turned into index links.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  std::string GetCaption() const override { return "OPERATIONSONDATASET"; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcOperation); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDODatasetInfo> fDatasetInfo;
  std::unique_ptr<TMDOVars> fVars;
  std::unique_ptr<TMDOConsts> fConsts;
  std::unique_ptr<TMDORules> fRules;
  std::unique_ptr<TMDOIndexLinks> fIndexLinks;
  std::unique_ptr<TMDOFieldLinks> fFieldLinks;
  std::unique_ptr<TMDOFieldKeyLinks> fFieldKeyLinks;
  TMDOOperations* fParent = nullptr;
};

class TMDOOperations : public TMDOList<TMDOOperation> {
 public:
  using TMDOList::TMDOList;

  // A new operation numbered with the new count.
  TMDOOperation* Add();
  void Init() { fItems.Clear(); }
  void Clear() { Init(); }
  // Takes the operation out; the others keep their numbers until Prep.
  // Appends copies of the source's operations.
  void Assign(const TCommentedObject& source) override;
  // Numbers the operations 1..n and prepares each.
  void Prep();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcOperations); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

}  // namespace zavek
