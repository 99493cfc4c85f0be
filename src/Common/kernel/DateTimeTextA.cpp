#include "Common/kernel/DateTimeTextA.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

bool WordInt(int n, std::string_view text, const TByteSet& delims, int32_t& value) {
  return TryStrToIntA(StrExtractWord(n, text, delims, false), value);
}

bool StartsWithNoCase(const char* p, const char* end, std::string_view word) {
  return end - p >= static_cast<ptrdiff_t>(word.size()) && AsciiSameText(std::string_view(p, word.size()), word);
}

// Bytes of a pattern: copied as they are, copied but remembered as the last
// letter seen (an M after an H means minutes), or a directive.
enum TPatternByte : uint8_t { pbCopy = 0, pbLetter = 1, pbDirective = 2 };

constexpr std::array<uint8_t, 256> MakePatternBytes() {
  std::array<uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[AsciiLower(c)] = pbLetter;
  for (char c : std::string_view("YMDEGHNSZTAC")) t[static_cast<unsigned char>(c)] = t[static_cast<unsigned char>(AsciiLower(c))] = pbDirective;
  t['/'] = t[':'] = t['\''] = t['"'] = pbDirective;
  return t;
}
constexpr std::array<uint8_t, 256> kPatternBytes = MakePatternBytes();

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes into the caller's buffer up to FEnd, the byte kept for the NUL. The
// position is held in a local of the loop (stores through a char pointer
// could otherwise change any member) and handed over around nested formats.
class TDateTimeFormatter {
 public:
  TDateTimeFormatter(char* buf, int bufSize, const TFormatSettings& settings, TDateTime value)
      : FPos(buf), FEnd(buf + bufSize - 1), FSettings(settings), FValue(value) {}

  // Named formats inside named formats are expanded once more at most: a
  // third level writes nothing, so a format that names itself cannot recurse.
  void Append(std::string_view fmt) {
    if (FLevel >= 2) return;
    ++FLevel;
    AppendLevel(fmt.data(), fmt.data() + fmt.size());
    --FLevel;
  }
  char* Pos() const { return FPos; }

 private:
  // The value is rounded to milliseconds once (half away from zero, the rule
  // of DecodeDate and DecodeTime), and its date and its time of day are split
  // off when a directive first needs them: the date by civil-calendar
  // arithmetic in 32 bits, which costs less than the calendar's general
  // routines on this path.
  void Round() {
    if (FRounded) return;
    FRounded = true;
    const double x = FValue * static_cast<double>(MSecsPerDay);
    if (!(std::fabs(x) < 0x1p62)) {  // NaN, infinities and values far beyond the calendar
      FMs = 0;
      FOutOfRange = true;
      return;
    }
    FMs = static_cast<int64_t>(x);  // toward zero first
    const double frac = x - static_cast<double>(FMs);
    FMs += static_cast<int64_t>(frac >= 0.5) - static_cast<int64_t>(frac <= -0.5);  // no branch: fractions are random
  }
  // Days since 01.01.0001, that day being 1.
  int64_t DayNumber() {
    Round();
    return DateDelta + FMs / MSecsPerDay;
  }
  void SplitDate() {
    if (FDateSplit) return;
    FDateSplit = true;
    const int64_t dayNumber = DayNumber();
    if (FOutOfRange || dayNumber <= 0 || dayNumber > 3652059) return;  // outside 01.01.0001..31.12.9999: zeros
    // Days since 01.03.0000 split into century, year of the century, month
    // and day by multiplications and shifts only (Neri and Schneider's
    // Euclidean affine functions); years start in March so that the leap day
    // comes last.
    const auto n = static_cast<uint32_t>(dayNumber + 305);
    const uint32_t n1 = 4 * n + 3;
    const uint32_t century = n1 / 146097;
    const uint32_t nc = n1 % 146097 / 4;
    const uint64_t p2 = uint64_t{2939745} * (4 * nc + 3);
    const auto yearOfCentury = static_cast<uint32_t>(p2 >> 32);
    const uint32_t dayOfYear = static_cast<uint32_t>(p2) / 2939745 / 4;
    const uint32_t n3 = 2141 * dayOfYear + 197913;
    const uint32_t january = dayOfYear >= 306;
    FYear = static_cast<int>(100 * century + yearOfCentury + january);
    FMonth = static_cast<int>(january ? n3 / 65536 - 12 : n3 / 65536);
    FDay = static_cast<int>(n3 % 65536 / 2141 + 1);
  }
  void SplitTime() {
    if (FTimeSplit) return;
    FTimeSplit = true;
    Round();
    if (FOutOfRange) return;
    // Each field straight from the milliseconds of the day, not one from
    // another, so that the divisions do not wait for each other.
    const auto msOfDay = static_cast<uint32_t>((FMs < 0 ? -FMs : FMs) % MSecsPerDay);
    FMSec = static_cast<int>(msOfDay % 1000);
    FSec = static_cast<int>(msOfDay / 1000 % 60);
    FMin = static_cast<int>(msOfDay / 60000 % 60);
    FHour = static_cast<int>(msOfDay / 3600000);
  }

  // 0 for Sunday, as the settings' day names are kept.
  int DayOfWeek() { return static_cast<int>(((DayNumber() % 7) + 7) % 7); }

  void AppendLevel(const char* f, const char* fEnd) {
    char* o = FPos;
    char* const end = FEnd;
    auto put = [&](char c) {
      if (o < end) *o++ = c;
    };
    auto puts = [&](std::string_view s) {
      const size_t n = std::min(s.size(), static_cast<size_t>(end - o));
      std::memcpy(o, s.data(), n);
      o += n;
    };
    // The number with at least minDigits digits, zeros in front. Two- and
    // four-digit fields, the common ones, are written by digit pairs.
    auto number = [&](int value, int minDigits) {
      const auto v = static_cast<unsigned>(value);
      if (v < 100 && minDigits <= 2 && end - o >= 2) {
        if (v >= 10 || minDigits == 2) {
          std::memcpy(o, kDigitPairs + 2 * v, 2);
          o += 2;
        } else {
          *o++ = static_cast<char>('0' + v);
        }
        return;
      }
      if (v < 10000 && minDigits == 4 && end - o >= 4) {
        std::memcpy(o, kDigitPairs + 2 * (v / 100), 2);
        std::memcpy(o + 2, kDigitPairs + 2 * (v % 100), 2);
        o += 4;
        return;
      }
      char tmp[16];
      int n = 0;
      unsigned rest = v;
      do {
        tmp[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      } while (rest != 0);
      while (n < minDigits) tmp[n++] = '0';
      while (n > 0) put(tmp[--n]);
    };
    auto nested = [&](std::string_view fmt) {
      FPos = o;
      Append(fmt);
      o = FPos;
    };
    char lastToken = ' ';
    bool use12Hour = false;
    while (f < fEnd) {
      const char starter = *f++;
      const uint8_t kind = kPatternBytes[static_cast<unsigned char>(starter)];
      if (kind != pbDirective) {
        if (kind == pbLetter) lastToken = AsciiUpper(starter);
        put(starter);
        continue;
      }
      char token = AsciiUpper(starter);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      auto count = [&] {
        int c = 1;
        while (f < fEnd && *f == starter) {
          ++f;
          ++c;
        }
        return c;
      };
      switch (token) {
        case 'Y': {
          const int c = count();
          SplitDate();
          if (c <= 2)
            number(FYear % 100, 2);
          else
            number(FYear, 4);
          break;
        }
        case 'M': {
          const int c = count();
          SplitDate();
          if (c <= 2)
            number(FMonth, c);
          else if (FMonth >= 1 && FMonth <= 12)
            puts(c == 3 ? FSettings.ShortMonthNames[FMonth - 1] : FSettings.LongMonthNames[FMonth - 1]);
          break;
        }
        case 'D': {
          const int c = count();
          SplitDate();
          if (c <= 2)
            number(FDay, c);
          else if (c == 3)
            puts(FSettings.ShortDayNames[DayOfWeek()]);
          else if (c == 4)
            puts(FSettings.LongDayNames[DayOfWeek()]);
          else
            nested(c == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat);
          break;
        }
        case 'E': {  // year of the era: the Gregorian calendar has no other
          const int c = count();
          SplitDate();
          if (c <= 2)
            number(c == 1 ? FYear : FYear % 100, c);
          else
            number(FYear, 4);
          break;
        }
        case 'G':  // era names: the settings hold none
          count();
          break;
        case 'H': {
          const int c = count();
          SplitTime();
          // A 12-hour clock when an AM/PM indicator follows before the next H.
          bool quoted = false;
          for (const char* p = f; p < fEnd; ++p) {
            const char ch = *p;
            if ((ch == 'A' || ch == 'a') && !quoted) {
              if (StartsWithNoCase(p, fEnd, "AM/PM") || StartsWithNoCase(p, fEnd, "A/P") ||
                  StartsWithNoCase(p, fEnd, "AMPM"))
                use12Hour = true;
              break;
            }
            if (ch == 'H' || ch == 'h') break;
            if (ch == '\'' || ch == '"') quoted = !quoted;
          }
          int h = FHour;
          if (use12Hour) {
            if (h == 0)
              h = 12;
            else if (h > 12)
              h -= 12;
          }
          number(h, c > 2 ? 2 : c);
          break;
        }
        case 'N': {
          const int c = count();
          SplitTime();
          number(FMin, c > 2 ? 2 : c);
          break;
        }
        case 'S': {
          const int c = count();
          SplitTime();
          number(FSec, c > 2 ? 2 : c);
          break;
        }
        case 'Z': {
          const int c = count();
          SplitTime();
          number(FMSec, c > 3 ? 3 : c);
          break;
        }
        case 'T': {
          const int c = count();
          nested(c == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
          break;
        }
        case 'A': {
          SplitTime();
          const char* p = f - 1;
          if (StartsWithNoCase(p, fEnd, "AM/PM")) {
            puts(std::string_view(FHour >= 12 ? p + 3 : p, 2));
            f = p + 5;
            use12Hour = true;
          } else if (StartsWithNoCase(p, fEnd, "A/P")) {
            put(FHour >= 12 ? p[2] : p[0]);
            f = p + 3;
            use12Hour = true;
          } else if (StartsWithNoCase(p, fEnd, "AMPM")) {
            puts(FHour < 12 ? FSettings.TimeAMString : FSettings.TimePMString);
            f = p + 4;
            use12Hour = true;
          } else if (StartsWithNoCase(p, fEnd, "AAAA")) {
            puts(FSettings.LongDayNames[DayOfWeek()]);
            f = p + 4;
          } else if (StartsWithNoCase(p, fEnd, "AAA")) {
            puts(FSettings.ShortDayNames[DayOfWeek()]);
            f = p + 3;
          } else {
            put(starter);
          }
          break;
        }
        case 'C': {
          count();
          nested(FSettings.ShortDateFormat);
          SplitTime();
          if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
            put(' ');
            nested(FSettings.LongTimeFormat);
          }
          break;
        }
        case '/':
          if (FSettings.DateSeparator != '\0') put(FSettings.DateSeparator);
          break;
        case ':':
          if (FSettings.TimeSeparator != '\0') put(FSettings.TimeSeparator);
          break;
        default: {  // a quote: the text up to the same quote, without the quotes
          const char* start = f;
          while (f < fEnd && *f != starter) ++f;
          puts(std::string_view(start, static_cast<size_t>(f - start)));
          if (f < fEnd) ++f;
        }
      }
    }
    FPos = o;
  }

  char* FPos;
  char* const FEnd;
  const TFormatSettings& FSettings;
  const TDateTime FValue;
  int FLevel = 0;
  bool FRounded = false;
  bool FOutOfRange = false;  // every field reads 0
  bool FDateSplit = false;
  bool FTimeSplit = false;
  int64_t FMs = 0;
  int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
};

}  // namespace

bool TryTextToDateDMY(std::string_view text, TDateTime& date, char separator) {
  TByteSet delims;
  delims.Include(separator);
  int32_t day, month, year;
  if (!WordInt(3, text, delims, year) || !WordInt(2, text, delims, month) || !WordInt(1, text, delims, day))
    return false;
  return TryEncodeDate(year, month, day, date);
}

bool TryTextToTimeHMSZ(std::string_view text, TDateTime& time, char separator) {
  TByteSet delims;
  delims.Include(separator);
  int32_t part[4];
  for (int n = 0; n < 4; ++n)
    if (!WordInt(n + 1, text, delims, part[n])) return false;
  return TryEncodeTime(part[0], part[1], part[2], part[3], time);
}

bool TextToDateTimeByWords(std::string_view text, TExtendedX87& value, int requiredWords, char dateSeparator,
                           char timeSeparator) {
  TExtendedX87 number;
  if (TextToExtendedA(text.data(), static_cast<int>(text.size()), number, FormatSettings())) {
    value = number;
    return true;
  }
  TByteSet delims;
  delims.Include(dateSeparator).Include(timeSeparator).Include(' ');
  int words = StrWordCount(text, delims);
  // The failures carry no message to the caller: a false result is all it
  // gets, so none is built.
  if (words < requiredWords || words < 3) return false;
  enum { kDay, kMonth, kYear, kHour, kMinute, kSecond, kMSec, kSlots };
  int32_t slot[kSlots] = {};
  int first = 0;
  if (text.find(dateSeparator) == std::string_view::npos && text.find(' ') == std::string_view::npos) {
    slot[kDay] = 30;
    slot[kMonth] = 12;
    slot[kYear] = 1899;
    first = kHour;
    words += 3;
  }
  if (requiredWords == 0) requiredWords = words;
  // Only seven components exist: a text that asks for more is refused.
  if (requiredWords > kSlots) return false;
  for (int s = first, n = 1; s < requiredWords; ++s, ++n)
    if (!TryStrToIntA(StrExtractWord(n, text, delims, false), slot[s])) return false;
  TDateTime date, time;
  if (!TryEncodeDate(slot[kYear], slot[kMonth], slot[kDay], date) ||
      !TryEncodeTime(slot[kHour], slot[kMinute], slot[kSecond], slot[kMSec], time))
    return false;
  value = ComposeDateTime(date, time);
  return true;
}

int DateTimeToTextA(char* buf, int bufSize, std::string_view format, TDateTime value,
                    const TFormatSettings& settings) {
  if (bufSize <= 0) return 0;
  TDateTimeFormatter formatter(buf, bufSize, settings, value);
  formatter.Append(format.empty() ? std::string_view("C") : format);
  *formatter.Pos() = '\0';
  return static_cast<int>(formatter.Pos() - buf);
}

int DateTimeToTextA(char* buf, int bufSize, std::string_view format, TDateTime value) {
  return DateTimeToTextA(buf, bufSize, format, value, FormatSettings());
}

TExtendedX87 StrToTimeA(std::string_view text) {
  TExtendedX87 value{0.0L};
  bool ok;
  if (const size_t point = text.find('.'); point != std::string_view::npos) {
    // Milliseconds after "." belong to the time, not to a date.
    std::string words(text);
    words[point] = ':';
    TDateTime time = 0;
    ok = TryTextToTimeHMSZ(words, time, ':');
    if (ok) value = TExtendedX87(static_cast<long double>(time));
  } else {
    ok = TextToDateTimeByWords(text, value, 0, '.', ':');
  }
  if (!ok)
    throw EConvertError(StrFormat("'%s' is not a valid time", Cp1251ToUtf8(text).c_str()));
  return value;
}

TExtendedX87 StrToDateTimeA(std::string_view text) {
  TExtendedX87 value{0.0L};
  if (!TextToDateTimeByWords(text, value, 0, '.', ':'))
    throw EConvertError(StrFormat("'%s' is not a valid date and time", Cp1251ToUtf8(text).c_str()));
  return value;
}

}  // namespace zavek
