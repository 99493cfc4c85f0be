#pragma once
// The upload writer: the object that puts a control session's results into
// the inspection's database. It implements the session's IDBBlockDataWriter
// over a connection of its own (IDbConnection), reads the load model that the
// metadata names (every writer's model shows the process-wide database
// settings, GetMDBDataBase), and runs the statements, table tests, DDL and
// table scripts of the upload.
//
//   TDBBlockDataWriter db(false);                 // a control writer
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

#include "database/DBStatementRunner.h"
#include "database/MetaDBInfo.h"
#include "database/odbc/DbConnectParams.h"
#include "database/odbc/DbConnection.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "session/DBBlockWriter.h"

namespace zavek {

class TMDOMetadata;

// The ODBC driver that serves Oracle on this machine: a setting of the
// program (empty: none, as on Debian, and an Oracle model cannot connect).
// Returns the setting it replaces.
std::string SetOracleOdbcDriver(std::string driver);
std::string OracleOdbcDriver();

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
  // upload (not apmZAVEKKO) it connects at once, so that a thread without a
  // database is never made, and takes a message folder of its own under the
  // program's "Temp". The connection is the writer's (the ODBC one unless a
  // test gives its own).
  explicit TDBBlockDataWriter(bool NeedCreateFmt, std::unique_ptr<IDbConnection> Connection = nullptr);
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
  // A failure clears the run's isConnectedToDB, goes to the failure list,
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

  // ---- The run's preparation and the block upload: not in this build of
  // the program; each raises its own "not available" text.
  void PrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) override;
  void UnPrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) override;
  void ExtractBlockData(const TDBBlockData& Block) override;
  void DBBlockInsert() override;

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

  bool fIsWorkingWriter;
  std::string FMetaDB_XMLFileName;
  std::unique_ptr<TMetaDBInfo> FMetaDBInfo;
  // The table of the data set last scripted; not owned.
  TMDBTable* FMDBTable = nullptr;
  std::string FMessageDataDir;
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
};

// The upload as the session reaches it: writers over ODBC connections.
class TDBUpload final : public IDBUpload {
 public:
  explicit TDBUpload(TDbConnectionFactory Connections = NewOdbcConnection) : FConnections(std::move(Connections)) {}
  std::unique_ptr<IDBBlockDataWriter> Create(bool NeedCreateFmt) override;
  // Not in this build of the program: raises its "not available" text.
  bool CheckDBImportCondition(TMetadataTAMBRIX& Facade, std::string& ErrMsg) override;

 private:
  TDbConnectionFactory FConnections;
};

// What the database description of the metadata (TMDODBWriteInfo) asks of
// the upload: the connection test is a control writer's CheckConnection
// with AfterDisconect whose failure raises the writer's connection error;
// clearing an automation client's settings is ClearParams of the database
// settings, then ClearSession of a control writer.
TDBWriteSeam DBWriterSeam(TDbConnectionFactory Connections = NewOdbcConnection);

// Look-ups of the load model without a writer of their own run on a new
// control writer.
TStatementRunnerFactory DBWriterStatementRunnerFactory(TDbConnectionFactory Connections = NewOdbcConnection);

}  // namespace zavek
