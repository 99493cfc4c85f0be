#pragma once
// New globally unique identifiers (random, version 4) in the program's two
// text forms.
#include <string>

namespace zavek {

// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": upper-case
// hexadecimal digits in braces, groups of 8-4-4-4-12.
std::string NewGUIDText();

// A new random GUID as 32 upper-case hexadecimal digits, no braces or hyphens.
std::string NewGuidHex();

}  // namespace zavek
