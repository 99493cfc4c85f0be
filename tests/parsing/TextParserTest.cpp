#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "ParserFakes.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using testing::TMemoryReader;
using testing::TRecordingParser;

struct TextSetup {
  const char* fld;
  const char* row;
  char quote;
};

void ConfigureText(TFSmartParser& p, const TextSetup& s) {
  p.InitFF(ffTXT);
  p.SetDelimFldTXT(s.fld);
  p.SetDelimRowTXT(s.row);
  p.SetQuoteCH(s.quote);
}

// The whole text as one worker block that ends the file.
std::string ParseOneBlock(const TextSetup& s, const std::string& text) {
  TRecordingParser p;
  ConfigureText(p, s);
  int32_t pos = 0;
  p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true);
  return p.Log;
}

// The text read by Execute in blocks of 1 to BlockMax bytes.
std::string ParseInBlocks(const TextSetup& s, const std::string& text, int32_t blockMax, uint32_t seed) {
  TRecordingParser p;
  ConfigureText(p, s);
  TMemoryReader reader(text, blockMax, seed);
  p.OpenBuffMan(&reader);
  EXPECT_EQ(p.Execute(), "");
  return p.Log;
}

struct TextCase {
  const char* name;
  TextSetup setup;
  std::string text;
  const char* log;
};

const TextCase kTextCases[] = {
    {"single bar inside a value of a two-bar delimiter", {"||", "\r\n", 0}, "a|b||c\r\nd||e",
     "1[a|b](0,3)2[c](0,1) #1:2@0\n1[d](0,1)2[e](0,1) #2:2@8\n"},
    {"quoted delimiter and doubled quote", {";", "\r\n", '"'}, "\"a;b\";\"x\"\"y\"\r\n",
     "1[\"a;b\"](0,5)2[\"x\"\"y\"](0,6) #1:2@0\n"},
    {"three trailing empty lines give no rows", {";", "\r\n", 0}, "a;b\r\n\r\n\r\n\r\n", "1[a](0,1)2[b](0,1) #1:2@0\n"},
    {"fall-back finds the delimiter in the last characters", {"ab", "\n", 0}, "xaab1\n",
     "1[xa](0,2)2[1](0,1) #1:2@0\n"},
    {"last row without its delimiter", {";", "\r\n", 0}, "a;b\r\nc", "1[a](0,1)2[b](0,1) #1:2@0\n1[c](0,1) #2:1@5\n"},
    {"blanks are measured, not removed", {";", "\n", 0}, "   ; x \n", "1[   ](0,0)2[ x ](1,1) #1:2@0\n"},
    {"an empty line inside the data is a row", {";", "\n", 0}, "a\n\nb\n",
     "1[a](0,1) #1:1@0\n1[](0,0) #2:1@2\n1[b](0,1) #3:1@3\n"},
    {"empty field delimiter keeps the row whole", {"", "\n", 0}, "a;b\n", "1[a;b](0,3) #1:1@0\n"},
    {"row delimiter half seen is data", {";", "\r\n", 0}, "a\rb;c\r\n", "1[a\rb](0,3)2[c](0,1) #1:2@0\n"},
    {"quote after data is data", {";", "\n", '"'}, "a\"b;c\n", "1[a\"b](0,3)2[c](0,1) #1:2@0\n"},
    {"values longer than a scan step, quoted and not", {";", "\r\n", '"'},
     "0123456789abcdefghij;\"long;quoted value over 16\";k\r\nx\r\n",
     "1[0123456789abcdefghij](0,20)2[\"long;quoted value over 16\"](0,27)3[k](0,1) #1:3@0\n1[x](0,1) #2:1@52\n"},
};

TEST(TextParser, CutsFieldsAndRowsAsOneBlock) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseOneBlock(c.setup, c.text), c.log);
  }
}

TEST(TextParser, BlocksOfAnySizeGiveTheHooksOfOneBlock) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      const int32_t blockMax = seed <= 4 ? static_cast<int32_t>(seed) : 64;
      ASSERT_EQ(ParseInBlocks(c.setup, c.text, blockMax, seed), c.log) << "seed " << seed;
    }
  }
}

// The records the parser counts are those it delivered: a last row without
// its delimiter is one, trailing empty lines none, and the number of the row
// being read (one past the last) is not a count.
TEST(TextParser, CountsTheRecordsItDelivers) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    const auto delivered = std::count(c.log, c.log + std::strlen(c.log), '\n');
    TRecordingParser one;
    ConfigureText(one, c.setup);
    int32_t pos = 0;
    one.ExecuteBlock(c.text.data(), static_cast<int32_t>(c.text.size()), pos, 0, true);
    EXPECT_EQ(one.RecordsRead(), delivered);
    TRecordingParser blocks;
    ConfigureText(blocks, c.setup);
    TMemoryReader reader(c.text, 3, 7);
    blocks.OpenBuffMan(&reader);
    EXPECT_EQ(blocks.Execute(), "");
    EXPECT_EQ(blocks.RecordsRead(), delivered);
  }
  TRecordingParser empty;
  ConfigureText(empty, {";", "\r\n", 0});
  int32_t pos = 0;
  empty.ExecuteBlock("", 0, pos, 0, true);
  EXPECT_EQ(empty.RecordsRead(), 0);
}

TEST(TextParser, OverlongValueSkipsTheBlock) {
  const std::string fits(8002, 'x');
  EXPECT_EQ(ParseOneBlock({";", "\n", 0}, fits + "\n"), "1[" + fits + "](0,8002) #1:1@0\n");

  // Each byte of a row delimiter but its last is stored with the value
  // before the delimiter is known: a two-byte one needs one byte of room.
  const std::string almost(8001, 'x');
  EXPECT_EQ(ParseOneBlock({";", "\r\n", 0}, almost + "\r\n"), "1[" + almost + "](0,8001) #1:1@0\n");
  {
    TRecordingParser p;
    ConfigureText(p, {";", "\r\n", 0});
    int32_t pos = 0;
    const std::string text = fits + "\r\n";
    EXPECT_THROW(p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true), EExceptionSkipBlock);
  }

  TRecordingParser p;
  ConfigureText(p, {";", "\n", 0});
  testing::TFakeOperation oper;
  p.FOperation = &oper;
  TMemoryReader reader(std::string(8003, 'x') + "\n", 64, 3);
  p.OpenBuffMan(&reader);
  EXPECT_EQ(p.Execute(), "Превышен допустимый размер строкового фрагмента (8002). Проверьте разделители.");
  EXPECT_EQ(oper.RowStates, std::vector<enumRowState>{rsCorrect});
}

// A long text that mixes every way a value ends. In one block most of its
// fields are cut straight from the block and handed out a record at a time;
// in reads of a few bytes they go byte by byte through the field buffer.
std::string MixedText(uint32_t Seed) {
  static const char* const pieces[] = {"a",  "bc", " ",  "\xC0\xFF", ";", ";", ";", "\r\n", "\r\n", "\"",
                                       "\r", "\n", "  x  ", "0123456789012345678901234567890123456789012345678901234567890123456789"};
  std::mt19937 rng(Seed);
  std::string text;
  while (text.size() < 6000) text += pieces[rng() % std::size(pieces)];
  return text;
}

TEST(TextParser, ALongTextGivesTheSameHooksInOneBlockInTinyReadsAndInBatches) {
  const TextSetup setups[] = {{";", "\r\n", '"'}, {";", "\r\n", 0}, {";", "\n", 0}, {";", "\r", '"'}, {"||", "\r\n", 0}};
  for (const TextSetup& s : setups) {
    SCOPED_TRACE(std::string(s.fld) + " / " + s.row + " / quote " + std::to_string(s.quote));
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      const std::string text = MixedText(seed);
      const std::string whole = ParseOneBlock(s, text);
      ASSERT_EQ(whole, ParseInBlocks(s, text, 3, seed)) << "seed " << seed;
      testing::TBatchRecordingParser b;
      ConfigureText(b, s);
      int32_t pos = 0;
      b.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true);
      ASSERT_EQ(b.Log, whole) << "seed " << seed;
      if (std::strlen(s.fld) == 1) {
        EXPECT_GT(b.BatchedFields, b.Batches) << "seed " << seed;
      }
    }
  }
}

// A header's field list renumbers the fields and leaves some out, on the
// batch way as on the byte-by-byte one.
TEST(TextParser, TheHeadersFieldListAppliesToFieldsHandedOutInBatches) {
  std::vector<TIndexField> list(3);
  list[0].NumPosInMeta = 2;
  list[1].NotUsed = true;
  list[2].NumPosInMeta = 0;
  const std::string text = "a;b;c;d\r\ne;f;g;h\r\n";
  const char* const log = "3[a](0,1)1[c](0,1) #1:4@0\n3[e](0,1)1[g](0,1) #2:4@9\n";
  testing::TBatchRecordingParser b;
  ConfigureText(b, {";", "\r\n", 0});
  b.SetIndexFieldList(list, 3);
  int32_t pos = 0;
  b.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true);
  EXPECT_EQ(b.Log, log);
  TRecordingParser p;
  ConfigureText(p, {";", "\r\n", 0});
  p.SetIndexFieldList(list, 3);
  TMemoryReader reader(text, 2, 9);
  p.OpenBuffMan(&reader);
  EXPECT_EQ(p.Execute(), "");
  EXPECT_EQ(p.Log, log);
}

TEST(TextParser, RowsPerCallSplitTheFile) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += std::to_string(i) + ";v\r\n";
  TRecordingParser p;
  ConfigureText(p, {";", "\r\n", 0});
  p.SetRowsInSess(10);
  TMemoryReader reader(text, 7, 5);
  p.OpenBuffMan(&reader);
  std::vector<int64_t> perCall;
  while (!p.IsEOF()) {
    const int64_t before = p.Rows;
    EXPECT_EQ(p.Execute(), "");
    perCall.push_back(p.Rows - before);
  }
  EXPECT_EQ(perCall, (std::vector<int64_t>{10, 10, 5}));
  EXPECT_EQ(ErrorOf([&] { p.SetRowsInSess(-1); }), "Некорректное количество читаемых за сеанс строк (-1).");
}

TEST(TextParser, RefusesOverlongDelimiterAndUnsetFormat) {
  TRecordingParser p;
  EXPECT_EQ(ErrorOf([&] { p.OpenFile("x"); }), "Ошибка, необходимо предварительно вызвать Init");
  EXPECT_EQ(ErrorOf([&] { p.OpenBuffMan(nullptr); }), "Не указан BuffMan.");
  const std::string longDelim(101, ';');
  EXPECT_EQ(ErrorOf([&] { p.SetDelimFldTXT(longDelim); }),
            "Указанный разделитель слишком длинный.(Максимальная длина: 100  Длина указанного разделителя:101  "
            "Указанный разделитель: " + longDelim + ").");
}

TEST(TextParser, BreakBeforeExecuteReadsNothing) {
  TParserSessionControl session;
  session.Break = true;
  TRecordingParser p;
  ConfigureText(p, {";", "\n", 0});
  p.FSession = &session;
  TMemoryReader reader("a\nb\n", 0);
  p.OpenBuffMan(&reader);
  EXPECT_EQ(p.Execute(), "");
  EXPECT_EQ(p.Log, "");
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// A KO parser converts a file of another encoding to windows-1251; a
// character cut at the end of a read goes to the next read, and so does one
// cut at the end of the piece a reader of single records decodes at a time.
TEST(TextParser, ConvertsUtf8AndUtf16WithCharactersCutAtBlockEnds) {
  const std::string cp1251 = "\xC8\xE2\xE0\xED;\xCF\xB8\xF2\xF0\r\n\xC0\xE1\xE2;x\r\n";  // "Иван;Пётр", "Абв;x"
  // Record offsets are those of the file's own bytes, behind the mark.
  auto expected = [](int first, int second) {
    return "1[\xC8\xE2\xE0\xED](0,4)2[\xCF\xB8\xF2\xF0](0,4) #1:2@" + std::to_string(first) +
           "\n1[\xC0\xE1\xE2](0,3)2[x](0,1) #2:2@" + std::to_string(second) + "\n";
  };
  const std::string utf8 = "\xEF\xBB\xBF" + Cp1251ToUtf8(cp1251);
  std::string utf16 = "\xFF\xFE";
  for (unsigned char c : cp1251) {
    const char32_t u = Cp1251ToUnicode(c);
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  }
  struct Case { const char* name; enumPageCode page; const std::string* file; std::string log; } cases[] = {
      {"UTF-8 with a mark", pcUTF8, &utf8, expected(3, 22)},
      {"UTF-16LE with a mark", pcUTF16LE, &utf16, expected(2, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int32_t piece : {0, 1, 17, 19}) {
      SCOPED_TRACE(piece);
      for (uint32_t seed = 1; seed <= 16; ++seed) {
        TRecordingParser p;
        testing::TFakeDataSetKO ds;
        ds.PageCode = c.page;
        p.FDataSetKO = &ds;
        ConfigureText(p, {";", "\r\n", 0});
        p.SetDecodeLimit(piece);
        TMemoryReader reader(*c.file, seed <= 4 ? static_cast<int32_t>(seed) : 64, seed);
        p.OpenBuffMan(&reader);
        EXPECT_EQ(p.Execute(), "");
        EXPECT_EQ(p.PageCode(), c.page);
        EXPECT_TRUE(p.IsEOF());
        EXPECT_EQ(ds.Processed, static_cast<int64_t>(c.file->size()));
        ASSERT_EQ(p.Log, c.log) << "seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace zavek
