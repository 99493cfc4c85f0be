#pragma once
// The analytic tables of a data set: each a set of fields computed per record
// by expressions, with its own variables, constants and rules. A table with
// an aggregate field groups records by its other fields.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOTableFields;

class TMDOTableField : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;

  int32_t NPP = 0;
  std::string Id;
  std::string Name;
  enumTypeField TypeField = tfNONE;
  std::string Expression;
  enumAggrKind AggrKind = akNONE;
  std::string AggrExpression;

  TMDOTableFields* Parent() const;
  void Clear();
  void Assign(const TCommentedObject& source) override;
  // The run-time table prepares the expression; the model holds nothing.
  void Prep() {}
  // One of the eight aggregate functions.
  bool IsAggrField() const { return AggrKind < akNONE; }

  std::string GetNodeCaption(int32_t index) const;
  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcTableField); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOTableFields : public TMDOList<TMDOTableField> {
 public:
  using TMDOList::TMDOList;

  TMDOTableField* Add();
  // Replaces the list.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcTableFields); }
  // The node is described "TABLEFILEDS" and shows "TABLEFIEELDS": the two
  // spellings are the program's own.
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

class TMDOTable : public TCommentedAtt {
 public:
  explicit TMDOTable(TCommentedObject* owner);
  ~TMDOTable() override;

  std::string Id;
  std::string Name;
  int32_t NPP = 0;

  TMDOTableFields& Fields() const { return *fFields; }
  TMDOVars& Vars() const { return *fVars; }
  TMDOConsts& Consts() const { return *fConsts; }
  TMDORules& Rules() const { return *fRules; }

  void Assign(const TCommentedObject& source) override;
  void Prep();

  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcTable); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDOTableFields> fFields;
  std::unique_ptr<TMDOVars> fVars;
  std::unique_ptr<TMDOConsts> fConsts;
  std::unique_ptr<TMDORules> fRules;
};

class TMDOTables : public TMDOList<TMDOTable> {
 public:
  using TMDOList::TMDOList;

  TMDOTable* Add();
  // Replaces the list.
  void Assign(const TCommentedObject& source) override;
  void Prep();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcTables); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

}  // namespace zavek
