/*
 * Turns the words of CFG texts into enumerators and back into names or captions. Most converters
 * are one lookup in a table of codes and differ in the folding mode they pass, which decides the
 * spellings a field accepts; changing a mode changes which files can be read. Aggregates need
 * more: StrToAggrKind recognises the kind of an expression, and GetParamCountInBrackets and
 * GetParamInBrackets take its parameters apart, both on the text prepared by BracketContents. The
 * functions share constant tables only, so calls do not depend on each other.
 */
#include "vocabulary/CfgVocabulary.h"

#include "platform/AsciiCase.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {

// Newer structure versions write the use of an instance in Latin letters.
struct TUsingVersionCFG01Code {
  enumUsingVersion Kind;
  std::string_view Code;
};
// StrToUsingVersionCFG01 passes the number of these rows as a literal 2, so a row added here must
// be counted there too.
constexpr TUsingVersionCFG01Code kUsingVersionCFG01Codes[] = {
    {uvDECISION_MAKING, "DM"},
    {uvSPECIFICATION, "SP"},
};

// Indexed by the enumerator's value, so the order must follow enumTypeField.
constexpr std::string_view kTypeFieldNames[tfUNKNOWN + 1] = {
    "tfDATE", "tfTIME", "tfDATETIME", "tfREAL", "tfINT", "tfSTRING", "tfNONE", "tfUNKNOWN",
};

// Whether the text (already trimmed) is `code` directly followed by "(" and
// its first ")" is its last character.
bool IsBracketedAggregate(std::string_view text, std::string_view code) {
  // Guarantees that the character after the code exists before it is read below.
  if (text.size() < code.size() + 1) return false;
  if (!EqualsCode(text.substr(0, code.size()), code, TCaseFold::Latin)) return false;
  if (text[code.size()] != '(') return false;
  // Since the first ")" must also be the last character, "X(A)" passes, while "X(A)+1" and the
  // nested "X(F(A))" do not.
  const size_t close = text.find(')');
  return close != std::string_view::npos && close == text.size() - 1;
}

// The contents between the brackets of an aggregate expression, blanks
// removed and Latin letters upper-cased.
std::string BracketContents(std::string_view expression) {
  std::string text;
  text.reserve(expression.size());
  for (char c : expression) {
    // Blanks inside a name go as well: "X( a b, c )" becomes "X(AB,C)", and the result is "AB,C".
    // Only the space character is dropped, not tabs.
    if (c == ' ') continue;
    text.push_back(AsciiUpper(c));
  }
  const size_t open = text.find('(');
  if (open == std::string::npos) return {};
  std::string rest = text.substr(open + 1);
  const size_t close = rest.find(')');
  // Only a first ")" at the very end is cut off. "X(A" still yields "A", but "X(A)+1" yields
  // "A)+1". Text without "(" yields nothing.
  if (close != std::string::npos && close + 1 == rest.size()) rest.pop_back();
  return rest;
}

}  // namespace

enumTypeField StrToTypeField(std::string_view text) {
  return ParseCode(text, enumTypeFieldInfos, kTrimLatin);
}

std::string_view TypeFieldToStr(enumTypeField kind) {
  // Values above tfUNKNOWN are shown as tfUNKNOWN, which keeps the index inside the table.
  return kind <= tfUNKNOWN ? kTypeFieldNames[kind] : kTypeFieldNames[tfUNKNOWN];
}

std::string_view TypeFieldToCaption(enumTypeField kind) {
  // Both number types share one caption, so a caption cannot be turned back into a type.
  if (kind == tfREAL || kind == tfINT) return "число";
  return enumTypeFieldInfos[kind <= tfUNKNOWN ? kind : tfUNKNOWN].Note;
}

enumTypeConst StrToTypeConst(std::string_view text) {
  return ParseCode(text, enumTypeConstInfos, kTrimLatin);
}

enumTypeDataset StrToTypeDataset(std::string_view text) {
  return ParseCode(text, enumTypeDatasetInfos, kTrimLocale);
}

enumTypeMask StrToTypeMask(std::string_view text) {
  return ParseCode(text, enumTypeMaskInfos, kTrimLatin);
}

enumTypeOperation StrToTypeOperation(std::string_view text) {
  return ParseCode(text, enumTypeOperationInfos, kLatin);
}

enumTypeOperation StrToTypeOperationEN(std::string_view text) {
  // Searches the same table as StrToTypeOperation by its CodeEN column, so either spelling leads
  // to the same enumerator.
  return ParseCode(text, enumTypeOperationInfos, kLatin, &TenumTypeOperationInfo::CodeEN);
}

enumTypeSUBD StrToTypeSUBD(std::string_view text) {
  return ParseCode(text, enumTypeSUBDInfos, kTrimLatin);
}

enumUsingVersion StrToUsingVersion(std::string_view text) {
  return ParseCode(text, enumUsingVersionInfos, kTrimLocale);
}

enumUsingVersion StrToUsingVersionCFG01(std::string_view text) {
  // Accepts only the two Latin codes of its own small table; text that matches neither ends as
  // uvNONE or uvUNKNOWN.
  return ParseByCode(text, kUsingVersionCFG01Codes, 2, &TUsingVersionCFG01Code::Code, kTrimLocale, uvNONE,
                     uvUNKNOWN);
}

enumVarKind StrToVarKind(std::string_view text) {
  return ParseCode(text, enumVarKindInfos, kTrimLatin);
}

enumCriticalUses StrToCriticalUses(std::string_view text) {
  return ParseCode(text, enumCriticalUsesInfos, kTrimLocale);
}

enumIndexLinkObligat StrToIndexLinkObligat(std::string_view text) {
  return ParseCode(text, enumIndexLinkObligatInfos, kLatin);
}

enumRuleActive StrToRuleActive(std::string_view text) {
  return ParseCode(text, enumRuleActiveInfos, kTrimLatin);
}

enumRuleVarErrorRS StrToRuleVarErrorRS(std::string_view text) {
  return ParseCode(text, enumRuleVarErrorRSInfos, kTrimLatin);
}

enumVarErrorOut StrToVarErrorOut(std::string_view text) {
  // Compared with kExact, unlike most converters here, so the text must be spelled just as in the
  // table.
  return ParseCode(text, enumVarErrorOutInfos, kExact);
}

enumVarFlagSetValue StrToVarFlagSetValue(std::string_view text) {
  return ParseCode(text, enumVarFlagSetValueInfos, kTrimLatin);
}

enumFileLogicControl StrToFileLogicControl(std::string_view text) {
  return ParseCode(text, enumFileLogicControlInfos, kTrimLatin);
}

enumFilePhysicControl StrToFilePhysicControl(std::string_view text) {
  return ParseCode(text, enumFilePhysicControlInfos, kTrimLatin);
}

enumFlagBadFile StrToFlagBadFile(std::string_view text) {
  return ParseCode(text, enumFlagBadFileInfos, kTrimLatin);
}

enumFlagExclFile StrToFlagExclFile(std::string_view text) {
  return ParseCode(text, enumFlagExclFileInfos, kTrimLatin);
}

enumFlagNegativeFile StrToFlagNegativeFile(std::string_view text) {
  return ParseCode(text, enumFlagNegativeFileInfos, kTrimLatin);
}

enumFlagExtendedStat StrToFlagExtendedStat(std::string_view text) {
  return ParseCode(text, enumFlagExtendedStatInfos, kTrimLatin);
}

enumFlagReadHeaderEnd StrToFlagReadHeaderEnd(std::string_view text) {
  return ParseCode(text, enumFlagReadHeaderEndInfos, kTrimLatin);
}

enumFlagGenerateFile StrToFlagGenerateFile(std::string_view text) {
  return ParseCode(text, enumFlagGenerateFileInfos, kTrimLatin);
}

enumFlagHashSum StrToFlagHashSum(std::string_view text) {
  return ParseCode(text, enumFlagHashSumInfos, kTrimLatin);
}

enumFlagLogicControl StrToFlagLogicControl(std::string_view text) {
  return ParseCode(text, enumFlagLogicControlInfos, kTrimLatin);
}

enumFlagQuotedFields StrToFlagQuotedFields(std::string_view text) {
  return ParseCode(text, enumFlagQuotedFieldsInfos, kTrimLatin);
}

enumFlagIgnoreField StrToFlagIgnoreField(std::string_view text) {
  return ParseCode(text, enumFlagIgnoreFieldInfos, kTrimLocale);
}

enumFlagXSDControl StrToFlagXSDControl(std::string_view text) {
  return ParseCode(text, enumFlagXSDControlInfos, kTrimLatin);
}

enumFlagDateAdd StrToFlagDateAdd(std::string_view text) {
  return ParseCode(text, enumFlagDateAddInfos, kTrimLatin);
}

enumFormatDefOn StrToFormatDefOn(std::string_view text) {
  return ParseCode(text, enumFormatDefOnInfos, kTrimLatin);
}

enumHashSumGOST StrToHashSumGOST(std::string_view text) {
  return ParseCode(text, enumHashSumGOSTInfos, kExact);
}

enumHashSumLEN StrToHashSumLEN(std::string_view text) {
  return ParseCode(text, enumHashSumLENInfos, kExact);
}

enumFileNameTempl StrToFileNameTempl(std::string_view text) {
  return ParseCode(text, enumFileNameTemplInfos, kTrimExact);
}

enumAggrKind StrToAggrKind(std::string_view text) {
  // Trimming comes first because IsBracketedAggregate expects ")" to be the very last character.
  text = TrimControl(text);
  // Blank text means no aggregate and is kept apart from akUNKNOWN, the answer for text that was
  // given but not recognised.
  if (text.empty()) return akNONE;
  for (enumAggrKind k : {akCNT, akMAX, akMIN, akSUM})
    if (EqualsCode(text, enumAggrKindInfos[k].Code, TCaseFold::Latin)) return k;
  // These two kinds carry parameters and are matched by code plus brackets; the others must equal
  // their code as a whole.
  for (enumAggrKind k : {akSUMMAXFOR, akSUMMINFOR})
    if (IsBracketedAggregate(text, enumAggrKindInfos[k].Code)) return k;
  for (enumAggrKind k : {akFST, akLST})
    if (EqualsCode(text, enumAggrKindInfos[k].Code, TCaseFold::Latin)) return k;
  return akUNKNOWN;
}

// Counts runs of characters between commas, so empty parameters do not count: "X(A,,B)" gives 2,
// and "X()" or text without a bracket gives 0.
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

// Counts pieces from 1 and, unlike GetParamCountInBrackets, includes empty ones: in "X(A,,B)"
// piece 2 is empty and piece 3 is "B". A number below 1 or past the last piece also gives an empty
// string, so the result alone does not tell a missing parameter from an empty one.
std::string GetParamInBrackets(std::string_view expression, int32_t n) {
  const std::string contents = BracketContents(expression);
  if (n < 1) return {};
  size_t start = 0;
  for (int32_t piece = 1;; ++piece) {
    const size_t comma = contents.find(',', start);
    // For "A,BC" and n = 2 the first round finds the comma at 1 and moves start to 2; the second
    // finds none and takes the rest, "BC".
    if (piece == n) return contents.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
}

}  // namespace zavek
