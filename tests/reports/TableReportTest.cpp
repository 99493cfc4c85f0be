// The table protocol's source objects: the table and its fields as a
// template reads them, the fixed-width rows of the table's text file read
// one at a time, and one protocol file per table.
#include "reports/TableReport.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"

namespace zavek {
namespace {

// Describes a table of three fields, each with a data width and a header width (10 and 6, 5 and 5,
// 8 and 4). It only fills in the text file's name and writes no file, so a test that walks rows
// has to create that file first with records of exactly these widths.
TRepTableSource Table(const std::string& folder, const std::string& id, int64_t rows) {
  TRepTableSource t;
  t.Id = id;
  t.Name = "Table " + id;
  t.Fields = {{"A", "Поле A", 10, 6}, {"B", "B", 5, 5}, {"C", "C", 8, 4}};
  t.RowCount = rows;
  t.TextFileName = folder + "/r_TABLE_" + id + ".TXT";
  t.DataSetId = "ACCOUNTS";
  t.DataSetName = "Счета";
  t.DelimRecords = "\r\n";
  t.DelimFields = ";";
  return t;
}

const TRepTableRows& RowsOf(const TRepTableInfo& info) { return *info.ChildOf<TRepTableRows>(); }

// No text file exists here although the table claims two records, so the model, its counts and
// both row lengths have to come from the description alone.
TEST(TableReport, TableAndFieldsReadTheirOwnIdentifiers) {
  TTempFolder dir;
  auto info = TRepTableInfo::CreateInst(Table(dir.Path(), "T", 2));
  EXPECT_EQ(info->Id(), "T");
  EXPECT_EQ(info->FieldCount, 3);
  EXPECT_EQ(info->FileNameTableTxt, "r_TABLE_T.TXT");
  EXPECT_EQ(info->IDZND, "ACCOUNTS");
  // The order of the two children matters: the fields come first, and the reference cast on the
  // next line throws if Get(0) is anything else.
  ASSERT_EQ(info->Count(), 2);
  const auto& fields = dynamic_cast<TRepTableFields&>(*info->Get(0));
  ASSERT_EQ(fields.Count(), 3);
  EXPECT_EQ(dynamic_cast<TRepTableField&>(*fields.Get(0)).Id(), "A");
  EXPECT_EQ(RowsOf(*info).TextRowLen, 25) << "widths 10, 5, 8 and two one-byte delimiters";
  // The header has its own widths: 6 + 5 + 4 and two delimiters make 17. The CR LF between records
  // is counted in neither length.
  EXPECT_EQ(RowsOf(*info).HeaderRowLen, 17);
}

// The header line is 17 characters and the records are 25, so the iterator has to switch lengths
// after the first row. RowCount is 2 but three rows come out, because the header isn't counted in
// it.
TEST(TableReport, RowsComeHeaderFirstThenFixedWidthRecords) {
  TTempFolder dir;
  const TRepTableSource t = Table(dir.Path(), "T", 2);
  const std::string header = "AAAAAA;BBBBB;CCCC", row1 = "1234567890;12345;12345678", row2 = "abcdefghij;klmno;pqrstuvw";
  WriteFileAtomic(t.TextFileName, header + "\r\n" + row1 + "\r\n" + row2 + "\r\n");
  auto info = TRepTableInfo::CreateInst(t);
  TMDSourceIteratorRef it = info->ChildOf<TRepTableRows>()->GetCommonIterator();
  ASSERT_NE(it, nullptr);
  std::vector<std::string> seen;
  const TMDSource* first = nullptr;
  while (it->HasNext()) {
    TMDSource* row = it->MDSource();
    if (!first) first = row;
    EXPECT_EQ(row, first) << "one row object serves every row";
    // The text is copied at once: the same object holds the next row after the next step, so a
    // kept pointer would show only the latest text.
    seen.push_back(static_cast<TRepTableRow*>(row)->Text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{header, row1, row2}));
}

// Neither table has a file. With no records the iterator is null and nothing is raised, so callers
// must check for null; with three records the absent file raises an error naming the table.
TEST(TableReport, ATableWithoutRecordsHasNoRowsAndAMissingFileFails) {
  TTempFolder dir;
  auto empty = TRepTableInfo::CreateInst(Table(dir.Path(), "E", 0));
  EXPECT_EQ(empty->ChildOf<TRepTableRows>()->GetCommonIterator(), nullptr);
  auto missing = TRepTableInfo::CreateInst(Table(dir.Path(), "M", 3));
  const std::string err = ErrorOf([&] { missing->ChildOf<TRepTableRows>()->GetCommonIterator(); });
  EXPECT_EQ(err.rfind("Ошибка в конструкторе TRowValuesIterator.Create() для таблицы \"M\".\r\n", 0), 0u) << err;
}

// The callback stands in for rendering and takes ownership of each model, which is a root without
// a parent. The protocol's name is the text file's with _REP before the extension.
TEST(TableReport, EachTableGetsItsOwnProtocolAndAFailureStopsTheRest) {
  TTempFolder dir;
  std::vector<std::string> written;
  TTableReport::MakeReport({Table(dir.Path(), "T1", 1), Table(dir.Path(), "T2", 1)},
                           [&](std::unique_ptr<TRepTableInfo> info, const std::string& file) {
                             EXPECT_EQ(info->Parent(), nullptr);
                             written.push_back(info->Id() + " " + file);
                           });
  EXPECT_EQ(written, (std::vector<std::string>{"T1 " + dir.Path() + "/r_TABLE_T1_REP.TXT",
                                               "T2 " + dir.Path() + "/r_TABLE_T2_REP.TXT"}));
  int calls = 0;
  // The callback throws on T1, so T2 is never handed over. The error that comes out puts the
  // method's own line first and the callback's message after the CR LF.
  EXPECT_EQ(ErrorOf([&] {
              TTableReport::MakeReport({Table(dir.Path(), "T1", 1), Table(dir.Path(), "T2", 1)},
                                       [&](std::unique_ptr<TRepTableInfo>, const std::string&) {
                                         ++calls;
                                         throw Exception("нет шаблона");
                                       });
            }),
            "Ошибка в методе TTableReport.MakeReport() при подготовке данных протокола.\r\nнет шаблона");
  EXPECT_EQ(calls, 1);
}

TEST(TableReport, TheTemplateSeesOnlyItsOwnTableAndItsRows) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  TTempFolder dir;
  // The folder given to MakeReport below must hold the template under this very name.
  WriteFileAtomic(dir.File("tabtempl.dat"),
                  Utf8ToCp1251("Таблица $TRepTableInfo.Id$ ($TRepTableInfo.NameZND$), записей $TRepTableInfo.RowCount$: "
                               "${for F in TRepTableInfo.TRepTableFields do $F.Id$=$F.Name$;}"
                               "${for R in TRepTableInfo.TRepTableRows do [$R.Text$]}"));
  // The model's names are windows-1251.
  TRepTableSource full = Table(dir.Path(), "T1", 1), empty = Table(dir.Path(), "T2", 0);
  // The loop goes through pointers so that it changes the two tables themselves. Left in UTF-8,
  // the Cyrillic names would come out garbled when the finished protocol is converted from
  // windows-1251.
  for (TRepTableSource* t : {&full, &empty}) {
    t->DataSetName = Utf8ToCp1251(t->DataSetName);
    t->Fields[0].Name = Utf8ToCp1251(t->Fields[0].Name);
  }
  WriteFileAtomic(full.TextFileName, "AAAAAA;BBBBB;CCCC\r\n1234567890;12345;12345678\r\n");
  TTableReport::MakeReport({full, empty}, dir.Path() + "/");
  // The row loop gives two bracketed rows while RowCount prints 1: the header is walked but not
  // counted.
  EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(full.ProtocolFileName())),
            "Таблица T1 (Счета), записей 1: A=Поле A;B=B;C=C;[AAAAAA;BBBBB;CCCC][1234567890;12345;12345678]");
  EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(empty.ProtocolFileName())),
            "Таблица T2 (Счета), записей 0: A=Поле A;B=B;C=C;")
      << "a table without records walks no rows";
}

// The table has no records, so its missing text file can't be the cause: the failure comes from
// the absent template.
TEST(TableReport, AMissingTemplateFailsBeforeAnyProtocol) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  TTempFolder dir;
  const std::string err = ErrorOf([&] { TTableReport::MakeReport({Table(dir.Path(), "T1", 0)}, dir.Path() + "/"); });
  EXPECT_EQ(err.rfind("Ошибка в методе TTableReport.MakeReport() при подготовке данных протокола.\r\n", 0), 0u) << err;
  EXPECT_FALSE(IsExistingFile(dir.Path() + "/r_TABLE_T1_REP.TXT"));
}

}  // namespace
}  // namespace zavek
