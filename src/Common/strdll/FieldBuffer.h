#pragma once
// The size of a field buffer: every value on the processing path (a parsed
// field, a computed value, a scratch copy of a rule or a header, a key part)
// lives in a buffer of this many bytes with its length kept beside it, so a
// value holds at most 8001 bytes and its terminating zero. The value-format
// library's instances are created with the same size, since they parse those
// values in place; a value longer than that is refused where it is read.
#include <cstdint>

namespace zavek {

inline constexpr int32_t kFieldBufferSize = 8002;

}  // namespace zavek
