#include "Common/SyValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Exception.h"

namespace zavek {
namespace {

// Days from 1970-01-01 to 30.12.1899, the zero of a date-time value.
constexpr int64_t kDateDelta = -25569;
constexpr int64_t kMSecsPerDay = 86400000;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Proleptic Gregorian calendar through day counts (days since 1970-01-01).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

bool ReadNumber(std::string_view& s, int maxDigits, int& out) {
  int n = 0, v = 0;
  while (!s.empty() && n < maxDigits && s.front() >= '0' && s.front() <= '9') {
    v = v * 10 + (s.front() - '0');
    s.remove_prefix(1);
    ++n;
  }
  out = v;
  return n > 0;
}

bool Expect(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::string SyTextFromFloat(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return "0";
  // 15 significant digits, correctly rounded: "d.dddddddddddddde+XX".
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exp10 = 0;
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+'), sci.data() + sci.size(), exp10);
  // Digits before the decimal point.
  const int before = exp10 + 1;
  std::string out;
  if (negative) out.push_back('-');
  if (before > 15 || before < -3) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.append(std::to_string(exp10));
  } else if (before <= 0) {
    out.append("0.");
    out.append(static_cast<size_t>(-before), '0');
    out.append(digits);
  } else {
    const size_t b = static_cast<size_t>(before);
    if (digits.size() <= b) {
      out.append(digits);
      out.append(b - digits.size(), '0');
    } else {
      out.append(digits, 0, b);
      out.push_back('.');
      out.append(digits, b, std::string::npos);
    }
  }
  return out;
}

bool SyTextToFloat(std::string_view s, double& v) {
  s = TrimBlanks(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Only the plain decimal form: no "inf", "nan" or hexadecimal floats.
  size_t i = (!s.empty() && s.front() == '-') ? 1 : 0;
  size_t mantissa = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa;
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  double out = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is refused. The exponent's sign tells
    // which: no mantissa of a double-sized text reaches 1E308 by itself.
    const size_t e = s.find_first_of("eE");
    if (e == std::string_view::npos || s[e + 1] != '-') return false;
    out = 0;
  } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    return false;
  }
  v = out;
  return true;
}

bool SyTextToInt64(std::string_view s, int64_t& v) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  uint64_t mag = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), mag, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  if (base == 16 && !negative) {
    v = static_cast<int64_t>(mag);  // hexadecimal spells the bit pattern
    return true;
  }
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  if (mag > limit) return false;
  v = negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
  return true;
}

std::string SyTextFromCurrency(int64_t ticks) {
  const bool negative = ticks < 0;
  const uint64_t mag = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  std::string out = negative ? "-" : "";
  out += std::to_string(mag / 10000);
  unsigned frac = static_cast<unsigned>(mag % 10000);
  if (frac != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%04u", frac);
    std::string f(buf);
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  return out;
}

std::string SyTextFromDateTime(double dt) {
  if (!std::isfinite(dt) || std::abs(dt) > 3.0e6) throw EConvertError("Invalid floating point date");
  const int64_t total = std::llround(dt * kMSecsPerDay);
  const int64_t days = total / kMSecsPerDay;
  int64_t ms = total % kMSecsPerDay;
  if (ms < 0) ms = -ms;
  int year, month, day;
  CivilFromDays(days + kDateDelta, year, month, day);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
  if (ms != 0) {
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " %02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  }
  return buf;
}

bool SyValidDate(int year, int month, int day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

double SyEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  const double date = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                          kDateDelta);
  const double time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMSecsPerDay;
  // Before the zero date the time of day is counted away from zero.
  return date < 0 ? date - time : date + time;
}

bool SyTextToDateTime(std::string_view s, double& dt) {
  s = TrimBlanks(s);
  int day, month, year;
  if (!ReadNumber(s, 2, day) || !Expect(s, '.') || !ReadNumber(s, 2, month) || !Expect(s, '.')) return false;
  std::string_view yearText = s;
  if (!ReadNumber(s, 4, year) || yearText.size() - s.size() != 4) return false;
  if (!SyValidDate(year, month, day)) return false;
  int hour = 0, min = 0, sec = 0, msec = 0;
  if (!s.empty()) {
    if (!Expect(s, ' ')) return false;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (!ReadNumber(s, 2, hour) || !Expect(s, ':') || !ReadNumber(s, 2, min)) return false;
    if (Expect(s, ':')) {
      if (!ReadNumber(s, 2, sec)) return false;
      if (Expect(s, '.') && !ReadNumber(s, 3, msec)) return false;
    }
    if (!s.empty() || hour > 23 || min > 59 || sec > 59) return false;
  }
  dt = SyEncodeDateTime(year, month, day, hour, min, sec, msec);
  return true;
}

}  // namespace zavek
