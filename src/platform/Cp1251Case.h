#pragma once
// Letter case of windows-1251 bytes by the code page's own rules (Latin and
// Cyrillic letters, Ё/ё and the other Cyrillic letters above 0x80 included),
// never by the machine's locale. For "locale upper/lower" comparisons of
// 8-bit data; ASCII-only folding is a different rule (AsciiCase.h).
#include <string>
#include <string_view>

namespace zavek {

unsigned char Cp1251Upper(unsigned char c);
unsigned char Cp1251Lower(unsigned char c);
// True for the Latin and Cyrillic letters of the code page.
bool Cp1251IsLetter(unsigned char c);

// Equal ignoring letter case by the rules above.
bool Cp1251SameText(std::string_view a, std::string_view b);

// Three-way comparison (-1, 0, 1) of the texts upper-cased by the rules above,
// byte value by byte value; a text that is a prefix of the other comes first.
int Cp1251CompareText(std::string_view a, std::string_view b);

// The text upper-cased by the rules above.
std::string Cp1251UpperCopy(std::string_view s);

}  // namespace zavek
