/*
 * Feeds hand-written DBF record bytes to the parser and compares the fields, rows and findings it
 * reports with expected text. A table of cases goes through one helper, which sets up a recording
 * parser with fake collaborators and flattens the outcome into strings. Each case is parsed as one
 * block, through the batch hook, by the byte walk and in small reads, and all of them must agree.
 * Two further tests cover data that yields no record and a field too long for the parser's buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "ParserFakes.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using testing::TFakeAgent;
using testing::TFakeDataSetKO;
using testing::TMemoryReader;
using testing::TRecordingParser;

// Plain strings and a count, copied out so that they outlive the parser and the fakes, which end
// with ParseDbf.
struct DbfRun {
  std::string Log;
  std::vector<std::string> Findings;
  int64_t Records = 0;  // as the parser counts them
};

// Records after the header: each starts with its flag byte; field lengths
// come from the data set's DBF field list. BlockMax 0 = one worker block.
// Batches: the fields go through the batch hook. Runs off: every record
// goes the byte walk.
DbfRun ParseDbf(const std::string& records, int64_t stated, std::vector<int32_t> lens, int32_t blockMax,
                uint32_t seed = 1, bool batches = false, bool runs = true) {
  // Held through the base type, so the set-up below is the same for both kinds of parser.
  const std::unique_ptr<TRecordingParser> owned =
      batches ? std::make_unique<testing::TBatchRecordingParser>() : std::make_unique<TRecordingParser>();
  TRecordingParser& p = *owned;
  TFakeAgent agent;
  TFakeDataSetKO ds;
  ds.DBFLens = std::move(lens);
  // Starts at 1 for the flag byte that precedes the fields: lengths {3, 2} give records of 6
  // bytes.
  int32_t recLen = 1;
  for (int32_t l : ds.DBFLens) recLen += l;
  p.InitFF(ffDBF);
  p.FFieldRuns = runs;
  p.fFLAgent = &agent;
  p.FDataSetKO = &ds;
  p.SetDBFInfo(stated, recLen);
  // Zero hands over all bytes in a single call marked as the last block; otherwise a reader deals
  // them out in reads of 1 to blockMax bytes, with seed varying the sizes.
  if (blockMax == 0) {
    int32_t pos = 0;
    p.ExecuteBlock(records.data(), static_cast<int32_t>(records.size()), pos, 0, true);
  } else {
    TMemoryReader reader(records, blockMax, seed);
    p.OpenBuffMan(&reader);
    // Damaged data is expected to show up as findings, so the text returned by Execute must stay
    // empty even for the broken cases.
    EXPECT_EQ(p.Execute(), "");
  }
  DbfRun run{p.Log, {}, p.RecordsRead()};
  // A finding becomes kind, "!" if critical, row and text, as in "60! 9 ...".
  for (const auto& f : agent.Findings)
    run.Findings.push_back(std::to_string(f.Kind) + (f.Critical ? "! " : " ") + std::to_string(f.Row) + " " + f.Text);
  return run;
}

// In log, "2[  12     ](2,2)" is field 2 with its full declared width in brackets, then the count
// of leading blanks and the length without outer blanks. "#2:2@12" closes row 2, with 2 fields,
// whose record starts at byte 12.
struct DbfCase {
  const char* name;
  std::string records;
  int64_t stated;
  std::vector<int32_t> lens;
  const char* log;
  std::vector<std::string> findings;
};

// In the first case records take 6 bytes: the deleted one at byte 6 gives no row, so the next is
// row 2 at byte 12. A record cut short is dropped whole: " ab ab a" delivers two rows, and the
// finding names row 3. A wrong flag byte is reported and passed over, so "A ab" still gives row 1,
// starting at byte 1.
const DbfCase kDbfCases[] = {
    {"deleted record skipped, rows stay consecutive", " abcxy*zzzzz d  12\x1a", 3, {3, 2},
     "1[abc](0,3)2[xy](0,2) #1:2@0\n1[d  ](0,1)2[12](0,2) #2:2@12\n", {}},
    {"blank field and one-byte field", "    x\x1a", 1, {3, 1}, "1[   ](0,0)2[x](0,1) #1:2@0\n", {}},
    {"end-of-file byte before the stated count",
     std::string(" ab ab ab ab ab ab ab ab") + "\x1a",
     10,
     {2},
     "1[ab](0,2) #1:1@0\n1[ab](0,2) #2:1@3\n1[ab](0,2) #3:1@6\n1[ab](0,2) #4:1@9\n1[ab](0,2) #5:1@12\n"
     "1[ab](0,2) #6:1@15\n1[ab](0,2) #7:1@18\n1[ab](0,2) #8:1@21\n",
     {"60 9 Нарушена структура предоставленного 'dbf'-файла.",
      "60! 9 Обнаружен неожиданный конец 'dbf'-файла. Прочитано строк 8 из 10."}},
    {"long padded fields and an empty one",
     std::string(" abc def             ") + "  12     " + std::string(33, ' ') + "0123456789abcdefg" + " " +
         std::string(20, ' ') + "9        " + "y" + std::string(24, ' ') + "z" + std::string(7, ' ') +
         std::string(16, ' ') + "q\x1a",
     2,
     {20, 9, 33, 0, 17},
     "1[abc def             ](0,7)2[  12     ](2,2)3[                                 ](0,0)4[](0,0)"
     "5[0123456789abcdefg](0,17) #1:5@0\n"
     "1[                    ](0,0)2[9        ](0,1)3[y                        z       ](0,26)4[](0,0)"
     "5[                q](16,1) #2:5@80\n",
     {}},
    {"file cut at a record's boundary, with no end-of-file byte", " ab ab ab", 10, {2},
     "1[ab](0,2) #1:1@0\n1[ab](0,2) #2:1@3\n1[ab](0,2) #3:1@6\n",
     {"60 4 Нарушена структура предоставленного 'dbf'-файла.",
      "60! 4 Обнаружен неожиданный конец 'dbf'-файла. Прочитано строк 3 из 10."}},
    {"file cut inside a record", " ab ab a", 10, {2}, "1[ab](0,2) #1:1@0\n1[ab](0,2) #2:1@3\n",
     {"60 3 Нарушена структура предоставленного 'dbf'-файла.",
      "60! 3 Обнаружен неожиданный конец 'dbf'-файла. Прочитано строк 2 из 10."}},
    {"fields of no width close the record that ends the data", " ab ab", 2, {2, 0, 0},
     "1[ab](0,2)2[](0,0)3[](0,0) #1:3@0\n1[ab](0,2)2[](0,0)3[](0,0) #2:3@3\n", {}},
    {"a letter where a record starts", "A ab\x1a", 1, {2}, "1[ab](0,2) #1:1@1\n",
     {"60 1 Нарушена структура предоставленного 'dbf'-файла.", "60! 1 В начале строки обнаружен символ ASCII(65)."}},
};

// The expected log and findings are the same for every way of parsing, so a difference between the
// ways fails even where one of them is right.
TEST(DbfParser, CutsRecordsByTheDeclaredLengths) {
  for (const DbfCase& c : kDbfCases) {
    SCOPED_TRACE(c.name);
    const DbfRun one = ParseDbf(c.records, c.stated, c.lens, 0);
    EXPECT_EQ(one.Log, c.log);
    EXPECT_EQ(one.Findings, c.findings);
    // The file's record count is the records delivered, whether or not the
    // header's count was met.
    const auto delivered = std::count(c.log, c.log + std::strlen(c.log), '\n');
    // The log has one line break per record, so counting them gives the rows: 8 for the case that
    // states 10.
    EXPECT_EQ(one.Records, delivered);
    // Whole records in a read go to a consumer of batches a record a time.
    const DbfRun batched = ParseDbf(c.records, c.stated, c.lens, 0, 1, true);
    EXPECT_EQ(batched.Log, c.log);
    EXPECT_EQ(batched.Findings, c.findings);
    // Turns FFieldRuns off, so the same bytes take the byte walk.
    const DbfRun walked = ParseDbf(c.records, c.stated, c.lens, 0, 1, false, false);
    EXPECT_EQ(walked.Log, c.log);
    EXPECT_EQ(walked.Findings, c.findings);
    // Seeds 1 to 3 also serve as the read limit, so with seed 1 every byte comes in a read of its
    // own and fields are split throughout. Seeds 4 to 12 allow up to 64 bytes and vary just the
    // sizes.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      const DbfRun blocks = ParseDbf(c.records, c.stated, c.lens, seed <= 3 ? static_cast<int32_t>(seed) : 64, seed);
      ASSERT_EQ(blocks.Log, c.log) << "seed " << seed;
      ASSERT_EQ(blocks.Findings, c.findings) << "seed " << seed;
      ASSERT_EQ(blocks.Records, delivered) << "seed " << seed;
    }
  }
}

// The header states 1000 records, yet the count must be 0 for empty data, for a lone end-of-file
// byte and for two bytes that are no record flag and fall short of the 3-byte record.
TEST(DbfParser, AFileNothingIsReadFromCountsNoRecord) {
  for (const std::string& records : {std::string(), std::string("\x1a"), std::string("\x01\x02")}) {
    SCOPED_TRACE(records.size());
    EXPECT_EQ(ParseDbf(records, 1000, {2}, 0).Records, 0);
  }
}

// Sets the parser up by hand because ParseDbf would let the exception through. The declared record
// length 9001 is the flag byte plus 9000, so the lengths agree and only the field's size can fail.
TEST(DbfParser, FieldLongerThanTheBufferSkipsTheBlock) {
  TRecordingParser p;
  TFakeDataSetKO ds;
  ds.DBFLens = {9000};
  p.InitFF(ffDBF);
  p.FDataSetKO = &ds;
  p.SetDBFInfo(1, 9001);
  const std::string rec = " " + std::string(9000, 'x');
  int32_t pos = 0;
  try {
    p.ExecuteBlock(rec.data(), static_cast<int32_t>(rec.size()), pos, 0, true);
    // Reached only if nothing was thrown; without it, a parser that accepted the long field would
    // pass unnoticed.
    FAIL() << "no skip";
  } catch (const EExceptionSkipBlock& e) {
    // The whole text is compared, including the limit 8002, so a change of the buffer's size or of
    // the wording has to be made here too.
    EXPECT_EQ(std::string(e.what()),
              "Ошибка в TFSmartParserBuff.AppendChar().\r\nПревышен допустимый размер строкового фрагмента (8002). "
              "Проверьте данные и настройки имен тегов.");
  }
}

}  // namespace
}  // namespace zavek
