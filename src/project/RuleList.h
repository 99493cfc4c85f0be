#pragma once
// The control rules of a data-set instance, an analytic table, an index or an
// operation, and the count of those switched on.
#include <cstdint>
#include <string>
#include <vector>

#include "project/RowCollection.h"
#include "rules/ExpressionContextFields.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDORule;
class TMDORules;
class TMDDataSet;
class TMDItemInstance;

// The last syntax check of a rule; -1, -1, empty: no error found.
struct TStatisticContolExpression {
  int32_t PosErrorStr = -1;
  int32_t LenErrorStr = -1;
  std::string ErrMsg;
};

class TMDRule : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDRule() { SetMDCaption("Описание правил отбора записей"); }
  std::string GetDefaultMDName() const override { return "RULE"; }

  void InitRule(const TMDORule& ARule);
  // The row; its number is ExternalItemIndex unless that is -1.
  std::string GetResultMDInfo(int Npp, int ExternalItemIndex = -1) const;
  bool IsEmpty() const { return Pravilo.empty(); }
  bool IsExistSyntaxError() const {
    return StatisticContolExpression.PosErrorStr != -1 || !StatisticContolExpression.ErrMsg.empty();
  }
  bool IsPraviloInPolyakRec() const;
  // The designer's syntax check against the fields of ParentDS (a requested
  // data set, else it raises) and the names of ParentInstance; the result
  // goes to StatisticContolExpression. False, with no error kept, without
  // an instance.
  bool ExecSyntaxControl(TMDDataSet* ParentDS, TMDItemInstance* ParentInstance);

  bool IsActive() const { return FIsActive; }
  // A change moves the owning collection's count of active rules, never
  // below 0.
  void SetIsActive(bool Value);

  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;

  std::string Pravilo;
  std::string Description;
  int32_t CodeError = 0;
  std::vector<std::string> VarIDOutList;
  std::string ActionTrue, ActionFalse;
  enumRuleVarErrorRS CheckVarErrorRS = rveOFF;
  enumErrorCriticalLevel CriticalError = eclRulePredupr;
  TStatisticContolExpression StatisticContolExpression;
  // The field names the last syntax check offered; not saved.
  TExpressionContextFields ExpressionContextFields;

 private:
  friend struct TMDRuleAccess;
  bool FIsActive = false;
};

class TMDCollectRules : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  enum TRuleState { rsNoAllActive, rsAllActive, rsPartActive };

  TMDRule* GetRule(int Index) const;
  TMDRule* AddRule();
  // Added first, then named unique among the items (NewName, or the
  // default name when empty).
  TMDRule* AddNewRule(const std::string& NewName = {});
  virtual void InitRecord(const TMDORules& RecRules);
  void GetResultMetadataInfo(TCfgRows& List) const override;

  int32_t CountActiveRule() const { return fCountActiveRule; }
  void SetCountActiveRule(int32_t Value) { fCountActiveRule = Value < 0 ? 0 : Value; }
  TRuleState ActiveRule() const;
  bool NoTurninOfAllRules = false;

 private:
  int32_t fCountActiveRule = 0;
};

}  // namespace zavek
