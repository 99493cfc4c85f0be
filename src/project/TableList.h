#pragma once
// The analytic tables of a requested data set: their fields with value and
// aggregate expressions, and their own variables, constants and rules.
#include <cstdint>
#include <memory>
#include <string>

#include "project/ConstList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDOTable;
class TMDOTableField;
class TMDOTableFields;
class TMDOTables;

class TMDItemTablesFields : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  void InitRecord(const TMDOTableField& Field);
  // The position in the row, not the stored serial number; the aggregate
  // expression carries the aggregate kind.
  std::string GetResultMDInfo(int Npp) const;

  int32_t SerialNumber = 0;
  enumTypeField TypeField = tfDATE;
  std::string Expression;
  enumAggrKind AggrKind = akNONE;
  std::string AggrExpression;
};

class TMDCollectTablesFields : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDItemTablesFields* GetItemTablesFields(int Index) const;
  TMDItemTablesFields* AddItemTablesFields();
  void InitRecord(const TMDOTableFields& RecFields);
  // Written even without fields: the keyword with a count of 0.
  void GetResultMetadataInfo(TCfgRows& List) const override;
};

class TMDItemTable : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDItemTable();

  void InitRecord(const TMDOTable& Table);
  void GetResultMetadataInfo(TCfgRows& List) const;

  TMDCollectTablesFields& CollectTablesFields() const { return *fCollectTablesFields; }
  TMDCollectVars& CollectVars() const { return *fCollectVars; }
  TMDCollectConsts& CollectConst() const { return *fCollectConst; }
  TMDCollectRules& CollectRules() const { return *fCollectRules; }

 private:
  friend struct TMDItemTableAccess;
  std::unique_ptr<TMDCollectTablesFields> fCollectTablesFields;
  std::unique_ptr<TMDCollectVars> fCollectVars;
  std::unique_ptr<TMDCollectConsts> fCollectConst;
  std::unique_ptr<TMDCollectRules> fCollectRules;
};

class TMDCollectTables : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDItemTable* GetItemTable(int Index) const;
  TMDItemTable* AddTable(const std::string& NewName = {});
  void InitRecord(const TMDOTables& RecTables);
  void GetResultMetadataInfo(TCfgRows& List) const override;
};

}  // namespace zavek
