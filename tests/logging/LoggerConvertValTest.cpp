/*
 * Checks how control bytes in logged values become printable sequences, both from a source into a
 * second buffer and inside one buffer. Two helpers size a buffer with ConvertedCapacity, run
 * either the variant that replaces every control byte or the one that keeps tabs and line breaks,
 * and return the text, so one table of cases serves all four calls. The last test calls the
 * converters directly with capacities of its own, to pin where writing stops.
 */
#include "logging/LoggerConvertVal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavek {
namespace {

std::string Convert(const std::string& in, bool keepFmt) {
  // The '#' fill exposes a missing terminator: the zero byte found at dst[n] has to come from the
  // converter. The capacity must therefore exceed the converted length, even for empty input,
  // where n is 0.
  std::vector<char> dst(TLoggerConvertVal::ConvertedCapacity(static_cast<int>(in.size())), '#');
  const int n = keepFmt ? TLoggerConvertVal::ConvertLogChrToPrnNewWithoutFmtChars(in.data(), int(in.size()), dst.data(),
                                                                                  int(dst.size()))
                        : TLoggerConvertVal::ConvertLogChrToPrnNew(in.data(), int(in.size()), dst.data(), int(dst.size()));
  EXPECT_EQ(dst[n], '\0');
  return std::string(dst.data(), n);
}

std::string ConvertInPlace(const std::string& in, bool keepFmt) {
  // Sized for the converted text rather than the input, because the text grows within the same
  // buffer. The variable len goes in as the source length and comes back as the converted length.
  std::vector<char> buf(TLoggerConvertVal::ConvertedCapacity(static_cast<int>(in.size())), '#');
  std::copy(in.begin(), in.end(), buf.begin());
  int len = static_cast<int>(in.size());
  if (keepFmt)
    TLoggerConvertVal::ConvertLogChrToPrnWithoutFmtChars(buf.data(), len, int(buf.size()));
  else
    TLoggerConvertVal::ConvertLogChrToPrn(buf.data(), len, int(buf.size()));
  EXPECT_EQ(buf[len], '\0');
  return std::string(buf.data(), len);
}

TEST(LoggerConvertVal, ReplacesControlBytesByPrintableSequences) {
  struct Case {
    std::string in;
    const char* all;      // every control byte replaced
    const char* keepFmt;  // tabs and line breaks kept
  };
  // Bytes without a letter form are written in decimal, so 0x0b gives \11 and 0x1f gives \31. The
  // first literal is split after \x01 because B is a hex digit and would join the escape.
  const Case cases[] = {
      {std::string("A\x01" "B"), "A\\1B", "A\\1B"},
      {"a\tb", "a\\tb", "a\tb"},
      {"1\r\n2", "1\\r\\n2", "1\r\n2"},
      {std::string(1, '\0'), "\\0", "\\0"},
      {"\x0b\x0c", "\\11\\12", "\\11\\12"},
      {"\x1f", "\\31", "\\31"},
      {" \\\x7f\xc0\xff", " \\\x7f\xc0\xff", " \\\x7f\xc0\xff"},  // blank, backslash and high bytes stay
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.all);
    EXPECT_EQ(Convert(c.in, false), c.all);
    EXPECT_EQ(Convert(c.in, true), c.keepFmt);
    EXPECT_EQ(ConvertInPlace(c.in, false), c.all);
    EXPECT_EQ(ConvertInPlace(c.in, true), c.keepFmt);
  }
}

TEST(LoggerConvertVal, EveryByteIsTranslatedWithoutDelimiterBytesLeft) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string out = Convert(all, false);
  // Twelve two-byte sequences (0..8, tab, LF, CR), twenty three-byte ones, 224 bytes kept.
  EXPECT_EQ(out.size(), 12u * 2 + 20u * 3 + 224u);
  // Bytes 1 and 2, the default field and row delimiters, fall below this bound too.
  for (char ch : out) EXPECT_GE(static_cast<unsigned char>(ch), 32u);
  EXPECT_EQ(ConvertInPlace(all, false), out);
}

TEST(LoggerConvertVal, NeverWritesPastTheDestination) {
  // A value made only of three-byte sequences fills its capacity exactly;
  // a smaller destination gets whole sequences and its zero byte.
  const std::string in(50, '\x1f');
  EXPECT_EQ(Convert(in, false).size(), 150u);
  struct Case {
    int cap;
    int len;
  };
  // One byte of the capacity goes to the terminator and the rest takes whole sequences: capacity 8
  // leaves 7 bytes, room for two sequences of three, so the length is 6. Capacity 3 leaves 2 bytes
  // and gives an empty text.
  for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{4, 3}, Case{8, 6}, Case{10, 9}}) {
    SCOPED_TRACE(c.cap);
    // The eight bytes past the stated capacity are guards that must still hold '#'.
    std::vector<char> dst(c.cap + 8, '#');
    EXPECT_EQ(TLoggerConvertVal::ConvertLogChrToPrnNew(in.data(), int(in.size()), dst.data(), c.cap), c.len);
    EXPECT_EQ(dst[c.len], '\0');
    for (int i = c.cap; i < int(dst.size()); ++i) EXPECT_EQ(dst[i], '#');

    std::vector<char> buf(c.cap + 8, '#');
    // In place, the source has to fit the capacity as well: with capacity 4, four source bytes
    // would need 12 and are cut to one sequence.
    const int srcLen = std::min<int>(c.cap, int(in.size()));
    std::copy(in.begin(), in.begin() + srcLen, buf.begin());
    int len = srcLen;
    TLoggerConvertVal::ConvertLogChrToPrn(buf.data(), len, c.cap);
    EXPECT_EQ(len, c.len);
    for (int i = c.cap; i < int(buf.size()); ++i) EXPECT_EQ(buf[i], '#');
  }
}

}  // namespace
}  // namespace zavek
