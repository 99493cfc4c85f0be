/*
 * Holds the fixed table of the two reference directories and answers lookups on it: a directory
 * text becomes a kind, the kind indexes a table row, and the row's spans list the field names a
 * variable's fields are tested against.
 */
#include "rules/SpravInfo.h"

#include <algorithm>

#include "vocabulary/EnumText.h"

namespace zavek {
namespace {

// Backs both the value list and the comparison list of the GLMX row, so a name added here appears
// in both.
constexpr std::string_view kGlmxVal[] = {"BAL", "NAMEOB", "SIGN", "CODEOB1", "LIST"};
constexpr std::string_view kGlmxValSearch[] = {"CODEOB1", "D_BEG", "D_END", "SIGN"};
constexpr std::string_view kF202Val[] = {"CODE", "NAIMO", "NAIMO_C", "RELATE", "CODE_E", "CODE_S"};
constexpr std::string_view kF202ValSearch[] = {"CODE_S", "DATE_IN", "DATE_OUT", "RELATE"};
// The same names as kGlmxValSearch in another order; the two arrays are separate, so a change to
// one does not reach the other.
constexpr std::string_view kGlmxOffered[] = {"SIGN", "CODEOB1", "D_BEG", "D_END"};
constexpr std::string_view kF202Offered[] = {"RELATE", "CODE_S", "DATE_IN", "DATE_OUT"};

}  // namespace

// The comparison fields are the value fields of each directory.
const TEnumVarSpravInfo EnumVarSpravInfos[vsUNKNOWN + 1] = {
    {vsGLMX, "GLMX", "справочник балансовых счетов", "GLMX.txt", {kGlmxVal, kGlmxValSearch, kGlmxVal, "D_BEG", "D_END"}},
    {vsF202R, "F202_R", "справочник кассовых символов", "F202_R.txt",
     {kF202Val, kF202ValSearch, kF202Val, "DATE_IN", "DATE_OUT"}},
    {vsNONE, "", "", "", {}},
    {vsUNKNOWN, "", "", "", {}},
};
static_assert(vsGLMX == 0 && vsF202R == 1 && vsNONE == 2 && vsUNKNOWN == 3, "the table is indexed by the kind");

enumVarSprav EnumVarSpravByName(std::string_view name) {
  return ParseCode(name, EnumVarSpravInfos, kTrimLatin);
}

void EnumVarSpravFieldNames(enumVarSprav kind, std::vector<std::string>& strings) {
  strings.clear();
  std::span<const std::string_view> offered;
  if (kind == vsGLMX) offered = kGlmxOffered;
  if (kind == vsF202R) offered = kF202Offered;
  strings.assign(offered.begin(), offered.end());
}

bool SpravFieldListed(std::span<const std::string_view> fields, std::string_view name) {
  return std::find(fields.begin(), fields.end(), name) != fields.end();
}

}  // namespace zavek
