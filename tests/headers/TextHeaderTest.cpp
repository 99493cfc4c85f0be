/*
 * Runs the reader of text file headers over strings in memory and checks three results: which
 * column goes to which field, which findings are raised, and where the data starts. The fixture
 * describes the fields A, B_C and D; a test may change that description, calls Read, then looks at
 * Names, the agent's findings, the reader's position and the captured log. Findings pile up in the
 * agent across the reads of one test, while the framework builds a new fixture for the next. The
 * last tests carry the position over to a parser and try a format that is refused.
 */
#include <gtest/gtest.h>

#include "HeaderFakes.h"
#include "TestSupport.h"
#include "headers/ReadHeader.h"
#include "platform/Encoding.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

using testing::FindingLines;
using testing::TFakeAgent;
using testing::THeaderDataSet;
using testing::THeaderOperation;

// Opening of the expected 558 findings, which sum up how the header departs from the description;
// kDifference opens the 559 findings, which go name by name.
constexpr const char* kMismatch =
    "Предоставленный 'txt'-файл не соответствует установленному расшифровкой формату в части:";
constexpr const char* kDifference =
    "Предоставленный 'txt'-файл отличается от описанного в расшифровке формата записи в части:";

// The reader holds pointers to agent, oper and ds, so it is declared after them. The fields are
// set once it already exists, and tests change ds later still, so they count on the description
// being consulted at read time.
class TextHeaderTest : public ::testing::Test {
 protected:
  TextHeaderTest() { ds.SetIds({"A", "B_C", "D"}); }

  // Copies the data into a member, so the bytes handed to the reader stay in place after the call
  // until the next Read.
  bool Read(const std::string& Data) {
    buffer = Data;
    return reader.ReadHeader(buffer.data(), static_cast<int32_t>(buffer.size()), ffTXT, "/data/in/file.txt", nullptr,
                             nullptr, pcUNKNOWN);
  }
  // Writes each column as name@column>field, both counted from 0: "D@0>2" is the first column of
  // the file going to the third described field.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const TIndexField& f : reader.IndexFieldList())
      out.push_back(f.NameField + "@" + std::to_string(f.NumPosInFile) + ">" + std::to_string(f.NumPosInMeta));
    return out;
  }

  TFakeAgent agent;
  THeaderOperation oper;
  THeaderDataSet ds;
  TFReadHeader reader{nullptr, &oper, &ds, &agent};
  std::string buffer;
  TCapturedLog log;
};

TEST_F(TextHeaderTest, NamesAreNormalisedAndMatchedToTheirFields) {
  // Case, blanks and the dot are normalised: " b.c" becomes B_C. The position counts the row as
  // written, 9 characters and the 2 of the delimiter, hence 11.
  EXPECT_TRUE(Read("a ; b.c;d\r\n1;2;3\r\n"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A@0>0", "B_C@1>1", "D@2>2"}));
  EXPECT_TRUE(agent.Findings.empty());
  EXPECT_EQ(reader.FPosition, 11);

  // The first name may be written with a leading "/".
  EXPECT_TRUE(Read("/A;B_C;D\r\n1;2;3\r\n"));
  EXPECT_TRUE(agent.Findings.empty());
}

TEST_F(TextHeaderTest, KnownNamesOutOfOrderAreReportedButRead) {
  // The header is accepted although one finding is critical, so the return value and the findings
  // have to be checked separately. All three positions differ from the description, and all three
  // are listed.
  EXPECT_TRUE(Read("D;A;B_C\r\n1;2;3\r\n"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"D@0>2", "A@1>0", "B_C@2>1"}));
  EXPECT_EQ(FindingLines(agent),
            (std::vector<std::string>{
                std::string("558 dm: ") + kMismatch +
                    "\r\n\t- несоблюдения порядка следования параметров: \"D\", \"A\", \"B_C\" (по заголовку файла).",
                std::string("559 dev: ") + kDifference +
                    "\r\n\tнекорректная расшифровка формата записи 'txt'-файла: \"/data/in/file.txt\".",
                std::string("559 dm crit: ") + kDifference +
                    "\r\n\t- несовпадения идентификаторов параметров:"
                    "\r\n\t\"1\", \"D\" (по заголовку файла), \"A\" (по расшифровке);"
                    "\r\n\t\"2\", \"A\" (по заголовку файла), \"B_C\" (по расшифровке);"
                    "\r\n\t\"3\", \"B_C\" (по заголовку файла), \"D\" (по расшифровке)."}));
}

TEST_F(TextHeaderTest, AnExtraNameFailsTheHeaderWithCountsAndItsOwnLine) {
  // The three matching names leave only position 4 to list. Here the different count, 4 against 3,
  // makes the read return false.
  EXPECT_FALSE(Read("A;B_C;D;X\r\n1;2;3;4\r\n"));
  EXPECT_EQ(FindingLines(agent),
            (std::vector<std::string>{
                std::string("558 dm: ") + kMismatch +
                    "\r\n\t- количества параметров записи файла: \"4\" (по заголовку файла), \"3\" (по расшифровке);"
                    "\r\n\t- избыточного состава параметров: \"X\" (по заголовку файла).",
                std::string("559 dev: ") + kDifference +
                    "\r\n\tнекорректная расшифровка формата записи 'txt'-файла: \"/data/in/file.txt\".",
                std::string("559 dm crit: ") + kDifference +
                    "\r\n\t- несовпадения идентификаторов параметров:\r\n\t\"4\", \"X\" (по заголовку файла)."}));
  EXPECT_TRUE(log.Has("Не совпадает количество полей в файле ВНД (4) и в cfg-файле (3)."));
}

TEST_F(TextHeaderTest, AMissingNameListsTheFieldAndItsEmptyPosition) {
  EXPECT_FALSE(Read("A;B_C\r\n1;2\r\n"));
  // Findings 0 and 2 are indexed below, so the count is asserted first.
  ASSERT_EQ(agent.Findings.size(), 3u);
  EXPECT_EQ(agent.Findings[0].Text, std::string(kMismatch) +
                                        "\r\n\t- количества параметров записи файла: \"2\" (по заголовку файла), \"3\" "
                                        "(по расшифровке);\r\n\t- недостаточного состава параметров: D: \"name D\" (по "
                                        "расшифровке).");
  // Lines inside the list end in ";" and the last one in ".", so this match also shows that
  // position 3 closes the list.
  EXPECT_NE(agent.Findings[2].Text.find("\r\n\t\"3\", \"\" (по заголовку файла), \"D\" (по расшифровке)."),
            std::string::npos);
}

TEST_F(TextHeaderTest, NoKnownNameAtAllIsAMissingHeader) {
  // The number of columns is right, so it is the lack of a single known name that leads to 557
  // instead of a list of differences.
  EXPECT_FALSE(Read("X;Y;Z\r\n1;2;3\r\n"));
  const auto lines = FindingLines(agent);
  // Only the first two findings are pinned; others may follow them.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "557 dm: Отсутствует заголовок в предоставленном 'txt'-файле.");
  EXPECT_EQ(lines[1], "557 dev crit: В папке \"/data/in/\" находится 'txt'-файл без заголовка.");
}

TEST_F(TextHeaderTest, AHeaderRowFillingTheBlockIsBroken) {
  TOperThreadBlockDescriptor block;
  // Ties the block to the file of the data set, where the state of the header is looked up at the
  // end of the test.
  block.SetFileInfo(&ds.File);
  // Larger than the 7 bytes handed to the reader, so the file goes on behind the broken header and
  // its data must not count as empty.
  ds.File.Attrs()->FileSize = 100;
  reader.SetBlockDescr(&block);
  // The setting is shared by the whole program, so it is put back right after the read.
  GetAppParams().LogExtSave = true;  // the log line is an extended entry
  EXPECT_FALSE(Read("A;B_C;D"));
  GetAppParams().LogExtSave = false;  // no record delimiter: the last name is not taken
  EXPECT_EQ(reader.FPosition, 7);
  const auto lines = FindingLines(agent);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "618 dm: Не читается заголовок предоставленного 'txt'-файла.");
  EXPECT_EQ(lines[1].rfind("618 dev crit: В папке «/data/in/file.txt» находится 'txt' файл с некорректным", 0), 0u);
  EXPECT_TRUE(log.Has("(Код сообщения 618)  Файл «/data/in/file.txt» содержит некорректный заголовок."));
  EXPECT_FALSE(ds.File.FileInfoHDR().HeaderIsValid());
  EXPECT_EQ(ds.File.StartDataAfteHeader(), 7);
  EXPECT_FALSE(ds.File.FileDataIsEmpty());
}

TEST_F(TextHeaderTest, WithoutHeaderRowTheColumnsAreTheFileFieldsInOrder) {
  ds.SetIds({"A", "$V", "B"});
  ds.HeaderRow = 0;
  ds.SkipRows = 2;
  EXPECT_TRUE(Read("note\r\nnote\r\n1;2\r\n"));
  // "$V" gets no entry but keeps its number, so B, the second value of the row, is reported at
  // position 2.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A@0>0", "B@2>2"}));
  // Two rows of 4 + 2 bytes are skipped.
  EXPECT_EQ(reader.FPosition, 12);
  EXPECT_TRUE(agent.Findings.empty());
}

TEST_F(TextHeaderTest, ParserStartsBehindTheHeaderInTheFilesEncoding) {
  EXPECT_TRUE(Read("A;B_C;D\r\n"));
  TFSmartParser parser;
  // The header is 7 + 2 = 9 characters long. The parser needs bytes: 9 at one byte per character,
  // 18 at two.
  reader.SetParserOffset(parser, TEncoding::Ansi());
  EXPECT_EQ(parser.FFileOffset, 9);
  reader.SetParserOffset(parser, TEncoding::Unicode());
  EXPECT_EQ(parser.FFileOffset, 18);
  reader.SetParserInfo(parser, &ds);  // nothing for text files
}

TEST_F(TextHeaderTest, UnknownFormatIsRefused) {
  buffer = "x";
  try {
    // Called directly because Read always passes ffTXT. The refusal is an exception, not a false
    // result.
    reader.ReadHeader(buffer.data(), 1, ffNONE, "f", nullptr, nullptr, pcUNKNOWN);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Сбой чтения заголовка файла.\r\nНекорректный формат файла.");
  }
}

}  // namespace
}  // namespace zavek
