#include "Common/ValueVariant.h"

#include "platform/AsciiCase.h"

namespace zavek {

const TEnumVariantValueInfo EnumVariantValueInfos[EnumVariantValueCount] = {
    {vvETC, "ETC", "иное", "иного"},
    {vvREGN, "BK", "регистрационный номер поднадзорной организации",
     "регистрационного номера поднадзорной организации"},
    {vvFREGN, "BH", "порядковый номер филиала поднадзорной организации",
     "порядкового номера филиала поднадзорной организации"},
    {vvACCOUNT, "ACCOUNT", "номер счета бухгалтерского учета", "номера счета бухгалтерского учета"},
    {vvSUM, "AMOUNT", "суммовое значение", "суммового значения"},
    {vvSCO, "CASH", "перечисление символов кассовой операции", "перечисления символов кассовой операции"},
    {vvCOUNTRY, "COUNTRY", "кодовое обозначение государства", "кодового обозначения государства"},
    {vvSWIFT, "SWIFT", "международный банковский идентификационный код",
     "международного банковского идентификационного кода"},
    {vvBIC, "BIC", "банковский идентификационный код", "банковского идентификационного кода"},
    {vvINN, "INN", "индивидуальный номер налогоплательщика или код иностранной организации",
     "индивидуального номера налогоплательщика или кода иностранной организации"},
    {vvOGRN, "OGRN",
     "основной государственный регистрационный номер юридического лица или основной государственный "
     "регистрационный номера индивидуального предпринимателя",
     "основного государственного регистрационного номера юридического лица или основного государственного "
     "регистрационного номера индивидуального предпринимателя"},
    {vvACCOUNT_NFO, "ACCOUNT_NFO", "номер счета некредитной финансовой организации",
     "номера счета некредитной финансовой организации"},
    {vvUID, "UID", "уникальный идентификатор договора",
     "уникального идентификатора договора (сделки) кредитной истории"},
    {vvGZERO, "GZERO", "число строго больше 0", "числа строго большего 0"},
    {vvGEZERO, "GEZERO", "число больше либо равное 0", "числа большего либо равного 0"},
    {vvLZERO, "LZERO", "число строго меньше 0", "числа строго меньшего 0"},
    {vvLEZERO, "LEZERO", "число меньше либо равное 0", "числа меньшего либо равного 0"},
    {vvSNILS, "SNILS", "Страховой номер индивидуального лицевого счёта",
     "страхового номера индивидуального лицевого счета"},
    {vvNONE, "", "NONE", "NONE"},
    {vvUNKNOWN, "", "UNKNOWN", "UNKNOWN"},
};

namespace {

// The value names without their "vv" prefix, in declaration order.
constexpr std::string_view kVariantNames[EnumVariantValueCount] = {
    "ETC",    "REGN",        "FREGN", "ACCOUNT", "SUM",    "SCO",   "COUNTRY", "SWIFT",  "BIC",  "INN",
    "OGRN",   "ACCOUNT_NFO", "UID",   "GZERO",   "GEZERO", "LZERO", "LEZERO",  "SNILS",  "NONE", "UNKNOWN",
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

template <class Column>
EnumVariantValue Parse(std::string_view text, Column column) {
  text = Trim(text);
  if (text.empty()) return vvNONE;
  for (int i = 0; i < vvNONE; ++i)
    if (AsciiSameText(text, column(i))) return static_cast<EnumVariantValue>(i);
  return vvUNKNOWN;
}

}  // namespace

EnumVariantValue StrToVariantValue(std::string_view text) {
  return Parse(text, [](int i) { return EnumVariantValueInfos[i].Code; });
}

EnumVariantValue StrToVariantValueByName(std::string_view text) {
  return Parse(text, [](int i) { return kVariantNames[i]; });
}

std::string_view VariantValueName(EnumVariantValue v) {
  return v < EnumVariantValueCount ? kVariantNames[v] : kVariantNames[vvUNKNOWN];
}

}  // namespace zavek
