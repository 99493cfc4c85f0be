/*
 * Measures calendar spans, splits quoted argument texts, packs field widths, and writes powers of
 * ten and backslash-coded characters as text. Both span functions go through WholeMonthsBetween,
 * which estimates a month count and has AddMonths confirm it. Both splitters share
 * ForEachQuotedPart, so they always agree on where a part ends and on the count. The helpers keep
 * nothing between calls; the one table they use is built at compile time.
 */
#include "Common/kernel/DateSpan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Common/kernel/ExtendedX87.h"
#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// Starts as an identity table, so separators and letters without a Russian form pass through
// unchanged. Months and minutes share one Russian letter (0xEC, 0xCC), so the translation cannot
// be reversed.
constexpr std::array<char, 256> MakeMaskLetters() {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
  const struct {
    char latin;
    unsigned char russian;
  } letters[] = {{'d', 0xE4}, {'D', 0xC4}, {'m', 0xEC}, {'M', 0xCC}, {'y', 0xE3}, {'Y', 0xC3},
                 {'h', 0xF7}, {'H', 0xD7}, {'n', 0xEC}, {'N', 0xCC}, {'s', 0xF1}, {'S', 0xD1}};
  for (const auto& l : letters) t[static_cast<unsigned char>(l.latin)] = static_cast<char>(l.russian);
  return t;
}
constexpr std::array<char, 256> kMaskLetters = MakeMaskLetters();

// The date-time a whole number of months after value, the day kept or, where
// the target month is shorter, moved to its last day; the time of day kept.
bool AddMonths(TDateTime value, int64_t months, TDateTime& result) {
  int y, m, d, h, mi, s, ms;
  DecodeDate(value, y, m, d);
  DecodeTime(value, h, mi, s, ms);
  // Months are numbered from year 0, which lets division carry over years. For 31.01.2021 plus 1
  // the index is 2021 * 12 + 0 + 1 = 24253, giving year 2021, remainder 1, so February, and the
  // day drops from 31 to 28.
  const int64_t index = y * 12LL + (m - 1) + months;
  // Allows January of year 1 through December 9999; the check comes before the narrowing to int
  // below.
  if (index < 12 || index > 9999 * 12LL + 11) return false;
  const int ny = static_cast<int>(index / 12);
  const int nm = static_cast<int>(index % 12) + 1;
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(ny, nm, std::min(d, DaysInMonth(ny, nm)), date) || !TryEncodeTime(h, mi, s, ms, time))
    return false;
  result = ComposeDateTime(date, time);
  return true;
}

// Whole calendar months from the earlier to the later date-time: the largest
// n for which the earlier one moved on by n months does not pass the later.
// (Counting by elapsed fractions of the two end periods gave 0 full years
// between 15.03.2021 and 15.03.2022 and counted a period twice when the
// earlier date lay on a period's first day.)
int64_t WholeMonthsBetween(TDateTime a, TDateTime b) {
  const TDateTime low = std::min(a, b);
  const TDateTime high = std::max(a, b);
  int ly, lm, ld, hy, hm, hd;
  DecodeDate(low, ly, lm, ld);
  DecodeDate(high, hy, hm, hd);
  int64_t n = (hy - ly) * 12LL + (hm - lm);
  TDateTime moved = 0;
  // The estimate ignores day and time, so it can be one too high. From 15.03.2021 10:00 to
  // 15.03.2022 09:00 it is 12, but moving on by 12 months passes the later value, leaving 11
  // months and 0 full years. From 31.01.2021 to 28.02.2021 it stays 1, because the moved day is
  // cut to 28.
  if (n > 0 && (!AddMonths(low, n, moved) || moved > high)) --n;
  return std::max<int64_t>(n, 0);
}

// Splits at delimiters outside double quotes; calls part(begin, end) for
// every part and returns the number of delimiters outside quotes plus one.
template <class Part>
int32_t ForEachQuotedPart(std::string_view text, char delim, Part&& part) {
  // Each quote toggles the state, so after an unclosed quote the rest of the text is one part.
  bool quoted = false;
  size_t start = 0;
  int32_t count = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == delim && !quoted) {
      part(text.substr(start, i - start));
      start = i + 1;
      ++count;
    }
  }
  // The tail is reported even when empty: "a;b;" split at ";" gives three parts, the last one
  // empty.
  part(text.substr(start));
  return count;
}

}  // namespace

void SplitSeconds(int64_t seconds, int32_t& hours, int32_t& minutes, int32_t& secs) {
  hours = static_cast<int32_t>(seconds / 3600);
  const int64_t rest = seconds % 3600;
  minutes = static_cast<int32_t>(rest / 60);
  secs = static_cast<int32_t>(rest % 60);
}

std::string FormatMaskToRussian(std::string_view mask) {
  std::string out(mask);
  for (char& c : out) c = kMaskLetters[static_cast<unsigned char>(c)];
  return out;
}

int32_t FullYearsBetween(TDateTime a, TDateTime b) { return static_cast<int32_t>(WholeMonthsBetween(a, b) / 12); }
int32_t FullMonthsBetween(TDateTime a, TDateTime b) { return static_cast<int32_t>(WholeMonthsBetween(a, b)); }

bool IsDigitChar(char c) { return kDecimalDigits.find(c) != std::string_view::npos; }

void SplitQuotedA(std::vector<std::string_view>& items, std::string_view text, char delim, bool countOnly,
                  int32_t& count) {
  items.clear();
  if (text.empty()) return;
  if (countOnly) {
    items.emplace_back();
    count = ForEachQuotedPart(text, delim, [](std::string_view) {});
    return;
  }
  count = ForEachQuotedPart(text, delim, [&](std::string_view part) { items.push_back(part); });
}

void SplitQuotedCharSums(std::vector<int32_t>& sums, std::string_view text, char delim, bool countOnly,
                         int32_t& count) {
  sums.clear();
  if (text.empty()) return;
  // Unlike SplitQuotedA, counting leaves the vector empty here.
  if (countOnly) {
    count = ForEachQuotedPart(text, delim, [](std::string_view) {});
    return;
  }
  count = ForEachQuotedPart(text, delim, [&](std::string_view part) {
    int32_t sum = 0;
    // The cast keeps windows-1251 bytes from 0x80 up positive where char is signed. Quotes are
    // summed too, 34 each.
    for (char c : part) sum += static_cast<unsigned char>(c);
    sums.push_back(sum);
  });
}

void ClearStringArray(std::vector<std::string>& items) { items.clear(); }

int IndexOfStrA(std::string_view text, std::span<const std::string> items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) return static_cast<int>(i);
  return -1;
}

int IndexOfStrOpenA(std::string_view text, std::initializer_list<std::string_view> items) {
  int i = 0;
  for (std::string_view item : items) {
    if (item == text) return i;
    ++i;
  }
  return -1;
}

int64_t ParseWidthDecimals(std::string_view text) {
  auto part = [](std::string_view s) {
    int32_t v;
    return TryStrToIntA(s, v) ? v : -1;
  };
  int32_t width, decimals = 0;
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    width = part(text);
  } else {
    width = part(text.substr(0, dot));
    decimals = part(text.substr(dot + 1));
  }
  // Going through uint32_t stops a width of -1 from sign-extending over the decimals. "10.2" packs
  // as 10 + 2 * 2^32 = 8589934602.
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(width)) |
                              (static_cast<uint64_t>(static_cast<uint32_t>(decimals)) << 32));
}

std::string ScaleText(int32_t n) {
  try {
    if (n >= 0) {
      // The power in single precision, truncated: exact up to 10^10.
      TExtendedX87 power;
      X87Power10(power, n);
      const float single = static_cast<float>(power.Value());
      // The bound is 2^63, so 10^18 passes and 10^19 fails. The negated comparison also rejects
      // NaN, and it must precede the integer cast, which is undefined outside the range.
      if (!(std::fabs(single) < 9223372036854775808.0f)) throw EConvertError("Invalid floating point operation");
      char buf[24];
      const int len = UInt64ToDigits(buf, static_cast<uint64_t>(static_cast<int64_t>(single)), false);
      return std::string(buf, static_cast<size_t>(len));
    }
    TExtendedX87 power;
    X87Power10(power, -n);
    const TExtendedX87 value = TExtendedX87(1) / power;
    char buf[kFloatTextBufferSize];
    // A negative n asks for -n decimals, just enough to show the final 1: for -3, 1 / 1000 with
    // three decimals.
    const int len = FloatToTextA(buf, value, ffNumber, 1, -n, FormatSettings(), true);
    return std::string(buf, static_cast<size_t>(len));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой получения описания для размерности \"%d\".", n));
  }
}

std::string DecodeCharCodes(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return Utf8ToCp1251(text);
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    // Empty pieces come from a leading, trailing or doubled backslash and add nothing.
    if (piece.empty()) continue;
    int32_t code = 0;
    std::string_view rest;
    // A piece of up to three characters may be a code as a whole; otherwise up to three leading
    // digits form the code and the remainder is text. "A\065B" gives the pieces "A" and "065B",
    // and so "AAB".
    if (piece.size() > 3 || !TryStrToIntA(piece, code)) {
      size_t digits = 0;
      code = 0;
      while (digits < 3 && digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9')
        code = code * 10 + (piece[digits++] - '0');
      rest = piece.substr(digits);
    }
    // Code 0 writes no byte, and codes above 255 keep their low eight bits, so 300 becomes 44.
    if (code > 0) out += static_cast<char>(code & 0xFF);
    out += Utf8ToCp1251(rest);
  }
  return out;
}

}  // namespace zavek
