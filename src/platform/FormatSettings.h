#pragma once
// The process-wide format settings that every conversion of dates, times and
// numbers to and from text uses when it is given no settings of its own.
// Texts are windows-1251 bytes: the 8-bit routines use them as they stand.
#include <array>
#include <string>

namespace zavek {

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '\xA0';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd.MM.yyyy";
  std::string LongDateFormat = "d MMMM yyyy";
  std::string ShortTimeFormat = "h:nn";
  std::string LongTimeFormat = "h:nn:ss";
  std::string TimeAMString;
  std::string TimePMString;
  std::string CurrencyString;
  unsigned char CurrencyFormat = 3;
  unsigned char NegCurrFormat = 8;
  unsigned char CurrencyDecimals = 2;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;  // Sunday first
  std::array<std::string, 7> LongDayNames;   // Sunday first

  // The settings of the user's locale. A Linux locale is not consulted: the
  // program's texts are Russian wherever it runs, so this is the Russian
  // locale's set, fixed.
  static TFormatSettings UserDefault();
};

// The process-wide settings. Read-only after start-up.
const TFormatSettings& FormatSettings();
TFormatSettings& MutableFormatSettings();

// Sets the program's formats: short and long date "dd.MM.yyyy", short and long
// time "hh:nn:ss.zzz", date separator ".", time separator ":", decimal
// separator "."; every other member keeps the locale's value. Called once at
// start-up, before any file of the system is read or written.
void SetProgramFormatSettings();

}  // namespace zavek
