#pragma once
// The kinds of value a CFG writer column produces; shared by the column
// tables only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/cfg/MDSaverColumns.h"
#include "platform/Cp1251.h"

namespace zavek {

// A model text (8-bit), escaped by the attribute's conversion.
inline TCfgCell Text(std::string_view text) { return {std::string(text), true}; }
// A value written as it stands.
inline TCfgCell AsIs(std::string_view text) { return {std::string(text), false}; }
// A number in decimal, "-" before a negative one; escaped like any value
// (which leaves digits alone).
inline TCfgCell Int(int64_t value) { return {std::to_string(value), true}; }
// A number, or an empty field as it stands when it holds the "none" value.
inline TCfgCell OptionalInt(int64_t value, int64_t none) { return value == none ? AsIs("") : Int(value); }
// The code of an enumeration value: the code tables are UTF-8, the file 8-bit.
inline TCfgCell Code(std::string_view utf8) { return {Utf8ToCp1251(utf8), true}; }
// The item count of a list, as it stands.
template <class L>
TCfgCell ListCount(const L& list) {
  return AsIs(std::to_string(list.GetCount()));
}

// Value lists are written joined by "//", no separator after the last.
inline std::string JoinStrArray(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += "//";
    out += items[i];
  }
  return out;
}

}  // namespace zavek
