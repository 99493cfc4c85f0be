#include "Common/format/FormatA.h"

#include <cstring>
#include <limits>

#include "Common/kernel/NumTextA.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

std::string PatternForMessage(const char* pattern, int patternLength) {
  return Cp1251ToUtf8(std::string_view(pattern, static_cast<size_t>(patternLength < 31 ? patternLength : 31)));
}

[[noreturn]] void RaiseInvalidFormat(const char* pattern, int patternLength) {
  throw EConvertError(StrFormat("Format '%s' invalid or incompatible with argument",
                                PatternForMessage(pattern, patternLength).c_str()));
}

[[noreturn]] void RaiseNoArgument(const char* pattern, int patternLength) {
  throw EConvertError(StrFormat("No argument for format '%s'", PatternForMessage(pattern, patternLength).c_str()));
}

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

class TFormatEngine {
 public:
  TFormatEngine(char* buffer, int bufferSize, const char* pattern, int patternLength, TFmtArgs args, bool doubles)
      : out_(buffer),
        start_(buffer),
        left_(bufferSize > 0 ? bufferSize : 0),
        pattern_(pattern),
        patternLength_(patternLength),
        args_(args),
        doubles_(doubles) {}

  // The length of the whole text, written nowhere: the engine only counts.
  static int64_t Measure(const char* pattern, int patternLength, TFmtArgs args, bool doubles) {
    TFormatEngine counter(nullptr, std::numeric_limits<int>::max(), pattern, patternLength, args, doubles);
    counter.measuring_ = true;
    counter.Run();
    return counter.measured_;
  }

  int Run() {
    while (!stop_ && pos_ < patternLength_) {
      char c = pattern_[pos_];
      if (c != '%') {
        Put(c);
        ++pos_;
        continue;
      }
      if (++pos_ >= patternLength_) break;  // a lone "%" at the end
      if (pattern_[pos_] == '%') {
        if (left_ == 0) RaiseInvalidFormat(pattern_, patternLength_);
        Put('%');
        ++pos_;
        continue;
      }
      Directive();
    }
    return static_cast<int>(out_ - start_);
  }

 private:
  // Output stops for good at the end of the buffer.
  void Put(char c) {
    if (measuring_) {
      ++measured_;
      return;
    }
    if (left_ == 0) {
      stop_ = true;
      return;
    }
    *out_++ = c;
    --left_;
  }
  void PutRepeated(char c, int64_t n) {
    if (n <= 0 || stop_) return;
    if (measuring_) {
      measured_ += n;
      return;
    }
    int k = n < left_ ? static_cast<int>(n) : left_;
    std::memset(out_, c, static_cast<size_t>(k));
    out_ += k;
    left_ -= k;
    if (k < n) stop_ = true;
  }
  void PutText(const char* p, int n) {
    if (n <= 0 || stop_) return;
    if (measuring_) {
      measured_ += n;
      return;
    }
    int k = n < left_ ? n : left_;
    std::memcpy(out_, p, static_cast<size_t>(k));
    out_ += k;
    left_ -= k;
    if (k < n) stop_ = true;
  }

  // A run of digits as a number; one outside the 32-bit range is not a
  // number the directive can use.
  int32_t Number() {
    int begin = pos_;
    while (pos_ < patternLength_ && IsDigit(pattern_[pos_])) ++pos_;
    int64_t v;
    try {
      v = PCharToInt64(pattern_ + begin, pos_ - begin);
    } catch (const EConvertError&) {
      RaiseInvalidFormat(pattern_, patternLength_);
    }
    if (v > std::numeric_limits<int32_t>::max()) RaiseInvalidFormat(pattern_, patternLength_);
    return static_cast<int32_t>(v);
  }

  bool AtEnd() const { return pos_ >= patternLength_; }

  const TFmtArg& Argument() {
    if (index_ < 0 || index_ >= static_cast<int64_t>(args_.size())) RaiseNoArgument(pattern_, patternLength_);
    return args_[static_cast<size_t>(index_)];
  }

  int64_t StarValue() {
    const TFmtArg& a = Argument();
    if (a.Kind != TFmtArgKind::Integer) RaiseInvalidFormat(pattern_, patternLength_);
    ++index_;
    return a.VInteger;
  }

  void Directive() {
    ++index_;
    bool leftJustify = false;
    int64_t width = 0;
    int64_t precision = -1;
    bool widthStar = false, precisionStar = false;

    if (IsDigit(pattern_[pos_])) {
      int32_t n = Number();
      if (!AtEnd() && pattern_[pos_] == ':') {
        index_ = n;
        ++pos_;
      } else {
        width = n;
      }
    } else if (pattern_[pos_] == ':') {
      index_ = 0;
      ++pos_;
    }
    if (!AtEnd() && pattern_[pos_] == '-') {
      leftJustify = true;
      ++pos_;
    }
    if (!AtEnd() && pattern_[pos_] == '*') {
      widthStar = true;
      ++pos_;
    } else if (!AtEnd() && IsDigit(pattern_[pos_])) {
      width = Number();
    }
    if (!AtEnd() && pattern_[pos_] == '.') {
      if (++pos_ >= patternLength_) {
        stop_ = true;  // "." at the end of the pattern
        return;
      }
      if (pattern_[pos_] == '*') {
        precisionStar = true;
        ++pos_;
      } else if (IsDigit(pattern_[pos_])) {
        precision = Number();
      } else {
        precision = 0;
      }
    }
    // A directive without a type letter ends the text, without an error.
    if (AtEnd()) {
      stop_ = true;
      return;
    }
    const char type = AsciiUpper(pattern_[pos_]);
    if (type < 'A' || type > 'Z') {
      stop_ = true;
      return;
    }
    ++pos_;

    if (widthStar) {
      width = StarValue();
      if (width < 0) {
        leftJustify = !leftJustify;
        width = -width;
      }
    }
    if (precisionStar) precision = StarValue();
    Convert(Argument(), type, width, precision, leftJustify);
  }

  void Convert(const TFmtArg& a, char type, int64_t width, int64_t precision, bool leftJustify) {
    const char* text = nullptr;
    int length = 0;
    std::string converted;  // UTF-16 and variant texts only
    switch (a.Kind) {
      case TFmtArgKind::Integer:
        if (precision > 16 || precision < 0) precision = 0;
        if (type == 'D')
          IntToDigits(a.VInteger, scratch_);
        else if (type == 'U')
          UInt32ToDigits(scratch_, static_cast<uint32_t>(a.VInteger), false);
        else if (type == 'X')
          UInt32ToHexDigits(scratch_, static_cast<uint32_t>(a.VInteger), 0);
        else
          RaiseInvalidFormat(pattern_, patternLength_);
        text = scratch_;
        length = static_cast<int>(std::strlen(scratch_));
        break;
      case TFmtArgKind::Int64:
        if (precision > 32 || precision < 0) precision = 0;
        if (type == 'D')
          Int64ToDigits(a.VInt64, scratch_);
        else if (type == 'U')
          UInt64ToDigits(scratch_, static_cast<uint64_t>(a.VInt64), false);
        else if (type == 'X')
          UInt64ToHexDigits(scratch_, static_cast<uint64_t>(a.VInt64), 0);
        else
          RaiseInvalidFormat(pattern_, patternLength_);
        text = scratch_;
        length = static_cast<int>(std::strlen(scratch_));
        break;
      case TFmtArgKind::Char:
        if (type != 'S') RaiseInvalidFormat(pattern_, patternLength_);
        text = &a.VChar;
        length = 1;
        break;
      case TFmtArgKind::ShortString:
      case TFmtArgKind::PChar:
      case TFmtArgKind::AnsiString:
        if (type != 'S') RaiseInvalidFormat(pattern_, patternLength_);
        text = a.VText.P != nullptr ? a.VText.P : "";
        length = a.VText.Len >= 0 ? a.VText.Len : static_cast<int>(std::strlen(text));
        break;
      case TFmtArgKind::UnicodeString:
        if (type != 'S') RaiseInvalidFormat(pattern_, patternLength_);
        converted = Utf16ToCp1251(a.VWide.P, a.VWide.Len);
        text = converted.data();
        length = static_cast<int>(converted.size());
        break;
      case TFmtArgKind::Variant:
        if (type != 'S') RaiseInvalidFormat(pattern_, patternLength_);
        converted = a.VVariant != nullptr ? a.VVariant->AsAnsiText() : std::string();
        text = converted.data();
        length = static_cast<int>(converted.size());
        break;
      case TFmtArgKind::Pointer:
        if (type != 'P') RaiseInvalidFormat(pattern_, patternLength_);
        UInt64ToHexDigits(scratch_, reinterpret_cast<uintptr_t>(a.VPointer), 16);
        text = scratch_;
        length = 16;
        break;
      case TFmtArgKind::Extended:
      case TFmtArgKind::Currency:
        length = FloatText(a, type, precision);
        text = scratch_;
        precision = 0;
        break;
      case TFmtArgKind::Boolean:
      case TFmtArgKind::Object:
      case TFmtArgKind::Class:
      case TFmtArgKind::WideChar:
      case TFmtArgKind::PWideChar:
      case TFmtArgKind::Interface:
      case TFmtArgKind::WideString:
        RaiseInvalidFormat(pattern_, patternLength_);
      default:
        return;  // a kind this engine does not know writes nothing
    }
    if (type == 'S' && precision >= 0 && precision < length) length = static_cast<int>(precision);
    Output(text, length, type != 'S', width, precision, leftJustify);
  }

  int FloatText(const TFmtArg& a, char type, int64_t precision) {
    const TFormatSettings& s = FormatSettings();
    const bool absent = precision < 0 || precision > 18;
    int p = static_cast<int>(precision);
    TFloatFormat format;
    int textPrecision, digits;
    switch (type) {
      case 'E':
        format = ffExponent, textPrecision = absent ? 15 : p, digits = 3;
        break;
      case 'F':
        format = ffFixed, textPrecision = 18, digits = absent ? 2 : p;
        break;
      case 'G':
        format = ffGeneral, textPrecision = absent ? 15 : p, digits = 3;
        break;
      case 'M':
        format = ffCurrency, textPrecision = 18, digits = absent ? s.CurrencyDecimals : p;
        break;
      case 'N':
        format = ffNumber, textPrecision = 18, digits = absent ? 2 : p;
        break;
      default:
        RaiseInvalidFormat(pattern_, patternLength_);
    }
    if (a.Kind == TFmtArgKind::Currency)
      return FloatToTextA(scratch_, &a.VInt64, fvCurrency, format, textPrecision, digits, s, doubles_);
    TExtendedX87 v = doubles_ ? TExtendedX87(a.VExtended.ToDouble()) : a.VExtended;
    return FloatToTextA(scratch_, v, format, textPrecision, digits, s, doubles_);
  }

  void Output(const char* text, int length, bool signed_, int64_t width, int64_t precision, bool leftJustify) {
    int sign = 0;
    if (signed_ && length > 0 && text[0] == '-') {
      sign = 1;
      ++text;
      --length;
    }
    int64_t body = signed_ && precision > length ? precision : length;
    int64_t pad = width - (body + sign);
    if (!leftJustify) PutRepeated(' ', pad);
    if (sign) Put('-');
    if (signed_) PutRepeated('0', precision - length);
    PutText(text, length);
    if (leftJustify) PutRepeated(' ', pad);
  }

  static std::string Utf16ToCp1251(const char16_t* p, int len) {
    std::string r;
    r.reserve(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i) {
      char32_t cp = p[i];
      if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < len && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (p[++i] - 0xDC00);
      int b = UnicodeToCp1251(cp);
      r.push_back(b >= 0 ? static_cast<char>(b) : '?');
    }
    return r;
  }

  char* out_;
  char* const start_;
  int left_;
  const char* const pattern_;
  const int patternLength_;
  const TFmtArgs args_;
  const bool doubles_;
  int pos_ = 0;
  bool stop_ = false;
  bool measuring_ = false;
  int64_t measured_ = 0;
  int64_t index_ = -1;
  // Integers need at most 22 bytes, pointers 17; a float in the general
  // format of a tiny value needs kFloatTextBufferSize.
  char scratch_[kFloatTextBufferSize];
};

}  // namespace

int FormatBufA(char* buffer, int bufferSize, const char* pattern, int patternLength, TFmtArgs args) {
  return TFormatEngine(buffer, bufferSize, pattern, patternLength, args, false).Run();
}

char* StrFmtA(char* buffer, int bufferSize, const char* pattern, TFmtArgs args) {
  if (buffer == nullptr || pattern == nullptr) return nullptr;
  if (bufferSize <= 0) return buffer;
  int n = FormatBufA(buffer, bufferSize - 1, pattern, static_cast<int>(std::strlen(pattern)), args);
  buffer[n] = '\0';
  return buffer;
}

std::string FormatA(std::string_view pattern, TFmtArgs args) {
  const int patternLength = static_cast<int>(pattern.size());
  if (patternLength < 3072) {
    char first[4096];
    int n = TFormatEngine(first, 4095, pattern.data(), patternLength, args, true).Run();
    if (n < 4095) return std::string(first, static_cast<size_t>(n));
  }
  // A longer text is measured first and formatted once into a string of its
  // length: a huge width ("%666666666s") costs one pass, not one per doubling
  // of a buffer, and a text past the limit is refused before any of it is
  // made.
  const int64_t length = TFormatEngine::Measure(pattern.data(), patternLength, args, true);
  if (length > kFormatATextLimit)
    throw EConvertError(StrFormat("Format '%s' makes a text of %lld bytes, more than the %lld bytes allowed",
                                  PatternForMessage(pattern.data(), patternLength).c_str(),
                                  static_cast<long long>(length), static_cast<long long>(kFormatATextLimit)));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int n =
      TFormatEngine(text.data(), static_cast<int>(length) + 1, pattern.data(), patternLength, args, true).Run();
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace zavek
