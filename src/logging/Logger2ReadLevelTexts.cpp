#include "logging/Logger2ReadLevelTexts.h"

#include <array>
#include <cstring>
#include <vector>

#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueVariant.h"
#include "logging/Logger2Read.h"
#include "logging/Logger2ReadStream.h"
#include "metadata/catalog/ReservedErrors.h"
#include "platform/Cp1251.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

namespace {

// Arguments: a record field by number, or one of the derived texts below.
enum : int8_t {
  kNone = 0,
  kPartList = -1,      // the flagged description parts (field 12)
  kTypeCaption9 = -2,  // caption of the field type whose number field 9 holds
  kVariantOf7 = -3,    // genitive caption of the value kind whose number field 7 holds
};

struct TLevelRule {
  int8_t Variant = -1;  // -1: no text at this level
  std::array<int8_t, 3> Args{};  // none: the variant as it stands
};

struct TLevelTextRow {
  TReservedErrorKind Kind;
  std::array<TLevelRule, 3> ByLevel;  // DM, SP, DV
};

constexpr TLevelRule R(int8_t v, int8_t a = kNone, int8_t b = kNone, int8_t c = kNone) { return {v, {a, b, c}}; }
constexpr std::array<TLevelRule, 3> Same(TLevelRule r) { return {r, r, r}; }

constexpr TLevelTextRow kLevelTexts[] = {
    // External-set control.
    {errDSKO_RECORD_FORMAT_METALANG_FMT, {R(1), R(2, 9, 10), R(3, 9)}},
    {errDSKO_RECORD_FORMAT_METALANG_DAT, {R(1, 9, 10), R(2, 9, 10), R(3, 9, 10, 11)}},
    {errDSKO_FIELD_VALUE_HTML_MNEMONICS, Same(R(0, 8))},
    {errDSKO_FIELD_VALUE_SYNONIM_REPLACE, Same(R(0, 8))},
    {errDSKO_FIELD_VALUE_NORMALIZE_STRING, Same(R(0, kPartList, 8, 9))},
    {errDSKO_FIELD_VALUE_NORMALIZE_NUMBER, Same(R(0, kPartList, 8, 9))},
    {errDSKO_FIELD_VALUE_NORMALIZE_DATE, Same(R(0, kPartList, 8, 9))},
    {errDSKO_FIELD_VALUE_NORMALIZE_TIME, Same(R(0, kPartList, 8, 9))},
    {errDSKO_FIELD_VALUE_NORMALIZE_DATETIME, Same(R(0, kPartList, 8, 9))},
    {errDSKO_FIELD_VALUE_DATE_CONVERT_MANY, Same(R(0, kTypeCaption9, 10))},
    {errDSKO_FIELD_VALUE_CONVERT_ERROR, Same(R(0, kTypeCaption9, 10))},
    {errDSKO_FIELD_VALUE_METALANG_MASK_EXT_FMT, {R(0), R(1, 9, 10), R(2, 9)}},
    {errDSKO_FIELD_VALUE_METALANG_MASK_EXT_DAT, {R(0), R(1, 9, 10), R(2, 9, 10)}},
    {errDSKO_FIELD_VALUE_CAPACITY, Same(R(0, 9, 10))},
    {errDSKO_JOIN_KEYFIELD_VALUE_GREATER, Same(R(0, 9, 10))},
    {errDSKO_FIELD_VALUE_MASK_ONLY_DIGITS, Same(R(0, 9))},
    // Base-set control (the two kinds chosen by a field are handled below).
    {errDS_FIELD_VALUE_CAPACITY, Same(R(0, 7, 8))},
    {errDS_FIELD_VALUE_MASK_ONLY_DIGITS, Same(R(0, 7))},
    {errDS_FIELD_VALUE_METALANG_MASK_DOPUST_FMT, {R(0), R(1, 7, 8), R(2, 8)}},
    {errDS_FIELD_VALUE_METALANG_MASK_DOPUST_DAT, {R(0), R(1, 7, 8), R(2, 7, 8)}},
    {errDS_FIELD_VALUE_METALANG_MASK_OBSOST_FMT, {R(0), R(1, 7, 8), R(2, 7)}},
    {errDS_FIELD_VALUE_METALANG_MASK_OBSOST_DAT, {R(0), R(1, 7, 8), R(2, 7, 8)}},
    {errDS_FIELD_VALUE_VARIANT, {R(0, kVariantOf7), R(-1), R(-1)}},
    {errDS_VAR_VALUE_METALANG_MASK_GET_PART_FMT, {R(0, 7), R(1, 7, 8), R(2, 7)}},
    {errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT, {R(0, 7), R(1, 7, 8), R(2, 7, 8)}},
    {errDS_RULE_FUNC_STRFMT_FMT, {R(0, 7), R(1, 7, 9), R(2, 7)}},
};

std::string TypeCaptionOf(const char* Number) {
  int64_t n = -1;
  if (!TryInt64(Number, n) || n < 0 || n > tfUNKNOWN) return {};
  return Utf8ToCp1251(TypeFieldToCaption(static_cast<enumTypeField>(n)));
}

// A number outside the table, or no number, leaves the caption empty rather
// than naming a wrong kind.
std::string VariantCaptionOf(const char* Number) {
  int64_t n = -1;
  if (!TryInt64(Number, n) || n < 0 || n >= vvNONE) return {};
  return Utf8ToCp1251(VariantValueInfo(static_cast<EnumVariantValue>(n)).NoteV);
}

std::string Variant(const TReservedError& Entry, int32_t Index, const std::vector<std::string>& Args,
                    TReservedTextsAnsi& Texts) {
  if (Index < 0 || static_cast<size_t>(Index) >= Entry.TextVariants.size()) return {};
  return FormatCatalogueAnsi(Texts.Variant(Entry, static_cast<size_t>(Index)), Args);
}

std::string Arg(const TReservedError& Entry, const TLogger2FldValues& F, int8_t a) {
  switch (a) {
    case kPartList:
      return FlaggedDescrParts(Entry, F.Value(12));
    case kTypeCaption9:
      return TypeCaptionOf(F.Value(9));
    case kVariantOf7:
      return VariantCaptionOf(F.Value(7));
    default:
      return F.Value(a);
  }
}

}  // namespace

std::string FlaggedDescrParts(const TReservedError& Entry, const char* Flags) {
  std::string out;
  const size_t n = std::min<size_t>(std::strlen(Flags), std::min<size_t>(8, Entry.DescrParts.size()));
  for (size_t i = 0; i < n; ++i) {
    if (Flags[i] != '1') continue;
    if (!out.empty()) out += ';';
    out += Utf8ToCp1251(Entry.DescrParts[i].Text);
  }
  return out;
}

const std::string& TReservedTextsAnsi::Variant(const TReservedError& Entry, size_t Index) {
  auto [it, added] = FTexts.try_emplace({&Entry, Index});
  if (added) it->second = Utf8ToCp1251(Entry.TextVariants[Index].Text);
  return it->second;
}

const std::string& TReservedTextsAnsi::Plain(const TReservedError& Entry) {
  auto [it, added] = FTexts.try_emplace({&Entry, Entry.TextVariants.size()});
  if (added) it->second = Utf8ToCp1251(ReservedErrorPlainText(Entry));
  return it->second;
}

bool ReservedLevelText(const TReservedError& Entry, enumLogLevel Level, const TLogger2FldValues& F,
                       TReservedTextsAnsi& Texts, std::string& Out) {
  if (Level > llDEVELOPER) return false;
  // Two kinds choose their variant by what the record holds.
  if (Entry.ErrorKind == errDS_FIELD_VALUE_UNIFICATION) {
    const std::string caption = TypeCaptionOf(F.Value(7));
    if (F.Value(9)[0] != 0) {
      Out = Variant(Entry, 5, {caption, F.Value(9), F.Value(8)}, Texts);
      return true;
    }
    int64_t type = -1;
    TryInt64(F.Value(7), type);
    int32_t v = -1;
    switch (type) {
      case tfSTRING: v = 0; break;
      case tfREAL: case tfINT: v = 1; break;
      case tfDATE: v = 2; break;
      case tfTIME: v = 3; break;
      case tfDATETIME: v = 4; break;
      default: return false;
    }
    Out = Variant(Entry, v, {caption, F.Value(8)}, Texts);
    return true;
  }
  if (Entry.ErrorKind == errDS_FIELD_NOT_OBLIGATORY_VALUE_IS_SET) {
    if (std::strcmp(F.Value(7), "I") == 0) Out = Variant(Entry, 0, {F.Value(8)}, Texts);
    else if (std::strcmp(F.Value(7), "N") == 0) Out = Variant(Entry, 1, {}, Texts);
    else return false;
    return true;
  }
  for (const TLevelTextRow& row : kLevelTexts) {
    if (row.Kind != Entry.ErrorKind) continue;
    const TLevelRule& rule = row.ByLevel[Level];
    if (rule.Variant < 0) return false;
    std::vector<std::string> args;
    for (int8_t a : rule.Args)
      if (a != kNone) args.push_back(Arg(Entry, F, a));
    Out = Variant(Entry, rule.Variant, args, Texts);
    return true;
  }
  return false;
}

}  // namespace zavek
