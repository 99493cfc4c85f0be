#pragma once
// Conversion of 8-bit (windows-1251) number texts to and from signed integers,
// 80-bit extended values and currency amounts (signed 64-bit counts of
// 1/10000). Every field value of every record passes through here: the
// routines work in caller-supplied buffers, never allocate, and compute float
// steps in 80-bit arithmetic so that 18 significant digits survive a round
// trip.
//
// Buffer sizes a caller provides for the writers (the writers do not check):
//   signed 32-bit 12 bytes, signed 64-bit 21, unsigned 64-bit with sign 22,
//   64-bit hexadecimal 17, float text kFloatTextBufferSize.
#include <array>
#include <cstdint>

#include "Common/kernel/ExtendedX87.h"
#include "platform/FormatSettings.h"

namespace zavek {

// 10^0 … 10^19: every power of ten an unsigned 64-bit integer holds.
inline constexpr uint64_t kPow10U64[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};

// ---- Integers to text ----------------------------------------------------

// Decimal text, "-" for negatives, NUL-terminated. Return the buffer.
char* IntToPChar(char* buffer, int32_t value);
char* Int64ToPChar(char* buffer, int64_t value);
void IntToDigits(int32_t value, char* buffer);
void Int64ToDigits(int64_t value, char* buffer);
// "-" first when negative is set, then the digits of value, NUL. Return the
// number of characters before the NUL.
int UInt32ToDigits(char* buffer, uint32_t value, bool negative);
int UInt64ToDigits(char* buffer, uint64_t value, bool negative);
// Upper-case hexadecimal left-padded with "0" to minDigits, NUL-terminated.
// Return the number of significant digits (at least 1).
int UInt32ToHexDigits(char* buffer, uint32_t value, int minDigits);
int UInt64ToHexDigits(char* buffer, uint64_t value, int minDigits);

// ---- Text to integers ----------------------------------------------------

// An optional "-" and decimal digits, nothing else (no blanks, no "+"). Empty
// text and a lone "-" give 0. Any other byte, or a value outside the signed
// 64-bit range, raises EConvertError "Ошибка преобразования текста "…" в целое
// число.".
int64_t PCharToInt64(const char* text);               // NUL-terminated
inline int64_t PCharToInt64(const char* p, int len);  // explicit length

// Trims 0x20 bytes at both ends in place: moves the rest to the start, stores
// the new length and a NUL after it (the buffer must hold length + 1 bytes).
char* PCharTrimSpaces(char* buffer, int& length);

// ---- Text to floats ------------------------------------------------------

enum TFloatValue : uint8_t { fvExtended = 0, fvCurrency = 1 };

// Whether all len characters are the digits 0-9 (true for none).
bool IsDigitsText(const char* p, int len);

// Blanks around, optional sign, digits with an optional decimal separator of
// the settings, an optional exponent "E"/"e". Return false on bad text or a
// result out of range and leave the output unchanged; never raise.
inline bool TextToExtendedA(const char* p, int len, TExtendedX87& value, const TFormatSettings& settings);
// The same reading without the shortcut for short plain decimals. The
// shortcut must never change a result; its tests compare the two.
bool TextToExtendedPlainA(const char* p, int len, TExtendedX87& value, const TFormatSettings& settings);
// A short plain decimal as TextToExtendedA reads it without its general
// course: blanks (0x20) around, an optional sign, at most 19 digits with an
// optional separator of the settings among them, no exponent. Digits holds
// the digits as one integer, Count how many there are (leading zeros
// included) and Fraction how many follow the separator.
struct TShortDecimalA {
  uint64_t Digits = 0;
  int32_t Count = 0;
  int32_t Fraction = 0;
  bool Negative = false;
};
// The first min(len, 8) bytes of the text (len at least 1) as one word, the
// first byte lowest and 0 above the last: never a byte past the text, as
// two overlapping loads within it (their shared bytes are alike, so OR
// keeps them).
inline uint64_t ShortTextWordA(const char* p, int len) {
  uint64_t w;
  if (len >= 8) {
    __builtin_memcpy(&w, p, 8);
  } else if (len >= 4) {
    uint32_t a, b;
    __builtin_memcpy(&a, p, 4);
    __builtin_memcpy(&b, p + len - 4, 4);
    w = a | static_cast<uint64_t>(b) << (8 * (len - 4));
  } else {
    const auto at = [p](int i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i); };
    w = at(0) | at(len / 2) | at(len - 1);
  }
  return w;
}

// Whether the len low bytes of w (len 1 to 8, the first byte lowest) are all
// digits 0-9, and their value: eight bytes at a time, so a field's number
// costs no branch per digit. The bytes of w above len do not matter.
inline bool EightDigitsWordA(uint64_t w, int len, uint64_t& value) {
  // The digits to the high bytes, "0" in front of them.
  const int pad = 8 * (8 - len);
  w = w << pad | (0x3030303030303030ull >> (63 - pad)) >> 1;
  // A byte below "0" sets its high bit when "0" is taken away, one above "9"
  // when 0x46 is added (bytes from 0x80 on by one of the two).
  if ((((w + 0x4646464646464646ull) | (w - 0x3030303030303030ull)) & 0x8080808080808080ull) != 0) return false;
  w -= 0x3030303030303030ull;
  w = w * 10 + (w >> 8);
  value = ((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
           ((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
          32;
  return true;
}

// Whether the len bytes (1 to 8) are all digits 0-9, and their value.
inline bool EightDigitsA(const char* p, int len, uint64_t& value) {
  if (len < 1 || len > 8) return false;
  return EightDigitsWordA(ShortTextWordA(p, len), len, value);
}

// The place of the first byte equal to c among the eight of w, 8 when none.
inline int FirstByteA(uint64_t w, char c) {
  const uint64_t x = w ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
  // Only the lowest flagged byte is sure (a borrow may flag the ones above
  // it): the one wanted.
  const uint64_t found = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  return found != 0 ? __builtin_ctzll(found) / 8 : 8;
}

// Whether the word readings below may look for the separator among the
// digits: not for a digit (read as a digit before it could be the
// separator), a blank (leading blanks are skipped before) or a sign (a sign
// in front is taken before).
inline bool WordSeparatorA(char separator) {
  return static_cast<unsigned char>(separator - '0') >= 10 && separator != ' ' && separator != '+' &&
         separator != '-';
}

// The usual field number: an optional "-", then one to eight bytes of digits
// with at most one separator among them, read as one word: the separator
// taken out, all digits checked and added at once. Other separators
// (WordSeparatorA) are left to the full reading. False for any other text;
// the output is meaningful only then.
[[gnu::always_inline]] inline bool ReadWordDecimalA(const char* p, int len, char separator, TShortDecimalA& out) {
  const bool negative = len >= 2 && p[0] == '-';
  const char* q = p + (negative ? 1 : 0);
  const int n = len - (negative ? 1 : 0);
  if (static_cast<unsigned>(n - 1) >= 8 || !WordSeparatorA(separator)) return false;
  uint64_t w = ShortTextWordA(q, n);
  // Bytes past the text are 0: a NUL separator found there is none.
  const int k = FirstByteA(w, separator);
  int count = n, fraction = 0;
  if (k < n) {
    w = (w & ((1ull << (8 * k)) - 1)) | ((w >> (8 * k)) >> 8) << (8 * k);
    count = n - 1;
    fraction = n - 1 - k;
  }
  if (count < 1 || !EightDigitsWordA(w, count, out.Digits)) return false;
  out.Count = count;
  out.Fraction = fraction;
  out.Negative = negative;
  return true;
}
// Any other short decimal: blanks, "+", more than eight bytes, the
// separators the word reading leaves.
bool ReadLongerDecimalA(const char* p, int len, char separator, TShortDecimalA& out);

// Whether the text is such a decimal; the output is meaningful only then.
inline bool ReadShortDecimalA(const char* p, int len, char separator, TShortDecimalA& out) {
  return ReadWordDecimalA(p, len, separator, out) || ReadLongerDecimalA(p, len, separator, out);
}

// 10^-f for f = 1 … 19 as a 128-bit integer R and a power of two:
// R = 2^(128 + Log2) / 10^f rounded up, Log2 = floor(log2(10^f)), so that R
// lies between 2^127 and 2^128 and exceeds the exact value by less than 2^-127
// of it.
struct TReciprocal10 {
  uint64_t Hi = 0, Lo = 0;
  int32_t Log2 = 0;
};
extern const std::array<TReciprocal10, 20> kReciprocals10;

// The value TextToExtendedA gives the text of such a decimal, bit for bit,
// written into value: in line where a text is converted.
[[gnu::always_inline]] inline void SetShortDecimalA(const TShortDecimalA& d, TExtendedX87& value) {
  const uint64_t m = d.Digits;
  const uint16_t sign = d.Negative ? 0x8000 : 0;
  if (m == 0) {
    value.AsExtRec80.Frac = 0;
    value.AsExtRec80.SignExp = sign;
    return;
  }
  // A whole number: its 80-bit form is built from the integer's bits,
  // exactly as the FPU would load it.
  const int shift = __builtin_clzll(m);
  const uint64_t mantissa = m << shift;
  if (d.Fraction == 0) {
    value.AsExtRec80.Frac = mantissa;
    value.AsExtRec80.SignExp = static_cast<uint16_t>(sign | (16383 + 63 - shift));
    return;
  }
  // The general reading divides the exact integer once by the exact power of
  // ten (10^19 at most), correctly rounded to 64 bits, to nearest (the
  // program's control word). The same quotient comes from the product with
  // the reciprocal: it exceeds the exact one by less than 2^-62 units of its
  // last bit, while the exact one, m × 2^k / 5^f in those units, is either a
  // whole number or at least 1 / (2 × 5^19) > 2^-46 units away from any
  // whole or half unit; so the first 64 bits and the rounding bit after them
  // are the exact quotient's, and no tie arises.
  const TReciprocal10& r = kReciprocals10[static_cast<size_t>(d.Fraction)];
  const unsigned __int128 high = static_cast<unsigned __int128>(mantissa) * r.Hi;
  const unsigned __int128 low = static_cast<unsigned __int128>(mantissa) * r.Lo;
  // The product's top 128 bits (of 192), its highest bit at 191 or 190.
  const unsigned __int128 top = high + (low >> 64);
  const bool full = (top >> 127) != 0;
  // Doubled when it starts one bit lower (no bit is lost: it is below 2^127).
  const unsigned __int128 aligned = top + (top & (static_cast<unsigned __int128>(full) - 1));
  uint64_t q = static_cast<uint64_t>(aligned >> 64);
  int exponent = 16383 + 62 - shift - r.Log2 + static_cast<int>(full);
  q += static_cast<uint64_t>(aligned) >> 63;
  if (q == 0) [[unlikely]] {  // rounded up past 64 bits
    q = 0x8000000000000000ull;
    ++exponent;
  }
  value.AsExtRec80.Frac = q;
  value.AsExtRec80.SignExp = static_cast<uint16_t>(sign | exponent);
}
inline TExtendedX87 ShortDecimalToExtendedA(const TShortDecimalA& d) {
  TExtendedX87 value;
  SetShortDecimalA(d, value);
  return value;
}

// The conversions past their word readings, out of line so that the usual
// value pays nothing for the rest.
int64_t LongerTextToInt64A(const char* p, int len);
bool TextToExtendedRestA(const char* p, int len, TExtendedX87& value, const TFormatSettings& settings);

inline int64_t PCharToInt64(const char* p, int len) {
  // The usual field value, up to eight digits: one word, no branch per digit.
  const bool negative = len > 0 && p[0] == '-';
  uint64_t v = 0;
  if (EightDigitsA(p + (negative ? 1 : 0), len - (negative ? 1 : 0), v)) [[likely]]
    return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return LongerTextToInt64A(p, len);
}

inline bool TextToExtendedA(const char* p, int len, TExtendedX87& value, const TFormatSettings& settings) {
  // The usual field value: at most 19 digits (their integer is exact, as in
  // the general reading), no exponent, read to the general reading's bits
  // without its steps; anything else is left to it.
  TShortDecimalA d;
  if (ReadWordDecimalA(p, len, settings.DecimalSeparator, d)) [[likely]] {
    SetShortDecimalA(d, value);
    return true;
  }
  return TextToExtendedRestA(p, len, value, settings);
}
// A decimal number with "." as separator at full 80-bit precision, the same
// reading as the parser's; EConvertError "'<text>' is not a valid floating
// point value" otherwise.
TExtendedX87 StrToFloatPointA(const char* p, int len);
bool TextToCurrencyA(const char* p, int len, int64_t& value, const TFormatSettings& settings);
// value points to 10 bytes (fvExtended) or to a 64-bit currency amount (any
// other value type). The text is NUL-terminated.
bool TextToFloatFmtA(const char* text, void* value, TFloatValue valueType, const TFormatSettings& settings);
bool TextToFloatA(const char* text, void* value, TFloatValue valueType);  // process-wide settings

// ---- Floats to text ------------------------------------------------------

enum TFloatFormat : uint8_t { ffGeneral = 0, ffExponent = 1, ffFixed = 2, ffNumber = 3, ffCurrency = 4 };

// The longest float text and its NUL. The general format without exponent
// writes one "0" per decimal place in front of the digits, so the longest is
// that of the smallest 80-bit denormal (about 3.6E-4951): a sign, "0", the
// separator, 4950 zeros and 18 digits. Every other form (a currency pattern
// with the longest currency string included) is far shorter.
inline constexpr int kFloatTextMaxLeadingZeros = 4950;
inline constexpr int kFloatTextBufferSize = 3 + kFloatTextMaxLeadingZeros + 18 + 1;
// Currency strings longer than this are cut in float texts.
inline constexpr int kMaxCurrencyStringBytes = 24;

// The decimal form of a value: Exponent is the number of digits before the
// decimal point (0x7FFF infinity, -0x8000 NaN), Digits at most 18 significant
// ASCII digits (19 for currency amounts), no trailing zeros, NUL-terminated.
struct TFloatRecA {
  int16_t Exponent;
  bool Negative;
  char Digits[21];
};
inline constexpr int16_t kFloatRecInfinity = 0x7FFF;
inline constexpr int16_t kFloatRecNaN = static_cast<int16_t>(0x8000);

// The digits of value, rounded half away from zero at min(decimals digits
// after the point, precision significant digits).
void FloatToDecimalX87(TFloatRecA& result, const TExtendedX87& value, int precision, int decimals);
// The same for a currency amount, exactly from its integer count.
void CurrencyToDecimalA(TFloatRecA& result, int64_t value, int precision, int decimals);

// Writes value (10 bytes for fvExtended, a currency amount otherwise) in the
// format, NUL-terminated; returns the length before the NUL.
int FloatToTextA(char* buffer, const void* value, TFloatValue valueType, TFloatFormat format, int precision,
                 int digits, const TFormatSettings& settings, bool allowExponent);
inline int FloatToTextA(char* buffer, const TExtendedX87& value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings, bool allowExponent) {
  return FloatToTextA(buffer, &value, fvExtended, format, precision, digits, settings, allowExponent);
}

// value × 10^n through the power tables: at most three multiplications or
// divisions. n >= 5120 gives +infinity, n <= -5120 gives +0.
void X87ScaleByPower10(TExtendedX87& result, const TExtendedX87& value, int32_t n);
long double X87ScaleByPower10(long double value, int32_t n);

// 10^n as a currency amount (10^(n+4) units). Amounts below one unit give 0;
// a power beyond the 64-bit range gives 10000 (one).
int64_t Pow10AsCurrency(int32_t n);

}  // namespace zavek
