// Number texts of data fields and the 8-bit formatter: the text parsers, the
// float writer in every format (from the parsed value and from ten raw bytes
// taken as an 80-bit value, denormals and tiny values included), the number
// normaliser and value checks in buffers of exactly their documented size,
// and the input as a format pattern. Heap buffers of the documented size let
// the sanitizer catch any write past them.
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>
#include <string>

#include "Common/kernel/CheckValue.h"
#include "Common/format/FormatA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "FuzzSupport.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

using namespace zavek;

namespace {

std::unique_ptr<char[]> Buffer(int size) { return std::unique_ptr<char[]>(new char[static_cast<size_t>(size)]); }

void WriteEveryFormat(const TExtendedX87& v, uint8_t knobs, const TFormatSettings& s) {
  const auto buf = Buffer(kFloatTextBufferSize);
  const int precision = knobs % 21;
  const int digits = (knobs >> 3) % 20;
  for (int f = ffGeneral; f <= ffCurrency + 1; ++f)
    for (bool exponent : {false, true}) {
      const int n = FloatToTextA(buf.get(), v, static_cast<TFloatFormat>(f), precision, digits, s, exponent);
      if (n < 0 || n >= kFloatTextBufferSize || buf[n] != '\0') fuzz::Fail("float text length");
    }
}

void Parse(std::string_view text, uint8_t knobs, const TFormatSettings& s) {
  const int len = static_cast<int>(text.size());
  TExtendedX87 x;
  const bool read = TextToExtendedA(text.data(), len, x, s);
  if (read) WriteEveryFormat(x, knobs, s);
  // The conversion's short cuts give the general reading's verdict and bits.
  TExtendedX87 general;
  if (TextToExtendedPlainA(text.data(), len, general, s) != read ||
      (read && std::memcmp(general.AsBytes, x.AsBytes, 10) != 0))
    fuzz::Fail("number reading differs from the general reading");
  int64_t c;
  if (TextToCurrencyA(text.data(), len, c, s)) {
    const auto buf = Buffer(kFloatTextBufferSize);
    FloatToTextA(buf.get(), &c, fvCurrency, ffFixed, 18, 4, s, false);
  }
  // The short decimal reading of the list checks: within the text (a copy
  // of exactly its length), and the conversion's bits whenever it reads.
  const auto exact = Buffer(len > 0 ? len : 1);
  std::memcpy(exact.get(), text.data(), text.size());
  TShortDecimalA d;
  if (ReadShortDecimalA(exact.get(), len, s.DecimalSeparator, d)) {
    const TExtendedX87 mine = ShortDecimalToExtendedA(d);
    if (!read || std::memcmp(mine.AsBytes, general.AsBytes, 10) != 0) fuzz::Fail("short decimal reading");
  }
  // An optional "-" and digits within the 64-bit range, as the standard
  // reading takes them; nothing and a lone "-" are 0.
  int64_t want = 0;
  const char* const end = exact.get() + len;
  const auto [stop, error] = std::from_chars(exact.get(), end, want);
  const bool whole = text.empty() || text == "-" || (stop == end && error == std::errc());
  try {
    const int64_t got = PCharToInt64(exact.get(), len);
    if (!whole || got != (text == "-" ? 0 : want)) fuzz::Fail("integer reading");
  } catch (const EConvertError&) {
    if (whole) fuzz::Fail("integer reading refused");
  }
}

void Normalise(std::string_view text) {
  const int len = static_cast<int>(text.size());
  const int size = CheckValueWorkSize(len);
  const auto work1 = Buffer(size), work2 = Buffer(size), value = Buffer(size);
  for (int k = 0; k < EnumVariantValueCount; ++k)
    StCheckValue(work1.get(), work2.get(), size, static_cast<EnumVariantValue>(k), text.data(), len, "044525225", 9);
  std::memcpy(value.get(), text.data(), text.size());
  int n = len;
  char sep = '\0';
  int fraction = 0;
  NormalizeNumber(work1.get(), value.get(), n, DefaultDecimalSeparators(), sep, fraction);
  if (n < 0 || n > len + 1) fuzz::Fail("normalised number length");
  std::memcpy(value.get(), text.data(), text.size());
  n = len;
  const TDeclaredSize declared{20, 2};
  TrimNumberZeros(value.get(), n, ',', &declared);
}

void FormatPattern(std::string_view pattern) {
  static const TSyValue variant = TSyValue::FromText("v");
  const TFmtArg args[] = {int32_t{-7}, 1e-300L, "text", TFmtArg::Currency(-123456), int64_t{1} << 40,
                          'c', std::string_view("counted"), &variant, variant, 3.5L};
  constexpr int kSize = 8192;
  const auto buf = Buffer(kSize);
  try {
    const int n = FormatBufA(buf.get(), kSize, pattern.data(), static_cast<int>(pattern.size()), args);
    if (n < 0 || n > kSize) fuzz::Fail("formatted length");
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t knobs = data[0];
  const std::string_view text = fuzz::Bytes(data + 1, size - 1);
  TFormatSettings s = FormatSettings();
  s.DecimalSeparator = (knobs & 1) ? ',' : '.';
  s.ThousandSeparator = (knobs & 2) ? ' ' : ',';
  s.CurrencyString = "\xF0.";
  s.CurrencyFormat = knobs % 5;
  s.NegCurrFormat = knobs % 17;

  if (text.size() >= 10) {
    TExtendedX87 raw;
    std::memcpy(raw.AsBytes, text.data(), 10);
    WriteEveryFormat(raw, knobs, s);
  }
  Parse(text, knobs, s);
  Normalise(text);
  if (text.size() <= 4096) FormatPattern(text);
  return 0;
}
