#include "database/DbDialect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"

namespace zavek {
namespace {

using K = TDbStatementKind;

// The texts the upload has always sent, as they are written down for it.
struct TQuoted {
  TDbDialect Dialect;
  K Kind;
  const char* Text;
};
const TQuoted kQuoted[] = {
    {TDbDialect::MsSql, K::TableExists, "select OBJECT_ID('%s', 'U')"},
    {TDbDialect::MsSql, K::TableExistsByName, "select OBJECT_ID('%s', 'U')"},
    {TDbDialect::MsSql, K::TableIsEmpty, "select top 1 0 from %s"},
    {TDbDialect::MsSql, K::TableColumns,
     "select COLUMN_NAME, ORDINAL_POSITION, IS_NULLABLE from %s.INFORMATION_SCHEMA.COLUMNS where TABLE_NAME = %s"},
    {TDbDialect::MsSql, K::ColumnIsComputed,
     "select is_computed from %s.sys.columns where object_id = object_id(%s) and Name = %s"},
    {TDbDialect::MsSql, K::DropTable, "drop table %s"},
    {TDbDialect::MsSql, K::DeleteRows, "delete from %s"},
    {TDbDialect::MsSql, K::TruncateTable, "truncate table %s"},
    {TDbDialect::MsSql, K::CreateMessages,
     "create table %s (ID int IDENTITY (1,1) NOT NULL,SESS_ID int,N int,DATASET varchar(255),DESCR varchar(4000),"
     "HASH_CFG varchar(128))"},
    {TDbDialect::MsSql, K::CreateDsMessages, "create table %s (ROW_GUID varchar(36),MESS_ID int)"},
    {TDbDialect::MsSql, K::CreateFiles,
     "create table %s (FGUID varchar(32),AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE "
     "numeric(20,0),DATECREATE date,DATEMODIFY date,DATEOPEN date,HASHCALC varchar(4000),HASHENTRY varchar(4000))"},
    {TDbDialect::MsSql, K::CreateArchives,
     "create table %s (AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE numeric(20,0),DATECREATE "
     "date,DATEMODIFY date,DATEOPEN date)"},
    {TDbDialect::MsSql, K::CreateBad, "create table %s (%s)"},
    {TDbDialect::MsSql, K::BadRowGuidColumn, "ROWGUID varchar(36) null "},
    {TDbDialect::MsSql, K::CreateWork, "create table %s %s"},
    {TDbDialect::MsSql, K::InsertFile,
     "insert into %s (FGUID, AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN, HASHCALC, HASHENTRY) "
     "values (:FGUID, :AGUID, :NAME, :FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN, :HASHCALC, :HASHENTRY)"},
    {TDbDialect::MsSql, K::InsertArchive,
     "insert into %s (AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN) values (:AGUID, :NAME, "
     ":FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN)"},
    {TDbDialect::MsSql, K::InsertFilesInSession,
     "INSERT INTO ZVK_FilesInSession (Sess_ID, IndexFile, Operation_Name, FileName) select %d as sess_id, %d as "
     "IndexFile, %s as Operation_Name, %s as FileName"},
    {TDbDialect::MsSql, K::MessageNewId, "select ident_current('%s')"},
    {TDbDialect::MsSql, K::InsertCfgFile,
     "INSERT INTO ZVK_CFG_Files(sess_id, hash, Data) output inserted.id select  %d as sess_id, %s AS hash, * FROM "
     "OPENROWSET(BULK N%s, SINGLE_BLOB) AS Data"},
    {TDbDialect::MsSql, K::BulkInsertDateFormat, "set dateformat %s\r\n"},
    {TDbDialect::MsSql, K::BulkInsert,
     "%sbulk insert %s from '%s' with (datafiletype = 'char', codepage = '%s', formatfile = '%s', firstrow = %d,%s "
     "maxerrors = %d, rows_per_batch = %d%s)"},
    {TDbDialect::MsSql, K::BulkInsertService,
     "bulk insert %s from '%s.txt' with (datafiletype = 'char', codepage = '%s', formatfile = '%s.%s', firstrow = "
     "1,KeepNulls, maxerrors = 0, rows_per_batch = 10000, TabLock)"},
    {TDbDialect::Oracle, K::TableExists, "select 1 from USER_TABLES where TABLE_NAME = '%s'"},
    {TDbDialect::Oracle, K::TableIsEmpty, "select 0 from %s where ROWNUM = 1"},
    {TDbDialect::Oracle, K::DropTable, "drop table %s"},
    {TDbDialect::Oracle, K::CreateBad, "create table %s (%s)"},
    {TDbDialect::Oracle, K::BadRowGuidColumn, "ROWGUID varchar(36) null "},
    {TDbDialect::Oracle, K::CreateWork, "create table %s %s"},
};

TEST(DbStatementTables, GivenRowsAreTheTextsTheServersHaveAlwaysBeenSent) {
  for (const TQuoted& q : kQuoted) {
    const TDbStatement& row = DbStatement(q.Dialect, q.Kind);
    SCOPED_TRACE(q.Text);
    EXPECT_EQ(row.Origin, TDbTextOrigin::Given);
    EXPECT_STREQ(row.Text, q.Text);
  }
  // The rejected records' columns: "%s %s(%d)" with "varchar" or "varchar2".
  EXPECT_STREQ(DbStatement(TDbDialect::MsSql, K::BadColumn).Text, "%s varchar(%d)");
  EXPECT_STREQ(DbStatement(TDbDialect::Oracle, K::BadColumn).Text, "%s varchar2(%d)");
}

TEST(DbStatementTables, TheCatalogueComparesWithEqualsAndTakesEachNewIdFromItsInsert) {
  // "like" would let a "_" of a data-set id or hash match any character.
  for (const TDbDialectInfo& d : DbDialects())
    for (K kind : {K::MessageCount, K::MessageLookup, K::InsertMessage}) {
      const std::string text = DbStatement(d.Dialect, kind).Text;
      SCOPED_TRACE(std::string(d.Name) + ": " + text);
      EXPECT_EQ(text.find("like"), std::string::npos);
      EXPECT_EQ(DbStatementPlaceCount(text), 0);
    }
  EXPECT_NE(std::string(DbStatement(TDbDialect::MsSql, K::InsertMessage).Text).find("output inserted.id"),
            std::string::npos);
  EXPECT_NE(std::string(DbStatement(TDbDialect::PostgreSql, K::InsertMessage).Text).find("returning id"),
            std::string::npos);
}

TEST(DbStatementTables, OracleServiceTablesAreTheMsSqlTextsWithVarchar2) {
  for (K kind : {K::CreateMessages, K::CreateDsMessages, K::CreateFiles, K::CreateArchives}) {
    std::string expected = DbStatement(TDbDialect::MsSql, kind).Text;
    for (size_t at = expected.find("varchar("); at != std::string::npos; at = expected.find("varchar(", at + 9))
      expected.replace(at, 8, "varchar2(");
    EXPECT_EQ(DbStatement(TDbDialect::Oracle, kind).Text, expected);
    EXPECT_EQ(DbStatement(TDbDialect::Oracle, kind).Origin, TDbTextOrigin::Given);
  }
}

TEST(DbStatementTables, PostgreSqlCreateTextsAreTheMsSqlOnesWithItsTypeWords) {
  for (K kind : {K::CreateFiles, K::CreateArchives, K::CreateBad, K::BadRowGuidColumn, K::BadColumn, K::CreateWork})
    EXPECT_EQ(DbStatement(TDbDialect::PostgreSql, kind).Text,
              RewriteCreateTypes(TDbDialect::PostgreSql, DbStatement(TDbDialect::MsSql, kind).Text));
  // The shared catalogue tables may be made by two runs at once.
  for (K kind : {K::CreateMessages, K::CreateDsMessages}) {
    std::string expected = RewriteCreateTypes(TDbDialect::PostgreSql, DbStatement(TDbDialect::MsSql, kind).Text);
    expected.replace(0, std::string("create table").size(), "create table if not exists");
    EXPECT_EQ(DbStatement(TDbDialect::PostgreSql, kind).Text,
              "do $$ begin perform pg_advisory_xact_lock(4927001); " + expected + "; end $$");
  }
}

TEST(DbStatementTables, EveryRowNamesAValueForEachPlaceAndEveryPostgreSqlRowIsOurs) {
  for (const TDbDialectInfo& d : DbDialects()) {
    ASSERT_EQ(d.Statements.size(), static_cast<size_t>(kDbStatementKindCount)) << d.Name;
    for (const TDbStatement& row : d.Statements) {
      SCOPED_TRACE(std::string(d.Name) + ": " + row.Text);
      const std::string args = row.Args;
      const int names = args.empty() ? 0 : 1 + static_cast<int>(std::count(args.begin(), args.end(), ','));
      EXPECT_EQ(DbStatementPlaceCount(row.Text), names);
      if (row.Origin == TDbTextOrigin::None) {
        EXPECT_STREQ(row.Text, "");
      }
      if (d.Dialect == TDbDialect::PostgreSql) {
        EXPECT_NE(row.Origin, TDbTextOrigin::Given);
      }
    }
  }
}

TEST(DbStatementTables, PlacesAreFilledByTheNamesTheRowGives) {
  EXPECT_EQ(FillDbStatement(DbStatement(TDbDialect::MsSql, K::TableColumns),
                            {{"table_literal", "'OZ_1'"}, {"database", "zavek"}}),
            "select COLUMN_NAME, ORDINAL_POSITION, IS_NULLABLE from zavek.INFORMATION_SCHEMA.COLUMNS where "
            "TABLE_NAME = 'OZ_1'");
  // Oracle's catalogue takes no database name.
  EXPECT_EQ(FillDbStatement(DbStatement(TDbDialect::Oracle, K::TableColumns),
                            {{"table_literal", "'OZ_1'"}, {"database", "zavek"}}),
            "select COLUMN_NAME, COLUMN_ID, NULLABLE from USER_TAB_COLUMNS where TABLE_NAME = 'OZ_1'");
  EXPECT_NE(ErrorOf([] { FillDbStatement(DbStatement(TDbDialect::MsSql, K::TableIsEmpty), {}); }), "(no exception)");
  EXPECT_NE(ErrorOf([] { FillDbStatement(DbStatement(TDbDialect::MsSql, K::LoaderCommand), {}); }),
            "(no exception)");
}

TEST(DbDialects, TheDriverIdChoosesTheDialect) {
  struct Case {
    const char* DriverId;
    TDbDialect Dialect;
  };
  const Case cases[] = {
      {"ORACLE", TDbDialect::Oracle},     {" oracle ", TDbDialect::Oracle}, {"PG", TDbDialect::PostgreSql},
      {"pg", TDbDialect::PostgreSql},     {"MSSQL", TDbDialect::MsSql},    {"", TDbDialect::MsSql},
      {"SQLSRV", TDbDialect::MsSql},      {"PGSQL", TDbDialect::MsSql},
  };
  for (const Case& c : cases) EXPECT_EQ(DbDialectOf(c.DriverId), c.Dialect) << c.DriverId;
}

TEST(DbDialects, PostgreSqlRewritesOnlyWholeTypeWords) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case cases[] = {
      {"create table T ( A VARCHAR2(10) null,B DATETIME2(3),C datetime2,D int IDENTITY (1,1) NOT NULL )",
       "create table T ( A varchar(10) null,B timestamp(3),C timestamp,D int generated by default as identity NOT "
       "NULL )"},
      {"create table T (X_DATETIME2 varchar(3),DATETIME2X int)", "create table T (X_DATETIME2 varchar(3),DATETIME2X int)"},
      {"create table T (A NUMERIC(38,18),B DATE,C varchar(4000))", "create table T (A NUMERIC(38,18),B DATE,C varchar(4000))"},
  };
  for (const Case& c : cases) EXPECT_EQ(RewriteCreateTypes(TDbDialect::PostgreSql, c.In), c.Out) << c.In;
  EXPECT_EQ(RewriteCreateTypes(TDbDialect::MsSql, cases[0].In), cases[0].In);
}

TEST(DbDialects, CatalogueNamesFoldAsTheServerKeepsUnquotedNames) {
  EXPECT_EQ(CatalogName(TDbDialect::PostgreSql, "OZ_0000001_0001_0001"), "oz_0000001_0001_0001");
  EXPECT_EQ(CatalogName(TDbDialect::Oracle, "oz_1"), "OZ_1");
  EXPECT_EQ(CatalogName(TDbDialect::MsSql, "Oz_1"), "Oz_1");
}

TEST(DbDialects, NamedParametersBecomePositionalOutsideQuotes) {
  EXPECT_EQ(OdbcParamMarkers("insert into T (A, B) values (:A, :B_2)"), "insert into T (A, B) values (?, ?)");
  EXPECT_EQ(OdbcParamMarkers("select ':A', x::int from T where y = :Y"), "select ':A', x::int from T where y = ?");
}

}  // namespace
}  // namespace zavek
