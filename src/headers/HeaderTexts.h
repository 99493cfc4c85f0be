#pragma once
// The reserved-message texts the header readers format themselves: the
// catalogue loaded at start-up, or its built-in text where the catalogue has
// not been loaded (a tool or test that reads headers without a program start).
#include <string>
#include <string_view>
#include <vector>

#include "metadata/catalog/ReservedErrorKind.h"

namespace zavek {

// Entries count from 0. UTF-8.
std::string ReservedDescription(TReservedErrorKind Kind);
std::string ReservedVariant(TReservedErrorKind Kind, int Index);
std::string ReservedDescrPart(TReservedErrorKind Kind, int Index);

// The text without blanks (0x20) at either end.
std::string_view TrimBlanks(std::string_view Text);

// 8-bit entries as one comma-delimited UTF-8 text; an entry holding a blank
// or a double quote is quoted, its quotes doubled.
std::string CommaText(const std::vector<std::string>& Entries);

}  // namespace zavek
