#pragma once
// The fixed-width integers of the index and table files: little-endian, at
// any byte offset of a page or a record (a key record's fields and a table
// row's slots are not aligned for their type), read and written through a
// copy so that no unaligned access is made.
#include <bit>
#include <cstdint>
#include <cstring>

namespace zavek {

static_assert(std::endian::native == std::endian::little, "the files are little-endian; a big-endian build swaps here");

inline int32_t GetI32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline int64_t GetI64(const char* p) {
  int64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void PutI32(char* p, int32_t v) { std::memcpy(p, &v, sizeof v); }
inline void PutI64(char* p, int64_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace zavek
