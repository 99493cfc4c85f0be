#pragma once
// The constants of a data-set instance, an analytic table, an index or an
// operation.
#include <string>
#include <vector>

#include "project/RowCollection.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDOConst;
class TMDOConsts;

class TMDConst : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDConst() { SetMDCaption("Описание константы"); }

  void InitConst(const TMDOConst& AConst);
  std::string TypeInfo() const;
  std::string GetResultMDInfo(int Npp) const;

  enumTypeConst TypeConst = tcDATE;
  // As it stood in the CFG, escapes included.
  std::string Value;
};

class TMDCollectConsts : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDConst* GetConst(int Index) const;
  TMDConst* AddConst();
  // Named unique among the items (NewName, or the default name when empty)
  // before it is added.
  TMDConst* AddNewConst(const std::string& NewName = {});
  void InitRecord(const TMDOConsts& RecConsts);
  // The names in order, 8-bit.
  std::vector<std::string> ArrConstsNames() const;
  void GetResultMetadataInfo(TCfgRows& List) const override;
};

}  // namespace zavek
