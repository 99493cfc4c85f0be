#pragma once
// The instances of a data set: variants of it requested under separate items
// of a request, each with its own identifier, name, request information,
// variables, constants, rules and messages, while the record layout stays
// the data set's. And the request information itself, of a data set or of
// an instance: the texts the CFG holds, no date or number parsed.
//
// An instance makes its parts on first use; its constants, rules and
// messages exist from creation because Init empties them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDORequestInfo : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;

  std::string ID;
  std::string Date;
  std::string Comment;
  std::string PointDatePlan;
  std::string PointNumb;
  std::string Numb;
  std::string FilePathInfo;
  std::string PointDateFact;

  // The eight texts; comments are not copied.
  void Assign(const TCommentedObject& source) override;

  std::string GetCaption() const override { return "REQUESTINFO"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;

 private:
  // The value of a tree node 1 to 7, none otherwise.
  std::string* NodeValue(int32_t index);
};

class TMDODatasetInstances;

class TMDODatasetInstance : public TCommentedAtt {
 public:
  explicit TMDODatasetInstance(TCommentedObject* owner);
  ~TMDODatasetInstance() override;

  std::string ID;
  std::string Name;
  enumUsingVersion UsingVersion = uvNONE;
  enumTypeDataset TypeDataset = tdNONE;

  TMDOErrors& Errors();
  TMDORequestInfo& RequestInfo();
  TMDORules& Rules();
  TMDOConsts& Consts();
  TMDOVars& Vars();
  bool HasVars() const { return fVars != nullptr; }
  bool HasRequestInfo() const { return fRequestInfo != nullptr; }

  void Init();
  // A deep copy; the parts are made on both sides where they are missing.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  TMDOErrors* OwnedErrors() override { return &Errors(); }
  std::string GetCaption() const override { return ID; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetInstance); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDOErrors> fErrors;
  std::unique_ptr<TMDORequestInfo> fRequestInfo;
  std::unique_ptr<TMDORules> fRules;
  std::unique_ptr<TMDOConsts> fConsts;
  std::unique_ptr<TMDOVars> fVars;
};

class TMDODatasetInstances : public TMDOList<TMDODatasetInstance> {
 public:
  explicit TMDODatasetInstances(TCommentedObject* owner) : TMDOList(owner) {}

  void Init() { fItems.Clear(); }
  TMDODatasetInstance* Add();
  // Replaces: Init, then a copy of every source instance.
  void Assign(const TCommentedObject& source) override;
  TMDODatasetInstance* InstanceByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  int32_t InstIndexOf(const TMDODatasetInstance* inst) const;
  void Prep();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetInstances); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

// A variable's message is an information message, never a rejection: the
// description of every variable's code (but -1) among the messages is made
// one. Data sets and instances apply it after preparing their parts.
void MarkVariableMessagesInformational(TMDOVars& vars, TMDOErrors& errors);

}  // namespace zavek
