#pragma once
// The control rules of a data set, instance, analytic table, index or
// operation: an expression evaluated per record, the message registered when
// it is true, and the rule that follows a true and a false result. A rule
// without a list also holds the single expression of a run-time table field
// or index key.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/ExtendedX87.h"
#include "metadata/model/ExpressionEngine.h"
#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDODatasetField;
class TMDORules;
class TMDOVar;
class TMDOVars;

class TMDORule : public TCommentedAtt {
 public:
  explicit TMDORule(TCommentedObject* owner);
  ~TMDORule() override;

  // What the rule chain's walk reads and writes for every rule of every
  // record, together on one cache line of their own (the first after the
  // base's members): the successors and stops, the resolved program, the
  // position, the message code, the activity and the result.
  alignas(64) TMDORule* ActionTrueNextRule = nullptr;
  TMDORule* ActionFalseNextRule = nullptr;
  // The expression engine's own form of PiCod, opaque here: the rule chain
  // resolves it at the rule's first run and keeps it, so that a walk over
  // the rules does not go through the program's type for every rule of
  // every record. Dropped wherever PiCod is replaced (Init, Prep_Expression).
  void* EngineRun = nullptr;
  const char* ResultStrPtr = nullptr;
  int32_t Index = -1;
  int32_t ErrorCode = -1;
  int32_t ResultStrLen = 0;
  TExtendedX87 ResultCurrency{0.0L};
  enumRuleActive IsActive = raNONE;
  enumRuleVarErrorRS VarErrorRS = rveOFF;
  bool ActionTrueStop = false;
  bool ActionFalseStop = false;
  bool PRecVarSetAssign = false;

  int32_t NPP = 0;
  std::string ID;
  std::string Description;
  std::vector<std::string> VarIDOutList;
  std::string ActionTrue;
  std::string ActionFalse;
  std::vector<bool> VarIDOutArr;
  std::string Expression;
  std::unique_ptr<TPiProc> PiCod;
  TMDOVar* PRecVarSet = nullptr;
  std::vector<TMDODatasetField*> ADataSetFields;
  std::vector<TMDOVar*> AVarsRule;
  TMDORule* IndexKeyRule = nullptr;

  TMDORules* Parent() const;
  const std::string& RecursiveFieldList() const { return fRecursiveFieldList; }

  void Init();
  void Assign(const TCommentedObject& source) override;
  // "RULE_%s" with the number as three digits.
  static std::string GetID(int numb);
  std::string VarIdOutListAsStr() const;
  // One flag per variable: its Id is in VarIDOutList.
  void Prep(const TMDOVars* vars);
  // Compiles the expression for the context once; a load that reports a
  // fault keeps no program.
  void Prep_Expression(IExpressionContext& context, bool isStrExpr);
  void BuildRecursiveFieldList();

  std::string GetNodeCaption(int32_t index) const;
  std::string GetCaption() const override { return ID; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcRule); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  // Renews the stamp of the list the rule belongs to.
  void ListChanged();
  std::string fRecursiveFieldList;
};

class TMDORules : public TMDOList<TMDORule> {
 public:
  explicit TMDORules(TCommentedObject* owner);

  // The first active rule after Prep; where the chain starts.
  TMDORule* RuleStart = nullptr;
  // Renewed by every change of the list or of its rules made through their
  // methods (Add, Delete, Assign, Init, Prep; a rule's Init, Assign,
  // Prep_Expression, SetValueFromTree, TMDERule::PrepBy), and unique in the
  // process: what is made from the rules as they stand (the rule chain's
  // plan of its walk) serves while the stamp is the one it was made from.
  // A rule's fields set directly take effect there once Changed is called.
  uint64_t Stamp() const { return fStamp; }
  void Changed();

  void Init();
  void Clear() { Init(); }
  TMDORule* Add();
  std::unique_ptr<TMDORule> Delete(int32_t index);
  std::unique_ptr<TMDORule> Delete(const TMDORule* rule) { return Delete(IndexOf(rule)); }
  void Renumber() { fItems.Renumber(); }
  int32_t RuleIndexOf(const TMDORule* rule) const;
  TMDORule* RuleByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  TMDORule* RuleByNPP(int32_t npp, TOptionFindByStrIdSet options = {}) const;
  TMDORule* RuleByErrorCode(int32_t errorCode, TOptionFindByStrIdSet options = {}) const;
  // Replaces the list with copies of the source's rules.
  void Assign(const TCommentedObject& source) override;
  void Prep(const TMDOVars* vars);

  // The messages of the owner that the rules register.
  TMDOErrors* OwnedErrors() override;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcRules); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  uint64_t fStamp = 0;
};

// The run-time form of a rule: the model rule, its set-valued variable found
// and its expression compiled for the context.
class TMDERule {
 public:
  TMDORule* Rule = nullptr;
  void Init() { Rule = nullptr; }
  void Assign(const TMDERule* source) {
    if (!source) return;
    Init();
    Rule = source->Rule;
  }
  void PrepBy(TMDORule* rec, IExpressionContext& context);
};

// The apply procedure of the output-variable attribute: the text cut at "//"
// (empty pieces kept), each piece unescaped and appended.
void RuleVarIdOutListApply(std::string_view text, TMDORule* rule);

}  // namespace zavek
