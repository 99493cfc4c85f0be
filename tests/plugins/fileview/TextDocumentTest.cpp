// The viewer's document over a mapped file: lines through a sparse index,
// decoding by the page's encoding, searching, the field-bound search.
#include "TextDocument.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

using namespace zavek::lantern;

class ViewerDocument : public ::testing::Test {
 protected:
  // A second Write to the same name replaces the file, so documents that live side by side in one
  // test get names of their own. The folder belongs to the fixture, and gtest builds a new fixture
  // for each test.
  std::string Write(const std::string& bytes, const char* name = "f.txt") {
    const std::string path = dir.File(name);
    WriteFileAtomic(path, bytes);
    return path;
  }
  TTempFolder dir{"lantern"};
};

TEST_F(ViewerDocument, LinesAreFoundThroughCheckpointsInEveryEncoding) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "Строка " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  text += "последняя";
  struct Case {
    TViewEncoding encoding;
    std::string bytes;
  };
  const Case cases[] = {
      {TViewEncoding::Ansi, Utf8ToCp1251(text)},
      {TViewEncoding::Utf8, "\xEF\xBB\xBF" + text},
      {TViewEncoding::Utf16LE, "\xFF\xFE" + TEncoding::Unicode().FromUtf8(text)},
      {TViewEncoding::Utf16BE, "\xFE\xFF" + TEncoding::BigEndianUnicode().FromUtf8(text)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    for (int64_t every : {1, 4, 4096}) {
      TTextDocument doc(Write(c.bytes), every);
      doc.SetEncoding(c.encoding);
      EXPECT_EQ(doc.LineText(0), "Строка 0");
      EXPECT_EQ(doc.LineText(37), "Строка 37");
      EXPECT_EQ(doc.LineText(50), "последняя");
      EXPECT_EQ(doc.LineCount(), 51);
      EXPECT_EQ(doc.LineStart(51), -1);
      EXPECT_EQ(doc.LineOf(doc.LineStart(23)), 23);
      // Three bytes on is the fourth character in 1251 but the middle of the second one in UTF-8
      // and UTF-16, so any byte of a line must lead to it, not just the first byte of a character.
      EXPECT_EQ(doc.LineOf(doc.LineStart(23) + 3), 23);
    }
  }
}

TEST_F(ViewerDocument, BrokenBytesShowAsReplacementsAndZeroBytesAsHex) {
  // FF can never occur in UTF-8, and C3 starts a pair that the blank after it does not complete.
  // Each broken byte gives one U+FFFD, and the blank survives.
  TTextDocument utf8(Write("ok \xFF\xC3 end\n"));
  utf8.SetEncoding(TViewEncoding::Utf8);
  EXPECT_EQ(utf8.LineText(0), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
  // The length is passed because the text holds zero bytes. The seven bytes are the mark, O, K and
  // a lone '!', half a unit that is dropped.
  TTextDocument odd(Write(std::string("\xFF\xFEO\0K\0!", 7), "odd.txt"));
  odd.SetEncoding(TViewEncoding::Utf16LE);
  EXPECT_EQ(odd.LineText(0), "OK");
  // No encoding is set here, so the zero byte alone turns the page to hex. At 16 bytes a row, 24
  // bytes make two rows, and the second starts at offset 0x10 with 'a' (61) and a blank (20).
  TTextDocument binary(Write(std::string("MZ\0\x01\x02 binary data here!\n", 24), "bin"));
  EXPECT_TRUE(binary.IsHex());
  EXPECT_EQ(binary.LineCount(), 2);
  EXPECT_EQ(binary.LineText(0), "00000000  4D 5A 00 01 02 20 62 69 6E 61 72 79 20 64 61 74  MZ... binary dat");
  EXPECT_EQ(binary.LineText(1).substr(0, 14), "00000010  61 2");
  TTextDocument tabs(Write("a\tb c\n", "tabs"));
  EXPECT_EQ(tabs.LineText(0, true), "a→b·c¶");
  EXPECT_THROW(TTextDocument(dir.File("missing.txt")), std::exception);
  // The check above proves that something is thrown; this second attempt reads the message. rfind
  // from position 0 tests the beginning only, since the reason after the colon depends on the
  // system.
  try {
    TTextDocument missing(dir.File("missing.txt"));
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Ошибка доступа к " + dir.File("missing.txt") + ": ", 0), 0u) << e.what();
  }
}

// A UTF-16 file of an odd size ends in half a code unit, and a byte search
// may be for an odd number of bytes: neither reaches past its own bytes.
TEST_F(ViewerDocument, HalfAUnitOfUtf16EndsNoLineAndMatchesAsAByte) {
  // Read in pairs, 61 00 is 'a', 62 0A is U+0A62 and the last 00 stands alone. The bytes 0A 00 at
  // offset 3 look like a line feed but straddle two units, so there is one line, and no end mark
  // is shown for it.
  TTextDocument tail(Write(std::string("a\0b\n\0", 5), "tail.txt"));
  tail.SetEncoding(TViewEncoding::Utf16LE);
  EXPECT_EQ(tail.LineCount(), 1);
  EXPECT_EQ(tail.LineText(0), "a\u0A62");
  EXPECT_EQ(tail.LineText(0, true), "a\u0A62");

  TTextDocument doc(Write("abcd", "abcd.txt"));
  for (TViewEncoding enc : {TViewEncoding::Utf16LE, TViewEncoding::Utf16BE}) {
    SCOPED_TRACE(static_cast<int>(enc));
    doc.SetEncoding(enc);
    // The three flags are, in order, case kept, whole words and backwards. A backward search
    // starts from the end of the file, a forward one from byte 0.
    for (const TFindOptions& options : {TFindOptions{true, false, false}, TFindOptions{false, false, false},
                                        TFindOptions{true, false, true}, TFindOptions{false, false, true}}) {
      const TFound found = doc.FindBytes("abc", options.Backward ? doc.Size() : 0, options, nullptr);
      EXPECT_EQ(found.Kind, TFound::Found);
      EXPECT_EQ(found.Offset, 0);
    }
    // The odd third byte is compared too: matching whole units alone would accept "abd" on the
    // strength of "ab".
    EXPECT_EQ(doc.FindBytes("abd", 0, {true, false, false}, nullptr).Kind, TFound::NotFound);
    EXPECT_EQ(doc.FindBytes("bcd", 0, {true, false, false}, nullptr).Kind, TFound::NotFound);  // not on a unit
  }
}

// The first Chars characters of UTF-8 text, and the characters of a text.
std::string Utf8Prefix(const std::string& Text, int64_t Chars) {
  size_t i = 0;
  // A character is complete when the next byte is no continuation byte. At the last byte Text[i +
  // 1] is the terminating zero, which std::string allows to be read and which closes the last
  // character. For one character of "Ит" the loop stops after two bytes.
  for (; i < Text.size() && Chars > 0; ++i)
    if ((static_cast<unsigned char>(Text[i + 1]) & 0xC0) != 0x80) --Chars;
  return Text.substr(0, i);
}
int64_t Utf8Length(const std::string& Text) {
  int64_t n = 0;
  for (char c : Text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST_F(ViewerDocument, SearchesHonourCaseWordsDirectionAndTheFirstByte) {
  const std::string text = "Итого: итоговый ИТОГО. итого\tитогоX";
  struct Case {
    const char* what;
    const char* needle;
    int64_t from;
    TFindOptions options;
    int64_t at;  // in characters of the text, -1: none
  };
  // Character positions of the hits are 0, 7 (inside итоговый), 16, 23 and 29 (before X), and the
  // text is 35 long. Whole words therefore leave 0, 16 and 23. Searching backwards from 7 gives 0,
  // as the hit that begins at 7 itself does not count.
  const Case cases[] = {
      {"at byte 0", "Итого", 0, {}, 0},
      {"case ignored, Cyrillic folded", "итого", 1, {}, 7},
      {"case kept", "ИТОГО", 0, {true, false, false}, 16},
      {"whole words skip итоговый", "итого", 1, {false, true, false}, 16},
      {"whole words, case kept", "итого", 0, {true, true, false}, 23},
      {"backwards from the end", "итого", 35, {false, false, true}, 29},
      {"backwards, whole words", "итого", 35, {false, true, true}, 23},
      {"backwards reaches byte 0", "итого", 7, {false, false, true}, 0},
      {"escaped tab", "итого\tи", 0, {}, 23},
      {"absent", "сумма", 0, {}, -1},
      {"Latin folded beside Cyrillic", "ИТОГОx", 0, {}, 29},
      {"Latin case kept", "итогоx", 0, {true, false, false}, -1},
  };
  struct Page {
    TViewEncoding enc;
    const char* name;
    std::string bytes;
  };
  // None of the pages carries a mark, so the encoded size of a prefix is also its byte offset.
  // Character 16 is byte 16 in 1251, 32 in UTF-16 and 29 in UTF-8.
  const Page pages[] = {{TViewEncoding::Ansi, " 1251", Utf8ToCp1251(text)},
                        {TViewEncoding::Utf16LE, " UTF-16", TEncoding::Unicode().FromUtf8(text)},
                        {TViewEncoding::Utf8, " UTF-8", text}};
  for (const Page& page : pages) {
    TTextDocument doc(Write(page.bytes));
    doc.SetEncoding(page.enc);
    // Characters of the text against bytes of the page.
    auto byteOf = [&](int64_t chars) { return static_cast<int64_t>(doc.Encode(Utf8Prefix(text, chars)).size()); };
    auto charsOf = [&](int64_t bytes) { return Utf8Length(doc.Decode(page.bytes.substr(0, static_cast<size_t>(bytes)))); };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + page.name);
      const TFound f = doc.Find(c.needle, byteOf(c.from), c.options, nullptr);
      EXPECT_EQ(f.Kind == TFound::Found ? charsOf(f.Offset) : -1, c.at);
    }
  }
  TTextDocument doc(Write(Utf8ToCp1251(text)));
  int calls = 0;
  // The callback would ask to stop at its first call, yet a text this short must be reported as
  // searched to its end, not as cancelled.
  EXPECT_EQ(doc.Find("сумма", 0, {}, [&](int64_t, int64_t, int64_t) { return ++calls < 0; }).Kind, TFound::NotFound);
}

TEST_F(ViewerDocument, TheFieldBoundSearchFindsTheMessageOncePerBlockOfItsField) {
  const std::string protocol =
      "ОШИБКА ввода\n"                                    // a message before any block
      "Параметр INN\n  ОШИБКА ввода\n  ОШИБКА ввода\n"  // block 1: two occurrences
      "Параметр OGRN\n  ОШИБКА ввода\n"                 // another field's block
      "Параметр INN\n  ОШИБКА ввода\n";                 // block 2
  TTextDocument doc(Write(Utf8ToCp1251(protocol)));
  const int64_t block1 = doc.LineStart(2) + 2, block2 = doc.LineStart(7) + 2;
  TFieldSearch search;
  EXPECT_EQ(search.Forward(doc, "ОШИБКА ввода", "INN").Offset, block1);
  EXPECT_EQ(search.Forward(doc, "ОШИБКА ввода", "INN").Offset, block2);  // the same block is skipped
  EXPECT_EQ(search.Forward(doc, "ОШИБКА ввода", "INN").Kind, TFound::NotFound);
  search.Restart(doc, false);
  EXPECT_EQ(search.Forward(doc, "ОШИБКА ввода", "INN").Offset, block1);
  search.Restart(doc, true);
  EXPECT_EQ(search.Backward(doc, "ОШИБКА ввода", "INN").Offset, block2);
  EXPECT_EQ(search.Backward(doc, "ОШИБКА ввода", "INN").Offset, block1);
  EXPECT_EQ(search.Backward(doc, "ОШИБКА ввода", "INN").Kind, TFound::NotFound);
  // A message at the file's first byte is found too.
  TTextDocument atZero(Write(Utf8ToCp1251("ОШИБКА"), "zero.txt"));
  EXPECT_EQ(atZero.Find("ОШИБКА", 0, {true, false, false}, nullptr).Offset, 0);
}

}  // namespace
}  // namespace zavek::testing
