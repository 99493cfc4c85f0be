// Captions of the line-break states of the XML parser.
#include "datafiles/MDEFileInfos.h"

namespace zavek {
namespace {

constexpr TEnumXMLParseStateNLInfo kXMLParseStateNLInfos[] = {
    {stnlNot, "Текущий символ парсера не является NL разделителем."},
    {stnlYes, "Текущий символ парсера является NL разделителем. Т.е. обнаружен NL разделитель."},
    {stnlUNKNOWN, "UNKNOWN STATE"},
};

}  // namespace

std::span<const TEnumXMLParseStateNLInfo> enumXMLParseStateNLInfos() { return kXMLParseStateNLInfos; }

}  // namespace zavek
