#pragma once
// Letter case of the ASCII letters only: a-z and A-Z change, every other byte
// (digits, punctuation, and the windows-1251 letters at 0x80-0xFF, Ё and ё
// included) stays as it is. This is the rule for the keywords, names, codes
// and file extensions the program compares without regard to case; where
// Cyrillic letters fold too, the rule is the code page's (Cp1251Case.h).
// Header-only and allocation-free but for the copies, so that the value-format
// library and the per-field paths use it without a call.
#include <cstddef>
#include <string>
#include <string_view>

namespace zavek {

// One character folded; C is char, unsigned char or char16_t.
template <class C>
constexpr C AsciiUpper(C c) noexcept {
  return c >= C('a') && c <= C('z') ? static_cast<C>(c - ('a' - 'A')) : c;
}
template <class C>
constexpr C AsciiLower(C c) noexcept {
  return c >= C('A') && c <= C('Z') ? static_cast<C>(c + ('a' - 'A')) : c;
}

// The ASCII character classes the program's names are made of.
constexpr bool AsciiIsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool AsciiIsLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Equal ignoring the case of ASCII letters.
constexpr bool AsciiSameText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// The n bytes at p folded in place.
constexpr void AsciiUpperInPlace(char* p, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) p[i] = AsciiUpper(p[i]);
}
constexpr void AsciiLowerInPlace(char* p, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) p[i] = AsciiLower(p[i]);
}

inline std::string AsciiUpperCopy(std::string_view s) {
  std::string r(s);
  AsciiUpperInPlace(r.data(), r.size());
  return r;
}
inline std::string AsciiLowerCopy(std::string_view s) {
  std::string r(s);
  AsciiLowerInPlace(r.data(), r.size());
  return r;
}

}  // namespace zavek
