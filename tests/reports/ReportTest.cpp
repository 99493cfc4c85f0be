#include "reports/Report.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "parsing/buffers/BufferLibrary.h"
#include "platform/FileIO.h"
#include "reports/TemplateReport.h"

namespace zavek {
namespace {

TEST(ReportPatchLine, RewritesTheMarkedLineAndKeepsTheRestWhole) {
  const std::string head = "Heading\r\n";
  const std::string tail = "\r\nNext line\r\nLast";
  const std::string old = "Count: 7 rows" + std::string(20, ' ');
  struct Case {
    const char* name;
    std::string file;
    std::string marker;
    std::string newText;
    int limit;
    std::string expected;
  };
  const std::string manyLines = [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += "line\r\n";
    return s;
  }();
  const Case cases[] = {
      {"shorter text is padded in place", head + old + tail, "Count:", "Count: 1234 rows", 50,
       head + "Count: 1234 rows" + std::string(17, ' ') + tail},
      {"longer text moves the following lines", head + "Count: 7" + tail, "Count:", "Count: 1234567 rows", 50,
       head + "Count: 1234567 rows" + tail},
      {"the first marked line only", "Count: a\r\nCount: b\r\n", "Count", "X", 50, "X       \r\nCount: b\r\n"},
      {"a last line without break", head + "Count: 7", "Count", "Count: 10", 50, head + "Count: 10"},
      {"LF breaks count as lines", "a\nCount: 7\nb\n", "Count", "Count: 12345", 50, "a\nCount: 12345\nb\n"},
      {"no marked line", head + old + tail, "Absent", "X", 50, head + old + tail},
      {"marker past the line limit", manyLines + "Count: 7\r\n", "Count", "X", 50, manyLines + "Count: 7\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder folder("patch");
    const std::string path = folder.File("ProtocolSPP1.txt");
    WriteFileAtomic(path, c.file);
    EXPECT_EQ(PatchLine(path, c.marker, c.newText, c.limit), c.expected != c.file);
    EXPECT_EQ(ReadWholeFile(path), c.expected);
    EXPECT_EQ(folder.Entries(), 1) << "a temporary sibling was left behind";
  }
}

TEST(ReportPatchLine, MissingFileRaises) {
  TTempFolder folder("patch");
  EXPECT_NE(ErrorOf([&] { PatchLine(folder.File("none.txt"), "a", "b"); }), "(no exception)");
}

TEST(ReportFileNames, FollowTheLevelAndTheAppendixNumber) {
  struct Case {
    enumLogLevel level;
    enumReportPartKinds kind;
    int64_t number;
    const char* file;
  };
  const Case cases[] = {
      {llDECISION_MAKING, rpkMain, 1, "ProtocolDM.txt"},   {llDECISION_MAKING, rpkPart2, 3, "ProtocolDMP3.txt"},
      {llSPECIFICATION, rpkPart1, 12, "ProtocolSPP12.txt"}, {llDEVELOPER, rpkPart5, 4, "ProtocolDVP4.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPartMarker(ReportFileNamePattern(c.level, c.kind), c.number), c.file);
  EXPECT_EQ(ExpandPartMarker("@_@", 7), "7_7");
  EXPECT_EQ(ReportTemplateName(rpkMain), "logtempl.dat");
  EXPECT_EQ(ReportTemplateName(rpkPart4), "logtemplp4.dat");
}

TEST(ReportValidateFixedMessage, ConclusionsNeedASwitchOthersAlwaysCount) {
  const TProtocolSwitches allOff{false, false, false};
  const TProtocolSwitches onlyInform{false, false, true};
  for (enumErrorMsgPrefix p : {empNesootv, empNesootvS, empPredupr, empPreduprS, empInformation})
    EXPECT_TRUE(ValidateFixedMessage(p, allOff)) << int(p);
  for (enumErrorMsgPrefix p : {empZakluch, empNONE}) {
    EXPECT_FALSE(ValidateFixedMessage(p, allOff)) << int(p);
    EXPECT_TRUE(ValidateFixedMessage(p, onlyInform)) << int(p);
  }
}

TEST(ReportLoadProtocolTemplate, JoinsLinesAndTakesAMissingFileAsEmpty) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  TTempFolder folder("forms");
  WriteFileAtomic(folder.File("logtemplp1.dat"), "A\nB\r\nC\r\n");
  struct Case {
    const char* file;
    const char* out;
  };
  for (const Case& c : {Case{"logtemplp1.dat", "A\r\nB\r\nC"}, Case{"logtemplp2.dat", ""}}) {
    TMDReport report;
    EXPECT_TRUE(LoadProtocolTemplate(report, folder.File(c.file)));
    report.SaveResultToFile(folder.File("out.txt"));
    EXPECT_EQ(ReadWholeFile(folder.File("out.txt")), c.out) << c.file;
  }
  EXPECT_TRUE(CheckProtocolTemplateFile(folder.File("logtemplp1.dat")));
}

}  // namespace
}  // namespace zavek
