#pragma once
// One work table of a load model and its companion tables, and every text
// the upload builds from it: the database names, CREATE TABLE texts (from
// the model, from a project's data set, or fixed for the service tables),
// clear, drop and insert texts, the BULK INSERT statement and the names of
// the data, format, control, log and batch files.
//
//   table.Prepare(GetMDBDataBase(), run.Embedding);  // macros, server, options, column definitions
//   table.DBTableName(TMDBTable::tblPostfixBad);      // "OZ_0000001_0001_0001_BAD"
//   table.CreateSQLText(TMDBTable::tblPostfixBad, apmZAVEKOLM);
//                                   // "create table OZ_..._BAD (ROWGUID varchar(36) null , ...)"
//
// A companion table is chosen by a postfix: empty for the work table,
// "_BAD" (rejected records), "_EXCLUDE" (excluded records), "_FILES" (one
// row per data file), "_ARCHIVES" (one row per archive). Texts are UTF-8.
// Every table name is checked (DbNames.h) before a text is built from it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/DbDialect.h"
#include "database/MetaDBBase.h"
#include "database/odbc/DbConnection.h"
#include "services/AppParams.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDBDataBase;
class TMDBFieldLinks;
class TMDDatasetBase;
class TMDEFileAttributes;

// The data type of a column definition, by its type word.
enum TMDBFieldType : uint8_t { ftUnknown, ftString, ftInteger, ftFloat, ftDate, ftTime, ftDateTime };

// One column of a table's CREATE text.
struct TMDBFieldDef {
  std::string Name;  // as the text writes it
  TMDBFieldType DataType = ftUnknown;
  int32_t Size = 0;  // string columns only
  bool Required = false;
};

class TMDBTable : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  static constexpr const char* tblPostfixNone = "";
  static constexpr const char* tblPostfixBad = "_BAD";
  static constexpr const char* tblPostfixExclude = "_EXCLUDE";
  static constexpr const char* tblPostfixFiles = "_FILES";
  static constexpr const char* tblPostfixArchives = "_ARCHIVES";
  // The five table kinds' postfixes: none, bad, exclude, files, archives.
  static constexpr std::array<const char*, 5> DBTablePostfixArr = {tblPostfixNone, tblPostfixBad, tblPostfixExclude,
                                                                   tblPostfixFiles, tblPostfixArchives};
  // The service tables, chosen by passing their names as the postfix of
  // CreateSQLText.
  static constexpr const char* kMessagesTable = "ZVK_MESSAGES";
  static constexpr const char* kDsMessagesTable = "ZVK_DS_MESSAGES";

  TMDBTable() = default;
  // Every setting and text of the source, so that a writer of one thread
  // sets its numbers and corrects its columns on a table of its own.
  void AssignFrom(const TMDBTable& Source);

  // ---- Published properties (the file's elements)
  bool Recreate() const { return FRecreate; }
  void SetRecreate(bool Value) { FRecreate = Value; }
  const std::string& ClearMode() const { return FClearMode; }
  void SetClearMode(const std::string& Value) { FClearMode = Value; }
  bool DropIfEmpty() const { return FDropIfEmpty; }
  void SetDropIfEmpty(bool Value) { FDropIfEmpty = Value; }
  const std::string& TableId() const { return FTableId; }
  void SetTableId(const std::string& Value) { FTableId = Value; }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value) { FTableName = Value; }
  const std::string& CreateSQL() const { return FCreateSQL; }
  void SetCreateSQL(const std::string& Value) { FCreateSQL = Value; }
  int32_t TableBadFieldsLen() const { return FBadTableFieldsLen; }
  void SetTableBadFieldsLen(int32_t Value) { FBadTableFieldsLen = Value; }
  // The values of "@CheckingNum@" and "@KORegNum@" for this table; the
  // upload sets them per data file.
  const std::string& CheckingNum() const { return FCheckingNum; }
  void SetCheckingNum(const std::string& Value) { FCheckingNum = Value; }
  const std::string& KORegNum() const { return FKORegNum; }
  void SetKORegNum(const std::string& Value) { FKORegNum = Value; }
  // The scripts run around creation and loading: read with the table's
  // numbers and macros filled in (SqlUpdateText), except in EditMode and
  // while the model is saved, copied or compared, when they read as written.
  std::string AfterCreateTable() const { return ScriptText(FAfterCreateTable); }
  void SetAfterCreateTable(const std::string& Value) { FAfterCreateTable = Value; }
  std::string BeforeCreateTable() const { return ScriptText(FBeforeCreateTable); }
  void SetBeforeCreateTable(const std::string& Value) { FBeforeCreateTable = Value; }
  std::string AfterAppendData() const { return ScriptText(FAfterAppendData); }
  void SetAfterAppendData(const std::string& Value) { FAfterAppendData = Value; }
  std::string BeforeAppendData() const { return ScriptText(FBeforeAppendData); }
  void SetBeforeAppendData(const std::string& Value) { FBeforeAppendData = Value; }

  // ---- Public state
  bool EditMode() const { return FEditMode; }
  void SetEditMode(bool Value) { FEditMode = Value; }
  bool AppendData() const { return fAppendData; }
  void SetAppendData(bool Value) { fAppendData = Value; }
  // The table was corrected against the live table.
  bool Corrected() const { return FCorrected; }
  void SetCorrected(bool Value) { FCorrected = Value; }
  const std::string& TablePrefix() const { return FTablePrfx; }
  int TablePrefixLen() const { return static_cast<int>(FTablePrfx.size()); }
  // The prefix and the name template as a client puts them (automation);
  // the texts that hold them are the caller's to change.
  void SetTablePrefix(const std::string& Value) { FTablePrfx = Value; }
  void SetDBTableNameTempl(const std::string& Value) { FDBTableNameTempl = Value; }
  // This table's postfix of a kind (0 to 4, as DBTablePostfixArr): the
  // names and texts of its tables end in it. Callers keep choosing a table
  // by the kind's constant above. A postfix a client puts must keep the name
  // an identifier and the five tables apart; else it raises and stays.
  const std::string& TablePostfix(int Kind) const { return FPostfixes.at(static_cast<size_t>(Kind)); }
  void SetTablePostfix(int Kind, const std::string& Value);
  // What Prepare took from the settings.
  enumTypeSUBD ServerType() const { return FServerType; }
  TDbDialect Dialect() const { return FDialect; }
  const std::string& MacroParams() const { return FMacroParams; }
  const std::string& DBTableNameTempl() const { return FDBTableNameTempl; }
  bool KeepNulls() const { return FKeepNulls; }
  int32_t MaxErrors() const { return FMaxErrors; }
  int32_t RowsPerBatch() const { return FRowsPerBatch; }
  bool TabLock() const { return FTabLock; }
  const std::string& CharacterSet() const { return FCharacterSet; }

  // The columns of CreateSQL (PrepFieldDefs), and their texts upper-cased
  // and trimmed.
  std::vector<TMDBFieldDef>& FieldDefs() { return FFieldDefs; }
  const std::vector<TMDBFieldDef>& FieldDefs() const { return FFieldDefs; }
  const std::vector<std::string>& FieldDefsStr() const { return FFieldDefsStr; }
  // The definition whose name equals the text, ASCII case ignored; nullptr.
  const TMDBFieldDef* GetFieldDef(std::string_view TableField) const;

  // ---- Preparation
  // Takes the settings' macro string, server kind and insert options, trims
  // ClearMode, normalises CreateSQL, takes the table-name template and
  // parses the column definitions. Embedding: the run serves automation
  // clients, whose tables with a prefix are named by the prefix and the
  // session's numbers.
  void Prepare(TMDBDataBase& Value, bool Embedding);
  // Comments out, line breaks and tabs to blanks, trimmed, blank runs to one
  // blank, no blank around a comma, no square brackets.
  static void NormalizeSQLText(std::string& SQLText);
  // Rebuilds FieldDefs and FieldDefsStr from CreateSQL. Raises "Ошибка в
  // методе TMDBTable.PrepFieldDefs()." with the cause for a size that is no
  // number ("VARCHAR(MAX)") and for a text without a column list.
  void PrepFieldDefs();

  // ---- Names
  // The template and the postfix with the table's numbers and the macros
  // filled in; raises our message for a name that cannot stand unquoted.
  std::string DBTableName(std::string_view Postfix) const;
  // Any text with the table's numbers and macros filled in.
  std::string SqlUpdateText(std::string_view SQL) const;
  std::string InsertDataFileName(std::string_view Postfix) const;
  std::string InsertLogFileName(std::string_view Postfix) const;
  std::string FormatFileName(std::string_view Postfix) const;
  std::string BatchFileName(std::string_view Postfix) const;
  // SQL*Loader's parameter file, which carries the login (0600, written by
  // the upload), "%s.par".
  std::string LoaderParFileName(std::string_view Postfix) const;

  // ---- Texts
  // The CREATE text of a work table built from a project data set and the
  // field links made for its fields, one per field in field order; chooses
  // the table prefix when the table has none.
  std::string CreateSQLText(TMDDatasetBase& DS, TMDBFieldLinks& FieldLinks);
  // The CREATE text of the table the postfix selects (or of a service table
  // named as the postfix); the rejected rows' table keeps a row id outside
  // the control work mode (Mode: the run's).
  std::string CreateSQLText(std::string_view Postfix, TAppMode Mode) const;
  std::string DropSQLText(std::string_view Postfix) const;
  std::string ClearSQLText(std::string_view Postfix) const;
  std::string InsertSQLText(std::string_view Postfix) const;
  // The parameters of InsertSQLText in their order, from the file's
  // attributes; none for a postfix other than "_FILES" and "_ARCHIVES".
  std::vector<TDbParam> SetInsertParams(const TMDEFileAttributes& FileInfo, std::string_view Postfix) const;
  // The BULK INSERT statement of MS SQL Server. DateFormat is a date order
  // ("ymd" ...) or empty.
  std::string BulkInsertSQLText(std::string_view InsertDataDir, std::string_view DateFormat,
                                std::string_view Postfix) const;

 private:
  std::string ScriptText(const std::string& raw) const;
  // The file name "%s.<ext>" of the table for the postfix, or the fixed name.
  std::string TableFileName(std::string_view Postfix, std::string_view Extension, const char* Fixed) const;
  // The table's own postfix for a kind's constant; any other text (a
  // service table's name) as it is.
  std::string_view OwnPostfix(std::string_view Postfix) const;

  std::array<std::string, 5> FPostfixes{tblPostfixNone, tblPostfixBad, tblPostfixExclude, tblPostfixFiles,
                                        tblPostfixArchives};

  std::string FTablePrfx;
  std::string FMacroParams;
  std::string FCreateSQL;
  std::string FDBTableNameTempl;
  bool FRecreate = false;
  std::string FClearMode;
  bool FDropIfEmpty = false;
  std::string FTableId;
  std::string FTableName;
  int32_t FBadTableFieldsLen = 0;
  std::string FCheckingNum;
  std::string FKORegNum;
  std::vector<TMDBFieldDef> FFieldDefs;
  std::vector<std::string> FFieldDefsStr;
  bool fAppendData = false;
  std::string FAfterCreateTable;
  std::string FBeforeCreateTable;
  std::string FAfterAppendData;
  std::string FBeforeAppendData;
  bool FEditMode = false;
  // Until Prepare: the MS SQL Server texts.
  enumTypeSUBD FServerType = tsubdNONE;
  TDbDialect FDialect = TDbDialect::MsSql;
  bool FKeepNulls = false;
  int32_t FMaxErrors = 0;
  int32_t FRowsPerBatch = 0;
  bool FTabLock = false;
  std::string FCharacterSet;
  bool FCorrected = false;

  friend struct TMDBTableProps;
};

}  // namespace zavek
