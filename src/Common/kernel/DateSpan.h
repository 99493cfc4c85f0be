#pragma once
// Helpers of the rule interpreter (date spans, splitting of argument texts),
// of the CFG reader (field width texts, character codes written with
// backslashes), of the metadata model (scale captions, masks shown in Russian
// letters) and of the progress window (seconds as hours, minutes, seconds).
// Texts are windows-1251 unless said otherwise.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Calendar.h"

namespace zavek {

// Hours, minutes and seconds of a count of seconds; division truncates toward
// zero, so a negative count gives non-positive parts.
void SplitSeconds(int64_t seconds, int32_t& hours, int32_t& minutes, int32_t& secs);

// The mask with its Latin date-time letters shown as the Russian ones
// (dd.mm.yyyy -> дд.мм.гггг), windows-1251.
std::string FormatMaskToRussian(std::string_view mask);

// Whole calendar years and months between two date-times, in either order:
// the earlier one moved on by the count does not pass the later one (a day
// missing from a shorter month counts as that month's last day).
int32_t FullYearsBetween(TDateTime a, TDateTime b);
int32_t FullMonthsBetween(TDateTime a, TDateTime b);

bool IsDigitChar(char c);

// Parts of a text divided by a delimiter outside double quotes; the quotes
// stay in the parts. The parts are views into text, and the vector's storage
// is reused from call to call. An empty text gives no parts and leaves count
// as it was; with countOnly only the count is produced (one empty part).
void SplitQuotedA(std::vector<std::string_view>& items, std::string_view text, char delim, bool countOnly,
                  int32_t& count);
// The same division, giving the sum of the byte values of every part.
void SplitQuotedCharSums(std::vector<int32_t>& sums, std::string_view text, char delim, bool countOnly,
                         int32_t& count);

void ClearStringArray(std::vector<std::string>& items);
// Index of the first element equal to text byte for byte, else -1.
int IndexOfStrA(std::string_view text, std::span<const std::string> items);
int IndexOfStrOpenA(std::string_view text, std::initializer_list<std::string_view> items);

// Width and decimals of a field width text ("10.2"), packed in one value: the
// width in the low and the decimals in the high 32 bits; -1 for a part that
// is no valid number. Without "." the decimals are 0.
int64_t ParseWidthDecimals(std::string_view text);
constexpr int32_t WidthOf(int64_t record) { return static_cast<int32_t>(static_cast<uint64_t>(record) & 0xFFFFFFFFu); }
constexpr int32_t DecimalsOf(int64_t record) { return static_cast<int32_t>(static_cast<uint64_t>(record) >> 32); }

// The text of 10^n: "1000" for 3, "0.001" for -3. Raises Exception
// "Сбой получения описания для размерности "n"." with the cause.
std::string ScaleText(int32_t n);

// A UTF-8 text with character codes written after backslashes ("\009\013",
// "A\065B") as windows-1251 bytes.
std::string DecodeCharCodes(std::string_view text);

}  // namespace zavek
