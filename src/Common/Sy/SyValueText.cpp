#include "Common/Sy/SyValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/NumTextA.h"
#include "platform/Calendar.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

// The program's fixed formats, whatever the process-wide settings say
// before start-up has set them.
const TFormatSettings& TreeTextSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s = TFormatSettings::UserDefault();
    s.DecimalSeparator = '.';
    s.DateSeparator = '.';
    s.TimeSeparator = ':';
    s.ShortDateFormat = s.LongDateFormat = "dd.MM.yyyy";
    s.ShortTimeFormat = s.LongTimeFormat = "hh:nn:ss.zzz";
    return s;
  }();
  return settings;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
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
  char buf[kFloatTextBufferSize];
  int n = FloatToTextA(buf, TExtendedX87(v), ffGeneral, 15, 0, TreeTextSettings(), true);
  return std::string(buf, static_cast<size_t>(n));
}

bool SyTextToFloat(std::string_view s, double& v) {
  TExtendedX87 x;
  if (!TextToExtendedA(s.data(), static_cast<int>(s.size()), x, TreeTextSettings())) return false;
  const double d = x.ToDouble();
  if (!std::isfinite(d)) return false;
  v = d;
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
  char buf[kFloatTextBufferSize];
  int n = FloatToTextA(buf, &ticks, fvCurrency, ffGeneral, 19, 0, TreeTextSettings(), false);
  return std::string(buf, static_cast<size_t>(n));
}

std::string SyTextFromDateTime(double dt) {
  if (!std::isfinite(dt) || std::abs(dt) > 3.0e6) throw EConvertError("Invalid floating point date");
  char buf[64];
  int n = DateTimeToTextA(buf, sizeof buf, "c", dt, TreeTextSettings());
  return std::string(buf, static_cast<size_t>(n));
}

bool SyTextToDateTime(std::string_view s, double& dt) {
  s = TrimBlanks(s);
  int day, month, year;
  if (!ReadNumber(s, 2, day) || !Expect(s, '.') || !ReadNumber(s, 2, month) || !Expect(s, '.')) return false;
  std::string_view yearText = s;
  if (!ReadNumber(s, 4, year) || yearText.size() - s.size() != 4) return false;
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date)) return false;
  int hour = 0, min = 0, sec = 0, msec = 0;
  if (!s.empty()) {
    if (!Expect(s, ' ')) return false;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (!ReadNumber(s, 2, hour) || !Expect(s, ':') || !ReadNumber(s, 2, min)) return false;
    if (Expect(s, ':')) {
      if (!ReadNumber(s, 2, sec)) return false;
      if (Expect(s, '.') && !ReadNumber(s, 3, msec)) return false;
    }
    if (!s.empty()) return false;
  }
  TDateTime time;
  if (!TryEncodeTime(hour, min, sec, msec, time)) return false;
  dt = ComposeDateTime(date, time);
  return true;
}

}  // namespace zavek
