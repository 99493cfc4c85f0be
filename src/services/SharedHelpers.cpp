#include "services/SharedHelpers.h"

#include <cstdio>

#include "Common/kernel/StrUtilsA.h"
#include "Common/system/SystemInfo.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/Guid.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

bool IsSeparator(char c, std::string_view separators) { return separators.find(c) != std::string_view::npos; }

// Decimal digits at fixed positions; false for anything else.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string FormatIntThousands(int64_t value) {
  const std::string separator = Cp1251ToUtf8(std::string_view(&FormatSettings().ThousandSeparator, 1));
  const std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : uint64_t(value));
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string FormatIntThousandsOrZero(int64_t value) { return FormatIntThousands(value); }

std::string FormatHMS(int hours, int minutes, int seconds) {
  return StrFormat("%.2d:%.2d:%.2d", hours, minutes, seconds);
}

std::string FormatByteSize(int64_t size) {
  static const char* const kUnits[] = {"Kb", "Mb", "Gb", "Tb"};
  if (size < 1024) return StrFormat("%db", static_cast<int>(size));
  double scaled = static_cast<double>(size);
  for (const char* unit : kUnits) {
    scaled /= 1024.0;
    if (scaled < 1024.0) {
      std::string text = StrFormat("%.2f%s", scaled, unit);
      const size_t point = text.find('.');
      if (point != std::string::npos) text[point] = FormatSettings().DecimalSeparator;
      return text;
    }
  }
  return {};
}

std::string FormatDurationMs(uint32_t ms) {
  const uint32_t days = ms / 86'400'000, hours = (ms / 3'600'000) % 24, minutes = (ms / 60'000) % 60,
                 seconds = (ms / 1000) % 60, millis = ms % 1000;
  std::string out;
  auto part = [&out](const std::string& text) { out += (out.empty() ? "" : " ") + text; };
  if (days > 0) part(StrFormat("%u дн", days));
  if (hours > 0 || !out.empty()) part(StrFormat("%u ч", hours));
  if (minutes > 0 || !out.empty()) part(StrFormat("%u мин", minutes));
  part(StrFormat("%u сек", seconds));
  if (days == 0 && hours == 0 && minutes == 0) part(StrFormat("%u мс", millis));
  return out;
}

std::string IntToStr3(int value) {
  std::string text = StrFormat("%3d", value);
  for (char& c : text)
    if (c == ' ') c = '0';
  return text;
}

TDateTime ParseDateDDMMYYYY(std::string_view text) {
  int day = 0, month = 0, year = 0;
  if (!ReadDigits(text, 0, 2, day) || !ReadDigits(text, 3, 2, month) || !ReadDigits(text, 6, 4, year))
    throw EConvertError(StrFormat("'%s' is not a valid date", Cp1251ToUtf8(text).c_str()));
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date))
    throw EConvertError(
        StrFormat("Неверные аргументы для функции EncodeDate(Year=%d, Month=%d, Day=%d).", year, month, day));
  return date;
}

char DetectDateSeparator(std::string_view format) {
  auto isDateLetter = [](char c) {
    return c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y';
  };
  for (size_t i = 1; i < format.size(); ++i)
    if (isDateLetter(format[i - 1]) && !isDateLetter(format[i])) return format[i];
  return FormatSettings().DateSeparator;
}

TDateTime StrToDateByFormat(std::string_view text, std::string_view format, TDateTime def) {
  const char separator = DetectDateSeparator(format);
  // The order of day, month and year as the format gives them.
  std::string order;
  for (char c : format) {
    const char l = AsciiLower(c);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) return def;
  int parts[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find(separator, start) : text.size();
    if (end == std::string_view::npos) return def;
    int32_t v = 0;
    if (!TryStrToIntA(text.substr(start, end - start), v)) return def;
    parts[i] = v;
    start = end + 1;
  }
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) (order[i] == 'd' ? day : order[i] == 'm' ? month : year) = parts[i];
  if (year < 100) year += 2000;
  TDateTime date = 0;
  return TryEncodeDate(year, month, day, date) ? date : def;
}

int WordCount(std::string_view text, std::string_view separators) {
  int count = 0;
  bool inWord = false;
  for (char c : text) {
    const bool sep = IsSeparator(c, separators);
    if (!sep && !inWord) ++count;
    inWord = !sep;
  }
  return count;
}

std::string ExtractWordA(int n, std::string_view text, std::string_view separators) {
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i], separators)) ++i;
    const size_t start = i;
    while (i < text.size() && !IsSeparator(text[i], separators)) ++i;
    if (i > start && ++count == n) return std::string(text.substr(start, i - start));
  }
  return {};
}

std::vector<std::string> SplitByDoubleSlash(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t pos; (pos = text.find("//", start)) != std::string_view::npos; start = pos + 2)
    parts.emplace_back(text.substr(start, pos - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

int64_t MulTrunc(int64_t value, double factor) { return ScaleTrunc(value, factor); }

std::string NewGuidText() { return NewGUIDText().substr(1, 32); }

std::string NewUniqueID() { return "ID" + NewGuidText(); }

uint64_t GetAvailPhysMemory() { return FreePhysMemory(); }
uint64_t GetAvailVirtualMemory() { return FreeVirtualMemory(); }

std::string ByteToBitString(uint64_t value, int bits) {
  std::string out;
  for (int i = 0; i < bits; ++i) out += BitIsSet(value, i) ? '1' : '0';
  return out;
}

int Utf8TailIncomplete(const char* buffer, int& len) {
  if (len <= 0 || static_cast<unsigned char>(buffer[len - 1]) < 0x80) return 0;
  int lead = len - 1;
  while (lead > 0 && (static_cast<unsigned char>(buffer[lead]) & 0xC0) == 0x80) --lead;
  const unsigned char b = static_cast<unsigned char>(buffer[lead]);
  const int expected = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  const int have = len - lead;
  if (have == expected) return 0;
  len = lead;
  return have;
}

std::string CopyFieldBytes(const char* buffer, int len, int64_t start, bool& found) {
  // Any negative start is taken as "not in this block", not only -1.
  found = len > 0 && start >= 0 && buffer != nullptr;
  if (!found) return Utf8ToCp1251("Не определена. Возможно, находится в другом блоке данных, либо отсутствует.");
  return std::string(buffer + start, static_cast<size_t>(len));
}

}  // namespace zavek
