/*
 * Checks the XML description written beside a table's text file: how columns are described, how
 * separators survive the trip, and what happens when saving or loading fails. The description is
 * created from a hand-made table, saved, compared with a stored sample and loaded into a fresh
 * object. Separators are escaped for the file but must read as plain characters in memory before
 * and after a save.
 */
#include "runtime/TableFileInfo.h"

#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

using namespace testing;

std::string Golden(const char* name) { return ReadWholeFile(std::string(ZAVEK_TEST_DATA_DIR) + "/runtime/" + name); }

// The description of a table with every kind of column size.
struct TDescribed : THandTable {
  TDescribed() {
    DataSet.DateFormat = "dd.mm.yyyy";
    DataSet.TimeFormat = "hh:nn:ss";
    DataSet.DtTmFormat = "dd.mm.yyyy hh:nn:ss";
    DataSet.DecimalSep = ',';
    Add("R", tfREAL, akNONE, 20, 2);
    Add("N", tfINT, akCNT, 23);
    Add("S", tfINT, akSUM, 20);
    Add("T", tfSTRING, akMAX, 40);
    // Takes its format from the data set, so DateFormat has to be assigned before this line.
    Add("D", tfDATE, akNONE, 10).DateTimeFormat = DataSet.DateFormat;
  }
};

TEST(TableFileInfoTest, DescribesColumnsAndEscapesSeparators) {
  TDescribed t;
  std::unique_ptr<TMDTableInfoRoot> root = TMDTableInfoRoot::CreateInst(t.Table);
  ASSERT_NE(root->Fields(), nullptr);
  struct Case {
    const char* Id;
    const char* Type;
    const char* Size;
  };
  // Sizes are not plain copies of the widths: the count field of width 23 is described as 18, the
  // sum of width 20 as 19 and the real of width 20 with 2 decimals as 16.2. A date gets an empty
  // size.
  const Case cases[] = {{"R", "REAL", "16.2"}, {"N", "INT", "18"}, {"S", "INT", "19"}, {"T", "STRING", "40"},
                        {"D", "DATE", ""}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].Id);
    const TMDTableInfoField* f = root->Fields()->GetField(i);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FieldId, cases[i].Id);
    EXPECT_EQ(f->FieldType, cases[i].Type);
    EXPECT_EQ(f->FieldSize, cases[i].Size);
  }
  // Index 5 is one past the last column and yields null instead of an error.
  EXPECT_EQ(root->Fields()->GetField(5), nullptr);
  EXPECT_EQ(root->FXMLFileName, t.Dir.File("RES_TABLE_T_INF.XML"));

  root->SaveTableInfo();
  EXPECT_EQ(root->FieldDelimiter, "\t");  // unescaped again in memory
  EXPECT_EQ(root->RowDelimiter, "\r\n");
  EXPECT_EQ(ReadWholeFile(root->FXMLFileName), Golden("tables_inf.xml"));

  TMDTableInfoRoot back;
  // A file that does not exist is an ordinary false; a file that exists but cannot be parsed
  // throws, as the last test shows.
  EXPECT_FALSE(back.LoadTableInfo(t.Dir.File("none.xml")));
  ASSERT_TRUE(back.LoadTableInfo(root->FXMLFileName));
  EXPECT_EQ(back.FieldDelimiter, "\t");
  EXPECT_EQ(back.RowDelimiter, "\r\n");
  EXPECT_EQ(back.TableName, t.Model.Name);
  ASSERT_NE(back.Fields(), nullptr);
  ASSERT_NE(back.Fields()->GetField(3), nullptr);
  EXPECT_EQ(back.Fields()->GetField(3)->FieldSize, "40");
}

TEST(TableFileInfoTest, RestoresSeparatorsAfterAFailedSave) {
  TDescribed t;
  std::unique_ptr<TMDTableInfoRoot> root = TMDTableInfoRoot::CreateInst(t.Table);
  // The folder "missing" is never created, so writing fails after the object is complete.
  root->FXMLFileName = t.Dir.File("missing/INF.XML");
  const std::string e = ErrorOf([&] { root->SaveTableInfo(); });
  EXPECT_EQ(e.rfind("Ошибка сохранения описания TableFileInfo в файл \"" + root->FXMLFileName + "\".\r\n", 0), 0u) << e;
  // The failure path must restore the separators too, or the object would keep their escaped
  // forms.
  EXPECT_EQ(root->FieldDelimiter, "\t");
  EXPECT_EQ(root->RowDelimiter, "\r\n");
}

TEST(TableFileInfoTest, RefusesAMalformedDescription) {
  TTempFolder dir;
  const std::string path = dir.File("bad.xml");
  // Both elements are left open, so the parser reaches the end of the text inside FIELDS.
  WriteFileAtomic(path, "<?xml version=\"1.0\"?><TABLEINFO><FIELDS>");
  TMDTableInfoRoot root;
  const std::string e = ErrorOf([&] { root.LoadTableInfo(path); });
  EXPECT_EQ(e.rfind("Ошибка загрузки описания TableFileInfo из файла \"" + path + "\".\r\n", 0), 0u) << e;
}

}  // namespace
}  // namespace zavek
