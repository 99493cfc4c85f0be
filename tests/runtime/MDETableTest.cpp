/*
 * Checks a run-time table from a single field's text up to the finished files. The first tests
 * feed values straight to fields of a hand-made table; the later ones prepare tables from a model,
 * push rows through MakeNewRecord and read back the text file and its XML description. For rows
 * the order is prepare, InitFileBuffers, MakeNewRecord, FlushFileBuffers, SaveTableData. File
 * managers live in a pool shared by the whole process, so the tests that prepare tables empty it
 * to keep managers from leaking into one another.
 */
#include "runtime/MDETable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TableTestSupport.h"
#include "rules/ModelRig.h"
#include "runtime/TableFileInfo.h"

namespace zavek {
namespace {

using namespace testing;

TEST(MDETableTest, NumbersGivenAsTextAreCheckedBeforeTheyCount) {
  struct Case {
    enumTypeField Type;
    const char* Text;
    bool HasValue;
    long double Value;
    const char* Buffer;  // the field's text, width 6
  };
  // Input may use a point or a comma whatever separator the field prints with: "2.5" comes out as
  // "  2,50". An integer field keeps the fraction in its value but prints the whole part, so
  // "12.5" gives 12.5 and "    12".
  const Case cases[] = {
      {tfINT, "12.5", true, 12.5L, "    12"},  // the digits before the separator match
      {tfINT, "-3,9", true, -3.9L, "    -3"},
      {tfINT, "012", false, 0, "      "},
      {tfINT, "", false, 0, "      "},
      {tfINT, "12345678901234567890", false, 0, "      "},  // 20 characters without separator
      {tfINT, "1x", false, 0, "      "},                    // not a number
      {tfREAL, "3", true, 3, "  3,00"},
      {tfREAL, "2.5", true, 2.5L, "  2,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    THandTable t;
    TMDETableField& f = t.Add("F", c.Type, akNONE, 6, 2);
    f.FmtSettings.DecimalSeparator = ',';
    TCapturedLog log;
    f.FieldMakeResult(c.Text, static_cast<int32_t>(std::strlen(c.Text)), true, 0);
    // A missing value is held as a non-finite number, so isfinite tells whether the text was
    // accepted.
    EXPECT_EQ(std::isfinite(f.CurrExprResultVal), c.HasValue);
    if (c.HasValue) {
      EXPECT_EQ(f.CurrExprResultVal, c.Value);
    }
    EXPECT_EQ(std::string(f.StrExprResultBuff.data(), 6), c.Buffer);
    // Of the refused texts just "1x" is logged as an error; the empty text, "012" and the 20-digit
    // number quietly leave the field without a value.
    EXPECT_EQ(log.Has("Ошибка вычисления значения поля \"F\" в методе TMDETableField.FieldMake():"),
              std::string(c.Text) == "1x");
  }
}

TEST(MDETableTest, ATextLongerThanItsFieldIsRefused) {
  THandTable t;
  TMDETableField& s = t.Add("S", tfSTRING, akNONE, 3);
  s.FieldMakeResult("abc", 3, true, 0);
  // The length is checked before anything is copied, which is why the earlier "abc" survives the
  // refused call.
  EXPECT_EQ(ErrorOf([&] { s.FieldMakeResult("abcd", 4, true, 0); }),
            "Длина результата вычисления выражения \"S\" больше допустимой длины: получили 4 при ограничении 3.");
  EXPECT_EQ(std::string(s.StrExprResultBuff.data(), 3), "abc");  // untouched
  // A date whose format is longer than the field is refused the same way.
  TMDETableField& d = t.Add("D", tfDATE, akNONE, 4);
  d.DateTimeFormat = "dd.mm.yyyy";
  // With the third argument false the number is used instead of the text: 45000 is the day
  // 15.03.2023, ten characters in this format against a width of 4.
  EXPECT_NE(ErrorOf([&] { d.FieldMakeResult(nullptr, 0, false, 45000); }).find("получили 10 при ограничении 4"),
            std::string::npos);
}

TEST(MDETableTest, HeaderWidthIsAtLeastTheFieldId) {
  THandTable t;
  TMDETableField& a = t.Add("LONGNAME", tfSTRING, akNONE, 3);
  TMDETableField& d = t.Add("D", tfDATE, akNONE, 3);
  d.DateTimeFormat = "dd.mm.yyyy";
  EXPECT_EQ(t.Table.FieldTextSize(a, false), 3);
  // The id LONGNAME has 8 characters and the column 3, so a column with a header needs 8.
  EXPECT_EQ(t.Table.FieldTextSize(a, true), 8);
  // A date column takes its size from its format, 10 characters, and not from the declared width
  // of 3.
  EXPECT_EQ(t.Table.FieldTextSize(d, false), 10);
}

// The pointer exists so that its initializer registers the environment before the tests run;
// googletest owns the object and deletes it.
const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new BufferLibraryEnv);

// A table of the rig's data set prepared through the rule engine.
struct TTableRig {
  test::TModelRig Rig;
  TTempFolder Dir{"zavek_table"};
  // Initialized from Dir, so it must stay below it. Prepare hands out its address, so the string
  // has to live as long as the table uses it.
  std::string ResultName = Dir.File("RES.TXT");
  TMDOTable Model{nullptr};
  // Declared last and so destroyed first, while the model, the data set and the result name it was
  // prepared from still exist.
  TMDETable Table;

  TTableRig() {
    Model.Id = "T";
    Rig.Model.Id = "DS1";
    Rig.Model.DelimFields = "\t";
    Rig.Model.DelimRecords = "\r\n";
    Rig.AddField("G", tfSTRING).Description.WidthRec.m = 4;
  }
  TMDOTableField& Field(const char* id, enumTypeField type, enumAggrKind aggr, const char* expression) {
    TMDOTableField* f = Model.Fields().Add();
    f->Id = id;
    f->Name = id;
    f->TypeField = type;
    f->AggrKind = aggr;
    f->Expression = expression;
    // Read after Add, so the count includes the new field and numbering starts at 1.
    f->NPP = Model.Fields().GetCount();
    return *f;
  }
  // npp becomes the first part of the key under which the pool keeps the file manager, as in
  // "1_DS1_T".
  void Prepare(int32_t npp = 1) { Table.PrepBy(&Model, Rig.DataSet, &Rig.Model, &ResultName, npp); }
};

TEST(MDETableTest, CountsRowsByGroupAndDescribesTheTextFile) {
  TTableFileManagerPool::ClearAll();
  TTableRig t;
  t.Field("G", tfSTRING, akNONE, "G");
  t.Field("N", tfINT, akCNT, "G");
  t.Prepare();
  // One aggregate field, N, is enough to put the table into aggregate mode; G then serves as the
  // grouping key.
  ASSERT_TRUE(t.Table.InAggrMode);
  EXPECT_EQ(t.Table.Fields().Item(1).MaxExprResultLen, 23);
  ASSERT_NE(t.Table.TableFileManager, nullptr);
  EXPECT_EQ(TTableFileManagerPool::Find("1_DS1_T"), t.Table.TableFileManager);
  t.Table.TableFileManager->InitFileBuffers();
  // Three rows make two groups: the second "a" is folded into the first record, giving a 2 and b 1
  // in order of first arrival.
  for (const char* g : {"a", "b", "a"}) {
    t.Rig.Field("G").Set(g);
    t.Table.MakeNewRecord(1);
  }
  // Flushing comes first because SaveTableData reads the record file to produce the text.
  t.Table.FlushFileBuffers();
  t.Table.SaveTableData();
  EXPECT_EQ(t.Table.RowCount(), 2);
  EXPECT_EQ(ReadWholeFile(t.Dir.File("RES_TABLE_T.TXT")), "G\tN\r\na\t2\r\nb\t1\r\n");
  TMDTableInfoRoot info;
  ASSERT_TRUE(info.LoadTableInfo(t.Dir.File("RES_TABLE_T_INF.XML")));
  EXPECT_EQ(info.RowCount, 2);
  ASSERT_NE(info.Fields()->GetField(1), nullptr);
  // The described size is 18 although the count field reserves 23 characters for its text.
  EXPECT_EQ(info.Fields()->GetField(1)->FieldSize, "18");
  TTableFileManagerPool::ClearAll();
}

TEST(MDETableTest, RulesSelectTheRowsAndEmptyTablesWriteNoDescription) {
  TTableFileManagerPool::ClearAll();
  TTableRig t;
  t.Field("G", tfSTRING, akNONE, "G");
  TMDORule* r = t.Model.Rules().Add();
  r->ID = "R1";
  r->Expression = "STRLEN(G) = 1";
  r->IsActive = raActiveOn;
  r->ActionFalse = "STOP";
  t.Prepare(2);
  ASSERT_FALSE(t.Table.InAggrMode);
  t.Table.TableFileManager->InitFileBuffers();
  // "ab" has length 2, so the rule is false and its STOP action drops the row; "c" has length 1
  // and is stored.
  for (const char* g : {"ab", "c"}) {
    t.Rig.Field("G").Set(g);
    t.Table.MakeNewRecord(1);
  }
  t.Table.FlushFileBuffers();
  t.Table.SaveTableData();
  EXPECT_EQ(ReadWholeFile(t.Dir.File("RES_TABLE_T.TXT")), "G\r\nc\r\n");

  // No row passes: no description, RowCount 0.
  t.Table.TableFileManager->InitFileBuffers();
  // Opening the buffers again starts an empty record file, so the "c" stored earlier does not
  // count towards the RowCount of 0 below.
  t.Rig.Field("G").Set("ab");
  t.Table.MakeNewRecord(1);
  t.Table.FlushFileBuffers();
  // The first save left a description behind. It is removed here so that its absence afterwards
  // proves the second save wrote none.
  std::filesystem::remove(t.Dir.File("RES_TABLE_T_INF.XML"));
  t.Table.SaveTableData();
  EXPECT_EQ(t.Table.RowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(t.Dir.File("RES_TABLE_T_INF.XML")));
  TTableFileManagerPool::ClearAll();
}

TEST(MDETableTest, PreparationFailuresNameTheTableAndTheField) {
  TTableRig t;
  // The rig adds the field G but no X, so the arguments of SUMMAXFOR cannot be resolved and
  // preparation fails.
  t.Field("S", tfINT, akSUMMAXFOR, "STRLEN(G)").AggrExpression = "SUMMAXFOR(X,G)";
  const std::string e = ErrorOf([&] { t.Prepare(); });
  EXPECT_EQ(e.rfind("Ошибка подготовки полей выборки \"T\".\r\nСбой подготовки TableFieldsInfos:\r\n"
                    "Ошибка подготовки поля \"S\".\r\n",
                    0),
            0u)
      << e;
  TTableFileManagerPool::ClearAll();
}

TEST(MDETableTest, TableListPreparesEveryModelTableFindsAndDeletes) {
  TTableFileManagerPool::ClearAll();
  TTableRig t;
  for (const char* id : {"T", "U"}) {
    TMDOTable* m = t.Rig.Model.Tables().Add();
    m->Id = id;
    TMDOTableField* f = m->Fields().Add();
    f->Id = "G";
    f->Name = "G";
    f->TypeField = tfSTRING;
    f->AggrKind = akNONE;
    f->Expression = "G";
    f->NPP = 1;
  }
  TMDETables tables;
  tables.PrepBy(t.Rig.Model.Tables(), t.Rig.DataSet, &t.Rig.Model, &t.ResultName, 3);
  ASSERT_EQ(tables.Count(), 2);
  EXPECT_EQ(tables.Items(1)->Id(), "U");
  // The pool key ends with the table id, so two tables of one data set and operation get separate
  // managers.
  EXPECT_NE(tables.Items(0)->TableFileManager, tables.Items(1)->TableFileManager);
  EXPECT_EQ(tables.TableByID("u"), nullptr);
  EXPECT_EQ(tables.TableByID("u", {fbsIgnoreCase}), tables.Items(1));
  EXPECT_EQ(ErrorOf([&] { tables.TableByID("V", {fbsExceptionIfNull}); }),
            "Сбой поиска Table, связанной с операцией по идентификатору \"V\".\r\n"
            "Не найдена Table связанная с операцией по идентификатору \"V\".");

  // With two tables the valid indexes are 0 and 1; these are the nearest values outside on either
  // side.
  for (int32_t bad : {-1, 2})
    EXPECT_EQ(ErrorOf([&] { tables.Del(bad); }),
              "Сбой удаления информации о таблице из списка.\r\n"
              "Индекс элемента AMDETables[] выходит за границы списка.");
  tables.Del(0);
  ASSERT_EQ(tables.Count(), 1);
  EXPECT_EQ(tables.Items(0)->Id(), "U");

  // A table that cannot be prepared fails inside the list's text.
  t.Rig.Model.Tables().Items(1)->Fields().Items(0)->Expression = "NOSUCHFIELD";
  // Del(0) removed a run-time table and left the model alone, so U is still the model's second
  // table and the failure is reported for it.
  const std::string e = ErrorOf([&] { tables.PrepBy(t.Rig.Model.Tables(), t.Rig.DataSet, &t.Rig.Model, &t.ResultName, 3); });
  EXPECT_EQ(e.rfind("Сбой подготовки выборок в TMDETables.PrepBy().\r\nОшибка подготовки полей выборки \"U\".", 0), 0u) << e;
  TTableFileManagerPool::ClearAll();
}

}  // namespace
}  // namespace zavek
