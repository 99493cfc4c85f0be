/*
 * Compares the encoding classes with the C library's iconv where a whole table is at stake, and
 * with bytes written out by hand elsewhere. The tests cover the 8-bit code pages, UTF-16 in both
 * byte orders, and the preambles and code page numbers.
 */
#include "platform/Encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace zavek {
namespace {

// The C library's converter, as an independent check of our tables.
std::string IconvToUtf8(const char* from, const std::string& bytes) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A UTF-8 character takes at most four bytes, so this room is enough for any 8-bit input.
  std::string in = bytes, out(bytes.size() * 4 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return {};
  // iconv lowers ol to the room left. Two Cyrillic KOI8-R bytes get a buffer of 12, four are
  // written, ol is 8 and the string is cut to 4.
  out.resize(out.size() - ol);
  return out;
}

TEST(Encoding, CodePages866AndKoi8rMatchTheCLibraryForEveryByte) {
  struct Case {
    int codePage;
    const char* iconvName;
  };
  for (const Case& c : {Case{866, "CP866"}, Case{20866, "KOI8-R"}}) {
    SCOPED_TRACE(c.iconvName);
    auto enc = CreateCodePageEncoding(c.codePage);
    ASSERT_NE(enc, nullptr);
    EXPECT_EQ(enc->CodePage(), c.codePage);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string expected = IconvToUtf8(c.iconvName, all);
    // The skip ends the whole test, later rows included.
    if (expected.empty()) GTEST_SKIP() << "the C library has no " << c.iconvName << " converter";
    EXPECT_EQ(enc->ToUtf8(all), expected);
    EXPECT_EQ(enc->FromUtf8(expected), all);
  }
  EXPECT_EQ(CreateCodePageEncoding(20866)->ToUtf8("\xF0\xD2\xCF\xD4\xCF\xCB\xCF\xCC"), "Протокол");
}

TEST(Encoding, EightBitEncodingsReplaceWhatTheyCannotHold) {
  // Code page 866 has no euro sign, so it becomes a question mark; the ANSI encoding, 1251, holds
  // it as 0x88.
  EXPECT_EQ(CreateCodePageEncoding(866)->FromUtf8("Ёж€"), "\xF0\xA6?");
  EXPECT_EQ(TEncoding::Ansi().FromUtf8("Ёж€"), "\xA8\xE6\x88");
  EXPECT_EQ(TEncoding::Ansi().ToUtf8("\xC0\xFF"), "Ая");
  EXPECT_EQ(CreateCodePageEncoding(1252), nullptr);
}

TEST(Encoding, Utf16RoundTripsInBothByteOrdersWithSurrogates) {
  const std::string text = "Aя😀";
  // The length is given because the text contains zero bytes. The emoji is U+1F600: less 0x10000
  // it is 0xF600, which splits into D83D and DE00, stored low byte first here.
  EXPECT_EQ(TEncoding::Unicode().FromUtf8(text), std::string("A\0\x4F\x04\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(TEncoding::BigEndianUnicode().FromUtf8(text), std::string("\0A\x04\x4F\xD8\x3D\xDE\x00", 8));
  EXPECT_EQ(TEncoding::Unicode().ToUtf8(TEncoding::Unicode().FromUtf8(text)), text);
  EXPECT_EQ(TEncoding::BigEndianUnicode().ToUtf8(TEncoding::BigEndianUnicode().FromUtf8(text)), text);
  // A lone surrogate or a trailing odd byte never breaks the conversion.
  EXPECT_EQ(TEncoding::Unicode().ToUtf8(std::string("\x00\xD8\x41", 3)), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Encoding, PreamblesAndCodePages) {
  EXPECT_EQ(TEncoding::UTF8().Preamble(), "\xEF\xBB\xBF");
  EXPECT_EQ(TEncoding::Unicode().Preamble(), "\xFF\xFE");
  EXPECT_EQ(TEncoding::BigEndianUnicode().Preamble(), "\xFE\xFF");
  EXPECT_EQ(TEncoding::Ansi().Preamble(), "");
  EXPECT_EQ(TEncoding::Ansi().CodePage(), 1251);
  EXPECT_EQ(TEncoding::UTF8().CodePage(), 65001);
  EXPECT_EQ(TEncoding::Unicode().CodePage(), 1200);
  EXPECT_EQ(TEncoding::BigEndianUnicode().CodePage(), 1201);
}

}  // namespace
}  // namespace zavek
