#pragma once
// Text encodings of data files: windows-1251 (the system's ANSI code page),
// code page 866, UTF-8 and UTF-16 in either byte order. An encoding converts
// its bytes to and from UTF-8; the shared instances live for the whole run
// and are never freed by their users.
#include <memory>
#include <string>
#include <string_view>

namespace zavek {

// The code page numbers of the encodings, as the encodings and the CFG files
// give them.
inline constexpr int kCodePage1251 = 1251;
inline constexpr int kCodePage866 = 866;
inline constexpr int kCodePageUtf16LE = 1200;
inline constexpr int kCodePageUtf16BE = 1201;
inline constexpr int kCodePageUtf8 = 65001;

// Two bytes a code unit, in either byte order.
constexpr bool IsUtf16CodePage(int codePage) noexcept {
  return codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

class TEncoding {
 public:
  virtual ~TEncoding() = default;

  // The code page number: one of the kCodePage… numbers above.
  virtual int CodePage() const = 0;
  // The byte-order mark that starts a file of this encoding; empty for the
  // 8-bit code pages.
  virtual std::string_view Preamble() const = 0;
  // Bytes of this encoding to UTF-8. Malformed sequences become U+FFFD.
  virtual std::string ToUtf8(std::string_view bytes) const = 0;
  // UTF-8 to this encoding; a character the encoding cannot hold becomes "?".
  virtual std::string FromUtf8(std::string_view utf8) const = 0;

  // The process-wide instances.
  static const TEncoding& Ansi();  // windows-1251, never the Linux locale
  static const TEncoding& UTF8();
  static const TEncoding& Unicode();           // UTF-16 little-endian
  static const TEncoding& BigEndianUnicode();  // UTF-16 big-endian
};

// UTF-8 to UTF-16 code units and back; a lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view units);

// A new 8-bit encoding of a code page: kCodePage1251, kCodePage866 or
// kCodePageKoi8r (platform/Koi8r.h). Any other number gives nullptr.
std::unique_ptr<TEncoding> CreateCodePageEncoding(int codePage);

}  // namespace zavek
