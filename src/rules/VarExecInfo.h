#pragma once
// The execution record of a directory or mask variable: everything its
// evaluation reads per record, resolved once when the variable is loaded for
// a context — the addresses of the key or source field's text, length and
// none flag, the part of the field to read, the loaded directory with the
// byte positions of its fields, and for a mask variable the text buffer of
// its value. Expression and header variables get the model's simple record
// (TVarExecInfoMulti).
//
//   auto rec = VarExecInfoCreate(var, context);   // throws on a bad reference
//   std::string_view key = rec->FieldText();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Common/kernel/ExtendedX87.h"
#include "metadata/model/MDOVar.h"
#include "rules/SpravLoader.h"

namespace zavek {

class TExpressionContext;
class IRunField;

// The part of a field a variable reads: Start 0-based (-1 none, -2 not a
// number), Len characters (-1 not a number), LenPlus1 = Len + 1.
struct TVarFieldPart {
  int32_t Start = -1;
  int32_t Len = 0;
  int32_t LenPlus1 = 1;
};

// Splits "CODE{1,5}" into the field name and its part. An empty text raises
// "Не указано поле базового набора."; a part that is not two pieces divided
// by a comma raises "Ошибка имени  "%s".".
void VarFieldPartParse(std::string& name, std::string_view text, TVarFieldPart& part);

class TVarExecInfoRec final : public TVarExecInfo {
 public:
  static constexpr int32_t kDataSize = 10000;

  std::string Id;
  enumVarSprav IdSprav = vsNONE;
  PRecSpravLoadStruct SpravInfo = nullptr;
  std::string IdFieldSprVal;
  int64_t OffsetSprVal = 0;
  std::string FieldName;
  // Where the key or source text is read: the field's first character, or
  // Data for a mask variable. Field buffers never move while bound.
  const char* ValueStrPtr = nullptr;
  TVarFieldPart Part;
  const int32_t* ValueLenPtr = nullptr;      // none for a mask variable
  IRunField* Field = nullptr;                // data-set control contexts only
  const char* FieldFChPtr = nullptr;
  const int32_t* FieldLenPtr = nullptr;
  const bool* FieldIsNonePtr = nullptr;
  std::string IdFieldSprCmp;
  int64_t OffsetSprCmp = 0;
  std::string IdFieldDatDate;
  const long double* DateValuePtr = nullptr;
  std::string IdFieldSprDBeg;
  int64_t OffsetSprDBeg = 0;
  std::string IdFieldSprDEnd;
  int64_t OffsetSprDEnd = 0;
  int64_t NextOffset = 0;
  std::vector<char> Data;                    // kDataSize bytes for a mask variable, else empty
  int32_t DataLen = 0;
  std::string Mask;
  bool HasSprav = false;
  bool IsSimple = false;

  // The source text of a mask variable or the key text of a directory one:
  // the field's current value only, never bytes past its length.
  std::string_view FieldText() const {
    if (!FieldFChPtr || !FieldLenPtr || *FieldLenPtr <= 0) return {};
    return std::string_view(FieldFChPtr, static_cast<size_t>(*FieldLenPtr));
  }
  bool FieldIsNone() const { return FieldIsNonePtr && *FieldIsNonePtr; }
};

// The full record of a variable's execution record, or null: an exact type
// test, as evaluation asks it for every variable on every record. The two
// types the engine makes are told by the address of their type information
// first (a name comparison each time otherwise, as the two differ).
inline TVarExecInfoRec* FullRecordOf(TVarExecInfo* info) {
  if (!info) return nullptr;
  const std::type_info& type = typeid(*info);
  if (&type == &typeid(TVarExecInfoRec)) return static_cast<TVarExecInfoRec*>(info);
  if (&type == &typeid(TVarExecInfoMulti)) return nullptr;
  return type == typeid(TVarExecInfoRec) ? static_cast<TVarExecInfoRec*>(info) : nullptr;
}
inline TVarExecInfoMulti* SimpleRecordOf(TVarExecInfo* info) {
  if (!info) return nullptr;
  const std::type_info& type = typeid(*info);
  if (&type == &typeid(TVarExecInfoMulti)) return static_cast<TVarExecInfoMulti*>(info);
  if (&type == &typeid(TVarExecInfoRec) || type == typeid(TVarExecInfoRec)) return nullptr;
  return type == typeid(TVarExecInfoMulti) ? static_cast<TVarExecInfoMulti*>(info)
                                           : dynamic_cast<TVarExecInfoMulti*>(info);
}

// The full record of a directory (vkVarSprav) or mask (vkVarMetalang)
// variable, bound to the context's field buffers.
std::unique_ptr<TVarExecInfoRec> VarExecInfoCreate(TMDOVar& var, TExpressionContext& context);

}  // namespace zavek
