#include "passes/FieldConvert.h"
#include "passes/FieldConvertHead.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/DateTimeNormalize.h"
#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "Common/strdll/StrDll.h"
#include "metadata/model/FieldValueExpressions.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/ModelSupport.h"
#include "passes/NumberWords.h"
#include "passes/TextBytes16.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"
#include "runtime/MDEOperation.h"

namespace zavek {

namespace {

constexpr int32_t kBuff = TMDODatasetKOField::kValueBufferSize;
// A value the converters may grow by one byte and end with a NUL.
constexpr int32_t kNumberMaxLen = kBuff - 3;

bool IsNumeric(enumTypeField t) { return t == tfREAL || t == tfINT; }
bool IsCalendar(enumTypeField t) { return t == tfDATE || t == tfTIME || t == tfDATETIME; }

bool Same(const char* a, int32_t aLen, std::string_view b) {
  return aLen == static_cast<int32_t>(b.size()) && (aLen == 0 || std::memcmp(a, b.data(), b.size()) == 0);
}
bool Same(const char* a, int32_t aLen, const char* b, int32_t bLen) {
  return aLen == bLen && (aLen == 0 || std::memcmp(a, b, static_cast<size_t>(aLen)) == 0);
}

// Numbers of the CFG and of the special texts are written with a point.
const TFormatSettings& PointSettings() {
  static const TFormatSettings s = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = 0;
    return f;
  }();
  return s;
}

bool ReadPointNumber(const char* p, int32_t len, TExtendedX87& v) {
  return len > 0 && TextToExtendedA(p, len, v, PointSettings());
}

int32_t FractionDigits(const char* p, int32_t len, char sep) {
  if (sep == 0) return 0;
  const void* at = std::memchr(p, sep, static_cast<size_t>(len));
  return at ? static_cast<int32_t>(p + len - static_cast<const char*>(at) - 1) : 0;
}

bool HasChar(const char* p, int32_t len, char c) {
  return c != 0 && len > 0 && std::memchr(p, c, static_cast<size_t>(len)) != nullptr;
}

// Appends Z zeros (and the separator when the text holds none) within the
// buffer; returns the zeros appended.
int32_t AppendZeros(char* v, int32_t& len, int32_t z, char sep) {
  if (z <= 0) return 0;
  if (sep != 0 && !HasChar(v, len, sep) && len < kBuff - 1) v[len++] = sep;
  z = std::min(z, kBuff - 1 - len);
  std::memset(v + len, '0', static_cast<size_t>(std::max(z, 0)));
  len += std::max(z, 0);
  v[len] = 0;
  return std::max(z, 0);
}

// Pattern with its first "%s" replaced by Arg.
void FillPattern(std::string& out, std::string_view pattern, std::string_view arg) {
  out.clear();
  const size_t at = pattern.find("%s");
  if (at == std::string_view::npos) {
    out.append(pattern);
    return;
  }
  out.append(pattern.substr(0, at)).append(arg).append(pattern.substr(at + 2));
}

// Whether a number text as NormalizeNumber leaves it stands for zero: 1
// when it holds digits and all of them are 0, 0 when it holds another digit,
// -1 when it is not such a text.
int PlainZero(const char* p, int32_t len, char sep) {
  bool digit = false, nonZero = false;
  for (int32_t i = 0; i < len; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9') {
      digit = true;
      nonZero = nonZero || c != '0';
    } else if (c != sep && !(i == 0 && c == '-')) {
      return -1;
    }
  }
  return !digit ? -1 : nonZero ? 0 : 1;
}

constexpr std::string_view kInnIds[] = {"DT_EXT_INN", "KT_EXT_INN", "DBE_C_INN", "CRE_C_INN"};

}  // namespace

long double KOValueNone() { return std::numeric_limits<long double>::quiet_NaN(); }

namespace {

// The value of a number written as Negative, the digits M and Fraction of
// them behind the separator, as the general reader gives it: a whole number
// fits the 64-bit mantissa exactly and its fields are set directly, as the
// x87 conversion would leave them (a sign on zero too); a fraction shares
// the general reader's scaling.
inline void NormalizedValue(bool Negative, uint64_t M, int32_t Fraction, TExtendedX87& Value) {
  if (Fraction <= 0) {
    // The fields as TExtendedX87::FromParts sets them, written as one
    // 8-byte and one 2-byte store.
    const int shift = M == 0 ? 0 : std::countl_zero(M);
    const uint64_t mantissa = M << shift;
    const uint16_t se = static_cast<uint16_t>((M == 0 ? 0 : 16383 + 63 - shift) | (Negative ? 0x8000 : 0));
    std::memcpy(Value.AsBytes, &mantissa, 8);
    std::memcpy(Value.AsBytes + 8, &se, 2);
    return;
  }
  const long double r = X87ScaleByPower10(static_cast<long double>(M), -Fraction);
  Value = TExtendedX87(r * (Negative ? -1.0L : 1.0L));
}

// ReadNormalizedNumber's limit: nineteen characters hold at most nineteen
// digits, so the mantissa stays exact in 64 bits, as in the general reader.
constexpr int32_t kExactLen = 19;

}  // namespace

void TNumberScan::ValueTo(TExtendedX87& Value) const { NormalizedValue(Negative, Mantissa, Fraction, Value); }

void TNumberScan::AppendedZeros(int32_t Zeros, char SepUsed) {
  if (Zeros <= 0) return;
  if (Sep == 0) {
    Sep = SepUsed;
    ++Len;
  }
  Len += Zeros;
  Fraction += Zeros;
  Exact = Exact && Len <= kExactLen;
  if (Exact) Mantissa *= kPow10U64[Zeros];
}

namespace {
// The scan itself, inlined into the plain-number course of the converter.
[[gnu::always_inline]] inline bool ScanPlain(const char* P, int32_t Len, const TDecimalSepArrayOfBoolean& Seps,
                                             TNumberScan& Scan) {
  Scan.Plain = false;
  auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  if (Len <= 0) return false;
  int32_t i = P[0] == '-' && Len > 1 ? 1 : 0;
  // The normaliser takes a sign, then a digit, as the number's start; a
  // separator right behind the sign gets a "0" put in front.
  if (!digit(P[i]) || Seps[static_cast<unsigned char>(P[i])] || Seps['-']) return false;
  // A leading zero goes unless a separator follows it; "-0" becomes "0".
  if (P[i] == '0' && (i + 1 == Len ? i == 1 : !Seps[static_cast<unsigned char>(P[i + 1])])) return false;
  Scan.Negative = i == 1;
  int32_t sepAt = -1;
  uint64_t m = 0;
  if (Len <= 16) {
    using namespace numwords;
    using U128 = unsigned __int128;
    uint64_t lo = Load(P), hi = Load(P + 8);
    const int32_t n0 = Len < 8 ? Len : 8;
    const uint64_t loMask = LowBytes(n0), hiMask = LowBytes(Len - n0);
    // The sign and whatever lies behind the text read as "0" digits.
    if (i == 1) lo = (lo & ~0xFFull) | 0x30;
    lo = (lo & loMask) | (kZeros & ~loMask);
    hi = (hi & hiMask) | (kZeros & ~hiMask);
    const uint64_t otherLo = NonDigits(lo), otherHi = NonDigits(hi);
    if ((otherLo | otherHi) == 0) {
      m = Digits16(lo, hi, Len);
    } else {
      // One character other than a digit, and that a separator; the
      // digits behind it move down over it. It is never the first byte:
      // a digit starts the number.
      // Exactly one such byte (a count of bits would be a library call).
      const uint64_t other = otherLo | otherHi;
      if ((otherLo != 0 && otherHi != 0) || (other & (other - 1)) != 0) return false;
      sepAt = otherLo != 0 ? FirstByte(otherLo) : 8 + FirstByte(otherHi);
      if (!Seps[static_cast<unsigned char>(P[sepAt])] || sepAt == Len - 1) return false;
      const U128 x = (static_cast<U128>(hi) << 64) | lo;
      const int at = 8 * sepAt;
      const U128 moved = (x & ((static_cast<U128>(1) << at) - 1)) | ((x >> (at + 8)) << at);
      m = Digits16(static_cast<uint64_t>(moved), static_cast<uint64_t>(moved >> 64), Len - 1);
    }
  } else {
    for (; i < Len; ++i) {
      const char c = P[i];
      if (digit(c)) {
        m = m * 10 + static_cast<unsigned char>(c - '0');
        continue;
      }
      if (!Seps[static_cast<unsigned char>(c)] || sepAt >= 0) return false;
      sepAt = i;
    }
  }
  if (sepAt >= 0) {
    // A separator with no digits behind it, or fraction zeros at the end, go.
    if (sepAt == Len - 1 || P[Len - 1] == '0') return false;
    Scan.Sep = P[sepAt];
    Scan.Fraction = Len - sepAt - 1;
  } else {
    Scan.Sep = 0;
    Scan.Fraction = 0;
  }
  Scan.Plain = true;
  Scan.Zero = Len == 1 && P[0] == '0';
  Scan.Exact = Len <= kExactLen;
  Scan.Len = Len;
  Scan.Mantissa = m;
  return true;
}

// What ScanPlain finds for a whole number of 1 to 16 characters, digits
// alone with a "-" in front allowed and no leading zero, as long as no digit
// and no "-" is a separator; false for any other text, which ScanPlain
// decides. Most numbers of a file are such texts.
[[gnu::always_inline]] inline bool ScanDigits(const char* P, int32_t Len, TNumberScan& Scan) {
  using namespace numwords;
  if (Len > 16) return false;
  const bool negative = P[0] == '-' && Len > 1;
  const bool zero = P[negative ? 1 : 0] == '0';
  if (zero && Len != 1) return false;
  uint64_t lo = Load(P), hi = kZeros;
  if (negative) lo = (lo & ~0xFFull) | 0x30;
  if (Len <= 8) {
    // One word holds the text; the digits' value wants "0"s in front.
    const int pad = 8 * (8 - Len);
    if ((NonDigits(lo) & LowBytes(Len)) != 0) return false;
    Scan.Mantissa = Digits8(pad == 0 ? lo : (lo << pad) | (kZeros >> (64 - pad)));
  } else {
    const uint64_t hiMask = LowBytes(Len - 8);
    hi = (Load(P + 8) & hiMask) | (kZeros & ~hiMask);
    if ((NonDigits(lo) | NonDigits(hi)) != 0) return false;
    Scan.Mantissa = Digits16(lo, hi, Len);
  }
  Scan.Plain = true;
  Scan.Negative = negative;
  Scan.Zero = zero;
  Scan.Exact = true;
  Scan.Sep = 0;
  Scan.Fraction = 0;
  Scan.Len = Len;
  return true;
}
}  // namespace

bool ScanPlainNumber(const char* P, int32_t Len, const TDecimalSepArrayOfBoolean& Seps, TNumberScan& Scan) {
  return ScanPlain(P, Len, Seps, Scan);
}

bool IsPlainNumber(const char* P, int32_t Len, const TDecimalSepArrayOfBoolean& Seps, char& Sep,
                   int& FractionDigits) {
  // The scan reads 16 bytes from a short text's start.
  char room[16] = {};
  if (Len > 0 && Len < 16) P = static_cast<const char*>(std::memcpy(room, P, static_cast<size_t>(Len)));
  TNumberScan scan;
  if (!ScanPlainNumber(P, Len, Seps, scan)) return false;
  Sep = scan.Sep;
  FractionDigits = scan.Fraction;
  return true;
}

bool ReadNormalizedNumber(const char* P, int32_t Len, char Sep, TExtendedX87& Value) {
  if (Len <= 0 || Len > kExactLen) return false;
  int32_t i = P[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  uint64_t m = 0;
  int32_t digits = 0, fraction = -1;
  for (; i < Len; ++i) {
    const char c = P[i];
    if (c >= '0' && c <= '9') {
      m = m * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (c == Sep && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  NormalizedValue(negative, m, fraction, Value);
  return true;
}

bool IsPlainSpacingShort(const char* P, int32_t Len) { return plainspacing::PlainSpacingShort(P, Len); }

bool ReadPointNumberText(const char* P, int32_t Len, TExtendedX87& Value) {
  bool whole = false;
  return ReadPointNumberText(P, Len, Value, whole);
}

bool ReadPointNumberText(const char* P, int32_t Len, TExtendedX87& Value, bool& Whole) {
  int32_t point = -1;
  if (!ReadPointNumberTextAt(P, Len, Value, point)) return false;
  Whole = point < 0;
  return true;
}

namespace {
#if defined(__SSE2__)
// The inverses of the powers of five modulo 2^64: a multiple of 10^k is
// divided exactly by a shift by k and a product with the k-th.
constexpr uint64_t InversePow5(int K) {
  uint64_t a = 1;
  for (int i = 0; i < K; ++i) a *= 5;
  uint64_t x = a;  // right in the lowest three bits; each step doubles them
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}
constexpr auto kInversePow5 = [] {
  std::array<uint64_t, 17> t{};
  for (int k = 0; k <= 16; ++k) t[static_cast<size_t>(k)] = InversePow5(k);
  return t;
}();
static_assert(kInversePow5[16] * 152587890625ull == 1);

// Sixteen 0xFF then sixteen zeros: the sixteen bytes from 16 - N have
// their first N (0 to 16) set.
alignas(32) constexpr unsigned char kFirstBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
[[gnu::always_inline]] inline __m128i FirstBytes16(int32_t N) {
  return LoadText16(reinterpret_cast<const char*>(kFirstBytes) + 16 - N);
}

// The number text's 1 to 16 characters classified and summed sixteen bytes
// at once: false unless they are digits, at most one point and, where
// Negative, the "-" in front; else the digits' value and the point's place
// (-1 for none).
[[gnu::always_inline]] inline bool ReadNumberText16(const char* P, int32_t Len, bool Negative, uint64_t& Value,
                                                    int32_t& At) {
  const __m128i x = LoadText16(P);
  const __m128i nonDigit =
      _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8('0')), _mm_cmpgt_epi8(x, _mm_set1_epi8('9')));
  const uint32_t text = (1u << Len) - 1;
  const uint32_t points = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')))) & text;
  const uint32_t others = static_cast<uint32_t>(_mm_movemask_epi8(nonDigit)) & text & ~points;
  if ((others & ~static_cast<uint32_t>(Negative)) != 0 || (points & (points - 1)) != 0) return false;
  At = points != 0 ? std::countr_zero(points) : -1;
  // The digits' values; zeros in the sign's and the point's places and
  // behind the text.
  __m128i d = _mm_andnot_si128(nonDigit, _mm_and_si128(_mm_sub_epi8(x, _mm_set1_epi8('0')), FirstBytes16(Len)));
  // The point taken out: the digits in front of it move one place on.
  const __m128i front = FirstBytes16(At + 1);
  d = _mm_or_si128(_mm_and_si128(front, _mm_slli_si128(d, 1)), _mm_andnot_si128(front, d));
  // Pairs, fours, eights of digits, the first the most significant: the
  // sixteen places' value, the text's digits followed by 16 - Len zeros.
  const __m128i zero = _mm_setzero_si128();
  const __m128i tens = _mm_set1_epi32(0x0001000A), hundreds = _mm_set1_epi32(0x00010064);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(d, zero), tens),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(d, zero), tens));
  const __m128i fours = _mm_madd_epi16(pairs, hundreds);
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
  const uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
  const uint64_t places = (both & 0xFFFFFFFFu) * 100000000u + (both >> 32);
  const int k = 16 - Len;
  Value = (places >> k) * kInversePow5[static_cast<size_t>(k)];
  return true;
}
#else
// Up to eight characters of a number text as one word (the first in the
// lowest byte, those behind the Len of them not looked at): false unless
// they are digits and at most one point; else their digits' value and
// count, and the point's place in them (-1 for none).
[[gnu::always_inline]] inline bool ReadNumberWord(uint64_t W, int32_t Len, uint64_t& Value, int32_t& Digits,
                                                  int32_t& At) {
  using namespace numwords;
  const uint64_t text = LowBytes(Len) & kHigh;
  const uint64_t points = BytesEqual(W, '.') & text;
  if ((NonDigits(W) & text & ~points) != 0 || (points & (points - 1)) != 0) return false;
  Digits = Len;
  At = -1;
  if (points != 0) {
    // The point taken out: the bytes behind it move down by one.
    At = FirstByte(points);
    const uint64_t behind = At < 7 ? (W >> (8 * (At + 1))) << (8 * At) : 0;
    W = (W & LowBytes(At)) | behind;
    --Digits;
  }
  Value = Digits16(W, 0, Digits);
  return true;
}

// The same as ReadNumberText16, one or two words at a time.
inline bool ReadNumberText16(const char* P, int32_t Len, bool Negative, uint64_t& Value, int32_t& At) {
  using namespace numwords;
  uint64_t lo = Load(P);
  // A zero in the sign's place: a digit that adds nothing.
  if (Negative) lo = (lo & ~0xFFull) | 0x30;
  uint64_t hi = 0;
  int32_t digitsLo = 0, digitsHi = 0, atLo = -1, atHi = -1;
  if (!ReadNumberWord(lo, Len < 8 ? Len : 8, Value, digitsLo, atLo)) return false;
  if (Len > 8) {
    // At most one point in both.
    if (!ReadNumberWord(Load(P + 8), Len - 8, hi, digitsHi, atHi) || (atLo >= 0 && atHi >= 0)) return false;
    Value = Value * kPow10U64[digitsHi] + hi;
  }
  At = atLo >= 0 ? atLo : atHi >= 0 ? 8 + atHi : -1;
  return true;
}
#endif
}  // namespace

bool ReadPointNumberTextAt(const char* P, int32_t Len, TExtendedX87& Value, int32_t& Point) {
  // The text read at once, without a branch per character: a loop's exit
  // is mispredicted on most fields, whose numbers vary in length.
  if (Len < 1 || Len > 16) return false;
  const bool negative = *P == '-';
  uint64_t m = 0;
  int32_t at = -1;
  if (!ReadNumberText16(P, Len, negative, m, at)) return false;
  // A digit besides the sign and the point.
  if (Len - (at >= 0 ? 1 : 0) - (negative ? 1 : 0) < 1) return false;
  const int32_t fraction = at >= 0 ? Len - at - 1 : 0;
  Point = at;
  if (fraction == 0) {
    NormalizedValue(negative, m, 0, Value);
    return true;
  }
  // The general reader's single division by the same exact power of ten.
  static constexpr long double kPow10[16] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                             1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
  // m has at most sixteen digits: it is converted as a signed word.
  const long double r = static_cast<long double>(static_cast<int64_t>(m)) / kPow10[fraction];
  Value = TExtendedX87(negative ? -r : r);
  return true;
}

struct TKOFieldConverter::TState {
  bool ExtUsed = false;    // the extraction mask was applied
  bool Extracted = false;  // a non-empty parameter became the value
  bool EmptiedByExtraction = false;
  bool Synonym = false;        // a synonym replaced the value
  bool BlankReplaced = false;  // the text became one blank
  // The number text as its one scan found it; Num.Plain: it needed no
  // normalising, and the later steps take what they need from Num.
  TNumberScan Num;
};

TKOFieldConverter::TKOFieldConverter(const TKOFieldConvertEnv& Env)
    : fValueForFile(new char[static_cast<size_t>(kBuff + DateTimeNormalizeRoom)]()),
      fMaskCopy(new char[static_cast<size_t>(kBuff + 2)]()),
      fWork(new char[static_cast<size_t>(kBuff + DateTimeNormalizeRoom)]()) {
  fNoteBuff.reserve(256);
  Reset(Env);
}

TKOFieldConverter::~TKOFieldConverter() = default;

void TKOFieldConverter::Reset(const TKOFieldConvertEnv& Env) {
  // Every setup gets a name of its own, so that no field keeps a verdict
  // made for another converter or another file.
  static std::atomic<uint32_t> stamps{0};
  fStamp = ++stamps;
  if (fStamp == 0) fStamp = ++stamps;
  fEnv = Env;
  // Text and XML files classify a number by its raw text alone; the DBF's
  // special texts and zero trimming take the general course.
  fPlainNumbers =
      fPlainCourse && (Env.FileFormat == ffTXT || Env.FileFormat == ffXML) && Env.FormatSettings && Env.Host;
  // A framing quote makes every text a note (framed or not). A delimited
  // file hands its texts over as they stand, an XML file as they stand
  // unless they hold an entity, whose "&" the plain text's shape excludes.
  fPlainTexts =
      fPlainCourse && (Env.FileFormat == ffTXT || Env.FileFormat == ffXML) && Env.QuoteCH == 0 && Env.Host;
  fTextStop = Env.FileFormat == ffXML ? '&' : '\0';
  fDash = AbsentIndicator(aiCharDash);
  fZero = AbsentIndicator(aiCharZero);
  fDigitsAlone = Env.DecimalSeps['-'] == false;
  for (char c = '0'; c <= '9'; ++c) fDigitsAlone = fDigitsAlone && !Env.DecimalSeps[static_cast<unsigned char>(c)];
  fDelim.assign(Env.DelimFields);
  fDBFNull.clear();
  fDBFNepred.clear();
  const std::string_view nullBase = AbsentIndicator(aiBlankNumber);
  const std::string_view nepredBase = AbsentIndicator(aiTextNumber);
  std::vector<char> seps = Env.DecimalSepList;
  if (seps.empty()) seps.push_back('.');
  for (char s : seps) {
    std::string n(nullBase), p(nepredBase);
    std::replace(n.begin(), n.end(), '.', s);
    std::replace(p.begin(), p.end(), '.', s);
    fDBFNull.push_back(std::move(n));
    fDBFNepred.push_back(std::move(p));
  }
}

void TKOFieldConverter::UsePlainCourse(bool On) {
  fPlainCourse = On;
  Reset(TKOFieldConvertEnv(fEnv));
}

std::string_view TKOFieldConverter::Num(int64_t Value, int Slot) {
  char* b = fNum[static_cast<size_t>(Slot)].data();
  const int n = UInt64ToDigits(b, static_cast<uint64_t>(Value < 0 ? -Value : Value), Value < 0);
  return {b, static_cast<size_t>(n)};
}

const ADateTimeFormat* TKOFieldConverter::FormatsOf(int Type) const {
  switch (Type) {
    case tfDATE:
      return fEnv.DateFormats;
    case tfTIME:
      return fEnv.TimeFormats;
    case tfDATETIME:
      return fEnv.DtTmFormats;
    default:
      return nullptr;
  }
}

std::string_view TKOFieldConverter::LogStrOf(int Type) const {
  switch (Type) {
    case tfDATE:
      return fEnv.DateFormatLogStr;
    case tfTIME:
      return fEnv.TimeFormatLogStr;
    case tfDATETIME:
      return fEnv.DtTmFormatLogStr;
    default:
      return {};
  }
}

void TKOFieldConverter::Significant() {
  if (fEnv.TableOutput) return;
  fEnv.Host->RowSkipKO();
  fEnv.Host->DowngradePresentation();
}

// ---- Numbers written plainly

bool TKOFieldConverter::PlainNumberPlan(const TMDODatasetKOField& F) const {
  if (!fPlainNumbers || !IsNumeric(F.TypeField)) return false;
  // Each of these is a step that reads or changes the value.
  if (F.MaskP1ExtFmtSet || F.SynonimArrHB >= 0 || F.ValIsNullSet || F.NoValueNeededSet || F.ValIsEmptySet) return false;
  const TMDODatasetField* out = F.PRecField;
  if (!out) return true;
  // An output field that ignores special values, a real one with more
  // fraction digits (zeros are appended for it), or, for a real value, a
  // numeric one with fewer (the appended zeros are cut again).
  return !(out->SignAssignIgnoreSVal || (out->TypeField == tfREAL && F.WidthRec.n < out->WidthRec.n) ||
           (F.TypeField == tfREAL && IsNumeric(out->TypeField) && out->WidthRec.n < F.WidthRec.n));
}

[[gnu::always_inline]] inline bool TKOFieldConverter::ConvertPlainNumber(TMDODatasetKOField& F) {
  if (F.ConvPlanStamp != fStamp || F.ConvPlanOut != F.PRecField) {
    F.ConvPlanPlainNumber = PlainNumberPlan(F);
    F.ConvPlanPlainText = !F.ConvPlanPlainNumber && PlainTextPlan(F);
    // The head of ConvertField sets the control step in place: without the
    // operation to set it on, every text takes the whole entry.
    F.ConvPlanTextLengths = F.ConvPlanPlainText && fEnv.StepOperation ? PlainTextLengths(F) : 0;
    F.ConvPlanStamp = fStamp;
    F.ConvPlanOut = F.PRecField;
  }
  if (!F.ConvPlanPlainNumber) return false;
  const int32_t len = std::clamp(F.ValueStringLen, 0, kBuff - 1);
  const int32_t rawLen = std::clamp(F.ValueStrSrcLen, 0, kBuff - 1);
  // No value, a dash (not presented) and texts the normaliser changes or
  // the exact reading cannot take go the general way.
  if (len == 0 || rawLen == 0 || Same(F.ValueStrSrc.data(), rawLen, fDash)) return false;
  TNumberScan num;
  char* v = F.ValueString.data();
  if (!(fDigitsAlone && ScanDigits(v, len, num)) && !(ScanPlain(v, len, fEnv.DecimalSeps, num) && num.Exact))
    return false;
  // A real value short of its fraction digits gets zeros appended, and a
  // note of that: the general course does both.
  const bool realScale = F.TypeField == tfREAL && F.WidthRec.n > 0;
  if (realScale && std::min(F.WidthRec.n - num.Fraction, F.WidthRec.m - len) > 0) return false;

  ControlStepByKO();
  F.ValueStringLen = len;
  F.ValueStrSrcLen = rawLen;
  // The length before appended zeros, as the general course keeps it for
  // a real value with fraction digits.
  F.BeforeAddValueStringLen = realScale ? len : 0;
  F.FieldIsNull = 0;
  F.FieldIsNepred = 0;
  // The reader ends the text already, mostly; a store here would hold up
  // the next reading of the text.
  if (v[len] != 0) v[len] = 0;
  F.DecimalSepAct = num.Sep;
  fParts.Reset();
  if (rawLen >= 2 && rawLen != len) {
    // The reader cut blanks: the value as it stands now is the message.
    fParts.Set(1);
    Add(Finding(errDSKO_FIELD_VALUE_NORMALIZE_NUMBER)
            .As(empInformation)
            .Msg(std::string_view(v, static_cast<size_t>(len)))
            .Items(fParts.Text()),
        F);
  }
  if (num.Sep != 0) fEnv.FormatSettings->DecimalSeparator = num.Sep;
  F.FieldIsEmpty = 0;
  if (num.Zero) {
    F.FieldIsEmpty = 1;
    return true;
  }
  F.FieldIsNone = false;
  NormalizedValue(num.Negative, num.Mantissa, num.Fraction, F.ValueCurrency);
  if (!fEnv.TableOutput && (len > F.WidthRec.m || num.Fraction > F.WidthRec.n))
    NumberWidthFinding(F, len, num.Fraction);
  return true;
}

// ---- Texts written plainly

bool TKOFieldConverter::PlainTextPlan(const TMDODatasetKOField& F) const {
  if (!fPlainTexts || F.TypeField != tfSTRING) return false;
  if (F.MaskP1ExtFmtSet || F.SynonimArrHB >= 0 || F.ValIsNullSet || F.NoValueNeededSet) return false;
  // An empty text of its own that is a blank (or that the null text
  // already stands for) leaves nothing to compare: a plain text is never
  // empty, so its empty test fails either way. A text of its own would
  // have to be compared with every value.
  if (F.ValIsEmptySet && F.ValIsEmptyPrepLen != 0) return false;
  return !(F.PRecField && F.PRecField->SignAssignIgnoreSVal);
}

[[gnu::always_inline]] inline bool TKOFieldConverter::PlainTextPassesWidth(const TMDODatasetKOField& F,
                                                                        int32_t Len) const {
  // A text that is not the zero of an INN, within the width and without a
  // length mask passes the width checks: nothing to call.
  return Len != static_cast<int32_t>(fZero.size()) && F.CountVariantMask < 0 && Len <= F.WidthRec.m;
}

uint64_t TKOFieldConverter::PlainTextLengths(const TMDODatasetKOField& F) const {
  // The lengths, up to the 32 the short shape test reads, at which a plain
  // text passes the width checks (PlainTextPassesWidth) and is no dash.
  uint64_t lengths = 0;
  for (int32_t len = 1; len <= 32 && len < kBuff; ++len)
    if (len != static_cast<int32_t>(fDash.size()) && PlainTextPassesWidth(F, len)) lengths |= uint64_t{1} << len;
  return lengths;
}

[[gnu::always_inline]] inline bool TKOFieldConverter::ConvertPlainText(TMDODatasetKOField& F) {
  // The plan was made together with the number's (ConvertPlainNumber runs
  // first and renews both).
  if (!F.ConvPlanPlainText) return false;
  const int32_t len = std::clamp(F.ValueStringLen, 0, kBuff - 1);
  const int32_t rawLen = std::clamp(F.ValueStrSrcLen, 0, kBuff - 1);
  char* v = F.ValueString.data();
  // A value the reader trimmed (a note), a dash (not presented) and texts
  // the normaliser changes go the general way.
  if (rawLen != len || Same(F.ValueStrSrc.data(), rawLen, fDash) || !PlainTextShape(v, len)) return false;
  F.ValueStringLen = F.ValueStrSrcLen = len;
  PlainTextStates(F, v, len);
  if (PlainTextPassesWidth(F, len)) {
    F.isZeroINN = false;
    return true;
  }
  PlainTextWidth(F);
  return true;
}

[[gnu::noinline]] void TKOFieldConverter::PlainTextWidth(TMDODatasetKOField& F) {
  const TState S;
  CheckTextWidth(F, S);
}

// ---- The course of a field

void TKOFieldConverter::ConvertField(TMDODatasetKOField& F, const char* Taken) {
  if (!ConvertPlainHead(F, Taken, F.ValueString.data())) ConvertFieldWhole(F);
}

void TKOFieldConverter::ConvertFieldWhole(TMDODatasetKOField& F) {
  try {
    if (!ConvertPlainNumber(F) && !ConvertPlainText(F)) Convert(F);
  } catch (...) {
    RaiseWrapped(
        StrFormat("Ошибка в процедуре контроля поля набора КО для поля с идентификатором \"%s\" и "
                  "фактической длиной %d.",
                  MsgText(F.Id).c_str(), F.ValueStringLen));
  }
}

void TKOFieldConverter::Convert(TMDODatasetKOField& F) {
  ControlStepByKO();
  F.BeforeAddValueStringLen = 0;
  F.FieldIsNull = 0;
  F.FieldIsNepred = 0;
  F.ValueStringLen = std::clamp(F.ValueStringLen, 0, kBuff - 1);
  F.ValueStrSrcLen = std::clamp(F.ValueStrSrcLen, 0, kBuff - 1);
  fParts.Reset();
  const enumTypeField t = F.TypeField;
  TState S;

  if (F.ValueStringLen > 0 && F.MaskP1ExtFmtSet) {
    S.ExtUsed = true;
    if (!ExtractValueByMask(F, S.Extracted)) return;
    if (F.ValueStringLen == 0) {
      F.FieldIsNull = 1;
      S.EmptiedByExtraction = true;
    }
  }

  if ((IsNumeric(t) || t == tfSTRING) && F.SynonimArrHB >= 0) {
    if (F.SynonimReplace(fEnv.QuoteCH, S.ExtUsed)) {
      S.Synonym = true;
      if (F.ValueStringLen < 0) {
        // The synonym removed the value.
        F.ValueStringLen = 0;
        F.ValueString[0] = 0;
      }
      F.FieldIsNull = F.ValueStringLen == 0 ? 1 : 0;
      Add(Finding(errDSKO_FIELD_VALUE_SYNONIM_REPLACE).As(empPredupr), F);
    }
    if (F.FieldIsNull == 1) {
      if (IsNumeric(t)) PadFractionZeros(F, 0, true);
      return;
    }
  }

  if (NullTest(F, S)) return;
  fParts.Reset();
  if (NepredTest(F)) return;

  if (F.ValueStrSrcLen >= 2 && F.ValueStrSrcLen != F.ValueStringLen && !S.Synonym && !S.ExtUsed) fParts.Set(1);

  if (fEnv.FileFormat == ffXML && t == tfSTRING) {
    int len = F.ValueStringLen;
    if (DecodeXmlEntities(F.ValueString.data(), len)) {
      F.ValueStringLen = len;
      Add(Finding(errDSKO_FIELD_VALUE_HTML_MNEMONICS).As(empPredupr), F);
    }
  }

  if (IsCalendar(t))
    NormalizeCalendar(F, S);
  else if (t == tfSTRING)
    NormalizeText(F, S);
  else if (IsNumeric(t))
    NormalizeNumberField(F, S);
  if (F.FieldIsNull == 1) return;

  // The separator of this file's numbers serves this parser alone: the
  // process-wide settings belong to no worker.
  if (F.DecimalSepAct != 0 && fEnv.FormatSettings) fEnv.FormatSettings->DecimalSeparator = F.DecimalSepAct;

  F.FieldIsEmpty = 0;
  if (EmptyTest(F, S)) {
    F.FieldIsEmpty = 1;
    FitFractionToOutputScale(F);
    return;
  }
  if (F.PRecField && F.PRecField->SignAssignIgnoreSVal && IsIgnoreSVal(*F.PRecField, F)) {
    F.FieldIsIgnoreVal = 1;
    return;
  }
  F.FieldIsNone = false;
  DecodeAndCheck(F, S);
  FitFractionToOutputScale(F);
}

// ---- Null and not-presented values

namespace {
// A number field's value against a special text: by value when both read as
// numbers, else the raw text by its bytes.
bool NumberMatches(const TMDODatasetKOField& F, const char* special, int32_t specialLen, bool& byValue) {
  TExtendedX87 a, b;
  byValue = false;
  if (ReadPointNumber(special, specialLen, a) && ReadPointNumber(F.ValueString.data(), F.ValueStringLen, b)) {
    byValue = true;
    return X87SameValue(a, b);
  }
  return Same(F.ValueStrSrc.data(), F.ValueStrSrcLen, special, specialLen);
}
}  // namespace

bool TKOFieldConverter::NullTest(TMDODatasetKOField& F, TState& S) {
  (void)S;
  const enumTypeField t = F.TypeField;
  const char* raw = F.ValueStrSrc.data();
  const int32_t rawLen = F.ValueStrSrcLen;
  auto null = [&F] {
    F.FieldIsNull = 1;
    F.FieldIsEmpty = 0;
    return true;
  };
  if (F.ValIsNullSet) {
    if (IsCalendar(t) || t == tfSTRING) {
      if (Same(raw, rawLen, F.ValIsNullPrepPtr, F.ValIsNullPrepLen)) return null();
    } else if (IsNumeric(t) && F.ValIsNullPrepLen > 0) {
      bool byValue = false;
      if (NumberMatches(F, F.ValIsNullPrepPtr, F.ValIsNullPrepLen, byValue)) {
        null();
        if (byValue) PadFractionZeros(F, 0, true);
        return true;
      }
    }
    return false;
  }
  switch (fEnv.FileFormat) {
    case ffTXT:
      if (rawLen == 0 && F.ValueStringLen == 0) return null();
      if (rawLen == 0 &&
          std::all_of(F.ValueString.data(), F.ValueString.data() + F.ValueStringLen, [](char c) { return c == ' '; })) {
        F.ValueStringLen = 0;
        F.ValueString[0] = 0;
      }
      return false;
    case ffDBF:
      if (t == tfDATE && Same(raw, rawLen, AbsentIndicator(aiBlankDate))) return null();
      if (t == tfTIME && Same(raw, rawLen, AbsentIndicator(aiBlankTime))) return null();
      if (t == tfDATETIME && Same(raw, rawLen, AbsentIndicator(aiBlankDateTime))) return null();
      if (IsNumeric(t))
        for (const std::string& n : fDBFNull)
          if (Same(raw, rawLen, n)) return null();
      return false;
    case ffXML:
      if (IsNumeric(t) && rawLen == 0) return null();
      if (Same(raw, rawLen, AbsentIndicator(aiCharDash))) {
        F.FieldIsNepred = 1;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TKOFieldConverter::NepredTest(TMDODatasetKOField& F) {
  const enumTypeField t = F.TypeField;
  const char* raw = F.ValueStrSrc.data();
  const int32_t rawLen = F.ValueStrSrcLen;
  auto nepred = [&F] {
    F.FieldIsNepred = 1;
    F.FieldIsEmpty = 0;
    F.FieldIsNull = 0;
    return true;
  };
  const std::string_view dash = AbsentIndicator(aiCharDash);
  if (F.NoValueNeededSet) {
    if (IsCalendar(t) || t == tfSTRING) {
      if (Same(raw, rawLen, F.NoValueNeededPtr, F.NoValueNeededLen)) return nepred();
    } else if (IsNumeric(t) && !Same(raw, rawLen, dash)) {
      bool byValue = false;
      if (NumberMatches(F, F.NoValueNeededPtr, F.NoValueNeededLen, byValue)) {
        nepred();
        if (byValue) PadFractionZeros(F, 0, true);
        return true;
      }
    }
    return false;
  }
  switch (fEnv.FileFormat) {
    case ffTXT:
      if (Same(raw, rawLen, dash)) {
        F.FieldIsNepred = 1;
        F.FieldIsEmpty = 0;
        return true;
      }
      return false;
    case ffDBF:
      if (t == tfDATE && Same(raw, rawLen, AbsentIndicator(aiTextDate))) return nepred();
      if (t == tfTIME && Same(raw, rawLen, AbsentIndicator(aiTextTime))) return nepred();
      if (t == tfDATETIME && Same(raw, rawLen, AbsentIndicator(aiTextDateTime))) return nepred();
      if (t == tfSTRING && Same(raw, rawLen, AbsentIndicator(aiTextString))) return nepred();
      if (IsNumeric(t))
        for (const std::string& n : fDBFNepred)
          if (Same(raw, rawLen, n)) return nepred();
      return false;
    default:
      return false;
  }
}

// ---- Extraction by mask

bool TKOFieldConverter::ExtractValueByMask(TMDODatasetKOField& F, bool& Extracted) {
  Extracted = false;
  try {
    char* v = F.ValueString.data();
    const int32_t len = F.ValueStringLen;
    int copyLen = len;
    std::memcpy(fMaskCopy.get(), v, static_cast<size_t>(len));
    fMaskCopy[static_cast<size_t>(len)] = 0;
    int leading = 0, trailing = 0;
    if (fEnv.QuoteCH != 0)
      UnquoteValue(fMaskCopy.get(), copyLen, fMaskCopy.get(), len, leading, trailing, fEnv.QuoteCH);
    fMaskCopy[static_cast<size_t>(copyLen)] = 0;

    TStrDll& dll = *fEnv.StrDll;
    const int found = dll.ResultStringFormat(fMaskCopy.get(), copyLen, F.MaskP1ExtFmtPtr);
    const int32_t err = dll.fStrFmt->err, i_f = dll.fStrFmt->i_f, i_s = dll.fStrFmt->i_s;
    auto readNumber = [&F](const char* p, int32_t n) {
      TExtendedX87 x;
      F.ValueCurrency = ReadPointNumber(p, n, x) ? x : TExtendedX87(KOValueNone());
    };
    if (err == 0) {
      if (found <= 0) {
        if (i_s > 0 && i_s + leading < len) {
          F.ValueStringLen = i_s + leading;
          v[F.ValueStringLen] = 0;
        }
        readNumber(fMaskCopy.get(), copyLen);
        return true;
      }
      const char* p = dll.ParamItem(0, "");
      const int32_t pLen = p ? static_cast<int32_t>(std::strlen(p)) : 0;
      char* w = fWork.get();
      int32_t n = 0;
      if (pLen > 0) {
        // The framing stays around the parameter: the text checks after
        // this one take it off again.
        const int32_t total = std::min(leading + pLen + trailing, kBuff - 1);
        std::memcpy(w, v, static_cast<size_t>(leading));
        std::memcpy(w + leading, p, static_cast<size_t>(std::min(pLen, total - leading)));
        n = std::min(leading + pLen, total);
        std::memcpy(w + n, v + len - trailing, static_cast<size_t>(total - n));
        n = total;
      }
      std::memcpy(v, w, static_cast<size_t>(n));
      F.ValueStringLen = n;
      v[n] = 0;
      readNumber(p ? p : "", pLen);
      Extracted = pLen > 0;
      return true;
    }
    if (err == 100) return false;
    const std::string_view mask(F.MaskP1ExtFmtPtr ? F.MaskP1ExtFmtPtr : "");
    const std::string_view errText(dll.StrError(err));
    if (err < 100) {
      Add(Finding(errDSKO_FIELD_VALUE_METALANG_MASK_EXT_FMT).Crit(false), F);
      Add(Finding(errDSKO_FIELD_VALUE_METALANG_MASK_EXT_FMT)
              .At(llSPECIFICATION)
              .Crit(false)
              .Msg(Num(i_f, 0))
              .Add1(errText),
          F);
      Add(Finding(errDSKO_FIELD_VALUE_METALANG_MASK_EXT_FMT).At(llDEVELOPER).Msg(mask), F);
      return false;
    }
    fEnv.Host->DowngradePresentation();
    Add(Finding(errDSKO_FIELD_VALUE_METALANG_MASK_EXT_DAT).Crit(false), F);
    Add(Finding(errDSKO_FIELD_VALUE_METALANG_MASK_EXT_DAT)
            .At(llSPECIFICATION)
            .Crit(false)
            .Msg(Num(i_s, 0))
            .Add1(errText),
        F);
    Add(Finding(errDSKO_FIELD_VALUE_METALANG_MASK_EXT_DAT).At(llDEVELOPER).Msg(Num(i_f, 1)).Add1(mask), F);
    return false;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой выделения значения из оформления в поле \"%s\".", MsgText(F.Id).c_str()));
  }
}

// ---- Normalisation by type

void TKOFieldConverter::NormalizeCalendar(TMDODatasetKOField& F, TState& S) {
  (void)S;
  const enumTypeField t = F.TypeField;
  const ADateTimeFormat* formats = FormatsOf(t);
  if (!formats || formats->empty() || !(*formats)[0]) return;
  const TDateTimeFormat& main = *(*formats)[0];
  int len = F.ValueStringLen;
  char* v = F.ValueString.data();
  bool fractionChanged = false;
  if (len == 0) {
    F.FieldIsNull = 1;
    fParts.Set(1);
  } else {
    if (len > kBuff - 1 - DateTimeNormalizeRoom) len = kBuff - 1 - DateTimeNormalizeRoom;
    fValueForFile[0] = 0;
    TNormalizeFlags r = TNormalizeFlags::None;
    using NF = TNormalizeFlags;
    if (t == tfDATE) {
      r = NormalizeDate(fValueForFile.get(), v, len, main);
      if (HasAny(r, NF::InnerBlanks)) fParts.Set(2);
      if (HasAny(r, NF::AfterDate)) fParts.Set(3);
      if (HasAny(r, NF::EdgeNonDigits)) fParts.Set(4);
      if (HasAny(r, NF::DateStray)) fParts.Set(5);
      if (HasAny(r, NF::PartCompleted)) fParts.Set(6);
    } else if (t == tfTIME) {
      r = NormalizeTime(fValueForFile.get(), v, len, main);
      if (HasAny(r, NF::InnerBlanks)) fParts.Set(2);
      if (HasAny(r, NF::BeforeTime)) fParts.Set(3);
      if (HasAny(r, NF::EdgeNonDigits)) fParts.Set(4);
      if (HasAny(r, NF::TimeStray)) fParts.Set(5);
      fractionChanged = HasAny(r, NF::ZeroSecondsCut);
      if (fractionChanged || HasAny(r, NF::PartCompleted)) fParts.Set(6);
    } else {
      r = NormalizeDateTime(fValueForFile.get(), v, len, main);
      if (HasAny(r, NF::InnerBlanks)) fParts.Set(2);
      if (HasAny(r, NF::TimeAdded)) fParts.Set(3);
      if (HasAny(r, NF::EdgeNonDigits)) fParts.Set(4);
      if (HasAny(r, NF::DateStray)) fParts.Set(5);
      if (HasAny(r, NF::TimeStray)) fParts.Set(6);
      if (HasAny(r, NF::SeparatorSpace)) fParts.Set(7);
      fractionChanged = HasAny(r, NF::ZeroSecondsCut);
      if (fractionChanged || HasAny(r, NF::PartCompleted)) fParts.Set(8);
    }
    F.ValueStringLen = len;
    v[len] = 0;
    fValueForFileLen = static_cast<int32_t>(std::strlen(fValueForFile.get()));
    if (fractionChanged) F.BeforeAddValueStringLen = fValueForFileLen;
    if (len == 0) {
      F.FieldIsNull = 1;
      fParts.Set(1);
    } else if (!HasAny(r, NF::EdgeNonDigits | NF::DateStray | NF::TimeStray)) {
      TDateTime value = 0;
      if (DecodeDateTimeText(v, len, &main, value, false)) {
        F.ValueCurrency = TExtendedX87(value);
        F.FormatConvPos = 0;
      }
    }
  }
  if (!fParts.Any()) return;
  const TReservedErrorKind kind = t == tfDATE   ? errDSKO_FIELD_VALUE_NORMALIZE_DATE
                                  : t == tfTIME ? errDSKO_FIELD_VALUE_NORMALIZE_TIME
                                                : errDSKO_FIELD_VALUE_NORMALIZE_DATETIME;
  const bool significant = fParts.Has(4) || fParts.Has(5) || (t == tfDATETIME && fParts.Has(6));
  if (significant) {
    Significant();
    Add(Finding(kind)
            .Msg(std::string_view(F.ValueStrSrc.data(), static_cast<size_t>(F.ValueStrSrcLen)))
            .Items(fParts.Text()),
        F);
  } else if (fractionChanged) {
    Add(Finding(kind)
            .As(empInformation)
            .Msg(std::string_view(fValueForFile.get(), static_cast<size_t>(fValueForFileLen)))
            .Items(fParts.Text()),
        F);
  } else {
    Add(Finding(kind)
            .As(empInformation)
            .Msg(std::string_view(v, static_cast<size_t>(F.ValueStringLen)))
            .Items(fParts.Text()),
        F);
  }
}

void TKOFieldConverter::NormalizeText(TMDODatasetKOField& F, TState& S) {
  char* v = F.ValueString.data();
  int len = F.ValueStringLen;
  const int32_t rawLen = F.ValueStrSrcLen;
  auto oneBlank = [&] {
    v[0] = ' ';
    v[1] = 0;
    len = 1;
    S.BlankReplaced = true;
  };
  if (rawLen > 0 && len == 0 && !S.EmptiedByExtraction) {
    oneBlank();
    if (rawLen > 1) {
      fParts.Set(2);
      fParts.Clear(1);
    }
  } else if (rawLen == 0 && len == 0 && (S.Synonym || S.ExtUsed)) {
    oneBlank();
    fParts.Set(2);
    fParts.Clear(1);
  } else {
    using NF = TNormalizeFlags;
    // Most values begin and end with a character that is neither a blank nor
    // the quote: the trim would only end the text.
    const bool plainEnds = len > 0 && !IsBlankChar(v[0]) && !IsBlankChar(v[len - 1]) &&
                           (fEnv.QuoteCH == 0 || v[0] != fEnv.QuoteCH);
    TNormalizeFlags r = NF::None;
    if (plainEnds)
      v[len] = 0;
    else
      r = TrimValue(v, len, fDelim.c_str(), fEnv.QuoteCH);
    if (HasAny(r, NF::EndsTrimmed)) fParts.Set(1);
    const bool framed = HasAny(r, NF::QuoteRemoved);
    if (framed)
      fParts.Set(3);
    else if (fEnv.QuoteCH != 0)
      fParts.Set(5);
    const TNormalizeFlags r2 = NormalizeSpaces(v, len, framed ? fEnv.QuoteCH : '\0');
    if (HasAny(r2, NF::EndsTrimmed)) fParts.Set(1);
    if (HasAny(r2, NF::InnerBlanks)) fParts.Set(2);
    if (HasAny(r2, NF::QuotePairs)) fParts.Set(4);
    if (HasAny(r2, NF::OutsideQuotes)) fParts.Set(6);
    if (framed && rawLen > 0 && len == 0 && !S.EmptiedByExtraction) {
      const bool nullByText =
          F.ValIsNullSet ? F.ValIsNullPrepLen == 0 : (fEnv.FileFormat == ffTXT || fEnv.FileFormat == ffXML);
      if (nullByText) {
        F.FieldIsNull = 1;
        F.FieldIsEmpty = 0;
      }
    }
  }
  F.ValueStringLen = len;
  v[len] = 0;
  if (!fParts.Any()) return;
  const enumErrorMsgPrefix prefix = fParts.Has(6) ? empNesootv : fParts.Has(5) ? empPredupr : empInformation;
  Add(Finding(errDSKO_FIELD_VALUE_NORMALIZE_STRING).As(prefix).Items(fParts.Text()), F);
}

void TKOFieldConverter::NormalizeNumberField(TMDODatasetKOField& F, TState& S) {
  char* v = F.ValueString.data();
  int len = F.ValueStringLen;
  if (len == 0) {
    F.FieldIsNull = 1;
    fParts.Set(1);
    F.ValueCurrency = TExtendedX87(KOValueNone());
  } else {
    using NF = TNormalizeFlags;
    TNormalizeFlags r = TNormalizeFlags::None;
    char sep = 0;
    int frac = 0;
    if (len > kNumberMaxLen) {
      // No number is that long: what follows reads it as no number at all.
      r = NF::NumberInnerJunk;
      len = kNumberMaxLen;
    } else if (ScanPlainNumber(v, len, fEnv.DecimalSeps, S.Num)) {
      sep = S.Num.Sep;
      frac = S.Num.Fraction;
    } else {
      r = NormalizeNumber(fWork.get(), v, len, fEnv.DecimalSeps, sep, frac);
    }
    F.ValueStringLen = len;
    v[len] = 0;
    F.DecimalSepAct = sep;
    if (HasAny(r, NF::EndsTrimmed)) fParts.Set(1);
    if (HasAny(r, NF::InnerBlanks)) fParts.Set(2);
    if (HasAny(r, NF::NumberPartFixed)) fParts.Set(3);
    if (HasAny(r, NF::NumberLeadingJunk)) fParts.Set(4);
    if (HasAny(r, NF::NumberInnerJunk)) fParts.Set(5);
    // The number before zeros are appended is the head of the working text.
    const int32_t zeros = PadFractionZeros(F, frac, false);
    const int32_t beforeZeros = zeros > 0 ? F.BeforeAddValueStringLen : F.ValueStringLen;
    if (zeros > 0 && S.Num.Plain)
      S.Num.AppendedZeros(zeros, sep != 0 ? sep : fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '.');
    if (fParts.Any()) {
      if (fParts.Has(4) || fParts.Has(5)) {
        Significant();
        Add(Finding(errDSKO_FIELD_VALUE_NORMALIZE_NUMBER)
                .Msg(std::string_view(F.ValueStrSrc.data(), static_cast<size_t>(F.ValueStrSrcLen)))
                .Items(fParts.Text()),
            F);
      } else if (zeros == 0) {
        Add(Finding(errDSKO_FIELD_VALUE_NORMALIZE_NUMBER)
                .As(empInformation)
                .Msg(std::string_view(v, static_cast<size_t>(F.ValueStringLen)))
                .Items(fParts.Text()),
            F);
      } else {
        Add(Finding(errDSKO_FIELD_VALUE_NORMALIZE_NUMBER)
                .As(empInformation)
                .Msg(std::string_view(v, static_cast<size_t>(beforeZeros)))
                .Items(fParts.Text()),
            F);
      }
    }
    if (fEnv.FileFormat == ffDBF && F.WidthRec.n > 0 && F.ValueStringLen > 0) {
      int n = F.ValueStringLen;
      const TDeclaredSize declared{F.WidthRec.m, F.WidthRec.n};
      TrimNumberZeros(v, n, sep != 0 ? sep : (fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '.'),
                      &declared);
      // A plain text keeps its length only when the trimming left it as it
      // was; otherwise the scan no longer describes it.
      if (n != F.ValueStringLen) S.Num.Plain = false;
      F.ValueStringLen = n;
    }
    return;
  }
  if (fParts.Any()) Add(Finding(errDSKO_FIELD_VALUE_NORMALIZE_NUMBER).As(empInformation).Items(fParts.Text()), F);
}

// ---- Empty values

bool TKOFieldConverter::EmptyTest(TMDODatasetKOField& F, const TState& S) {
  const enumTypeField t = F.TypeField;
  const char* v = F.ValueString.data();
  const int32_t len = F.ValueStringLen;
  auto valueIsZero = [&] {
    TExtendedX87 x;
    if (len <= 0) return false;
    // Zeros appended to a plain number keep it what it was.
    if (S.Num.Plain) return S.Num.Zero;
    const char sep =
        F.DecimalSepAct != 0 ? F.DecimalSepAct : (fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '.');
    if (const int zero = PlainZero(v, len, sep); zero >= 0) return zero == 1;
    if (fEnv.FormatSettings && TextToExtendedA(v, len, x, *fEnv.FormatSettings)) return X87SameValue(x, 0.0L);
    return ReadPointNumber(v, len, x) && X87SameValue(x, 0.0L);
  };
  auto blank = [&] { return Same(v, len, AbsentIndicator(aiCharBlank)); };
  if (F.ValIsEmptySet) {
    if (IsCalendar(t) || t == tfSTRING)
      return Same(v, len, F.ValIsEmptyPrepPtr, F.ValIsEmptyPrepLen) || (S.BlankReplaced && F.ValIsEmptyStrEmpty);
    if (IsNumeric(t) && F.ValIsEmptyPrepLen > 0 && len > 0) {
      TExtendedX87 a, b;
      if (!ReadPointNumber(F.ValIsEmptyPrepPtr, F.ValIsEmptyPrepLen, a)) return false;
      if (!(fEnv.FormatSettings && TextToExtendedA(v, len, b, *fEnv.FormatSettings)) && !ReadPointNumber(v, len, b))
        return false;
      return X87SameValue(a, b);
    }
    return false;
  }
  switch (fEnv.FileFormat) {
    case ffDBF:
      if (IsNumeric(t)) return Same(v, len, AbsentIndicator(aiCharZero));
      return t == tfSTRING && blank();
    case ffXML:
      if (IsNumeric(t)) return valueIsZero();
      return (IsCalendar(t) || t == tfSTRING) && len == 0;
    case ffTXT:
      if (IsNumeric(t)) return valueIsZero();
      return (IsCalendar(t) || t == tfSTRING) && blank();
    default:
      return false;
  }
}

// ---- Decoding and width checks

void TKOFieldConverter::DecodeAndCheck(TMDODatasetKOField& F, const TState& S) {
  const enumTypeField t = F.TypeField;
  if (IsCalendar(t))
    DecodeDateTimeVariants(F, S);
  else if (t == tfSTRING)
    CheckTextWidth(F, S);
  else if (IsNumeric(t))
    CheckNumberWidth(F, S);
}

void TKOFieldConverter::DecodeDateTimeVariants(TMDODatasetKOField& F, const TState& S) {
  (void)S;
  const ADateTimeFormat* formats = FormatsOf(F.TypeField);
  if (!formats || formats->empty()) return;
  bool found = F.FormatConvPos == 0;
  bool ambiguous = false;
  for (size_t i = 1; i < formats->size(); ++i) {
    TDateTime value = 0;
    if (!(*formats)[i] || !DecodeDateTimeText(F.ValueString.data(), F.ValueStringLen, (*formats)[i], value, false))
      continue;
    if (found) {
      ambiguous = true;
      break;
    }
    found = true;
    F.FormatConvPos = static_cast<int32_t>(i);
    F.ValueCurrency = TExtendedX87(value);
  }
  if (fEnv.TableOutput || (found && !ambiguous)) return;
  fEnv.Host->DowngradePresentation();
  Add(Finding(found ? errDSKO_FIELD_VALUE_DATE_CONVERT_MANY : errDSKO_FIELD_VALUE_CONVERT_ERROR)
          .Msg(Num(F.TypeField, 0))
          .Add1(LogStrOf(F.TypeField)),
      F);
}

void TKOFieldConverter::CheckTextWidth(TMDODatasetKOField& F, const TState& S) {
  const char* v = F.ValueString.data();
  const int32_t len = F.ValueStringLen;
  const bool inn =
      Same(v, len, fZero) &&
      std::any_of(std::begin(kInnIds), std::end(kInnIds), [&F](std::string_view id) { return F.Id == id; });
  if (inn) {
    F.isZeroINN = true;
  } else {
    F.isZeroINN = false;
    if (!fEnv.TableOutput && (len > F.WidthRec.m || !F.VerifyByMaskStringFieldKOLength())) {
      fEnv.Host->DowngradePresentation();
      FillPattern(fNoteBuff, F.FieldNoteFmt, Num(F.ValueStrSrcLen, 0));
      Add(Finding(errDSKO_FIELD_VALUE_CAPACITY).Msg(fNoteBuff).Add1(F.FieldNote), F);
    }
  }
  if (!fEnv.TableOutput && !S.BlankReplaced && !F.VerifyByMaskStringFieldKODigit()) {
    fEnv.Host->DowngradePresentation();
    Add(Finding(errDSKO_FIELD_VALUE_MASK_ONLY_DIGITS).Msg(F.Maska), F);
  }
}

void TKOFieldConverter::CheckNumberWidth(TMDODatasetKOField& F, const TState& S) {
  char* v = F.ValueString.data();
  const int32_t len = F.ValueStringLen;
  v[len] = 0;
  // The scan already holds what a reading of the text would learn, as long
  // as nothing but appended zeros changed it since.
  const bool scanned = S.Num.Plain && S.Num.Exact && S.Num.Len == len && fEnv.FormatSettings;
  bool read = true;
  if (scanned) {
    S.Num.ValueTo(F.ValueCurrency);
  } else {
    TExtendedX87 x;
    read = fEnv.FormatSettings && (ReadNormalizedNumber(v, len, fEnv.FormatSettings->DecimalSeparator, x) ||
                                   TextToFloatFmtA(v, &x, fvExtended, *fEnv.FormatSettings));
    if (read) F.ValueCurrency = x;
  }
  if (fEnv.TableOutput) return;
  if (read) {
    const char sep = F.DecimalSepAct != 0 ? F.DecimalSepAct : fEnv.FormatSettings->DecimalSeparator;
    const int32_t frac = scanned ? S.Num.Fraction : FractionDigits(v, len, sep);
    if (len > F.WidthRec.m || frac > F.WidthRec.n) NumberWidthFinding(F, len, frac);
    return;
  }
  fEnv.Host->DowngradePresentation();
  fNoteBuff.assign(1, '"').append(F.Width).push_back('"');
  Add(Finding(errDSKO_FIELD_VALUE_CONVERT_ERROR).Msg(Num(F.TypeField, 0)).Add1(fNoteBuff), F);
}

void TKOFieldConverter::NumberWidthFinding(TMDODatasetKOField& F, int32_t Len, int32_t Fraction) {
  fEnv.Host->DowngradePresentation();
  char* w = fNum[1].data();
  int n = UInt32ToDigits(w, static_cast<uint32_t>(Len), false);
  if (Fraction > 0) {
    w[n++] = '.';
    n += UInt32ToDigits(w + n, static_cast<uint32_t>(Fraction), false);
  }
  FillPattern(fNoteBuff, F.FieldNoteFmt, {w, static_cast<size_t>(n)});
  Add(Finding(errDSKO_FIELD_VALUE_CAPACITY).Msg(fNoteBuff).Add1(F.FieldNote), F);
}

// ---- Zero filling

int32_t TKOFieldConverter::PadFractionZeros(TMDODatasetKOField& F, int32_t FractionDigits_, bool NoContent) {
  char* v = F.ValueString.data();
  int32_t len = F.ValueStringLen;
  if (len <= 0) return 0;
  const char parserSep = fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '.';
  if (NoContent) {
    const TMDODatasetField* out = F.PRecField;
    if (!out || !IsNumeric(F.TypeField)) return 0;
    if (out->TypeField == tfREAL) {
      const char sep = F.DecimalSepAct != 0 ? F.DecimalSepAct : fEnv.OutDecimalSep;
      const int32_t have = FractionDigits(v, len, sep);
      int32_t z = std::min(out->WidthRec.n - have, out->WidthRec.m - len);
      F.BeforeAddValueStringLen = len;
      if (z > 0 && out->WidthRec.n > 0) {
        AppendZeros(v, len, z, F.DecimalSepAct != 0 ? F.DecimalSepAct : parserSep);
        F.ValueStringLen = len;
      }
    } else if (out->TypeField == tfINT) {
      const char sep = F.DecimalSepAct != 0 ? F.DecimalSepAct : fEnv.OutDecimalSep;
      if (const void* at = sep ? std::memchr(v, sep, static_cast<size_t>(len)) : nullptr) {
        F.ValueStringLen = static_cast<int32_t>(static_cast<const char*>(at) - v);
        v[F.ValueStringLen] = 0;
      }
    }
    return 0;
  }
  if (F.TypeField != tfREAL || F.WidthRec.n <= 0) return 0;
  const int32_t z = std::min(F.WidthRec.n - FractionDigits_, F.WidthRec.m - len);
  F.BeforeAddValueStringLen = len;
  if (z <= 0) return 0;
  const int32_t added = AppendZeros(v, len, z, F.DecimalSepAct != 0 ? F.DecimalSepAct : parserSep);
  F.ValueStringLen = len;
  if (added > 0) fParts.Set(3);
  return added;
}

void TKOFieldConverter::FitFractionToOutputScale(TMDODatasetKOField& F) {
  // Only a number has a fraction to fit; the field's own type is at hand,
  // the output field may lie far away in memory.
  if (!IsNumeric(F.TypeField)) return;
  const TMDODatasetField* out = F.PRecField;
  if (!out) return;
  char* v = F.ValueString.data();
  int32_t len = F.ValueStringLen;
  const int32_t nKO = F.WidthRec.n, nOut = out->WidthRec.n;
  if (out->TypeField == tfREAL && IsNumeric(F.TypeField) && nKO < nOut && len > 0) {
    const int32_t z = std::min(nOut - nKO, out->WidthRec.m - len);
    F.BeforeAddValueStringLen = len;
    if (z > 0) {
      const char sep =
          F.DecimalSepAct != 0 ? F.DecimalSepAct : (fEnv.FormatSettings ? fEnv.FormatSettings->DecimalSeparator : '.');
      AppendZeros(v, len, z, sep);
      F.ValueStringLen = len;
    }
  } else if (IsNumeric(out->TypeField) && F.TypeField == tfREAL && nOut < nKO) {
    // Only what the conversion appended goes again: digits of the data are
    // never cut here (a value too precise for its output is the width
    // check's finding).
    const int32_t appended = F.BeforeAddValueStringLen > 0 ? std::max(len - F.BeforeAddValueStringLen, 0) : 0;
    const int32_t r = nKO - nOut + (nOut == 0 ? 1 : 0);
    len -= std::min(r, appended);
    F.ValueStringLen = len;
    v[len] = 0;
    F.BeforeAddValueStringLen = len;
  }
}

}  // namespace zavek
