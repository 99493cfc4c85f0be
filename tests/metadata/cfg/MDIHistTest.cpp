/*
 * Pins down the content of the metadata history, the reading of version and date texts, and the
 * errors raised for damaged input. HistMake turns version layouts and the attribute catalogue into
 * a vector of structure versions, applying the changes that later layouts list; HistCheck then
 * examines the finished vector. MakeMDIHistAtStartup runs both and stops the program on a failure.
 * Content tests read the shared history through Version, Sect and RowAttr, while the damage tests
 * alter a copy of the layouts or a vector built for the case.
 */
#include "metadata/cfg/MDIHist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Returns a reference into the shared history, counted from 1: Version(9) is element 8.
const TMDIStructVer& Version(int n) { return MDIHist().Hist()[static_cast<size_t>(n - 1)]; }

const TMDISectVer& Sect(int version, TMDISectionKind kind) {
  const PMDISectVer s = TMDIHist::SectVerByKind(&Version(version), kind);
  // The ASSERT_ macros of gtest cannot be used in a function that returns a value, so a missing
  // section is recorded with EXPECT_. Callers have to name a section that the version holds.
  EXPECT_NE(s, nullptr) << "version " << version << " kind " << kind;
  return *s;
}

const TMDIAttrVer& RowAttr(int version, TMDISectionKind kind, const char* key) {
  // Searches the row attributes alone; the key of a header attribute is not found here.
  for (const TMDIAttrVer& a : Sect(version, kind).RowAttr.AttrArr)
    if (a.AttrInfo->Kind == key) return a;
  ADD_FAILURE() << "no row attribute " << key << " in version " << version;
  // Static, so that the returned reference outlives the call. The test goes on with this default
  // record once the failure is noted.
  static const TMDIAttrVer none;
  return none;
}

TEST(MDIHist, HoldsThirtyOneVersionsUpToTheNewest) {
  const TMDIStructVerArr& hist = MDIHist().Hist();
  // ASSERT ends the test on a wrong size, because front() and back() need a vector that is not
  // empty.
  ASSERT_EQ(hist.size(), 31u);
  EXPECT_EQ(hist.front().StructGUID, "AB9B437A-67BF-47CD-A888-40A928EF5E59");
  // StructVerLast has to point at the element itself, so addresses are compared.
  EXPECT_EQ(MDIHist().StructVerLast(), &hist.back());
  EXPECT_EQ(hist.back().StructGUID, "F066B01A-F587-41CE-9EB9-6F90825B63BC");
  EXPECT_EQ(hist.back().VersionMCD, "1.17.12.0088");
  EXPECT_EQ(hist.back().VersionDat, "19.03.2026");
}

TEST(MDIHist, SectionCountsBuildersAndSaveFlagsPerVersion) {
  // Versions 18 to 27 and 30 are open for saving besides version 6.
  const std::vector<int> reverse = {6, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 30};
  for (int n = 1; n <= 31; ++n) {
    SCOPED_TRACE(n);
    const TMDIStructVer& v = Version(n);
    // The count grows at three versions: from 17 to 18 at version 2, to 50 at version 6 and to 51
    // at version 9. A version added to the history needs the loop bound raised, and its number put
    // in the list above if it is open for saving.
    const size_t sections = n == 1 ? 17 : n <= 5 ? 18 : n <= 8 ? 50 : 51;
    EXPECT_EQ(v.SectionArr.size(), sections);
    EXPECT_EQ(v.MDCreateProc, n <= 5 ? cpvProcVer01 : cpvProcDef);
    EXPECT_EQ(v.FlagReverse, std::find(reverse.begin(), reverse.end(), n) != reverse.end());
  }
}

TEST(MDIHist, EveryAttributeIsACatalogueEntryAndEveryHeaderOpensWithItsKeyword) {
  const TMDIAttributes& catalogue = MDIAttributes();
  for (const TMDIStructVer& v : MDIHist().Hist())
    for (const TMDISectVer& s : v.SectionArr) {
      SCOPED_TRACE(v.StructGUID + " " + s.SectInf->Name);
      // front() needs at least one element, so an empty header ends the test here.
      ASSERT_FALSE(s.HdrAttr.AttrArr.empty());
      EXPECT_EQ(s.HdrAttr.AttrArr.front().AttrInfo->Name, s.SectInf->Name);
      for (const TMDIAttrVerArr* list : {&s.HdrAttr.AttrArr, &s.RowAttr.AttrArr})
        for (const TMDIAttrVer& a : *list) {
          ASSERT_NE(a.AttrInfo, nullptr);
          // Addresses are compared, not contents: looking up the key has to lead back to the very
          // same catalogue object. A record that pointed to a copy of the entry would fail.
          EXPECT_EQ(catalogue.GetAttrInfoByKind(a.AttrInfo->Kind), a.AttrInfo);
        }
    }
}

// The newest version lists every section's attributes in catalogue order:
// a change applied at the wrong place shows here.
TEST(MDIHist, NewestVersionKeepsCatalogueOrderInEverySection) {
  const TMDIAttributes& catalogue = MDIAttributes();
  std::map<const TMDIAttrInfo*, int> position;
  for (int i = 0; i < catalogue.Count(); ++i) position[catalogue.Item(i)] = i;
  for (const TMDISectVer& s : MDIHist().StructVerLast()->SectionArr) {
    SCOPED_TRACE(s.SectInf->Name);
    // Carried over from the header list to the row list, so the row attributes of a section have
    // to follow its header attributes in the catalogue. Gaps are allowed and repeats are not:
    // positions 4, 5, 9 pass, while 4, 9, 5 fails at the last one and 4, 4 at the second.
    int last = -1;
    for (const TMDIAttrVerArr* list : {&s.HdrAttr.AttrArr, &s.RowAttr.AttrArr})
      for (const TMDIAttrVer& a : *list) {
        // at() throws for an entry missing from the catalogue, where operator[] would insert it at
        // position 0.
        EXPECT_GT(position.at(a.AttrInfo), last) << a.AttrInfo->Name;
        last = position.at(a.AttrInfo);
      }
  }
}

TEST(MDIHist, ChangesCarryTheirValuesForward) {
  // Version 1: the rule of a row attribute as the layout gives it.
  const TMDIAttrVer& errors = RowAttr(1, mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06);
  EXPECT_EQ(errors.CanValue, aceValOrEmpty);
  EXPECT_EQ(errors.MaxLength, 1);
  EXPECT_EQ(errors.CheckMask, "^0$|^1$");
  EXPECT_EQ(errors.ApplyProc, TMDIProc::ApplyCriticalESDNumeric);
  // Version 5 edits several properties at once; 12 and 17 edit the mask again.
  EXPECT_EQ(RowAttr(5, mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06).CanValue, aceMustValue);
  EXPECT_EQ(RowAttr(5, mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06).ApplyProc, TMDIProc::ApplyCriticalESD);
  EXPECT_EQ(RowAttr(17, mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06).CheckMask, "^$|^0$|^1$|^2$|^3$");
  EXPECT_EQ(RowAttr(17, mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06).CanValue, aceValOrEmpty);
  EXPECT_EQ(RowAttr(31, mdiSect_ODSMD_DS_ERR, attrKey_ODSMD_DS_ERR_06).MaxLength, 1);
  // A default, a removed limit and a mask removed by later versions.
  const TMDIAttrVer& separators = RowAttr(5, mdiSect_DFMD_FS, attrKey_DFMD_FS_11);
  // The default is two characters long and would not fit the limit of 1 that version 4 still has;
  // 0 means that no limit applies.
  EXPECT_EQ(separators.DefValue, ".,");
  EXPECT_EQ(separators.MaxLength, 0);
  EXPECT_EQ(RowAttr(4, mdiSect_DFMD_FS, attrKey_DFMD_FS_11).MaxLength, 1);
  EXPECT_EQ(RowAttr(10, mdiSect_ODSMD_DS_RQ, attrKey_ODSMD_DS_RQ_01).CheckMask, "^[A-Z0-9]{1}[A-Z0-9\\-]*$");
  // An empty CheckMask means that no pattern is checked, yet a length limit can still apply, here
  // 255.
  EXPECT_EQ(RowAttr(11, mdiSect_ODSMD_DS_RQ, attrKey_ODSMD_DS_RQ_01).CheckMask, "");
  EXPECT_EQ(RowAttr(11, mdiSect_ODSMD_DS_RQ, attrKey_ODSMD_DS_RQ_01).MaxLength, 255);
  // Texts are windows-1251 in the records: escapes stay as written.
  EXPECT_EQ(RowAttr(1, mdiSect_ODSMD_DS, attrKey_ODSMD_DS_05).DefValue, "\\r\\n");
  // Converted before the comparison, since the expected text in this source is UTF-8 and the
  // record holds windows-1251 bytes.
  EXPECT_EQ(Cp1251ToUtf8(RowAttr(31, mdiSect_DFMD_FS, attrKey_DFMD_FS_20).DefValue), "“");
  EXPECT_EQ(Cp1251ToUtf8(RowAttr(31, mdiSect_ODSMD_DS, attrKey_ODSMD_DS_03).CheckMask), "^О$|^В$");
  // Row procedures and section flags.
  EXPECT_EQ(Sect(4, mdiSect_ODSMD_DS_VAR).RowAttr.ApplyProc, TMDIProc::VarRowComplete);
  EXPECT_EQ(Sect(5, mdiSect_ODSMD_DS_VAR).RowAttr.ApplyProc, TMDIProc::None);
  // Version 11 lifts the obligation, so a file of that version may do without DATAFILEMETADATA.
  EXPECT_TRUE(Sect(10, mdiSect_DFMD).Obligat);
  EXPECT_FALSE(Sect(11, mdiSect_DFMD).Obligat);
  EXPECT_EQ(Sect(6, mdiSect_ODSMD_DS_INSTS_INST).SectPar->Kind, mdiSect_ODSMD_DS_INSTS);
  // OnlyOne is off, so INSTANCE may be repeated within INSTANCES.
  EXPECT_FALSE(Sect(6, mdiSect_ODSMD_DS_INSTS_INST).OnlyOne);
  // Sections added after a kind stand right after it.
  const auto& v9 = Version(9).SectionArr;
  EXPECT_EQ(v9[v9.size() - 2].SectInf->Kind, mdiSect_SI);
  EXPECT_EQ(v9.back().SectInf->Kind, mdiSect_DBWRI);
  // A section that a version drops leaves its list altogether: version 5 still has it with five
  // row attributes, and in version 6 the lookup gives null.
  EXPECT_EQ(TMDIHist::SectVerByKind(&Version(5), mdiSect_DFMD_FS_ADD_OLD)->RowAttr.AttrArr.size(), 5u);
  EXPECT_EQ(TMDIHist::SectVerByKind(&Version(6), mdiSect_DFMD_FS_ADD_OLD), nullptr);
}

TEST(MDIHist, VersionListsAreParsedInOrder) {
  const TMDIStructVer& v2 = Version(2);
  // ASSERT guards the indexing below, as the later size check does for the dates.
  ASSERT_EQ(v2.VersionMCDArr.size(), 2u);
  EXPECT_EQ(v2.VersionMCDArr[0].VersionMCDBgn.VerStr, "1.3.18.92");
  // VerStr keeps the version as text, while VarBld holds the fourth part as a number.
  EXPECT_EQ(v2.VersionMCDArr[1].VersionMCDBgn.VarBld, 406);
  EXPECT_EQ(v2.VersionMCDArr[1].VersionMCDKnd, vmkSingle);
  ASSERT_EQ(v2.VersionDatArr.size(), 2u);
  EXPECT_LT(v2.VersionDatArr[0].VersionDatBgn, v2.VersionDatArr[1].VersionDatBgn);
  EXPECT_EQ(Cp1251ToUtf8(Version(1).VersionNot), "Стартовая версия структура метаданных.");
  EXPECT_THAT(Cp1251ToUtf8(Version(6).VersionNot), StartsWith("Изменения:\r\n - добавлены параметры"));
}

TEST(MDIHist, MasksAreCompiledOnceAndMatchWindows1251Values) {
  const TMDIHist& hist = MDIHist();
  const TMDIAttrVer& kind = RowAttr(31, mdiSect_ODSKOMD_DSKO, attrKey_ODSKOMD_DSKO_02);
  // Mask gives the compiled form of the record's CheckMask, or null when the record has no mask.
  const TMDIMask* mask = hist.Mask(kind);
  ASSERT_NE(mask, nullptr);
  // The values are converted to the encoding of the masks. The second one differs by a single
  // added letter and is refused: the whole value has to fit, not just its start.
  EXPECT_TRUE(mask->Matches(Utf8ToCp1251("ЭВИ")));
  EXPECT_FALSE(mask->Matches(Utf8ToCp1251("ЭВИX")));
  // Identical masks of different attributes share one compiled form.
  EXPECT_EQ(hist.Mask(RowAttr(31, mdiSect_ODSMD_DS_INSTS_INST, attrKey_ODSMD_DS_INSTS_INST_04)), mask);
  EXPECT_EQ(hist.Mask(RowAttr(31, mdiSect_ODSMD_DS, attrKey_ODSMD_DS_02)), nullptr);
  // Covers the row attributes of the whole history: a compiled mask is there exactly when the mask
  // text is not empty.
  for (const TMDIStructVer& v : hist.Hist())
    for (const TMDISectVer& s : v.SectionArr)
      for (const TMDIAttrVer& a : s.RowAttr.AttrArr) EXPECT_EQ(hist.Mask(a) != nullptr, !a.CheckMask.empty());
}

// ---- Version texts

TEST(MDIHistVersionText, ComparesNumbersNotTexts) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"1.17.6.028", "1.17.6.28", 0},     {"1.17.10.0068", "1.17.9.168", 1}, {"1.3.15.63", "1.3.30.330", -1},
      {" 1.3.15.63 ", "1.3.15.63", 0},    {"2", "1.99.99.99", 1},           {"1.2.3", "1.2.3.0", 0},
      {"1.$A.0.0", "1.10.0.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    TMDIStructPrpVersionMCD a, b;
    TMDIHist::MDIStructVerMCDPrepare(c.a, &a);
    TMDIHist::MDIStructVerMCDPrepare(c.b, &b);
    EXPECT_EQ(TMDIHist::MDIStructVerMCDCompare(&a, &b), c.result);
  }
  TMDIStructPrpVersionMCD v;
  TMDIHist::MDIStructVerMCDPrepare(" 1.17.6.028 ", &v);
  // The spaces around the text are cut off, but the zero in front of 28 stays in VerStr; it is
  // dropped only in the number.
  EXPECT_EQ(v.VerStr, "1.17.6.028");
  // A null version is an error here and does not rank below other versions.
  EXPECT_EQ(ErrorOf([&] { TMDIHist::MDIStructVerMCDCompare(&v, nullptr); }),
            "Сбой сравнения версий.\r\nНе определена одна из версий.");
}

TEST(MDIHistVersionText, RefusesBadTexts) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1.2.3.4.5", "Версия должна содержать не более 4-х цифр через точку."},
      {"1.x.3.4", "Некорректный номер минорной версии."},
      {"a.1", "Некорректный номер мажорной версии."},
      {"1.2..4", "Некорректный номер релиза версии."},
      {"1.2.3.", "Некорректный номер билда версии."},
      {"  ", "Не определено строковое представление версии."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TMDIStructPrpVersionMCD v;
    EXPECT_EQ(ErrorOf([&] { TMDIHist::MDIStructVerMCDPrepare(c.text, &v); }),
              std::string("Сбой разбора строкового представления версии.\r\n") + c.message);
  }
}

// ---- Building and self-check of damaged copies

struct THistCopy {
  // Built apart from the shared history, so a case can damage it without disturbing other tests.
  TMDIStructVerArr arr;
  THistCopy() { TMDIHist::HistMake(arr, MDIVersionLayouts(), MDIAttributes()); }
  // Gives the error text of HistCheck, or "(no exception)" when the vector is accepted.
  std::string Check() const {
    return ErrorOf([&] { TMDIHist::HistCheck(arr); });
  }
};

TEST(MDIHistCheck, AcceptsTheBuiltInHistory) {
  THistCopy copy;
  EXPECT_EQ(copy.Check(), "(no exception)");
}

TEST(MDIHistCheck, RefusesDamagedCopies) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the vector passed in.
    void (*damage)(TMDIStructVerArr&);
    const char* message;
  };
  // Elements count from 0, and so does the message: a[4] is version 5 and is reported as № 4. A
  // GUID made of one space counts as empty.
  const Case cases[] = {
      {"duplicate GUID", [](TMDIStructVerArr& a) { a[7].StructGUID = a[3].StructGUID; },
       "Обнаружен дубликат идентификатора версии метаданных."},
      {"empty GUID", [](TMDIStructVerArr& a) { a[4].StructGUID = " "; },
       "Не указан идентификатор версии метаданных № 4."},
      {"no program version", [](TMDIStructVerArr& a) { a[2].VersionMCD.clear(); },
       "Не указана версия ЗаВеК, для которой даная версия струкутры актуальна."},
      {"no sections", [](TMDIStructVerArr& a) { a[0].SectionArr.clear(); }, "Список секций пуст."},
      {"circular parents",
       [](TMDIStructVerArr& a) {
         // DATASET already has OLMDATASETMETADATA as its parent, so making it the parent of that
         // section closes a loop of two.
         for (TMDISectVer& s : a[30].SectionArr)
           if (s.SectInf->Kind == mdiSect_ODSMD) s.SectPar = &MDISectionsInfo[mdiSect_ODSMD_DS];
       },
       "Сбой контроля циркулярности секций.\r\nОбнаружена циркулярная зависимость для секции \"OLMDATASETMETADATA\"."},
      {"missing parent",
       [](TMDIStructVerArr& a) {
         // SESSIONINFO is a known section kind, but version 1 does not list it, and a parent has
         // to be in the list of the same version.
         for (TMDISectVer& s : a[0].SectionArr)
           if (s.SectInf->Kind == mdiSect_OMD) s.SectPar = &MDISectionsInfo[mdiSect_SI];
       },
       "Секция \"SESSIONINFO\", указанная в качестве родителя отсуствует в списке допустимых для текущей версии "
       "структуры."},
      {"duplicate section", [](TMDIStructVerArr& a) { a[1].SectionArr.push_back(a[1].SectionArr[0]); },
       "Обнаружен дубликат секции \"OPERATIONMODES\"."},
      {"bad mask", [](TMDIStructVerArr& a) { a[30].SectionArr[0].RowAttr.AttrArr[1].CheckMask = "^[0-9+$"; },
       "Сбой контроля атрибутов версии структуры.\r\nСекция \"OPERATIONMODES\". Для атрибута \"1.2 Флаг формирования "
       "текстового файла\" указана некорректная маска \"^[0-9+$\"."},
      {"placeholder attribute",
       [](TMDIStructVerArr& a) {
         a[5].SectionArr[2].RowAttr.AttrArr[0].AttrInfo = MDIAttributes().GetAttrInfoByKind(attrKey_NO_ATTRIBUTE);
       },
       "Обнаружен пустой атрибут. В секции \"OLMDATASETMETADATA\\DATASET\"."},
      {"duplicate row attribute",
       [](TMDIStructVerArr& a) {
         // The copied record refers to the same attribute as the first, and an attribute may occur
         // once among the row attributes of a section.
         auto& row = a[5].SectionArr[0].RowAttr.AttrArr;
         row.push_back(row[0]);
       },
       "Обнаружен дубликат атрибута строки \"1.1 Число ошибок по каждому коду, выводимых в протокол\" в секции "
       "\"OPERATIONMODES\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, since the damage is done in place.
    THistCopy copy;
    c.damage(copy.arr);
    const std::string error = copy.Check();
    // The outer line and the final reason are compared; nested steps may add lines between them,
    // as the circular and mask cases do.
    EXPECT_THAT(error, StartsWith("Сбой контроля истории метаданных в TMDIHist.HistCheck().\r\n"));
    EXPECT_THAT(error, EndsWith(c.message));
  }
}

TEST(MDIHistMake, RefusesAnImpossibleDateAndAChangeOfAMissingAttribute) {
  // Copied into a vector so that the built-in layouts stay unchanged.
  std::vector<TMDIVersionLayout> layouts(MDIVersionLayouts().begin(), MDIVersionLayouts().end());
  // The text has the right form, but February has no 31st day, so the calendar is checked too.
  layouts[0].VersionDat = "31.02.2015";
  TMDIStructVerArr arr;
  EXPECT_EQ(ErrorOf([&] { TMDIHist::HistMake(arr, layouts, MDIAttributes()); }),
            "Сбой подготовки истории метаданных в TMDIHist.HistMake().\r\n"
            "Структура \"AB9B437A-67BF-47CD-A888-40A928EF5E59\". Сбой подготовки информаци о датах структуры.\r\n"
            "Обнаружена некорректная дата начала периода актуальности.");

  // Version 6 deletes a row attribute; applied twice, the second finds none.
  layouts.assign(MDIVersionLayouts().begin(), MDIVersionLayouts().begin() + 6);
  std::vector<TMDIChange> twice(layouts[5].Changes.begin(), layouts[5].Changes.end());
  // The list of version 6 already holds this deletion, and changes run in order, so the one
  // appended last meets a section without the attribute.
  twice.push_back(RowAttrDelete(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_16));
  layouts[5].Changes = twice;
  EXPECT_THAT(ErrorOf([&] { TMDIHist::HistMake(arr, layouts, MDIAttributes()); }),
              EndsWith("Сбой удаления атрибута из списка атрибутов строки секции.\r\n"
                       "Атрибут указанного типа не найден."));
}

TEST(MDIHistMake, StartUpFailureIsLoggedFirstAndStopsTheProgram) {
  std::vector<TMDIVersionLayout> layouts(MDIVersionLayouts().begin(), MDIVersionLayouts().end());
  // Two versions with one GUID can still be built; the failure comes from HistCheck, which
  // start-up runs after the build.
  layouts[30].StructGUID = layouts[29].StructGUID;
  TCapturedLog log;
  const TProgramStopSeen stop = ProgramStopOf([&] { MakeMDIHistAtStartup(layouts, MDIAttributes()); });
  ASSERT_TRUE(stop.Raised);
  EXPECT_EQ(stop.Caption, "Ошибка");
  EXPECT_EQ(stop.ExitCode, 3);
  EXPECT_EQ(stop.Text,
            "Сбой контроля истории метаданных в TMDIHist.HistCheck().\r\n"
            "Обнаружен дубликат идентификатора версии метаданных.");
  // The stop must leave a single log entry with the same text; ASSERT guards the indexing.
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Entries[0].Text, stop.Text);
  EXPECT_TRUE(log.Entries[0].IsExt);

  // The duplicate GUID is still in place, but the empty date fails earlier, in HistMake, so this
  // time the text is that of the build.
  layouts[0].VersionMCD = "1.3";
  layouts[0].VersionDat = "";
  EXPECT_EQ(ProgramStopOf([&] { MakeMDIHistAtStartup(layouts, MDIAttributes()); }).Text,
            "Сбой подготовки истории метаданных в TMDIHist.HistMake().\r\n"
            "Структура \"AB9B437A-67BF-47CD-A888-40A928EF5E59\". Сбой подготовки информаци о датах структуры.\r\n"
            "Не определена дата актуальности.");
  EXPECT_NE(MakeMDIHistAtStartup(MDIVersionLayouts(), MDIAttributes()), nullptr);
}

TEST(MDIHistMake, DatePeriodsAndProgramVersionRanges) {
  // One layout will do: each round overwrites both of its texts and builds a new vector, so no
  // case depends on the one before.
  std::vector<TMDIVersionLayout> layouts(MDIVersionLayouts().begin(), MDIVersionLayouts().begin() + 1);
  struct Case {
    const char* mcd;
    const char* dat;
    const char* message;  // nullptr: accepted
  };
  // A dash joins the two ends of a period, and a semicolon separates the entries of a date list;
  // one at the end leaves an empty entry, which is refused. The ends must be in order, so
  // "1.5-1.0" fails, and April has no 31st day.
  const Case cases[] = {
      {"1.0-1.5", "01.01.2015-02.01.2015", nullptr},
      {"1.5-1.0", "01.01.2015", "Номер версии начала периода \"1.5\" больше номера версии окончания периода \"1.0\" "
                                "актуальности."},
      {"1.0-1.1-1.2", "01.01.2015", "Некорректная информация с версиями, диапазон содержит более 2-х элементов."},
      {"1.0", "02.01.2015-01.01.2015", "Дата начала периода больше даты окончания периода актуальности."},
      {"1.0", "01.01.2015-31.04.2015", "Обнаружена некорректная дата окончания периода актуальности."},
      {"1.0", "01.01.2015;", "Элемент списка с датами актуальности пуст."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mcd + std::string(" ") + c.dat);
    layouts[0].VersionMCD = c.mcd;
    layouts[0].VersionDat = c.dat;
    TMDIStructVerArr arr;
    const std::string error = ErrorOf([&] { TMDIHist::HistMake(arr, layouts, MDIAttributes()); });
    if (!c.message) {
      EXPECT_EQ(error, "(no exception)");
      EXPECT_EQ(arr[0].VersionMCDArr[0].VersionMCDKnd, vmkPeriod);
      // Dates are held as numbers of days, so 1 to 2 January 2015 spans 1.0.
      EXPECT_EQ(arr[0].VersionDatArr[0].VersionDatEnd - arr[0].VersionDatArr[0].VersionDatBgn, 1.0);
    } else {
      EXPECT_THAT(error, EndsWith(c.message));
    }
  }
}

}  // namespace
}  // namespace zavek
