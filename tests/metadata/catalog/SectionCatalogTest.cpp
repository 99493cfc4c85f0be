/*
 * Checks a table of section keywords indexed by kind and the functions over it: lookup by keyword,
 * listing a set of kinds, the rule for allowed characters, and the self-check of the whole table.
 * The first tests read the built-in table. The later ones copy it into a vector, damage one row
 * and expect the self-check to report that fault, at last through the wrapper that turns the error
 * into a program stop.
 */
#include "metadata/catalog/SectionCatalog.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "metadata/catalog/SelfCheck.h"

namespace zavek {
namespace {

TEST(SectionCatalog, HoldsFiftyThreeKindsAtTheirPositions) {
  ASSERT_EQ(MDISectionsInfo.size(), 53u);
  // This equality is what lets the mdiSect_ constants index the table directly in the checks that
  // follow.
  for (size_t i = 0; i < MDISectionsInfo.size(); ++i) EXPECT_EQ(MDISectionsInfo[i].Kind, i);
  EXPECT_STREQ(MDISectionsInfo[mdiSect_NONE].Name, "NONE");
  EXPECT_STREQ(MDISectionsInfo[mdiSect_ODSMD_DS_FLD].Name, "OLMDATASETMETADATA\\DATASET\\FIELDS");
  EXPECT_STREQ(MDISectionsInfo[mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS].Name,
               "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS");
  EXPECT_STREQ(MDISectionsInfo[mdiSect_SI].Name, "SESSIONINFO");
  EXPECT_STREQ(MDISectionsInfo[mdiSect_DFMD_FS_ADD_OLD].Note, "Описание проверяемого ОБ,ВО файла.");
  EXPECT_STREQ(MDISectionsInfo[mdiSect_OMD_ODS].Note,
               "Описание правил обеспечения однозначного соответствия электронных выборок информации ПЛ и "
               "набора данных и параметров АС Олмера.");
}

TEST(SectionCatalog, ChildKeywordExtendsParentKeyword) {
  // Every keyword with a backslash continues the keyword of a smaller kind.
  for (const TMDISectionInfo& row : MDISectionsInfo) {
    const std::string name = row.Name;
    const auto cut = name.rfind('\\');
    if (cut == std::string::npos) continue;
    SCOPED_TRACE(name);
    const TMDISectionKind parent = SectionKindByName(name.substr(0, cut));
    // An unknown keyword yields mdiSect_NONE rather than an error, so an absent parent has to be
    // ruled out before the order is compared.
    EXPECT_NE(parent, mdiSect_NONE);
    EXPECT_LT(parent, row.Kind);
  }
}

TEST(SectionCatalog, FindsKindByKeywordFoldingOnlyLatinLetters) {
  struct Case {
    const char* name;
    TMDISectionKind kind;
  };
  // A keyword must match as a whole path: a trailing blank or the last component alone finds
  // nothing. The answer for "NONE" is the same as for an unknown keyword, so a caller cannot tell
  // them apart by the result.
  const Case cases[] = {
      {"OLMDATASETMETADATA\\DATASET\\FIELDS", mdiSect_ODSMD_DS_FLD},
      {"olmdatasetmetadata\\dataset\\fields", mdiSect_ODSMD_DS_FLD},
      {"OLMDATASETMETADATA\\DATASET\\FIELDS ", mdiSect_NONE},
      {"NONE", mdiSect_NONE},
      {"", mdiSect_NONE},
      {"DATASET", mdiSect_NONE},
      {"SessionInfo", mdiSect_SI},
      {"OPERATIONMODES", mdiSect_OM},
      {"ОPERATIONMODES", mdiSect_NONE},  // Cyrillic О
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SectionKindByName(c.name), c.kind);
  }
}

TEST(SectionCatalog, ListsASetAsQuotedKeywordsInKindOrder) {
  EXPECT_EQ(SectKindSetToStr({}), "");
  EXPECT_EQ(SectKindSetToStr({mdiSect_SI}), "\"SESSIONINFO\"");
  // The set is given with VARS first and comes out with FIELDS first: output order is that of the
  // kinds.
  EXPECT_EQ(SectKindSetToStr({mdiSect_ODSMD_DS_VAR, mdiSect_ODSMD_DS_FLD}),
            "\"OLMDATASETMETADATA\\DATASET\\FIELDS\",\"OLMDATASETMETADATA\\DATASET\\VARS\"");
}

TEST(SectionCatalog, SectionNameAllowsOnlyCapitalsDigitsAndBackslashes) {
  // An empty name passes here; the table self-check refuses it with a message of its own.
  EXPECT_NO_THROW(CheckSectionName(""));
  EXPECT_NO_THROW(CheckSectionName("A1\\B2"));
  EXPECT_EQ(ErrorOf([] { CheckSectionName("DATA SET"); }),
            "В наименовании секции \"DATA SET\" обнаружен недопустимый сивмол.");
}

TEST(SectionCatalog, BuiltInTablePassesItsSelfCheck) { EXPECT_NO_THROW(CheckSectionsInfo()); }

TEST(SectionCatalog, SelfCheckReportsTheFaultOfADamagedCopy) {
  struct Case {
    int row;
    const char* name;
    int kind;  // -1: keep
    const char* message;
  };
  const Case cases[] = {
      {3, "OLMDATASETMETADATa", -1, "В наименовании секции \"OLMDATASETMETADATa\" обнаружен недопустимый сивмол."},
      {3, "OLM DATA", -1, "В наименовании секции \"OLM DATA\" обнаружен недопустимый сивмол."},
      {3, "ОLM", -1, "В наименовании секции \"ОLM\" обнаружен недопустимый сивмол."},
      {5, "", -1, "В справочнике секций обнаружена секция с пустым наименованием."},
      {7, "X", 8,
       "В справочнике секций обнаружено расхождение вида секции для индекса списка и описания элемента."},
      {9, "OPERATIONMODES", -1, "В справочнике секций обнаружен дубликат наименования секции \"OPERATIONMODES\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh copy for each case keeps earlier damage from being reported in place of this one.
    std::vector<TMDISectionInfo> table(MDISectionsInfo.begin(), MDISectionsInfo.end());
    table[c.row].Name = c.name;
    if (c.kind >= 0) table[c.row].Kind = static_cast<TMDISectionKind>(c.kind);
    EXPECT_EQ(ErrorOf([&] { CheckSectionsInfo(table); }), c.message);
  }
}

TEST(SectionCatalog, FailedStartupCheckRaisesACriticalStopWithTheSelfCheckStatus) {
  std::vector<TMDISectionInfo> table(MDISectionsInfo.begin(), MDISectionsInfo.end());
  table[2].Name = "dbwriteinfo";
  const TProgramStopSeen stop = ProgramStopOf([&] { RunSelfCheck("Sections Info check", [&] { CheckSectionsInfo(table); }); });
  EXPECT_TRUE(stop.Raised);
  EXPECT_EQ(stop.ExitCode, SelfCheckExitCode);
  EXPECT_EQ(stop.Caption, "Sections Info check");
  // The expected text comes from running the check directly, so this pins that the wrapper passes
  // the message on unchanged, not its wording.
  EXPECT_EQ(stop.Text, ErrorOf([&] { CheckSectionsInfo(table); }));
}

}  // namespace
}  // namespace zavek
