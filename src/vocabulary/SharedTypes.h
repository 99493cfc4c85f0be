#pragma once
// Small records and array aliases shared across the conversion, parsing,
// run-time and logging layers.
#include <cstdint>
#include <string>
#include <vector>

#include "Common/kernel/ExtendedX87.h"

namespace zavek {

// Days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

// The parts of a dotted version number.
struct TVersion {
  std::string VMaj;
  std::string VMin;
  std::string VRls;
  std::string VBld;
};

// The non-empty parts of the version joined by ".": "1", "", "3", "" gives "1.3".
std::string VersionToStr(const TVersion& version);

// A width pair.
struct TWidthRec {
  int32_t m = 0;
  int32_t n = 0;
};

// One digit-count fragment of a field mask (\d{n} or \d{a,b}).
struct TStrMaskD {
  bool SignBetween = false;  // the fragment gives a range
  int32_t MinCounter = 0;
  int32_t MaxCounter = 0;
};
using PStrMaskD = TStrMaskD*;
// The parsed fragments of one mask.
using AMaskVariant = std::vector<PStrMaskD>;

struct TIndexField {
  std::string NameField;      // windows-1251
  int32_t NumPosInFile = 0;   // the field's position in the file
  int32_t NumPosInMeta = 0;   // and in the metadata
  bool NotUsed = false;
};

using TArrayOfChar = std::vector<char>;
using TArrayOfInteger = std::vector<int32_t>;
using TArrayOfString = std::vector<std::string>;      // windows-1251
using TArrayOfAnsiString = std::vector<std::string>;  // windows-1251
using TArrayOfWideString = std::vector<std::string>;  // UTF-8
using TArrayOfExtended = std::vector<TExtendedX87>;
using TArrayOfDouble = std::vector<double>;
using TArrayOfPChar = std::vector<char*>;
using PArrayOfChar = TArrayOfChar*;
using PArrayOfPChar = TArrayOfPChar*;
using PInteger = int32_t*;

}  // namespace zavek
