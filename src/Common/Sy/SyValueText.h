#pragma once
// Number and date texts of tree values (UTF-8/ASCII), in the program's fixed
// formats: "." as decimal separator, dates "dd.MM.yyyy" with the time
// "hh:nn:ss.zzz" when the time of day is not zero.
//
// Adapters over the shared 8-bit number and date conversions with the
// program's formats fixed, so that tree files read and write the same text
// whatever the process-wide settings hold.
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

}  // namespace zavek
