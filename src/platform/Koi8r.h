#pragma once
// KOI8-R, the Russian 8-bit code page of RFC 1489: ASCII below 0x80, box
// drawing and a few signs from 0x80, the Cyrillic letters from 0xC0 in the
// order of their Latin look-alikes (lower case, then upper case), so a text
// with its high bit stripped still reads as transliterated Russian.
#include <array>

namespace zavek {

inline constexpr int kCodePageKoi8r = 20866;

// The characters of 0x80..0xFF, by byte − 0x80.
const std::array<char16_t, 128>& Koi8rUpperHalf();

}  // namespace zavek
