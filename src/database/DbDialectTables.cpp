// The statement tables of the three dialects, one row per statement kind in
// kind order (DbDialect.h). The MS SQL Server rows and the Oracle rows marked
// Given are the texts the upload has always sent, as they stand; Oracle rows
// marked Ours fill what the upload never sent to Oracle (no Oracle server is
// at hand to run them against); every PostgreSQL row is ours.
#include "database/DbDialect.h"

#include <iterator>

namespace zavek {

namespace {

using K = TDbStatementKind;
using O = TDbTextOrigin;

constexpr TDbStatement kMsSql[] = {
    {K::TableExists, "select OBJECT_ID('%s', 'U')", "table", O::Given},
    {K::TableExistsByName, "select OBJECT_ID('%s', 'U')", "name", O::Given},
    {K::TableIsEmpty, "select top 1 0 from %s", "table", O::Given},
    {K::TableColumns,
     "select COLUMN_NAME, ORDINAL_POSITION, IS_NULLABLE from %s.INFORMATION_SCHEMA.COLUMNS where TABLE_NAME = %s",
     "database,table_literal", O::Given},
    {K::ColumnIsComputed, "select is_computed from %s.sys.columns where object_id = object_id(%s) and Name = %s",
     "database,table_literal,column_literal", O::Given},
    {K::DropTable, "drop table %s", "table", O::Given},
    {K::DeleteRows, "delete from %s", "table", O::Given},
    {K::TruncateTable, "truncate table %s", "table", O::Given},
    {K::CreateMessages,
     "create table %s (ID int IDENTITY (1,1) NOT NULL,SESS_ID int,N int,DATASET varchar(255),DESCR varchar(4000),"
     "HASH_CFG varchar(128))",
     "table", O::Given},
    {K::CreateDsMessages, "create table %s (ROW_GUID varchar(36),MESS_ID int)", "table", O::Given},
    {K::CreateFiles,
     "create table %s (FGUID varchar(32),AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE "
     "numeric(20,0),DATECREATE date,DATEMODIFY date,DATEOPEN date,HASHCALC varchar(4000),HASHENTRY varchar(4000))",
     "table", O::Given},
    {K::CreateArchives,
     "create table %s (AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE numeric(20,0),DATECREATE "
     "date,DATEMODIFY date,DATEOPEN date)",
     "table", O::Given},
    {K::CreateBad, "create table %s (%s)", "table,columns", O::Given},
    {K::BadRowGuidColumn, "ROWGUID varchar(36) null ", "", O::Given},
    {K::BadColumn, "%s varchar(%d)", "column,width", O::Given},
    {K::CreateWork, "create table %s %s", "table,columns", O::Given},
    {K::InsertFile,
     "insert into %s (FGUID, AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN, HASHCALC, HASHENTRY) "
     "values (:FGUID, :AGUID, :NAME, :FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN, :HASHCALC, :HASHENTRY)",
     "table", O::Given},
    {K::InsertArchive,
     "insert into %s (AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN) values (:AGUID, :NAME, "
     ":FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN)",
     "table", O::Given},
    {K::InsertFilesInSession,
     "INSERT INTO ZVK_FilesInSession (Sess_ID, IndexFile, Operation_Name, FileName) select %d as sess_id, %d as "
     "IndexFile, %s as Operation_Name, %s as FileName",
     "session,index,operation_literal,file_literal", O::Given},
    // The catalogue is counted, its ids looked up and its rows inserted with
    // bound values compared by "=" ("like" lets a "_" of a data-set id match
    // any character), and each new id comes back from its own insert (an
    // identity asked for afterwards may be another session's).
    {K::MessageCount, "select count(id) from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ?", "", O::Ours},
    {K::MessageLookup, "select id from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ? and N = ? and DATASET = ?", "",
     O::Ours},
    {K::InsertMessage,
     "insert into ZVK_MESSAGES (sess_id, n, dataset, descr, hash_cfg) output inserted.id values (?, ?, ?, ?, ?)", "",
     O::Ours},
    {K::MessageNewId, "select ident_current('%s')", "table", O::Given},
    {K::InsertCfgFile,
     "INSERT INTO ZVK_CFG_Files(sess_id, hash, Data) output inserted.id select  %d as sess_id, %s AS hash, * FROM "
     "OPENROWSET(BULK N%s, SINGLE_BLOB) AS Data",
     "session,hash_literal,file_literal", O::Given},
    {K::BulkInsertDateFormat, "set dateformat %s\r\n", "dateformat", O::Given},
    {K::BulkInsert,
     "%sbulk insert %s from '%s' with (datafiletype = 'char', codepage = '%s', formatfile = '%s', firstrow = %d,%s "
     "maxerrors = %d, rows_per_batch = %d%s)",
     "dateformat,table,datafile,codepage,formatfile,firstrow,keepnulls,maxerrors,batch,tablock", O::Given},
    {K::BulkInsertService,
     "bulk insert %s from '%s.txt' with (datafiletype = 'char', codepage = '%s', formatfile = '%s.%s', firstrow = "
     "1,KeepNulls, maxerrors = 0, rows_per_batch = 10000, TabLock)",
     "table,datafile,codepage,formatfile,extension", O::Given},
    {K::LoaderCommand, "", "", O::None},
    {K::LoaderUserId, "", "", O::None},
};

constexpr TDbStatement kOracle[] = {
    {K::TableExists, "select 1 from USER_TABLES where TABLE_NAME = '%s'", "table", O::Given},
    {K::TableExistsByName, "select 1 from USER_TABLES where TABLE_NAME = '%s'", "name", O::Ours},
    {K::TableIsEmpty, "select 0 from %s where ROWNUM = 1", "table", O::Given},
    {K::TableColumns, "select COLUMN_NAME, COLUMN_ID, NULLABLE from USER_TAB_COLUMNS where TABLE_NAME = %s",
     "table_literal", O::Ours},
    {K::ColumnIsComputed,
     "select case when VIRTUAL_COLUMN = 'YES' then 1 else 0 end from USER_TAB_COLS where TABLE_NAME = %s and "
     "COLUMN_NAME = %s",
     "table_literal,column_literal", O::Ours},
    {K::DropTable, "drop table %s", "table", O::Given},
    {K::DeleteRows, "delete from %s", "table", O::Given},
    {K::TruncateTable, "truncate table %s", "table", O::Given},
    // The service tables' texts of the MS SQL Server table with "varchar2("
    // for every "varchar(".
    {K::CreateMessages,
     "create table %s (ID int IDENTITY (1,1) NOT NULL,SESS_ID int,N int,DATASET varchar2(255),DESCR "
     "varchar2(4000),HASH_CFG varchar2(128))",
     "table", O::Given},
    {K::CreateDsMessages, "create table %s (ROW_GUID varchar2(36),MESS_ID int)", "table", O::Given},
    {K::CreateFiles,
     "create table %s (FGUID varchar2(32),AGUID varchar2(32),NAME varchar2(255),FULLNAME varchar2(4000),FSIZE "
     "numeric(20,0),DATECREATE date,DATEMODIFY date,DATEOPEN date,HASHCALC varchar2(4000),HASHENTRY "
     "varchar2(4000))",
     "table", O::Given},
    {K::CreateArchives,
     "create table %s (AGUID varchar2(32),NAME varchar2(255),FULLNAME varchar2(4000),FSIZE numeric(20,0),"
     "DATECREATE date,DATEMODIFY date,DATEOPEN date)",
     "table", O::Given},
    {K::CreateBad, "create table %s (%s)", "table,columns", O::Given},
    {K::BadRowGuidColumn, "ROWGUID varchar(36) null ", "", O::Given},
    {K::BadColumn, "%s varchar2(%d)", "column,width", O::Given},
    {K::CreateWork, "create table %s %s", "table,columns", O::Given},
    {K::InsertFile,
     "insert into %s (FGUID, AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN, HASHCALC, HASHENTRY) "
     "values (:FGUID, :AGUID, :NAME, :FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN, :HASHCALC, :HASHENTRY)",
     "table", O::Given},
    {K::InsertArchive,
     "insert into %s (AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN) values (:AGUID, :NAME, "
     ":FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN)",
     "table", O::Given},
    {K::InsertFilesInSession,
     "insert into ZVK_FilesInSession (Sess_ID, IndexFile, Operation_Name, FileName) values (%d, %d, %s, %s)",
     "session,index,operation_literal,file_literal", O::Ours},
    {K::MessageCount, "select count(id) from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ?", "", O::Ours},
    {K::MessageLookup, "select id from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ? and N = ? and DATASET = ?", "",
     O::Ours},
    // The new id comes back through a bound output parameter.
    {K::InsertMessage,
     "insert into ZVK_MESSAGES (sess_id, n, dataset, descr, hash_cfg) values (?, ?, ?, ?, ?) returning ID into ?", "",
     O::Ours},
    {K::MessageNewId, "", "", O::None},
    {K::InsertCfgFile, "insert into ZVK_CFG_Files (sess_id, hash, Data) values (?, ?, ?) returning id into ?", "",
     O::Ours},
    {K::BulkInsertDateFormat, "", "", O::None},
    {K::BulkInsert, "", "", O::None},
    {K::BulkInsertService, "", "", O::None},
    // SQL*Loader's login goes into a parameter file readable by the owner
    // alone, never onto the command line.
    {K::LoaderCommand, "sqlldr parfile='%s' control='%s' log= '%s'", "parfile,control,log", O::Ours},
    {K::LoaderUserId, "userid=%s/%s@%s", "user,password,database", O::Ours},
};

constexpr TDbStatement kPostgreSql[] = {
    {K::TableExists, "select to_regclass('%s')", "table", O::Ours},
    {K::TableExistsByName, "select to_regclass('%s')", "name", O::Ours},
    {K::TableIsEmpty, "select 0 from %s limit 1", "table", O::Ours},
    {K::TableColumns,
     "select column_name, ordinal_position, is_nullable from information_schema.columns where table_schema = "
     "current_schema() and table_name = %s order by ordinal_position",
     "table_literal", O::Ours},
    {K::ColumnIsComputed,
     "select case when is_generated = 'ALWAYS' then 1 else 0 end from information_schema.columns where table_schema "
     "= current_schema() and table_name = %s and column_name = %s",
     "table_literal,column_literal", O::Ours},
    {K::DropTable, "drop table %s", "table", O::Ours},
    {K::DeleteRows, "delete from %s", "table", O::Ours},
    {K::TruncateTable, "truncate table %s", "table", O::Ours},
    // The two catalogue tables are shared by every run against the
    // database: two runs that prepare at once both find them missing, so
    // their creations take one lock of the server's in turn, and the second
    // finds the table made.
    {K::CreateMessages,
     "do $$ begin perform pg_advisory_xact_lock(4927001); create table if not exists %s (ID int generated by default "
     "as identity NOT NULL,SESS_ID int,N int,DATASET varchar(255),DESCR varchar(4000),HASH_CFG varchar(128)); end $$",
     "table", O::Ours},
    {K::CreateDsMessages,
     "do $$ begin perform pg_advisory_xact_lock(4927001); create table if not exists %s (ROW_GUID varchar(36),MESS_ID "
     "int); end $$",
     "table", O::Ours},
    {K::CreateFiles,
     "create table %s (FGUID varchar(32),AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE "
     "numeric(20,0),DATECREATE date,DATEMODIFY date,DATEOPEN date,HASHCALC varchar(4000),HASHENTRY varchar(4000))",
     "table", O::Ours},
    {K::CreateArchives,
     "create table %s (AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE numeric(20,0),DATECREATE "
     "date,DATEMODIFY date,DATEOPEN date)",
     "table", O::Ours},
    {K::CreateBad, "create table %s (%s)", "table,columns", O::Ours},
    {K::BadRowGuidColumn, "ROWGUID varchar(36) null ", "", O::Ours},
    {K::BadColumn, "%s varchar(%d)", "column,width", O::Ours},
    {K::CreateWork, "create table %s %s", "table,columns", O::Ours},
    {K::InsertFile,
     "insert into %s (FGUID, AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN, HASHCALC, HASHENTRY) "
     "values (:FGUID, :AGUID, :NAME, :FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN, :HASHCALC, :HASHENTRY)",
     "table", O::Ours},
    {K::InsertArchive,
     "insert into %s (AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, DATEOPEN) values (:AGUID, :NAME, "
     ":FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN)",
     "table", O::Ours},
    {K::InsertFilesInSession,
     "insert into ZVK_FilesInSession (Sess_ID, IndexFile, Operation_Name, FileName) values (%d, %d, %s, %s)",
     "session,index,operation_literal,file_literal", O::Ours},
    {K::MessageCount, "select count(id) from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ?", "", O::Ours},
    {K::MessageLookup, "select id from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ? and N = ? and DATASET = ?", "",
     O::Ours},
    {K::InsertMessage,
     "insert into ZVK_MESSAGES (sess_id, n, dataset, descr, hash_cfg) values (?, ?, ?, ?, ?) returning id", "",
     O::Ours},
    {K::MessageNewId, "", "", O::None},
    // The file's bytes go in as a bound bytea value.
    {K::InsertCfgFile, "insert into ZVK_CFG_Files (sess_id, hash, Data) values (?, ?, ?) returning id", "", O::Ours},
    {K::BulkInsertDateFormat, "", "", O::None},
    // Run by psql, which reads the data file on this machine. An empty
    // field is a null, as the MS SQL Server loads keep it (keepnulls); the
    // text format reads a backslash as an escape, so the block's file
    // doubles the backslashes of its values; the delimiter is one byte.
    {K::BulkInsert, "\\copy %s from '%s' with (format text, delimiter '%s', null '', encoding '%s')",
     "table,datafile,delimiter,encoding", O::Ours},
    {K::BulkInsertService, "\\copy %s from '%s.txt' with (format text, delimiter '%s', null '', encoding '%s')",
     "table,datafile,delimiter,encoding", O::Ours},
    {K::LoaderCommand, "", "", O::None},
    {K::LoaderUserId, "", "", O::None},
};

template <size_t N>
constexpr bool KindsInOrder(const TDbStatement (&rows)[N]) {
  if (N != static_cast<size_t>(kDbStatementKindCount)) return false;
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(rows[i].Kind) != i) return false;
  return true;
}
static_assert(KindsInOrder(kMsSql));
static_assert(KindsInOrder(kOracle));
static_assert(KindsInOrder(kPostgreSql));

// The type words of the models' CREATE texts that PostgreSQL spells
// otherwise; the shipped models run there unchanged.
constexpr TDbTypeRewrite kPostgreSqlRewrites[] = {
    {"VARCHAR2(", "varchar("},
    {"DATETIME2(", "timestamp("},
    {"DATETIME2", "timestamp"},
    {"IDENTITY (1,1)", "generated by default as identity"},
};

constexpr TDbDialectInfo kDialects[] = {
    {TDbDialect::MsSql, "MS SQL Server", kMsSql, {}, 0},
    {TDbDialect::Oracle, "Oracle", kOracle, {}, 'U'},
    {TDbDialect::PostgreSql, "PostgreSQL", kPostgreSql, kPostgreSqlRewrites, 'L'},
};
static_assert(std::size(kDialects) == kDbDialectCount);
static_assert(kDialects[0].Dialect == TDbDialect::MsSql && kDialects[1].Dialect == TDbDialect::Oracle &&
              kDialects[2].Dialect == TDbDialect::PostgreSql);

}  // namespace

std::span<const TDbDialectInfo> DbDialects() { return kDialects; }

}  // namespace zavek
