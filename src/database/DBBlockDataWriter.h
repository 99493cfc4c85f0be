#pragma once
// The upload writer: the object that puts a control session's results into
// the inspection's database. It implements the session's IDBBlockDataWriter
// over a connection of its own (IDbConnection), reads the load model that the
// metadata names (every writer's model shows the process-wide database
// settings, GetMDBDataBase), and runs the statements, table tests, DDL and
// table scripts of the upload. It is made for one run: the run's work mode
// and the state of the run's database connection, which it clears when it
// cannot connect and which its loads follow.
//
//   TDBBlockDataWriter db(false, run.Params().AppMode(), run.DBConnection());   // a control writer
//   db.Init(metadata, false);                     // loads the model DBWRITEINFO names
//   if (db.CheckConnection(false) && !db.CheckDBTableExists(table, ""))
//     db.CreateTable(table, "");
//   const TDBQuery* q = db.ExecSQL("select 1", 0, true);   // null: failed, see LastError()
//
// Several writers live at once, one per thread that uses it: a control
// writer for the checks and the preparation of a run, and a working writer
// (NeedCreateFmt) per computing thread for its blocks.
//
// Failures of the database raise ESQLBDException with the method's own text
// and the driver's below it; each is also added to the application's list of
// database failures (ErrorListFromBD). A user who stops at a table-script
// question raises EDBStructureError. No text a writer logs, shows, raises or
// lists holds the password.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/DBStatementRunner.h"
#include "database/MetaDBInfo.h"
#include "database/odbc/DbConnectParams.h"
#include "database/odbc/DbConnection.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "platform/LockedFile.h"
#include "session/DBBlockWriter.h"

namespace zavek {

class TIniStore;
class TMDOMetadata;

// The ODBC driver that serves Oracle on this machine: a setting of the
// program (empty: none, as on Debian, and an Oracle model cannot connect).
// Returns the setting it replaces.
std::string SetOracleOdbcDriver(std::string driver);
std::string OracleOdbcDriver();

// The folder under which an MS SQL Server sees the program's "Temp/" (a
// server on another machine reads the block files through a share); empty:
// the same path as here. Returns the setting it replaces.
std::string SetBulkInsertServerTempDir(std::string folder);
std::string BulkInsertServerTempDir();

// How a PostgreSQL model's blocks are loaded: by psql "\copy" on this
// machine (the client mode, the default), or by COPY on the writer's
// connection, the server reading the block files itself.
enum class TPgLoadMode : uint8_t { Client, Server };
TPgLoadMode SetPgLoadMode(TPgLoadMode mode);
TPgLoadMode PgLoadMode();

// Takes the three settings above from the installation's settings file,
// section "Database": "OracleOdbcDriver", "BulkInsertServerTempDir" and
// "PgLoadMode" ("Server" for the server mode, anything else the client
// mode); a key that is absent leaves its setting as it is.
void ApplyDatabaseSettings(const TIniStore& Ini);

// The folders of an upload under the run's service folder (a block's files, a
// working writer's message folder) each hold a lock file that their writer
// keeps locked while it lives. A folder whose lock nobody holds belongs to
// a run that ended without removing it (killed): RemoveDeadUploadFolders
// removes such folders, with the block files and a loader's login in them.
inline constexpr const char* kUploadLockName = ".upload.lock";
// A new folder "<TempFolder><GUID>/" with its lock taken in Lock.
std::string MakeUploadFolder(const std::string& TempFolder, TLockedFile& Lock);
void RemoveUploadFolder(const std::string& Folder, TLockedFile& Lock);
void RemoveDeadUploadFolders(const std::string& TempFolder);

// The CFG hash the message catalogue is kept under: the project's hash of
// its loaded CFG unless another source is installed.
using TCfgHashSource = std::function<std::string()>;
TCfgHashSource SetCfgHashSource(TCfgHashSource source);
std::string CurrentCfgHash();


// One level's statement and what it gave.
struct TDBQuery {
  // The rows of an opened statement, fetched whole; null for one executed.
  std::unique_ptr<IDbResult> Rows;
  // The rows an executed statement changed, -1 where the driver does not
  // say (DDL); an opened one gives its row count.
  int64_t RowsAffected = -1;
};

// Makes the connection of a new writer.
using TDbConnectionFactory = std::function<std::unique_ptr<IDbConnection>()>;

class TDBBlockDataWriter final : public IDBBlockDataWriter {
 public:
  // NeedCreateFmt: a working writer of a computing thread. In the modes that
  // upload (Mode, the run's work mode, not apmZAVEKKO) it connects at once,
  // so that a thread without a database is never made, and takes a message
  // folder of its own under the run's service folder. ConnectionState and
  // Folders: the run's, which must outlive the writer. The connection is the
  // writer's (the ODBC one unless a test gives its own).
  TDBBlockDataWriter(bool NeedCreateFmt, TAppMode Mode, TDbConnectionState& ConnectionState,
                     const TRunFolders& Folders, std::unique_ptr<IDbConnection> Connection = nullptr);
  // Closes the connection and removes the message folder.
  ~TDBBlockDataWriter() override;
  TDBBlockDataWriter(const TDBBlockDataWriter&) = delete;
  TDBBlockDataWriter& operator=(const TDBBlockDataWriter&) = delete;

  // ---- Published
  const std::string& DataSetId() const { return FDataSetId; }
  const std::string& DataSetName() const { return FDataSetName; }
  int64_t Upload() const { return FUpload; }
  int64_t UploadBAD() const { return FUploadBAD; }
  int64_t UploadEXCL() const { return FUploadEXCL; }
  // With its trailing delimiter; empty for a control writer.
  std::string MessageDataDir() const;
  TMetaDBInfo& MetaDBInfo() const { return *FMetaDBInfo; }
  // The full name of the load model Init loaded; empty when none.
  const std::string& MetaDB_XMLFileName() const { return FMetaDB_XMLFileName; }
  bool IsWorkingWriter() const { return fIsWorkingWriter; }

  // ---- Loading the model
  // Loads the model the metadata's database description names (once per
  // writer: not while MetaLoaded), preparing its tables when ForceInitTables
  // or for a working writer. A name that leads to no file loads nothing and
  // says nothing (the model's own reader reports a file it cannot read).
  void Init(TMDOMetadata& Metadata, bool ForceInitTables) override;
  void Init(const TMDODBWriteInfo& DBWriteInfo, bool ForceInitTables);

  // ---- Connection
  // True at once while the connection is open; otherwise connects with the
  // model's parameters (and closes again with AfterDisconect, a pure test).
  // A failure clears the run's connection state, goes to the failure list,
  // is kept as LastError() and raises ESQLBDException naming the database
  // and the server; with AfterDisconect it gives false instead.
  bool CheckConnection(bool AfterDisconect);
  bool CheckConnection() override { return CheckConnection(false); }
  // The connection is open; never connects.
  bool isCheckConnected() override;
  // Forgets the connection's parameters; the next connection takes them
  // from the model again.
  void ClearSession();

  // ---- Statements
  // Runs the statement on the query of the level (levels 0 and 1 keep their
  // results side by side), opening it with Active. Null for an empty
  // statement, and for a failed one: its text is then LastError() and in
  // the failure list, and the connection is checked again (which reconnects
  // a broken link, or raises).
  const TDBQuery* ExecSQL(const std::string& sql, int Level, bool Active);
  // The writer as the load model's look-ups use it (GetTableColumns,
  // CorrectFieldsDefsAndSQL, GetBIFmtText): a failed statement raises its
  // text as ESQLBDException there.
  IDBStatementRunner& Statements() { return FStatements; }
  // The text of the writer's last failure: of its last statement, or of its
  // last connection attempt. Each writer keeps its own, so that what
  // another thread adds to the shared failure list meanwhile is never taken
  // for it.
  const std::string& LastError() const { return FLastError; }

  // ---- Table tests and DDL; the table's name is DBTableName of the
  // postfix (the service tables "ZVK_MESSAGES" and "ZVK_DS_MESSAGES" are
  // named by the postfix itself).
  bool CheckDBTableExists(const TMDBTable& MDBTable, const std::string& Postfix);
  bool CheckDBSQLTableExistsByName(const std::string& Name);
  bool CheckTableOnEmpty(const TMDBTable& MDBTable, const std::string& Postfix);
  void CreateTable(const TMDBTable& MDBTable, const std::string& Postfix);
  void DropTable(const TMDBTable& MDBTable, const std::string& Postfix);
  // By the table's ClearMode ("Truncate", "Delete"); any other mode clears
  // nothing.
  void ClearTable(const TMDBTable& MDBTable, const std::string& Postfix);

  // ---- Table scripts
  // Runs the script of the moment of the data set's table (DataSetId as
  // the CFG gives it, windows-1251). A failure, or a script that changed no
  // row the driver could count, asks whether to go on (No raises
  // EDBStructureError with the moment's log text); with OneButton it only
  // informs.
  void ExecAdditionalScript(enumDBScriptType Moment, const std::string& DataSetId, bool OneButton) override;

  // ---- The session's output
  // Copies the load model into the session's "Metadata" folder, keeping a
  // copy already there.
  void CopyMetaDB_XMLToOutDir();
  // The operation modes ask for rows that can go to a database.
  bool CheckOperationModes(TMDOMetadata& Metadata) override;

  // ---- The run's preparation (on the control writer of an operation run)
  // Work and service tables, the session's file rows and the message
  // catalogue, when the modes ask for rows and the operation's first data
  // set goes to the database. A PostgreSQL model refuses delimiters its
  // loader cannot take before any statement runs.
  void PrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) override;
  // Drops the tables that stayed empty (DropIfEmpty) while connected.
  void UnPrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) override;
  // After a failed run, before UnPrepareDB: the tables this run created go
  // (they hold this run's rows alone); in tables it found, the rows of the
  // run's files in the files and archives tables go, so that no file row
  // stands for rows that are not there.
  void UndoRun(TMDOMetadata& Metadata, TMDEOperation& Operation) override;
  // Creates the two catalogue tables, and drops and creates, creates or
  // clears the five tables of each table name the files give.
  void ClearDBData(TMDEOperation& Operation);
  // One row per file of the first external data set (and in
  // "ZVK_FilesInSession" when it exists), one per archive.
  void ImportFilesInfo(TMDEOperation& Operation);
  // Looks this CFG's message ids up in "ZVK_MESSAGES", or inserts the
  // catalogue and keeps the new ids.
  void PrepareErrorsSprav(TMDOMetadata& Metadata);
  void DropEmptyTables(TMDEOperation& Operation);
  // Stores the CFG file in "ZVK_CFG_Files" when it exists; the new row's id,
  // -1 when the table is not there (and for Oracle, whose service-table
  // statements never run, as for the catalogue and "ZVK_FilesInSession").
  int64_t InsertCFGToDB(const std::string& FileName);
  // Signature rows reach no table in this build.
  void InsertErrorDSToDB(int32_t, const std::string&, const std::string&, const std::string&, int32_t) {}

  // ---- The block upload (on the working writer of a computing thread)
  // Writes the block's normal, rejected and excluded rows and their format
  // files into a new block folder under "Temp/".
  void ExtractBlockData(const TDBBlockData& Block) override;
  // Loads each kind the block has, then removes the block folder; a failure
  // keeps the folder and loads no later kind. Without a connected database
  // the folder is removed and nothing is loaded.
  void DBBlockInsert() override;
  void MSSQLBlockInsert(const std::string& Postfix);
  void OraBlockInsert(const std::string& Postfix);
  void PgBlockInsert(const std::string& Postfix);
  // The service-row loads of the message folder's data files.
  void MSSQLBlockInsert_ZQV_DS_MESSAGE();
  void MSSQLBlockInsert_ZQV_Signatures();
  // The block folder of the last extraction (with its delimiter); the date
  // order worked out for the writer.
  const std::string& BIDataDir() const { return FBIDataDir; }
  const std::string& FormatDate() const { return fFormatDate; }
  bool ExistInsertData() const { return FExistInsertData; }
  bool ExistInsertDataBad() const { return FExistInsertDataBad; }
  bool ExistInsertDataExcl() const { return FExistInsertDataExcl; }
  // How the last PostgreSQL load of a kind went in: straight into the table
  // or through the writer's staging table.
  bool LastPgLoadDirect() const { return FLastPgLoadDirect; }

 private:
  class TWriterStatements final : public IDBStatementRunner {
   public:
    explicit TWriterStatements(TDBBlockDataWriter& Writer) : FWriter(Writer) {}
    bool CheckConnection(bool AfterDisconect) override { return FWriter.CheckConnection(AfterDisconect); }
    const IDbResult* ExecSQL(const std::string& sql, int Level, bool Active) override;

   private:
    TDBBlockDataWriter& FWriter;
  };

  // The pairs the driver connects with, from the model's settings.
  TDbConnectParams ConnectParamsOfModel() const;
  // The text with the connection's password and every "Password=" item
  // masked.
  std::string Scrubbed(const std::string& text) const;
  // The table a test or DDL works on, checked.
  static std::string TableNameOf(const TMDBTable& MDBTable, const std::string& Postfix);
  // Runs one DDL text through the connection; a failure goes to the list
  // and raises the method's text with the driver's below.
  void RunDDL(const std::string& sql, const char* method);
  // A statement with bound values; a failure goes to the list and raises
  // ESQLBDException with the driver's text.
  int64_t RunBound(const std::string& sql, const std::vector<TDbParam>& params);
  std::unique_ptr<IDbResult> OpenBound(const std::string& sql, const std::vector<TDbParam>& params);
  // The first data set of the operation and its table when it goes to the
  // database; null otherwise.
  TMDBTable* TableOfOperation(TMDEOperation& Operation, std::string* DataSetId = nullptr);
  // Holds the work tables of the operation's files for the run on this
  // writer's connection, or refuses the run when another holds them.
  void LockRunTables(TMDEOperation& Operation, TMDBTable& Table);
  // The advisory-lock class of the run locks: the program's own range.
  static constexpr int32_t kRunLockClass = 0x5A56;
  // The delimiters of the data set that the PostgreSQL loader cannot take
  // raise our message.
  void CheckPgDelimiters(const TMDODataset& DataSet) const;
  // The service-row load of a table from the message folder.
  void ServiceBlockInsert(const char* Table);
  // Writes the service format files into the message folder.
  void WriteServiceFormatFiles();
  // The block folder and what it holds go.
  void RemoveBlockFolder();
  // The file a loader reads and the COPY of one kind.
  std::string BlockFile(const std::string& Postfix) const;
  std::string PgCopyStatement(const std::string& Table, const std::string& Columns, const std::string& File,
                              bool Client) const;
  // Runs psql with the COPY statement; the rows it reports.
  int64_t RunPsqlCopy(const std::string& CopyStatement);

  // One kind of a block's rows as the PostgreSQL loader takes them.
  struct TPgKindPlan {
    std::string Postfix;
    // The table's columns in the file's field order ("" for a field the
    // table has no column for).
    std::vector<std::string> Columns;
    // The types of the fields, for the staging conversions.
    std::vector<enumTypeField> Types;
  };
  std::vector<TPgKindPlan> FPgPlans;

  bool fIsWorkingWriter;
  TAppMode FMode;
  TDbConnectionState& FConnectionState;
  const TRunFolders& FFolders;
  std::string FMetaDB_XMLFileName;
  std::unique_ptr<TMetaDBInfo> FMetaDBInfo;
  // The table of the data set last scripted; not owned.
  TMDBTable* FMDBTable = nullptr;
  std::string FMessageDataDir;
  // The locks of the message folder and of the block folder.
  TLockedFile FMessageLock;
  TLockedFile FBlockLock;
  // The work tables this run created (for a failed run's undoing).
  std::vector<std::string> FCreatedTables;
  // The run's tables are held by this writer's connection.
  bool FRunLocked = false;
  std::unique_ptr<IDbConnection> FConnection;
  TDbConnectParams FConnectParams;
  // One query per level for ExecSQL; a deque, so that a level's result
  // stays where it is while a deeper level is added.
  std::deque<TDBQuery> ListQuery;
  std::mutex ExecCrit;
  // The model's name as the metadata gives it (windows-1251).
  std::string fMetaDB_XML;
  std::string FLastError;
  TWriterStatements FStatements{*this};
  // The block upload.
  std::string fFormatDate;
  std::string FBIDataDir;
  bool FExistInsertData = false;
  bool FExistInsertDataBad = false;
  bool FExistInsertDataExcl = false;
  // The data set of the last block, for the PostgreSQL loader.
  enumPageCode FBlockPageCode = pcWIN1251;
  char FBlockDelimiter = ';';
  bool FLastPgLoadDirect = false;
};

// A list of a question before a session: the entries joined by ", ", and
// once the text reaches 1400 characters with an entry that is not the last,
// no further entry but " и некоторые другие".
std::string DBImportListText(const std::vector<std::string>& Entries);

// The upload as the session reaches it: writers over ODBC connections.
class TDBUpload final : public IDBUpload {
 public:
  explicit TDBUpload(TDbConnectionFactory Connections = NewOdbcConnection) : FConnections(std::move(Connections)) {}
  std::unique_ptr<IDBBlockDataWriter> Create(bool NeedCreateFmt, TAppMode Mode, TDbConnectionState& Connection,
                                             const TRunFolders& Folders) override;
  // The questions before a session (see DBImportCondition.cpp).
  bool CheckDBImportCondition(TMetadataTAMBRIX& Facade, TDbConnectionState& Connection, const TRunFolders& Folders,
                              std::string& ErrMsg) override;

 private:
  TDbConnectionFactory FConnections;
};

// What the database description of the metadata (TMDODBWriteInfo) asks of
// the upload: the connection test is a control writer's CheckConnection
// with AfterDisconect whose failure raises the writer's connection error
// (and clears the connection state it is given) and whose success sets it;
// clearing an automation client's settings is ClearParams of the database
// settings, then ClearSession of a control writer.
TDBWriteSeam DBWriterSeam(TDbConnectionFactory Connections = NewOdbcConnection);

// Look-ups of the load model without a writer of their own run on a new
// control writer for the connection state of the model.
TStatementRunnerFactory DBWriterStatementRunnerFactory(TDbConnectionFactory Connections = NewOdbcConnection);

}  // namespace zavek
