#pragma once
// The fields an evaluation context offers to expressions, and the syntax of
// their names: data id, '.', index id, ':', field id, each qualifier optional
// ('F', 'KO1.F', 'IDX1:F', 'KO1.IDX1:F'). An omitted qualifier matches any;
// names compare with the Latin letters a-z folded, every other byte exactly.
//
//   TExpressionContextFields list;
//   list.IncFieldsSize(2);                       // one growth per group
//   list.FieldAdd("KO1", "IDX1", "F", 1, nullptr, nullptr, nullptr);
//   list.FieldAdd("KO1", "IDX2", "F", 1, nullptr, nullptr, nullptr);
//   list.FieldNameValid("F", msg, {});           // false: ambiguous
//
// Names are windows-1251 bytes; messages UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/FieldNameSyntax.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/SharedTypes.h"

namespace zavek {

// The description fields an entry refers to belong to the data-set model; the
// list only carries and compares the references.
class TMDODatasetField;
class TMDODatasetKOField;

struct TExpressionContextFieldInfo {
  std::string DataId;
  std::string IndexId;
  std::string FieldId;
  int32_t FieldNPP = 0;
  const void* FieldInf = nullptr;  // the execution-time field, none at design time
  const TMDODatasetField* FieldDS = nullptr;
  const TMDODatasetKOField* FieldKO = nullptr;
  // The type of FieldDS, recorded by the filler; the type control reads it.
  enumTypeField TypeFieldDS = tfUNKNOWN;
};
using PExpressionContextFieldInfo = TExpressionContextFieldInfo*;
using TExpressionContextFieldInfoArr = std::vector<TExpressionContextFieldInfo>;

class TExpressionContextFields {
 public:
  TExpressionContextFields() = default;

  int32_t Count() const { return fCount; }
  TExpressionContextFieldInfoArr& Fields() { return FFields; }
  const TExpressionContextFieldInfoArr& Fields() const { return FFields; }

  void Reset();
  // Writes entry Count and counts it. The filler grows the storage first;
  // a list without room grows by itself.
  void FieldAdd(std::string_view dataId, std::string_view indexId, std::string_view fieldId, int32_t fieldNPP,
                const void* fieldInf, const TMDODatasetField* fieldDS, const TMDODatasetKOField* fieldKO,
                enumTypeField typeFieldDS = tfUNKNOWN);
  void FieldUpdate(int32_t index, std::string_view dataId, std::string_view indexId, std::string_view fieldId,
                   int32_t fieldNPP, const void* fieldInf, const TMDODatasetField* fieldDS,
                   const TMDODatasetKOField* fieldKO, enumTypeField typeFieldDS = tfUNKNOWN);

  bool FieldNameExist(std::string_view fieldName) const;
  [[nodiscard]] bool FieldNameValid(std::string_view fieldName, std::string& errMsg, TTypeFieldKindSet typeControl) const;
  PExpressionContextFieldInfo FieldContextInfoByName(std::string_view fieldName);
  [[nodiscard]] bool FieldNPPValid(int32_t fieldNPP, std::string& errMsg, TTypeFieldKindSet typeControl) const;
  PExpressionContextFieldInfo FieldContextInfoByNPP(int32_t fieldNPP);
  void FieldNamesAsArray(TArrayOfString& fieldNamesArr) const;
  int32_t FieldNamesLength() const;
  // Whether the entry's data-set field is a date, time or date-time.
  static bool FieldTypeIsDT(const TExpressionContextFieldInfo& field);
  void IncFieldsSize(int32_t bySize);
  // Counts the first count entries of the storage as in use, for a filler
  // that rewrites them in place with FieldUpdate.
  void SetCount(int32_t count) { fCount = count; }

  int32_t FieldIndexByName(std::string_view fieldName) const;
  int32_t FieldIndexByNPP(int32_t fieldNPP) const;
  int32_t FieldCountByName(std::string_view fieldName) const;
  int32_t FieldCountByNPP(int32_t fieldNPP) const;

 private:
  int32_t fCount = 0;
  TExpressionContextFieldInfoArr FFields;
};

}  // namespace zavek
