/*
 * Exercises the configuration reader, from cutting raw text into sections and rows up to complete
 * reads that settle on a structure version and start a model build. The splitting and repair tests
 * call SplitLines directly and look at the raw sections, where escapes are still undecoded. The
 * read tests go through TReadFixture, which runs a full read and returns the error text, so the
 * nesting of the messages is compared along with their wording. Several of them take the full
 * configuration file and alter a small piece of it, so that only the altered place can decide the
 * outcome.
 */
#include "metadata/cfg/MDReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/ReaderTestSupport.h"
#include "platform/Cp1251.h"
#include "vocabulary/Exceptions.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// ---- Cutting the text

TEST(MDReaderSplit, ClassifiesLinesAndSplitsValues) {
  TMDReader reader;
  reader.SplitLines(
      " # first comment\r\n"
      "operationmodes\r"
      "\n"
      "10;1;\n"
      "NONE;x\n"
      "OLMDATASETMETADATA ;y\n"
      "OLMDATASETMETADATA\\DATASET\\CONSTS;1\n"
      "  1;$A;STRING;a\\;b  \n"
      "#tail comment");
  const TMDRSectArr& s = reader.MDRData().Sections();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].SectKnd, mdiSect_OM);
  EXPECT_EQ(s[0].RowNum, 2);
  // The comment stands above the header, so it goes to the section, with its leading blank kept.
  EXPECT_THAT(s[0].CommArr, ElementsAre(" # first comment"));
  // The keyword NONE and a keyword followed by a blank make data rows.
  ASSERT_EQ(s[0].RowArr.size(), 3u);
  // Two separators give three values: the one at the end of the line opens an empty last value.
  EXPECT_THAT(s[0].RowArr[0].AttArr, ElementsAre("10", "1", ""));
  EXPECT_EQ(s[0].RowArr[0].RowNum, 3);
  EXPECT_THAT(s[0].RowArr[1].AttArr, ElementsAre("NONE", "x"));
  EXPECT_THAT(s[0].RowArr[2].AttArr, ElementsAre("OLMDATASETMETADATA ", "y"));
  // Constant rows keep their blanks; the escaped separator does not split.
  ASSERT_EQ(s[1].RowArr.size(), 1u);
  EXPECT_EQ(s[1].RowArr[0].SrcStr, "  1;$A;STRING;a\\;b  ");
  EXPECT_THAT(s[1].RowArr[0].AttArr, ElementsAre("  1", "$A", "STRING", "a\\;b  "));
  // The comment at the end has no row after it, and it is not attached backwards to the row
  // before.
  EXPECT_TRUE(s[1].RowArr[0].CommArr.empty());
  // A version is picked up from a row under the bare OLMDATASETMETADATA header. Here that word
  // only starts a data row and a longer section name, so nothing is picked up.
  EXPECT_TRUE(reader.MDRData().VersMCD.empty());
}

// A separator splits unless a backslash escapes it, and a doubled backslash is itself an escaped
// backslash. So a\;b stays one value, while a\\;b splits after the second backslash. The escapes
// remain in the values at this stage.
TEST(MDReaderSplit, ValueSplittingFollowsTheEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> values;
  };
  // The last case shows where blanks are cut: the line loses its outer ones, but those next to the
  // separator stay, giving "a " and " b".
  const Case cases[] = {
      {"a;b;", {"a", "b", ""}},
      {";", {"", ""}},
      {"a\\;b", {"a\\;b"}},
      {"a\\\\;b", {"a\\\\", "b"}},
      {"  a ; b  ", {"a ", " b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TMDReader reader;
    // The header is needed because a data row before the first section is refused. OPERATIONMODES
    // also matters for the blanks, since constant rows keep their outer ones.
    reader.SplitLines(std::string("OPERATIONMODES\n") + c.line);
    EXPECT_EQ(reader.MDRData().Sections()[0].RowArr[0].AttArr, c.values);
  }
}

// Blank lines neither make rows nor break the link between a comment and the row below it. Once a
// header has been read, a comment waits for the next row and does not go back to the section.
TEST(MDReaderSplit, CommentsAttachToTheNextRowNotItsSection) {
  TMDReader reader;
  reader.SplitLines("OLMDATASETMETADATA\n\n# about the row\n\n1.2.3.4;1\n");
  const TMDRSect& s = reader.MDRData().Sections()[0];
  EXPECT_TRUE(s.CommArr.empty());
  EXPECT_THAT(s.RowArr[0].CommArr, ElementsAre("# about the row"));
  // The first value of the row under OLMDATASETMETADATA becomes the version stamp, which later
  // steps such as RepairOldFileSettings depend on.
  EXPECT_EQ(reader.MDRData().VersMCD, "1.2.3.4");
}

// Covers \r\n, a lone \r and a lone \n. Two breaks in a row give an empty line, which must be
// reported or the line numbers in error messages would shift. A break at the very end does not
// open another line.
TEST(MDReaderSplit, LineBreaksOfEveryKindCountOnce) {
  std::vector<std::string> lines;
  ForEachCfgLine("a\r\nb\rc\n\nd", [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_THAT(lines, ElementsAre("a", "b", "c", "", "d"));
  lines.clear();
  ForEachCfgLine("a\r\n", [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_THAT(lines, ElementsAre("a"));
}

// ---- Whole reads: the failure chains

TEST(MDReaderRead, RefusalsGiveTheirChains) {
  struct Case {
    const char* name;
    const char* text;
    const char* chain;
  };
  const Case cases[] = {
      {"empty", "", "Сбой чтения файла с метаданными.\r\nФайл пуст."},
      {"row first", "x;y\n",
       "Сбой чтения файла с метаданными.\r\n"
       "Нарушена структура файла. Обнаружена строка метаданных до начала какой-либо секции."},
      {"counts", "OLMDATASETMETADATA\\DATASET\nOLMDATASETMETADATA\\DATASET;x\n",
       "Сбой чтения файла с метаданными.\r\n"
       "Сбой предварительного контроля структуры метаданных до вычисления версии.\r\n"
       "Сбой контроля количества атрибутов в одинаковых секциях метаданных.\r\n"
       "Секция \"OLMDATASETMETADATA\\DATASET\". В строках с заголовком №1,2 файла обнаружено несовпадение "
       "количества атрибутов (1 и 2, соответственно)."},
      {"row counts", "OPERATIONMODES\n1;2\nOPERATIONMODES\n1\n",
       "Сбой чтения файла с метаданными.\r\n"
       "Сбой предварительного контроля структуры метаданных до вычисления версии.\r\n"
       "Сбой контроля количества атрибутов в одинаковых секциях метаданных.\r\n"
       "Секция \"OPERATIONMODES\". В строках №2,4 файла обнаружено несовпадение количества атрибутов (2 и 1, "
       "соответственно)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReadFixture f;
    EXPECT_EQ(f.ErrorOfText(c.text), c.chain);
  }
}

TEST(MDReaderRead, MissingNameTargetAndFile) {
  TReadFixture f;
  TMDReader reader;
  // A name made only of blanks counts as no name.
  EXPECT_EQ(ErrorOf([&] { reader.Read(" ", f.Target(), MDIAttrChOffNone, false); }),
            "Сбой чтения файла с метаданными.\r\nНе определено имя файла.");
  // No a.cfg is prepared here, yet the message is about the target: the target is checked before
  // the file is looked for.
  EXPECT_EQ(ErrorOf([&] { reader.Read("a.cfg", nullptr, MDIAttrChOffNone, false); }),
            "Сбой чтения файла с метаданными.\r\nНе определена целевая структура для метаданных.");
  const std::string missing = f.Dir.File("none.cfg");
  EXPECT_EQ(ErrorOf([&] { reader.Read(missing, f.Target(), MDIAttrChOffNone, false); }),
            "Сбой чтения файла с метаданными.\r\nФайл не найден \"" + missing + "\".");
}

// This error has a type of its own and lacks the usual first line about a failed read. Callers can
// therefore tell an unknown layout from a damaged file, and the leading break is part of the text
// they receive.
TEST(MDReaderRead, UnfittingFileIsAStructureErrorWithALeadingBreak) {
  TReadFixture f;
  f.ExpectNoBuild();
  try {
    f.ReadText("SESSIONINFO\n1\n");
    // Reached only if the read returns normally; without it a read that raises nothing would pass
    // the test.
    FAIL() << "no exception";
  } catch (const EMetadataStructureError& e) {
    EXPECT_THAT(std::string(e.what()),
                ::testing::StartsWith("\r\nНе удалось определить версию структуры загружаемых метаданных или не "
                                      "определена ни одна операция контроля."));
  }
}

// ---- The full fixture

TEST(MDReaderRead, FullFixtureReadsWithItsVersionDecodedAndCompleted) {
  TReadFixture f;
  TMDReader& r = f.Reader;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/full31.cfg"))) << f.Error;
  // The builder must run exactly once for a successful read.
  EXPECT_EQ(f.Built, 1);
  ASSERT_NE(r.MDInfo().Info(), nullptr);
  EXPECT_EQ(r.MDInfo().Info()->StructGUID, "F066B01A-F587-41CE-9EB9-6F90825B63BC");
  EXPECT_TRUE(r.FindWarning().empty());
  EXPECT_EQ(r.MDRData().VersMCD, "1.17.12.0088");
  EXPECT_EQ(r.FileName(), TestDataPath("metadata/cfg/full31.cfg"));
  // Size and date are checked against lower bounds only, since the exact values belong to the file
  // on disk.
  EXPECT_GT(r.FileSize(), 1000);
  EXPECT_GT(r.FileDate(), 40000.0);

  // Every section has its parent; rows point at their sections.
  PMDRSect ds = r.GetSectFirst(mdiSect_ODSMD_DS);
  ASSERT_NE(ds, nullptr);
  // A section holds a reference to its parent that has to be resolved through the reader's data,
  // and the result must be the same section that the search by kind finds.
  EXPECT_EQ(r.MDRData().Parent(ds->SectPar), r.GetSectFirst(mdiSect_ODSMD));
  PMDRSect cons = r.GetSectChldFirst(ds, mdiSect_ODSMD_DS_CON);
  ASSERT_NE(cons, nullptr);
  PMDRRow c1 = r.GetRowFirst(cons);
  // Decoded constant value; the blanks of a constant row are its data.
  EXPECT_EQ(r.GetRowAttr(c1, attrKey_ODSMD_DS_CON_05), "a;b  ");
  EXPECT_EQ(r.GetRowAttr(c1, attrKey_ODSMD_DS_CON_02), "1");
  // Texts are held in the code page of the file, so the UTF-8 literal has to be converted before
  // comparing.
  EXPECT_THAT(cons->CommArr, ElementsAre(Utf8ToCp1251("   # константы с пробелами и экранированием")));
  // Defaults fill what the file left empty, decoded.
  PMDRSect ds2 = nullptr;
  // The loop runs to the end and leaves the last data set in ds2. The check below then proves that
  // the file has more than one.
  for (auto it = r.GetMDReaderSectByKindIterator(mdiSect_ODSMD_DS); it->MoveNext();) ds2 = it->Current();
  ASSERT_NE(ds2, ds);
  PMDRRow acc = r.GetRowFirst(ds2);
  // The defaults are written with escapes too, so they must be filled in before decoding or be
  // decoded themselves. Here they come out as real control characters.
  EXPECT_EQ(r.GetRowAttr(acc, attrKey_ODSMD_DS_05), "\r\n");
  EXPECT_EQ(r.GetRowAttr(acc, attrKey_ODSMD_DS_06), "\t");
  EXPECT_EQ(r.GetRowAttr(acc, attrKey_ODSMD_DS_07), "yyyy-mm-dd");
  // Message text: the standard escapes only.
  PMDRSect errs = r.GetSectChldFirst(ds, mdiSect_ODSMD_DS_ERR);
  EXPECT_EQ(r.GetRowAttr(r.GetRowFirst(errs), attrKey_ODSMD_DS_ERR_04), Utf8ToCp1251("Неверный идентификатор\nклиента"));

  // Children of a data set, in file order, and rows by iterator.
  std::vector<TMDISectionKind> kids;
  for (auto it = r.GetMDReaderSectChldByParIterator(ds); it->MoveNext();) kids.push_back(it->Current()->SectKnd);
  EXPECT_THAT(kids, ElementsAre(mdiSect_ODSMD_DS_RQ, mdiSect_ODSMD_DS_FLD, mdiSect_ODSMD_DS_VAR,
                                mdiSect_ODSMD_DS_CON, mdiSect_ODSMD_DS_RUL, mdiSect_ODSMD_DS_ERR,
                                mdiSect_ODSMD_DS_INSTS, mdiSect_ODSMD_DS_TABS, mdiSect_ODSMD_DS_IDXS));
  int rows = 0;
  for (auto it = r.GetMDReaderSectRowsIterator(r.GetSectChldFirst(ds, mdiSect_ODSMD_DS_FLD)); it->MoveNext();) ++rows;
  EXPECT_EQ(rows, 3);
  int top = 0;
  // A null parent selects the sections that have no parent, which is how the top level is walked.
  for (auto it = r.GetMDReaderSectChldByParIterator(nullptr); it->MoveNext();) ++top;
  EXPECT_EQ(top, 7);
}

TEST(MDReaderRead, AccessorsNameTheAttributeWhenTheyFail) {
  TReadFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/full31.cfg"))) << f.Error;
  TMDReader& r = f.Reader;
  // The attribute is named from the catalogue, so the message stays useful even when there is no
  // section or row to describe.
  EXPECT_EQ(ErrorOf([&] { r.GetSectAttr(nullptr, attrKey_ODSMD_01); }),
            "Сбой получения атрибута из заголовка секции \"2.1 Версия структуры метаданных\".\r\n"
            "Не определена секция.");
  EXPECT_EQ(ErrorOf([&] { r.GetRowAttr(nullptr, attrKey_ODSMD_01); }),
            "Сбой получения атрибута \"2.1 Версия структуры метаданных\".\r\nНе определена строка.");
  // An attribute of another section's layout is no error for the kind
  // accessor: it has no column there.
  PMDRRow om = r.GetRowFirst(r.GetSectFirst(mdiSect_OM));
  EXPECT_EQ(r.GetRowAttrForSectKind(om, mdiSect_OM, attrKey_ODSMD_01), "");
  EXPECT_EQ(r.GetRowAttrForSectKind(om, mdiSect_OM, attrKey_OM_03), "ORACLE");
}

// The checks gather their findings instead of stopping at the first. SYBASE1 yields two, being 7
// characters long where 6 are allowed and matching neither ORACLE nor MSSQL; the header value z
// yields a third.
TEST(MDReaderRead, ValueChecksReportEveryFindingAtOnce) {
  TReadFixture f;
  f.ExpectNoBuild();
  std::string text = f.FullText();
  // One value too long and off its mask, and a header count that is no number.
  text.replace(text.find("10;1;ORACLE"), 11, "10;1;SYBASE1");
  text.replace(text.find("DATASET\\FIELDS;2"), 16, "DATASET\\FIELDS;z");
  EXPECT_EQ(f.ErrorOfBytes(text),
            "Сбой чтения файла с метаданными.\r\n"
            "Сбой контроля структуры метаданных.\r\n"
            "Сбой контроля атрибутов.\r\n"
            "Секция \"OPERATIONMODES\". Cтрока №4. Атрибут \"1.3 СУБД, используемая на рабочем месте АС Олмера\". "
            "Значение \"SYBASE1\". Длина значения \"7\" превышает допустимую длину \"6\".\r\n"
            "Секция \"OPERATIONMODES\". Cтрока №4. Атрибут \"1.3 СУБД, используемая на рабочем месте АС Олмера\". "
            "Значение \"SYBASE1\". Значение не соответствует маске \"^ORACLE$|^MSSQL$\".\r\n"
            "Секция \"OLMDATASETMETADATA\\DATASET\\FIELDS\". Cтрока №68. Атрибут \"6.1 Количество полей\". "
            "Значение \"z\". Некорректное значение.");
}

TEST(MDReaderRead, MaskCheckOffSkipsOnlyWhereTheCatalogueAllows) {
  std::string text = TReadFixture::FullText();
  // The data-set identifier may skip its mask; the DBMS flag may not.
  text.replace(text.find("ACCOUNTS;"), 9, "accounts;");
  TReadFixture on;
  EXPECT_THAT(on.ErrorOfBytes(text), HasSubstr("Значение \"accounts\". Значение не соответствует маске"));
  TReadFixture off;
  // The same text that fails in the first fixture must now pass completely, which shows that the
  // mask was its only problem.
  off.CheckOff = MDIAttrChOffMaskSet;
  EXPECT_EQ(off.ErrorOfBytes(text), "(no exception)");
  // MSSQ is within the length limit of 6, so only the mask can reject it, and it must do so
  // although mask checking is switched off.
  text.replace(text.find("10;1;ORACLE"), 11, "10;1;MSSQ");
  EXPECT_THAT(off.ErrorOfBytes(text), HasSubstr("Значение \"MSSQ\". Значение не соответствует маске"));
}

TEST(MDReaderRead, RequiredRowsAreCollected) {
  TReadFixture f;
  std::string text = f.FullText();
  // Drop the only row of TABLES (a section that must have rows).
  const std::string tables = "OLMDATASETMETADATA\\DATASET\\TABLES\r\n1\r\n";
  const size_t at = text.find(tables);
  // Stops here if the fixture no longer holds this exact text; otherwise the test would go on with
  // an input that lost nothing.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, tables.size(), "OLMDATASETMETADATA\\DATASET\\TABLES\r\n");
  const std::string err = f.ErrorOfBytes(text);
  // The line number is left out of the expected text, so edits higher up in the fixture do not
  // disturb this test.
  EXPECT_THAT(err, HasSubstr("Сбой контроля обязательных строк.\r\nСекция \"OLMDATASETMETADATA\\DATASET\\TABLES\". "
                             "Строка №"));
  EXPECT_THAT(err, HasSubstr(". Не определены строки с данными."));
}

TEST(MDReaderRead, MinimalProgramVersion) {
  struct Case {
    const char* demanded;
    const char* program;
    const char* error;  // "" when the read passes
  };
  // Two kinds of refusal differ in form. A well-formed version above the program's is reported
  // without the line about a failed read, while a malformed one carries it. 1.2.3 has too few
  // parts; 99 is accepted as a first part but 100 is not.
  const Case cases[] = {
      {"0.0.0.0", "1.0.0.0", ""},
      {"1.17.12.0088", "1.17.12.88", ""},
      {"99.0.0.0", "1.17.12.88",
       "Ошибка версии ЗаВеК. Необходимо использовать ЗаВеК версии 99.0.0.0 или выше."},
      {"1.2.3", "1.17.12.88",
       "Сбой чтения файла с метаданными.\r\nОшибка в CFG файле. Значение параметра 3 в секции OLMDATASETMETADATA "
       "1.2.3 не соответствует маске: х.хх.хх.хххх, где х – цифра\r\n"},
      {"100.1.1.1", "1.17.12.88",
       "Сбой чтения файла с метаданными.\r\nОшибка в CFG файле. Значение параметра 3 в секции OLMDATASETMETADATA "
       "100.1.1.1 не соответствует маске: х.хх.хх.хххх, где х – цифра\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.demanded);
    // The program version is set per case, before the fixture is created, so that each read
    // compares against its own value.
    TProgramVersionScope version(c.program);
    TReadFixture f;
    f.AppParams.ExecAUTO = true;
    f.MinVersion = c.demanded;
    const std::string err = f.ErrorOfBytes(f.FullText());
    if (*c.error) {
      EXPECT_EQ(err, c.error);
    } else {
      EXPECT_EQ(err, "(no exception)");
    }
  }
}

// Checks the exception type, which a comparison of texts cannot show: callers catch this one
// separately, so the read must not wrap it in a general failure.
TEST(MDReaderRead, TooOldProgramIsAVersionErrorThatPassesUnchanged) {
  TProgramVersionScope version("1.0.0.0");
  TReadFixture f;
  f.AppParams.ExecAUTO = true;
  f.MinVersion = "2.0.0.0";
  EXPECT_THROW(f.ReadRaw(f.FullText()), EMetadataVersionError);
}

TEST(MDReaderRead, StampedVersionThatDoesNotFitIsReplacedAndExplained) {
  TReadFixture f;
  std::string text = f.FullText();
  // The rest of the file keeps its newest layout, so the stamp contradicts the content. The read
  // succeeds, finds the same structure as for the unchanged file and names the rejected stamp in
  // the warning.
  text.replace(text.find("1.17.12.0088"), 12, "1.3.15.63");
  TCapturedLog log;
  ASSERT_TRUE(f.ReadBytes(text)) << f.Error;
  EXPECT_EQ(f.Reader.MDInfo().Info()->StructGUID, "F066B01A-F587-41CE-9EB9-6F90825B63BC");
  EXPECT_THAT(f.Reader.FindWarning(), HasSubstr("1.3.15.63"));
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// The early versions wrote the descriptions of mandatory and optional files
// as extra FILESETTINGS rows; they move into ADDFILES sections of their own.
TEST(MDReaderRepair, OldFileSettingsRowsMoveIntoAddFiles) {
  // A regular row has 14 values, F1 and a to m, while the two extra rows have 5. The text makes
  // five sections, and only the first FILESETTINGS section holds extra rows.
  const std::string fs14 = "F1;a;b;c;d;e;f;g;h;i;j;k;l;m\n";
  auto text = [&](const char* stamp) {
    return std::string("OLMDATASETMETADATA\n") + stamp + ";1\nDATAFILEMETADATA\n2\nDATAFILEMETADATA\\FILESETTINGS\n" +
           fs14 + "F1;OB;m1;1;1\nF1;VO;m2;1;1\nDATAFILEMETADATA\\FILESETTINGS\n" + fs14 + "OPERATIONSMETADATA\n1\n";
  };
  TMDReader reader;
  reader.SplitLines(text("1.3.15.63"));
  // Must follow SplitLines, which supplies both the sections and the version stamp that decides
  // whether anything is moved.
  reader.RepairOldFileSettings();
  const TMDRSectArr& s = reader.MDRData().Sections();
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[2].SectKnd, mdiSect_DFMD_FS);
  // The regular row stays and the two rows after it move into a new section placed directly
  // behind, so the section count goes from 5 to 6 and later sections shift by one.
  EXPECT_EQ(s[2].RowArr.size(), 1u);
  EXPECT_EQ(s[3].SectKnd, mdiSect_DFMD_FS_ADD_OLD);
  EXPECT_THAT(s[3].AttArr, ElementsAre("DATAFILEMETADATA\\FILESETTINGS\\ADDFILES"));
  // The added section has no header line in the file, hence the number 0.
  EXPECT_EQ(s[3].RowNum, 0);
  ASSERT_EQ(s[3].RowArr.size(), 2u);
  EXPECT_EQ(s[3].RowArr[1].AttArr[2], "m2");
  // A section with one row gets no ADDFILES section.
  EXPECT_EQ(s[4].SectKnd, mdiSect_DFMD_FS);
  EXPECT_EQ(s[5].SectKnd, mdiSect_OMD);

  // The same layout under a later stamp is left as it is.
  TMDReader later;
  later.SplitLines(text("1.17.12.0088"));
  later.RepairOldFileSettings();
  // Five sections and all three rows show that the stamp, not the shape of the rows, triggers the
  // move.
  EXPECT_EQ(later.MDRData().Sections().size(), 5u);
  EXPECT_EQ(later.MDRData().Sections()[2].RowArr.size(), 3u);
}

}  // namespace
}  // namespace zavek
