#pragma once
// New globally unique identifiers in their registry text form.
#include <string>

namespace zavek {

// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": upper-case
// hexadecimal digits in braces, groups of 8-4-4-4-12.
std::string NewGUIDText();

}  // namespace zavek
