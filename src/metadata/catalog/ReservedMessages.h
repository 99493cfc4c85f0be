#pragma once
// The built-in list of reserved messages as plain rows: what the catalogue is
// rebuilt from when "Errors.info" is missing or outdated.
#include <array>
#include <cstdint>

#include "metadata/catalog/ReservedErrorKind.h"

namespace zavek {

inline constexpr int ReservedVariantCount = 10;
inline constexpr int ReservedDescrPartCount = 8;

struct TReservedMessageRow {
  TReservedErrorKind Kind;
  int32_t Code;
  uint8_t Critical;   // criticality ordinal for the three known operation-data types
  uint8_t L2Part;     // protocol part ordinal
  bool Message;       // an informational message, not an error
  bool Limited;       // counts towards the error limits
  bool SubErrors;     // may carry sub-error lines
  const char* Description;
};

struct TReservedMessageTexts {
  TReservedErrorKind Kind;
  bool Variant1IsDescription;  // variant 1 is the row's description
  // Position 1 first; nullptr and positions past the list are empty.
  std::array<const char*, ReservedVariantCount> Variants;
  std::array<const char*, ReservedDescrPartCount> Parts;
  const char* SearchStr;
  const char* Hint;
};

extern const std::array<TReservedMessageRow, ReservedRealKindCount> ReservedMessageTable;
extern const std::array<TReservedMessageTexts, ReservedRealKindCount> ReservedMessageTextTable;
// The enumerator of each kind as text ("errDBF_READ").
extern const std::array<const char*, ReservedErrorKindCount> ReservedErrorKindNames;

}  // namespace zavek
