#include "platform/Cp1251Case.h"

#include <array>

#include "platform/Cp1251.h"

namespace zavek {
namespace {

// Simple one-to-one case pairs of the letters the code page holds.
char32_t UnicodeLower(char32_t u) {
  if (u >= 'A' && u <= 'Z') return u + 0x20;
  if (u >= 0x0410 && u <= 0x042F) return u + 0x20;  // А..Я
  if (u >= 0x0400 && u <= 0x040F) return u + 0x50;  // Ѐ..Џ (Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ)
  if (u == 0x0490) return 0x0491;                   // Ґ
  return u;
}

char32_t UnicodeUpper(char32_t u) {
  if (u >= 'a' && u <= 'z') return u - 0x20;
  if (u >= 0x0430 && u <= 0x044F) return u - 0x20;
  if (u >= 0x0450 && u <= 0x045F) return u - 0x50;
  if (u == 0x0491) return 0x0490;
  return u;
}

struct Tables {
  std::array<unsigned char, 256> upper{}, lower{};
  std::array<bool, 256> letter{};
  Tables() {
    for (int b = 0; b < 256; ++b) {
      const char32_t u = Cp1251ToUnicode(static_cast<unsigned char>(b));
      const int up = UnicodeToCp1251(UnicodeUpper(u));
      const int lo = UnicodeToCp1251(UnicodeLower(u));
      upper[b] = static_cast<unsigned char>(up < 0 ? b : up);
      lower[b] = static_cast<unsigned char>(lo < 0 ? b : lo);
      letter[b] = upper[b] != b || lower[b] != b;
    }
  }
};

const Tables& CaseTables() {
  static const Tables t;
  return t;
}

}  // namespace

unsigned char Cp1251Upper(unsigned char c) { return CaseTables().upper[c]; }
unsigned char Cp1251Lower(unsigned char c) { return CaseTables().lower[c]; }
bool Cp1251IsLetter(unsigned char c) { return CaseTables().letter[c]; }

bool Cp1251SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const Tables& t = CaseTables();
  for (size_t i = 0; i < a.size(); ++i)
    if (t.lower[static_cast<unsigned char>(a[i])] != t.lower[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

int Cp1251CompareText(std::string_view a, std::string_view b) {
  const Tables& t = CaseTables();
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = t.upper[static_cast<unsigned char>(a[i])];
    const unsigned char y = t.upper[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Cp1251UpperCopy(std::string_view s) {
  const Tables& t = CaseTables();
  std::string r(s);
  for (char& c : r) c = static_cast<char>(t.upper[static_cast<unsigned char>(c)]);
  return r;
}

}  // namespace zavek
