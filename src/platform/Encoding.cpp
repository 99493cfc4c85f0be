#include "platform/Encoding.h"

#include <array>
#include <cstdint>

#include "platform/Cp1251.h"
#include "platform/Koi8r.h"

namespace zavek {
namespace {

// Upper half of code page 866; the lower half is ASCII.
constexpr std::array<char16_t, 128> kCp866UpperHalf = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

class TCp1251Encoding final : public TEncoding {
 public:
  int CodePage() const override { return kCodePage1251; }
  std::string_view Preamble() const override { return {}; }
  std::string ToUtf8(std::string_view bytes) const override { return Cp1251ToUtf8(bytes); }
  std::string FromUtf8(std::string_view utf8) const override { return Utf8ToCp1251(utf8); }
};

// An 8-bit code page whose lower half is ASCII: 866 and KOI8-R.
class TUpperHalfEncoding final : public TEncoding {
 public:
  TUpperHalfEncoding(int CodePage, const std::array<char16_t, 128>& UpperHalf)
      : FCodePage(CodePage), FUpperHalf(UpperHalf) {}
  int CodePage() const override { return FCodePage; }
  std::string_view Preamble() const override { return {}; }
  std::string ToUtf8(std::string_view bytes) const override {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) AppendUtf8(out, b < 128 ? char32_t(b) : char32_t(FUpperHalf[b - 128]));
    return out;
  }
  std::string FromUtf8(std::string_view utf8) const override {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
      char32_t cp;
      at += DecodeUtf8(utf8.data() + at, utf8.size() - at, cp);
      out.push_back(static_cast<char>(ToByte(cp)));
    }
    return out;
  }

 private:
  unsigned char ToByte(char32_t cp) const {
    if (cp < 128) return static_cast<unsigned char>(cp);
    for (size_t i = 0; i < FUpperHalf.size(); ++i)
      if (FUpperHalf[i] == cp) return static_cast<unsigned char>(128 + i);
    return '?';
  }
  int FCodePage;
  const std::array<char16_t, 128>& FUpperHalf;
};

class TUtf8Encoding final : public TEncoding {
 public:
  int CodePage() const override { return kCodePageUtf8; }
  std::string_view Preamble() const override { return "\xEF\xBB\xBF"; }
  std::string ToUtf8(std::string_view bytes) const override {
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
      char32_t cp;
      at += DecodeUtf8(bytes.data() + at, bytes.size() - at, cp);
      AppendUtf8(out, cp);
    }
    return out;
  }
  std::string FromUtf8(std::string_view utf8) const override { return ToUtf8(utf8); }
};

class TUtf16Encoding final : public TEncoding {
 public:
  explicit TUtf16Encoding(bool bigEndian) : FBigEndian(bigEndian) {}
  int CodePage() const override { return FBigEndian ? kCodePageUtf16BE : kCodePageUtf16LE; }
  std::string_view Preamble() const override { return FBigEndian ? "\xFE\xFF" : "\xFF\xFE"; }

  std::string ToUtf8(std::string_view bytes) const override {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(Unit(bytes, i));
    std::string out = Utf16ToUtf8(units);
    if (bytes.size() % 2 != 0) AppendUtf8(out, 0xFFFD);  // a lone trailing byte
    return out;
  }

  std::string FromUtf8(std::string_view utf8) const override {
    const std::u16string units = Utf8ToUtf16(utf8);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) PutUnit(out, u);
    return out;
  }

 private:
  char32_t Unit(std::string_view bytes, size_t i) const {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return FBigEndian ? char32_t((b0 << 8) | b1) : char32_t((b1 << 8) | b0);
  }
  void PutUnit(std::string& out, char16_t u) const {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (FBigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  }
  bool FBigEndian;
};

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t cp;
    at += DecodeUtf8(utf8.data() + at, utf8.size() - at, cp);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
      const char32_t low = units[i + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? char32_t(0xFFFD) : u);
  }
  return out;
}

const TEncoding& TEncoding::Ansi() {
  static const TCp1251Encoding encoding;
  return encoding;
}

const TEncoding& TEncoding::UTF8() {
  static const TUtf8Encoding encoding;
  return encoding;
}

const TEncoding& TEncoding::Unicode() {
  static const TUtf16Encoding encoding(false);
  return encoding;
}

const TEncoding& TEncoding::BigEndianUnicode() {
  static const TUtf16Encoding encoding(true);
  return encoding;
}

std::unique_ptr<TEncoding> CreateCodePageEncoding(int codePage) {
  switch (codePage) {
    case kCodePage1251:
      return std::make_unique<TCp1251Encoding>();
    case kCodePage866:
      return std::make_unique<TUpperHalfEncoding>(kCodePage866, kCp866UpperHalf);
    case kCodePageKoi8r:
      return std::make_unique<TUpperHalfEncoding>(kCodePageKoi8r, Koi8rUpperHalf());
    default:
      return nullptr;
  }
}

}  // namespace zavek
