/*
 * Turns error numbers and integers into display text and works out, once per process, where a file
 * view may start.
 */
#include "buffers/SystemQueries.h"

#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/Memory.h"
#include "platform/StrFormat.h"

namespace zavek::keelson {

std::string ErrorText(int code) { return StrFormat("%d - %s", code, ErrorMessage(code).c_str()); }

std::string FormatThousands(int64_t value) {
  const std::string sep = Cp1251ToUtf8(std::string(1, FormatSettings().ThousandSeparator));
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the smallest int64_t, whose magnitude does not fit the
  // signed type, from overflowing.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 1234567 the separator goes in before indexes 1 and 4, where 6 and 3 digits remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

int32_t AllocationGranularity() {
  static const int32_t g = [] {
    const size_t page = MemoryPageSize();
    return static_cast<int32_t>(65536 % page == 0 ? 65536 : page);
  }();
  return g;
}

}  // namespace zavek::keelson
