#pragma once
// The value variants of the CHECKVALUE function and of the field checks of
// data sets, with their table of CFG codes and Russian captions. Defined here,
// next to the checks that use it; the CFG vocabulary reads the same table.
#include <cstdint>
#include <string_view>

namespace zavek {

enum EnumVariantValue : uint8_t {
  vvETC = 0,
  vvREGN,
  vvFREGN,
  vvACCOUNT,
  vvSUM,
  vvSCO,
  vvCOUNTRY,
  vvSWIFT,
  vvBIC,
  vvINN,
  vvOGRN,
  vvACCOUNT_NFO,
  vvUID,
  vvGZERO,
  vvGEZERO,
  vvLZERO,
  vvLEZERO,
  vvSNILS,
  vvNONE,
  vvUNKNOWN,
};
using PEnumVariantValue = EnumVariantValue*;

inline constexpr int EnumVariantValueCount = vvUNKNOWN + 1;

// Code: the variant's code in the CFG (ASCII, empty for NONE and UNKNOWN).
// Note: the variant in the nominative; NoteV: in the genitive, used inside
// message texts. Captions are UTF-8.
struct TEnumVariantValueInfo {
  EnumVariantValue Kind;
  std::string_view Code;
  std::string_view Note;
  std::string_view NoteV;
};

// One row per value in declaration order: row i has Kind i.
extern const TEnumVariantValueInfo EnumVariantValueInfos[EnumVariantValueCount];

inline const TEnumVariantValueInfo& VariantValueInfo(EnumVariantValue v) { return EnumVariantValueInfos[v]; }

// The variant of a CFG code ("ETC", "BK", "BH", "ACCOUNT", "AMOUNT", "CASH", ...).
// The text (windows-1251) is trimmed of characters 0..32 and its Latin letters
// upper-cased; empty gives vvNONE, anything else not in the table vvUNKNOWN.
// Never fails.
EnumVariantValue StrToVariantValue(std::string_view text);

// The variant of its name without the prefix ("ETC", "REGN", "FREGN",
// "ACCOUNT", "SUM", "SCO", ...), used by the rule syntax and the compiled rule
// programs. Same normalisation and results as StrToVariantValue.
EnumVariantValue StrToVariantValueByName(std::string_view text);

// The value's name without the prefix ("REGN" for vvREGN); "NONE", "UNKNOWN"
// for the last two.
std::string_view VariantValueName(EnumVariantValue v);

}  // namespace zavek
