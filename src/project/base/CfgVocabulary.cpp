/*
 * Turns attribute texts into enumeration values and a few of those values back into texts. Most of
 * the parsers are a single call of ParseByCode and differ in the table, the code column, the
 * number of rows tried, the normalisation and the two values given for empty and for unmatched
 * text. The aggregate kinds are matched by hand, because two of them carry a bracketed list, and
 * the two bracket routines at the end count and pick the pieces of such a list. Nothing is kept
 * between calls.
 */
#include "project/base/CfgVocabulary.h"

#include "platform/AsciiCase.h"
#include "project/base/EnumText.h"

namespace zavek {

namespace {

// The first member tells whether codes 0 to 32 are cut from both ends, the second how letters are
// folded. The choice changes results: with the trim a text of one blank counts as empty and gives
// the "none" value, without it the blank is compared with the codes as it stands.
constexpr TCodeMatch kTrimLatin{true, TCaseFold::Latin};
// Folds Cyrillic letters too, so a Cyrillic code matches in either case; under kTrimLatin it must
// be written exactly as in the table.
constexpr TCodeMatch kTrimLocale{true, TCaseFold::Locale};
constexpr TCodeMatch kTrimExact{true, TCaseFold::Exact};
constexpr TCodeMatch kLatin{false, TCaseFold::Latin};
constexpr TCodeMatch kExact{false, TCaseFold::Exact};

// Newer structure versions write the use of an instance in Latin letters.
struct TUsingVersionCFG01Code {
  // ParseByCode reads this member by its name, so a row type of any table passed to it needs a
  // Kind.
  enumUsingVersion Kind;
  std::string_view Code;
};
// StrToUsingVersionCFG01 passes the row count as a literal 2, so a row added here is not searched
// until that number is raised as well.
constexpr TUsingVersionCFG01Code kUsingVersionCFG01Codes[] = {
    {uvDECISION_MAKING, "DM"},
    {uvSPECIFICATION, "SP"},
};

// Indexed by the enumeration value, so the order must follow enumTypeField. The bound does not
// catch a missing name: the last elements would silently become empty views.
constexpr std::string_view kTypeFieldNames[tfUNKNOWN + 1] = {
    "tfDATE", "tfTIME", "tfDATETIME", "tfREAL", "tfINT", "tfSTRING", "tfNONE", "tfUNKNOWN",
};

// Whether the text (already trimmed) is `code` directly followed by "(" and
// its first ")" is its last character.
bool IsBracketedAggregate(std::string_view text, std::string_view code) {
  // Makes sure that a character follows the code before it is read below. The code's length in
  // UTF-8 bytes is used as a length in the windows-1251 text, which agrees only for ASCII codes.
  if (text.size() < code.size() + 1) return false;
  if (!EqualsCode(text.substr(0, code.size()), code, TCaseFold::Latin)) return false;
  if (text[code.size()] != '(') return false;
  // For a code X, "X(A,B)" passes, since its first ")" is the last character. "X(A)+1" and
  // "X(F(A))" are refused because their first ")" comes earlier, and "X(A" because it has none.
  const size_t close = text.find(')');
  return close != std::string_view::npos && close == text.size() - 1;
}

// The contents between the brackets of an aggregate expression, blanks
// removed and Latin letters upper-cased.
std::string BracketContents(std::string_view expression) {
  std::string text;
  text.reserve(expression.size());
  for (char c : expression) {
    // Only the blank itself is dropped, inside names too; a tab or another control character stays
    // in the result.
    if (c == ' ') continue;
    text.push_back(AsciiUpper(c));
  }
  const size_t open = text.find('(');
  if (open == std::string::npos) return {};
  std::string rest = text.substr(open + 1);
  const size_t close = rest.find(')');
  // The bracket is cut only when the first ")" ends the text: "X( a, b )" gives "A,B", while
  // "X(A)B" keeps "A)B" whole. A missing ")" is tolerated, so "X(A" gives "A".
  if (close != std::string::npos && close + 1 == rest.size()) rest.pop_back();
  return rest;
}

}  // namespace

// The row count is tfNONE itself, so the search ends before that row and the codes of tfNONE and
// tfUNKNOWN are not matched; those values come from empty and unmatched text. This needs the real
// kinds to stand before tfNONE. The other parsers that pass their "none" value as the count work
// alike.
enumTypeField StrToTypeField(std::string_view text) {
  return ParseByCode(text, enumTypeFieldInfos, tfNONE, &TenumTypeFieldInfo::Code, kTrimLatin, tfNONE,
                     tfUNKNOWN);
}

std::string_view TypeFieldToStr(enumTypeField kind) {
  // A value above tfUNKNOWN is shown as tfUNKNOWN, which keeps the index inside the table.
  return kind <= tfUNKNOWN ? kTypeFieldNames[kind] : kTypeFieldNames[tfUNKNOWN];
}

std::string_view TypeFieldToCaption(enumTypeField kind) {
  // Both numeric kinds get the same caption, so a caption cannot be turned back into its kind.
  if (kind == tfREAL || kind == tfINT) return "число";
  return enumTypeFieldInfos[kind <= tfUNKNOWN ? kind : tfUNKNOWN].Note;
}

enumTypeConst StrToTypeConst(std::string_view text) {
  return ParseByCode(text, enumTypeConstInfos, tcNONE, &TenumTypeConstInfo::Code, kTrimLatin, tcNONE,
                     tcUNKNOWN);
}

enumTypeDataset StrToTypeDataset(std::string_view text) {
  return ParseByCode(text, enumTypeDatasetInfos, tdNONE, &TenumTypeDatasetInfo::Code, kTrimLocale, tdNONE,
                     tdUNKNOWN);
}

enumTypeMask StrToTypeMask(std::string_view text) {
  return ParseByCode(text, enumTypeMaskInfos, tmNONE, &TenumTypeMaskInfo::Code, kTrimLatin, tmNONE, tmUNKNOWN);
}

// Not trimmed: a blank before or after the code makes the text unmatched, and a text of blanks
// alone is not taken for toNONE.
enumTypeOperation StrToTypeOperation(std::string_view text) {
  return ParseByCode(text, enumTypeOperationInfos, toNONE, &TenumTypeOperationInfo::Code, kLatin, toNONE,
                     toUNKNOWN);
}

// Searches the same rows as StrToTypeOperation, but through the CodeEN column.
enumTypeOperation StrToTypeOperationEN(std::string_view text) {
  return ParseByCode(text, enumTypeOperationInfos, toNONE, &TenumTypeOperationInfo::CodeEN, kLatin, toNONE,
                     toUNKNOWN);
}

enumTypeSUBD StrToTypeSUBD(std::string_view text) {
  return ParseByCode(text, enumTypeSUBDInfos, tsubdNONE, &TenumTypeSUBDInfo::Code, kTrimLatin, tsubdNONE,
                     tsubdUNKNOWN);
}

enumUsingVersion StrToUsingVersion(std::string_view text) {
  return ParseByCode(text, enumUsingVersionInfos, uvNONE, &TenumUsingVersionInfo::Code, kTrimLocale, uvNONE,
                     uvUNKNOWN);
}

// Tries just the two Latin codes: " dm " is trimmed and folded to give uvDECISION_MAKING, and a
// blank text gives uvNONE.
enumUsingVersion StrToUsingVersionCFG01(std::string_view text) {
  return ParseByCode(text, kUsingVersionCFG01Codes, 2, &TUsingVersionCFG01Code::Code, kTrimLocale, uvNONE,
                     uvUNKNOWN);
}

enumVarKind StrToVarKind(std::string_view text) {
  return ParseByCode(text, enumVarKindInfos, vkNONE, &TEnumVarKindInfo::Code, kTrimLatin, vkNONE, vkUNKNOWN);
}

// The literal 2 limits the search to rows 0 and 1. A kind added to the table is not recognised
// until the count is raised too; the same holds for the parsers below that pass 2.
enumCriticalUses StrToCriticalUses(std::string_view text) {
  return ParseByCode(text, enumCriticalUsesInfos, 2, &TenumCriticalUsesInfo::Code, kTrimLocale, cusNONE, cusUNKNOWN);
}

// Unlike most of its neighbours it does not trim, so surrounding blanks lead to iloUNKNOWN.
enumIndexLinkObligat StrToIndexLinkObligat(std::string_view text) {
  return ParseByCode(text, enumIndexLinkObligatInfos, 2, &TenumIndexLinkObligatInfo::Code, kLatin, iloNONE, iloUNKNOWN);
}

enumRuleActive StrToRuleActive(std::string_view text) {
  return ParseByCode(text, enumRuleActiveInfos, 2, &TEnumRuleActiveInfo::Code, kTrimLatin, raNONE, raUNKNOWN);
}

enumRuleVarErrorRS StrToRuleVarErrorRS(std::string_view text) {
  return ParseByCode(text, enumRuleVarErrorRSInfos, 2, &TEnumRuleVarErrorRS::Code, kTrimLatin, rveNONE, rveUNKNOWN);
}

// The strictest match: neither blanks nor letter case are forgiven, and a code in the other case
// gives veoUNKNOWN.
enumVarErrorOut StrToVarErrorOut(std::string_view text) {
  return ParseByCode(text, enumVarErrorOutInfos, 2, &TEnumVarErrorOutInfo::Code, kExact, veoNONE, veoUNKNOWN);
}

enumVarFlagSetValue StrToVarFlagSetValue(std::string_view text) {
  return ParseByCode(text, enumVarFlagSetValueInfos, 2, &TEnumVarFlagSetValueInfo::Code, kTrimLatin, fsvNONE, fsvUNKNOWN);
}

enumFileLogicControl StrToFileLogicControl(std::string_view text) {
  return ParseByCode(text, enumFileLogicControlInfos, 2, &TenumFileLogicControlInfo::Code, kTrimLatin, flcNONE, flcUNKNOWN);
}

enumFilePhysicControl StrToFilePhysicControl(std::string_view text) {
  return ParseByCode(text, enumFilePhysicControlInfos, 2, &TenumFilePhysicControlInfo::Code, kTrimLatin, fpcNONE, fpcUNKNOWN);
}

enumFlagBadFile StrToFlagBadFile(std::string_view text) {
  return ParseByCode(text, enumFlagBadFileInfos, 2, &TEnumFlagBadFileInfo::Code, kTrimLatin, fbfNONE, fbfUNKNOWN);
}

enumFlagExclFile StrToFlagExclFile(std::string_view text) {
  return ParseByCode(text, enumFlagExclFileInfos, 2, &TEnumFlagExclFileInfo::Code, kTrimLatin, fxfNONE, fxfUNKNOWN);
}

enumFlagNegativeFile StrToFlagNegativeFile(std::string_view text) {
  return ParseByCode(text, enumFlagNegativeFileInfos, 2, &TEnumFlagNegativeFileInfo::Code, kTrimLatin, fngNONE, fngUNKNOWN);
}

enumFlagExtendedStat StrToFlagExtendedStat(std::string_view text) {
  return ParseByCode(text, enumFlagExtendedStatInfos, 2, &TEnumFlagExtendedStatInfo::Code, kTrimLatin, fesNONE, fesUNKNOWN);
}

enumFlagReadHeaderEnd StrToFlagReadHeaderEnd(std::string_view text) {
  return ParseByCode(text, enumFlagReadHeaderEndInfos, 2, &TEnumFlagReadFileEndInfo::Code, kTrimLatin, frheNONE, frheUNKNOWN);
}

enumFlagGenerateFile StrToFlagGenerateFile(std::string_view text) {
  return ParseByCode(text, enumFlagGenerateFileInfos, 2, &TEnumFlagGenerateFileInfo::Code, kTrimLatin, fgfNONE, fgfUNKNOWN);
}

enumFlagHashSum StrToFlagHashSum(std::string_view text) {
  return ParseByCode(text, enumFlagHashSumInfos, 2, &TEnumFlagHashSumInfo::Code, kTrimLatin, fhsNONE, fhsUNKNOWN);
}

enumFlagLogicControl StrToFlagLogicControl(std::string_view text) {
  return ParseByCode(text, enumFlagLogicControlInfos, 2, &TEnumFlagLogicControlInfo::Code, kTrimLatin, eflcNONE, eflcUNKNOWN);
}

enumFlagQuotedFields StrToFlagQuotedFields(std::string_view text) {
  return ParseByCode(text, enumFlagQuotedFieldsInfos, 2, &TEnumFlagQuotedFieldsInfo::Code, kTrimLatin, efqfNONE, efqfUNKNOWN);
}

// Folds by windows-1251 rules, unlike the flag parsers around it, so Cyrillic letters match in
// either case.
enumFlagIgnoreField StrToFlagIgnoreField(std::string_view text) {
  return ParseByCode(text, enumFlagIgnoreFieldInfos, 2, &TEnumFlagIgnoreFieldInfo::Code, kTrimLocale, efafNONE, efafUNKNOWN);
}

enumFlagXSDControl StrToFlagXSDControl(std::string_view text) {
  return ParseByCode(text, enumFlagXSDControlInfos, 2, &TEnumFlagXSDControlInfo::Code, kTrimLatin, fxsdNONE, fxsdUNKNOWN);
}

enumFlagDateAdd StrToFlagDateAdd(std::string_view text) {
  return ParseByCode(text, enumFlagDateAddInfos, 2, &TEnumFlagDateAddInfo::Code, kTrimLatin, efdaNONE, efdaUNKNOWN);
}

enumFormatDefOn StrToFormatDefOn(std::string_view text) {
  return ParseByCode(text, enumFormatDefOnInfos, 2, &TEnumFormatDefOnInfo::Code, kTrimLatin, fdoNONE, fdoUNKNOWN);
}
enumHashSumGOST StrToHashSumGOST(std::string_view text) {
  return ParseByCode(text, enumHashSumGOSTInfos, hsNONE, &TenumHashSumGOSTInfo::Code, kExact, hsNONE,
                     hsUNKNOWN);
}

enumHashSumLEN StrToHashSumLEN(std::string_view text) {
  return ParseByCode(text, enumHashSumLENInfos, hsLenNONE, &TenumHashSumLENInfo::Code, kExact, hsLenNONE,
                     hsLenUNKNOWN);
}

// Blanks around the text are cut, yet the case of its letters must agree with the code.
enumFileNameTempl StrToFileNameTempl(std::string_view text) {
  return ParseByCode(text, enumFileNameTemplInfos, fntNONE, &TenumFileNameTemplInfo::Code, kTrimExact, fntNONE,
                     fntUNKNOWN);
}

enumAggrKind StrToAggrKind(std::string_view text) {
  // Trimmed once here, since neither EqualsCode nor IsBracketedAggregate does it.
  text = TrimControl(text);
  if (text.empty()) return akNONE;
  for (enumAggrKind k : {akCNT, akMAX, akMIN, akSUM})
    if (EqualsCode(text, enumAggrKindInfos[k].Code, TCaseFold::Latin)) return k;
  // These two kinds need their bracketed list: the code followed by "()" is accepted, as the
  // contents are not looked at, while the code without brackets does not pass this test.
  for (enumAggrKind k : {akSUMMAXFOR, akSUMMINFOR})
    if (IsBracketedAggregate(text, enumAggrKindInfos[k].Code)) return k;
  for (enumAggrKind k : {akFST, akLST})
    if (EqualsCode(text, enumAggrKindInfos[k].Code, TCaseFold::Latin)) return k;
  return akUNKNOWN;
}

// Counts runs of characters between commas, so empty pieces do not count: "F(A,B)" gives 2,
// "F(A,,B)" also 2, "F()" and a text without "(" give 0.
int32_t GetParamCountInBrackets(std::string_view expression) {
  const std::string contents = BracketContents(expression);
  int32_t count = 0;
  bool inRun = false;
  for (char c : contents) {
    if (c == ',') {
      inRun = false;
    } else if (!inRun) {
      inRun = true;
      ++count;
    }
  }
  return count;
}

// Pieces are numbered from 1 and empty ones keep their number: in "F(A,,B)" piece 2 is empty and
// piece 3 is "B", although GetParamCountInBrackets gives 2. Commas inside nested brackets separate
// pieces too.
std::string GetParamInBrackets(std::string_view expression, int32_t n) {
  const std::string contents = BracketContents(expression);
  if (n < 1) return {};
  size_t start = 0;
  for (int32_t piece = 1;; ++piece) {
    const size_t comma = contents.find(',', start);
    // For contents "A,B" and n = 2 the first pass finds the comma at 1 and moves start to 2; the
    // second finds no comma and takes the rest, "B".
    if (piece == n) return contents.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Past the last piece the result is empty, which a caller cannot tell from an empty piece.
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
}

}  // namespace zavek
