/*
 * Keeps a flat list of fields and answers whether a possibly qualified name, or an ordinal number,
 * leads to exactly one of them. Storage and use are separate: the vector may be longer than
 * fCount, and searches and listings stop at fCount. Name searches split the name once and then
 * scan linearly, comparing the parts with each entry. The validity checks build on the count and
 * index searches: first the number of matches, then the type of the single match.
 */
#include "rules/ExpressionContextFields.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

struct TNameParts {
  std::string DataId, IndexId, FieldId;
};

TNameParts Decode(std::string_view name) {
  TNameParts p;
  TFieldNameInExpressionSyntax::FieldNameDecode(name, p.DataId, p.IndexId, p.FieldId);
  return p;
}

// An empty qualifier in the name is a wildcard, but an empty one in the entry is not: "KO1.F"
// misses an entry whose DataId is empty. With entries KO1.IDX1:F and KO1.IDX2:F, "F" and "KO1.F"
// match both, "IDX1:F" only the first.
bool Matches(const TNameParts& n, const TExpressionContextFieldInfo& e) {
  return (n.DataId.empty() || AsciiSameText(n.DataId, e.DataId)) &&
         (n.IndexId.empty() || AsciiSameText(n.IndexId, e.IndexId)) && AsciiSameText(n.FieldId, e.FieldId);
}

// Type control: an entry without a data-set field (external data sets) has
// no type to test and passes.
bool TypeAllowed(const TExpressionContextFieldInfo& e, TTypeFieldKindSet typeControl) {
  // An empty set switches the type control off.
  if (typeControl.Empty() || !e.FieldDS) return true;
  // The range test comes first, so a value above tfUNKNOWN is refused without being looked up in
  // the set.
  return e.TypeFieldDS <= tfUNKNOWN && typeControl.Contains(e.TypeFieldDS);
}

}  // namespace

// Pointers obtained earlier from the FieldContextInfo methods dangle after this.
void TExpressionContextFields::Reset() {
  FFields.clear();
  FFields.shrink_to_fit();
  fCount = 0;
}

void TExpressionContextFields::FieldAdd(std::string_view dataId, std::string_view indexId, std::string_view fieldId,
                                        int32_t fieldNPP, const void* fieldInf, const TMDODatasetField* fieldDS,
                                        const TMDODatasetKOField* fieldKO, enumTypeField typeFieldDS) {
  // The designer's list builder appends without growing first.
  if (static_cast<size_t>(fCount) >= FFields.size()) FFields.resize(fCount + 1);
  // The count goes up before the write, so the new entry sits at fCount - 1. After
  // IncFieldsSize(2) on an empty list, two adds fill entries 0 and 1, and a third grows the
  // storage to 3.
  ++fCount;
  FieldUpdate(fCount - 1, dataId, indexId, fieldId, fieldNPP, fieldInf, fieldDS, fieldKO, typeFieldDS);
}

void TExpressionContextFields::FieldUpdate(int32_t index, std::string_view dataId, std::string_view indexId,
                                           std::string_view fieldId, int32_t fieldNPP, const void* fieldInf,
                                           const TMDODatasetField* fieldDS, const TMDODatasetKOField* fieldKO,
                                           enumTypeField typeFieldDS) {
  // The bound is the storage size, not fCount, so entries not yet counted can be written; an index
  // outside the storage throws.
  auto& e = FFields.at(index);
  e.DataId = dataId;
  e.IndexId = indexId;
  e.FieldId = fieldId;
  e.FieldNPP = fieldNPP;
  e.FieldInf = fieldInf;
  e.FieldDS = fieldDS;
  e.FieldKO = fieldKO;
  e.TypeFieldDS = typeFieldDS;
}

int32_t TExpressionContextFields::FieldCountByName(std::string_view fieldName) const {
  const TNameParts n = Decode(fieldName);
  if (fieldName.empty() || n.FieldId.empty()) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < fCount; ++i) count += Matches(n, FFields[i]);
  return count;
}

// With several matches the first in list order wins; callers that need a unique field check the
// count first.
int32_t TExpressionContextFields::FieldIndexByName(std::string_view fieldName) const {
  const TNameParts n = Decode(fieldName);
  if (fieldName.empty() || n.FieldId.empty()) return -1;
  for (int32_t i = 0; i < fCount; ++i)
    if (Matches(n, FFields[i])) return i;
  return -1;
}

int32_t TExpressionContextFields::FieldCountByNPP(int32_t fieldNPP) const {
  // Numbers count from 1, so entries left at the default 0 are never found by number.
  if (fieldNPP <= 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < fCount; ++i) count += FFields[i].FieldNPP == fieldNPP;
  return count;
}

int32_t TExpressionContextFields::FieldIndexByNPP(int32_t fieldNPP) const {
  if (fieldNPP <= 0) return -1;
  for (int32_t i = 0; i < fCount; ++i)
    if (FFields[i].FieldNPP == fieldNPP) return i;
  return -1;
}

// An ambiguous name also exists; the syntax message is dropped.
bool TExpressionContextFields::FieldNameExist(std::string_view fieldName) const {
  std::string msg;
  return !fieldName.empty() && TFieldNameInExpressionSyntax::FieldNameCheck(fieldName, msg) &&
         FieldCountByName(fieldName) > 0;
}

// Bad syntax, no match, several matches and a wrong type return false with errMsg set, while an
// empty name raises an exception.
bool TExpressionContextFields::FieldNameValid(std::string_view fieldName, std::string& errMsg,
                                              TTypeFieldKindSet typeControl) const {
  errMsg.clear();
  // Converted outside the try because the handler uses it too.
  const std::string name = Cp1251ToUtf8(fieldName);
  try {
    if (fieldName.empty()) throw Exception("Не указано имя поля.");
    if (!TFieldNameInExpressionSyntax::FieldNameCheck(fieldName, errMsg)) return false;
    const int32_t n = FieldCountByName(fieldName);
    if (n == 0) {
      errMsg = StrFormat("Поле \"%s\" в текущем контексте не найдено.", name.c_str());
      return false;
    }
    if (n > 1) {
      errMsg = StrFormat("Поле \"%s\" в текущем контексте имеет неоднозначную адресацию.", name.c_str());
      return false;
    }
    // Exactly one match is left here, so the index cannot be -1.
    if (!TypeAllowed(FFields[FieldIndexByName(fieldName)], typeControl)) {
      errMsg = StrFormat("Поле \"%s\" в текущем контексте неприменимо по типу.", name.c_str());
      return false;
    }
    return true;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой контроля поля \"%s\" в контексте.", name.c_str()));
  }
}

bool TExpressionContextFields::FieldNPPValid(int32_t fieldNPP, std::string& errMsg,
                                             TTypeFieldKindSet typeControl) const {
  errMsg.clear();
  try {
    // A number below 1 is raised as an error, not reported through errMsg.
    if (fieldNPP <= 0) throw Exception("Некорректный порядковый номер.");
    const int32_t n = FieldCountByNPP(fieldNPP);
    if (n == 0) {
      errMsg = StrFormat("Поле с номером \"%d\" в текущем контексте не найдено.", fieldNPP);
      return false;
    }
    if (n > 1) {
      errMsg = StrFormat("Поле с номером \"%d\" в текущем контексте имеет неоднозначную адресацию.", fieldNPP);
      return false;
    }
    if (!TypeAllowed(FFields[FieldIndexByNPP(fieldNPP)], typeControl)) {
      errMsg = StrFormat("Поле с номером \"%d\" в текущем контексте неприменимо по типу.", fieldNPP);
      return false;
    }
    return true;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой контроля поля с номером \"%d\" в контексте.", fieldNPP));
  }
}

// The pointer leads into the vector, so growing the list may invalidate it.
PExpressionContextFieldInfo TExpressionContextFields::FieldContextInfoByName(std::string_view fieldName) {
  const int32_t i = FieldIndexByName(fieldName);
  return i < 0 ? nullptr : &FFields[i];
}

PExpressionContextFieldInfo TExpressionContextFields::FieldContextInfoByNPP(int32_t fieldNPP) {
  const int32_t i = FieldIndexByNPP(fieldNPP);
  return i < 0 ? nullptr : &FFields[i];
}

void TExpressionContextFields::FieldNamesAsArray(TArrayOfString& fieldNamesArr) const {
  fieldNamesArr.clear();
  for (int32_t i = 0; i < fCount; ++i)
    fieldNamesArr.push_back(
        TFieldNameInExpressionSyntax::FieldNameEncode(FFields[i].DataId, FFields[i].IndexId, FFields[i].FieldId));
}

// One plus, for each field, its id length and one more; qualifiers are not counted. "F" and
// "SUMMA" give 1 + 2 + 6 = 9.
int32_t TExpressionContextFields::FieldNamesLength() const {
  int32_t length = 1;
  for (int32_t i = 0; i < fCount; ++i) length += static_cast<int32_t>(FFields[i].FieldId.size()) + 1;
  return length;
}

bool TExpressionContextFields::FieldTypeIsDT(const TExpressionContextFieldInfo& field) {
  return field.FieldDS &&
         (field.TypeFieldDS == tfDATE || field.TypeFieldDS == tfTIME || field.TypeFieldDS == tfDATETIME);
}

// Room is measured from fCount, not from the present size: with 3 entries in use, calling this
// twice with 2 leaves 5, not 7.
void TExpressionContextFields::IncFieldsSize(int32_t bySize) { FFields.resize(fCount + bySize); }

}  // namespace zavek
