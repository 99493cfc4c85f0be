#pragma once
// The CREATE TABLE script that the database tab keeps for a loaded data set,
// how its column names step around the server's reserved words, and the
// syntax check every script passes before a CFG is exported.
//
//   CreateTableScript(demands, op.MDBFieldLinks());
//     // "create table OS_@CheckingNum@_@KORegNum@ (\r\n\t\tNAME VARCHAR(100) not null,\r\n\t\tN INT null)\r\n"
//   CheckCreateTableScript(table, db.StoredMacroParams());  // EScriptCheckException when refused
//
// Date-time columns are written DATETIME2: the load model writes its own
// tables that way and the check accepts it.
#include <string>
#include <string_view>

namespace zavek {

class TMDBFieldLink;
class TMDBFieldLinks;
class TMDBTable;
class TMDDatasetBase;

// The script of the data set's table from the links of its load operation,
// one column per field while the links last. Empty when there is no link.
// Table and column names are checked for the server before any text is
// built; a refusal or an unsupported type raises "Ошибка в CreateSQLText."
// with the cause.
std::string CreateTableScript(const TMDDatasetBase& DataSet, const TMDBFieldLinks& Links);

// " not null" for a mandatory link, else " null".
const char* NullClauseText(const TMDBFieldLink& Link);

// One of the server's reserved words, ASCII letter case ignored.
bool IsSQLReservedWord(std::string_view Name);

// The name with "D" appended while it is a reserved word in any letter
// case: ORDER gives ORDERD, order gives orderD. (The check refuses a
// reserved word in any case, so the rename must see every case too.)
std::string ReplacereserverWord(const std::string& Name);

// Refuses a script that is no plain CREATE TABLE of named, typed columns,
// or whose column is reserved, unsized where a size is due, or sized beyond
// what the server takes. The table's column definitions are built from the
// script when they are not yet. The table name in the messages has the
// macros of MacroParams filled in.
void CheckCreateTableScript(TMDBTable& Table, std::string_view MacroParams);

}  // namespace zavek
