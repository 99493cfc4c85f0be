/*
 * Keeps one settings object for the process, built on first use from fixed Russian defaults and
 * reached through both accessors. UserDefault converts its texts from UTF-8 to windows-1251, and
 * SetProgramFormatSettings later overwrites formats and separators in place, so a reference taken
 * earlier sees the change.
 */
#include "platform/FormatSettings.h"

#include "platform/Cp1251.h"

namespace zavek {
namespace {

TFormatSettings& Settings() {
  // The language guards only this construction against simultaneous first use. Later writes take
  // no lock, so they must be finished before other threads read.
  static TFormatSettings settings = TFormatSettings::UserDefault();
  return settings;
}

}  // namespace

TFormatSettings TFormatSettings::UserDefault() {
  static const char* const kShortMonths[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                               "июл", "авг", "сен", "окт", "ноя", "дек"};
  static const char* const kLongMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                              "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  static const char* const kShortDays[7] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
  static const char* const kLongDays[7] = {"воскресенье", "понедельник", "вторник", "среда",
                                           "четверг",     "пятница",     "суббота"};
  // Members not assigned below, such as the separators and date formats, keep the initial values
  // from the struct.
  TFormatSettings s;
  s.CurrencyString = Utf8ToCp1251("₽");
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = Utf8ToCp1251(kShortMonths[i]);
    s.LongMonthNames[i] = Utf8ToCp1251(kLongMonths[i]);
  }
  for (int i = 0; i < 7; ++i) {
    s.ShortDayNames[i] = Utf8ToCp1251(kShortDays[i]);
    s.LongDayNames[i] = Utf8ToCp1251(kLongDays[i]);
  }
  return s;
}

const TFormatSettings& FormatSettings() { return Settings(); }
TFormatSettings& MutableFormatSettings() { return Settings(); }

void SetProgramFormatSettings() {
  TFormatSettings& s = Settings();
  s.ShortDateFormat = "dd.MM.yyyy";
  s.LongDateFormat = "dd.MM.yyyy";
  s.ShortTimeFormat = "hh:nn:ss.zzz";
  s.LongTimeFormat = "hh:nn:ss.zzz";
  s.DateSeparator = '.';
  s.TimeSeparator = ':';
  s.DecimalSeparator = '.';
}

}  // namespace zavek
