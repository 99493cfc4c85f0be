#pragma once
// 8-bit date and time texts to date-time values and back: the checker of
// constant values, the rule interpreter and the writers of result and table
// files use these with "." as date and ":" as time separator.
#include <cstdint>
#include <string_view>

#include "Common/kernel/ExtendedX87.h"
#include "platform/Calendar.h"
#include "platform/FormatSettings.h"

namespace zavek {

// Day, month and year words (in that order) split by the separator alone,
// empty words counted; words after the third are ignored. False (date
// untouched) for an invalid word or a date that does not exist.
bool TryTextToDateDMY(std::string_view text, TDateTime& date, char separator);

// Hours, minutes, seconds and milliseconds, all four words required.
bool TryTextToTimeHMSZ(std::string_view text, TDateTime& time, char separator);

// A date-time serial number, or the words of a date-time text split at the
// date separator, the time separator and the blank: day, month, year, hour,
// minute, second, millisecond. A text without the date separator and without
// a blank is a time of 30.12.1899. At least requiredWords words must be there
// (0: as many as the text has, at least three) and at most seven are read.
// False, value untouched, for any other text; never raises.
bool TextToDateTimeByWords(std::string_view text, TExtendedX87& value, int requiredWords, char dateSeparator,
                           char timeSeparator);

// A time, or a date and time, in the program's fixed forms ("." between the
// date parts, ":" between the time parts, "." before the milliseconds):
// EConvertError "'<text>' is not a valid time" ("... date and time").
TExtendedX87 StrToTimeA(std::string_view text);
TExtendedX87 StrToDateTimeA(std::string_view text);

// Writes the date-time by the pattern into buf: at most bufSize - 1 bytes and
// a NUL; returns the length written. An empty pattern means "C". Day and
// month names and the AM/PM texts come from the settings as windows-1251.
int DateTimeToTextA(char* buf, int bufSize, std::string_view format, TDateTime value);
int DateTimeToTextA(char* buf, int bufSize, std::string_view format, TDateTime value,
                    const TFormatSettings& settings);

}  // namespace zavek
