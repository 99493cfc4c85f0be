#pragma once
// The variables of a data-set instance, an analytic table, an index or an
// operation: a directory look-up, an expression, a mask extraction or a
// header tag, with the message it raises.
#include <cstdint>
#include <string>
#include <vector>

#include "metadata/model/MDOVar.h"
#include "project/RowCollection.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

// How the value is found, derived from the variable's kind.
enum enumTypeVar : uint8_t { trByLibrary, trByExpression, trByMask, trByHeader };

class TMDVar : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDVar() { SetMDCaption("Описание переменной"); }

  void InitVar(const TMDOVar& AVar);
  std::string GetResultMDInfo(int Npp) const;

  enumTypeVar VarType() const;
  void SetVarType(enumTypeVar Value);
  // The directory's own column of the validity start and end for a look-up
  // or mask variable; the stored texts are only written to the CFG row.
  std::string IdFieldSprDBeg() const;
  void SetIdFieldSprDBeg(const std::string& Value) { FIdFieldSprDBeg = Value; }
  std::string IdFieldSprDEnd() const;
  void SetIdFieldSprDEnd(const std::string& Value) { FIdFieldSprDEnd = Value; }

  bool FlagSetValue = false;
  enumVarSprav IdSprav = vsGLMX;
  std::string IdFieldSprVal, IdFieldDatCmp, IdFieldSprCmp, IdFieldDatDate;
  std::string Pravilo;
  enumVarKind VarKind = vkVarSprav;
  // -1: no message.
  int32_t CodeError = 0;
  enumVarErrorOut ErrorOut = veoErrorOutByFalse;

 private:
  friend struct TMDVarAccess;
  std::string FIdFieldSprDBeg, FIdFieldSprDEnd;
};

class TMDCollectVars : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDVar* GetItemVar(int Index) const;
  // Named (unique among the items, the default name for an empty NewName)
  // before it is added.
  TMDVar* AddNewVar(const std::string& NewName = {});
  void InitRecord(const TMDOVars& RecVars);
  // The names in order, 8-bit.
  std::vector<std::string> ArrVarsNames() const;
  void GetResultMetadataInfo(TCfgRows& List) const override;
};

}  // namespace zavek
