#pragma once
// The parts of a control protocol. Every finding goes to one part; the order
// is the order of the protocol sections and of an operation's logger files,
// the code is part of every logger file name and the title heads the part's
// protocol section.
#include <cstdint>
#include <string_view>

#include "vocabulary/EnumSet.h"

namespace zavek {

enum TLogger2PartType : uint8_t {
  lptUnknown,
  lptControlPhysicalIntegrityFiles,
  lptControlLogicalIntegrityFiles,
  lptControlServiseTags,
  lptControlLogicalIntegrity,
  lptControlByKO,
  lptControlByDS,
  lptControlXSD,
};
inline constexpr int kLogger2PartTypeCount = lptControlXSD + 1;

struct TLogger2PartTypeInf {
  std::string_view Code;  // "1PI" ... "7XD", "XXX" for none
  std::string_view Name;  // section title
};

// Indexed by TLogger2PartType.
extern const TLogger2PartTypeInf Logger2PartTypeInfos[kLogger2PartTypeCount];

// A filter of logger files by part, one byte (bit v for value v); the empty
// set stands for every part.
using TLogger2PartTypes = TEnumSet<TLogger2PartType, uint8_t>;

}  // namespace zavek
