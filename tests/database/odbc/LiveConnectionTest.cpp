// The connection against the run's live PostgreSQL cluster: its database
// "zavek" keeps windows-1251 texts, as an inspection's database does, and
// its role's password holds the characters a connection text must brace.
#include <unistd.h>  // getpid

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LiveDatabase.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

using Type = TDbParam::Type;
using test::DbErrorOf;

// Adds nothing to the fixture; it gives these tests their suite name, while the base skips them
// when no cluster is ready.
class LiveConnection : public test::LivePgTest {};

TEST_F(LiveConnection, ConnectsAndDisconnectsLeavingItClosed) {
  auto db = Connect();
  ASSERT_TRUE(db->Connected());
  auto who = db->Open("select current_user, current_database(), current_setting('server_encoding')");
  ASSERT_EQ(who->RowCount(), 1);
  EXPECT_EQ(who->Text(0, 0), Pg().Role);
  EXPECT_EQ(who->Text(0, 1), "zavek");
  EXPECT_EQ(who->Text(0, 2), "WIN1251");

  db->Disconnect();
  EXPECT_FALSE(db->Connected());
  EXPECT_EQ(DbErrorOf([&] { db->Execute("select 1"); }).what(), std::string("Нет подключения к базе данных."));
  // Connect on an open connection closes it first; the object serves again.
  db->Connect(DbConnectParams(Pg().Access()));
  // The second call in a row finds the connection open, which is the case under test.
  db->Connect(DbConnectParams(Pg().Access()));
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(db->Open("select 2")->Text(0, 0), "2");
}

// The reader is a second session, so it sees the 7 only if the insert was committed without being
// asked. That rules out a temporary table, which other sessions cannot see; the process id in the
// name keeps simultaneous runs apart.
TEST_F(LiveConnection, EveryStatementCommitsOnItsOwn) {
  auto writer = Connect();
  auto reader = Connect();
  const std::string table = "AUTOCOMMIT_" + std::to_string(::getpid());
  writer->Execute("create table " + table + " (ID int)");
  writer->Execute("insert into " + table + " values (?)", {TDbParam::Int(7)});
  EXPECT_EQ(reader->Open("select ID from " + table)->Text(0, 0), "7");
  reader->Execute("drop table " + table);
}

TEST_F(LiveConnection, WrongPasswordIsRefusedWithoutShowingIt) {
  TDbServerAccess a = Pg().Access();
  // Semicolon and braces make this value go through the bracing of the connection text, so the
  // refusal comes from the server's password check and not from a text cut short at "Wrong".
  a.Password = "Wrong;pw{1}";
  auto db = test::NewTestConnection();
  const EDbError e = DbErrorOf([&] { db->Connect(DbConnectParams(a)); });
  const std::string text = e.what();
  EXPECT_NE(text.find("password authentication failed"), std::string::npos) << text;
  EXPECT_NE(text.find("[08001]"), std::string::npos) << text;
  EXPECT_EQ(text.find("Wrong;pw{1}"), std::string::npos) << text;
  EXPECT_EQ(text.find(Pg().Password), std::string::npos) << text;
  EXPECT_FALSE(db->Connected());
}

TEST_F(LiveConnection, ParametersReachTheirColumnsAndNullsKeepTheirType) {
  auto db = Connect();
  db->Execute("create temporary table T (ID bigint, NAME varchar(100), AMOUNT double precision, MADE timestamp, "
              "DATA bytea)");
  // The length is given because the first byte is zero, and a plain literal would yield an empty
  // string. The zero, the 0xff and the semicolon must come back unchanged from the bytea column.
  const std::string bytes("\x00\x01\xff;", 4);
  EXPECT_EQ(db->Execute("insert into T values (?, ?, ?, ?, ?)",
                        {TDbParam::Int(1), TDbParam::Str("Проверка ёЁ"), TDbParam::Real(12.5),
                         TDbParam::Date("2024-02-29 13:45:10.250"), TDbParam::Bytes(bytes)}),
            1);
  EXPECT_EQ(db->Execute("insert into T values (?, ?, ?, ?, ?)",
                        {TDbParam::Int(2), TDbParam::Null(Type::Text), TDbParam::Null(Type::Float),
                         TDbParam::Null(Type::DateTime), TDbParam::Null(Type::Blob)}),
            1);
  // The third row sets an empty text, which must stay distinct from the null of the second row,
  // and a date without a time, which reads back as midnight.
  EXPECT_EQ(db->Execute("insert into T (ID, NAME, MADE) values (?, ?, ?)",
                        {TDbParam::Int(3), TDbParam::Str(""), TDbParam::Date("2024-03-01")}),
            1);

  auto rows = db->Open("select ID, NAME, AMOUNT, MADE, DATA from T order by ID");
  ASSERT_EQ(rows->RowCount(), 3);
  ASSERT_EQ(rows->ColumnCount(), 5);
  // PostgreSQL folds unquoted names to lower case, so MADE is reported as "made".
  EXPECT_EQ(rows->ColumnName(3), "made");
  EXPECT_EQ(rows->Text(0, 1), "Проверка ёЁ");
  EXPECT_EQ(rows->Text(0, 2), "12.5");
  // The fraction comes back without its trailing zero: .250 was sent and .25 is read.
  EXPECT_EQ(rows->Text(0, 3), "2024-02-29 13:45:10.25");
  EXPECT_EQ(rows->Value(0, 4), bytes);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(rows->Value(1, c), std::nullopt) << c;
  EXPECT_EQ(rows->Value(2, 1), std::string());
  EXPECT_EQ(rows->Text(2, 3), "2024-03-01 00:00:00");

  // A null reaches the server with its type, so that a date column gets a
  // null date. (psqlODBC sends texts and reals untyped, and the column they
  // go into gives their type, as the nulls of the second row show.)
  struct Case {
    TDbParam param;
    const char* type;
  };
  const Case cases[] = {
      {TDbParam::Null(Type::DateTime), "timestamp without time zone"},
      {TDbParam::Date("2024-01-01 10:00:00"), "timestamp without time zone"},
      {TDbParam::Null(Type::Integer), "bigint"},
      {TDbParam::Null(Type::Blob), "bytea"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(db->Open("select pg_typeof(?)::text", {c.param})->Text(0, 0), c.type);
  }

  // Execute returns the number of rows touched: IDs 2 and 3 match here, which gives 2, and the
  // delete below matches none, which gives 0 and no error.
  EXPECT_EQ(db->Execute("update T set AMOUNT = ? where ID >= ?", {TDbParam::Real(1), TDbParam::Int(2)}), 2);
  EXPECT_EQ(db->Execute("delete from T where ID = ?", {TDbParam::Int(99)}), 0);
  EXPECT_EQ(DbErrorOf([&] { db->Execute("insert into T (MADE) values (?)", {TDbParam::Date("2024-02-30x")}); }).what(),
            std::string("Недопустимое значение даты и времени \"2024-02-30x\" параметра 1."));
}

// The same text goes in once as a parameter and once inside the statement, because the two take
// different routes through the driver and both must end as the same bytes.
TEST_F(LiveConnection, CyrillicTextIsKeptInTheDatabasesCodePage) {
  auto db = Connect();
  db->Execute("create temporary table T (NAME varchar(100))");
  const std::string text = "Съешь же ещё этих мягких французских булок";
  db->Execute("insert into T values (?)", {TDbParam::Str(text)});
  db->Execute("insert into T values ('" + text + "')");
  auto rows = db->Open("select NAME, length(NAME), octet_length(NAME), encode(convert_to(NAME, 'WIN1251'), 'hex') "
                       "from T");
  ASSERT_EQ(rows->RowCount(), 2);
  std::string hex;
  // Builds the expected dump byte by byte, high half first: the opening "С" is 0xD1 in
  // windows-1251 and adds "d1", as the server's encode writes it.
  for (unsigned char c : Utf8ToCp1251(text)) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rows->Text(r, 0), text);
    // One byte a letter: the server holds windows-1251, not UTF-8 bytes.
    EXPECT_EQ(rows->Text(r, 1), rows->Text(r, 2));
    EXPECT_EQ(rows->Text(r, 3), hex);
  }
  // A character that windows-1251 lacks is the server's error, not a "?".
  const EDbError e = DbErrorOf([&] { db->Execute("insert into T values (?)", {TDbParam::Str("漢字")}); });
  // 22P05 is PostgreSQL's code for a character the target encoding cannot hold. The count after it
  // shows that the refused insert left no third row and that the connection still works.
  EXPECT_EQ(e.SqlState(), "22P05") << e.what();
  EXPECT_EQ(db->Open("select count(*) from T")->Text(0, 0), "2");
}

// The outer result must survive other statements on the same connection, as happens when a child
// query runs for each parent row. Parent 2 has no children and gives "2:", so an empty inner
// result is covered too.
TEST_F(LiveConnection, QueryOpenedInsideTheRowsOfAnother) {
  auto db = Connect();
  db->Execute("create temporary table P (ID int)");
  db->Execute("create temporary table C (P_ID int, NAME varchar(10))");
  db->Execute("insert into P values (1), (2), (3)");
  db->Execute("insert into C values (1, 'a'), (1, 'b'), (3, 'c')");
  auto outer = db->Open("select ID from P order by ID");
  ASSERT_EQ(outer->RowCount(), 3);
  std::vector<std::string> seen;
  for (int r = 0; r < outer->RowCount(); ++r) {
    const int id = std::stoi(outer->Text(r, 0));
    auto inner = db->Open("select NAME from C where P_ID = ? order by NAME", {TDbParam::Int(id)});
    std::string names;
    for (int i = 0; i < inner->RowCount(); ++i) names += inner->Text(i, 0);
    seen.push_back(std::to_string(id) + ":" + names);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1:ab", "2:", "3:c"}));
  // Read again after the inner queries, the last outer row must still hold its own value.
  EXPECT_EQ(outer->Text(2, 0), "3");
}

// Value tells a null (nullopt) from an empty text, whereas Text gives "" for both; code that cares
// about the difference has to use Value.
TEST_F(LiveConnection, ResultTellsNullsFromEmptyTexts) {
  auto db = Connect();
  auto rows = db->Open("select null::int as A, '' as B, null::timestamp as C, 'x' as D");
  ASSERT_EQ(rows->RowCount(), 1);
  ASSERT_EQ(rows->ColumnCount(), 4);
  EXPECT_EQ(rows->ColumnName(0), "a");
  EXPECT_EQ(rows->Value(0, 0), std::nullopt);
  EXPECT_EQ(rows->Value(0, 1), std::string());
  EXPECT_EQ(rows->Value(0, 2), std::nullopt);
  EXPECT_EQ(rows->Text(0, 2), "");
  EXPECT_EQ(rows->Value(0, 3), std::string("x"));
  // Rows and columns count from zero, so row 1 is already past the single row, and the message
  // repeats the index as given.
  EXPECT_EQ(DbErrorOf([&] { rows->Value(1, 0); }).what(),
            std::string("Нет значения в строке 1, столбце 0 результата запроса."));

  // A query without rows still describes its columns.
  auto none = db->Open("select 1 as A, 2 as B where false");
  EXPECT_EQ(none->RowCount(), 0);
  EXPECT_EQ(none->ColumnCount(), 2);
  // A long text comes whole, in however many pieces the driver gives it.
  auto wide = db->Open("select repeat('Я', 10000) || 'end'");
  // "Я" takes two bytes in UTF-8, so the expected text is 20003 bytes long; the "end" mark shows
  // that the tail was not lost.
  EXPECT_EQ(wide->Text(0, 0), [] {
    std::string s;
    for (int i = 0; i < 10000; ++i) s += "Я";
    return s + "end";
  }());
}

TEST_F(LiveConnection, FailedStatementLeavesTheConnectionServing) {
  auto db = Connect();
  const EDbError e = DbErrorOf([&] { db->Open("select * from NO_SUCH_TABLE"); });
  // 42P01 is PostgreSQL's code for an undefined table, and 42601 below is its code for a syntax
  // error. After each failure a plain query has to succeed, which it could not do inside a
  // transaction left aborted.
  EXPECT_EQ(e.SqlState(), "42P01") << e.what();
  EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(db->Open("select 3")->Text(0, 0), "3");
  EXPECT_EQ(DbErrorOf([&] { db->Execute("selec 1"); }).SqlState(), "42601");
  EXPECT_EQ(db->Open("select ?", {TDbParam::Str("после ошибки")})->Text(0, 0), "после ошибки");
}

// COPY from a file name is carried out by the server process, so the role needs the right to read
// server files and the path must make sense on the server's machine.
TEST_F(LiveConnection, RoleLoadsFilesTheServerReads) {
  // The PostgreSQL loader has the server read the block's file itself.
  const std::string file = Pg().SocketDir + "/load-" + std::to_string(::getpid()) + ".txt";
  {
    // The inner block closes the stream, so the bytes are on disk before the server opens the
    // file.
    std::ofstream out(file, std::ios::binary);
    out << Utf8ToCp1251("1;Иванов\n2;Пётр\n");
  }
  // The server may run under another account, so the file is opened to group and others whatever
  // the umask left.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::others_read | std::filesystem::perms::group_read);
  auto db = Connect();
  db->Execute("create temporary table L (ID int, NAME varchar(20))");
  db->Execute("copy L from '" + file + "' with (format text, delimiter ';', encoding 'WIN1251')");
  std::filesystem::remove(file);
  auto rows = db->Open("select NAME from L order by ID");
  ASSERT_EQ(rows->RowCount(), 2);
  EXPECT_EQ(rows->Text(1, 0), "Пётр");
}

}  // namespace
}  // namespace zavek
