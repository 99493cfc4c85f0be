// The layouts of the CFG structure versions: version 1 in full, every later
// version as the changes that turn its predecessor into it.
// clang-format off
#include "metadata/cfg/HistLayout.h"

#include "metadata/catalog/AttributeKeys.h"

namespace zavek {
namespace {

using P = TMDIProc;
// ---- Version 1
constexpr TMDIAttrLayout kV1_OM_Hdr[] = {
    {attrKey_OM_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
// Leaving out CanValue gives aceValOrEmpty, so none of these three attributes has to be filled in,
// unlike the header above, which asks for a value. The first takes up to 18 digits, and the
// largest such number, 999999999999999999, still fits a signed 64-bit integer. Later versions add
// to the end of this row: version 6 places attrKey_OM_04 directly after attrKey_OM_03, so that key
// has to stay for the change to find its place.
constexpr TMDIAttrLayout kV1_OM_Row[] = {
    {attrKey_OM_01, {.DefValue = "10", .MaxLength = 18, .CheckMask = "^[0-9]+$"}},
    {attrKey_OM_02, {.DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_OM_03, {.DefValue = "ORACLE", .MaxLength = 6, .CheckMask = "^ORACLE$|^MSSQL$"}},
};
// The mask admits capital letters only and no backslash, as in the other sections whose parent is
// mdiSect_NONE. Sections with a parent use a wider mask that also takes a comma and a backslash.
constexpr TMDIAttrLayout kV1_ODSMD_Hdr[] = {
    {attrKey_ODSMD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
// The first mask ends in * and so matches an empty text as well; what demands a value here is
// aceMustValue. A text such as 1.17.10 fits, since digits and dots may come in any mix. The second
// attribute is a whole number of one to ten digits. Version 29 adds a third attribute directly
// after attrKey_ODSMD_02.
constexpr TMDIAttrLayout kV1_ODSMD_Row[] = {
    {attrKey_ODSMD_01, {.CanValue = aceMustValue, .CheckMask = "^[0-9.]*$"}},
    {attrKey_ODSMD_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The four backslashes are escaped twice: C++ turns them into two, and the regular expression
// reads those two as one literal backslash inside the set. The mask therefore takes a text such as
// OLMDATASETMETADATA\DATASET, the way the version notes write a nested section, which the
// letters-only mask of a top section would reject.
constexpr TMDIAttrLayout kV1_ODSMD_DS_Hdr[] = {
    {attrKey_ODSMD_DS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// The order of the entries is the order of the attributes in the row, and the numbers in the keys
// do not follow it: attrKey_ODSMD_DS_16 comes second, and 17 to 20 stand before 03. Sorting by key
// would change the layout and move later insertions, which name a neighbour. The defaults are in
// escape notation, so the one of 05 is four characters, backslash, r, backslash, n, and not a line
// break. The limit of 3 on 04 suits windows-1251: ЭСД takes 3 bytes there and 6 in this file's
// UTF-8.
constexpr TMDIAttrLayout kV1_ODSMD_DS_Row[] = {
    {attrKey_ODSMD_DS_01, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_ODSMD_DS_16, {.CanValue = aceMustValue, .MaxLength = 36}},
    {attrKey_ODSMD_DS_02, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_17, {}},
    {attrKey_ODSMD_DS_18, {}},
    {attrKey_ODSMD_DS_19, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
    {attrKey_ODSMD_DS_20, {.MaxLength = 36}},
    {attrKey_ODSMD_DS_03, {.CanValue = aceMustValue, .MaxLength = 2, .CheckMask = "^DM$|^SP$"}},
    {attrKey_ODSMD_DS_04, {.CanValue = aceMustValue, .MaxLength = 3, .CheckMask = "^ЭСД$|^ЭВИ$|^БД$|^ЭД$"}},
    {attrKey_ODSMD_DS_05, {.DefValue = "\\r\\n"}},
    {attrKey_ODSMD_DS_06, {.DefValue = "\\t"}},
    {attrKey_ODSMD_DS_07, {.DefValue = "yyyy-mm-dd"}},
    {attrKey_ODSMD_DS_08, {.DefValue = "hh:nn:ss.zzz"}},
    {attrKey_ODSMD_DS_09, {.DefValue = "yyyy-mm-dd hh:nn:ss.zzz"}},
    {attrKey_ODSMD_DS_10, {.DefValue = ".", .MaxLength = 1}},
};
// Header of a section that hangs under ODSMD_DS. Besides the 00 attribute it asks for a number of
// one to ten digits; the same pair of rules makes up the VAR, CON, RUL and ERR headers below.
constexpr TMDIAttrLayout kV1_ODSMD_DS_FLD_Hdr[] = {
    {attrKey_ODSMD_DS_FLD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_FLD_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Each alternative in the type mask carries its own ^ and $, since | binds weakest in a regular
// expression. Written as ^STRING|REAL$ the mask would accept STRINGS and UNREAL, because each
// anchor would hold for one alternative only. A new word therefore needs both anchors. The four
// Apply procedures named in this row last until version 5, whose changes replace all of them and,
// for attrKey_ODSMD_DS_FLD_10, the list of words too.
constexpr TMDIAttrLayout kV1_ODSMD_DS_FLD_Row[] = {
    {attrKey_ODSMD_DS_FLD_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_FLD_03, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_ODSMD_DS_FLD_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_FLD_05, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSMD_DS_FLD_06, {.CheckMask = "^[0-9.]*$"}},
    {attrKey_ODSMD_DS_FLD_07, {.MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_FLD_08, {}},
    {attrKey_ODSMD_DS_FLD_09, {}},
    {attrKey_ODSMD_DS_FLD_10, {.CheckMask = "^ETC$|^REGN$|^FREGN$|^ACCOUNT$|^SUM$|^SCO$|^COUNTRY$|^SWIFT$|^BIC$|^INN$|^OGRN$", .Apply = P::ApplyVariantValueByName}},
    {attrKey_ODSMD_DS_FLD_11, {.Apply = P::ApplySetLegalValue1}},
    {attrKey_ODSMD_DS_FLD_12, {.Apply = P::ApplyNeDopZnach1}},
    {attrKey_ODSMD_DS_FLD_13, {}},
    {attrKey_ODSMD_DS_FLD_14, {.Apply = P::ApplySetIgnoreSVal1}},
    {attrKey_ODSMD_DS_FLD_15, {}},
    {attrKey_ODSMD_DS_FLD_16, {}},
    {attrKey_ODSMD_DS_FLD_17, {}},
    {attrKey_ODSMD_DS_FLD_18, {}},
    {attrKey_ODSMD_DS_FLD_19, {}},
    {attrKey_ODSMD_DS_FLD_20, {}},
    {attrKey_ODSMD_DS_FLD_21, {}},
};
constexpr TMDIAttrLayout kV1_ODSMD_DS_VAR_Hdr[] = {
    {attrKey_ODSMD_DS_VAR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_VAR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Keys 13 and 15 have no entry yet, so 14 follows 12 directly. Version 3 inserts 13 after 12 and
// 15 after 14, which gives 12, 13, 14, 15. In the last mask the backslash makes the hyphen a
// literal character of the set, so -1 and 1250 fit, and the limit of 5 leaves room for a sign and
// four digits, as in -9999.
constexpr TMDIAttrLayout kV1_ODSMD_DS_VAR_Row[] = {
    {attrKey_ODSMD_DS_VAR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_VAR_03, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_04, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_VAR_05, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_06, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_07, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_08, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_09, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_10, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_11, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_VAR_12, {}},
    {attrKey_ODSMD_DS_VAR_14, {.MaxLength = 5, .CheckMask = "^[\\-0-9]*$"}},
};
constexpr TMDIAttrLayout kV1_ODSMD_DS_CON_Hdr[] = {
    {attrKey_ODSMD_DS_CON_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_CON_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// attrKey_ODSMD_DS_CON_03 starts with a length limit and no mask, like key 03 in the FLD and VAR
// rows. kV4_Changes gives all three a mask by naming section and key, so an entry removed here
// would leave that edit without its target.
constexpr TMDIAttrLayout kV1_ODSMD_DS_CON_Row[] = {
    {attrKey_ODSMD_DS_CON_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_CON_03, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_ODSMD_DS_CON_04, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSMD_DS_CON_05, {}},
};
constexpr TMDIAttrLayout kV1_ODSMD_DS_RUL_Hdr[] = {
    {attrKey_ODSMD_DS_RUL_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_RUL_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Key 03 has no entry in version 1. Version 6 inserts it directly after 02, so it lands ahead of
// 04, and places 08 to 11 behind the 07 that version 3 adds. attrKey_ODSMD_DS_RUL_06 must have a
// value here and stops being mandatory in version 6; its digit mask and its limit of 5 remain.
constexpr TMDIAttrLayout kV1_ODSMD_DS_RUL_Row[] = {
    {attrKey_ODSMD_DS_RUL_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_RUL_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_RUL_05, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_RUL_06, {.CanValue = aceMustValue, .MaxLength = 5, .CheckMask = "^[0-9]+$"}},
};
constexpr TMDIAttrLayout kV1_ODSMD_DS_ERR_Hdr[] = {
    {attrKey_ODSMD_DS_ERR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_ERR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// In version 1 the attributes 06 and 08 are optional, 0 or 1, and go through the two Numeric
// procedures. Version 5 turns both into mandatory codes from 1 to 3 with other procedures, yet the
// limit of one character survives, because those edits do not name aefMaxLength. Keys 07 and 09
// come only in version 6, placed directly after 06 and 08.
constexpr TMDIAttrLayout kV1_ODSMD_DS_ERR_Row[] = {
    {attrKey_ODSMD_DS_ERR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_ERR_03, {.CanValue = aceMustValue, .MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_ERR_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_ERR_05, {}},
    {attrKey_ODSMD_DS_ERR_06, {.MaxLength = 1, .CheckMask = "^0$|^1$", .Apply = P::ApplyCriticalESDNumeric}},
    {attrKey_ODSMD_DS_ERR_08, {.MaxLength = 1, .CheckMask = "^0$|^1$", .Apply = P::ApplyCriticalEVINumeric}},
    {attrKey_ODSMD_DS_ERR_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^1$|^2$|^3$"}},
    {attrKey_ODSMD_DS_ERR_11, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^1$|^2$|^3$"}},
};
constexpr TMDIAttrLayout kV1_ODSKOMD_Hdr[] = {
    {attrKey_ODSKOMD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
// One mandatory number and nothing else. Version 11 makes the section itself optional but leaves
// this rule alone, so a section that is present still needs the number.
constexpr TMDIAttrLayout kV1_ODSKOMD_Row[] = {
    {attrKey_ODSKOMD_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
constexpr TMDIAttrLayout kV1_ODSKOMD_DSKO_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// The second attribute has no MaxLength, although the equal list of words in the ODSMD_DS row
// carries a limit of 3. The anchored words bound the length by themselves, to three characters at
// most.
constexpr TMDIAttrLayout kV1_ODSKOMD_DSKO_Row[] = {
    {attrKey_ODSKOMD_DSKO_01, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_02, {.CanValue = aceMustValue, .CheckMask = "^ЭСД$|^ЭВИ$|^БД$|^ЭД$"}},
    {attrKey_ODSKOMD_DSKO_03, {.CanValue = aceMustValue}},
};
constexpr TMDIAttrLayout kV1_ODSKOMD_DSKO_FLD_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_FLD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSKOMD_DSKO_FLD_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Close to the ODSMD_DS_FLD row, with differences that matter when a rule is carried over: the
// mask of attrKey_ODSKOMD_DSKO_FLD_07 ends in * and matches an empty text, where the ODSMD_DS_FLD
// one ends in + and needs a digit. No attribute here names a procedure until version 3 appends key
// 13 with both a Check and an Apply; version 8 appends 14 behind it.
constexpr TMDIAttrLayout kV1_ODSKOMD_DSKO_FLD_Row[] = {
    {attrKey_ODSKOMD_DSKO_FLD_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSKOMD_DSKO_FLD_03, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_FLD_04, {.CanValue = aceMustValue}},
    {attrKey_ODSKOMD_DSKO_FLD_05, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSKOMD_DSKO_FLD_06, {.CheckMask = "^[0-9.]*$"}},
    {attrKey_ODSKOMD_DSKO_FLD_07, {.MaxLength = 10, .CheckMask = "^[0-9]*$"}},
    {attrKey_ODSKOMD_DSKO_FLD_08, {}},
    {attrKey_ODSKOMD_DSKO_FLD_09, {}},
    {attrKey_ODSKOMD_DSKO_FLD_10, {}},
    {attrKey_ODSKOMD_DSKO_FLD_11, {}},
    {attrKey_ODSKOMD_DSKO_FLD_12, {}},
};
constexpr TMDIAttrLayout kV1_DFMD_Hdr[] = {
    {attrKey_DFMD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
constexpr TMDIAttrLayout kV1_DFMD_Row[] = {
    {attrKey_DFMD_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
constexpr TMDIAttrLayout kV1_DFMD_FS_Hdr[] = {
    {attrKey_DFMD_FS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// Key 03 has no entry here; version 3 inserts it between 02 and 04. The formats 08 to 10 have
// neither mask nor default and rest on a pair of procedures instead, a Check and an Apply, and
// version 5 replaces each A1 pair by its A2 pair. The flags at the end differ in kind: 12 may stay
// empty and has 0 as its default, while 14 and 15 demand a value and have 1.
constexpr TMDIAttrLayout kV1_DFMD_FS_Row[] = {
    {attrKey_DFMD_FS_01, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_DFMD_FS_02, {}},
    {attrKey_DFMD_FS_04, {.DefValue = "1251", .MaxLength = 4, .CheckMask = "^1251$|^866$|^1200$"}},
    {attrKey_DFMD_FS_05, {.DefValue = "\\t"}},
    {attrKey_DFMD_FS_06, {.DefValue = "\\r\\n"}},
    {attrKey_DFMD_FS_07, {.DefValue = "1", .CheckMask = "^[0-9]*$"}},
    {attrKey_DFMD_FS_08, {.Check = P::CheckDateFormatA1, .Apply = P::ApplyDateFormatA1}},
    {attrKey_DFMD_FS_09, {.Check = P::CheckTimeFormatA1, .Apply = P::ApplyTimeFormatA1}},
    {attrKey_DFMD_FS_10, {.Check = P::CheckDtTmFormatA1, .Apply = P::ApplyDtTmFormatA1}},
    {attrKey_DFMD_FS_11, {.DefValue = ".", .MaxLength = 1, .Apply = P::ApplyDecimalSepA1}},
    {attrKey_DFMD_FS_12, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_DFMD_FS_13, {}},
    {attrKey_DFMD_FS_14, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_DFMD_FS_15, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDIAttrLayout kV1_DFMD_FS_ADD_OLD_Hdr[] = {
    {attrKey_DFMD_FS_ADD_OLD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// This section lives in versions 1 to 5 only: kV6_Changes deletes it and adds kV6_DFMD_FS_OB and
// kV6_DFMD_FS_VO under the same parent. The tables still have to stay, because the later versions
// are derived from version 1 step by step, and kV4_Changes edits attrKey_DFMD_FS_ADD_OLD_01 on the
// way. The limit of 2 counts windows-1251 bytes: ОБ takes two there and four in UTF-8.
constexpr TMDIAttrLayout kV1_DFMD_FS_ADD_OLD_Row[] = {
    {attrKey_DFMD_FS_ADD_OLD_01, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_DFMD_FS_ADD_OLD_02, {.CanValue = aceMustValue}},
    {attrKey_DFMD_FS_ADD_OLD_03, {.CanValue = aceMustValue, .MaxLength = 2, .CheckMask = "^ОБ$|^ВО$"}},
    {attrKey_DFMD_FS_ADD_OLD_04, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_DFMD_FS_ADD_OLD_05, {.CanValue = aceMustValue, .DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDIAttrLayout kV1_OMD_Hdr[] = {
    {attrKey_OMD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
constexpr TMDIAttrLayout kV1_OMD_Row[] = {
    {attrKey_OMD_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The one header of version 1 with a third attribute, a word out of a closed list. The limit of 5
// is the length of the longest words, SPLIT among them. Version 6 replaces the list and lowers the
// limit to 4 in a single edit; the two belong together, since a limit below the longest word would
// shut that word out.
constexpr TMDIAttrLayout kV1_OMD_ODS_Hdr[] = {
    {attrKey_OMD_ODS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_OMD_ODS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_02, {.CanValue = aceMustValue, .MaxLength = 5, .CheckMask = "^CONV$|^SPLIT$|^JOIN$"}},
};
// Keys 05 and 09 arrive in version 6, one between 04 and 06, the other at the end.
// attrKey_OMD_ODS_07 changes its nature on the way: 36 characters here, a mask with hyphens from
// version 4, and from version 6 the same 255 characters and identifier mask as its neighbour 08.
constexpr TMDIAttrLayout kV1_OMD_ODS_Row[] = {
    {attrKey_OMD_ODS_03, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_04, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_OMD_ODS_06, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_OMD_ODS_07, {.CanValue = aceMustValue, .MaxLength = 36}},
    {attrKey_OMD_ODS_08, {.CanValue = aceMustValue, .MaxLength = 255}},
};
constexpr TMDIAttrLayout kV1_OMD_ODS_LINK_Hdr[] = {
    {attrKey_OMD_ODS_LINK_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_OMD_ODS_LINK_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Four names under equal rules follow the number. They have no mask in version 1; version 4 gives
// all four the identifier mask, and version 19 appends key 07 after the last.
constexpr TMDIAttrLayout kV1_OMD_ODS_LINK_Row[] = {
    {attrKey_OMD_ODS_LINK_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_LINK_03, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_OMD_ODS_LINK_04, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_OMD_ODS_LINK_05, {.CanValue = aceMustValue, .MaxLength = 255}},
    {attrKey_OMD_ODS_LINK_06, {.CanValue = aceMustValue, .MaxLength = 255}},
};
// The values stand in the order Kind, Parent, OnlyOne, Obligat, MustRow, RowProc, Hdr, Row. The
// three flags are positional bools, so two of them swapped would still compile. Each parent stands
// above its children, and later changes place new sections by naming a neighbour in this order.
// The list has 17 sections; only ODSMD_DS_VAR has a row procedure, which version 5 switches off
// again.
constexpr TMDISectLayout kV1_Sections[] = {
    {mdiSect_OM, mdiSect_NONE, true, true, true, P::None, kV1_OM_Hdr, kV1_OM_Row},
    {mdiSect_ODSMD, mdiSect_NONE, true, true, true, P::None, kV1_ODSMD_Hdr, kV1_ODSMD_Row},
    {mdiSect_ODSMD_DS, mdiSect_ODSMD, false, true, true, P::None, kV1_ODSMD_DS_Hdr, kV1_ODSMD_DS_Row},
    {mdiSect_ODSMD_DS_FLD, mdiSect_ODSMD_DS, true, true, true, P::None, kV1_ODSMD_DS_FLD_Hdr, kV1_ODSMD_DS_FLD_Row},
    {mdiSect_ODSMD_DS_VAR, mdiSect_ODSMD_DS, true, false, false, P::VarRowComplete, kV1_ODSMD_DS_VAR_Hdr, kV1_ODSMD_DS_VAR_Row},
    {mdiSect_ODSMD_DS_CON, mdiSect_ODSMD_DS, true, false, false, P::None, kV1_ODSMD_DS_CON_Hdr, kV1_ODSMD_DS_CON_Row},
    {mdiSect_ODSMD_DS_RUL, mdiSect_ODSMD_DS, true, false, false, P::None, kV1_ODSMD_DS_RUL_Hdr, kV1_ODSMD_DS_RUL_Row},
    {mdiSect_ODSMD_DS_ERR, mdiSect_ODSMD_DS, true, false, false, P::None, kV1_ODSMD_DS_ERR_Hdr, kV1_ODSMD_DS_ERR_Row},
    {mdiSect_ODSKOMD, mdiSect_NONE, true, true, true, P::None, kV1_ODSKOMD_Hdr, kV1_ODSKOMD_Row},
    {mdiSect_ODSKOMD_DSKO, mdiSect_ODSKOMD, false, true, true, P::None, kV1_ODSKOMD_DSKO_Hdr, kV1_ODSKOMD_DSKO_Row},
    {mdiSect_ODSKOMD_DSKO_FLD, mdiSect_ODSKOMD_DSKO, true, true, true, P::None, kV1_ODSKOMD_DSKO_FLD_Hdr, kV1_ODSKOMD_DSKO_FLD_Row},
    {mdiSect_DFMD, mdiSect_NONE, true, true, true, P::None, kV1_DFMD_Hdr, kV1_DFMD_Row},
    {mdiSect_DFMD_FS, mdiSect_DFMD, false, true, true, P::None, kV1_DFMD_FS_Hdr, kV1_DFMD_FS_Row},
    {mdiSect_DFMD_FS_ADD_OLD, mdiSect_DFMD_FS, false, false, true, P::None, kV1_DFMD_FS_ADD_OLD_Hdr, kV1_DFMD_FS_ADD_OLD_Row},
    {mdiSect_OMD, mdiSect_NONE, true, true, true, P::None, kV1_OMD_Hdr, kV1_OMD_Row},
    {mdiSect_OMD_ODS, mdiSect_OMD, false, true, true, P::None, kV1_OMD_ODS_Hdr, kV1_OMD_ODS_Row},
    {mdiSect_OMD_ODS_LINK, mdiSect_OMD_ODS, true, false, true, P::None, kV1_OMD_ODS_LINK_Hdr, kV1_OMD_ODS_LINK_Row},
};

// ---- Sections that later versions add
constexpr TMDIAttrLayout kV2_SI_Hdr[] = {
    {attrKey_SI_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
// Empty braces mean the fresh default of each property: a value is allowed but not required, and
// there is no limit, mask or procedure. The entry is needed all the same, since it gives the
// attribute its place in the row. Version 10 appends 06 behind attrKey_SI_05, and version 11
// appends 07 and 08 behind that.
constexpr TMDIAttrLayout kV2_SI_Row[] = {
    {attrKey_SI_01, {}},
    {attrKey_SI_02, {}},
    {attrKey_SI_03, {}},
    {attrKey_SI_04, {}},
    {attrKey_SI_05, {}},
};
// SectAddAfter takes a layout by reference and keeps its address, so an added section has to be a
// named constant with static storage and not a temporary. The same holds one level down: Hdr and
// Row are spans that point at the two arrays above and copy nothing. The section has no parent and
// is not obligatory, while MustRow is true.
constexpr TMDISectLayout kV2_SI = {mdiSect_SI, mdiSect_NONE, true, false, true, P::None, kV2_SI_Hdr, kV2_SI_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_RQ_Hdr[] = {
    {attrKey_ODSMD_DS_RQ_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// The first mask fits a GUID in capitals, 32 digits and 4 hyphens, which makes 36 characters,
// exactly the limit. Shorter texts such as A-1 fit too, but a leading hyphen does not. In the date
// masks the whole group is optional, so they accept an empty text or one of 2+1+2+1+4 = 10
// characters. For 03 it is aceMustValue that rules out the empty text, while 05 and 06 may be left
// empty.
constexpr TMDIAttrLayout kV6_ODSMD_DS_RQ_Row[] = {
    {attrKey_ODSMD_DS_RQ_01, {.CanValue = aceMustValue, .MaxLength = 36, .CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}},
    {attrKey_ODSMD_DS_RQ_02, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_RQ_03, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
    {attrKey_ODSMD_DS_RQ_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_RQ_05, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
    {attrKey_ODSMD_DS_RQ_06, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
};
// Added directly after ODSMD_DS, so it comes ahead of the FLD section that followed there until
// version 5. The order in the list and the parent are separate facts: the change gives the place,
// the second value here gives the parent.
constexpr TMDISectLayout kV6_ODSMD_DS_RQ = {mdiSect_ODSMD_DS_RQ, mdiSect_ODSMD_DS, true, false, true, P::None, kV6_ODSMD_DS_RQ_Hdr, kV6_ODSMD_DS_RQ_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// The container has a single mandatory number of its own; the content sits in child sections of
// kind mdiSect_ODSMD_DS_INSTS_INST. TABS and the two IDXS sections below are built the same way:
// an optional container that occurs once, with one number and with children that may repeat.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_Row[] = {
    {attrKey_ODSMD_DS_INSTS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS = {mdiSect_ODSMD_DS_INSTS, mdiSect_ODSMD_DS, true, false, true, P::None, kV6_ODSMD_DS_INSTS_Hdr, kV6_ODSMD_DS_INSTS_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_INST_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// Attribute 04 takes the same four words as attrKey_ODSMD_DS_04 but without the limit of 3, and 03
// takes the two letters that version 6 also puts into attrKey_ODSMD_DS_03. 02 demands a value and
// restricts it no further.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_Row[] = {
    {attrKey_ODSMD_DS_INSTS_INST_01, {.CanValue = aceMustValue, .MaxLength = 36, .CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}},
    {attrKey_ODSMD_DS_INSTS_INST_02, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_INSTS_INST_03, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^О$|^В$"}},
    {attrKey_ODSMD_DS_INSTS_INST_04, {.CanValue = aceMustValue, .CheckMask = "^ЭСД$|^ЭВИ$|^БД$|^ЭД$"}},
};
// OnlyOne is false and Obligat is true: the section may repeat, and it is obligatory inside INSTS
// although INSTS itself is optional. The RQ, VAR, CON, RUL and ERR sections below name this kind
// as their parent and not INSTS, so they belong to one INST and not to the whole container.
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS_INST = {mdiSect_ODSMD_DS_INSTS_INST, mdiSect_ODSMD_DS_INSTS, false, true, true, P::None, kV6_ODSMD_DS_INSTS_INST_Hdr, kV6_ODSMD_DS_INSTS_INST_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_RQ_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_INST_RQ_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// Starts with the same rules as kV6_ODSMD_DS_RQ_Row but is a table of its own on its own keys, and
// the two part in version 11. Both then get the attributes 07 and 08, but only
// attrKey_ODSMD_DS_RQ_01 is widened to 255 characters and loses its mask; 01 here keeps the limit
// of 36 and the mask.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_RQ_Row[] = {
    {attrKey_ODSMD_DS_INSTS_INST_RQ_01, {.CanValue = aceMustValue, .MaxLength = 36, .CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RQ_02, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_INSTS_INST_RQ_03, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RQ_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_INSTS_INST_RQ_05, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RQ_06, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS_INST_RQ = {mdiSect_ODSMD_DS_INSTS_INST_RQ, mdiSect_ODSMD_DS_INSTS_INST, true, false, true, P::None, kV6_ODSMD_DS_INSTS_INST_RQ_Hdr, kV6_ODSMD_DS_INSTS_INST_RQ_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_VAR_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_INST_VAR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// These are the rules that the VAR row of version 1 reaches after versions 3, 4 and 5: the $ mask
// on 03, the mandatory 13 with 0, 1 or 2, and the mandatory 15 with 0 or 1. They are written out
// because an added section starts from a full layout and not from the state of another section. An
// edit to ODSMD_DS_VAR does not reach this table.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_VAR_Row[] = {
    {attrKey_ODSMD_DS_INSTS_INST_VAR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_04, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_05, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_06, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_07, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_08, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_09, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_10, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_11, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_12, {}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_13, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$|^2$"}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_14, {.MaxLength = 5, .CheckMask = "^[\\-0-9]*$"}},
    {attrKey_ODSMD_DS_INSTS_INST_VAR_15, {.CanValue = aceMustValue, .CheckMask = "^0$|^1$"}},
};
// RowProc is None, in line with ODSMD_DS_VAR, whose row procedure version 5 has already removed.
// Obligat and MustRow are both false, as in the CON, RUL and ERR sections that follow, so the
// section may be absent and asks for no row when it is there.
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS_INST_VAR = {mdiSect_ODSMD_DS_INSTS_INST_VAR, mdiSect_ODSMD_DS_INSTS_INST, true, false, false, P::None, kV6_ODSMD_DS_INSTS_INST_VAR_Hdr, kV6_ODSMD_DS_INSTS_INST_VAR_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_CON_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_INST_CON_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_CON_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// In the mask of 03 the dollar sign stands in a set, where it is a plain character; outside a set
// it would mean the end of the text, and the mask could match nothing. One $ has to come first and
// at least one capital, digit or underscore after it: $RATE_1 fits, while $ alone and RATE do not.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_CON_Row[] = {
    {attrKey_ODSMD_DS_INSTS_INST_CON_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_CON_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_CON_04, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSMD_DS_INSTS_INST_CON_05, {}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS_INST_CON = {mdiSect_ODSMD_DS_INSTS_INST_CON, mdiSect_ODSMD_DS_INSTS_INST, true, false, false, P::None, kV6_ODSMD_DS_INSTS_INST_CON_Hdr, kV6_ODSMD_DS_INSTS_INST_CON_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_RUL_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_INST_RUL_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The attributes 02 to 11 stand here complete, in the form that ODSMD_DS_RUL reaches only through
// versions 3 and 6. 06 may be empty, but a value has one to five digits. 07 goes through
// RuleVarIdOutListApply, the same procedure that version 3 gives attrKey_ODSMD_DS_RUL_07.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_RUL_Row[] = {
    {attrKey_ODSMD_DS_INSTS_INST_RUL_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_05, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_06, {.MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_07, {.Apply = P::RuleVarIdOutListApply}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_08, {}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_09, {}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_INSTS_INST_RUL_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS_INST_RUL = {mdiSect_ODSMD_DS_INSTS_INST_RUL, mdiSect_ODSMD_DS_INSTS_INST, true, false, false, P::None, kV6_ODSMD_DS_INSTS_INST_RUL_Hdr, kV6_ODSMD_DS_INSTS_INST_RUL_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_ERR_Hdr[] = {
    {attrKey_ODSMD_DS_INSTS_INST_ERR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The four codes 06 to 09 are present from the start, the first two with ApplyCriticalESD and the
// other two with ApplyCriticalEVI. They have no MaxLength, so the mask alone holds them to one
// character, while 10 and 11 have both. Version 12 adds the value 0 to 06 to 09. Version 17 lets
// the codes of ODSMD_DS_ERR be empty and does not touch this row, so here they stay mandatory.
constexpr TMDIAttrLayout kV6_ODSMD_DS_INSTS_INST_ERR_Row[] = {
    {attrKey_ODSMD_DS_INSTS_INST_ERR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_03, {.CanValue = aceMustValue, .MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_05, {}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_06, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$", .Apply = P::ApplyCriticalESD}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_07, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$", .Apply = P::ApplyCriticalESD}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_08, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$", .Apply = P::ApplyCriticalEVI}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_09, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$", .Apply = P::ApplyCriticalEVI}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^1$|^2$|^3$"}},
    {attrKey_ODSMD_DS_INSTS_INST_ERR_11, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^1$|^2$|^3$"}},
};
// ERR sections exist at two levels only, under ODSMD_DS and under INSTS_INST. The TAB, IDX and
// OMD_ODS sections have VAR, CON and RUL but no ERR of their own.
constexpr TMDISectLayout kV6_ODSMD_DS_INSTS_INST_ERR = {mdiSect_ODSMD_DS_INSTS_INST_ERR, mdiSect_ODSMD_DS_INSTS_INST, true, false, false, P::None, kV6_ODSMD_DS_INSTS_INST_ERR_Hdr, kV6_ODSMD_DS_INSTS_INST_ERR_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_Hdr[] = {
    {attrKey_ODSMD_DS_TABS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_Row[] = {
    {attrKey_ODSMD_DS_TABS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The change list adds TABS after mdiSect_ODSMD_DS_INSTS_INST_ERR, the last section below INSTS.
// That keeps the whole INSTS family together; the parent is ODSMD_DS again, two levels up from the
// neighbour's.
constexpr TMDISectLayout kV6_ODSMD_DS_TABS = {mdiSect_ODSMD_DS_TABS, mdiSect_ODSMD_DS, true, false, true, P::None, kV6_ODSMD_DS_TABS_Hdr, kV6_ODSMD_DS_TABS_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_Hdr[] = {
    {attrKey_ODSMD_DS_TABS_TAB_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// The mask of 01 is the identifier mask used for names throughout the tables: a capital or an
// underscore first, then capitals, digits and underscores. ACC_1 and _X fit, 1ACC and ACC-1 do
// not. It differs from the mask on attrKey_ODSMD_DS_RQ_01, which allows hyphens and a leading
// digit but no underscore.
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_Row[] = {
    {attrKey_ODSMD_DS_TABS_TAB_01, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSMD_DS_TABS_TAB_02, {.CanValue = aceMustValue}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_TABS_TAB = {mdiSect_ODSMD_DS_TABS_TAB, mdiSect_ODSMD_DS_TABS, false, true, true, P::None, kV6_ODSMD_DS_TABS_TAB_Hdr, kV6_ODSMD_DS_TABS_TAB_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_FLD_Hdr[] = {
    {attrKey_ODSMD_DS_TABS_TAB_FLD_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Only the opening rules of the ODSMD_DS_FLD row recur here: a number, an identifier, a mandatory
// text and the list of six type words. Equal numbers in the keys do not promise equal rules:
// attrKey_ODSMD_DS_FLD_06 has a mask of digits and dots, while 06 in this row is free.
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_FLD_Row[] = {
    {attrKey_ODSMD_DS_TABS_TAB_FLD_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_05, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_06, {}},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_07, {}},
};
// Obligat and MustRow are true here, unlike in the VAR, CON and RUL sections beside it: a TAB is
// to have its FLD section, and that section a row. Version 11 drops the obligation for
// ODSMD_DS_FLD and leaves it in force for this kind.
constexpr TMDISectLayout kV6_ODSMD_DS_TABS_TAB_FLD = {mdiSect_ODSMD_DS_TABS_TAB_FLD, mdiSect_ODSMD_DS_TABS_TAB, true, true, true, P::None, kV6_ODSMD_DS_TABS_TAB_FLD_Hdr, kV6_ODSMD_DS_TABS_TAB_FLD_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_VAR_Hdr[] = {
    {attrKey_ODSMD_DS_TABS_TAB_VAR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Key by key the rules of kV6_ODSMD_DS_INSTS_INST_VAR_Row. 04 may be left empty and has 0 as its
// default, whereas 13 and 15 demand a value and name no default. 05 to 11 share a limit of 255
// characters and nothing more, and 12 has not even that.
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_VAR_Row[] = {
    {attrKey_ODSMD_DS_TABS_TAB_VAR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_04, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_05, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_06, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_07, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_08, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_09, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_10, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_11, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_12, {}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_13, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$|^2$"}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_14, {.MaxLength = 5, .CheckMask = "^[\\-0-9]*$"}},
    {attrKey_ODSMD_DS_TABS_TAB_VAR_15, {.CanValue = aceMustValue, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_TABS_TAB_VAR = {mdiSect_ODSMD_DS_TABS_TAB_VAR, mdiSect_ODSMD_DS_TABS_TAB, true, false, false, P::None, kV6_ODSMD_DS_TABS_TAB_VAR_Hdr, kV6_ODSMD_DS_TABS_TAB_VAR_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_CON_Hdr[] = {
    {attrKey_ODSMD_DS_TABS_TAB_CON_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_CON_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The CON row is the same in all five places where version 6 adds one: a number, a name that
// starts with $, one of the six type words and a free 05. 05 may be empty even though the type
// beside it is mandatory.
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_CON_Row[] = {
    {attrKey_ODSMD_DS_TABS_TAB_CON_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_CON_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_CON_04, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSMD_DS_TABS_TAB_CON_05, {}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_TABS_TAB_CON = {mdiSect_ODSMD_DS_TABS_TAB_CON, mdiSect_ODSMD_DS_TABS_TAB, true, false, false, P::None, kV6_ODSMD_DS_TABS_TAB_CON_Hdr, kV6_ODSMD_DS_TABS_TAB_CON_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_RUL_Hdr[] = {
    {attrKey_ODSMD_DS_TABS_TAB_RUL_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// 04 and 05 demand a value but set no limit or mask, so a text of any length meets the layout's
// rules. 08 and 09 are free altogether; the entries hold their places between 07 and 10.
constexpr TMDIAttrLayout kV6_ODSMD_DS_TABS_TAB_RUL_Row[] = {
    {attrKey_ODSMD_DS_TABS_TAB_RUL_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_05, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_06, {.MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_07, {.Apply = P::RuleVarIdOutListApply}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_08, {}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_09, {}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_TABS_TAB_RUL_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_TABS_TAB_RUL = {mdiSect_ODSMD_DS_TABS_TAB_RUL, mdiSect_ODSMD_DS_TABS_TAB, true, false, false, P::None, kV6_ODSMD_DS_TABS_TAB_RUL_Hdr, kV6_ODSMD_DS_TABS_TAB_RUL_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_Hdr[] = {
    {attrKey_ODSMD_DS_IDXS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_Row[] = {
    {attrKey_ODSMD_DS_IDXS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// SectAddAfter puts a section straight after the named one and not behind that one's children.
// That is why the change names mdiSect_ODSMD_DS_TABS_TAB_RUL, the last section of the TABS family,
// and not mdiSect_ODSMD_DS_TABS. With TABS as the neighbour, IDXS would land between TABS and its
// own TAB.
constexpr TMDISectLayout kV6_ODSMD_DS_IDXS = {mdiSect_ODSMD_DS_IDXS, mdiSect_ODSMD_DS, true, false, true, P::None, kV6_ODSMD_DS_IDXS_Hdr, kV6_ODSMD_DS_IDXS_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_Hdr[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// Resembles the TAB row, but the two are not interchangeable: 02 may be empty here, whereas
// attrKey_ODSMD_DS_TABS_TAB_02 demands a value.
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_Row[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_01, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_02, {}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_IDXS_IDX = {mdiSect_ODSMD_DS_IDXS_IDX, mdiSect_ODSMD_DS_IDXS, false, true, true, P::None, kV6_ODSMD_DS_IDXS_IDX_Hdr, kV6_ODSMD_DS_IDXS_IDX_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_KEYS_Hdr[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_KEYS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_KEYS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// 02 and 03 are mandatory and 04 is an optional identifier. The mask of 04 needs at least one
// character, so it is aceValOrEmpty, the default left unwritten here, that permits an empty value.
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_KEYS_Row[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_KEYS_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_KEYS_03, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_IDXS_IDX_KEYS_04, {.MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
};
// The only child of IDX that is obligatory and must have a row; its VAR, CON and RUL sections may
// be missing. OnlyOne is true, so several keys go into the rows of one section and not into
// several sections.
constexpr TMDISectLayout kV6_ODSMD_DS_IDXS_IDX_KEYS = {mdiSect_ODSMD_DS_IDXS_IDX_KEYS, mdiSect_ODSMD_DS_IDXS_IDX, true, true, true, P::None, kV6_ODSMD_DS_IDXS_IDX_KEYS_Hdr, kV6_ODSMD_DS_IDXS_IDX_KEYS_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_VAR_Hdr[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// 13 and 15 are both short codes but have different ranges: 13 takes 0, 1 or 2, and 15 only 0 or
// 1. 15 has no MaxLength; its anchored mask already allows a single character and no more.
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_VAR_Row[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_04, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_05, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_06, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_07, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_08, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_09, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_10, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_11, {.MaxLength = 255}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_12, {}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_13, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$|^2$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_14, {.MaxLength = 5, .CheckMask = "^[\\-0-9]*$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_VAR_15, {.CanValue = aceMustValue, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_IDXS_IDX_VAR = {mdiSect_ODSMD_DS_IDXS_IDX_VAR, mdiSect_ODSMD_DS_IDXS_IDX, true, false, false, P::None, kV6_ODSMD_DS_IDXS_IDX_VAR_Hdr, kV6_ODSMD_DS_IDXS_IDX_VAR_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_CON_Hdr[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_CON_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_CON_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Applies to the constants of one IDX, as the layout below names mdiSect_ODSMD_DS_IDXS_IDX as the
// parent. The type list has to match a whole word, so DATETIME is accepted through its own
// alternative and not as a longer form of DATE.
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_CON_Row[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_CON_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_CON_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_CON_04, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_CON_05, {}},
};
constexpr TMDISectLayout kV6_ODSMD_DS_IDXS_IDX_CON = {mdiSect_ODSMD_DS_IDXS_IDX_CON, mdiSect_ODSMD_DS_IDXS_IDX, true, false, false, P::None, kV6_ODSMD_DS_IDXS_IDX_CON_Hdr, kV6_ODSMD_DS_IDXS_IDX_CON_Row};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_RUL_Hdr[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
constexpr TMDIAttrLayout kV6_ODSMD_DS_IDXS_IDX_RUL_Row[] = {
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_04, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_05, {.CanValue = aceMustValue}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_06, {.MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_07, {.Apply = P::RuleVarIdOutListApply}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_08, {}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_09, {}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSMD_DS_IDXS_IDX_RUL_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
// Closes the run of sections below ODSMD_DS: in version 6 the next one in the list is the top
// section ODSKOMD, which followed ODSMD_DS_ERR before.
constexpr TMDISectLayout kV6_ODSMD_DS_IDXS_IDX_RUL = {mdiSect_ODSMD_DS_IDXS_IDX_RUL, mdiSect_ODSMD_DS_IDXS_IDX, true, false, false, P::None, kV6_ODSMD_DS_IDXS_IDX_RUL_Hdr, kV6_ODSMD_DS_IDXS_IDX_RUL_Row};
// The index sections exist a second time below ODSKOMD_DSKO, with the same rules on keys and kinds
// of their own. The separate kinds are needed because a change finds its section by kind alone;
// one kind shared by two parents could not say which of the two is meant.
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_Row[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Placed after ODSKOMD_DSKO_FLD, which was the last section of its family, so the new group stands
// between that section and DFMD. The container may be absent, but IDX and its KEYS are obligatory
// once their parent is there.
constexpr TMDISectLayout kV6_ODSKOMD_DSKO_IDXS = {mdiSect_ODSKOMD_DSKO_IDXS, mdiSect_ODSKOMD_DSKO, true, false, true, P::None, kV6_ODSKOMD_DSKO_IDXS_Hdr, kV6_ODSKOMD_DSKO_IDXS_Row};
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// As in the ODSMD_DS index row, only the name is mandatory. Its limit of 255 matches that of the
// other attributes with the identifier mask in the version 6 sections.
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_Row[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_01, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_02, {}},
};
constexpr TMDISectLayout kV6_ODSKOMD_DSKO_IDXS_IDX = {mdiSect_ODSKOMD_DSKO_IDXS_IDX, mdiSect_ODSKOMD_DSKO_IDXS, false, true, true, P::None, kV6_ODSKOMD_DSKO_IDXS_IDX_Hdr, kV6_ODSKOMD_DSKO_IDXS_IDX_Row};
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_KEYS_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The same three rules as in kV6_ODSMD_DS_IDXS_IDX_KEYS_Row. An edit reaches one section at a
// time, so a later change meant for both kinds of index takes two entries in its version's list.
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_KEYS_Row[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_03, {.CanValue = aceMustValue}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_04, {.MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
};
constexpr TMDISectLayout kV6_ODSKOMD_DSKO_IDXS_IDX_KEYS = {mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS, mdiSect_ODSKOMD_DSKO_IDXS_IDX, true, true, true, P::None, kV6_ODSKOMD_DSKO_IDXS_IDX_KEYS_Hdr, kV6_ODSKOMD_DSKO_IDXS_IDX_KEYS_Row};
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_VAR_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// In 14 the mask says which characters may occur: -7, 12 and the empty text all match. The limit
// of 5 is a separate property, which an edit would have to name with aefMaxLength to change.
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_VAR_Row[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_04, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_05, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_06, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_07, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_08, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_09, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_10, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_11, {.MaxLength = 255}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_12, {}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_13, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$|^2$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_14, {.MaxLength = 5, .CheckMask = "^[\\-0-9]*$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_15, {.CanValue = aceMustValue, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_ODSKOMD_DSKO_IDXS_IDX_VAR = {mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR, mdiSect_ODSKOMD_DSKO_IDXS_IDX, true, false, false, P::None, kV6_ODSKOMD_DSKO_IDXS_IDX_VAR_Hdr, kV6_ODSKOMD_DSKO_IDXS_IDX_VAR_Row};
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_CON_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// Attribute 03 must begin with $, as in the VAR rows, so the form of the name does not tell a
// constant from a variable; the section it stands in does.
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_CON_Row[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_04, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_05, {}},
};
constexpr TMDISectLayout kV6_ODSKOMD_DSKO_IDXS_IDX_CON = {mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON, mdiSect_ODSKOMD_DSKO_IDXS_IDX, true, false, false, P::None, kV6_ODSKOMD_DSKO_IDXS_IDX_CON_Hdr, kV6_ODSKOMD_DSKO_IDXS_IDX_CON_Row};
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_RUL_Hdr[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// 06 is the rule to watch when comparing with version 1: there attrKey_ODSMD_DS_RUL_06 is
// mandatory, here the same digits and limit come with a value that may be empty. That agrees with
// the edit version 6 makes to the older section.
constexpr TMDIAttrLayout kV6_ODSKOMD_DSKO_IDXS_IDX_RUL_Row[] = {
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_04, {.CanValue = aceMustValue}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_05, {.CanValue = aceMustValue}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_06, {.MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_07, {.Apply = P::RuleVarIdOutListApply}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_08, {}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_09, {}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_ODSKOMD_DSKO_IDXS_IDX_RUL = {mdiSect_ODSKOMD_DSKO_IDXS_IDX_RUL, mdiSect_ODSKOMD_DSKO_IDXS_IDX, true, false, false, P::None, kV6_ODSKOMD_DSKO_IDXS_IDX_RUL_Hdr, kV6_ODSKOMD_DSKO_IDXS_IDX_RUL_Row};
// The two flags 02 and 03 sit in the header here and not in the row, so they are given once for
// the section and not once for each row. Both are mandatory and have 1 as their default.
constexpr TMDIAttrLayout kV6_DFMD_FS_OB_Hdr[] = {
    {attrKey_DFMD_FS_OB_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_DFMD_FS_OB_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_DFMD_FS_OB_02, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_DFMD_FS_OB_03, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
// Each row is a mandatory number and a mandatory text. The text has no limit or mask, unlike
// attrKey_DFMD_FS_01 in the parent section, which is an identifier of at most 255 characters.
constexpr TMDIAttrLayout kV6_DFMD_FS_OB_Row[] = {
    {attrKey_DFMD_FS_OB_04, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_DFMD_FS_OB_05, {.CanValue = aceMustValue}},
};
// Added directly after DFMD_FS, the place from which the same change list has already deleted
// DFMD_FS_ADD_OLD. OnlyOne is true here, whereas the deleted section was allowed to repeat under
// its DFMD_FS.
constexpr TMDISectLayout kV6_DFMD_FS_OB = {mdiSect_DFMD_FS_OB, mdiSect_DFMD_FS, true, false, true, P::None, kV6_DFMD_FS_OB_Hdr, kV6_DFMD_FS_OB_Row};
constexpr TMDIAttrLayout kV6_DFMD_FS_VO_Hdr[] = {
    {attrKey_DFMD_FS_VO_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_DFMD_FS_VO_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_DFMD_FS_VO_02, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_DFMD_FS_VO_03, {.CanValue = aceMustValue, .DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDIAttrLayout kV6_DFMD_FS_VO_Row[] = {
    {attrKey_DFMD_FS_VO_04, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_DFMD_FS_VO_05, {.CanValue = aceMustValue}},
};
// The twin of the OB section under a kind and keys of its own. Its change names mdiSect_DFMD_FS_OB
// as the neighbour, so the OB section has to be in the list before this one is added.
constexpr TMDISectLayout kV6_DFMD_FS_VO = {mdiSect_DFMD_FS_VO, mdiSect_DFMD_FS, true, false, true, P::None, kV6_DFMD_FS_VO_Hdr, kV6_DFMD_FS_VO_Row};
constexpr TMDIAttrLayout kV6_OMD_ODS_DSINFO_Hdr[] = {
    {attrKey_OMD_ODS_DSINFO_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
};
// The rule that attrKey_ODSMD_DS_RQ_01 has in version 6. The widening to 255 characters in version
// 11 is made for that section alone, so 36 characters and the mask stay in force here.
constexpr TMDIAttrLayout kV6_OMD_ODS_DSINFO_Row[] = {
    {attrKey_OMD_ODS_DSINFO_01, {.CanValue = aceMustValue, .MaxLength = 36, .CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}},
};
// The four sections from here to RUL are added behind OMD_ODS one after another and push the older
// LINK section back. With LINKBYIDX added last, the order becomes ODS, DSINFO, VAR, CON, RUL,
// LINK, LINKBYIDX.
constexpr TMDISectLayout kV6_OMD_ODS_DSINFO = {mdiSect_OMD_ODS_DSINFO, mdiSect_OMD_ODS, true, false, true, P::None, kV6_OMD_ODS_DSINFO_Hdr, kV6_OMD_ODS_DSINFO_Row};
constexpr TMDIAttrLayout kV6_OMD_ODS_VAR_Hdr[] = {
    {attrKey_OMD_ODS_VAR_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_OMD_ODS_VAR_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The last of five equal VAR rows of version 6, after INSTS_INST, TABS_TAB and the two IDXS_IDX
// sections. No table is shared between them, so a rule that is to change in all of them needs one
// RowAttrEdit for each section.
constexpr TMDIAttrLayout kV6_OMD_ODS_VAR_Row[] = {
    {attrKey_OMD_ODS_VAR_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_VAR_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_OMD_ODS_VAR_04, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_OMD_ODS_VAR_05, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_06, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_07, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_08, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_09, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_10, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_11, {.MaxLength = 255}},
    {attrKey_OMD_ODS_VAR_12, {}},
    {attrKey_OMD_ODS_VAR_13, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$|^2$"}},
    {attrKey_OMD_ODS_VAR_14, {.MaxLength = 5, .CheckMask = "^[\\-0-9]*$"}},
    {attrKey_OMD_ODS_VAR_15, {.CanValue = aceMustValue, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_OMD_ODS_VAR = {mdiSect_OMD_ODS_VAR, mdiSect_OMD_ODS, true, false, false, P::None, kV6_OMD_ODS_VAR_Hdr, kV6_OMD_ODS_VAR_Row};
constexpr TMDIAttrLayout kV6_OMD_ODS_CON_Hdr[] = {
    {attrKey_OMD_ODS_CON_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_OMD_ODS_CON_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// From version 16 on, attrKey_OMD_ODS_06 accepts a name that starts with $, the form that 03 has
// here. Until then the row of OMD_ODS takes only names that start with a letter or an underscore.
constexpr TMDIAttrLayout kV6_OMD_ODS_CON_Row[] = {
    {attrKey_OMD_ODS_CON_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_CON_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[$]{1}[A-Z0-9_]+$"}},
    {attrKey_OMD_ODS_CON_04, {.CanValue = aceMustValue, .CheckMask = "^STRING$|^REAL$|^INT$|^DATE$|^TIME$|^DATETIME$"}},
    {attrKey_OMD_ODS_CON_05, {}},
};
constexpr TMDISectLayout kV6_OMD_ODS_CON = {mdiSect_OMD_ODS_CON, mdiSect_OMD_ODS, true, false, false, P::None, kV6_OMD_ODS_CON_Hdr, kV6_OMD_ODS_CON_Row};
constexpr TMDIAttrLayout kV6_OMD_ODS_RUL_Hdr[] = {
    {attrKey_OMD_ODS_RUL_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_OMD_ODS_RUL_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// 10 and 11 look alike, both 0 or 1 and one character long, but 10 must be given and has no
// default, while 11 may be empty and defaults to 0. The same pair closes the other RUL rows.
constexpr TMDIAttrLayout kV6_OMD_ODS_RUL_Row[] = {
    {attrKey_OMD_ODS_RUL_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_RUL_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_OMD_ODS_RUL_04, {.CanValue = aceMustValue}},
    {attrKey_OMD_ODS_RUL_05, {.CanValue = aceMustValue}},
    {attrKey_OMD_ODS_RUL_06, {.MaxLength = 5, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_RUL_07, {.Apply = P::RuleVarIdOutListApply}},
    {attrKey_OMD_ODS_RUL_08, {}},
    {attrKey_OMD_ODS_RUL_09, {}},
    {attrKey_OMD_ODS_RUL_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$"}},
    {attrKey_OMD_ODS_RUL_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
constexpr TMDISectLayout kV6_OMD_ODS_RUL = {mdiSect_OMD_ODS_RUL, mdiSect_OMD_ODS, true, false, false, P::None, kV6_OMD_ODS_RUL_Hdr, kV6_OMD_ODS_RUL_Row};
constexpr TMDIAttrLayout kV6_OMD_ODS_LINKBYIDX_Hdr[] = {
    {attrKey_OMD_ODS_LINKBYIDX_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z,\\\\]+$"}},
    {attrKey_OMD_ODS_LINKBYIDX_01, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
};
// The four names 03 to 06 have the rules that the LINK row has had since version 4. 07 is a flag
// with 0 as its default; the 07 that version 19 appends to LINK has other rules, so the two rows
// stay separate tables.
constexpr TMDIAttrLayout kV6_OMD_ODS_LINKBYIDX_Row[] = {
    {attrKey_OMD_ODS_LINKBYIDX_02, {.CanValue = aceMustValue, .MaxLength = 10, .CheckMask = "^[0-9]+$"}},
    {attrKey_OMD_ODS_LINKBYIDX_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_OMD_ODS_LINKBYIDX_04, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_OMD_ODS_LINKBYIDX_05, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_OMD_ODS_LINKBYIDX_06, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}},
    {attrKey_OMD_ODS_LINKBYIDX_07, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}},
};
// Neither this section nor LINK is obligatory. A layout describes one section at a time and has no
// way to say that one of two must be present, so such a rule cannot be expressed in these tables.
constexpr TMDISectLayout kV6_OMD_ODS_LINKBYIDX = {mdiSect_OMD_ODS_LINKBYIDX, mdiSect_OMD_ODS, true, false, true, P::None, kV6_OMD_ODS_LINKBYIDX_Hdr, kV6_OMD_ODS_LINKBYIDX_Row};
constexpr TMDIAttrLayout kV9_DBWRI_Hdr[] = {
    {attrKey_DBWRI_00, {.CanValue = aceMustValue, .CheckMask = "^[A-Z]+$"}},
};
// A single mandatory value without limit or mask. The note of version 9 describes it as the name
// of the file with the settings for import into the database.
constexpr TMDIAttrLayout kV9_DBWRI_Row[] = {
    {attrKey_DBWRI_01, {.CanValue = aceMustValue}},
};
// A top section that a file may do without, since Obligat is false. It is added after SI, which
// was the last section, and no later version adds another, so it ends the list up to version 31.
constexpr TMDISectLayout kV9_DBWRI = {mdiSect_DBWRI, mdiSect_NONE, true, false, true, P::None, kV9_DBWRI_Hdr, kV9_DBWRI_Row};

// ---- Changes of versions 2 to 31
constexpr TMDIChange kV2_Changes[] = {
    SectAddAfter(mdiSect_OMD_ODS_LINK, kV2_SI),
};
// The order of the changes matters, as a later one may lean on an earlier: 22 is placed after 21,
// which the line before has just added, so the two cannot be swapped. The ODSMD_DS row then reads
// 04, 21, 22, 05. The eight additions touch five sections. attrKey_ODSMD_DS_VAR_13 begins with no
// more than a limit of 1 and gets its mask and its demand for a value in version 5.
constexpr TMDIChange kV3_Changes[] = {
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_04, {attrKey_ODSMD_DS_21, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_21, {attrKey_ODSMD_DS_22, {.MaxLength = 10, .CheckMask = "^([0-9]{2}.[0-9]{2}.[0-9]{4})?$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_10, {attrKey_ODSMD_DS_11, {.DefValue = "1251", .MaxLength = 4, .CheckMask = "^1251$|^1200$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_VAR, attrKey_ODSMD_DS_VAR_12, {attrKey_ODSMD_DS_VAR_13, {.MaxLength = 1}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_VAR, attrKey_ODSMD_DS_VAR_14, {attrKey_ODSMD_DS_VAR_15, {.CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_06, {attrKey_ODSMD_DS_RUL_07, {.Apply = P::RuleVarIdOutListApply}}),
    RowAttrAddAfter(mdiSect_ODSKOMD_DSKO_FLD, attrKey_ODSKOMD_DSKO_FLD_12, {attrKey_ODSKOMD_DSKO_FLD_13, {.Check = P::CheckKOFieldSynonyms, .Apply = P::ParseKOFieldSynonyms}}),
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_02, {attrKey_DFMD_FS_03, {.CheckMask = "^LSOZ$|^LSOs$|^LSOp$|^KTFL$|^Clnt$|^CtBk$"}}),
};
// Each edit names aefCheckMask alone, so the limit, default and CanValue stay as version 1 set
// them; the other members of the braces hold fresh defaults that are not used. Three masks are
// handed out: identifiers without hyphens for names, a leading $ for the VAR and CON names, and
// capitals, digits and hyphens for attrKey_ODSMD_DS_16, attrKey_ODSMD_DS_20 and
// attrKey_OMD_ODS_07.
constexpr TMDIChange kV4_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_01, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_16, aefCheckMask, {.CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}),
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_20, aefCheckMask, {.CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_03, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_VAR, attrKey_ODSMD_DS_VAR_03, aefCheckMask, {.CheckMask = "^[$]{1}[A-Z0-9_]+$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_CON, attrKey_ODSMD_DS_CON_03, aefCheckMask, {.CheckMask = "^[$]{1}[A-Z0-9_]+$"}),
    RowAttrEdit(mdiSect_ODSKOMD_DSKO, attrKey_ODSKOMD_DSKO_01, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_ODSKOMD_DSKO_FLD, attrKey_ODSKOMD_DSKO_FLD_03, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_01, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_DFMD_FS_ADD_OLD, attrKey_DFMD_FS_ADD_OLD_01, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_04, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_06, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_07, aefCheckMask, {.CheckMask = "^[A-Z0-9]{1}[A-Z0-9\\-]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_08, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS_LINK, attrKey_OMD_ODS_LINK_03, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS_LINK, attrKey_OMD_ODS_LINK_04, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS_LINK, attrKey_OMD_ODS_LINK_05, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrEdit(mdiSect_OMD_ODS_LINK, attrKey_OMD_ODS_LINK_06, aefCheckMask, {.CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
};
// aefProcs sets both procedures, so an edit that gives only Apply also sets Check to None. A named
// field that the braces leave out gets its fresh default: attrKey_DFMD_FS_11 names aefMaxLength
// without a value, which lifts the limit from 1 to none, and it has to, as the new default of a
// dot and a comma is two characters long. That edit does not name aefProcs, so ApplyDecimalSepA1
// stays.
constexpr TMDIChange kV5_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_10, aefCheckMask | aefProcs, {.CheckMask = "^ETC$|^BK$|^BH$|^ACCOUNT$|^AMOUNT$|^CASH$|^COUNTRY$|^SWIFT$|^BIC$|^INN$|^OGRN$", .Apply = P::ApplyVariantValue}),
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_11, aefProcs, {.Apply = P::ApplySetLegalValue2}),
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_12, aefProcs, {.Apply = P::ApplyNeDopZnach2}),
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_14, aefProcs, {.Apply = P::ApplySetIgnoreSVal2}),
    RowProc(mdiSect_ODSMD_DS_VAR, P::None),
    RowAttrEdit(mdiSect_ODSMD_DS_VAR, attrKey_ODSMD_DS_VAR_13, aefCanValue | aefCheckMask, {.CanValue = aceMustValue, .CheckMask = "^0$|^1$|^2$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_VAR, attrKey_ODSMD_DS_VAR_15, aefCanValue, {.CanValue = aceMustValue}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06, aefCanValue | aefCheckMask | aefProcs, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$", .Apply = P::ApplyCriticalESD}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_08, aefCanValue | aefCheckMask | aefProcs, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$", .Apply = P::ApplyCriticalEVI}),
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_08, aefProcs, {.Check = P::CheckDateFormatA2, .Apply = P::ApplyDateFormatA2}),
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_09, aefProcs, {.Check = P::CheckTimeFormatA2, .Apply = P::ApplyTimeFormatA2}),
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_10, aefProcs, {.Check = P::CheckDtTmFormatA2, .Apply = P::ApplyDtTmFormatA2}),
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_11, aefDefValue | aefMaxLength, {.DefValue = ".,"}),
};
// Takes the list from 18 sections to 50: one deleted, 33 added. Most section additions form chains
// in which each names the one added just before it, so moving a line breaks the chain. Row
// attributes follow the same rule, as with attrKey_OM_04 to 08. The attributes 16 to 22 leave the
// ODSMD_DS row, two of them added only in version 3. The words КОНВ, РАЗД and СЛ are Cyrillic, so
// look-alike Latin letters would not match.
constexpr TMDIChange kV6_Changes[] = {
    SectDelete(mdiSect_DFMD_FS_ADD_OLD),
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_03, {attrKey_OM_04, {.DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_04, {attrKey_OM_05, {.DefValue = "1", .MaxLength = 1, .CheckMask = "^1$|^0$"}}),
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_05, {attrKey_OM_06, {.DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_06, {attrKey_OM_07, {.DefValue = "2012", .MaxLength = 10, .CheckMask = "^2012$|^94$"}}),
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_07, {attrKey_OM_08, {.DefValue = "256", .MaxLength = 3, .CheckMask = "^256$|^512$"}}),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_16),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_17),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_18),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_19),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_20),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_21),
    RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_22),
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_03, aefMaxLength | aefCheckMask, {.MaxLength = 1, .CheckMask = "^О$|^В$"}),
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_11, {attrKey_ODSMD_DS_12, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    SectAddAfter(mdiSect_ODSMD_DS, kV6_ODSMD_DS_RQ),
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_10, aefProcs, {.Apply = P::ApplyVariantValueAnyType}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_02, {attrKey_ODSMD_DS_RUL_03, {.CanValue = aceMustValue, .MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}}),
    RowAttrEdit(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_06, aefCanValue, {.CanValue = aceValOrEmpty}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_07, {attrKey_ODSMD_DS_RUL_08, {}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_08, {attrKey_ODSMD_DS_RUL_09, {}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_09, {attrKey_ODSMD_DS_RUL_10, {.CanValue = aceMustValue, .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RUL, attrKey_ODSMD_DS_RUL_10, {attrKey_ODSMD_DS_RUL_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06, {attrKey_ODSMD_DS_ERR_07, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$"}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_08, {attrKey_ODSMD_DS_ERR_09, {.CanValue = aceMustValue, .CheckMask = "^1$|^2$|^3$"}}),
    SectAddAfter(mdiSect_ODSMD_DS_ERR, kV6_ODSMD_DS_INSTS),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS, kV6_ODSMD_DS_INSTS_INST),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS_INST, kV6_ODSMD_DS_INSTS_INST_RQ),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS_INST_RQ, kV6_ODSMD_DS_INSTS_INST_VAR),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS_INST_VAR, kV6_ODSMD_DS_INSTS_INST_CON),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS_INST_CON, kV6_ODSMD_DS_INSTS_INST_RUL),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS_INST_RUL, kV6_ODSMD_DS_INSTS_INST_ERR),
    SectAddAfter(mdiSect_ODSMD_DS_INSTS_INST_ERR, kV6_ODSMD_DS_TABS),
    SectAddAfter(mdiSect_ODSMD_DS_TABS, kV6_ODSMD_DS_TABS_TAB),
    SectAddAfter(mdiSect_ODSMD_DS_TABS_TAB, kV6_ODSMD_DS_TABS_TAB_FLD),
    SectAddAfter(mdiSect_ODSMD_DS_TABS_TAB_FLD, kV6_ODSMD_DS_TABS_TAB_VAR),
    SectAddAfter(mdiSect_ODSMD_DS_TABS_TAB_VAR, kV6_ODSMD_DS_TABS_TAB_CON),
    SectAddAfter(mdiSect_ODSMD_DS_TABS_TAB_CON, kV6_ODSMD_DS_TABS_TAB_RUL),
    SectAddAfter(mdiSect_ODSMD_DS_TABS_TAB_RUL, kV6_ODSMD_DS_IDXS),
    SectAddAfter(mdiSect_ODSMD_DS_IDXS, kV6_ODSMD_DS_IDXS_IDX),
    SectAddAfter(mdiSect_ODSMD_DS_IDXS_IDX, kV6_ODSMD_DS_IDXS_IDX_KEYS),
    SectAddAfter(mdiSect_ODSMD_DS_IDXS_IDX_KEYS, kV6_ODSMD_DS_IDXS_IDX_VAR),
    SectAddAfter(mdiSect_ODSMD_DS_IDXS_IDX_VAR, kV6_ODSMD_DS_IDXS_IDX_CON),
    SectAddAfter(mdiSect_ODSMD_DS_IDXS_IDX_CON, kV6_ODSMD_DS_IDXS_IDX_RUL),
    SectAddAfter(mdiSect_ODSKOMD_DSKO_FLD, kV6_ODSKOMD_DSKO_IDXS),
    SectAddAfter(mdiSect_ODSKOMD_DSKO_IDXS, kV6_ODSKOMD_DSKO_IDXS_IDX),
    SectAddAfter(mdiSect_ODSKOMD_DSKO_IDXS_IDX, kV6_ODSKOMD_DSKO_IDXS_IDX_KEYS),
    SectAddAfter(mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS, kV6_ODSKOMD_DSKO_IDXS_IDX_VAR),
    SectAddAfter(mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR, kV6_ODSKOMD_DSKO_IDXS_IDX_CON),
    SectAddAfter(mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON, kV6_ODSKOMD_DSKO_IDXS_IDX_RUL),
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_15, {attrKey_DFMD_FS_17, {.DefValue = "Rec", .MaxLength = 255}}),
    SectAddAfter(mdiSect_DFMD_FS, kV6_DFMD_FS_OB),
    SectAddAfter(mdiSect_DFMD_FS_OB, kV6_DFMD_FS_VO),
    HdrAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_02, aefMaxLength | aefCheckMask, {.MaxLength = 4, .CheckMask = "^КОНВ$|^РАЗД$|^СЛ$"}),
    RowAttrAddAfter(mdiSect_OMD_ODS, attrKey_OMD_ODS_04, {attrKey_OMD_ODS_05, {.MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}}),
    RowAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_07, aefMaxLength | aefCheckMask, {.MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}),
    RowAttrAddAfter(mdiSect_OMD_ODS, attrKey_OMD_ODS_08, {attrKey_OMD_ODS_09, {.MaxLength = 255, .CheckMask = "^[A-Z_]{1}[A-Z0-9_]*$"}}),
    SectAddAfter(mdiSect_OMD_ODS, kV6_OMD_ODS_DSINFO),
    SectAddAfter(mdiSect_OMD_ODS_DSINFO, kV6_OMD_ODS_VAR),
    SectAddAfter(mdiSect_OMD_ODS_VAR, kV6_OMD_ODS_CON),
    SectAddAfter(mdiSect_OMD_ODS_CON, kV6_OMD_ODS_RUL),
    SectAddAfter(mdiSect_OMD_ODS_LINK, kV6_OMD_ODS_LINKBYIDX),
};
// attrKey_DFMD_FS_18 goes after 17, which version 6 placed after 15, so the row now ends 15, 17,
// 18. Of the two new OM flags, 09 defaults to 0 and 10 to 1.
constexpr TMDIChange kV7_Changes[] = {
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_08, {attrKey_OM_09, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_09, {attrKey_OM_10, {.DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_17, {attrKey_DFMD_FS_18, {.MaxLength = 255, .Apply = P::ApplyXSDFileNames1}}),
};
// Naming 15 as the neighbour puts attrKey_DFMD_FS_16 into the gap left earlier: the row changes
// from 15, 17, 18 to 15, 16, 17, 18. An insertion need not go to the end, and the attributes
// behind it move by one place.
constexpr TMDIChange kV8_Changes[] = {
    RowAttrAddAfter(mdiSect_ODSKOMD_DSKO_FLD, attrKey_ODSKOMD_DSKO_FLD_13, {attrKey_ODSKOMD_DSKO_FLD_14, {}}),
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_15, {attrKey_DFMD_FS_16, {.DefValue = "Table", .MaxLength = 255}}),
};
// attrKey_ODSMD_DS_13 may be empty and then has FILE as its default. Versions 20 and 22 edit it
// again, so its rules depend on the version: mask and procedure change in 20, mask and default in
// 22.
constexpr TMDIChange kV9_Changes[] = {
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_12, {attrKey_ODSMD_DS_13, {.DefValue = "FILE", .CheckMask = "^FILE$|^DB$|^ALL$"}}),
    SectAddAfter(mdiSect_SI, kV9_DBWRI),
};
// Appends 06 without any rule. Version 13 comes back to it with a Check procedure, while a file of
// versions 10 to 12 is held to nothing here.
constexpr TMDIChange kV10_Changes[] = {
    RowAttrAddAfter(mdiSect_SI, attrKey_SI_05, {attrKey_SI_06, {}}),
};
// The edit of attrKey_ODSMD_DS_RQ_01 names the mask but gives none, which removes it; leaving
// aefCheckMask out would have kept the old one. SectObligat touches one section's flag only: the
// children of ODSKOMD, DFMD and OMD that were obligatory stay so within a parent that is present.
// The note says 7th and 8th attribute, which fits: both RQ rows had 01 to 06, and SI had 01 to 06
// since version 10.
constexpr TMDIChange kV11_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_RQ, attrKey_ODSMD_DS_RQ_01, aefMaxLength | aefCheckMask, {.MaxLength = 255}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RQ, attrKey_ODSMD_DS_RQ_06, {attrKey_ODSMD_DS_RQ_07, {}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_RQ, attrKey_ODSMD_DS_RQ_07, {attrKey_ODSMD_DS_RQ_08, {}}),
    SectObligat(mdiSect_ODSMD_DS_FLD, false),
    RowAttrAddAfter(mdiSect_ODSMD_DS_INSTS_INST_RQ, attrKey_ODSMD_DS_INSTS_INST_RQ_06, {attrKey_ODSMD_DS_INSTS_INST_RQ_07, {}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS_INSTS_INST_RQ, attrKey_ODSMD_DS_INSTS_INST_RQ_07, {attrKey_ODSMD_DS_INSTS_INST_RQ_08, {}}),
    SectObligat(mdiSect_ODSKOMD, false),
    SectObligat(mdiSect_DFMD, false),
    SectObligat(mdiSect_OMD, false),
    RowAttrAddAfter(mdiSect_SI, attrKey_SI_06, {attrKey_SI_07, {}}),
    RowAttrAddAfter(mdiSect_SI, attrKey_SI_07, {attrKey_SI_08, {}}),
};
// The limits on the two code page attributes go from 4 to 5 together with the mask, because 65001,
// the utf-8 the note speaks of, has five digits and would not pass the old limit.
// attrKey_ODSMD_DS_11 gains 866 in the same edit. The codes 06 to 09 of both ERR sections gain 0,
// while 10 and 11 keep 1 to 3.
constexpr TMDIChange kV12_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_11, aefMaxLength | aefCheckMask, {.MaxLength = 5, .CheckMask = "^1251$|^866$|^1200$|^65001$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_07, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_08, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_09, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_INSTS_INST_ERR, attrKey_ODSMD_DS_INSTS_INST_ERR_06, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_INSTS_INST_ERR, attrKey_ODSMD_DS_INSTS_INST_ERR_07, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_INSTS_INST_ERR, attrKey_ODSMD_DS_INSTS_INST_ERR_08, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_INSTS_INST_ERR, attrKey_ODSMD_DS_INSTS_INST_ERR_09, aefCheckMask, {.CheckMask = "^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_04, aefMaxLength | aefCheckMask, {.MaxLength = 5, .CheckMask = "^1251$|^866$|^1200$|^65001$"}),
};
// The note calls the session name mandatory from here on, but CanValue is not among the fields and
// remains aceValOrEmpty. The demand therefore rests on the CheckDefSessionName procedure and
// cannot be read off CanValue. Apply is set to None by the same edit, which it already was.
constexpr TMDIChange kV13_Changes[] = {
    RowAttrEdit(mdiSect_SI, attrKey_SI_06, aefProcs, {.Check = P::CheckDefSessionName}),
};
// The OM row grows by one flag at a time from here on, each placed after the last key so far: 11
// now, 12 in version 18, 13 in version 28 and 14 in version 31.
constexpr TMDIChange kV14_Changes[] = {
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_10, {attrKey_OM_11, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
};
// The new mask wants one to four digits, then optionally a dot and up to four more digits. The old
// default 1 still fits, as do 1.1 and 12.3456, while 1.23456 does not. Unlike the old mask, which
// ended in *, this one does not match an empty text.
constexpr TMDIChange kV15_Changes[] = {
    RowAttrEdit(mdiSect_DFMD_FS, attrKey_DFMD_FS_07, aefDefValue | aefCheckMask, {.DefValue = "1.1", .CheckMask = "^[0-9]{1,4}(\\.?[0-9]{0,4})?$"}),
};
// The set for the first character gains $ and loses the underscore: $RATE and RATE fit, _RATE
// fitted before and no longer does. Inside the set $ is an ordinary character. This is what lets a
// constant, whose name starts with $, stand where a field name was required.
constexpr TMDIChange kV16_Changes[] = {
    RowAttrEdit(mdiSect_OMD_ODS, attrKey_OMD_ODS_06, aefCheckMask, {.CheckMask = "^[$A-Z][A-Z0-9_]*$"}),
};
// Both properties have to change for a code to be left out: aceValOrEmpty permits an empty value,
// and the alternative ^$ makes the mask match one. Only the ODSMD_DS_ERR section is edited; the
// ERR section below INSTS_INST goes on demanding its four codes.
constexpr TMDIChange kV17_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06, aefCanValue | aefCheckMask, {.CanValue = aceValOrEmpty, .CheckMask = "^$|^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_07, aefCanValue | aefCheckMask, {.CanValue = aceValOrEmpty, .CheckMask = "^$|^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_08, aefCanValue | aefCheckMask, {.CanValue = aceValOrEmpty, .CheckMask = "^$|^0$|^1$|^2$|^3$"}),
    RowAttrEdit(mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_09, aefCanValue | aefCheckMask, {.CanValue = aceValOrEmpty, .CheckMask = "^$|^0$|^1$|^2$|^3$"}),
};
// This flag defaults to 1, whereas the one version 14 added just before it in the row defaults to
// 0.
constexpr TMDIChange kV18_Changes[] = {
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_11, {attrKey_OM_12, {.DefValue = "1", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
};
// Placed after attrKey_OMD_ODS_LINK_06, the last key of the row until now. The LINKBYIDX section,
// which has had a 07 since version 6, is not touched.
constexpr TMDIChange kV19_Changes[] = {
    RowAttrAddAfter(mdiSect_OMD_ODS_LINK, attrKey_OMD_ODS_LINK_06, {attrKey_OMD_ODS_LINK_07, {.DefValue = "-1", .CheckMask = "^[0-9]+$"}}),
};
// The default FILE from version 9 stays, because aefDefValue is not named, and FILE is still in
// the new list. ApplyOutDirectAttr becomes the procedure of the attribute; it had none before.
// With DBSTANDALONE in the list there is still no MaxLength, so the longer word needs no other
// edit.
constexpr TMDIChange kV20_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_13, aefCheckMask | aefProcs, {.CheckMask = "^FILE$|^TABLE$|^FILEDB$|^DB$$|^DBSTANDALONE$|^DBALL$|^ALL$", .Apply = P::ApplyOutDirectAttr}),
};
// Two chains of two: 14 then 15 at ODSMD_DS, 19 then 20 at DFMD_FS. The default of
// attrKey_DFMD_FS_20 is the opening typographic quotation mark and not the plain one; it takes
// three bytes in this file's UTF-8 and one in windows-1251. The other new flag, 19, defaults to 0.
constexpr TMDIChange kV21_Changes[] = {
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_13, {attrKey_ODSMD_DS_14, {}}),
    RowAttrAddAfter(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_14, {attrKey_ODSMD_DS_15, {}}),
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_18, {attrKey_DFMD_FS_19, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_19, {attrKey_DFMD_FS_20, {.DefValue = "“"}}),
};
// Naming aefDefValue without a value resets the default to the empty text, so the FILE set by
// version 9 ends here. The list loses DBSTANDALONE and keeps the rest. ApplyOutDirectAttr remains,
// as aefProcs is not named.
constexpr TMDIChange kV22_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_13, aefDefValue | aefCheckMask, {.CheckMask = "^FILE$|^TABLE$|^FILEDB$|^DB$$|^DBALL$|^ALL$"}),
};
// Appended after the 20 that version 21 added, which makes it the last attribute of the DFMD_FS
// row. It may be empty, and no limit, mask or default applies.
constexpr TMDIChange kV23_Changes[] = {
    RowAttrAddAfter(mdiSect_DFMD_FS, attrKey_DFMD_FS_20, {attrKey_DFMD_FS_21, {}}),
};
// An edit replaces the whole mask and cannot add to it, so the list of version 5 is repeated in
// full with ACCOUNT_NFO at the end. A word forgotten in such a copy would be rejected from this
// version on. The procedure stays ApplyVariantValueAnyType, set in version 6.
constexpr TMDIChange kV24_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_10, aefCheckMask, {.CheckMask = "^ETC$|^BK$|^BH$|^ACCOUNT$|^AMOUNT$|^CASH$|^COUNTRY$|^SWIFT$|^BIC$|^INN$|^OGRN$|^ACCOUNT_NFO$"}),
};
// attrKey_ODSMD_DS_FLD_22 goes behind 21, which has closed the row since version 1. An empty value
// is allowed, with 0 as the default.
constexpr TMDIChange kV25_Changes[] = {
    RowAttrAddAfter(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_21, {attrKey_ODSMD_DS_FLD_22, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
};
// Adds UID to the list of version 24. The note has the same wording as that of versions 24 and 27,
// so the words themselves are to be compared to see what changed.
constexpr TMDIChange kV26_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_10, aefCheckMask, {.CheckMask = "^ETC$|^BK$|^BH$|^ACCOUNT$|^AMOUNT$|^CASH$|^COUNTRY$|^SWIFT$|^BIC$|^INN$|^OGRN$|^ACCOUNT_NFO$|^UID$"}),
};
// Adds four words at once: GZERO, GEZERO, LZERO and LEZERO. The anchors on each word keep GZERO
// and GEZERO, or LZERO and LEZERO, apart.
constexpr TMDIChange kV27_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_10, aefCheckMask, {.CheckMask = "^ETC$|^BK$|^BH$|^ACCOUNT$|^AMOUNT$|^CASH$|^COUNTRY$|^SWIFT$|^BIC$|^INN$|^OGRN$|^ACCOUNT_NFO$|^UID$|^GZERO$|^GEZERO$|^LZERO$|^LEZERO$"}),
};
// One more OM flag, off by default like the 11 of version 14. Files of earlier versions have no
// such attribute, since their layouts end the row at 12.
constexpr TMDIChange kV28_Changes[] = {
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_12, {attrKey_OM_13, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
};
constexpr TMDIChange kV29_Changes[] = {
    RowAttrAddAfter(mdiSect_ODSMD, attrKey_ODSMD_02, {attrKey_ODSMD_03, {.DefValue = "0.0.0.0"}}),
};
// The list of version 27 with SNILS added. It is the sixth mask this attribute has had, after
// those of versions 1, 5, 24, 26 and 27.
constexpr TMDIChange kV30_Changes[] = {
    RowAttrEdit(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_10, aefCheckMask, {.CheckMask = "^ETC$|^BK$|^BH$|^ACCOUNT$|^AMOUNT$|^CASH$|^COUNTRY$|^SWIFT$|^BIC$|^INN$|^OGRN$|^ACCOUNT_NFO$|^UID$|^GZERO$|^GEZERO$|^LZERO$|^LEZERO$|^SNILS$"}),
};
// Brings the OM row to fourteen attributes, 01 to 14, in the order of their keys: three from
// version 1, five from version 6, two from version 7 and one each from versions 14, 18, 28 and 31.
constexpr TMDIChange kV31_Changes[] = {
    RowAttrAddAfter(mdiSect_OM, attrKey_OM_13, {attrKey_OM_14, {.DefValue = "0", .MaxLength = 1, .CheckMask = "^0$|^1$"}}),
};

// Each entry builds on the one above it, so the order is fixed and a new version goes to the end.
// The first entry fills Sections and leaves Changes empty, the others the reverse. Where a version
// lists several program versions, the dates match them in number, as in the second entry with two
// of each. The first five entries use cpvProcVer01 and all later ones cpvProcDef; the switch falls
// on version 6, which also reshapes the sections.
constexpr TMDIVersionLayout kVersions[] = {
    {"AB9B437A-67BF-47CD-A888-40A928EF5E59", "1.3.15.63", "24.02.2015",
     "Стартовая версия структура метаданных.",
     false, cpvProcVer01, kV1_Sections, {}},
    {"B8A982B2-5E2E-44E8-8DFA-AFAF7793A555", "1.3.18.92;1.3.34.406", "08.06.2015;11.12.2015",
     "Добавлена секция SESSIONINFO.",
     false, cpvProcVer01, {}, kV2_Changes},
    {"131B6919-AC6B-4355-888B-C4C6074F1481", "1.3.30.330", "17.12.2015",
     "Добавлено 8 атрибутов.",
     false, cpvProcVer01, {}, kV3_Changes},
    {"BB4B37AD-2B61-49DB-A266-436237836BC3", "1.3.36.430", "12.02.2016",
     "Реализован контроль на состав символов в идентификаторах метаданных.",
     false, cpvProcVer01, {}, kV4_Changes},
    {"51D223FC-1478-4202-B1AC-F0EF65A154F8", "1.3.37.463", "28.03.2016",
     "Изменены идентификаторы вариантов значения для поля БНД.",
     false, cpvProcVer01, {}, kV5_Changes},
    {"78DC2472-0881-4840-9553-30974B1F7690", "1.4.38.600", "30.09.2016",
     "Изменения:\r\n - добавлены параметры управления выполнением: \"Флаг формирования BAD файлов\", \"Флаг вычисления ХЭШ суммы на выходные файлы\", \"ГОСТ хэш суммы\";\r\n - добавлены секции для работы с наборами строк в рамках одного набора (JOIN2);\r\n - информация о заявках вынесена в отдельные секции;\r\n - добавлена секция с описаниями экземпляров;\r\n - добавлены атрибуты управления выполнением правил контроля \"Признак управления по Истина по Ложь\", \"Признак активности правила\";\r\n - добавлены признаки альтернативной критичности собщений.\r\n - добавлена секция для OB,VO файлов.\r\n - добавлен атрибут указания XSD схем",
     true, cpvProcDef, {}, kV6_Changes},
    {"C0AF917F-6E8E-4B2C-97A6-A3BB92B9487C", "1.7.1.850", "13.09.2017",
     "Изменения:\r\n - добавлен атрибут указания XSD схем\r\n - добавлены флаги вкл/выкл SAX контроля и логического контроля",
     false, cpvProcDef, {}, kV7_Changes},
    {"E52C938E-D4BC-4CA7-B08E-E3F863582616", "1.8.1.900", "15.09.2017",
     "Изменения:\r\n - в описание поля ВНД добавлен атрибут c выражением для получения значения поля\r\n - в секцию DATAFILEMETADATA\\FILESETTINGS добавлен атрибут c именем тега с блоком атрибутов набора данных (таблицы) XML файла",
     false, cpvProcDef, {}, kV8_Changes},
    {"D478678A-5E4E-4E38-ABF4-88D667442586", "1.10.1.1000", "05.02.2018",
     "Изменения:\r\n - добавлене новая головная секция DBWRITEINFO с именем файла настроек импорта в БД\r\n - в секцию OLMDATASETMETADATA\\DATASET добавлен атрибут c флагом направления вывода выходных данных",
     false, cpvProcDef, {}, kV9_Changes},
    {"FA8EC31A-39E0-4E43-8789-E74239D4DC0C", "1.10.2.1025", "15.01.2019",
     "Изменения:\r\n - в секцию SESSIONINFO добавлен атрибут c наименованием сеанса контроля",
     false, cpvProcDef, {}, kV10_Changes},
    {"37E795D7-0793-410E-9CCE-37C557BF5F5E", "1.12.1.1100", "07.02.2019",
     "Изменения:\r\n - сделано необязательным наличие секций (со всем своим содержимым):\r\n     OLMDATASETMETADATA\\DATASET\\FIELDS\r\n     OLMDATASETKOMETADATA\r\n     DATAFILEMETADATA\r\n     OPERATIONSMETADATA\r\n - в секции:\r\n     OLMDATASETMETADATA\\DATASET\\REQUESTINFO и\r\n     OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\REQUESTINFO\r\n   добавлены атрибуты:\r\n     7-й по счету - с информацией о Пути размещения на ресурсе ПО\r\n     8-й по счету - с Примечанием\r\n - в секцию SESSIONINFO добавлен атрибуты:\r\n     7-й по счету - с датой начала проверки\r\n     8-й по счету - с ИД ИВС ТОРВ",
     false, cpvProcDef, {}, kV11_Changes},
    {"E8D9405F-A930-482B-BE8E-FE578B06BF73", "1.17.1.0041", "16.06.2021",
     "Изменения:\r\n - в секциях DATAFILEMETADATA\\FILESETTINGS и OLMDATASETMETADATA\\DATASET добавлена поддержка кодировки utf-8\r\n - в секциях OLMDATASETMETADATA\\DATASET\\ERRORS и OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\ERRORS добавлено новое допустимое значение атрибута для уровня критичности правил контроля",
     false, cpvProcDef, {}, kV12_Changes},
    {"D0D3BBE9-35E0-4AED-9FF4-FBE7D76F5BCB", "1.17.2.0072", "07.09.2021",
     "Изменения:\r\n - в секции SESSIONINFO значение атрибута Имя Сессии Контроля по Умолчанию стало обязательным",
     false, cpvProcDef, {}, kV13_Changes},
    {"C338613E-C4FD-4C5C-AFC7-589396104B16", "1.17.3.62", "15.01.2022",
     "Изменения:\r\n - добавлен атрибут вкл/выкл режима добавления даты к полям типа \"ВРЕМЯ\"",
     false, cpvProcDef, {}, kV14_Changes},
    {"11B22395-146B-410E-A9F9-862FB3FE83E7", "1.17.4.50", "12.07.2022",
     "Изменения:\r\n - изменен формат атрибута \"Количество записей комментариев в начале основного txt-файла\"",
     false, cpvProcDef, {}, kV15_Changes},
    {"ABC42F84-97B7-4822-B590-61798ABEBFC4", "1.17.4.64", "09.08.2022",
     "Изменения:\r\n - добавлена возможность связывания константы и поля ЗНД в операциях",
     false, cpvProcDef, {}, kV16_Changes},
    {"D273F753-22C2-4A36-81AC-508CB4D6FD8B", "1.17.4.120", "01.11.2022",
     "Изменения:\r\n - добавлена возможность связывания константы и поля ЗНД в операциях",
     false, cpvProcDef, {}, kV17_Changes},
    {"78EFC3F5-734B-484E-9EDC-23168839A42F", "1.17.6.028", "06.06.2023",
     "Изменения:\r\n - добавлены параметры управления выполнением: \"Флаг формирования Negative файлов\"",
     true, cpvProcDef, {}, kV18_Changes},
    {"C2A4399B-7C25-4EBC-96F8-2B0318C69018", "1.17.6.124", "07.09.2023",
     "Изменения:\r\n - добавлен параметр в секцию OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK",
     true, cpvProcDef, {}, kV19_Changes},
    {"DA6B458D-824C-4F83-8A41-E938E6482792", "1.17.6.267", "09.02.2024",
     "Изменения:\r\n - добавлены новые варианты значения параметра \"Направление вывода ЗНД\" в секцию OLMDATASETMETADATA\\DATASET",
     true, cpvProcDef, {}, kV20_Changes},
    {"0F2F5DDF-6DF9-4348-8826-1A9188BD586E", "1.17.7.0014", "10.03.2024",
     "Изменения:\r\n - в секции OLMDATASETMETADATA\\DATASET добавлены: -значение для обрамления текстовых полей ЗНД в текстовом файле; -значение для замены символов в значении поля ЗНД, совпадающих с разделителем полей ЗНД\r\n - в секции DATAFILEMETADATA\\FILESETTINGS добавлены: -значение наличия в файле данных текстовых полей с обрамлением; -значение обрамления текстовых полей",
     true, cpvProcDef, {}, kV21_Changes},
    {"E2EE01D1-F865-459F-830C-89FA0C3688F1", "1.17.7.101", "25.04.2024",
     "Изменения:\r\n - исключены некоторые варианты значения параметра \"Направление вывода ЗНД\" в секцию OLMDATASETMETADATA\\DATASET",
     true, cpvProcDef, {}, kV22_Changes},
    {"D9868377-C303-4F04-A63E-4188636525AD", "1.17.7.140", "29.05.2024",
     "Изменения:\r\n - в секции DATAFILEMETADATA\\FILESETTINGS добавлен атрибут: -значение наименования тэга блока метаданных в файле",
     true, cpvProcDef, {}, kV23_Changes},
    {"EA807198-8D0E-4830-B900-9BA63CBCF58A", "1.17.8.0042", "30.07.2024",
     "Изменения:\r\n - в секции OLMDATASETMETADATA\\DATASET\\FIELDS изменены допустимые значения атрибута: - Вариант значения поля – вариант формата внешнего представления (оформления) значения поля.",
     true, cpvProcDef, {}, kV24_Changes},
    {"83D0E490-2885-482F-B0C2-EBD5C33D5F6B", "1.17.8.0063", "07.08.2024",
     "Изменения:\r\n - в секции OLMDATASETMETADATA\\DATASET\\FIELDS добавлен флаг включения/выключения вывода значения поля в ЗНД.",
     true, cpvProcDef, {}, kV25_Changes},
    {"D2B18C2F-DB72-48D2-9E87-CB418FEECA1E", "1.17.8.0105", "04.09.2024",
     "Изменения:\r\n - в секции OLMDATASETMETADATA\\DATASET\\FIELDS изменены допустимые значения атрибута: - Вариант значения поля – вариант формата внешнего представления (оформления) значения поля.",
     true, cpvProcDef, {}, kV26_Changes},
    {"B1196B89-2560-4403-B281-531802596329", "1.17.9.0159", "07.05.2025",
     "Изменения:\r\n - в секции OLMDATASETMETADATA\\DATASET\\FIELDS изменены допустимые значения атрибута: - Вариант значения поля – вариант формата внешнего представления (оформления) значения поля.",
     true, cpvProcDef, {}, kV27_Changes},
    {"8C97CD0D-9A46-47FE-9158-C979B90A5E69", "1.17.9.168", "13.05.2025",
     "Изменения:\r\n - добавлен атрибут вкл/выкл режима расширенной статистики в разрезе полей данных",
     false, cpvProcDef, {}, kV28_Changes},
    {"225443FD-C861-40B2-B01C-375B5BD7D49B", "1.17.10.0068", "10.07.2025",
     "Изменения:\r\n - добавлен 3й атрибут в секцию OLMDATASETMETADATA, указывающий на номер минимальной версии ЗаВеК, с которой можно использовать конфигурационный файл.",
     false, cpvProcDef, {}, kV29_Changes},
    {"0722C478-D73B-48C2-8948-079BC3CD8B04", "1.17.12.0083", "17.03.2026",
     "Изменения:\r\n - в секции OLMDATASETMETADATA\\DATASET\\FIELDS изменены допустимые значения атрибута: - Вариант значения поля – Страховой номер индивидуального лицевого счёта",
     true, cpvProcDef, {}, kV30_Changes},
    {"F066B01A-F587-41CE-9EB9-6F90825B63BC", "1.17.12.0088", "19.03.2026",
     "Изменения:\r\n - добавлен атрибут вкл/выкл дочитывания заголовка Xml-файла после блока данных.",
     false, cpvProcDef, {}, kV31_Changes},
};

}  // namespace

// The array turns into a span that carries its length, 31, and copies nothing; the table has
// static storage, so the span stays valid for the whole run. Version 1 is at index 0, so version n
// is at index n - 1.
std::span<const TMDIVersionLayout> MDIVersionLayouts() { return kVersions; }

}  // namespace zavek
