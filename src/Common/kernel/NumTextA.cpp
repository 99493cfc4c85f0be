#include "Common/kernel/NumTextA.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr char kHexDigits[] = "0123456789ABCDEF";

int DigitCount(uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPow10U64[n]) ++n;
  return n;
}

// Writes the n decimal digits of v ending right before end, two at a time.
inline void WriteDigitsBackward(char* end, uint64_t v, int n) {
  while (n >= 2) {
    unsigned pair = static_cast<unsigned>(v % 100);
    v /= 100;
    end -= 2;
    std::memcpy(end, kTwoDigits + 2 * pair, 2);
    n -= 2;
  }
  if (n) *--end = static_cast<char>('0' + v);
}

// The power-of-ten tables of the float conversions. 10^k is the k-th product
// of repeated multiplication by 10, each rounded to 80 bits, as X87Power10
// builds it; the products are taken from one running sequence.
struct TPowerTables {
  long double A[32];  // 10^0 .. 10^31
  long double B[16];  // 10^32, 10^64 .. 10^512
  long double C[8];   // 10^1024, 10^1536 .. 10^4608

  TPowerTables() {
    long double p = 1.0L;
    for (int k = 0; k <= 4608; ++k) {
      if (k == 1)
        p = 10.0L;
      else if (k > 1)
        p = p * 10.0L;
      if (k < 32) A[k] = p;
      if (k >= 32 && k <= 512 && k % 32 == 0) B[k / 32 - 1] = p;
      if (k >= 1024 && k % 512 == 0) C[k / 512 - 2] = p;
    }
  }
};

const TPowerTables& PowerTables() {
  static const TPowerTables tables;
  return tables;
}

// Builds the tables while the program loads, on the main thread.
[[maybe_unused]] const TPowerTables& g_powerTablesAtStartup = PowerTables();

[[noreturn]] void RaiseIntegerConversion(const char* p, int len) {
  throw EConvertError(StrFormat("Ошибка преобразования текста \"%s\" в целое число.",
                                Cp1251ToUtf8(std::string_view(p, static_cast<size_t>(len))).c_str()));
}

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

}  // namespace

// ---- Integers to text ----------------------------------------------------

int UInt32ToDigits(char* buffer, uint32_t value, bool negative) {
  char* p = buffer;
  if (negative) *p++ = '-';
  int n = DigitCount(value);
  WriteDigitsBackward(p + n, value, n);
  p[n] = '\0';
  return static_cast<int>(p - buffer) + n;
}

int UInt64ToDigits(char* buffer, uint64_t value, bool negative) {
  char* p = buffer;
  if (negative) *p++ = '-';
  int n = DigitCount(value);
  WriteDigitsBackward(p + n, value, n);
  p[n] = '\0';
  return static_cast<int>(p - buffer) + n;
}

void IntToDigits(int32_t value, char* buffer) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  UInt32ToDigits(buffer, magnitude, value < 0);
}

void Int64ToDigits(int64_t value, char* buffer) {
  uint64_t magnitude = value < 0 ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  UInt64ToDigits(buffer, magnitude, value < 0);
}

char* IntToPChar(char* buffer, int32_t value) {
  IntToDigits(value, buffer);
  return buffer;
}

char* Int64ToPChar(char* buffer, int64_t value) {
  Int64ToDigits(value, buffer);
  return buffer;
}

int UInt64ToHexDigits(char* buffer, uint64_t value, int minDigits) {
  int n = 1;
  for (uint64_t v = value >> 4; v; v >>= 4) ++n;
  char* p = buffer;
  for (int i = n; i < minDigits; ++i) *p++ = '0';
  char* end = p + n;
  *end = '\0';
  for (int i = 0; i < n; ++i) {
    *--end = kHexDigits[value & 15];
    value >>= 4;
  }
  return n;
}

int UInt32ToHexDigits(char* buffer, uint32_t value, int minDigits) { return UInt64ToHexDigits(buffer, value, minDigits); }

// ---- Text to integers ----------------------------------------------------

bool IsDigitsText(const char* p, int len) {
  int i = 0;
  for (; i + 8 <= len; i += 8) {
    uint64_t chunk, value;
    std::memcpy(&chunk, p + i, 8);
    if (!EightDigitsWordA(chunk, 8, value)) return false;
  }
  for (; i < len; ++i)
    if (!IsDigit(p[i])) return false;
  return true;
}

int64_t LongerTextToInt64A(const char* p, int len) {
  const bool negative = len > 0 && p[0] == '-';
  const char* q = p + (negative ? 1 : 0);
  const int n = len - (negative ? 1 : 0);
  uint64_t v = 0;
  if (n <= 8) {
    if (n > 0 && !EightDigitsA(q, n, v)) RaiseIntegerConversion(p, len);
  } else if (n <= 19) {
    // Nine to nineteen digits as two or three words, without a branch on
    // how many: the first n - 8 or n - 16 digits from the word at the start,
    // whole words of eight ending at the end. Nineteen digits stay below
    // 2^64, so one comparison tells a value past the signed range.
    const auto word = [](const char* at) {
      uint64_t w;
      std::memcpy(&w, at, 8);
      return w;
    };
    const bool three = n > 16;
    uint64_t head = 0, middle = 0, last = 0;
    bool digits = EightDigitsWordA(word(q), n - (three ? 16 : 8), head) & EightDigitsWordA(word(q + n - 8), 8, last);
    if (three) digits = digits & EightDigitsWordA(word(q + n - 16), 8, middle);
    v = (three ? head * 100000000ull + middle : head) * 100000000ull + last;
    if (!digits || v > (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull)) RaiseIntegerConversion(p, len);
  } else {
    // Leading zeros may make a longer text a value in range.
    const uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    const char* const e = q + n;
    for (; q < e; ++q) {
      unsigned d = static_cast<unsigned char>(*q - '0');
      if (d > 9 || v > (limit - d) / 10) RaiseIntegerConversion(p, len);
      v = v * 10 + d;
    }
  }
  return negative ? static_cast<int64_t>(0ull - v) : static_cast<int64_t>(v);
}

int64_t PCharToInt64(const char* text) { return PCharToInt64(text, static_cast<int>(std::strlen(text))); }

char* PCharTrimSpaces(char* buffer, int& length) {
  int start = 0, end = length;
  while (start < end && buffer[start] == ' ') ++start;
  while (end > start && buffer[end - 1] == ' ') --end;
  length = end - start;
  if (start > 0) std::memmove(buffer, buffer + start, static_cast<size_t>(length));
  buffer[length] = '\0';
  return buffer;
}

// ---- Power scaling -------------------------------------------------------

long double X87ScaleByPower10(long double x, int32_t n) {
  if (n == 0) return x;
  if (n >= 5120) return std::numeric_limits<long double>::infinity();
  if (n <= -5120) return 0.0L;
  const TPowerTables& t = PowerTables();
  const bool divide = n < 0;
  const uint32_t m = divide ? static_cast<uint32_t>(-n) : static_cast<uint32_t>(n);
  const long double a = t.A[m & 31];
  x = divide ? x / a : x * a;
  if (m >= 32 && ((m >> 5) & 15) != 0) {
    const long double b = t.B[((m >> 5) & 15) - 1];
    x = divide ? x / b : x * b;
  }
  if (m >= 512) {
    const uint32_t k = m >> 9;
    const long double c = k == 1 ? t.B[15] : t.C[k - 2];
    x = divide ? x / c : x * c;
  }
  return x;
}

void X87ScaleByPower10(TExtendedX87& result, const TExtendedX87& value, int32_t n) {
  result = X87ScaleByPower10(value.Value(), n);
}

int64_t Pow10AsCurrency(int32_t n) {
  // 10^(n+4) units, exact: a currency power is an integer scale, not a float.
  if (n < -4) return 0;
  if (n > 14) return 10000;
  return static_cast<int64_t>(kPow10U64[n + 4]);
}

// ---- Text to floats ------------------------------------------------------

bool ReadLongerDecimalA(const char* p, int len, char separator, TShortDecimalA& out) {
  // Digits, the separator among the first eight bytes, one to eight digits
  // after it: both runs eight bytes at a time.
  if (len >= 9 && len <= 17 && WordSeparatorA(separator)) {
    const int k = FirstByteA(ShortTextWordA(p, len), separator), fraction = len - k - 1;
    uint64_t whole = 0, part = 0;
    if (k < 8 && fraction >= 1 && fraction <= 8 && (k == 0 || EightDigitsA(p, k, whole)) &&
        EightDigitsA(p + k + 1, fraction, part)) {
      out.Digits = whole * kPow10U64[fraction] + part;
      out.Count = k + fraction;
      out.Fraction = fraction;
      out.Negative = false;
      return true;
    }
  }
  const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  const char* q = p;
  const char* const e = p + len;
  while (q < e && *q == ' ') ++q;
  out.Negative = false;
  if (q < e && (*q == '+' || *q == '-')) out.Negative = *q++ == '-';
  uint64_t m = 0;
  const char* start = q;
  // Twenty digits may not fit 64 bits; the count stops the scan first.
  const char* stop = e - q > 20 ? q + 20 : e;
  for (; q < stop && digit(*q); ++q) m = m * 10 + static_cast<unsigned>(*q - '0');
  int32_t count = static_cast<int32_t>(q - start), fraction = 0;
  if (q < e && *q == separator && count < 20) {
    start = ++q;
    stop = e - q > 20 - count ? q + (20 - count) : e;
    for (; q < stop && digit(*q); ++q) m = m * 10 + static_cast<unsigned>(*q - '0');
    fraction = static_cast<int32_t>(q - start);
    count += fraction;
  }
  while (q < e && *q == ' ') ++q;
  out.Digits = m;
  out.Count = count;
  out.Fraction = fraction;
  return q == e && count > 0 && count <= 19;
}

namespace {

constexpr std::array<TReciprocal10, 20> MakeReciprocals10() {
  std::array<TReciprocal10, 20> t{};
  for (int f = 1; f < 20; ++f) {
    const uint64_t d = kPow10U64[f];
    const int log2 = 63 - __builtin_clzll(d);
    // Long division of 2^(128 + log2) by d, one bit at a time.
    unsigned __int128 q = 0, r = 1;
    for (int i = 0; i < 128 + log2; ++i) {
      r <<= 1;
      q <<= 1;
      if (r >= d) {
        r -= d;
        q |= 1;
      }
    }
    if (r != 0) ++q;
    t[static_cast<size_t>(f)] = {static_cast<uint64_t>(q >> 64), static_cast<uint64_t>(q), log2};
  }
  return t;
}

}  // namespace

constexpr std::array<TReciprocal10, 20> kReciprocals10 = MakeReciprocals10();
static_assert(kReciprocals10[1].Hi == 0xCCCCCCCCCCCCCCCCull && kReciprocals10[1].Lo == 0xCCCCCCCCCCCCCCCDull,
              "2^131 / 10 rounded up");

bool TextToExtendedRestA(const char* p, int len, TExtendedX87& value, const TFormatSettings& settings) {
  TShortDecimalA d;
  if (ReadLongerDecimalA(p, len, settings.DecimalSeparator, d)) {
    SetShortDecimalA(d, value);
    return true;
  }
  return TextToExtendedPlainA(p, len, value, settings);
}

bool TextToExtendedPlainA(const char* p, int len, TExtendedX87& value, const TFormatSettings& settings) {
  const char* e = p + len;
  while (p < e && *p == ' ') ++p;
  if (p == e) return false;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    if (++p == e) return false;
  }

  // The mantissa is accumulated as M = M * 10 + byte - 48 in 80 bits. While M
  // stays below 2^64 every step is exact, so an integer does the same work;
  // past that the three rounded steps are made one by one.
  constexpr uint64_t kExactLimit = (~0ull - '9') / 10;
  uint64_t m = 0;
  long double big = 0.0L;
  bool inBig = false;
  int32_t power = 0;
  auto accumulate = [&](char c) {
    if (!inBig) {
      if (m <= kExactLimit) {
        m = m * 10 + static_cast<unsigned>(c - '0');
        return;
      }
      big = static_cast<long double>(m);
      inBig = true;
    }
    big = big * 10.0L;
    big = big + static_cast<long double>(static_cast<unsigned char>(c));
    big = big - 48.0L;
  };
  while (p < e && IsDigit(*p)) accumulate(*p++);
  if (p < e && *p == settings.DecimalSeparator) {
    ++p;
    const char* start = p;
    while (p < e && IsDigit(*p)) accumulate(*p++);
    // A fraction longer than the scaling range gives 0 whatever it holds.
    power = p - start > 100000 ? -100000 : -static_cast<int32_t>(p - start);
  }
  if (p < e && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negExp = false;
    if (p < e && (*p == '+' || *p == '-')) negExp = *p++ == '-';
    int32_t exponent = 0;
    while (p < e && IsDigit(*p)) {
      if (exponent <= 4999) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    if (exponent > 4999) exponent = 4999;
    power += negExp ? -exponent : exponent;
  }
  while (p < e && *p == ' ') ++p;
  if (p != e) return false;

  long double mantissa = inBig ? big : static_cast<long double>(m);
  long double r = X87ScaleByPower10(mantissa, power) * (negative ? -1.0L : 1.0L);
  TExtendedX87 result(r);
  if (!X87IsFinite(result)) return false;  // overflow or invalid operation
  value = result;
  return true;
}

bool TextToCurrencyA(const char* p, int len, int64_t& value, const TFormatSettings& settings) {
  const char* e = p + len;
  while (p < e && *p == ' ') ++p;
  if (p == e) return false;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    if (++p == e) return false;
  }

  // Digits are accumulated while the amount stays within the signed 64-bit
  // range. A skipped integer digit still counts as a power of ten, so that an
  // amount whose digits do not all fit is refused (or scaled down) as a whole
  // rather than read as a smaller number.
  constexpr uint64_t kLimit = 0x0CCCCCCCCCCCCCCCull;  // 922337203685477580
  uint64_t v = 0;
  bool skipped = false;
  int64_t n = 4;
  auto take = [&](char c) {
    unsigned d = static_cast<unsigned>(c - '0');
    if (skipped || v > kLimit || (v == kLimit && d > 7)) {
      skipped = true;
      return false;
    }
    v = v * 10 + d;
    return true;
  };
  while (p < e && IsDigit(*p)) {
    if (!take(*p)) ++n;
    ++p;
  }
  if (p < e && *p == settings.DecimalSeparator) {
    ++p;
    while (p < e && IsDigit(*p)) {
      if (take(*p)) --n;
      ++p;
    }
  }
  if (p < e && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negExp = false;
    if (p < e && (*p == '+' || *p == '-')) negExp = *p++ == '-';
    int64_t exponent = 0;
    while (p < e && IsDigit(*p)) {
      // Saturates far beyond any amount: such an exponent fails or gives 0.
      if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    n += negExp ? -exponent : exponent;
  }
  while (p < e && *p == ' ') ++p;
  if (p != e) return false;

  if (n > 0 && v != 0) {
    // Digits were dropped only when the kept ones already fill the range, so
    // one more power of ten cannot fit.
    if (skipped) return false;
    for (; n > 0; --n) {
      if (v > kLimit) return false;
      v *= 10;
    }
  }
  for (; n < 0 && v != 0; ++n) v /= 10;
  value = negative ? static_cast<int64_t>(0ull - v) : static_cast<int64_t>(v);
  return true;
}

bool TextToFloatFmtA(const char* text, void* value, TFloatValue valueType, const TFormatSettings& settings) {
  int len = static_cast<int>(std::strlen(text));
  if (valueType == fvExtended) {
    TExtendedX87 v;
    if (!TextToExtendedA(text, len, v, settings)) return false;
    std::memcpy(value, v.AsBytes, 10);
    return true;
  }
  int64_t c;
  if (!TextToCurrencyA(text, len, c, settings)) return false;
  std::memcpy(value, &c, sizeof c);
  return true;
}

bool TextToFloatA(const char* text, void* value, TFloatValue valueType) {
  return TextToFloatFmtA(text, value, valueType, FormatSettings());
}

// ---- Floats to decimal digits --------------------------------------------

namespace {

// Cuts the 18 or 19 generated digits at min(Exponent + decimals, precision)
// and rounds half away from zero on the digit string.
void RoundDigits(TFloatRecA& r, int precision, int decimals) {
  int cut = r.Exponent + decimals;
  if (cut < 0) {
    r.Exponent = 0;
    r.Negative = false;
    r.Digits[0] = '\0';
    return;
  }
  const int generated = static_cast<int>(std::strlen(r.Digits));
  if (cut > precision) cut = precision;
  if (cut < generated && r.Digits[cut] >= '5') {
    r.Digits[cut] = '\0';
    int i = cut - 1;
    for (; i >= 0; --i) {
      if (++r.Digits[i] <= '9') break;
      r.Digits[i] = '\0';
    }
    if (i < 0) {
      r.Digits[0] = '1';
      r.Digits[1] = '\0';
      ++r.Exponent;
    }
    return;
  }
  if (cut > generated) cut = generated;
  r.Digits[cut] = '\0';
  while (cut > 0 && r.Digits[cut - 1] == '0') r.Digits[--cut] = '\0';
  if (cut == 0) r.Negative = false;
}

}  // namespace

void FloatToDecimalX87(TFloatRecA& r, const TExtendedX87& value, int precision, int decimals) {
  const TExtRec80& rec = value.AsExtRec80;
  r.Negative = rec.Sign();
  r.Digits[0] = '\0';
  if (rec.Exp() == 0 && rec.Mantissa() == 0) {
    r.Exponent = 0;
    r.Negative = false;
    return;
  }
  if (rec.Exp() == 0x7FFF) {
    if (rec.Mantissa() == 0x8000000000000000ull) {
      r.Exponent = kFloatRecInfinity;
    } else {
      r.Exponent = kFloatRecNaN;
      r.Negative = false;
    }
    return;
  }
  // The binary exponent; a denormal counts by its highest set bit so that
  // its digits come out as those of any other value.
  int binExp = rec.Exp() == 0 ? -16382 - __builtin_clzll(rec.Mantissa()) : static_cast<int>(rec.Exp()) - 16383;
  // 19728/65536 is just below log10(2): the estimate never exceeds the number
  // of integer digits.
  int e = ((binExp * 19728) >> 16) + 1;
  long double x = value.Value();
  if (x < 0) x = -x;
  long double scaled = X87ScaleByPower10(x, 18 - e);
  if (scaled >= 1.0e18L) {
    scaled = scaled / 10.0L;
    ++e;
  }
  int64_t digits = X87Round(TExtendedX87(scaled));
  if (digits < 100000000000000000ll) {
    // The scaling rounded a value at the very start of a decade to just below
    // it: take one digit more so that the string never starts with "0".
    int64_t more = X87Round(TExtendedX87(X87ScaleByPower10(x, 19 - e)));
    if (more < 1000000000000000000ll) {
      digits = more;
      --e;
    } else {
      digits = 100000000000000000ll;
    }
  }
  if (digits >= 1000000000000000000ll) {
    digits = 100000000000000000ll;
    ++e;
  }
  WriteDigitsBackward(r.Digits + 18, static_cast<uint64_t>(digits), 18);
  r.Digits[18] = '\0';
  r.Exponent = static_cast<int16_t>(e);
  RoundDigits(r, precision, decimals);
}

void CurrencyToDecimalA(TFloatRecA& r, int64_t value, int precision, int decimals) {
  r.Negative = value < 0;
  uint64_t magnitude = value < 0 ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude == 0) {
    r.Exponent = 0;
    r.Negative = false;
    r.Digits[0] = '\0';
    return;
  }
  int n = DigitCount(magnitude);
  WriteDigitsBackward(r.Digits + n, magnitude, n);
  r.Digits[n] = '\0';
  r.Exponent = static_cast<int16_t>(n - 4);
  RoundDigits(r, precision, decimals);
}

// ---- Floats to text ------------------------------------------------------

namespace {

struct TFloatWriter {
  char* out;
  const TFloatRecA& rec;
  const TFormatSettings& settings;
  int digitIndex = 0;
  int produced = 0;
  int limit;  // precision + 1 digits at most

  TFloatWriter(char* buffer, const TFloatRecA& r, const TFormatSettings& s, int precision)
      : out(buffer), rec(r), settings(s), limit(precision + 1) {}

  bool DigitsLeft() const { return rec.Digits[digitIndex] != '\0'; }

  // The next digit, "0" past the generated ones; nothing after the limit.
  void PutNextDigit() {
    if (produced >= limit) return;
    ++produced;
    char c = rec.Digits[digitIndex];
    if (c == '\0') {
      *out++ = '0';
    } else {
      *out++ = c;
      ++digitIndex;
    }
  }

  void PutZeros(int n) {
    for (; n > 0; --n) *out++ = '0';
  }

  void PutExponent(int minDigits, bool plusSign) {
    *out++ = 'E';
    int exp = rec.Digits[0] != '\0' ? rec.Exponent - 1 : 0;
    if (exp < 0) {
      *out++ = '-';
      exp = -exp;
    } else if (plusSign) {
      *out++ = '+';
    }
    char digits[12];
    int n = UInt32ToDigits(digits, static_cast<uint32_t>(exp), false);
    PutZeros(minDigits - n);
    std::memcpy(out, digits, static_cast<size_t>(n));
    out += n;
  }

  void PutGeneral(int precision, int digits, bool allowExponent) {
    if (rec.Negative) *out++ = '-';
    int d = rec.Exponent;
    // Integer digits beyond what the generator holds would come out short:
    // such a value is written with an exponent whatever the caller allows.
    bool exponent = (allowExponent && (rec.Exponent > precision || rec.Exponent < -3)) || rec.Exponent > limit;
    if (exponent) d = 1;
    if (d <= 0) {
      *out++ = '0';
      if (DigitsLeft()) {
        *out++ = settings.DecimalSeparator;
        PutZeros(-d);
        while (DigitsLeft()) *out++ = rec.Digits[digitIndex++];
      }
    } else {
      for (int i = 0; i < d; ++i) PutNextDigit();
      if (DigitsLeft()) {
        *out++ = settings.DecimalSeparator;
        while (DigitsLeft() && produced < limit) PutNextDigit();
      }
    }
    if (exponent) PutExponent(digits <= 4 ? digits : 0, false);
  }

  void PutExponentFormat(int precision, int digits) {
    if (rec.Negative) *out++ = '-';
    PutNextDigit();
    *out++ = settings.DecimalSeparator;
    for (int i = 1; i < precision; ++i) PutNextDigit();
    PutExponent(digits <= 4 ? digits : 0, true);
  }

  void PutNumberPart(int digits, bool thousands) {
    int decimals = digits < 18 ? digits : 18;
    if (rec.Exponent <= 0) {
      *out++ = '0';
    } else {
      const char sep = thousands ? settings.ThousandSeparator : '\0';
      for (int i = rec.Exponent; i > 0; --i) {
        PutNextDigit();
        if (sep != '\0' && i > 1 && (i - 1) % 3 == 0) *out++ = sep;
      }
    }
    if (decimals > 0) {
      *out++ = settings.DecimalSeparator;
      int zeros = 0;
      if (rec.Exponent < 0) zeros = -rec.Exponent < decimals ? -rec.Exponent : decimals;
      PutZeros(zeros);
      for (int i = zeros; i < decimals; ++i) PutNextDigit();
    }
  }

  void PutCurrency(int digits) {
    static constexpr const char* kPositive[4] = {"$*@@@", "*$@@@", "$ *@@", "* $@@"};
    static constexpr const char* kNegative[16] = {"($*)@", "-$*@@", "$-*@@", "$*-@@", "(*$)@", "-*$@@",
                                                  "*-$@@", "*$-@@", "-* $@", "-$ *@", "* $-@", "$ *-@",
                                                  "$ -*@", "*- $@", "($ *)", "(* $)"};
    const char* pattern;
    if (rec.Negative)
      pattern = settings.NegCurrFormat < 16 ? kNegative[settings.NegCurrFormat] : "(* $)";
    else
      pattern = settings.CurrencyFormat < 4 ? kPositive[settings.CurrencyFormat] : "* $@@";
    for (const char* c = pattern; *c != '\0' && *c != '@'; ++c) {
      if (*c == '$') {
        size_t n = settings.CurrencyString.size();
        if (n > kMaxCurrencyStringBytes) n = kMaxCurrencyStringBytes;
        std::memcpy(out, settings.CurrencyString.data(), n);
        out += n;
      } else if (*c == '*') {
        PutNumberPart(digits, true);
      } else {
        *out++ = *c;
      }
    }
  }
};

}  // namespace

int FloatToTextA(char* buffer, const void* value, TFloatValue valueType, TFloatFormat format, int precision,
                 int digits, const TFormatSettings& settings, bool allowExponent) {
  if (valueType != fvExtended)
    precision = 19;
  else if (precision < 2)
    precision = 2;
  else if (precision > 18)
    precision = 18;
  const int decimals = format == ffGeneral || format == ffExponent ? 9999 : digits;

  TFloatRecA rec;
  if (valueType == fvExtended) {
    TExtendedX87 v;
    std::memcpy(v.AsBytes, value, 10);
    FloatToDecimalX87(rec, v, precision, decimals);
  } else {
    int64_t c;
    std::memcpy(&c, value, sizeof c);
    CurrencyToDecimalA(rec, c, precision, decimals);
  }

  TFloatWriter w(buffer, rec, settings, precision);
  if (rec.Exponent == kFloatRecInfinity || rec.Exponent == kFloatRecNaN) {
    if (rec.Negative) *w.out++ = '-';
    std::memcpy(w.out, rec.Exponent == kFloatRecInfinity ? "INF" : "NAN", 3);
    w.out += 3;
  } else {
    if (format > ffCurrency || (precision < rec.Exponent && format != ffExponent)) format = ffGeneral;
    switch (format) {
      case ffGeneral:
        w.PutGeneral(precision, digits, allowExponent);
        break;
      case ffExponent:
        w.PutExponentFormat(precision, digits);
        break;
      case ffFixed:
      case ffNumber:
        if (rec.Negative) *w.out++ = '-';
        w.PutNumberPart(digits, format == ffNumber);
        break;
      case ffCurrency:
        w.PutCurrency(digits);
        break;
    }
  }
  *w.out = '\0';
  return static_cast<int>(w.out - buffer);
}

TExtendedX87 StrToFloatPointA(const char* p, int len) {
  static const TFormatSettings kPoint = [] {
    TFormatSettings s = TFormatSettings::UserDefault();
    s.DecimalSeparator = '.';
    return s;
  }();
  TExtendedX87 value{0.0L};
  if (!TextToExtendedA(p, len, value, kPoint))
    throw EConvertError(StrFormat("'%s' is not a valid floating point value",
                                  Cp1251ToUtf8(std::string_view(p, static_cast<size_t>(len))).c_str()));
  return value;
}

}  // namespace zavek
