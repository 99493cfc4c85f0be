#pragma once
// Failure messages of the normaliser tests show the flags as a number in hex.
#include <ostream>

#include "Common/NormalizeFlags.h"

namespace zavek {

inline void PrintTo(TNormalizeFlags f, std::ostream* os) { *os << "0x" << std::hex << ToBits(f) << std::dec; }

}  // namespace zavek
