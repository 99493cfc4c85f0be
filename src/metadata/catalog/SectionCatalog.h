#pragma once
// The closed vocabulary of CFG section keywords. A CFG file is a sequence of
// sections, each opened by a header line whose first value is one of these
// keywords; every layer above (reader, structure versions, checker, writer,
// editors) names a section by its kind and takes the keyword from this table.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zavek {

// A child section's kind is always greater than its parent's, and its keyword
// is the parent's keyword, a backslash and the child's own word.
enum TMDISectionKind : uint8_t {
  mdiSect_NONE = 0,
  mdiSect_OM = 1,
  mdiSect_DBWRI = 2,
  mdiSect_ODSMD = 3,
  mdiSect_ODSMD_DS = 4,
  mdiSect_ODSMD_DS_RQ = 5,
  mdiSect_ODSMD_DS_FLD = 6,
  mdiSect_ODSMD_DS_VAR = 7,
  mdiSect_ODSMD_DS_CON = 8,
  mdiSect_ODSMD_DS_RUL = 9,
  mdiSect_ODSMD_DS_ERR = 10,
  mdiSect_ODSMD_DS_INSTS = 11,
  mdiSect_ODSMD_DS_INSTS_INST = 12,
  mdiSect_ODSMD_DS_INSTS_INST_RQ = 13,
  mdiSect_ODSMD_DS_INSTS_INST_VAR = 14,
  mdiSect_ODSMD_DS_INSTS_INST_CON = 15,
  mdiSect_ODSMD_DS_INSTS_INST_RUL = 16,
  mdiSect_ODSMD_DS_INSTS_INST_ERR = 17,
  mdiSect_ODSMD_DS_TABS = 18,
  mdiSect_ODSMD_DS_TABS_TAB = 19,
  mdiSect_ODSMD_DS_TABS_TAB_FLD = 20,
  mdiSect_ODSMD_DS_TABS_TAB_VAR = 21,
  mdiSect_ODSMD_DS_TABS_TAB_CON = 22,
  mdiSect_ODSMD_DS_TABS_TAB_RUL = 23,
  mdiSect_ODSMD_DS_IDXS = 24,
  mdiSect_ODSMD_DS_IDXS_IDX = 25,
  mdiSect_ODSMD_DS_IDXS_IDX_KEYS = 26,
  mdiSect_ODSMD_DS_IDXS_IDX_VAR = 27,
  mdiSect_ODSMD_DS_IDXS_IDX_CON = 28,
  mdiSect_ODSMD_DS_IDXS_IDX_RUL = 29,
  mdiSect_ODSKOMD = 30,
  mdiSect_ODSKOMD_DSKO = 31,
  mdiSect_ODSKOMD_DSKO_FLD = 32,
  mdiSect_ODSKOMD_DSKO_IDXS = 33,
  mdiSect_ODSKOMD_DSKO_IDXS_IDX = 34,
  mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS = 35,
  mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR = 36,
  mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON = 37,
  mdiSect_ODSKOMD_DSKO_IDXS_IDX_RUL = 38,
  mdiSect_DFMD = 39,
  mdiSect_DFMD_FS = 40,
  mdiSect_DFMD_FS_ADD_OLD = 41,
  mdiSect_DFMD_FS_OB = 42,
  mdiSect_DFMD_FS_VO = 43,
  mdiSect_OMD = 44,
  mdiSect_OMD_ODS = 45,
  mdiSect_OMD_ODS_DSINFO = 46,
  mdiSect_OMD_ODS_VAR = 47,
  mdiSect_OMD_ODS_CON = 48,
  mdiSect_OMD_ODS_RUL = 49,
  mdiSect_OMD_ODS_LINK = 50,
  mdiSect_OMD_ODS_LINKBYIDX = 51,
  mdiSect_SI = 52
};

inline constexpr int MDISectionKindCount = 53;

// One bit per kind (bit k stands for kind k).
class TMDISectionKindSet {
 public:
  constexpr TMDISectionKindSet() = default;
  constexpr TMDISectionKindSet(std::initializer_list<TMDISectionKind> kinds) {
    for (TMDISectionKind k : kinds) Include(k);
  }
  constexpr void Include(TMDISectionKind k) { FBits |= Bit(k); }
  constexpr void Exclude(TMDISectionKind k) { FBits &= ~Bit(k); }
  constexpr bool Contains(TMDISectionKind k) const { return (FBits & Bit(k)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool operator==(const TMDISectionKindSet&) const = default;

 private:
  static constexpr uint64_t Bit(TMDISectionKind k) {
    return static_cast<unsigned>(k) < 64 ? uint64_t{1} << static_cast<unsigned>(k) : 0;
  }
  uint64_t FBits = 0;
};

struct TMDISectionInfo {
  TMDISectionKind Kind;  // equal to the row's position in the table
  const char* Name;      // the section path keyword: A-Z, 0-9 and backslashes
  const char* Note;      // one Russian sentence, UTF-8
};
using PMDISectionInfo = const TMDISectionInfo*;

// Indexed by kind.
extern const std::array<TMDISectionInfo, MDISectionKindCount> MDISectionsInfo;

// The kind whose keyword equals name, folding only a-z; mdiSect_NONE when none
// does (also for "NONE" itself). Callers trim and upper-case the line first.
TMDISectionKind SectionKindByName(std::string_view name);

// The keywords of the set in ascending kind order, each in double quotes,
// joined by "," without blanks; empty for the empty set.
std::string SectKindSetToStr(TMDISectionKindSet kinds);

// Raises when name holds anything but 0-9, A-Z and backslashes.
void CheckSectionName(std::string_view name);

// The self-check of a section table: names valid and non-empty, kinds equal
// to positions and unique, names unique without regard to case. Raises with
// the catalogue's message on the first fault. Runs over the table it is given
// so that a damaged copy can be checked as well as the built-in one.
void CheckSectionsInfo(std::span<const TMDISectionInfo> table = MDISectionsInfo);

// Start-up form: a failed check raises EProgramStop under the caption
// "Sections Info check" with the self-check's exit status.
void CheckSectionsInfoAtStartup();

}  // namespace zavek
