/*
 * Builds external data sets, file settings and operations from the full CFG text and checks the
 * objects that result. TKOFixture hooks TMDCreater into the reader; edited texts are handled as
 * UTF-8 by Edited and turned back into windows-1251 by Load, which returns false and leaves the
 * message in Error when the build fails. Two helpers, MDCHeaderRows and MDCNumericLiteral, are
 * also called directly with tables of cases, and later tests show their effect inside a whole
 * read.
 */
#include <gtest/gtest.h>

#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/ReaderTestSupport.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"

namespace zavek {
namespace {

struct TKOFixture : TReadFixture {
  TKOFixture() {
    Reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *md));
    });
  }
  // The full fixture with one UTF-8 piece replaced.
  static std::string Edited(const std::string& from, const std::string& to) {
    // Converting the whole text lets callers write Cyrillic pieces as plain source literals. The
    // result is UTF-8 and must go through Load; ReadBytes would take it for windows-1251.
    std::string text = Cp1251ToUtf8(FullText());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Without a match the text is returned unedited, and the expectation above has already failed
    // the test.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  bool Load(const std::string& utf8) { return ReadBytes(Utf8ToCp1251(utf8)); }
};

TEST(CreaterKO, FullFixtureBuildsExternalSetsFileSettingsAndOperations) {
  TKOFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/full31.cfg"))) << f.Error;
  TMDOMetadata& md = *f.Target();

  ASSERT_EQ(md.DatasetsKO().GetCount(), 1);
  EXPECT_EQ(md.DatasetsKO().CountInCFG(), 1);
  const TMDODatasetKO& ko = *md.DatasetsKO().Items(0);
  EXPECT_EQ(ko.Id, "KO_CLIENTS");
  EXPECT_EQ(ko.TypeDatasetKO, tdESD);
  ASSERT_EQ(ko.Fields().GetCount(), 2);
  const TMDODatasetKOField& f1 = *ko.Fields().Items(0);
  EXPECT_EQ(f1.Id, "F1");
  EXPECT_EQ(f1.TypeField, tfINT);
  EXPECT_EQ(f1.WidthRec.m, 10);
  EXPECT_EQ(f1.Dimension, -999);
  EXPECT_EQ(f1.Origin, "F1");  // neither mapping nor value function
  EXPECT_EQ(ko.Fields().Items(1)->NPP, 2);
  ASSERT_EQ(ko.Indexes().GetCount(), 1);
  const TMDOIndex& idx = *ko.Indexes().Items(0);
  EXPECT_EQ(idx.Id, "KIDX");
  ASSERT_EQ(idx.KeyExpressions().GetCount(), 1);
  EXPECT_EQ(idx.KeyExpressions().Items(0)->Expression, "F1");

  ASSERT_EQ(md.FileSettings().GetCount(), 1);
  TMDOFileSetting& fs = *md.FileSettings().Items(0);
  EXPECT_EQ(fs.DatasetKOId, "KO_CLIENTS");
  EXPECT_EQ(fs.GetPageCode(), pcWIN1251);
  EXPECT_EQ(fs.DelimFields, "\t");
  EXPECT_EQ(fs.SkeepHeaderRows, 1);
  EXPECT_EQ(fs.TableTagName(), "Table");
  EXPECT_EQ(fs.DecimalSepA, (std::vector<char>{'.', ','}));  // through the apply procedure
  ASSERT_EQ(fs.FileSettingsOB().GetCount(), 1);
  // The control setting belongs to the list and not to an entry, since it is read from the section
  // header: "FILESOB;1;1;1" gives "1" here, and a header ending in "5;0;0" gives "0" in the last
  // test.
  EXPECT_EQ(fs.FileSettingsOB().PhysControl, StrToFilePhysicControl("1"));
  ASSERT_EQ(fs.FileSettingsVO().GetCount(), 1);
  EXPECT_EQ(fs.FileSettingsVO().LogicControl, StrToFileLogicControl("0"));

  ASSERT_EQ(md.Operations().GetCount(), 1);
  const TMDOOperation& op = *md.Operations().Items(0);
  EXPECT_EQ(op.TypeOperation, toCONV);
  ASSERT_EQ(op.FieldLinks().GetCount(), 2);
  EXPECT_EQ(op.FieldLinks().Items(1)->DatasetFieldId, "NAME");
  EXPECT_EQ(op.GetInstanceId(), "INST-1");
  ASSERT_EQ(op.FieldKeyLinks().GetCount(), 1);
  // The row number stands last in the file but is its own attribute.
  EXPECT_EQ(op.FieldKeyLinks().Items(0)->DatasetKO1FieldNum, 1);
  EXPECT_EQ(op.FieldKeyLinks().Items(0)->DatasetKO2FieldId, "F2");
  ASSERT_EQ(op.IndexLinks().GetCount(), 1);
  EXPECT_EQ(op.IndexLinks().Items(0)->Obligatory, iloObligatOff);
}

TEST(CreaterKO, HeaderRows) {
  struct Case {
    const char* text;
    int32_t skip, pos;
  };
  // The part before the point is the number of rows to skip, the part after it the header
  // position: "2.5" gives 2 and 5. When the second part is missing or is no number, the position
  // repeats the first, so "4." gives 4 and 4, and "1.2.3" gives 1 and 1. Text without a leading
  // number gives zeros. Blanks and quotes around either number are dropped.
  const Case cases[] = {
      {"3", 3, 3},   {"2.5", 2, 5}, {"2.x", 2, 2},     {"", 0, 0},   {"abc", 0, 0},
      {"1.2.3", 1, 1}, {"4.", 4, 4},  {" 2 . 7 ", 2, 7}, {"\"2\".\"6\"", 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both start at -7 because 0 is a real result; an output left unwritten would otherwise go
    // unnoticed.
    int32_t skip = -7, pos = -7;
    MDCHeaderRows(c.text, skip, pos);
    EXPECT_EQ(skip, c.skip);
    EXPECT_EQ(pos, c.pos);
  }
}

TEST(CreaterKO, NumericLiteralsInKeyExpressions) {
  struct Case {
    const char* expression;
    const char* number;  // empty: the expression passes
  };
  // The first literal found is returned as written, without its sign: "F1>=-2.5" gives "2.5".
  // Digits inside a name (F12, A1B, E5) or inside quotes do not count, and neither do the names
  // INF and NAN. A comma ends a number, so "3,5" gives "3". "1e999" is beyond the range of a
  // double and passes. An unexpected character such as # does not stop the search.
  const Case cases[] = {
      {"F1", ""},           {"F1+F2", ""},        {"SUBSTR(F1,F2)", ""}, {"F12+A1B", ""},
      {"'5'", ""},          {"F1+1", "1"},        {"F1>=-2.5", "2.5"},   {"(F1)*1e3", "1e3"},
      {"F1=3,5", "3"},      {"F1<.5", ".5"},      {"E5+F1", ""},         {"1e999", ""},
      {"F1 # 7", "7"},      {"INF+NAN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(MDCNumericLiteral(c.expression), c.number);
  }
}

TEST(CreaterKO, NumericKeyExpressionStopsTheBuildWithTheSectionChain) {
  TKOFixture f;
  const std::string text = TKOFixture::Edited("KEYEXPRESSIONS;1\r\n1;F1;", "KEYEXPRESSIONS;1\r\n1;F1+1;");
  EXPECT_FALSE(f.Load(text));
  // The chain runs from the outermost section to the innermost and ends with the reason. Comparing
  // the end of the message leaves the lines before it free.
  const std::string tail =
      "Сбой создания раздела \"OLMDATASETKOMETADATA\".\r\n"
      "Сбой создания раздела \"OLMDATASETKOMETADATA\\DATASETKO\".\r\n"
      "Сбой создания раздела \"OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\".\r\n"
      "Сбой создания раздела \"OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\".\r\n"
      "Сбой создания раздела \"OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS\".\r\n"
      "Обнаружено использование числовых значений в выражении \"F1+1\". Необходимо заменить числовое значение на "
      "константу в разделе \"OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\CONSTS\" .\r\n";
  // Stops the test before the subtraction below, which would wrap around for a message shorter
  // than the tail.
  ASSERT_GE(f.Error.size(), tail.size()) << f.Error;
  EXPECT_EQ(f.Error.substr(f.Error.size() - tail.size()), tail) << f.Error;
  // The first 20 bytes of the tail suffice to show that the chain follows directly on the build
  // line. The search is by bytes, so it does not matter that the cut falls inside a two-byte
  // letter.
  EXPECT_NE(f.Error.find("Сбой создания целевой структуры метаданых.\r\n" + tail.substr(0, 20)), std::string::npos)
      << f.Error;
}

TEST(CreaterKO, SupplementaryFilesGoToTheLastSettingOfTheSection) {
  TKOFixture f;
  // Two more settings are inserted ahead of the FILESOB section, making three in all, and its
  // header now announces 5 rows while two follow.
  const std::string text = TKOFixture::Edited(
      "DATAFILEMETADATA\\FILESETTINGS\\FILESOB;1;1;1\r\n1;CL_*.TXT\r\n",
      "OTHER;A_*.TXT;;1251;;;2.5;;;;;0;;1;1;;;;0;;\r\n"
      "THIRD;B_*.TXT;;1251;;;;;;;;0;;1;1;;;;0;;\r\n"
      "DATAFILEMETADATA\\FILESETTINGS\\FILESOB;5;0;0\r\n1;CL_*.TXT\r\n2;CL_*.DAT\r\n");
  ASSERT_TRUE(f.Load(text)) << f.Error;
  TMDOFileSettings& list = f.Target()->FileSettings();
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Items(1)->DatasetKOId, "OTHER");
  // The header attribute "2.5" of this row is split as in the HeaderRows test: 2 rows skipped,
  // position 5.
  EXPECT_EQ(list.Items(1)->SkeepHeaderRows, 2);
  EXPECT_EQ(list.Items(1)->HeaderPos, 5);
  EXPECT_FALSE(list.Items(0)->HasFileSettingsOB());
  EXPECT_FALSE(list.Items(1)->HasFileSettingsOB());
  TMDOFileSettingsOB& ob = list.Items(2)->FileSettingsOB();
  ASSERT_EQ(ob.GetCount(), 2);
  EXPECT_EQ(ob.Items[1]->FileMask, "CL_*.DAT");
  // The announced 5 is kept as stated, next to the two entries really built.
  EXPECT_EQ(ob.CountInCFG(), 5);
  EXPECT_EQ(ob.PhysControl, StrToFilePhysicControl("0"));
  // The FILESVO section was not edited, yet it too lands on the last setting instead of the first.
  EXPECT_EQ(list.Items(2)->FileSettingsVO().GetCount(), 1);
}

}  // namespace
}  // namespace zavek
