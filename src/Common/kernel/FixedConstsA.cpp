/*
 * Holds the word tables, the substitute values for absent database fields and the program's start
 * time, and hands them out through small accessor functions. Operator tokens, reserved words and
 * captions are compile-time arrays, returned as views without copying. The substitutes and time
 * stamps need run-time work, so one constructor fills them together in a single function-local
 * static. A namespace-level constant forces that construction during static initialisation; later
 * calls only return references to the finished object.
 */
#include "Common/kernel/FixedConstsA.h"

#include <array>
#include <cmath>

#include "Common/kernel/DateTimeTextA.h"

namespace zavek {
namespace {

using namespace std::string_view_literals;

constexpr std::array<std::string_view, 14> kOperatorTokens = {
    "=="sv, "&&"sv, "||"sv, ">>"sv, "<<"sv, ">="sv, "<="sv, "!="sv, "!!"sv, "^^"sv, "++"sv, "--"sv, "**"sv, "//"sv,
};

// Not in alphabetical order, and GROUP stands in it twice, so a binary search needs a sorted copy
// and a consumer must accept equal entries. The array size has to follow the list: too large a
// number would compile and leave empty views at the end.
constexpr std::array<std::string_view, 186> kReservedWords = {
    "ADD"sv, "EXTERNAL"sv, "PROCEDURE"sv, "ALL"sv, "FETCH"sv, "PUBLIC"sv, "ALTER"sv, "FILE"sv, "RAISERROR"sv,
    "AND"sv, "FILLFACTOR"sv, "READ"sv, "ANY"sv, "FOR"sv, "READTEXT"sv, "AS"sv, "FOREIGN"sv, "RECONFIGURE"sv,
    "ASC"sv, "FREETEXT"sv, "REFERENCES"sv, "AUTHORIZATION"sv, "FREETEXTTABLE"sv, "REPLICATION"sv, "BACKUP"sv,
    "FROM"sv, "RESTORE"sv, "BEGIN"sv, "FULL"sv, "RESTRICT"sv, "BETWEEN"sv, "FUNCTION"sv, "RETURN"sv, "BREAK"sv,
    "GOTO"sv, "REVERT"sv, "BROWSE"sv, "GRANT"sv, "REVOKE"sv, "BULK"sv, "GROUP"sv, "RIGHT"sv, "BY"sv, "HAVING"sv,
    "ROLLBACK"sv, "CASCADE"sv, "HOLDLOCK"sv, "ROWCOUNT"sv, "CASE"sv, "IDENTITY"sv, "ROWGUIDCOL"sv, "CHECK"sv,
    "IDENTITY_INSERT"sv, "RULE"sv, "CHECKPOINT"sv, "IDENTITYCOL"sv, "SAVE"sv, "CLOSE"sv, "IF"sv, "SCHEMA"sv,
    "CLUSTERED"sv, "IN"sv, "SECURITYAUDIT"sv, "COALESCE"sv, "INDEX"sv, "SELECT"sv, "COLLATE"sv, "INNER"sv,
    "SEMANTICKEYPHRASETABLE"sv, "COLUMN"sv, "INSERT"sv, "SEMANTICSIMILARITYDETAILSTABLE"sv, "COMMIT"sv,
    "INTERSECT"sv, "SEMANTICSIMILARITYTABLE"sv, "COMPUTE"sv, "INTO"sv, "SESSION_USER"sv, "CONSTRAINT"sv, "IS"sv,
    "SET"sv, "CONTAINS"sv, "JOIN"sv, "SETUSER"sv, "CONTAINSTABLE"sv, "KEY"sv, "SHUTDOWN"sv, "CONTINUE"sv,
    "KILL"sv, "SOME"sv, "CONVERT"sv, "LEFT"sv, "STATISTICS"sv, "CREATE"sv, "LIKE"sv, "SYSTEM_USER"sv, "CROSS"sv,
    "LINENO"sv, "TABLE"sv, "CURRENT"sv, "LOAD"sv, "TABLESAMPLE"sv, "CURRENT_DATE"sv, "MERGE"sv, "TEXTSIZE"sv,
    "CURRENT_TIME"sv, "NATIONAL"sv, "THEN"sv, "CURRENT_TIMESTAMP"sv, "NOCHECK"sv, "TO"sv, "CURRENT_USER"sv,
    "NONCLUSTERED"sv, "HOME"sv, "CURSOR"sv, "NOT"sv, "TRAN"sv, "DATABASE"sv, "NULL"sv, "TRANSACTION"sv, "DBCC"sv,
    "NULLIF"sv, "TRIGGER"sv, "DEALLOCATE"sv, "OF"sv, "TRUNCATE"sv, "DECLARE"sv, "OFF"sv, "TRY_CONVERT"sv,
    "DEFAULT"sv, "OFFSETS"sv, "TSEQUAL"sv, "DELETE"sv, "ON"sv, "UNION"sv, "DENY"sv, "OPEN"sv, "UNIQUE"sv, "DESC"sv,
    "OPENDATASOURCE"sv, "UNPIVOT"sv, "DISK"sv, "OPENQUERY"sv, "UPDATE"sv, "DISTINCT"sv, "OPENROWSET"sv,
    "UPDATETEXT"sv, "DISTRIBUTED"sv, "OPENXML"sv, "USE"sv, "DOUBLE"sv, "OPTION"sv, "USER"sv, "DROP"sv, "OR"sv,
    "VALUES"sv, "DUMP"sv, "ORDER"sv, "VARYING"sv, "ELSE"sv, "OUTER"sv, "VIEW"sv, "END"sv, "OVER"sv, "WAITFOR"sv,
    "ERRLVL"sv, "PERCENT"sv, "WHEN"sv, "ESCAPE"sv, "PIVOT"sv, "WHERE"sv, "EXCEPT"sv, "PLAN"sv, "WHILE"sv, "EXEC"sv,
    "PRECISION"sv, "WITH"sv, "EXECUTE"sv, "PRIMARY"sv, "WITHIN"sv, "GROUP"sv, "EXISTS"sv, "PRINT"sv, "WRITETEXT"sv,
    "EXIT"sv, "PROC"sv,
};

// Indexed by mode - 1, so the order of the captions is part of their meaning.
constexpr std::string_view kRunModeCaptions[3] = {
    "Штатная конфигурация",
    "Пользовательская конфигурация",
    "Контроль носителя",
};

// The substitute texts, read once at start-up with "." between date parts and
// ":" between time parts. They are no numbers under any decimal separator, so
// the reading does not depend on the process-wide settings, which may not be
// set yet.
TDateTime ReadSubstitute(std::string_view text) {
  TExtendedX87 v;
  if (!TextToDateTimeByWords(text, v, 0, '.', ':')) return 0;  // fixed texts: cannot happen
  return v.ToDouble();
}

struct TStartupValues {
  TAbsentValueSubstitutes Substitutes;
  TExtendedX87 DateTime;
  TExtendedX87 TimeOfDay;

  TStartupValues() {
    Substitutes.Date = ReadSubstitute("01.01.1800");
    Substitutes.Time = ReadSubstitute("01.01.1800 00:00:00.000");
    Substitutes.DateTime = ReadSubstitute("01.01.1800 00:00:00.000");
    // The views here point to string literals, so copies of them stay valid for the whole run.
    Substitutes.DateTimeSeparator = " ";
    Substitutes.Dash = "-";
    Substitutes.Number = "0.000000000000000001";
    Substitutes.NumberDecimalSeparator = '.';
    // The time stamps last.
    const TDateTime now = Now();
    // The clock is read once for both stamps; a second reading could fall after midnight and pair
    // one day's date with another day's time.
    DateTime = now;
    // The whole part counts days and the fraction is the time: 45000.75 gives 0.75, which is
    // 18:00.
    TimeOfDay = now - std::floor(now);
  }
};

// Being built on first call, the values are ready even for a static initialiser in another source
// file that runs earlier.
const TStartupValues& Startup() {
  static const TStartupValues values;
  return values;
}

// Taken when the program starts, not at the first use.
[[maybe_unused]] const bool kStartupTaken = (Startup(), true);

}  // namespace

// Both accessors return the same object, so a value changed for one database kind changes for the
// other too.
const TAbsentValueSubstitutes& OracleAbsentSubstitutes() { return Startup().Substitutes; }
const TAbsentValueSubstitutes& MsSqlAbsentSubstitutes() { return Startup().Substitutes; }

std::span<const std::string_view> RuleOperatorTokens() { return kOperatorTokens; }
std::span<const std::string_view> MsSqlReservedWords() { return kReservedWords; }

std::string_view RunModeCaption(int mode) {
  // Checked before the subtraction, so 0 and 4 give an empty view, while 3 reads index 2.
  if (mode < 1 || mode > 3) return {};
  return kRunModeCaptions[mode - 1];
}

// Fixed for the whole run: repeated calls give the same moment, not the current time.
const TExtendedX87& StartupDateTime() { return Startup().DateTime; }
const TExtendedX87& StartupTimeOfDay() { return Startup().TimeOfDay; }

}  // namespace zavek
