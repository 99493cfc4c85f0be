#pragma once
// The database load model: which server and login the upload uses, which
// macro values make the table names of one inspection unique, which work
// table receives each data set, how the data-set fields map to the table's
// columns, and the bulk-load options. It is kept as an XML file (windows-1251)
// whose root element is "MetaDBInfo":
//
//   <MetaDBInfo>
//   <MDBDatabase>
//   <MacroParams>CheckingNum=0000001;KORegNum=0001_0001</MacroParams>
//   <DBServerType>MSSQL</DBServerType>
//   <DBConnectParams>DriverID=MSSQL;User_Name=sa;Password=;Database=zavek;Server=127.0.0.1;LoginTimeout=1</DBConnectParams>
//   <MDBInsertParams><KeepNulls>True</KeepNulls>...</MDBInsertParams>
//   <MDBTables><MDBTable><TableId>ACCOUNTS</TableId><CreateSQL>create table OZ_@CheckingNum@_@KORegNum@ (...)</CreateSQL>...</MDBTable></MDBTables>
//   <MDBOperations><MDBOperation><DatasetId>ACCOUNTS</DatasetId><TableId>ACCOUNTS</TableId>
//     <MDBFieldLinks><MDBFieldLink><DatasetFieldId>OPEN</DatasetFieldId><TableFieldId>OPEND</TableFieldId></MDBFieldLink>...
//   </MDBOperation></MDBOperations>
//   </MDBDatabase>
//   </MetaDBInfo>
//
// Element names match the properties with letter case ignored, in any order.
// The database settings (TMDBDataBase) exist once per process
// (GetMDBDataBase): every TMetaDBInfo shows them, and a load through any of
// them replaces what all of them see. A load reads into fresh settings and
// takes them over only when the whole file has been read (and, when asked,
// prepared): a failed load changes nothing.
//
// The password. A model needs none: a connection string without one takes
// it from the user's credentials file (DbCredentials.h), and such a password
// is never written into a model file, never read back through
// DBConnectParams and never shown; a model file that holds a password keeps
// it when it is saved again.
//
// Texts are UTF-8 in memory; the identifiers of the CFG model (data sets,
// their fields), which are windows-1251, are converted where they are read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/MDBTable.h"
#include "platform/Exception.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class IDBStatementRunner;
class TDbConnectionState;
class TMDField;
class TMDODataset;
class TMetaDBInfo;

// The load-model file is missing or is no load model.
class TErrorLoadXMLException : public Exception {
 public:
  using Exception::Exception;
};

// The bulk-load options.
class TMDBInsertParams : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  bool KeepNulls = false;
  int32_t MaxErrors = 0;
  int32_t RowsPerBatch = 0;
  bool TabLock = false;
  std::string CharacterSet;
  std::string DateFormat;
  std::string TimeFormat;
  std::string DateTimeFormat;
};

class TMDBTables : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDBTable* GetItem(int Idx) const;
};

// One data-set field to one column.
class TMDBFieldLink : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string DatasetFieldId;
  std::string TableFieldId;
  int32_t WidthRecM = 0;  // total width or digits
  int32_t WidthRecN = 0;  // digits after the point
  enumTypeField TypeField = tfUNKNOWN;
  bool EmptyValue = false;  // the column is NOT NULL

  // "Дата", "Время", "Дата и время", "Число(m.n):1", "Целое(m):1",
  // "Строка(m)", "Неопределенный".
  std::string TypeInfo() const;
};

class TMDBFieldLinks : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDBFieldLink* GetItem(int Idx) const;
};

// One data set loaded into one table.
class TMDBOperation : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDBOperation();

  std::string DatasetId;
  std::string TableId;
  TMDBFieldLinks& MDBFieldLinks() const { return *FMDBFieldLinks; }
  TMDBFieldLinks* MDBFieldLinksObject() const { return FMDBFieldLinks.get(); }

  // Appends a link of the field (its MDName) to the column aTableFieldName,
  // or to the field's own name made safe against the reserved words ("D"
  // appended while it is one: "OPEN" gives "OPEND"); type, widths and
  // NOT NULL are the field's.
  TMDBFieldLink& AddFieldLink(const TMDField& Field, const std::string& aTableFieldName);

 private:
  std::unique_ptr<TMDBFieldLinks> FMDBFieldLinks;
};

class TMDBOperations : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDBOperation* GetItem(int Idx) const;
};

// The database settings of the process.
class TMDBDataBase : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDBDataBase();

  // ---- Published
  // "CheckingNum=%s;KORegNum=%s" with NumCheck and NumKO; writing stores the
  // string and takes the two numbers from it by position.
  std::string GetMacroParams() const;
  void SetMacroParams(const std::string& Value);
  // The driver identifier.
  std::string GetDBServerType() const { return DriverId(); }
  void SetDBServerType(const std::string& Value) { FDriverId = Value; }
  // "DriverID=%s;User_Name=%s;Password=%s;Database=%s;Server=%s;LoginTimeout=%s"
  // (the password only when the model's own string held it); writing a new
  // string clears the parts and splits it.
  std::string GetDBConnectParams() const;
  void SetDBConnectParams(const std::string& Value);
  TMDBInsertParams& MDBInsertParams() const { return *FInsertParams; }
  TMDBTables& MDBTables() const { return *FTables; }
  TMDBOperations& MDBOperations() const { return *FOperations; }
  // The same as the persisted properties read them: a file loads into these
  // objects and cannot replace them.
  TMDBInsertParams* MDBInsertParamsObject() const { return FInsertParams.get(); }
  TMDBTables* MDBTablesObject() const { return FTables.get(); }
  TMDBOperations* MDBOperationsObject() const { return FOperations.get(); }

  // ---- The connection's parts. Each reads its part, splitting the stored
  // string first when the part is empty and the string is not blank; each
  // writes its part alone.
  std::string DriverId() const;
  void SetDriverId(const std::string& Value) { FDriverId = Value; }
  std::string Database() const;
  void SetDatabase(const std::string& Value) { FDatabase = Value; }
  std::string UserName() const;
  void SetUserName(const std::string& Value) { FUserName = Value; }
  // The password to connect with: the model's, else the credentials file's.
  std::string Password() const;
  // A password given here is used but never saved into the model file.
  void SetPassword(const std::string& Value);
  std::string Server() const;
  void SetServer(const std::string& Value) { FServer = Value; }
  std::string LoginTimeout() const;
  void SetLoginTimeout(const std::string& Value) { FLoginTimeout = Value; }
  // The five required parts were found by the last split; false for a
  // driver of the Oracle dialect.
  bool CPReadOk() const;
  // The model's connection string as stored.
  const std::string& ConnectParams() const { return FConnectParams; }
  // The model's macro string as stored.
  const std::string& StoredMacroParams() const { return FMacroParams; }

  std::string NumCheck() const;
  void SetNumCheck(const std::string& Value) { FNumCheck = Value; }
  std::string NumKO() const;
  void SetNumKO(const std::string& Value) { FNumKo = Value; }
  int64_t Sess_id() const { return FSess_id; }
  void SetSess_id(int64_t Value) { FSess_id = Value; }
  TMetaDBInfo* Owner() const { return fOwner; }
  void SetOwner(TMetaDBInfo* Value) { fOwner = Value; }

  // ORACLE, MSSQL, NONE (empty) or UNKNOWN (any other text, "PG" too).
  enumTypeSUBD ServerType() const;
  // The dialect of the texts: "ORACLE", "PG", else MS SQL Server.
  TDbDialect Dialect() const;
  // Splits the connection string into its parts; returns the flag of the
  // five required parts.
  bool SplitConnectParams() const;
  // The value of the macro: "@%s@" expanded over the stored macro string.
  std::string GetMacroVal(const std::string& MacroName) const;
  // Empties tables and operations and clears the connection and the macros.
  void ClearParams();

  // Appends a table with the defaults of a table built from a data set.
  TMDBTable& AddTable(const std::string& aTableName, const std::string& aTableId);
  // Appends an operation of the data set into the table (or the data set's
  // own id when aTableId is empty).
  TMDBOperation& AddOperation(const std::string& aDSID, const std::string& aTableId);

  // The connection string's items as the driver gets them, "key=value",
  // trimmed, split at ";" alone, the password in place.
  std::vector<std::string> ConnectionItems() const;

  // Takes over everything a load reads from Source (the identity, the
  // session id and the owner stay).
  void TakeOver(TMDBDataBase& Source);

  // What a load does once the file is read: the connection string loses
  // its line breaks and tabs, is trimmed and split again; the macro string
  // loses its line feeds and tabs (carriage returns and blanks stay).
  void AfterLoad();

 private:
  // The password to connect with, without a split.
  std::string EffectivePassword() const;
  // The value of the n-th item of the macro string, by position.
  std::string MacroNumber(size_t n) const;

  std::string FMacroParams;
  std::string FConnectParams;
  std::unique_ptr<TMDBInsertParams> FInsertParams;
  std::unique_ptr<TMDBTables> FTables;
  std::unique_ptr<TMDBOperations> FOperations;
  int64_t FSess_id = 0;
  TMetaDBInfo* fOwner = nullptr;
  // The parts, filled by a split on their first read.
  mutable std::string FDriverId;
  mutable std::string FDatabase;
  mutable std::string FUserName;
  mutable std::string FPassword;
  // FPassword came with the model's own connection string.
  mutable bool FPasswordInModel = false;
  mutable std::string FServer;
  mutable std::string FLoginTimeout = "1";
  mutable bool FCPReadOk = false;
  mutable std::string FNumKo;
  mutable std::string FNumCheck;
  // The credentials file's answer for the login and server last asked.
  mutable std::string FCredentialKey;
  mutable std::optional<std::string> FCredentialPassword;
  mutable bool FCredentialAsked = false;
};

// The process-wide database settings, created on the first call.
TMDBDataBase& GetMDBDataBase();

// A column of a live table, in the order the server returned them.
struct TColumnInfo {
  int32_t fOrdPos = 0;  // counted from 1
  bool fIsNullable = false;
  bool fIsComputing = false;
};
struct TTableColumn {
  std::string Name;
  TColumnInfo Info;
};
using TTableColumns = std::vector<TTableColumn>;
// The position of the column of that name (ASCII case ignored), or -1.
int IndexOfColumn(const TTableColumns& Columns, std::string_view Name);

// The column lists of live tables, by table name and postfix.
struct TTableFieldsCollection {
  std::string fPostfixName;
  TTableColumns fFieldList;
};

// The root of one load model.
class TMetaDBInfo : public TBaseMetaDB {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Shows the process-wide settings and becomes their owner. Without a
  // connection state (an editor's or an automation client's model) its
  // look-ups never ask a live table; with one (a writer's model), they ask
  // while the run is connected, and a question answered by going on without
  // the upload clears it.
  TMetaDBInfo();
  explicit TMetaDBInfo(TDbConnectionState& ConnectionState);
  ~TMetaDBInfo() override;

  TMDBDataBase* MDBDatabase() const { return FDataBase; }
  bool MetaLoaded() const { return fMetaLoaded; }
  bool CheckAnswer() const { return fCheckAnswer; }
  int32_t AnswerToQuestion() const { return FAnswerToQuestion; }
  const std::vector<std::string>& MissedFields() const { return FMissedFields; }

  // Clears MetaLoaded, the settings (ClearParams) and the column cache;
  // the structure question may be asked again.
  void Clear();
  // Reads the file (a relative name against the program's folder) and,
  // with WithPrepare, prepares every table. False, with the reason in the
  // log, when the file cannot be read; the settings then stay as they were.
  // True without reading while MetaLoaded is set and when Run (the run the
  // model is read for) is an automation server's without the batch key,
  // whose clients set the settings themselves.
  bool LoadFromFile(const std::string& XMLFileName, bool WithPrepare, const TAppParams& Run);
  // The same read of the file whatever the run and MetaLoaded; a file that
  // cannot be read raises TErrorLoadXMLException with the reason, and the
  // settings stay as they were. Embedding: the tables are prepared for a
  // run that serves automation clients (TMDBTable::Prepare).
  void ReadModelFile(const std::string& XMLFileName, bool WithPrepare, bool Embedding);
  // Writes the model to the name with the extension ".XML", through a
  // temporary sibling.
  void SaveToFile(const std::string& XMLFileName);

  // The connection's items, one "key=value" each (ConnectionItems).
  std::vector<std::string> GetConnectParams() const;
  // From now on the model's tables are copies of its own, made from the
  // settings' tables as they are now: the writer of each computing thread
  // sets its numbers and corrects its columns there, so that threads never
  // change a table another thread reads. A later load drops the copies.
  void UseOwnTables();
  bool HasOwnTables() const { return !FOwnTables.empty(); }
  // Lookups; ids compare with ASCII case ignored. The table is the model's
  // own copy where it has them.
  TMDBTable* TableByDSId(std::string_view DatasetId) const;
  TMDBOperation* OperationByDSId(std::string_view DatasetId) const;
  // The table's columns that no data-set field fills, joined by ", ".
  std::string GetNotLinkedFieldDefsForTable(const TMDODataset& MDODataset, const TMDBTable* MDBTable) const;
  // The data set's fields that reach no column, joined by ", ".
  std::string GetNotLinkedFieldsForND(const TMDODataset& MDODataset, const TMDBTable* MDBTable) const;
  // The pattern with every "@name@" (case ignored) replaced by the value of
  // that macro of the string.
  static std::string ExpandMacros(std::string_view MacroParams, std::string_view PatternString);

  // ---- The texts that need the live table or the data set.
  // The bcp format file (MS SQL Server, PostgreSQL) or the SQL*Loader
  // control file (Oracle) for the data set's table; lines end in CR LF.
  std::string GetBIFmtText(const TMDODataset& MDODataset, std::string_view SaveDataDir, std::string_view Postfix,
                           std::string_view DelimField, std::string_view DelimRec, IDBStatementRunner* BDW);
  // The live table's columns that the fields of the data set's rows fill,
  // in the rows' field order: one entry per field that takes part, the
  // column's name as the server keeps it or empty when the table has none
  // (the format file's column 0).
  struct TLoadColumn {
    std::string Name;
    enumTypeField Type = tfUNKNOWN;
  };
  std::vector<TLoadColumn> GetLoadColumns(const TMDODataset& MDODataset, std::string_view Postfix,
                                          IDBStatementRunner* BDW);
  // The SQL*Loader command line; the login goes into the parameter file
  // (GetBIParFileText), never onto the command line.
  std::string GetBICmdText(const TMDBTable& MDBTable, std::string_view SaveDataDir, std::string_view Postfix) const;
  // The parameter file's line with the login ("userid=user/password@database").
  std::string GetBIParFileText() const;
  // Corrects the data set's table against the live one, asking the user
  // once whether to go on without the upload when they do not match.
  void CorrectFieldsDefsAndSQL(TMDODataset& DS, IDBStatementRunner* DBW);
  // The live table's columns for the postfix, from the cache or the server.
  const TTableColumns& GetTableColumns(const TMDBTable& MDBTable, std::string_view Postfix, IDBStatementRunner* DBW);

  // The column linked to the data-set field, or the field linked to the
  // column, within the operations of that data set and table; empty.
  std::string TableFieldIdOf(std::string_view DatasetId, std::string_view TableId, std::string_view FieldName) const;
  std::string DatasetFieldIdOf(std::string_view DatasetId, std::string_view TableId,
                               std::string_view TableFieldName) const;

 private:
  // A reader of a load: shows the given settings and owns nothing.
  explicit TMetaDBInfo(TMDBDataBase* LoadTarget);
  void ReadFile(const std::string& path, TMDBDataBase& target);
  bool CheckRequiredColumns(const TMDODataset& DS, const TMDBTable& Table, const TTableColumns& Columns,
                            std::string& Msg) const;

  TMDBDataBase* FDataBase;
  bool fIsLoader = false;
  std::vector<TTableFieldsCollection> FLArray;
  int32_t FAnswerToQuestion = 0;
  bool fCheckAnswer = true;
  std::vector<std::string> FMissedFields;
  bool fMetaLoaded = false;
  std::vector<std::unique_ptr<TMDBTable>> FOwnTables;
  // The run's connection state, not owned; none: never connected.
  TDbConnectionState* FConnectionState = nullptr;
};

}  // namespace zavek
