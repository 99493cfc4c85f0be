#include "Common/kernel/DateTimeDecode.h"

#include <string>

#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

constexpr const char* kRussianNames[12] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                           "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
constexpr const char* kEnglishNames[12] = {"january", "february", "march",     "april",   "may",      "june",
                                           "july",    "august",   "september", "october", "november", "december"};
// The abbreviations in search order; Russian ones point to the Russian names.
constexpr const char* kAbbreviations[24] = {"янв", "jan", "фев", "feb", "мар", "mar", "апр", "apr",
                                            "май", "may", "июн", "jun", "июл", "jul", "авг", "aug",
                                            "сен", "sep", "окт", "oct", "ноя", "nov", "дек", "dec"};

struct MonthTables {
  std::string names[2][12];
  TMonthInfo infos[2][12];
  struct Abbreviation {
    unsigned char lower[3];
    const TMonthInfo* month;
  } abbreviations[24];

  MonthTables() {
    for (int lang = 0; lang < 2; ++lang)
      for (int m = 0; m < 12; ++m) {
        names[lang][m] = Utf8ToCp1251(lang == 0 ? kRussianNames[m] : kEnglishNames[m]);
        infos[lang][m] = {names[lang][m], static_cast<uint8_t>(names[lang][m].size()), static_cast<uint8_t>(m + 1)};
      }
    for (int i = 0; i < 24; ++i) {
      const std::string a = Utf8ToCp1251(kAbbreviations[i]);
      if (a.size() != 3) throw Exception("Сбой подготовки наименований месяца для разбора календарных значений.");
      for (int k = 0; k < 3; ++k) abbreviations[i].lower[k] = Cp1251Lower(static_cast<unsigned char>(a[k]));
      abbreviations[i].month = &infos[i % 2][i / 2];
    }
  }
};

const MonthTables& Months() {
  static const MonthTables t;
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A part's text as a number: an optional minus and decimal digits; empty text
// is 0, any other character makes it -1. The text is at most 9 characters.
int PartToInt(const char* s) {
  bool negative = false;
  if (*s == '-') {
    negative = true;
    ++s;
  }
  int v = 0;
  for (; *s; ++s) {
    if (!IsDigit(*s)) return -1;
    v = v * 10 + (*s - '0');
  }
  return negative ? -v : v;
}

// The month of a full name at pos: -1 when the next Leng bytes differ from
// the name. Letters of both alphabets are compared without regard to case, as
// the abbreviations are, so that "Январь" reads like "январь" and "January".
int CompareMonthName(const TMonthInfo& m, const char* data, int len, int pos) {
  for (int k = 0; k < m.Leng; ++k) {
    const unsigned char c = pos + k < len ? static_cast<unsigned char>(data[pos + k]) : 0;
    if (Cp1251Lower(c) != static_cast<unsigned char>(m.Name[k])) return -1;
  }
  return m.Numb;
}

// The one-pass reading of a text that has exactly the digit shape of the
// mask. True only when every digit and separator is in place, every part lies
// in its range and the date and time exist; the value is then what the
// general reading gives for the same text. Anything else is left to the
// general reading, which also decides every refusal.
bool DecodeFastShape(const unsigned char* s, const TDateTimeFormat& f, TDateTime& value) {
  const TDTFastShape& shape = f.Fast;
  if (shape.DayMonthYear) {
    // dd?mm?yyyy: the same checks as the walk below, in straight code.
    if (s[2] != static_cast<unsigned char>(shape.SepChr[0]) || s[5] != static_cast<unsigned char>(shape.SepChr[1]))
      return false;
    const unsigned d0 = s[0] - '0', d1 = s[1] - '0', m0 = s[3] - '0', m1 = s[4] - '0';
    const unsigned y0 = s[6] - '0', y1 = s[7] - '0', y2 = s[8] - '0', y3 = s[9] - '0';
    if ((d0 > 9) | (d1 > 9) | (m0 > 9) | (m1 > 9) | (y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9)) return false;
    const int day = static_cast<int>(d0 * 10 + d1), month = static_cast<int>(m0 * 10 + m1);
    const int year = static_cast<int>(((y0 * 10 + y1) * 10 + y2) * 10 + y3);
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1000 && TryEncodeDate(year, month, day, value);
  }
  for (int i = 0; i < shape.SepCount; ++i)
    if (s[shape.SepPos[i]] != static_cast<unsigned char>(shape.SepChr[i])) return false;
  int v[7];
  for (int i = 0; i < 7; ++i) v[i] = f.InitMsk[i];
  for (int i = 0; i < shape.PartCount; ++i) {
    const TDTFastPart& p = shape.Parts[i];
    const unsigned char* d = s + p.Pos;
    unsigned n = 0;
    for (int k = 0; k < p.Width; ++k) {
      const unsigned digit = static_cast<unsigned>(d[k]) - '0';
      if (digit > 9) return false;
      n = n * 10 + digit;
    }
    int x = static_cast<int>(n);
    if (p.ShortYear) x += x <= 50 ? 2000 : 1900;
    v[p.Slot] = x;
  }
  // The ranges of the pattern table: a four-digit year below 1000 is refused.
  if (v[diDay] < 1 || v[diDay] > 31 || v[diMonth] < 1 || v[diMonth] > 12 || v[diHour] > 23 || v[diMinute] > 59 ||
      v[diSecond] > 59)
    return false;
  TDateTime date = 0, time = 0;
  if (shape.HasDate && (v[diYear] < 1000 || !TryEncodeDate(v[diYear], v[diMonth], v[diDay], date))) return false;
  if (shape.HasTime && !TryEncodeTime(v[diHour], v[diMinute], v[diSecond], v[diMSec], time)) return false;
  value = shape.HasDate ? (shape.HasTime ? ComposeDateTime(date, time) : date) : time;
  return true;
}

}  // namespace

const TMonthInfo (&RussianMonths())[12] { return Months().infos[0]; }
const TMonthInfo (&EnglishMonths())[12] { return Months().infos[1]; }

const TMonthInfo* FindMonthAbbreviation(const char* p3) {
  const unsigned char a = Cp1251Lower(static_cast<unsigned char>(p3[0]));
  const unsigned char b = Cp1251Lower(static_cast<unsigned char>(p3[1]));
  const unsigned char c = Cp1251Lower(static_cast<unsigned char>(p3[2]));
  for (const auto& e : Months().abbreviations)
    if (e.lower[0] == a && e.lower[1] == b && e.lower[2] == c) return e.month;
  return nullptr;
}

const char* CenturyPrefix() {
  static const std::string prefix = [] {
    const int century = (CurrentYear() / 100) % 100;
    return std::string{static_cast<char>('0' + century / 10), static_cast<char>('0' + century % 10)};
  }();
  return prefix.c_str();
}

bool DecodeDateTimeFastShape(const char* data, int len, const TDateTimeFormat& f, TDateTime& value) {
  return data && len > 0 && len == f.Fast.Len && DecodeFastShape(reinterpret_cast<const unsigned char*>(data), f, value);
}

bool DateMaskWritesBackFastShape(const TDateTimeFormat& f, std::string_view outMask) {
  const TDTFastShape& shape = f.Fast;
  if (shape.Len == 0 || !shape.HasDate || shape.HasTime) return false;
  if (outMask != std::string_view(f.FmtStr, f.FmtLen)) return false;
  for (const auto& p : f.PartSeq) {
    switch (p.PTyp) {
      case fctDD:
      case fctMM:
        if (p.PLen != 2) return false;
        break;
      case fctYY:
        if (p.PLen != 4) return false;  // a two-digit year gains a century
        break;
      case fctSP:
        // The writer reads "/" and ":" as the settings' separators and
        // letters as patterns; these few it copies.
        for (char c : p.PStr)
          if (c != '.' && c != '-' && c != ' ') return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

bool DecodeDateTimeText(const char* data, int len, const TDateTimeFormat* f, TDateTime& value, bool allowRestart) {
  value = 0;
  if (!f || !data || len < 0) return false;
  if (len > 0 && len == f->Fast.Len && DecodeFastShape(reinterpret_cast<const unsigned char*>(data), *f, value))
    return true;
  const char* century = CenturyPrefix();
  auto at = [&](int i) -> char { return i < len ? data[i] : '\0'; };

  bool dateSeen = false, timeSeen = false, rangeError = false, skip = false;
  bool dateRestarted = false, timeRestarted = false;
  TDTFormatPartType skipKind = fptDate;
  int v[7];
  for (int i = 0; i < 7; ++i) v[i] = f->InitMsk[i];
  // The position is a full int: a restart always moves it forward, so the
  // walk ends however long the text is.
  int pos = 0;
  int idx = 0;

  while (idx <= f->PartSHB) {
    const TDTFormatPartInfo& part = f->Part(idx);
    const TDTFormatPartType kind = PartKind(part);
    if (skip) {
      pos = 0;
      if (kind == skipKind || kind == fptSep) {
        ++idx;
        continue;
      }
      skip = false;
    }
    if (pos >= len) break;

    if (part.PTyp == fctSP) {
      bool match = true;
      for (int k = 0; k < part.PLen; ++k)
        if (at(pos + k) != part.PStr[static_cast<size_t>(k)]) {
          match = false;
          break;
        }
      if (match) {
        if (rangeError) return false;
        pos += part.PLen;
        ++idx;
        continue;
      }
      // A mask that begins with a separator has no group to restart by.
      if (!allowRestart || (dateRestarted && timeRestarted) || idx == 0) return false;
      while (IsDigit(at(pos))) ++pos;
      if (PartKind(f->Part(idx - 1)) == fptDate) {
        // Only the time group is present: drop the date and read the time
        // group from the start of the text.
        skip = true;
        skipKind = fptDate;
        v[diYear] = v[diMonth] = v[diDay] = 0;
        dateSeen = false;
        rangeError = false;
        pos = 0;
        dateRestarted = true;
      } else {
        v[diHour] = v[diMinute] = v[diSecond] = v[diMSec] = 0;
        timeSeen = false;
        rangeError = false;
        pos += part.PLen;
        idx = 0;
        timeRestarted = true;
      }
      continue;
    }

    char buf[10] = {};
    int taken;
    if (part.PLen == 2 || part.PLen == 3 || part.PTyp == fctYY || (part.PLen == 1 && !IsDigit(at(pos + 1)))) {
      taken = part.PLen;
      for (int k = 0; k < taken; ++k) buf[k] = at(pos + k);
      pos += taken;
    } else if (part.PTyp == fctMM && part.PLen == 4) {
      taken = 3;
      for (int k = 0; k < taken; ++k) buf[k] = at(pos + k);
    } else {
      taken = 2;  // one-character pattern followed by a second digit
      for (int k = 0; k < taken; ++k) buf[k] = at(pos + k);
      pos += taken;
    }
    if (part.PLen == 2 &&
        (((part.PTyp == fctHH || part.PTyp == fctNN || part.PTyp == fctSS) && buf[1] == f->TimeSep) ||
         ((part.PTyp == fctDD || part.PTyp == fctMM) && buf[1] == f->DateSep))) {
      buf[1] = buf[0];
      buf[0] = '0';
      --pos;
    } else if (part.PTyp == fctYY && part.PLen == 4 && (buf[2] == f->DtTmSep || (buf[0] && buf[1] && !buf[2]))) {
      buf[2] = buf[0];
      buf[3] = buf[1];
      buf[0] = century[0];
      buf[1] = century[1];
      pos -= 2;
    }

    if (kind == fptDate) dateSeen = true;
    if (kind == fptTime) timeSeen = true;

    int n = 0;
    bool twoDigitYear = false;
    switch (part.PTyp) {
      case fctMM:
        if (part.PLen <= 2) {
          n = PartToInt(buf);
        } else if (part.PLen == 3) {
          const TMonthInfo* m = FindMonthAbbreviation(buf);
          n = m ? m->Numb : -1;
        } else {
          const TMonthInfo* m = FindMonthAbbreviation(buf);
          if (m) {
            n = CompareMonthName(*m, data, len, pos);
            pos += m->Leng;
          } else {
            n = -1;
            pos += 3;
          }
        }
        break;
      case fctYY:
        n = PartToInt(buf);
        if (part.PLen == 2) {
          twoDigitYear = true;
          if (n < 0 || n > 99)
            rangeError = true;
          else
            n += n <= 50 ? 2000 : 1900;
        }
        break;
      default:
        n = PartToInt(buf);
        break;
    }
    static constexpr int kSlot[fctSP] = {diDay, diMonth, diYear, diHour, diMinute, diSecond, diMSec};
    v[kSlot[part.PTyp]] = static_cast<int16_t>(n);
    const TDTFormatPattInfo& info = DTFormatPattInfos[part.PTyp];
    if (!twoDigitYear && (n < info.PMin || n > info.PMax)) rangeError = true;
    ++idx;
  }

  if (rangeError || (dateRestarted && timeRestarted) || (!dateSeen && !timeSeen)) return false;
  if (pos < len && ((dateSeen && timeSeen) || f->PartCount() > 8)) return false;
  TDateTime date = 0, time = 0;
  if (dateSeen && !TryEncodeDate(v[diYear], v[diMonth], v[diDay], date)) return false;
  if (timeSeen && !TryEncodeTime(v[diHour], v[diMinute], v[diSecond], v[diMSec], time)) return false;
  value = dateSeen ? (timeSeen ? ComposeDateTime(date, time) : date) : time;
  return true;
}

}  // namespace zavek
