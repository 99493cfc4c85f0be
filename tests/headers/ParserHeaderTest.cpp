// A single-pass parser reading a whole file: its head first, then the
// records behind it.
#include <gtest/gtest.h>

#include "HeaderFakes.h"
#include "TestSupport.h"
#include "headers/ReadHeader.h"
#include "parsing/ControlTag.h"

namespace zavek {
namespace {

using testing::FindingLines;
using testing::TFakeAgent;
using testing::THeaderDataSet;
using testing::THeaderOperation;
using testing::TMemoryReader;
using testing::TRecordingParser;

// What one pass leaves behind. Log has a line per record: "3[d1](0,2)" is the value d1, 2
// characters long, for the third described field, and "#1:3@9" is record 1 with 3 values, starting
// at byte 9.
struct TRun {
  std::string Log;
  std::vector<std::string> Findings;
};

// Wires a recording parser to the fakes, reads the head, then runs the parser over the records.
// The caller sets up ds beforehand; the agent, the operation and the parser live for this call, so
// the results are returned by value.
TRun ReadText(const std::string& File, THeaderDataSet& ds, int32_t BlockMax = 0) {
  TFakeAgent agent;
  THeaderOperation oper;
  TRecordingParser p;
  p.InitFF(ffTXT);
  p.fFLAgent = &agent;
  p.FOperation = &oper;
  p.FDataSetKO = &ds;
  // These delimiters repeat the defaults of THeaderDataSet; a test that changes them in ds would
  // need the parser to follow.
  p.SetDelimFldTXT(";");
  p.SetDelimRowTXT("\r\n");
  TMemoryReader reader(File, BlockMax);
  p.OpenBuffMan(&reader);
  TParserHeaderReader header(nullptr, &oper, &ds, &agent, {});
  // Must come before Execute: it matches the columns to fields and puts the parser behind the
  // header row.
  p.ReadHeader(header, false, nullptr);
  EXPECT_EQ(p.Execute(), "");
  return {p.Log, FindingLines(agent)};
}

TEST(ParserHeader, ColumnsOfTheHeaderRowGoToTheirFields) {
  THeaderDataSet ds;
  ds.SetIds({"A", "B_C", "D"});
  const TRun run = ReadText("D;A;B_C\r\nd1;a1;b1\r\nd2;a2;b2\r\n", ds);
  // The columns stand in file order but carry the numbers of their fields, so D comes first as 3.
  // The header takes 7 + 2 = 9 bytes and the first row 10, hence offsets 9 and 19.
  EXPECT_EQ(run.Log,
            "3[d1](0,2)1[a1](0,2)2[b1](0,2) #1:3@9\n"
            "3[d2](0,2)1[a2](0,2)2[b2](0,2) #2:3@19\n");
}

TEST(ParserHeader, WithoutHeaderRowTheCommentRowsAreSkipped) {
  THeaderDataSet ds;
  ds.SetIds({"A", "$V", "B"});
  ds.HeaderRow = 0;
  ds.SkipRows = 1;
  const TRun run = ReadText("comment\r\n1;2\r\n", ds);
  // "$V" takes no column of the file, so the second value goes to field 3.
  EXPECT_EQ(run.Log, "1[1](0,1)3[2](0,1) #1:2@9\n");
  EXPECT_TRUE(run.Findings.empty());
}

TEST(ParserHeader, AFileInAnotherCodePageIsAFindingAndReadBehindItsMark) {
  THeaderDataSet ds;
  ds.SetIds({"A", "B"});
  // The literal is split after the mark because "A" is a hex digit and would be drawn into the
  // \xBF escape.
  const TRun run = ReadText("\xEF\xBB\xBF" "A;B\r\n\xD0\xAF;2\r\n", ds);
  EXPECT_EQ(run.Log, "1[\xDF](0,1)2[2](0,1) #1:2@8\n");  // "Я" in windows-1251; the row at byte 8
  ASSERT_EQ(run.Findings.size(), 1u);
  EXPECT_EQ(run.Findings[0],
            "603 dm crit: Установленная расшифровкой предоставленных файлов кодировка (кодовая страница) отличается "
            "от кодировки (кодовой страницы) информации предоставленого файла: \"Windows-1251\" (по расшифровке), "
            "\"UTF-8\" (по информации предоставленного файла).");
}

TEST(ParserHeader, EncodingIsReadFromTheMarkWithoutMovingTheParser) {
  THeaderDataSet ds;
  TRecordingParser p;
  p.InitFF(ffTXT);
  p.FDataSetKO = &ds;
  // The explicit length of 6 keeps the zero bytes, at which a plain C string would end.
  TMemoryReader reader(std::string("\xFF\xFE" "A\0;\0", 6), 0);
  p.OpenBuffMan(&reader);
  // A nonzero offset makes a move visible: the mark at byte 0 has to be found and the offset must
  // still be 2 afterwards.
  p.FFileOffset = 2;
  p.ReadForEncoding();
  EXPECT_EQ(p.PageCode(), pcUTF16LE);
  EXPECT_EQ(p.FFileOffset, 2);
}

TEST(ParserHeader, UnsupportedCodePageIsRefused) {
  THeaderDataSet ds;
  ds.SetIds({"A"});
  TFakeAgent agent;
  THeaderOperation oper;
  TRecordingParser p;
  p.InitFF(ffTXT);
  p.FDataSetKO = &ds;
  TMemoryReader reader("\xFE\xFF\x00" "A", 0);
  p.OpenBuffMan(&reader);
  TParserHeaderReader header(nullptr, &oper, &ds, &agent, {});
  try {
    p.ReadHeader(header, false, nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Кодировка \"UTF-16BE\" файла \"memory.dat\" не поддерживается.");
  }
}


// The indexing pass reads a file without its header check; a "<" inside a
// value must still be read as the control pass reads it, which the file's
// XML edition decides: the kind its name gives, or for a document of the
// second kind the edition its declaration states.
TEST(ParserHeader, AnXmlFileReadWithoutItsHeaderCheckTakesTheEditionTheControlPassTakes) {
  const std::string second = "/in/ABC_0001_0002_F20240101_L20240131_C20240201_0001_X1.xml";
  struct Case {
    std::string name, declaration;
    int32_t edition;
  };
  // For the second kind a declared 1 or 2 is taken, with single quotes and blanks around "="
  // accepted, and the unusable "x" gives 1.
  const Case cases[] = {
      {"/in/f.xml", "", 1},
      {"/in/f.xml", " edition=\"2\"", 1},  // only a document of the second kind declares it
      {second, "", 2},
      {second, " edition=\"1\"", 1},
      {second, " edition = '2'", 2},
      {second, " edition=\"x\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + c.declaration);
    const std::string text = "<?xml version=\"1.0\"" + c.declaration +
                             " encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n"
                             "<Rec><A>a<b</A></Rec>\r\n</TABLE>\r\n</TRANSPORT>\r\n";
    // Checks the edition from the bare text first; the parser run below must arrive at the same
    // number.
    EXPECT_EQ(XMLEditionOfDeclaration(text.data(), static_cast<int32_t>(text.size()), c.name), c.edition);
    TFakeAgent agent;
    THeaderOperation oper;
    THeaderDataSet ds;
    ds.SetIds({"A"});
    TRecordingParser p;
    p.InitFF(ffXML);
    p.fFLAgent = &agent;
    p.FOperation = &oper;
    p.FDataSetKO = &ds;
    auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
    control->SetTagNames("TABLE", "Rec");
    control->AddNode("A", 0);
    // The reference is taken before the pointer is moved into the parser. The move leaves the
    // object where it is, so the tag can still be inspected at the end.
    TMDControlTag& tag = *control;
    p.SetRecXML(std::move(control));
    TMemoryReader reader(text, 0);
    // The edition depends on the file name, so the name is set before the header is read.
    reader.FileInfos.Items[0]->FileName = c.name;
    p.OpenBuffMan(&reader);
    TParserHeaderReader header(nullptr, &oper, &ds, &agent, {"TABLE", "Rec"});
    p.ReadHeader(header, false, nullptr);
    EXPECT_EQ(tag.TableTagInfo.XMLEdition, c.edition);
  }
}

}  // namespace
}  // namespace zavek
