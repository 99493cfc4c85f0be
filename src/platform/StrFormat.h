#pragma once
// printf-style formatting of UTF-8 message texts ("%s", "%d" of the
// program's messages). Not for data values: those use the 8-bit routines.
#include <string>

namespace zavek {

std::string StrFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zavek
