/*
 * Answers whether a name belongs to the service part of an XML file, from a tag list that can grow
 * and a fixed attribute array. Additions go through the membership test first, so a name differing
 * only in letter case is not stored twice.
 */
#include "datafiles/XMLServiceNames.h"

#include <array>
#include <vector>

#include "platform/Cp1251Case.h"

namespace zavek {

namespace {

constexpr std::array<std::string_view, 14> kDefaultServiceTags = {
    "?XML", "TRANSPORT", "THEADER", "TABLE", "BANK", "PBDATE", "PLDATE",
    "?DCM", "DCM",       "RSHEADER", "B",    "PB",   "PE",     "DED"};

// In list order; "file" and "len" stand twice, as the list always had them.
constexpr std::array<std::string_view, 22> kServiceAttributes = {
    "version", "edition", "id",       "C_OPT", "verpo", "date",   "time",    "bkbh", "BIC",  "SWIFT", "isu",
    "spa",     "file",    "c_id",     "encoding", "verspo", "len", "nmbbank", "vsp", "file", "len",   "nRec"};

// Built on the first call, so the list is ready whatever the order of static initialisation.
std::vector<std::string>& ServiceTags() {
  static std::vector<std::string> tags(kDefaultServiceTags.begin(), kDefaultServiceTags.end());
  return tags;
}

}  // namespace

void ServiceTagsInit() {
  // Replaces the whole list, so references obtained from ServiceTagAt no longer hold afterwards.
  ServiceTags().assign(kDefaultServiceTags.begin(), kDefaultServiceTags.end());
}

bool ServiceTagAdd(std::string_view Name) {
  if (IsServiceTag(Name)) return false;
  ServiceTags().emplace_back(Name);
  return true;
}

bool IsServiceTag(std::string_view Name) {
  for (const std::string& t : ServiceTags())
    if (t.size() == Name.size() && Cp1251SameText(t, Name)) return true;
  return false;
}

size_t ServiceTagCount() { return ServiceTags().size(); }
// An index past the end throws std::out_of_range.
const std::string& ServiceTagAt(size_t Index) { return ServiceTags().at(Index); }

bool IsServiceAttribute(std::string_view Name) {
  for (std::string_view a : kServiceAttributes)
    if (Cp1251SameText(a, Name)) return true;
  return false;
}

}  // namespace zavek
