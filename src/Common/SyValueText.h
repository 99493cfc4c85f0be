#pragma once
// Number and date texts of tree values (UTF-8/ASCII), in the program's fixed
// formats: "." as decimal separator, dates "dd.MM.yyyy" with the time
// "hh:nn:ss.zzz" when the time of day is not zero.
//
// These are small stand-ins kept with the tree values until the shared 8-bit
// number and date conversions of the project take their place.
#include <cstdint>
#include <string>
#include <string_view>

namespace zavek {

// General format with at most 15 significant digits: fixed notation while
// the decimal exponent lies in -3..15, otherwise "1.5E20", "1E-5".
std::string SyTextFromFloat(double v);
// Blanks around the text are allowed; "." separates the decimals; an
// exponent "E" with an optional sign may follow.
bool SyTextToFloat(std::string_view s, double& v);
// Decimal with an optional sign, or hexadecimal after "$" or "0x"; blanks
// around the text are allowed. False on anything else or on overflow.
bool SyTextToInt64(std::string_view s, int64_t& v);
// A count of ten-thousandths with at most four decimals, trailing zeros cut.
std::string SyTextFromCurrency(int64_t ticks);
// days since 30.12.1899 -> "dd.MM.yyyy" or "dd.MM.yyyy hh:nn:ss.zzz".
std::string SyTextFromDateTime(double dt);
// Reads "d.M.yyyy" with an optional time "h:n[:s[.z]]"; false when the text
// is not such a date.
bool SyTextToDateTime(std::string_view s, double& dt);

// Calendar helpers of the date texts.
double SyEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool SyValidDate(int year, int month, int day);

}  // namespace zavek
