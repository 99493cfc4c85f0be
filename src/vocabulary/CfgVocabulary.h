#pragma once
// The CFG vocabulary: field and constant types, data-set kinds, file-mask
// kinds, operation kinds, database kinds, variable kinds, the on/off switches
// of file settings, hash standards, delimiter variants, value variants and
// aggregate functions. Each enumeration with codes has a constant table named
// after it with the suffix Infos, one row per value in declaration order
// (row i has Kind i), giving the code written in the CFG and a Russian
// caption; tables of just these two columns share the row TCodeNoteInfo, whose
// caption is Note. Codes and captions are UTF-8; the parse routines read
// attribute texts as windows-1251 bytes and never fail: an empty text gives
// the NONE value, an unrecognised one the UNKNOWN value.
#include <cstdint>
#include <string>
#include <string_view>

#include "Common/kernel/EscapeCodec.h"   // the backslash escapes of CFG values and their table
#include "Common/kernel/ValueVariant.h"  // the value variants of CHECKVALUE and their table
#include "vocabulary/EnumSet.h"
#include "vocabulary/EnumText.h"

namespace zavek {

// ---- Field and constant types

enum enumTypeField : uint8_t { tfDATE, tfTIME, tfDATETIME, tfREAL, tfINT, tfSTRING, tfNONE, tfUNKNOWN };
using TenumTypeFieldInfo = TCodeNoteInfo<enumTypeField>;
extern const TenumTypeFieldInfo enumTypeFieldInfos[tfUNKNOWN + 1];
using TTypeFieldKindSet = TEnumSet<enumTypeField, uint8_t>;

// Trimmed, Latin letters upper-cased: " date " gives tfDATE.
enumTypeField StrToTypeField(std::string_view text);
// The value's own name ("tfDATE" ... "tfUNKNOWN"); written into the header
// of analytic tables converted to delimited text.
std::string_view TypeFieldToStr(enumTypeField kind);
// The Note of the row, except that tfREAL and tfINT both give "число".
std::string_view TypeFieldToCaption(enumTypeField kind);

enum enumTypeConst : uint8_t { tcDATE, tcTIME, tcDATETIME, tcREAL, tcINT, tcSTRING, tcNONE, tcUNKNOWN };
using TenumTypeConstInfo = TCodeNoteInfo<enumTypeConst>;
extern const TenumTypeConstInfo enumTypeConstInfos[tcUNKNOWN + 1];
enumTypeConst StrToTypeConst(std::string_view text);

// ---- Data sets, masks, operations, databases

enum enumTypeDataset : uint8_t { tdESD, tdEVI, tdPaper, tdUnkStruct, tdNONE, tdUNKNOWN };
using PenumTypeDataset = enumTypeDataset*;
using TenumTypeDatasetInfo = TCodeNoteInfo<enumTypeDataset>;
extern const TenumTypeDatasetInfo enumTypeDatasetInfos[tdUNKNOWN + 1];
// Trimmed and upper-cased by windows-1251 rules: "эсд" gives tdESD.
enumTypeDataset StrToTypeDataset(std::string_view text);

enum enumTypeMask : uint8_t { tmOS, tmOB, tmVO, tmOF, tmNP, tmNONE, tmUNKNOWN };
using TenumTypeMaskInfo = TCodeNoteInfo<enumTypeMask>;
extern const TenumTypeMaskInfo enumTypeMaskInfos[tmUNKNOWN + 1];
// Trimmed, Latin letters upper-cased only: Cyrillic must match as written.
enumTypeMask StrToTypeMask(std::string_view text);

enum enumTypeOperation : uint8_t { toSPLIT, toJOIN, toCONV, toNONE, toUNKNOWN };
struct TenumTypeOperationInfo {
  enumTypeOperation Kind;
  std::string_view Code;
  std::string_view CodeEN;
  std::string_view Note;
};
extern const TenumTypeOperationInfo enumTypeOperationInfos[toUNKNOWN + 1];
// Not trimmed; Latin letters compared ignoring case.
enumTypeOperation StrToTypeOperation(std::string_view text);
enumTypeOperation StrToTypeOperationEN(std::string_view text);

// How a requested data set was presented; no NONE value.
enum enumTypeOperationData : uint8_t { todEVIasEVI, todESDasESD, todESDasEVI, todUNKNOWN };
using TenumTypeOperationDataInfo = TCodeNoteInfo<enumTypeOperationData>;
extern const TenumTypeOperationDataInfo enumTypeOperationDataInfos[todUNKNOWN + 1];

enum enumTypeSUBD : uint8_t { tsubdORACLE, tsubdMSSQL, tsubdNONE, tsubdUNKNOWN };
using TenumTypeSUBDInfo = TCodeNoteInfo<enumTypeSUBD>;
extern const TenumTypeSUBDInfo enumTypeSUBDInfos[tsubdUNKNOWN + 1];
enumTypeSUBD StrToTypeSUBD(std::string_view text);

// Use of a data-set instance. The codes are the single Cyrillic letters О and
// В; newer structure versions write "DM" and "SP".
enum enumUsingVersion : uint8_t { uvDECISION_MAKING, uvSPECIFICATION, uvNONE, uvUNKNOWN };
using PenumUsingVersion = enumUsingVersion*;
using TenumUsingVersionInfo = TCodeNoteInfo<enumUsingVersion>;
extern const TenumUsingVersionInfo enumUsingVersionInfos[uvUNKNOWN + 1];
enumUsingVersion StrToUsingVersion(std::string_view text);
enumUsingVersion StrToUsingVersionCFG01(std::string_view text);

enum enumVarKind : uint8_t { vkVarSprav, vkVarExpression, vkVarMetalang, vkVarHeader, vkNONE, vkUNKNOWN };
using TEnumVarKindInfo = TCodeNoteInfo<enumVarKind>;
extern const TEnumVarKindInfo enumVarKindInfos[vkUNKNOWN + 1];
enumVarKind StrToVarKind(std::string_view text);

// ---- Two-valued switches: codes "0" and "1", read by ParseCode; only the two
// codes are recognised. Each keeps the trimming it has always had: the texts
// are trimmed first, except by StrToIndexLinkObligat and StrToVarErrorOut,
// which read them as they stand.

enum enumCriticalUses : uint8_t { cusGeneral, cusUserSet, cusNONE, cusUNKNOWN };
using TenumCriticalUsesInfo = TCodeNoteInfo<enumCriticalUses>;
extern const TenumCriticalUsesInfo enumCriticalUsesInfos[cusUNKNOWN + 1];
enumCriticalUses StrToCriticalUses(std::string_view text);

enum enumIndexLinkObligat : uint8_t { iloObligatOff, iloObligatOn, iloNONE, iloUNKNOWN };
using TenumIndexLinkObligatInfo = TCodeNoteInfo<enumIndexLinkObligat>;
extern const TenumIndexLinkObligatInfo enumIndexLinkObligatInfos[iloUNKNOWN + 1];
enumIndexLinkObligat StrToIndexLinkObligat(std::string_view text);

enum enumRuleActive : uint8_t { raActiveOn, raActiveOff, raNONE, raUNKNOWN };
using TEnumRuleActiveInfo = TCodeNoteInfo<enumRuleActive>;
extern const TEnumRuleActiveInfo enumRuleActiveInfos[raUNKNOWN + 1];
enumRuleActive StrToRuleActive(std::string_view text);

enum enumRuleVarErrorRS : uint8_t { rveOFF, rveON, rveNONE, rveUNKNOWN };
using TEnumRuleVarErrorRS = TCodeNoteInfo<enumRuleVarErrorRS>;
extern const TEnumRuleVarErrorRS enumRuleVarErrorRSInfos[rveUNKNOWN + 1];
enumRuleVarErrorRS StrToRuleVarErrorRS(std::string_view text);

enum enumVarErrorOut : uint8_t { veoErrorOutByFalse, veoErrorOutByTrue, veoNONE, veoUNKNOWN };
using TEnumVarErrorOutInfo = TCodeNoteInfo<enumVarErrorOut>;
extern const TEnumVarErrorOutInfo enumVarErrorOutInfos[veoUNKNOWN + 1];
enumVarErrorOut StrToVarErrorOut(std::string_view text);

enum enumVarFlagSetValue : uint8_t { fsvSetOff, fsvSetOn, fsvNONE, fsvUNKNOWN };
using TEnumVarFlagSetValueInfo = TCodeNoteInfo<enumVarFlagSetValue>;
extern const TEnumVarFlagSetValueInfo enumVarFlagSetValueInfos[fsvUNKNOWN + 1];
enumVarFlagSetValue StrToVarFlagSetValue(std::string_view text);

enum enumFileLogicControl : uint8_t { flcControlOff, flcControlOn, flcNONE, flcUNKNOWN };
using TenumFileLogicControlInfo = TCodeNoteInfo<enumFileLogicControl>;
extern const TenumFileLogicControlInfo enumFileLogicControlInfos[flcUNKNOWN + 1];
enumFileLogicControl StrToFileLogicControl(std::string_view text);

enum enumFilePhysicControl : uint8_t { fpcControlOff, fpcControlOn, fpcNONE, fpcUNKNOWN };
using TenumFilePhysicControlInfo = TCodeNoteInfo<enumFilePhysicControl>;
extern const TenumFilePhysicControlInfo enumFilePhysicControlInfos[fpcUNKNOWN + 1];
enumFilePhysicControl StrToFilePhysicControl(std::string_view text);

enum enumFlagBadFile : uint8_t { fbfSetOff, fbfSetOn, fbfNONE, fbfUNKNOWN };
using TEnumFlagBadFileInfo = TCodeNoteInfo<enumFlagBadFile>;
extern const TEnumFlagBadFileInfo enumFlagBadFileInfos[fbfUNKNOWN + 1];
enumFlagBadFile StrToFlagBadFile(std::string_view text);

enum enumFlagExclFile : uint8_t { fxfSetOff, fxfSetOn, fxfNONE, fxfUNKNOWN };
using TEnumFlagExclFileInfo = TCodeNoteInfo<enumFlagExclFile>;
extern const TEnumFlagExclFileInfo enumFlagExclFileInfos[fxfUNKNOWN + 1];
enumFlagExclFile StrToFlagExclFile(std::string_view text);

enum enumFlagNegativeFile : uint8_t { fngSetOff, fngSetOn, fngNONE, fngUNKNOWN };
using TEnumFlagNegativeFileInfo = TCodeNoteInfo<enumFlagNegativeFile>;
extern const TEnumFlagNegativeFileInfo enumFlagNegativeFileInfos[fngUNKNOWN + 1];
enumFlagNegativeFile StrToFlagNegativeFile(std::string_view text);

enum enumFlagExtendedStat : uint8_t { fesSetOff, fesSetOn, fesNONE, fesUNKNOWN };
using TEnumFlagExtendedStatInfo = TCodeNoteInfo<enumFlagExtendedStat>;
extern const TEnumFlagExtendedStatInfo enumFlagExtendedStatInfos[fesUNKNOWN + 1];
enumFlagExtendedStat StrToFlagExtendedStat(std::string_view text);

enum enumFlagReadHeaderEnd : uint8_t { frheSetOff, frheSetOn, frheNONE, frheUNKNOWN };
using TEnumFlagReadFileEndInfo = TCodeNoteInfo<enumFlagReadHeaderEnd>;
extern const TEnumFlagReadFileEndInfo enumFlagReadHeaderEndInfos[frheUNKNOWN + 1];
enumFlagReadHeaderEnd StrToFlagReadHeaderEnd(std::string_view text);

enum enumFlagGenerateFile : uint8_t { fgfSetOff, fgfSetOn, fgfNONE, fgfUNKNOWN };
using TEnumFlagGenerateFileInfo = TCodeNoteInfo<enumFlagGenerateFile>;
extern const TEnumFlagGenerateFileInfo enumFlagGenerateFileInfos[fgfUNKNOWN + 1];
enumFlagGenerateFile StrToFlagGenerateFile(std::string_view text);

enum enumFlagHashSum : uint8_t { fhsSetOff, fhsSetOn, fhsNONE, fhsUNKNOWN };
using TEnumFlagHashSumInfo = TCodeNoteInfo<enumFlagHashSum>;
extern const TEnumFlagHashSumInfo enumFlagHashSumInfos[fhsUNKNOWN + 1];
enumFlagHashSum StrToFlagHashSum(std::string_view text);

enum enumFlagLogicControl : uint8_t { eflcSetOff, eflcSetOn, eflcNONE, eflcUNKNOWN };
using TEnumFlagLogicControlInfo = TCodeNoteInfo<enumFlagLogicControl>;
extern const TEnumFlagLogicControlInfo enumFlagLogicControlInfos[eflcUNKNOWN + 1];
enumFlagLogicControl StrToFlagLogicControl(std::string_view text);

enum enumFlagQuotedFields : uint8_t { efqfSetOff, efqfSetOn, efqfNONE, efqfUNKNOWN };
using TEnumFlagQuotedFieldsInfo = TCodeNoteInfo<enumFlagQuotedFields>;
extern const TEnumFlagQuotedFieldsInfo enumFlagQuotedFieldsInfos[efqfUNKNOWN + 1];
enumFlagQuotedFields StrToFlagQuotedFields(std::string_view text);

enum enumFlagIgnoreField : uint8_t { efafSetOff, efafSetOn, efafNONE, efafUNKNOWN };
using TEnumFlagIgnoreFieldInfo = TCodeNoteInfo<enumFlagIgnoreField>;
extern const TEnumFlagIgnoreFieldInfo enumFlagIgnoreFieldInfos[efafUNKNOWN + 1];
enumFlagIgnoreField StrToFlagIgnoreField(std::string_view text);

enum enumFlagXSDControl : uint8_t { fxsdSetOff, fxsdSetOn, fxsdNONE, fxsdUNKNOWN };
using TEnumFlagXSDControlInfo = TCodeNoteInfo<enumFlagXSDControl>;
extern const TEnumFlagXSDControlInfo enumFlagXSDControlInfos[fxsdUNKNOWN + 1];
enumFlagXSDControl StrToFlagXSDControl(std::string_view text);

enum enumFlagDateAdd : uint8_t { efdaSetOff, efdaSetOn, efdaNONE, efdaUNKNOWN };
using TEnumFlagDateAddInfo = TCodeNoteInfo<enumFlagDateAdd>;
extern const TEnumFlagDateAddInfo enumFlagDateAddInfos[efdaUNKNOWN + 1];
enumFlagDateAdd StrToFlagDateAdd(std::string_view text);

enum enumFormatDefOn : uint8_t { fdoSetOff, fdoSetOn, fdoNONE, fdoUNKNOWN };
using TEnumFormatDefOnInfo = TCodeNoteInfo<enumFormatDefOn>;
extern const TEnumFormatDefOnInfo enumFormatDefOnInfos[fdoUNKNOWN + 1];
enumFormatDefOn StrToFormatDefOn(std::string_view text);

// ---- Hash standards and lengths

enum enumHashSumGOST : uint8_t { hsGOST94, hsGOST2012, hsNONE, hsUNKNOWN };
using TenumHashSumGOSTInfo = TCodeNoteInfo<enumHashSumGOST>;
extern const TenumHashSumGOSTInfo enumHashSumGOSTInfos[hsUNKNOWN + 1];
// Compared exactly, without trimming.
enumHashSumGOST StrToHashSumGOST(std::string_view text);

enum enumHashSumLEN : uint8_t { hsLEN256, hsLEN512, hsLenNONE, hsLenUNKNOWN };
using TenumHashSumLENInfo = TCodeNoteInfo<enumHashSumLEN>;
extern const TenumHashSumLENInfo enumHashSumLENInfos[hsLenUNKNOWN + 1];
enumHashSumLEN StrToHashSumLEN(std::string_view text);

// ---- File-name templates (case-sensitive codes)

enum enumFileNameTempl : uint8_t { fntLSOZ, fntLSOs, fntLSOp, fntKTFL, fntClnt, fntCtBk, fntNONE, fntUNKNOWN };
using TenumFileNameTemplInfo = TCodeNoteInfo<enumFileNameTempl>;
extern const TenumFileNameTemplInfo enumFileNameTemplInfos[fntUNKNOWN + 1];
enumFileNameTempl StrToFileNameTempl(std::string_view text);

// ---- Delimiter variants. The codes stand in the backslash form in which
// they are written in the CFG ("\t" is a backslash and a letter).

enum enumVarDelimField : uint8_t { rf4927, rfSemicolon, rfSlash, rfT, rfR, rfN, rfNONE, rfUNKNOWN };
using TEnumVarDelimFieldInfo = TCodeNoteInfo<enumVarDelimField>;
extern const TEnumVarDelimFieldInfo enumVarDelimFieldInfos[rfUNKNOWN + 1];

enum enumVarDelimNextRec : uint8_t { rz4927, rz3462, rzSemicolon, rzSlash, rzT, rzR, rzN, rzNONE, rzUNKNOWN };
using TEnumVarDelimNextRecInfo = TCodeNoteInfo<enumVarDelimNextRec>;
extern const TEnumVarDelimNextRecInfo enumVarDelimNextRecInfos[rzUNKNOWN + 1];

// ---- Aggregate functions of analytic-table fields

enum enumAggrKind : uint8_t {
  akCNT, akMAX, akMIN, akSUM, akSUMMAXFOR, akSUMMINFOR, akFST, akLST, akNONE, akUNKNOWN
};
struct TenumAggrKindInfo {
  enumAggrKind Kind;
  std::string_view Code;
  std::string_view Note;
  int32_t GroupFuncArgCount;  // arguments the function takes in brackets
};
extern const TenumAggrKindInfo enumAggrKindInfos[akUNKNOWN + 1];
// SUMMAXFOR and SUMMINFOR are recognised only with their arguments in
// brackets and nothing after the closing bracket.
enumAggrKind StrToAggrKind(std::string_view text);

// The number of arguments between the brackets of an aggregate expression:
// blanks dropped, runs of characters other than "," counted.
int32_t GetParamCountInBrackets(std::string_view expression);
// The n-th argument (from 1) between the brackets, upper-cased without
// blanks (windows-1251); empty when there is none.
std::string GetParamInBrackets(std::string_view expression, int32_t n);

}  // namespace zavek
