#pragma once
// The index descriptions of a data set: each with its key expressions and
// its own variables, constants and rules, which choose the records to index
// and the expression that builds their key. The run-time index compiles them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOIndexKeyExpressions;
class TMDOIndexes;

class TMDOIndexKeyExpression : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;

  int32_t NPP = 0;
  std::string Expression;
  std::string RuleID;  // the rule of the index that selects the records; empty: the default expression

  TMDOIndexKeyExpressions* Parent() const;
  void Clear();
  void Assign(const TCommentedObject& source) override;
  // A key expression is compiled by the run-time index only.
  void Prep() {}

  std::string GetCaption() const override { return "KEYEXPRESSION"; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcIndexKeyExpression); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOIndexKeyExpressions : public TMDOList<TMDOIndexKeyExpression> {
 public:
  using TMDOList::TMDOList;

  TMDOIndexKeyExpression* Add();
  // Replaces the list; the copies keep the source numbers.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcIndexKeyExpressions); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOIndex : public TCommentedAtt {
 public:
  explicit TMDOIndex(TCommentedObject* owner);
  ~TMDOIndex() override;

  std::string Id;
  std::string Name;

  TMDOIndexKeyExpressions& KeyExpressions() const { return *fKeyExpressions; }
  TMDORules& Rules() const { return *fRules; }
  TMDOConsts& Consts() const { return *fConsts; }
  TMDOVars& Vars() const { return *fVars; }
  TMDOIndexes* Parent() const;

  // Key expressions, constants and rules replace, variables append.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcIndex); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDOVars> fVars;
  std::unique_ptr<TMDORules> fRules;
  std::unique_ptr<TMDOConsts> fConsts;
  std::unique_ptr<TMDOIndexKeyExpressions> fKeyExpressions;
};

class TMDOIndexes : public TMDOList<TMDOIndex> {
 public:
  using TMDOList::TMDOList;

  TMDOIndex* Add() { return fItems.Append(std::make_unique<TMDOIndex>(this)); }
  TMDOIndex* IndexByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  // Appends copies of the source's indexes.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcIndexes); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

}  // namespace zavek
