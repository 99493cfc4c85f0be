#pragma once
// The SQL dialects of the upload and their statement tables. The driver id
// of the load model's connection chooses the dialect: "ORACLE" Oracle, "PG"
// PostgreSQL, anything else MS SQL Server (the path every server but Oracle
// has always followed). Each dialect has one table with a row per statement
// kind (DbDialectTables.cpp): the MS SQL Server rows and the Oracle rows the
// upload has always sent are its texts as they stand; the other Oracle rows
// and every PostgreSQL row are ours and marked so.
//
//   const TDbStatement& s = DbStatement(TDbDialect::MsSql, TDbStatementKind::TableIsEmpty);
//   std::string sql = FillDbStatement(s, {{"table", name}});   // "select top 1 0 from OZ_..."
//
// A row's text is a format with "%s" and "%d" places; its Args name the
// value of each place in order, so that two dialects may take different
// values (or the same ones in another order) for one kind.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zavek {

enum class TDbDialect : uint8_t { MsSql, Oracle, PostgreSql };
inline constexpr int kDbDialectCount = 3;

// Trimmed, ASCII letters upper-cased: "ORACLE" and "PG" choose their
// dialects, any other text MS SQL Server.
TDbDialect DbDialectOf(std::string_view driverId);

enum class TDbStatementKind : uint8_t {
  // Table tests.
  TableExists,        // table: the table's name
  TableExistsByName,  // name: a user table's name
  TableIsEmpty,       // table
  // The catalogue of a live table: its columns (level 0), then per column
  // whether it is computed (level 1).
  TableColumns,      // database, table_literal
  ColumnIsComputed,  // database, table_literal, column_literal
  // DDL.
  DropTable,         // table
  DeleteRows,        // table
  TruncateTable,     // table
  CreateMessages,    // table
  CreateDsMessages,  // table
  CreateFiles,       // table
  CreateArchives,    // table
  CreateBad,         // table, columns
  BadRowGuidColumn,  // (no places)
  BadColumn,         // column, width
  CreateWork,        // table, columns: the model's own column list
  // Inserts, with parameters in the FireDAC form ":NAME" (OdbcParamMarkers).
  InsertFile,            // table
  InsertArchive,         // table
  InsertFilesInSession,  // session, index, operation_literal, file_literal
  // The message catalogue and its new ids.
  MessageCount,   // table, hash, session
  MessageLookup,  // (bound: hash, session, code, data set)
  InsertMessage,  // (bound: session, code, data set, text, hash)
  MessageNewId,   // table
  // The CFG file as one binary value.
  InsertCfgFile,  // session, hash_literal, file_literal (MS SQL Server); bound elsewhere
  // Bulk loads.
  BulkInsertDateFormat,  // dateformat
  BulkInsert,            // dateformat, table, datafile, codepage, formatfile, firstrow, keepnulls, maxerrors, batch, tablock
  BulkInsertService,     // table, datafile, codepage, formatfile, extension
  LoaderCommand,         // parfile, control, log
  LoaderUserId,          // user, password, database
  kCount
};
inline constexpr int kDbStatementKindCount = static_cast<int>(TDbStatementKind::kCount);

// Where a row's text comes from.
enum class TDbTextOrigin : uint8_t {
  Given,  // the text the upload has always sent to this server, as it stands
  Ours,   // written for this dialect here
  None,   // the dialect has no such statement
};

struct TDbStatement {
  TDbStatementKind Kind;
  const char* Text;
  const char* Args;  // the value names of the places, in order, separated by ","
  TDbTextOrigin Origin;
};

// A type word of the load models' CREATE texts and what a dialect writes in
// its place.
struct TDbTypeRewrite {
  const char* From;
  const char* To;
};

struct TDbDialectInfo {
  TDbDialect Dialect;
  const char* Name;
  std::span<const TDbStatement> Statements;  // one row per kind, in kind order
  // Applied to every CREATE text (the models' own column lists included).
  std::span<const TDbTypeRewrite> CreateRewrites;
  // How the server keeps an unquoted name in its catalogue: 'L' lower case,
  // 'U' upper case, 0 as written.
  char NameCase;
};

std::span<const TDbDialectInfo> DbDialects();
const TDbDialectInfo& DbDialectInfo(TDbDialect dialect);
const TDbStatement& DbStatement(TDbDialect dialect, TDbStatementKind kind);

using TDbStatementValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;
// The row's text with each "%s" or "%d" replaced by the value its Args name
// ("%%" stands for "%"). Raises Exception for a row of no statement and for
// a value the caller did not give.
std::string FillDbStatement(const TDbStatement& statement, TDbStatementValues values);
// The number of places of a format text.
int DbStatementPlaceCount(std::string_view text);

// The CREATE text with the dialect's type words rewritten (letter case of a
// word ignored; only whole words).
std::string RewriteCreateTypes(TDbDialect dialect, std::string_view sql);
// The name as the dialect's catalogue keeps it when it was written unquoted.
std::string CatalogName(TDbDialect dialect, std::string_view name);
// The statement with every ":NAME" parameter (outside quotes) made a "?", as
// ODBC takes positional parameters.
std::string OdbcParamMarkers(std::string_view sql);

}  // namespace zavek
