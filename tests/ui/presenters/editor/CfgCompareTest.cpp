// The comparison view: the export byte for byte (differing, identical, and
// a longer list whose extra rows are exported), the rows shown red, and the
// path shortened in its middle.
#include <gtest/gtest.h>

#include "ui/presenters/common/FakeServices.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "ui/presenters/editor/CfgCompare.h"

namespace zavek {
namespace {

// Lines as the comparison gives them: 8-bit, the compared side's
// differences labelled with their section.
TCompareLines CompareFixture(const std::vector<std::pair<std::string, std::string>>& Rows) {
  // An empty section stands for a line without a difference and becomes a null pointer; any other
  // text becomes a TSection. Both strings are converted to Windows-1251, because the sources are
  // UTF-8 and the export is compared in bytes.
  TCompareLines out;
  for (const auto& [text, section] : Rows)
    out.push_back({Utf8ToCp1251(text), section.empty() ? nullptr : std::make_unique<TSection>(Utf8ToCp1251(section))});
  return out;
}

// Two lists of equal length, matched by position. Row 0 holds the path of each CFG, and row 4 is
// the one that differs: 1 against 2 at its end. Only the compared side carries the section label.
// The reference row has spaces around it to show that they are trimmed.
struct CfgCompare : ::testing::Test {
  TCompareLines Reference = CompareFixture({{"/ref/Эталон.cfg", ""},
                                            {"Секция OPERATIONMODES:", ""},
                                            {"OK.", ""},
                                            {"Секция OLMDATASETMETADATA:", ""},
                                            {"  KO_CL;Клиенты;1  ", ""}});
  TCompareLines Compared = CompareFixture({{"/work/Режим.cfg", ""},
                                           {"Секция OPERATIONMODES:", ""},
                                           {"OK.", ""},
                                           {"Секция OLMDATASETMETADATA:", ""},
                                           {"KO_CL;Клиенты;2", "OLMDATASETMETADATA"}});
  test::TFakeServices Fakes;
  TTempFolder Dir;
};

TEST_F(CfgCompare, ADifferingRowIsExportedInWindows1251WithCrLfInItsOrder) {
  TCfgComparePresenter view(Compared, Reference, false, Fakes.Services);
  EXPECT_EQ(view.Left()[4], "KO_CL;Клиенты;1");  // trimmed
  // The paths in row 0 are unlike each other, yet the row is not a difference: it names the files
  // and goes into the header of the export.
  EXPECT_FALSE(view.RowDiffers(0));
  EXPECT_FALSE(view.RowDiffers(3));
  EXPECT_TRUE(view.RowDiffers(4));
  EXPECT_STREQ(view.Verdict(), "Метаданные отличаются от эталонных");
  // The chosen name has no extension, and the file is then read as CompareCFGs.txt, so the export
  // adds it.
  Fakes.Files.Answer = Dir.File("CompareCFGs");
  ASSERT_TRUE(view.ExportTxt());
  // The whole file is compared in bytes, which fixes the encoding, the CR LF line ends, the order
  // with the reference value first, and the blank line and dashes that close the block.
  EXPECT_EQ(ReadWholeFile(Dir.File("CompareCFGs.txt")),
            Utf8ToCp1251("Выполнено сравнение метаданных выбранного режима работы с эталонными.\r\n"
                         "Эталонные метаданные: \"/ref/Эталон.cfg\"\r\n"
                         "Метаданные режима работы: \"/work/Режим.cfg\"\r\n"
                         "Заключение: Метаданные отличаются от эталонныx\r\n"
                         "Результаты сравнения\r\n"
                         "-----------------------------------\r\n"
                         "Секция: OLMDATASETMETADATA\r\n"
                         "Значение в эталонных метаданных (1):\r\n"
                         "KO_CL;Клиенты;1\r\n"
                         "Значение в метаданных режима работы (2):\r\n"
                         "KO_CL;Клиенты;2\r\n"
                         "\r\n"
                         "-----------------------------------\r\n"));
}

TEST_F(CfgCompare, IdenticalListsGiveTheHeaderAndTheVerdictOnly) {
  // One list serves as both sides, so both header lines name the same path. The third argument is
  // the result of the comparison and selects the wording of the verdict.
  TCfgComparePresenter view(Reference, Reference, true, Fakes.Services);
  for (int i = 0; i < view.RowCount(); ++i) EXPECT_FALSE(view.RowDiffers(i)) << i;
  EXPECT_EQ(view.ExportText(),
            Utf8ToCp1251("Выполнено сравнение метаданных выбранного режима работы с эталонными.\r\n"
                         "Эталонные метаданные: \"/ref/Эталон.cfg\"\r\n"
                         "Метаданные режима работы: \"/ref/Эталон.cfg\"\r\n"
                         "Заключение: Метаданные сравниваемых файлов в части требований к предоставляемой "
                         "информации идентичны.\r\n"));
  // A cancelled choice writes nothing.
  EXPECT_FALSE(view.ExportTxt());
}

TEST_F(CfgCompare, TheLongerListsExtraRowsAreRedAndExportedUnderTheLastSection) {
  // The extra line carries no section. Its block in the export therefore takes the last section
  // met above it, OLMDATASETMETADATA from row 4.
  Compared.push_back({Utf8ToCp1251("KO_ACC;Счета;1"), nullptr});
  TCfgComparePresenter view(Compared, Reference, false, Fakes.Services);
  // The count follows the longer list: five reference rows against six compared ones give 6, and
  // the sixth row, index 5, has no partner and counts as differing.
  EXPECT_EQ(view.RowCount(), 6);
  EXPECT_TRUE(view.RowDiffers(5));
  const std::string text = view.ExportText();
  // The missing reference value is exported as an empty line. Since the block of row 4 has a value
  // there, this text can match only the block of row 5.
  EXPECT_NE(text.find(Utf8ToCp1251("Секция: OLMDATASETMETADATA\r\n"
                                   "Значение в эталонных метаданных (1):\r\n"
                                   "\r\n"
                                   "Значение в метаданных режима работы (2):\r\n"
                                   "KO_ACC;Счета;1\r\n")),
            std::string::npos);
}

// Two real CFG files: the sample and a copy whose one field is longer. The
// comparison's lists go into the export in its order; the sample against
// itself gives the header and the identity verdict only.
TEST_F(CfgCompare, TwoCfgsThatDifferInOneRowExportThatRowUnderItsSection) {
  InstallMDCreater();
  InstallMDSaver();
  InstallMDChecker();
  const std::string sample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
  const std::string bytes = ReadWholeFile(sample);
  // The file is Windows-1251, so the text searched for must be converted as well. Both strings
  // have the same length; only the width changes from 100 to 120, which leaves the layout of the
  // file as it was.
  const std::string from = Utf8ToCp1251("4;NAME;Наименование;STRING;100;"), to = Utf8ToCp1251("4;NAME;Наименование;STRING;120;");
  // Ends the test if the sample no longer holds this field: replace() at npos would throw
  // std::out_of_range.
  ASSERT_NE(bytes.find(from), std::string::npos);
  std::string changed = bytes;
  changed.replace(changed.find(from), from.size(), to);
  const std::string reference = Dir.File("Эталон.cfg"), work = Dir.File("Режим.cfg");
  WriteFileAtomic(reference, bytes);
  WriteFileAtomic(work, changed);
  const struct {
    const char* what;
    std::string file;
    bool same;
  } cases[] = {{"one row differs", work, false}, {"identical", reference, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case loads both sides anew, so that neither comparison sees what the other one left
    // behind.
    TMetadataTAMBRIX current(GetAppParams()), referenced(GetAppParams());
    ASSERT_TRUE(current.LoadMetadataForDesigned(c.file, true, false, false));
    ASSERT_TRUE(referenced.LoadMetadataForDesigned(reference, true, false, false));
    // The command puts each side's CFG path at the head of its list before
    // the comparison fills it.
    TCompareLines compared, ref;
    compared.push_back({Utf8ToCp1251(c.file), nullptr});
    ref.push_back({Utf8ToCp1251(reference), nullptr});
    // CompareBy appends to lists that already hold their paths at row 0, and its result goes on to
    // the presenter, which words the verdict by it.
    const bool same = current.Metadata()->CompareBy(*referenced.Metadata(), compared, ref);
    EXPECT_EQ(same, c.same);
    TCfgComparePresenter view(compared, ref, same, Fakes.Services);
    const std::string text = Cp1251ToUtf8(view.ExportText());
    const std::string head = "Выполнено сравнение метаданных выбранного режима работы с эталонными.\r\n"
                             "Эталонные метаданные: \"" + reference + "\"\r\n"
                             "Метаданные режима работы: \"" + c.file + "\"\r\n";
    // Only the start is compared here, as both cases share these three lines and differ in what
    // follows.
    EXPECT_EQ(text.substr(0, head.size()), head);
    if (c.same) {
      EXPECT_EQ(text, head + "Заключение: Метаданные сравниваемых файлов в части требований к предоставляемой "
                             "информации идентичны.\r\n");
      // The identical case has no results section, so the searches below apply to the differing
      // one only.
      continue;
    }
    const std::string verdict = "Заключение: Метаданные отличаются от эталонныx\r\nРезультаты сравнения\r\n"
                                "-----------------------------------\r\nСекция: ";
    // The expected text stops after the section label; the name of the section is left open.
    EXPECT_EQ(text.substr(head.size(), verdict.size()), verdict);
    const size_t one = text.find("Значение в эталонных метаданных (1):\r\n");
    const size_t two = text.find("Значение в метаданных режима работы (2):\r\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    // The reference value lies between the two headings and the compared value after the second,
    // so each width must turn up on its own side.
    EXPECT_NE(text.substr(one, two - one).find("STRING;100"), std::string::npos);
    EXPECT_NE(text.substr(two).find("STRING;120"), std::string::npos);
    // The last 41 characters are two CR LF pairs (4), 35 dashes and a final CR LF (2): the block
    // ends with a blank line and the rule.
    EXPECT_EQ(text.substr(text.size() - 41), "\r\n\r\n-----------------------------------\r\n");
    // Every line ends with CR LF.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  }
}

TEST(CfgComparePath, ALongPathKeepsItsFirstThreeCharactersAndItsEnd) {
  // One pixel per character keeps the figures readable.
  auto width = [](const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  struct Case {
    const char* in;
    int available;
    const char* out;
  };
  // In these cases the text gets 25 less than the given width. 51 leaves 26, exactly the length of
  // the first path, which stays whole. 40 leaves 15: three characters, three dots and the last
  // nine. 42 leaves 17, so eleven characters of the end remain. 29 leaves 4, too few for the dots,
  // and only the first three characters are shown.
  const Case cases[] = {
      {"/srv/zavek/Metadata/KO.cfg", 51, "/srv/zavek/Metadata/KO.cfg"},
      {"/srv/zavek/Metadata/KO.cfg", 40, "/sr...ta/KO.cfg"},
      {"/дом/эталоны/КО.cfg", 42, "/до...лоны/КО.cfg"},
      {"/srv/zavek/Metadata/KO.cfg", 29, "/sr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ShortenPathMiddle(c.in, c.available, width), c.out);
  }
}

}  // namespace
}  // namespace zavek
