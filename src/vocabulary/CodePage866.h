#pragma once
// The one code page 866 encoding of the process, shared by every reader of
// DOS-encoded data files.
#include "platform/Encoding.h"

namespace zavek {

// Made on first use and published lock-free: when two threads race, the one
// that loses frees its own object, so every caller gets the same one. Callers
// share it and never free it; it lives until the program ends.
const TEncoding& GetEncoding866();

}  // namespace zavek
