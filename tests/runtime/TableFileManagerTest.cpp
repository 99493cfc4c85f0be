/*
 * Checks the file manager that stores table rows as fixed-length binary records, folds rows of one
 * group into one record and converts the result to text. Rows enter through SaveRecToBuffer after
 * InitFileBuffers, FlushFileBuffers completes the record file, and BinFileToText turns it into
 * delimited lines. Expected bytes and offsets are spelled out, so a change to the record layout
 * shows up here. Later tests cover failures, the shared pool and the progress display.
 */
#include "runtime/TableFileManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "Common/kernel/ExtendedX87.h"
#include "platform/Seam.h"
#include "vocabulary/RecordingShow.h"
#include "TableTestSupport.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/model/MDODatasetFields.h"
#include "platform/Path.h"
#include "vocabulary/SessionShow.h"

namespace zavek {
namespace {

using namespace testing;

const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new BufferLibraryEnv);

// Positive infinity marks a numeric field that has no value.
constexpr long double kInf = HUGE_VALL;

// Copies the ten bytes of an x87 extended number out of the record, since the offset need not be
// aligned. The caller must make sure that off + 10 lies within the data.
long double ExtAt(const std::string& bytes, size_t off) {
  TExtendedX87 x;
  std::memcpy(x.AsBytes, bytes.data() + off, 10);
  return x.Value();
}

// Stores, flushes (with the cut) and converts; returns the text file.
std::string Finish(THandTable& t, TTableFileManager& m) {
  t.Table.FlushFileBuffers();
  EXPECT_GE(m.BinFileToText(&t.Table), 0);
  return t.Read(t.Table.TextFileName());
}

TEST(TableFileManagerTest, LaysOutSlotsAndBlockNumbers) {
  THandTable t;
  t.Add("S", tfSTRING, akMAX, 5);
  t.Add("I", tfINT, akNONE, 10);
  t.Add("L", tfREAL, akLST, 10);  // 10 bytes wide, 35 counted before the block numbers
  t.Add("C", tfINT, akCNT, 23);
  t.Add("U", tfREAL, akSUM, 10);
  t.Add("D", tfDATE, akFST, 10);
  TTableFileManager m(&t.Table);
  // L occupies 10 bytes (13 to 23), while the real sum U occupies 35 (31 to 66).
  const int32_t offsets[] = {0, 5, 13, 23, 31, 66};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(m.SlotOffset(i), offsets[i]) << i;
  // The block numbers start at 101, although D, the last slot, ends at 76: the sum counts 35 bytes
  // for L where its slot takes 10, which leaves 25 bytes between them.
  EXPECT_EQ(m.PosBlockNum(), 5 + 8 + 35 + 8 + 35 + 10);
  // Each of the six fields has a 4-byte block number, so a record is 101 + 24 = 125 bytes long.
  EXPECT_EQ(m.RawResultRecLen(), m.PosBlockNum() + 4 * 6);
  EXPECT_EQ(t.Table.RawResultRecLen, m.RawResultRecLen());
  EXPECT_TRUE(m.InAggrMode());
  EXPECT_EQ(m.IndexKeyLen(), 128);  // I is a grouping field

  THandTable allAggr;
  allAggr.Add("C", tfINT, akCNT, 23);
  TTableFileManager m2(&allAggr.Table);
  // Without a grouping field there is nothing to index by, so the key length is 0.
  EXPECT_EQ(m2.IndexKeyLen(), 0);
}

TEST(TableFileManagerTest, PlainRecordsAreByteExact) {
  THandTable t;
  TMDETableField& s = t.Add("S", tfSTRING, akNONE, 4);
  TMDETableField& i = t.Add("I", tfINT, akNONE, 10);
  TMDETableField& r = t.Add("R", tfREAL, akNONE, 10, 2);
  TTableFileManager m(&t.Table);
  // The table is built by hand, so it must be told its manager; FlushFileBuffers on the table
  // works through this pointer.
  t.Table.TableFileManager = &m;
  m.SaveRecToBuffer(t.Table, 1);  // before InitFileBuffers: nothing
  m.InitFileBuffers();
  ASSERT_TRUE(m.CheckInit());
  THandTable::Text(s, "ab");
  // Integer slots drop the fraction towards zero: -12.7 is stored as -12.
  THandTable::Value(i, -12.7L);
  THandTable::Value(r, 3);
  m.SaveRecToBuffer(t.Table, 7);
  THandTable::Text(s, "");
  THandTable::Value(i, kInf);
  r.CurrExprResultVal = std::nanl("");
  m.SaveRecToBuffer(t.Table, 8);
  t.Table.FlushFileBuffers();

  const std::string dat = t.Read(t.Table.BinFileName());
  // Text 4, integer 8, real 10 and three block numbers of 4 bytes make 34.
  ASSERT_EQ(m.RawResultRecLen(), 4 + 8 + 10 + 12);
  ASSERT_EQ(dat.size(), 2u * 34u);
  EXPECT_EQ(dat.substr(0, 4), "ab  ");
  int64_t iv;
  std::memcpy(&iv, dat.data() + 4, 8);
  EXPECT_EQ(iv, -12);
  EXPECT_EQ(ExtAt(dat, 12), 3.0L);
  EXPECT_EQ(dat.substr(22, 12), std::string(12, '\0'));  // plain block numbers are 0
  // The marker is eight '0' characters, not eight zero bytes, so it stays distinct from a stored
  // number 0.
  EXPECT_EQ(dat.substr(34 + 4, 8), "00000000");           // no integer value
  EXPECT_TRUE(std::isinf(ExtAt(dat, 34 + 12)) && ExtAt(dat, 34 + 12) > 0);  // NaN stored as +inf

  EXPECT_EQ(m.BinFileToText(&t.Table), 2);
  // Both kinds of missing number and the blank text print as empty columns, while the delimiters
  // between them remain.
  EXPECT_EQ(t.Read(t.Table.TextFileName()), "S\tI\tR\r\nab\t-12\t3.00\r\n\t\t\r\n");
}

TEST(TableFileManagerTest, CountsRowsPerGroup) {
  THandTable t;
  TMDETableField& g = t.Add("G", tfSTRING, akNONE, 3);
  TMDETableField& n = t.Add("N", tfINT, akCNT, 23);
  TTableFileManager m(&t.Table);
  t.Table.TableFileManager = &m;
  m.InitFileBuffers();
  for (const char* v : {"a", "b", "a"}) {
    THandTable::Text(g, v);
    // The counter's own value is 0 in every row; the count comes from the folding, not from this
    // number.
    THandTable::Value(n, 0);
    m.SaveRecToBuffer(t.Table, 1);
  }
  // The third row updated the record of "a" in place, so the file grew by two records and not
  // three.
  EXPECT_EQ(m.CurrFileOffset(), 2 * m.RawResultRecLen());
  EXPECT_EQ(Finish(t, m), "G\tN\r\na\t2\r\nb\t1\r\n");
  // The flush cuts the file to the records in use, so its size is an exact multiple of the record
  // length.
  EXPECT_EQ(std::filesystem::file_size(t.Table.BinFileName()), 2u * static_cast<uint64_t>(m.RawResultRecLen()));
}

// Records of 1,000 groups cross block boundaries of the record file; every
// fold must find its group's record whole.
TEST(TableFileManagerTest, FoldsRecordsThatCrossBlockBoundaries) {
  THandTable t;
  TMDETableField& g = t.Add("G", tfSTRING, akNONE, 97);
  TMDETableField& n = t.Add("N", tfINT, akCNT, 23);
  TMDETableField& u = t.Add("U", tfREAL, akSUM, 10);
  TTableFileManager m(&t.Table);
  t.Table.TableFileManager = &m;
  m.InitFileBuffers();
  // A record is 97 + 8 + 35 bytes of slots plus 12 of block numbers, 152 in all, so 1,000 groups
  // take 152,000 bytes. That is well past 65,536, which 152 does not divide evenly.
  constexpr int kGroups = 1000;
  for (int pass = 0; pass < 3; ++pass)
    for (int k = 0; k < kGroups; ++k) {
      THandTable::Text(g, "g" + std::to_string(k));
      THandTable::Value(n, 0);
      THandTable::Value(u, k);
      m.SaveRecToBuffer(t.Table, pass);
    }
  // Three passes over the same keys leave one record per group; a missed lookup would add records
  // and raise this offset.
  ASSERT_EQ(m.CurrFileOffset(), int64_t{kGroups} * m.RawResultRecLen());
  ASSERT_GT(m.CurrFileOffset(), 65536);
  const std::string text = Finish(t, m);
  for (int k : {0, 555, 999}) {
    SCOPED_TRACE(k);
    // Three passes each add k, so group 555 must read 3 rows and the sum 1665.
    const std::string row = "g" + std::to_string(k) + "\t3\t" + std::to_string(3 * k) + "\r\n";
    // The leading line break ties the match to the start of a row.
    EXPECT_NE(text.find("\n" + row), std::string::npos);
  }
}

TEST(TableFileManagerTest, FoldsEachAggregateOfOneGroup) {
  struct Row {
    int32_t Block;
    long double Value;
  };
  struct Case {
    const char* Name;
    enumTypeField Type;
    enumAggrKind Aggr;
    std::vector<Row> Rows;
    const char* Text;  // the field's text in the one row
  };
  // Where the missing value stands matters. A maximum begun without a value takes the later 4, and
  // a sum that has 1.5 skips the gap and reaches 3.5, but a real sum begun without a value stays
  // empty even after a 2 arrives. The -2.5 prints as -2 because its slot is an integer.
  const Case cases[] = {
      {"LST keeps the greatest block", tfREAL, akLST, {{5, 50}, {3, 30}, {4, 40}}, "40"},
      {"LST of an integer slot", tfINT, akLST, {{5, 50}, {3, 30}, {4, 40}}, "40"},
      {"FST keeps the first arrived", tfREAL, akFST, {{5, 50}, {3, 30}}, "50"},
      {"MIN", tfINT, akMIN, {{1, 7}, {1, -2.5L}, {1, 3}}, "-2"},
      {"MAX skips rows without value", tfREAL, akMAX, {{1, 7}, {1, kInf}, {1, 3}}, "7"},
      {"MAX fills a slot without value", tfINT, akMAX, {{1, kInf}, {1, 4}}, "4"},
      {"SUM ignores rows without value", tfREAL, akSUM, {{1, 1.5L}, {1, kInf}, {1, 2}}, "3.5"},
      {"SUM of a group begun without value", tfREAL, akSUM, {{1, kInf}, {1, 2}}, ""},
      {"SUM of integers", tfINT, akSUM, {{1, 2}, {1, 3}}, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THandTable t;
    TMDETableField& g = t.Add("G", tfSTRING, akNONE, 2);
    TMDETableField& v = t.Add("V", c.Type, c.Aggr, 10);
    TTableFileManager m(&t.Table);
    t.Table.TableFileManager = &m;
    m.InitFileBuffers();
    for (const Row& r : c.Rows) {
      THandTable::Text(g, "x");
      THandTable::Value(v, r.Value);
      m.SaveRecToBuffer(t.Table, r.Block);
    }
    EXPECT_EQ(Finish(t, m), std::string("G\tV\r\nx\t") + c.Text + "\r\n");
  }
}

TEST(TableFileManagerTest, SumMaxForCountsTheRowWithTheGreatestFirstArgument) {
  struct Case {
    enumAggrKind Aggr;
    enumTypeField AType;
    const char* Sum;
  };
  // (A 1, B x, 10), (A 3, B x, 7), (A 2, B y, 5): MAX takes 7 + 5, MIN 10 + 5.
  const Case cases[] = {{akSUMMAXFOR, tfINT, "12"}, {akSUMMINFOR, tfINT, "15"}, {akSUMMAXFOR, tfSTRING, "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Aggr) * 10 + c.AType);
    THandTable t;
    TMDODatasetField* a = t.DataSet.Fields().Add();
    a->Id = "A";
    a->TypeField = c.AType;
    a->WidthRec.m = 4;
    TMDODatasetField* b = t.DataSet.Fields().Add();
    b->Id = "B";
    b->TypeField = tfSTRING;
    // The data set fields reach their text through a pointer to a pointer and a pointer to a
    // length, so rewriting these buffers changes the current row without touching the fields.
    char aBuf[8] = {}, bBuf[8] = {};
    char* aPtr = aBuf;
    char* bPtr = bBuf;
    int32_t aLen = 1, bLen = 1;
    a->PValueString = &aPtr;
    a->PValueStringLen = &aLen;
    b->PValueString = &bPtr;
    b->PValueStringLen = &bLen;
    TMDETableField& s = t.Add("S", tfINT, c.Aggr, 10);
    // The first argument, A, decides which row counts; the other, B, splits the rows into sets
    // that each contribute one value. S is the table's single field, so those values add up in one
    // output row.
    s.FuncArgFieldVals = {{"A", a}, {"B", b}};
    TTableFileManager m(&t.Table);
    t.Table.TableFileManager = &m;
    m.InitFileBuffers();
    struct Row {
      int A;
      char B;
      int Value;
    };
    for (const Row& r : {Row{1, 'x', 10}, Row{3, 'x', 7}, Row{2, 'y', 5}}) {
      aBuf[0] = static_cast<char>('0' + r.A);
      // A is set both as text and as a number because the cases declare it as either type. With
      // single digits both orders agree, so the string case also expects 12.
      a->ValueCurrency = TExtendedX87(r.A);
      bBuf[0] = r.B;
      THandTable::Value(s, r.Value);
      m.SaveRecToBuffer(t.Table, 1);
    }
    // The calculation file sits beside the record file and carries the field id in its name.
    const std::string calcFile = ChangeFileExt(t.Table.BinFileName(), "_S.DAT");
    EXPECT_TRUE(std::filesystem::exists(calcFile));
    EXPECT_EQ(Finish(t, m), std::string("S\r\n") + c.Sum + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(calcFile));  // calculation files go with the flush
  }
}

TEST(TableFileManagerTest, PrintsEmptyFieldsForMissingValues) {
  THandTable t;
  TMDETableField& s = t.Add("S", tfSTRING, akNONE, 6);
  TMDETableField& d = t.Add("D", tfDATE, akNONE, 10);
  TMDETableField& i = t.Add("I", tfINT, akNONE, 10);
  d.DateTimeFormat = "dd.mm.yyyy";
  TTableFileManager m(&t.Table);
  t.Table.TableFileManager = &m;
  m.InitFileBuffers();
  THandTable::Text(s, "  ");
  // Day number 0 counts as no date and prints empty, unlike the integer 0 in the second row, which
  // prints as "0".
  d.CurrExprResultVal = 0;
  THandTable::Value(i, kInf);
  m.SaveRecToBuffer(t.Table, 1);
  // Stored in 6 characters with padding; the text output drops the trailing spaces and keeps the
  // inner one.
  THandTable::Text(s, "ab c");
  d.CurrExprResultVal = 45000;  // 15.03.2023
  THandTable::Value(i, 0);
  m.SaveRecToBuffer(t.Table, 1);
  EXPECT_EQ(Finish(t, m), "S\tD\tI\r\n\t\t\r\nab c\t15.03.2023\t0\r\n");
}

TEST(TableFileManagerTest, ConvertsOnlyWholeRecords) {
  THandTable t;
  TMDETableField& s = t.Add("S", tfSTRING, akNONE, 3);
  TTableFileManager m(&t.Table);
  t.Table.TableFileManager = &m;
  m.InitFileBuffers();
  THandTable::Text(s, "abc");
  m.SaveRecToBuffer(t.Table, 1);
  t.Table.FlushFileBuffers();
  {
    std::string dat = t.Read(t.Table.BinFileName());
    // A record here is 3 + 4 = 7 bytes, so the file now has 10 bytes, one whole record and a
    // remainder that must not become a row.
    dat += "xyz";  // a torn second record
    WriteFileAtomic(t.Table.BinFileName(), dat);
  }
  EXPECT_EQ(m.BinFileToText(&t.Table), 1);
  EXPECT_EQ(t.Read(t.Table.TextFileName()), "S\r\nabc\r\n");
  EXPECT_EQ(m.BinFileToText(nullptr), 0);
}

TEST(TableFileManagerTest, RefusesToOpenWithoutTable) {
  TTableFileManager m(nullptr);
  EXPECT_EQ(ErrorOf([&] { m.InitFileBuffers(); }),
            "В TTableFileManager.InitFileBuffers() передан неинициализированный TableInfo.");
  // The flag must be down again even though the call ended in an exception.
  EXPECT_FALSE(m.GetIsInitializing());
}

TEST(TableFileManagerTest, ReportsAnUnwritableRecordFile) {
  THandTable t;
  t.Add("G", tfSTRING, akNONE, 2);
  t.Add("N", tfINT, akCNT, 23);
  // Points the result into a folder that does not exist, before InitFileBuffers tries to open the
  // record file there.
  t.ResultName = t.Dir.File("missing/RES.TXT");
  TTableFileManager m(&t.Table);
  const std::string e = ErrorOf([&] { m.InitFileBuffers(); });
  EXPECT_EQ(e.rfind("Ошибка инициализации буфер-менеджера для таблицы \"T\" в TTableFileManager.InitBM().\r\n", 0),
            0u)
      << e;
  EXPECT_FALSE(m.CheckInit());
}

TEST(TableFileManagerTest, PoolFindsManagersByOperationDataSetAndTable) {
  TTableFileManagerPool::ClearAll();
  THandTable t;
  const std::string key = TTableFileManagerPool::Key(3, "DS1", "T");
  EXPECT_EQ(key, "3_DS1_T");
  EXPECT_EQ(TTableFileManagerPool::Find(key), nullptr);
  // The pool takes ownership; m is a borrowed pointer that is valid until the pool is cleared.
  TTableFileManager* m = TTableFileManagerPool::Add(key, std::make_unique<TTableFileManager>(&t.Table));
  EXPECT_EQ(TTableFileManagerPool::Find(key), m);
  EXPECT_EQ(TTableFileManagerPool::Find("4_DS1_T"), nullptr);
  {
    THandTable copy;
    // Converting for another table also makes the manager refer to that table from then on.
    EXPECT_EQ(m->BinFileToText(&copy.Table), 0);  // no record file yet
    EXPECT_EQ(m->TableInfo(), &copy.Table);
  }
  EXPECT_EQ(m->TableInfo(), nullptr);  // a freed copy is never read
  // A metadata load clears the pool through the facade's seam.
  TScopedInstall<std::function<void()>> before(&SetTableFilesClearer, nullptr);
  // The clearer was just set to none, so the pool can be emptied below just because this call
  // installs one. After that m must not be used.
  InstallTableFiles();
  ClearTableFiles();
  EXPECT_EQ(TTableFileManagerPool::Count(), 0);
}

TEST(TableFileManagerTest, ShowsOneConversionAndKeepsMessagesFlowing) {
  THandTable t;
  TMDETableField& s = t.Add("S", tfSTRING, akNONE, 2);
  TTableFileManager m(&t.Table);
  t.Table.TableFileManager = &m;
  m.InitFileBuffers();
  for (const char* v : {"a", "b"}) {
    THandTable::Text(s, v);
    m.SaveRecToBuffer(t.Table, 1);
  }
  t.Table.FlushFileBuffers();
  TRecordingShow show;
  int hooks = 0;
  // An interval of zero switches off the time limit between calls, so the hook runs for both
  // records. The lambda refers to hooks, which is declared earlier and therefore outlives the
  // installation.
  TScopedInstall<std::function<void()>> hook(
      [](std::function<void()> h) { return SetTableMessagesHook(std::move(h), std::chrono::milliseconds(0)); },
      [&] { ++hooks; });
  m.SetSessionShow(&show);
  EXPECT_EQ(m.BinFileToText(&t.Table), 2);
  // Progress is counted in bytes of the record file: a record is 2 + 4 = 6 bytes, so two of them
  // give a range of 12 with steps at 6 and 12.
  const std::vector<std::string> want = {"caption Формирование аналитических выборок", "start 12 own", "at 6", "at 12",
                                         "stop"};
  EXPECT_EQ(show.Calls, want);
  EXPECT_EQ(hooks, 2);
  EXPECT_EQ(m.BinFileToText(&t.Table), 2);  // the display served once
  EXPECT_EQ(show.Calls.size(), want.size());
}

}  // namespace
}  // namespace zavek
