#pragma once
// Short number texts read as two 8-byte words: which bytes are digits or a
// given character, and the digits' value, without a branch per character.
// A field's number is mostly a handful of characters of varying count; a
// loop over them costs a mispredicted exit on almost every field, these do
// not. The words are read from buffers that hold 16 bytes from the text's
// start; bytes behind the text are masked off.
#include <bit>
#include <cstdint>
#include <cstring>

namespace zavek::numwords {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;
constexpr uint64_t kZeros = 0x3030303030303030ull;  // "00000000"

inline uint64_t Load(const char* P) {
  uint64_t w;
  std::memcpy(&w, P, 8);
  return w;
}
inline void Store(char* P, uint64_t W) { std::memcpy(P, &W, 8); }

// The low N bytes (0 to 8) set.
inline uint64_t LowBytes(int N) { return N >= 8 ? ~0ull : (1ull << (8 * N)) - 1; }

// 0x80 in every byte that is not zero, exactly (no borrow between bytes).
inline uint64_t NonZeroBytes(uint64_t W) { return (((W & ~kHigh) + ~kHigh) | W) & kHigh; }
// 0x80 in every byte equal to C.
inline uint64_t BytesEqual(uint64_t W, char C) {
  return ~NonZeroBytes(W ^ (kOnes * static_cast<unsigned char>(C))) & kHigh;
}
// 0x80 in every byte that is not an ASCII digit.
inline uint64_t NonDigits(uint64_t W) {
  const uint64_t high = (W & 0xF0F0F0F0F0F0F0F0ull) ^ kZeros;
  const uint64_t low = ((W & 0x0F0F0F0F0F0F0F0Full) + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull;
  return NonZeroBytes(high | low);
}
// The byte index of the first or last flagged byte of a flag word.
inline int FirstByte(uint64_t Flags) { return std::countr_zero(Flags) >> 3; }
inline int LastByte(uint64_t Flags) { return (63 - std::countl_zero(Flags)) >> 3; }

// The value of eight digit characters, the first in the lowest byte.
inline uint64_t Digits8(uint64_t W) {
  W -= kZeros;
  W = W * 10 + (W >> 8);
  return (((W & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((W >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// The value of the first N (0 to 16) digit characters of the words Lo, Hi.
inline uint64_t Digits16(uint64_t Lo, uint64_t Hi, int N) {
  if (N <= 0) return 0;
  if (N <= 8) {
    // One word holds them all.
    const int pad = 8 * (8 - N);
    return Digits8(pad == 0 ? Lo : (Lo << pad) | (kZeros >> (64 - pad)));
  }
  unsigned __int128 x = (static_cast<unsigned __int128>(Hi) << 64) | Lo;
  if (N < 16) {
    // Leading "0"s in front: the digits move to the top.
    const int pad = 8 * (16 - N);
    const unsigned __int128 zeros = (static_cast<unsigned __int128>(kZeros) << 64) | kZeros;
    x = (x << pad) | (zeros >> (128 - pad));
  }
  return Digits8(static_cast<uint64_t>(x)) * 100000000ull + Digits8(static_cast<uint64_t>(x >> 64));
}

}  // namespace zavek::numwords
