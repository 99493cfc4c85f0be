/*
 * Checks how a loaded file is matched to one of the known structure versions, by program version
 * number and by the file's own shape. FileOf builds a file in memory from the layout of a chosen
 * version, and the tests then alter its stamp, its value counts or its section order before
 * handing it to the history that MDIHist() returns. StructVerFind is tried as a whole, with its
 * warning text and log entries, while the hierarchy check, the list of obligatory children and the
 * attribute search are called directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDIHist.h"
#include "services/ProgramIdentity.h"

namespace zavek {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Versions are numbered from 1 and the vector from 0, so Version(31) is element 30. The index is
// used unchecked: n has to lie between 1 and the size of the history.
PMDIStructVer Version(int n) { return &MDIHist().Hist()[static_cast<size_t>(n - 1)]; }

// A read file whose sections, in the order given, carry as many header and
// row values as the version lays out, one row each, on lines 1, 2, 3 ...;
// the stamp is the first value of OLMDATASETMETADATA's row.
TMDRData FileOf(PMDIStructVer ver, std::initializer_list<TMDISectionKind> kinds, const char* stamp) {
  TMDRData data;
  int line = 0;
  for (TMDISectionKind kind : kinds) {
    // SectVerByKind gives null when the version has no such section. The file section is still
    // made, with one header value and one row value, so a test can put a section into a file whose
    // version does not know it.
    const PMDISectVer v = TMDIHist::SectVerByKind(ver, kind);
    TMDRSect& s = data.Sections().emplace_back();
    s.SectKnd = kind;
    s.RowNum = ++line;
    s.AttArr.assign(v ? v->HdrAttr.AttrArr.size() : 1, "X");
    TMDRRow& r = s.RowArr.emplace_back();
    r.RowNum = ++line;
    r.AttArr.assign(v ? v->RowAttr.AttrArr.size() : 1, "1");
    if (kind == mdiSect_ODSMD) r.AttArr[0] = stamp;
  }
  // Set apart from the row value: a test that later changes VersMCD alone leaves the stamp in the
  // row as it was.
  data.VersMCD = stamp;
  return data;
}

// The least a file of the newer versions holds.
const std::initializer_list<TMDISectionKind> kMinimal = {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS};

TEST(MDIHistSelect, ProgramVersionNumbersSelectTheirVersion) {
  struct Case {
    const char* number;
    int version;  // 0: none
  };
  const Case cases[] = {
      {"1.17.12.0088", 31}, {"1.17.11.0", 29},  {"1.17.12.83", 30}, {"1.3.34.406", 2}, {"1.3.35.0", 3},
      {"1.3.30.330", 3},    {"1.3.15.63", 1},   {"1.3.15.62", 0},   {"1.3.18.91", 1},  {"2.0", 31},
      {"1.4.38.599", 5},    {"1.10.1.1000", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(MDIHist().StructVerFindByVersion(c.number), c.version ? Version(c.version) : nullptr);
  }
  // A malformed number raises an error; null is the answer for a well-formed number that no
  // version covers. The error text runs from the outer step to the inner reason.
  EXPECT_EQ(ErrorOf([] { MDIHist().StructVerFindByVersion("1.x"); }),
            "Сбой вычисления актуальной версии метаданных по номеру версии.\r\n"
            "Сбой разбора строкового представления версии.\r\nНекорректный номер минорной версии.");
  // For a blank number the reason follows the outer line directly, without the parser's line seen
  // above.
  EXPECT_EQ(ErrorOf([] { MDIHist().StructVerFindByVersion(" "); }),
            "Сбой вычисления актуальной версии метаданных по номеру версии.\r\nНе определен номер версии метаданных.");
}

// The program is exactly as new as the newest structure version it knows:
// no version names a newer program, and the program's own number selects the
// newest version by its exact entry, so the CFG copy the program writes of a
// project reads back in the newest structure without a guess.
TEST(MDIHistSelect, TheProgramVersionIsTheNewestProgramVersionOfTheHistory) {
  TMDIStructPrpVersionMCD program;
  // The comparison works on parsed numbers, so zeros in front of a part do not matter: "0088" and
  // "88" are the same build.
  TMDIHist::MDIStructVerMCDPrepare(kProgramVersionText, &program);
  bool named = false;
  for (const TMDIStructVer& v : MDIHist().Hist())
    for (const TMDIStructPrpVersionMCDInfo& e : v.VersionMCDArr) {
      SCOPED_TRACE(v.VersionMCD);
      EXPECT_LE(TMDIHist::MDIStructVerMCDCompare(&e.VersionMCDBgn, &program), 0);
      // The end bound is compared for periods only; a single version is judged by its begin bound.
      if (e.VersionMCDKnd == vmkPeriod) {
        EXPECT_LE(TMDIHist::MDIStructVerMCDCompare(&e.VersionMCDEnd, &program), 0);
      }
      // One equal begin bound anywhere in the history is enough, and the flag then stays set. An
      // equal end bound does not count.
      named = named || TMDIHist::MDIStructVerMCDCompare(&e.VersionMCDBgn, &program) == 0;
    }
  EXPECT_TRUE(named) << kProgramVersionText << " is no program version of the history";
  EXPECT_EQ(MDIHist().StructVerFindByVersion(kProgramVersionText), MDIHist().StructVerLast());
}

TEST(MDIHistSelect, FittingFileKeepsItsStatedVersionSilently) {
  TMDRData data = FileOf(Version(31), kMinimal, "1.17.12.0088");
  TCapturedLog log;
  // The old text must be gone afterwards: the call has to clear the warning even when it has
  // nothing to report.
  std::string warning = "stale";
  EXPECT_EQ(MDIHist().StructVerFind(&data, warning), Version(31));
  EXPECT_EQ(warning, "");
  EXPECT_TRUE(log.Entries.empty());
}

TEST(MDIHistSelect, FileWithoutStampIsMatchedByScanning) {
  // With an empty stamp there is no stated version to test, so the shape of the file decides. The
  // warning mentions the missing number, the log names the program version the chosen structure
  // applies from, and both carry the same GUID.
  TMDRData data = FileOf(Version(31), kMinimal, "");
  TCapturedLog log;
  std::string warning;
  EXPECT_EQ(MDIHist().StructVerFind(&data, warning), Version(31));
  EXPECT_EQ(warning,
            "В загружаемых метаданных не указан номер версии.\r\n"
            "Для интерпретации метаданных выполнен подбор версии метаданных (GUID: "
            "\"F066B01A-F587-41CE-9EB9-6F90825B63BC\").");
  EXPECT_TRUE(log.Has("выполнен подбор актуальной версии метаданных (GUID: \"F066B01A-F587-41CE-9EB9-6F90825B63BC\"), "
                      "действующей начиная с версии ЗаВеК \"1.17.12.0088\"."));
}

TEST(MDIHistSelect, CountMismatchRefusesTheStatedVersionAndScans) {
  // Shaped as version 30 (one operation-mode value less), stamped 31.
  TMDRData data = FileOf(Version(30), kMinimal, "1.17.12.0088");
  TCapturedLog log;
  std::string warning;
  EXPECT_EQ(MDIHist().StructVerFind(&data, warning), Version(30));
  EXPECT_THAT(warning, StartsWith("Загружаемые метаданные версии \"1.17.12.0088\" не соответствуют предопределенной "
                                  "версии метаданных (GUID: \"F066B01A-F587-41CE-9EB9-6F90825B63BC\").\r\n"
                                  "В метаданных обнаружено расхождение в количестве атрибутов для версии метаданных "
                                  "\"1.17.12.0088\" :\r\n"
                                  "Строка файла: 2. Секция: \"OPERATIONMODES\". Не совпадает количество атрибутов "
                                  "строки: в файле \"13\", в предопределенной версии \"14\""));
  EXPECT_THAT(warning, EndsWith("(GUID: \"0722C478-D73B-48C2-8948-079BC3CD8B04\")."));
  EXPECT_EQ(log.Entries.size(), 1u);

  // One value too many in a data-set row fits no version at all.
  data = FileOf(Version(31), kMinimal, "1.17.12.0088");
  data.Sections()[2].RowArr[0].AttArr.push_back("");
  EXPECT_EQ(MDIHist().StructVerFind(&data, warning), nullptr);
  EXPECT_THAT(warning, HasSubstr("Строка файла: 6. Секция: \"OLMDATASETMETADATA\\DATASET\". Не совпадает количество "
                                 "атрибутов строки: в файле \"16\", в предопределенной версии \"15\""));
  EXPECT_THAT(warning, Not(HasSubstr("выполнен подбор")));

  // The row keeps its old stamp and its surplus value. The number quoted in the text shows that
  // the stated version is read from VersMCD, and the exact match shows that findings of the
  // previous call are not carried over.
  data.VersMCD = "0.9";
  EXPECT_EQ(MDIHist().StructVerFind(&data, warning), nullptr);
  EXPECT_EQ(warning,
            "Для загружаемых метаданных версии \"0.9\" не найдена соответствующая предопределенная версия метаданных.");
  // A stamp that cannot be parsed ends the search with an error, not with null and a warning.
  data.VersMCD = "1.2.3.4.5";
  EXPECT_THAT(ErrorOf([&] { MDIHist().StructVerFind(&data, warning); }),
              StartsWith("Сбой вычисления актуальной версии метаданных.\r\n"));
}

TEST(MDIHistSelect, HierarchyFindings) {
  struct Case {
    const char* name;
    int version;
    std::initializer_list<TMDISectionKind> kinds;
    const char* finding;  // the whole text when exact, else a part of it
    bool exact;
  };
  const Case cases[] = {
      {"repeated single section", 31, {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS, mdiSect_OM},
       "Строка файла: 7. Секция: \"OPERATIONMODES\". Обнаружено недопустимое повторение секции.", true},
      {"missing obligatory top section",
       10,
       {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS, mdiSect_ODSMD_DS_FLD, mdiSect_ODSKOMD, mdiSect_ODSKOMD_DSKO,
        mdiSect_ODSKOMD_DSKO_FLD, mdiSect_OMD, mdiSect_OMD_ODS},
       "Строка файла: 0. Родительская секция: \"\". Отсутствуют следующие обязательные секции: \"DATAFILEMETADATA\".",
       true},
      {"child without its parent", 31, {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS_FLD},
       "Строка файла: 5. Секция: \"OLMDATASETMETADATA\\DATASET\\FIELDS\". Обнаружена недопустимая секция.", false},
      {"section the version lacks", 5, {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS, mdiSect_ODSMD_DS_INSTS},
       "Строка файла: 7. Секция: \"OLMDATASETMETADATA\\DATASET\\INSTANCES\". Обнаружена недопустимая секция.", false},
      {"obligatory child missing", 31, {mdiSect_OM, mdiSect_ODSMD},
       "Строка файла: 3. Секция: \"OLMDATASETMETADATA\". Отсутствуют следующие обязательные дочерние секции: "
       "\"OLMDATASETMETADATA\\DATASET\"",
       true},
      {"obligatory grandchild missing on the way up",
       31,
       {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS, mdiSect_ODSMD_DS_INSTS, mdiSect_SI},
       "Строка файла: 7. Секция: \"OLMDATASETMETADATA\\DATASET\\INSTANCES\". Отсутствуют следующие обязательные "
       "дочерние секции: \"OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\"",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDRData data = FileOf(Version(c.version), c.kinds, "1.0");
    std::string findings;
    // The version is passed in directly, so the stamp "1.0" plays no part in choosing it.
    EXPECT_FALSE(MDIHist().StructVerFindCheckStructRel(&data, Version(c.version), false, findings));
    // An inexact case looks for one finding, as the text may hold others for the same file.
    if (c.exact)
      EXPECT_EQ(findings, c.finding);
    else
      EXPECT_THAT(findings, HasSubstr(c.finding));
  }
}

TEST(MDIHistSelect, SetParentTiesEverySectionToItsEnclosingOne) {
  TMDRData data = FileOf(Version(31),
                         {mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSMD_DS, mdiSect_ODSMD_DS_FLD, mdiSect_ODSMD_DS_VAR,
                          mdiSect_ODSMD_DS, mdiSect_ODSMD_DS_FLD, mdiSect_DFMD, mdiSect_DFMD_FS},
                         "1.17.12.0088");
  std::string findings;
  // The third argument decides whether SectPar is written. With false the hierarchy is judged and
  // the sections keep MDRNoSection; with true the same check also stores the parents.
  ASSERT_TRUE(MDIHist().StructVerFindCheckStructRel(&data, Version(31), false, findings)) << findings;
  for (const TMDRSect& s : data.Sections()) EXPECT_EQ(s.SectPar, MDRNoSection);
  ASSERT_TRUE(MDIHist().StructVerFindCheckStructRel(&data, Version(31), true, findings));
  std::vector<int32_t> parents;
  for (const TMDRSect& s : data.Sections()) parents.push_back(s.SectPar);
  // A parent is an index into the file's sections, -1 at the top. The second DATASET is section 5,
  // so the FIELDS at 6 belongs to it and not to the DATASET at 2; both DATASETs belong to section
  // 1.
  EXPECT_EQ(parents, (std::vector<int32_t>{-1, -1, 1, 2, 2, 1, 5, -1, 7}));
  EXPECT_EQ(ErrorOf([&] { (void)MDIHist().StructVerFindCheckStructRel(&data, nullptr, true, findings); }),
            "Сбой контроля иерархии секций.\r\nНе определена целевая структура.");
}

TEST(MDIHistSelect, ObligatoryChildrenFollowTheVersion) {
  // mdiSect_NONE as the parent asks for the top level. Version 11 requires two top sections where
  // version 10 required five.
  EXPECT_EQ(TMDIHist::ObligChildKinds(Version(10), mdiSect_NONE),
            (TMDISectionKindSet{mdiSect_OM, mdiSect_ODSMD, mdiSect_ODSKOMD, mdiSect_DFMD, mdiSect_OMD}));
  EXPECT_EQ(TMDIHist::ObligChildKinds(Version(11), mdiSect_NONE), (TMDISectionKindSet{mdiSect_OM, mdiSect_ODSMD}));
  EXPECT_EQ(TMDIHist::ObligChildKinds(Version(31), mdiSect_ODSMD_DS_IDXS_IDX),
            TMDISectionKindSet{mdiSect_ODSMD_DS_IDXS_IDX_KEYS});
}

TEST(MDIHistSelect, AttributesAreFoundAcrossVersions) {
  // The expected results follow one order: the versions after the given one up to the newest, then
  // from the oldest on; null starts at the oldest. So version 31, with nothing after it, gets the
  // record of 29 and not of its neighbour 30. Records are compared by address, which tells the
  // version that answered.
  const TMDIHist& hist = MDIHist();
  // The instance identifier of the first format lives only in versions 1 to 5.
  EXPECT_EQ(hist.AttrVerFindInHist(attrKey_ODSMD_DS_16, nullptr),
            TMDIHist::AttrVerFindInVer(attrKey_ODSMD_DS_16, Version(1)));
  EXPECT_EQ(hist.AttrVerFindInHist(attrKey_ODSMD_DS_16, Version(31)),
            TMDIHist::AttrVerFindInVer(attrKey_ODSMD_DS_16, Version(1)));
  // From version 3 the search runs to the newest first.
  EXPECT_EQ(hist.AttrVerFindInHist(attrKey_OM_01, Version(3)), TMDIHist::AttrVerFindInVer(attrKey_OM_01, Version(4)));
  // The minimum program version exists in 29 to 31 only; from 31 it is found in 29.
  EXPECT_EQ(hist.AttrVerFindInHist(attrKey_ODSMD_03, Version(31)),
            TMDIHist::AttrVerFindInVer(attrKey_ODSMD_03, Version(29)));
  EXPECT_EQ(hist.AttrVerFindInHist(attrKey_ODSMD_03, Version(28)),
            TMDIHist::AttrVerFindInVer(attrKey_ODSMD_03, Version(29)));
  // Keys compare exactly.
  std::string lower = attrKey_OM_01;
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(hist.AttrVerFindInHist(lower, nullptr), nullptr);
  EXPECT_EQ(hist.AttrVerFindInHist(attrKey_NO_ATTRIBUTE, nullptr), nullptr);
  // The index counts from 0; a structure that is no element of the history gives -1 instead of an
  // error.
  EXPECT_EQ(hist.StructVerIndex(Version(31)), 30);
  TMDIStructVer outside;
  EXPECT_EQ(hist.StructVerIndex(&outside), -1);
}

}  // namespace
}  // namespace zavek
