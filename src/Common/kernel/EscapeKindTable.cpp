#include "Common/kernel/EscapeCodec.h"

#include <array>

namespace zavek {
namespace {

using namespace std::string_view_literals;

constexpr std::array<TConvertStrInfo, kConvertStrKindCount> kConvertStrInfo = {{
    {cskTZ, ";"sv, ";"sv, "Точка с запятой", cscSingleChar, 2},
    {cskCH9, "t"sv, "\t"sv, "Табуляция", cscSingleChar, 2},
    {cskCH10, "n"sv, "\n"sv, "конец строки", cscSingleChar, 2},
    {cskCH13, "r"sv, "\r"sv, "новая строка", cscSingleChar, 2},
    {cskBackSlash, "\\"sv, "\\"sv, "обратная косая черта", cscSingleChar, 2},
    {cskSlash, "/"sv, "/"sv, "прямая косая черта", cscSingleChar, 2},
    {cskCharByCode, "001"sv, "\x01"sv, "символ в виде кода", cscMultyChar, 4},
    {cskCharByNull, "0"sv, "\0"sv, "нулевой символ", cscSingleChar, 2},
}};

constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < kConvertStrInfo.size(); ++i)
    if (kConvertStrInfo[i].StrKind != static_cast<enumConvertStrKind>(i)) return false;
  return true;
}
static_assert(RowsInKindOrder(), "the escape-kind table is indexed by kind");

}  // namespace

std::span<const TConvertStrInfo> ConvertStrInfoTable() { return kConvertStrInfo; }

const TConvertStrInfo& ConvertStrInfo(enumConvertStrKind kind) { return kConvertStrInfo.at(kind); }

}  // namespace zavek
