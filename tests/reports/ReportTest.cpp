/*
 * Checks how protocol files are named, built from templates and corrected after writing. The first
 * tests call the free functions directly on files in temporary folders. The fixture then runs
 * whole appendices: parts are added to a data set, ExecMakeParts expands the small templates, and
 * the results are read back from the output folder. Parts are numbered in the order they are
 * added, so the order of those calls decides the expected file names.
 */
#include "reports/Report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "reports/ADataSet.h"
#include "reports/TemplateReport.h"

namespace zavek {
namespace {

TEST(ReportPatchLine, RewritesTheMarkedLineAndKeepsTheRestWhole) {
  const std::string head = "Heading\r\n";
  const std::string tail = "\r\nNext line\r\nLast";
  // The trailing blanks are room kept for a longer text. The line is 13 + 20 = 33 characters, so
  // the 16 of "Count: 1234 rows" leave 17 blanks and nothing after the line has to move.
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
    // The result tells whether the file was changed, so it is False both for an absent marker and
    // for one past the limit.
    EXPECT_EQ(PatchLine(path, c.marker, c.newText, c.limit), c.expected != c.file);
    EXPECT_EQ(ReadWholeFile(path), c.expected);
    EXPECT_EQ(folder.Entries(), 1) << "a temporary sibling was left behind";
  }
}

TEST(ReportPatchLine, MissingFileRaises) {
  TTempFolder folder("patch");
  // ErrorOf gives "(no exception)" when nothing was thrown. The wording of the error is left open.
  EXPECT_NE(ErrorOf([&] { PatchLine(folder.File("none.txt"), "a", "b"); }), "(no exception)");
}

// The number in a file name is the appendix's place in the protocol, not its kind: a part of kind
// rpkPart2 with number 3 is written to P3. The main protocol has no marker, so its number has no
// effect. Template names do follow the kind.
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

TEST(ReportLoadProtocolTemplate, JoinsLinesAndTakesAMissingFileAsEmpty) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  TTempFolder folder("forms");
  // Mixed line breaks on purpose: the output has CRLF between lines and no break after the last
  // one.
  WriteFileAtomic(folder.File("logtemplp1.dat"), "A\nB\r\nC\r\n");
  struct Case {
    const char* file;
    const char* out;
  };
  for (const Case& c : {Case{"logtemplp1.dat", "A\r\nB\r\nC"}, Case{"logtemplp2.dat", ""}}) {
    TMDReport report;
    // A missing template still counts as loaded, so the result alone does not tell it from a
    // present one. The empty output does.
    EXPECT_TRUE(LoadProtocolTemplate(report, folder.File(c.file)));
    report.SaveResultToFile(folder.File("out.txt"));
    EXPECT_EQ(ReadWholeFile(folder.File("out.txt")), c.out) << c.file;
  }
  EXPECT_TRUE(CheckProtocolTemplateFile(folder.File("logtemplp1.dat")));
}

// Appendices of one protocol built from small templates of a forms folder.
class ReportAppendicesTest : public ::testing::Test {
 protected:
  // The first two templates print the number they were given, so a test can compare it with the
  // number in the file name. The third carries the line that is patched with the row count.
  void SetUp() override {
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    std::filesystem::create_directories(Folder.File("forms"));
    std::filesystem::create_directories(Folder.File("out"));
    WriteFileAtomic(Folder.File("forms/logtemplp1.dat"), "P1 N=$AReportPartVars.NUMBER$");
    WriteFileAtomic(Folder.File("forms/logtemplp4.dat"), "P4 N=$AReportPartVars.NUMBER$");
    WriteFileAtomic(Folder.File("forms/logtemplp2.dat"),
                    Utf8ToCp1251("Head\r\nСведения о выявленных несоответствиях в части X\r\nNext line\r\n"));
    Report.FormsFolder = Folder.File("forms/");
    Report.Init(nullptr, llSPECIFICATION, Folder.File("out/"));
    Report.MDReport->Resource().AddNew<AReportPartsColl>();
    DataSet = &Report.MDReport->Resource().AddNew<ADataSets>().AddDataset();
  }
  // The number is given out by NewReportPart, before the kind is set.
  AReportPart& AddPart(enumReportPartKinds kind) {
    AReportPart& part = Report.NewReportPart(*DataSet);
    part.PartKind = kind;
    return part;
  }

  TTempFolder Folder{"parts"};
  TReport Report;
  ADataSet* DataSet = nullptr;
};

TEST_F(ReportAppendicesTest, AnEmptyAppendixPassesItsNumberToTheNext) {
  AReportPart& logical = AddPart(rpkPart1);  // no shown logical-check row: empty
  AReportPart& xsd = AddPart(rpkPart4);
  Report.ExecMakeParts();
  // The first part is dropped and its name goes to the second, so both hold the same FileName
  // although only the second wrote it.
  EXPECT_TRUE(logical.IsNotUsed);
  EXPECT_EQ(logical.FileName, Folder.File("out/ProtocolSPP1.txt"));
  EXPECT_EQ(xsd.GetNumber(), "1");
  EXPECT_EQ(xsd.FileName, Folder.File("out/ProtocolSPP1.txt"));
  // The heading keeps the number the appendix got when it was created.
  EXPECT_EQ(ReadWholeFile(xsd.FileName), "P4 N=2");
  // The counter still includes the dropped part, so it is not the number of files written.
  EXPECT_EQ(Report.FCountPart, 2);
}

TEST_F(ReportAppendicesTest, AnExistingAppendixFileStopsTheProtocol) {
  // With two parts, the missing second file shows that the run ends at the first collision and
  // does not skip to the next number.
  AddPart(rpkPart4);
  AddPart(rpkPart4);
  WriteFileAtomic(Folder.File("out/ProtocolSPP1.txt"), "old");
  EXPECT_EQ(ErrorOf([&] { Report.ExecMakeParts(); }),
            "Сбой формирования приложений к протоколу \"ProtocolSP.txt\".\r\nСбой формирования приложения 1.\r\n"
            "Файл уже существует \"" + Folder.File("out/ProtocolSPP1.txt") + "\".");
  EXPECT_EQ(ReadWholeFile(Folder.File("out/ProtocolSPP1.txt")), "old");
  EXPECT_FALSE(IsExistingFile(Folder.File("out/ProtocolSPP2.txt")));
}

TEST_F(ReportAppendicesTest, TheShownRowCountIsPatchedInWithoutHarmToTheNextLine) {
  AReportPart& ko = AddPart(rpkPart2);
  ko.RowsDSKOShowCount = 21;
  // The flag is set by hand because no reader runs in this test. It marks the appendix as having
  // content, so that it is kept.
  Report.fDSKOShowRows = true;  // a row reader showed a row
  Report.ExecMakeParts();
  EXPECT_FALSE(ko.IsNotUsed);
  // The rest of the marked line, here "X", gives way to the new text. 21 takes the singular
  // "записи", and the longer line pushes "Next line" down whole.
  EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(Folder.File("out/ProtocolSPP1.txt"))),
            "Head\r\nСведения о выявленных несоответствиях в части 21 записи приведены ниже.\r\nNext line");
  EXPECT_EQ(DataSet->DSKORowShowCount, 21);
}

}  // namespace
}  // namespace zavek
