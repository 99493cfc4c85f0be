#include "Common/kernel/CheckValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Common/kernel/HexDigit.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return IsDigit(c) ? c - '0' : 0; }

bool AllDigits(const char* p, int len) {
  for (int i = 0; i < len; ++i)
    if (!IsDigit(p[i])) return false;
  return true;
}

// The account letters A, B, C, E, H, K, M, P, T, X stand for 0..9; 10 for any
// other character.
int AccountLetterValue(char c) {
  static constexpr char kLetters[] = "ABCEHKMPTX";
  for (int i = 0; i < 10; ++i)
    if (kLetters[i] == c) return i;
  return 10;
}

// A decimal integer with an optional leading "-": no conversion is tried on
// text that cannot be one, so bad data costs no exception.
bool LooksLikeInteger(const char* p, int len) {
  const int start = len > 0 && p[0] == '-' ? 1 : 0;
  return AllDigits(p + start, len - start);
}

bool TryInt64(const char* p, int len, int64_t& v) {
  if (!LooksLikeInteger(p, len)) return false;
  try {
    v = PCharToInt64(p, len);
    return true;
  } catch (const EConvertError&) {
    return false;  // outside the 64-bit range
  }
}

// One registration number: digits with at most one other character, which
// stands neither first nor last.
bool CheckRegistrationNumber(const char* p, int len) {
  int others = 0;
  for (int i = 0; i < len; ++i) {
    if (IsDigit(p[i])) continue;
    if (++others > 1 || i == 0 || i == len - 1) return false;
  }
  return true;
}

bool CheckAccount(const char* p, int len, const char* bic, int bicLen) {
  if (len != 20) return false;
  for (int i = 0; i < 20; ++i)
    if (!IsDigit(p[i]) && !(i == 5 && AccountLetterValue(p[i]) < 10)) return false;
  if (!bic || bicLen <= 0) return true;
  if (bicLen != 9 || !AllDigits(bic, 9)) return false;
  int digits[23];
  // A settlement centre (last three digits 000, 001, 002) keys by its fifth and sixth digits.
  if (bic[6] == '0' && bic[7] == '0' && (bic[8] == '0' || bic[8] == '1' || bic[8] == '2')) {
    digits[0] = 0;
    digits[1] = bic[4] - '0';
    digits[2] = bic[5] - '0';
  } else {
    digits[0] = bic[6] - '0';
    digits[1] = bic[7] - '0';
    digits[2] = bic[8] - '0';
  }
  for (int i = 0; i < 20; ++i) digits[3 + i] = IsDigit(p[i]) ? p[i] - '0' : AccountLetterValue(p[i]);
  static constexpr int kWeights[3] = {7, 1, 3};
  int sum = 0;
  for (int i = 0; i < 23; ++i) sum += (digits[i] * kWeights[i % 3]) % 10;
  return sum % 10 == 0;
}

// Numbers separated by single non-digit characters, each at most 102.
bool CheckCashSymbols(const char* p, int len) {
  int digits = 0;
  int number = 0;
  for (int i = 0; i <= len; ++i) {
    if (i < len && IsDigit(p[i])) {
      ++digits;
      if (number <= 102) number = number * 10 + (p[i] - '0');
      continue;
    }
    if (digits == 0 || number > 102) return false;  // empty item or too large
    digits = 0;
    number = 0;
  }
  return true;
}

bool CheckCountry(const char* p, int len) {
  auto letter = [](char c) { return Cp1251IsLetter(static_cast<unsigned char>(c)); };
  if (len == 2) return letter(p[0]) && letter(p[1]);
  if (len != 3) return false;
  if (AllDigits(p, 3) && (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0') >= 1) return true;
  return letter(p[0]) && letter(p[1]) && letter(p[2]);
}

int TaxControlDigit(const char* p, const int* weights, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += weights[i] * DigitValue(p[i]);
  return sum % 11 % 10;
}

// A tax number must be all digits: a letter in it is no tax number, whatever
// the control digits say.
bool CheckTaxNumber(const char* p, int len) {
  if (len == 1) return p[0] == '0';
  if (len == 5) return AllDigits(p, 5);
  if (len != 10 && len != 12) return false;
  if (!AllDigits(p, len)) return false;
  static constexpr int k10[9] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
  static constexpr int k11[10] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
  static constexpr int k12[11] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
  if (len == 10) return TaxControlDigit(p, k10, 9) == p[9] - '0';
  return TaxControlDigit(p, k11, 10) == p[10] - '0' && TaxControlDigit(p, k12, 11) == p[11] - '0';
}

bool CheckStateRegistrationNumber(const char* p, int len) {
  int body, modulus;
  if (len == 13) {
    body = 12;
    modulus = 11;
  } else if (len == 15) {
    body = 14;
    modulus = 13;
  } else {
    return false;
  }
  if (!AllDigits(p, body)) return false;
  uint64_t n = 0;
  for (int i = 0; i < body; ++i) n = n * 10 + static_cast<uint64_t>(p[i] - '0');
  return static_cast<char>('0' + n % static_cast<uint64_t>(modulus) % 10) == p[body];
}

bool CheckContractId(const char* p, int len) {
  if (len != 38) return false;
  int sum = 0;
  int k = 0;  // index among the 32 hexadecimal digits
  for (int i = 0; i < 36; ++i) {
    const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphenPlace) {
      if (p[i] != '-') return false;
      continue;
    }
    const int v = HexDigitValue(p[i]);
    if (v < 0) return false;
    sum += v * (k % 10 + 1);
    ++k;
  }
  if (p[36] != '-') return false;
  const int control = HexDigitValue(p[37]);
  return sum % 16 == (control < 0 ? 0 : control);
}

bool CheckInsuranceNumber(const char* p, int len) {
  char digits[11];
  if (len == 11) {
    if (!AllDigits(p, 11)) return false;
    std::memcpy(digits, p, 11);
  } else if (len == 14) {
    if (p[3] != '-' || p[7] != '-' || (p[11] != ' ' && p[11] != '-')) return false;
    int n = 0;
    for (int i = 0; i < 14; ++i) {
      if (i == 3 || i == 7 || i == 11) continue;
      if (!IsDigit(p[i])) return false;
      digits[n++] = p[i];
    }
  } else {
    return false;
  }
  int sum = 0;
  int64_t number = 0;
  for (int i = 0; i < 9; ++i) {
    sum += (digits[i] - '0') * (9 - i);
    number = number * 10 + (digits[i] - '0');
  }
  if (number <= 1001998) return true;
  // Remainders 100 (and the sums 100 and 101) give the control number 00.
  int control = sum % 101;
  if (sum == 100 || control == 100) control = 0;
  return control == (digits[9] - '0') * 10 + (digits[10] - '0');
}

// The process-wide settings with the given decimal separator, per thread, so
// that the conversion allocates nothing per value.
const TFormatSettings& SettingsWithSeparator(char sep) {
  thread_local TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = sep;
  return settings;
}

enum class NumberKind { Invalid, Integer, Extended };

// Normalises and converts the value as CheckNumberValue does.
NumberKind ConvertNumber(char* work1, char* work2, int workSize, const char* value, int len,
                         const TDecimalSepArrayOfBoolean& seps, int64_t& integer, TExtendedX87& extended) {
  if (len < 0) return NumberKind::Invalid;
  if (workSize < CheckValueWorkSize(len))
    throw Exception(StrFormat("Рабочий буфер контроля значения (%d байт) меньше нужных %d байт.", workSize,
                              CheckValueWorkSize(len)));
  std::memmove(work2, value, static_cast<size_t>(len));
  work2[len] = '\0';
  int normLen = len;
  char sep = '\0';
  int fraction = 0;
  const TNormalizeFlags bits = NormalizeNumber(work1, work2, normLen, seps, sep, fraction);
  if (HasAny(bits, ~TNormalizeFlags::NumberPartFixed)) return NumberKind::Invalid;
  if (sep != '\0')
    return TextToExtendedA(work2, normLen, extended, SettingsWithSeparator(sep)) ? NumberKind::Extended
                                                                                : NumberKind::Invalid;
  return TryInt64(work2, normLen, integer) ? NumberKind::Integer : NumberKind::Invalid;
}

}  // namespace

bool CheckNumberValueByConversion(char* work1, char* work2, int workSize, const char* value, int len,
                                  const TDecimalSepArrayOfBoolean* seps) {
  int64_t integer = 0;
  TExtendedX87 extended;
  return ConvertNumber(work1, work2, workSize, value, len, seps ? *seps : DefaultDecimalSeparators(), integer,
                       extended) != NumberKind::Invalid;
}

namespace {
bool PlainNumberSign(const char* value, int len, int& sign, char& sep);

// Whether the separators leave a plainly written number's digits and "-"
// as they are: none of them is a digit or the "-".
bool SeparatorsSpareDigits(const TDecimalSepArrayOfBoolean& seps) {
  // The flags of "0" to "9" side by side, read as two words.
  static_assert(sizeof(bool) == 1);
  uint64_t low = 0;
  uint16_t high = 0;
  std::memcpy(&low, &seps['0'], sizeof low);
  std::memcpy(&high, &seps['8'], sizeof high);
  return !seps['-'] && (low | high) == 0;
}
}  // namespace

bool CheckNumberValue(char* work1, char* work2, int workSize, const char* value, int len,
                      const TDecimalSepArrayOfBoolean* seps) {
  // A number written plainly, its separator (if any) one of those allowed,
  // converts whatever its digits: the normaliser keeps it or drops only
  // fraction zeros. A work area too small still fails as the conversion
  // fails.
  const TDecimalSepArrayOfBoolean& allowed = seps ? *seps : DefaultDecimalSeparators();
  if (int sign = 0; workSize >= CheckValueWorkSize(std::max(len, 0))) {
    char sep = 0;
    if (PlainNumberSign(value, len, sign, sep) && (sep == 0 || allowed[static_cast<unsigned char>(sep)]) &&
        SeparatorsSpareDigits(allowed))
      return true;
  }
  return CheckNumberValueByConversion(work1, work2, workSize, value, len, seps);
}

namespace {

// The sign of a number text that the normaliser keeps, or only drops
// fraction zeros from, and that converts whatever its digits: an optional
// "-", digits without a leading zero (or a lone "0" before the separator,
// without the "-"), at most one "." or "," with digits behind it, and few
// enough characters for a 64-bit integer. False for any other text.
bool PlainNumberSign(const char* value, int len, int& sign, char& sepChar) {
  constexpr int kMaxLen = 18;
  if (len <= 0 || len > kMaxLen) return false;
  const bool negative = value[0] == '-';
  int i = negative ? 1 : 0;
  if (i == len) return false;
  auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  if (value[i] == '0') {
    // "0" alone or "0" before the separator; "-0..." and "007" get more
    // than fraction zeros changed.
    if (negative || (i + 1 < len && digit(value[i + 1]))) return false;
  }
  bool nonZero = false, sep = false, digitLast = false;
  for (; i < len; ++i) {
    const char c = value[i];
    if (digit(c)) {
      nonZero = nonZero || c != '0';
      digitLast = true;
    } else if ((c == '.' || c == ',') && !sep && digitLast) {
      sep = true;
      sepChar = c;
      digitLast = false;
    } else {
      return false;
    }
  }
  if (!digitLast) return false;
  sign = !nonZero ? 0 : negative ? -1 : 1;
  return true;
}

bool SignFitsMode(int sign, int mode) {
  switch (mode) {
    case nsmGreater: return sign > 0;
    case nsmGreaterOrEqual: return sign >= 0;
    case nsmLess: return sign < 0;
    case nsmLessOrEqual: return sign <= 0;
    default: return false;
  }
}

}  // namespace

bool CheckNumberSign(char* work1, char* work2, int workSize, const char* value, int len, int mode) {
  // Most values are written plainly and their sign shows in the text; a
  // work area too small still fails as the conversion fails.
  if (int sign = 0; workSize >= CheckValueWorkSize(std::max(len, 0))) {
    char sep = 0;
    if (PlainNumberSign(value, len, sign, sep)) return SignFitsMode(sign, mode);
  }
  return CheckNumberSignByConversion(work1, work2, workSize, value, len, mode);
}

bool CheckNumberSignByConversion(char* work1, char* work2, int workSize, const char* value, int len, int mode) {
  int64_t integer = 0;
  TExtendedX87 extended;
  const NumberKind kind =
      ConvertNumber(work1, work2, workSize, value, len, DefaultDecimalSeparators(), integer, extended);
  if (kind == NumberKind::Invalid) return false;
  const int sign = kind == NumberKind::Integer ? (integer > 0) - (integer < 0)
                                               : (extended.Value() > 0.0L) - (extended.Value() < 0.0L);
  return SignFitsMode(sign, mode);
}

bool StCheckValue(char* work1, char* work2, int workSize, EnumVariantValue kind, const char* value, int len,
                  const char* value2, int len2) {
  if (len <= 0) return false;
  try {
    switch (kind) {
      case vvETC: return false;
      case vvREGN: return CheckRegistrationNumber(value, len);
      case vvFREGN: {
        int64_t v = 0;
        return TryInt64(value, len, v) && v != -1;
      }
      case vvACCOUNT: return CheckAccount(value, len, value2, len2);
      case vvSUM: return CheckNumberValue(work1, work2, workSize, value, len, nullptr);
      case vvSCO: return CheckCashSymbols(value, len);
      case vvCOUNTRY: return CheckCountry(value, len);
      case vvSWIFT: return len == 8 || len == 11;
      case vvBIC: return len == 9 && AllDigits(value, 9);
      case vvINN: return CheckTaxNumber(value, len);
      case vvOGRN: return CheckStateRegistrationNumber(value, len);
      case vvACCOUNT_NFO: return (len == 20 || len == 25) && AllDigits(value, len);
      case vvUID: return CheckContractId(value, len);
      case vvGZERO: return CheckNumberSign(work1, work2, workSize, value, len, nsmGreater);
      case vvGEZERO: return CheckNumberSign(work1, work2, workSize, value, len, nsmGreaterOrEqual);
      case vvLZERO: return CheckNumberSign(work1, work2, workSize, value, len, nsmLess);
      case vvLEZERO: return CheckNumberSign(work1, work2, workSize, value, len, nsmLessOrEqual);
      case vvSNILS: return CheckInsuranceNumber(value, len);
      case vvUNKNOWN: return false;
      case vvNONE: return true;
    }
    return true;  // kinds above the table behave as vvNONE
  } catch (...) {
    RaiseWrapped("Сбой контроля StCheckValue.");
  }
}

}  // namespace zavek
