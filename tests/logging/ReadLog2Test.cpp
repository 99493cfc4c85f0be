/*
 * Feeds text to the logger-file parser through an in-memory reader and compares the sequence of
 * hook calls, written down as one string, with an expected one. The same text is read as a single
 * block and again in small blocks cut at seeded places, because the result must not depend on
 * where a block ends. Later tests cover the row limit, a throwing hook, a very long field, stored
 * logger files and a file cut short.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "TestSupport.h"
#include "logging/FSmartParserReadLog2.h"
#include "parsing/ParserFakes.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

using testing::TMemoryReader;

// Records the hooks: a field as "[bytes](trim-pos,trim-len)", a record end as
// " #row:fields@offset\n". A hook may be told to fail.
class TRecordingLogParser : public TFSmartParserReadLog2 {
 public:
  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimPos, int32_t TrimLen) override {
    // Value[Len] lies one past the value, so the hook relies on the parser having placed a zero
    // there, also for an empty field.
    EXPECT_EQ(Value[Len], 0) << "the value is followed by a zero byte";
    // Throws before anything is logged, so the failing field leaves no trace in Log.
    if (FailOnField == FieldNo) throw std::runtime_error("hook failed");
    Log += StrFormat("%d[", FieldNo) + std::string(Value, static_cast<size_t>(Len)) +
           StrFormat("](%d,%d)", TrimPos, TrimLen);
  }
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override {
    Log += StrFormat(" #%lld:%d@%lld\n", static_cast<long long>(RowNumber), FieldCount,
                     static_cast<long long>(RecOffset));
  }
  std::string Log;
  int32_t FailOnField = -1;
};

struct Delims {
  const char* fld;
  const char* row;
};
constexpr Delims kDefault{"\1", "\2"};
// The two delimiters use the same three bytes in opposite order, so a partial match of one can
// begin with a byte of the other.
constexpr Delims kLong{"\1\2\3", "\3\2\1"};

void Prepare(TFSmartParserReadLog2& p, const Delims& d) {
  p.Init();
  p.SetDelimFldTXT(d.fld);
  p.SetDelimRowTXT(d.row);
}

// The text read by Execute; BlockMax 0 reads it as one block, else in blocks
// of 1 to BlockMax bytes chosen by the seed.
std::string Parse(const Delims& d, const std::string& text, int32_t blockMax = 0, uint32_t seed = 1,
                  int64_t rowsInSess = 0) {
  TRecordingLogParser p;
  Prepare(p, d);
  // With 0 the parser reads to the end of the text.
  p.SetRowsInSess(rowsInSess);
  TMemoryReader reader(text, blockMax, seed);
  p.OpenBuffMan(&reader);
  // An empty result means success; a failure inside a hook arrives as an exception instead.
  EXPECT_EQ(p.Execute(), "");
  return p.Log;
}

struct ParseCase {
  const char* name;
  Delims delims;
  std::string text;
  const char* log;
};

// In an expected log "](1,1)" after " b " means one leading blank skipped and one byte left;
// "(2,0)" means two blanks and nothing left. The number after @ is the byte offset of the record:
// in "x\2yy\1z\2" the second record starts at 2.
const ParseCase kCases[] = {
    {"fields measured and trimmed", kDefault, "a\1\1 b \2", "1[a](0,1)2[](0,0)3[ b ](1,1) #1:3@0\n"},
    {"offsets of the records", kDefault, "x\2yy\1z\2", "1[x](0,1) #1:1@0\n1[yy](0,2)2[z](0,1) #2:2@2\n"},
    {"a last record without row delimiter gives no row", kDefault, "a\2b\1c",
     "1[a](0,1) #1:1@0\n1[b](0,1)"},
    {"blanks only", kDefault, "  \2", "1[  ](2,0) #1:1@0\n"},
    {"service bytes of values are data under long delimiters", kLong, "\t\x1F\r\n\1\2\3v\3\2\1",
     "1[\t\x1F\r\n](0,4)2[v](0,1) #1:2@0\n"},
    {"a value byte breaking a partial match is stored, the matched bytes dropped", kLong,
     "x\1\2y\1\2\3z\3\2\1", "1[xy](0,2)2[z](0,1) #1:2@0\n"},
    {"a partial row match broken by a value byte", kLong, "ab\3\2c\3\2\1", "1[abc](0,3) #1:1@0\n"},
};

TEST(ReadLog2, ParsesFieldsAndRecordsInAnyBlocks) {
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string want = c.log;
    EXPECT_EQ(Parse(c.delims, c.text), want);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      // The block limit cycles through 1 to 5 bytes: seed 4 gives 5 and seed 5 gives 1. With
      // one-byte blocks each multi-byte delimiter is split between blocks.
      EXPECT_EQ(Parse(c.delims, c.text, 1 + static_cast<int32_t>(seed % 5), seed), want);
    }
  }
}

TEST(ReadLog2, AFieldCutByABlockEdgeArrivesOnceWhole) {
  std::string text;
  // The first field varies in length, so block edges fall at different places in it: i = 0 gives
  // "0", i = 38 gives "v38", and the longest has 36 letters and 3 digits, 39 bytes.
  for (int i = 0; i < 200; ++i) text += std::string(static_cast<size_t>(i % 37), 'v') + StrFormat("%d\1n\2", i);
  const std::string whole = Parse(kDefault, text);
  for (uint32_t seed = 1; seed <= 10; ++seed) EXPECT_EQ(Parse(kDefault, text, 64, seed), whole);
  // Comparing the runs with each other would also pass if they all lost the same records, so the
  // last of the 200 is looked for by name.
  EXPECT_NE(whole.find("2[n](0,1) #200:2@"), std::string::npos);
}

TEST(ReadLog2, RowsPerSessionLimitStopsAfterTheLast) {
  // The third record leaves no trace at all, not even its field, so parsing stops right at the
  // second row delimiter.
  EXPECT_EQ(Parse(kDefault, "a\2b\2c\2", 0, 1, 2), "1[a](0,1) #1:1@0\n1[b](0,1) #2:1@2\n");
  EXPECT_EQ(Parse(kDefault, "a\2b\2c\2", 2, 3, 2), "1[a](0,1) #1:1@0\n1[b](0,1) #2:1@2\n");
}

TEST(ReadLog2, AFailingHookIsWrappedWithTheBlockText) {
  TRecordingLogParser p;
  Prepare(p, kDefault);
  p.FailOnField = 2;
  TMemoryReader reader("a\1b\2", 0);
  p.OpenBuffMan(&reader);
  const std::string err = ErrorOf([&] { p.Execute(); });
  // The wrapped text must name the place of the failure and keep the hook's own message after a
  // line break.
  EXPECT_NE(err.find("Сбой парсинга блока Log-файла в TFSmartParserReadLog2.ExecuteBlockTXTDirt.\r\nhook failed"),
            std::string::npos)
      << err;
}

TEST(ReadLog2, ABigFieldGrowsTheBuffer) {
  const std::string big(100000, 'q');
  const std::string log = Parse(kDefault, big + "\2", 4096, 7);
  // Compared inside EXPECT_TRUE, so a failure prints the length and not 100,000 characters. With
  // blocks of at most 4096 bytes the field spans at least 25 of them.
  EXPECT_TRUE(log == "1[" + big + "](0,100000) #1:1@0\n") << log.size();
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// Every part as the registration writes it reads back field for field.
TEST(ReadLog2, TheWrittenLoggerFilesReadBackFieldForField) {
  for (const char* name : {"every_part/L2_1_1_CONV_1PI.LOG", "every_part/L2_2_1_CONV_2LF.LOG",
                           "every_part/L2_3_1_CONV_3ST.LOG", "every_part/L2_4_1_CONV_7XD.LOG",
                           "every_part/L2_5_1_CONV_4LI.LOG", "every_part/L2_6_1_CONV_5KO.LOG",
                           "every_part/L2_7_1_CONV_6DS_ACCOUNTS.LOG", "two_sets/L2_12_1_CONV_5KO_A.LOG"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadWholeFile(std::string(ZAVEK_TEST_DATA_DIR) + "/logging/" + name);
    std::string want;
    int32_t field = 0;
    int64_t row = 1;
    std::string value;
    // Builds the expected log with a plain byte loop, independent of the parser. Field numbers
    // restart at 1 in each record, while row numbers run on.
    for (char c : text) {
      if (c != '\1' && c != '\2') {
        value += c;
        continue;
      }
      want += StrFormat("%d[", ++field) + value + "]";
      value.clear();
      if (c == '\2') {
        want += StrFormat(" #%lld:%d\n", static_cast<long long>(row++), field);
        field = 0;
      }
    }
    std::string got = Parse(kDefault, text, 7, 3);
    // Trims and offsets are checked elsewhere; here the values and counts.
    got = std::regex_replace(got, std::regex(R"(\]\(\d+,\d+\))"), "]");
    // Removes the record offsets, which the expected text does not hold.
    got = std::regex_replace(got, std::regex(R"(@\d+)"), "");
    EXPECT_EQ(got, want);
  }
}

// A file cut anywhere inside its last record yields exactly the records
// before it.
TEST(ReadLog2, ACutLastRecordYieldsTheRecordsBeforeIt) {
  std::string text;
  for (const char* name : {"every_part/L2_6_1_CONV_5KO.LOG", "every_part/L2_1_1_CONV_1PI.LOG",
                           "every_part/L2_7_1_CONV_6DS_ACCOUNTS.LOG"})
    text += ReadWholeFile(std::string(ZAVEK_TEST_DATA_DIR) + "/logging/" + name);
  // The search starts at the second byte from the end to pass over the closing delimiter: in
  // "a\2b\2" it finds position 1, so the last record starts at 2.
  const size_t lastStart = text.rfind('\2', text.size() - 2) + 1;
  const std::string whole = Parse(kDefault, text);
  // Cuts the full log after the line that ends record 2. This relies on the three joined files
  // holding three records in total.
  const std::string before = whole.substr(0, whole.rfind(" #2:") + whole.substr(whole.rfind(" #2:")).find('\n') + 1);
  for (size_t cut = lastStart; cut < text.size(); ++cut) {
    const std::string got = Parse(kDefault, text.substr(0, cut), 5, static_cast<uint32_t>(cut));
    // Only the start is compared, because complete fields of the cut record may still be reported
    // after it; its record end must not be.
    ASSERT_EQ(got.substr(0, before.size()), before) << cut;
    EXPECT_EQ(got.find(" #3:"), std::string::npos) << cut;
  }
}

}  // namespace
}  // namespace zavek
