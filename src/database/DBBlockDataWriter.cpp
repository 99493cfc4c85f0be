#include "database/DBBlockDataWriter.h"

#include <array>
#include <utility>

#include "database/DbNames.h"
#include "database/ModelText.h"
#include "metadata/cfg/ClassFixedError.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/Seam.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/IniStore.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

TSeam<std::string> gOracleDriver;
TSeam<std::string> gBulkInsertServerTempDir;
TSeam<TPgLoadMode> gPgLoadMode;
TSeam<TCfgHashSource> gCfgHashSource;

// Only one writer at a time reads a load model into the process-wide
// settings and takes its own copies of the tables from them: the computing
// threads make their writers side by side.
std::mutex gModelLoadLock;

// The server a connection failure names when the model names none.
constexpr const char* kNoServerNamed = "(не указан)";

// The class name a statement's failure is listed with.
constexpr const char* kDbErrorClass = "EDbError";

// The script of each moment, in the order of enumDBScriptType.
using TScriptProperty = std::string (TMDBTable::*)() const;
constexpr std::array<TScriptProperty, estAfterLoad + 1> kScriptOfMoment = {
    &TMDBTable::BeforeCreateTable, &TMDBTable::AfterCreateTable, &TMDBTable::BeforeAppendData,
    &TMDBTable::AfterAppendData};
static_assert(estBeforeTable == 0 && estAfterTable == 1 && estBeforeLoad == 2 && estAfterLoad == 3);

void AddToErrorList(const std::string& text, const std::string& className) {
  if (IClassFixedError* list = ErrorListFromBD()) list->Add(text, className);
}

bool IsServiceTable(const std::string& Postfix) {
  return AsciiSameText(Postfix, TMDBTable::kMessagesTable) || AsciiSameText(Postfix, TMDBTable::kDsMessagesTable);
}

// A copy of the file under the target name, made whole beside it first and
// then given the name in one step that never replaces a file of that name.
void CopyFileNoReplace(const std::string& from, const std::string& to) {
  const std::string part = to + "." + NewGuidText() + ".part";
  WriteFileAtomic(part, ReadWholeFile(from));
  std::string error;
  const bool named = AddNameNoReplace(part, to, error);
  std::string removeError;
  if (!RemoveFileEntry(part, removeError)) LogText(WrapMessage("Не удалось удалить файл " + part, removeError), true);
  if (!named) throw Exception(error);
}

}  // namespace

std::string SetOracleOdbcDriver(std::string driver) { return gOracleDriver.Exchange(std::move(driver)); }
std::string OracleOdbcDriver() { return gOracleDriver.Get(); }
std::string SetBulkInsertServerTempDir(std::string folder) { return gBulkInsertServerTempDir.Exchange(std::move(folder)); }
std::string BulkInsertServerTempDir() { return gBulkInsertServerTempDir.Get(); }
TPgLoadMode SetPgLoadMode(TPgLoadMode mode) { return gPgLoadMode.Exchange(mode); }
TPgLoadMode PgLoadMode() { return gPgLoadMode.Get(); }
TCfgHashSource SetCfgHashSource(TCfgHashSource source) { return gCfgHashSource.Exchange(std::move(source)); }
void ApplyDatabaseSettings(const TIniStore& Ini) {
  constexpr const char* kSection = "Database";
  if (const auto v = Ini.Read(kSection, "OracleOdbcDriver")) SetOracleOdbcDriver(Cp1251ToUtf8(*v));
  if (const auto v = Ini.Read(kSection, "BulkInsertServerTempDir")) SetBulkInsertServerTempDir(Cp1251ToUtf8(*v));
  if (const auto v = Ini.Read(kSection, "PgLoadMode"))
    SetPgLoadMode(AsciiSameText(*v, "Server") ? TPgLoadMode::Server : TPgLoadMode::Client);
}

std::string CurrentCfgHash() {
  if (const TCfgHashSource source = gCfgHashSource.Get()) return source();
  const TMDProject* project = CurrentProject();
  return project ? project->HashCfgFileInClass() : std::string();
}

// ---- Construction

TDBBlockDataWriter::TDBBlockDataWriter(bool NeedCreateFmt, TAppMode Mode, TDbConnectionState& ConnectionState,
                                       const TRunFolders& Folders, std::unique_ptr<IDbConnection> Connection)
    : fIsWorkingWriter(NeedCreateFmt),
      FMode(Mode),
      FConnectionState(ConnectionState),
      FFolders(Folders),
      FMetaDBInfo(std::make_unique<TMetaDBInfo>(ConnectionState)),
      FConnection(Connection ? std::move(Connection) : NewOdbcConnection()) {
  if (!NeedCreateFmt) return;
  if (Mode != apmZAVEKOLM && Mode != apmZAVEKTORV) return;
  CheckConnection(false);
  FMessageDataDir = MakeUploadFolder(FFolders.Temp(), FMessageLock);
  try {
    WriteServiceFormatFiles();
  } catch (...) {
    // No destructor runs for a writer that was not made: its folder goes
    // here.
    RemoveUploadFolder(FMessageDataDir, FMessageLock);
    FMessageDataDir.clear();
    throw;
  }
}

TDBBlockDataWriter::~TDBBlockDataWriter() {
  // The run's tables are let go before the connection closes: a pooled
  // connection would keep them held for the next one.
  if (FRunLocked) {
    try {
      if (isCheckConnected()) FConnection->Open("select pg_advisory_unlock_all()");
    } catch (const std::exception& e) {
      LogDroppedFailure(e.what());
    }
  }
  FConnection->Disconnect();
  try {
    RemoveBlockFolder();
  } catch (...) {
    LogDroppedFailure("Каталог блока выгрузки в БД не удален.");
  }
  if (FMessageDataDir.empty()) return;
  try {
    RemoveUploadFolder(FMessageDataDir, FMessageLock);
  } catch (...) {
    LogDroppedFailure(StrFormat("Каталог \"%s\" не удален.", FMessageDataDir.c_str()));
  }
}

std::string TDBBlockDataWriter::MessageDataDir() const {
  return FMessageDataDir.empty() ? std::string() : IncludeTrailingPathDelimiter(FMessageDataDir);
}

// ---- Loading the model

void TDBBlockDataWriter::Init(TMDOMetadata& Metadata, bool ForceInitTables) {
  Init(Metadata.DBWriteInfo(), ForceInitTables);
}

void TDBBlockDataWriter::Init(const TMDODBWriteInfo& DBWriteInfo, bool ForceInitTables) {
  // Every writer's model shows the process-wide settings already, an
  // automation server's included: there is nothing to attach again.
  fMetaDB_XML = DBWriteInfo.GetFullPathName(false);
  const std::string name = Cp1251ToUtf8(fMetaDB_XML);
  if (name.empty() || FMetaDBInfo->MetaLoaded()) return;
  // A bare name lies in the program's metadata folder, a relative one below
  // the program folder.
  std::string path = name;
  if (ExtractFilePath(name).empty())
    path = ProgramFolder() + "Metadata/" + name;
  else if (!IsAbsolutePath(name))
    path = ExpandRelativePath(ProgramFolder(), name);
  if (!IsExistingFile(path)) return;
  // The model is read for the run the description's configuration was
  // loaded for; a description outside one is read as for an interactive run.
  const TAppParams* run = RootRunParams(DBWriteInfo);
  const TAppParams interactive;
  std::lock_guard lock(gModelLoadLock);
  if (!FMetaDBInfo->LoadFromFile(path, ForceInitTables || fIsWorkingWriter, run ? *run : interactive)) return;
  FMetaDB_XMLFileName = path;
  FMetaDBInfo->UseOwnTables();
}

// ---- Connection

TDbConnectParams TDBBlockDataWriter::ConnectParamsOfModel() const {
  const TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  TDbServerAccess access;
  access.DriverID = db.DriverId();
  access.Server = db.Server();
  access.Database = db.Database();
  access.User = db.UserName();
  access.Password = db.Password();
  access.LoginTimeout = db.LoginTimeout();
  access.OracleDriver = OracleOdbcDriver();
  // "host,port", the form the MS SQL Server clients take, names the port
  // for PostgreSQL as well.
  if (DbDriverKindOf(access.DriverID) != TDbDriverKind::Oracle) {
    const size_t comma = access.Server.rfind(',');
    if (comma != std::string::npos) {
      access.Port = TrimCopy(std::string_view(access.Server).substr(comma + 1));
      access.Server = TrimCopy(std::string_view(access.Server).substr(0, comma));
    }
  }
  return DbConnectParams(access);
}

std::string TDBBlockDataWriter::Scrubbed(const std::string& text) const {
  std::string out = MaskPasswords(text);
  // The password this writer connected with: the shared settings are not
  // read again on a failure's path.
  for (const auto& [key, password] : FConnectParams) {
    if (!AsciiSameText(key, "PWD") || password.empty()) continue;
    for (size_t at = out.find(password); at != std::string::npos; at = out.find(password, at + 3))
      out.replace(at, password.size(), "***");
  }
  return out;
}

bool TDBBlockDataWriter::CheckConnection(bool AfterDisconect) {
  if (FConnection->Connected()) return true;
  try {
    FConnectParams = ConnectParamsOfModel();
    FConnection->Connect(FConnectParams);
    const bool connected = FConnection->Connected();
    if (AfterDisconect) FConnection->Disconnect();
    return connected;
  } catch (const Exception& e) {
    if (e.IsCritical()) throw;
    const TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
    const std::string cause = Scrubbed(e.what());
    // The server is the model's "Server" item: its key, not any item that
    // happens to hold the word (a database or a password may).
    std::string server = AsciiLowerCopy(TrimView(db.Server()));
    if (server.empty()) server = kNoServerNamed;
    FConnectionState.SetConnected(false);
    AddToErrorList(cause, "ESQLBDException");
    FLastError = WrapMessage("Ошибка в методе TDBBlockDataWriter.CheckConnection().", cause) +
                 StrFormat("\r\nПри обработке набора не удалось подключиться к БД \"%s\" расположенной на сервере "
                           "\"%s\".\r\nПроверьте параметры подключения к БД и соединение.",
                           db.Database().c_str(), server.c_str());
    if (AfterDisconect) return false;
    throw ESQLBDException(FLastError);
  }
}

bool TDBBlockDataWriter::isCheckConnected() { return FConnection && FConnection->Connected(); }

void TDBBlockDataWriter::ClearSession() { FConnectParams.clear(); }

// ---- Statements

const TDBQuery* TDBBlockDataWriter::ExecSQL(const std::string& sql, int Level, bool Active) {
  if (sql.empty() || Level < 0) return nullptr;
  std::lock_guard lock(ExecCrit);
  // A statement connects first, as the first use of a connection does.
  CheckConnection(false);
  while (ListQuery.size() <= static_cast<size_t>(Level)) ListQuery.emplace_back();
  TDBQuery& query = ListQuery[static_cast<size_t>(Level)];
  query.Rows.reset();
  query.RowsAffected = -1;
  try {
    if (Active) {
      query.Rows = FConnection->Open(sql);
      query.RowsAffected = query.Rows->RowCount();
    } else {
      query.RowsAffected = FConnection->Execute(sql);
    }
    return &query;
  } catch (const EDbError& e) {
    FLastError = Scrubbed(e.what());
    AddToErrorList(FLastError, kDbErrorClass);
  }
  // A link that broke is made again (a failure to do so raises); the
  // statement is not repeated.
  CheckConnection(false);
  return nullptr;
}

const IDbResult* TDBBlockDataWriter::TWriterStatements::ExecSQL(const std::string& sql, int Level, bool Active) {
  if (sql.empty()) return nullptr;
  const TDBQuery* query = FWriter.ExecSQL(sql, Level, Active);
  if (!query) throw ESQLBDException(FWriter.LastError());
  return query->Rows.get();
}

// ---- Table tests and DDL

std::string TDBBlockDataWriter::TableNameOf(const TMDBTable& MDBTable, const std::string& Postfix) {
  return IsServiceTable(Postfix) ? Postfix : MDBTable.DBTableName(Postfix);
}

bool TDBBlockDataWriter::CheckDBTableExists(const TMDBTable& MDBTable, const std::string& Postfix) {
  auto failed = [&] {
    AddToErrorList(StrFormat("В таблице \"%s\" не заданы префиксы", MDBTable.TableId().c_str()), "TDBBlockDataWriter");
    try {
      throw;
    } catch (const std::exception& e) {
      AddToErrorList(Scrubbed(e.what()), "");
    }
  };
  std::string name;
  try {
    name = TableNameOf(MDBTable, Postfix);
  } catch (...) {
    failed();
    RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.CheckDBTableExists().");
  }
  CheckConnection(false);
  try {
    const TDbDialect dialect = MDBTable.Dialect();
    const std::unique_ptr<IDbResult> rows = FConnection->Open(
        FillDbStatement(DbStatement(dialect, TDbStatementKind::TableExists),
                        {{"table", SqlQuoteInner(CatalogName(dialect, name))}}));
    return rows->RowCount() > 0 && rows->ColumnCount() > 0 && rows->Value(0, 0).has_value();
  } catch (...) {
    failed();
    RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.CheckDBTableExists().");
  }
}

bool TDBBlockDataWriter::CheckDBSQLTableExistsByName(const std::string& Name) {
  try {
    CheckDbName(Name, TDbNameKind::Table);
    CheckConnection(false);
    const TDbDialect dialect = FMetaDBInfo->MDBDatabase()->Dialect();
    const std::unique_ptr<IDbResult> rows = FConnection->Open(
        FillDbStatement(DbStatement(dialect, TDbStatementKind::TableExistsByName),
                        {{"name", SqlQuoteInner(CatalogName(dialect, Name))}}));
    return rows->RowCount() > 0 && rows->ColumnCount() > 0 && rows->Value(0, 0).has_value();
  } catch (...) {
    RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.CheckDBSQLTableExistsByName().");
  }
}

bool TDBBlockDataWriter::CheckTableOnEmpty(const TMDBTable& MDBTable, const std::string& Postfix) {
  try {
    const std::string name = MDBTable.DBTableName(Postfix);
    CheckConnection(false);
    const std::unique_ptr<IDbResult> rows =
        FConnection->Open(FillDbStatement(DbStatement(MDBTable.Dialect(), TDbStatementKind::TableIsEmpty),
                                          {{"table", name}}));
    return rows->RowCount() == 0;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TDBBlockDataWriter.CheckTableOnEmpty().");
  }
}

void TDBBlockDataWriter::RunDDL(const std::string& sql, const char* method) {
  const std::string own = StrFormat("Ошибка в методе TDBBlockDataWriter.%s().", method);
  if (sql.empty()) return;
  CheckConnection(false);
  try {
    FConnection->Execute(sql);
  } catch (const EDbError& e) {
    const std::string cause = Scrubbed(e.what());
    AddToErrorList(cause, "ESQLBDException");
    throw ESQLBDException(WrapMessage(own, cause));
  }
}

int64_t TDBBlockDataWriter::RunBound(const std::string& sql, const std::vector<TDbParam>& params) {
  CheckConnection(false);
  try {
    return FConnection->Execute(sql, params);
  } catch (const EDbError& e) {
    FLastError = Scrubbed(e.what());
    AddToErrorList(FLastError, "ESQLBDException");
    throw ESQLBDException(FLastError);
  }
}

std::unique_ptr<IDbResult> TDBBlockDataWriter::OpenBound(const std::string& sql, const std::vector<TDbParam>& params) {
  CheckConnection(false);
  try {
    return FConnection->Open(sql, params);
  } catch (const EDbError& e) {
    FLastError = Scrubbed(e.what());
    AddToErrorList(FLastError, "ESQLBDException");
    throw ESQLBDException(FLastError);
  }
}

void TDBBlockDataWriter::CreateTable(const TMDBTable& MDBTable, const std::string& Postfix) {
  std::string sql;
  try {
    sql = MDBTable.CreateSQLText(Postfix, FMode);
  } catch (...) {
    RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.CreateTable().");
  }
  RunDDL(sql, "CreateTable");
}

void TDBBlockDataWriter::DropTable(const TMDBTable& MDBTable, const std::string& Postfix) {
  std::string sql;
  try {
    // A table without a name would give the drop text's placeholder file
    // name: there is nothing to drop.
    if (!MDBTable.DBTableName(Postfix).empty()) sql = MDBTable.DropSQLText(Postfix);
  } catch (...) {
    RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.DropTable().");
  }
  RunDDL(sql, "DropTable");
}

void TDBBlockDataWriter::ClearTable(const TMDBTable& MDBTable, const std::string& Postfix) {
  std::string sql;
  try {
    sql = MDBTable.ClearSQLText(Postfix);
  } catch (...) {
    RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.ClearTable().");
  }
  RunDDL(sql, "ClearTable");
}

// ---- Table scripts

void TDBBlockDataWriter::ExecAdditionalScript(enumDBScriptType Moment, const std::string& DataSetId,
                                              bool OneButton) {
  if (Moment > estAfterLoad) return;
  const std::string dsId = Cp1251ToUtf8(DataSetId);
  FMDBTable = FMetaDBInfo->TableByDSId(dsId);
  if (!FMDBTable) return;
  const std::string script = (FMDBTable->*kScriptOfMoment[Moment])();
  if (script.empty()) return;

  std::string error;
  if (const TDBQuery* query = ExecSQL(script, 0, false); !query)
    error = FLastError;
  else if (query->RowsAffected == -1)
    error = "При выполнении скрипта не было задейстовано ни одной строки таблицы.";
  error = TrimCopy(error);
  if (error.empty()) return;

  const TScriptTypeInfo& info = enumDBScriptTypeInfos[Moment];
  const std::string title = StrFormat(std::string(info.ErrMsg).c_str(), dsId.c_str());
  const std::string logText = StrFormat(std::string(info.ErrMsgLog).c_str(), dsId.c_str(), error.c_str());
  if (OneButton) {
    ShowError(StrFormat("Возникла ошибка: %s", error.c_str()), false, tbOk, title);
    LogMsg(logText);
    return;
  }
  LogMsg(logText);
  const int answer =
      ShowError(StrFormat("Возникла ошибка: %s\r\nПродолжить логический контроль?", error.c_str()), false,
                tbYes | tbNo, title);
  if (answer == mrYes) {
    LogMsg("Логический контроль продолжен пользователем.");
    return;
  }
  LogMsg("Логический контроль прерван пользователем.");
  throw EDBStructureError(logText);
}

// ---- The session's output

void TDBBlockDataWriter::CopyMetaDB_XMLToOutDir() {
  if (FMetaDB_XMLFileName.empty() || FFolders.Session().empty()) return;
  const std::string folder = FFolders.SessionPath() + "Metadata/";
  std::string error;
  if (!DirectoryExists(folder) && !MakeFolders(folder, error))
    throw Exception(WrapMessage(StrFormat("Не удалось создать каталог \"%s\" для копирования управляющего загрузкой "
                                          "в БД файла \"%s\".",
                                          folder.c_str(), FMetaDB_XMLFileName.c_str()),
                                error));
  const std::string target = folder + ExtractFileName(FMetaDB_XMLFileName);
  if (FileExists(target)) return;
  try {
    CopyFileNoReplace(FMetaDB_XMLFileName, target);
  } catch (...) {
    RaiseWrapped(StrFormat("Не удалось скопировать управляющий загрузкой в БД файл \"%s\" в каталог \"%s\".",
                           FMetaDB_XMLFileName.c_str(), folder.c_str()));
  }
}

bool TDBBlockDataWriter::CheckOperationModes(TMDOMetadata& Metadata) {
  const TMDOOperationModes& m = Metadata.OperationModes();
  return (m.FlagGenFile == fgfSetOn && Metadata.RunParams().AppMode() != apmZAVEKKO) ||
         m.FlagNegativeFile == fngSetOn || m.FlagBadFile == fbfSetOn || m.FlagExclFile == fxfSetOn;
}


// ---- The upload and the seams

std::unique_ptr<IDBBlockDataWriter> TDBUpload::Create(bool NeedCreateFmt, TAppMode Mode,
                                                      TDbConnectionState& Connection, const TRunFolders& Folders) {
  return std::make_unique<TDBBlockDataWriter>(NeedCreateFmt, Mode, Connection, Folders, FConnections());
}


TDBWriteSeam DBWriterSeam(TDbConnectionFactory Connections) {
  TDBWriteSeam seam;
  seam.CheckConnect = [Connections](TMDODBWriteInfo& Info, TDbConnectionState& Connection) {
    // A connection test makes no tables and writes no files: the work mode
    // is not asked, and the folders are nobody's run's.
    const TRunFolders unused;
    TDBBlockDataWriter writer(false, apmZAVEKKO, Connection, unused, Connections());
    writer.Init(Info, false);
    if (!writer.CheckConnection(true)) throw ESQLBDException(writer.LastError());
    // The run's view of the database is the test's answer: a failure has
    // cleared it, a success sets it, and the questions, the block loads
    // and the dropping of empty tables follow it.
    Connection.SetConnected(true);
    return true;
  };
  seam.ClearAutomationSettings = [Connections] {
    // Only the shared settings and the writer's session are cleared: no
    // connection is made, so no run's connection state is touched.
    TDbConnectionState untouched;
    const TRunFolders unused;
    TDBBlockDataWriter writer(false, apmZAVEKKO, untouched, unused, Connections());
    writer.MetaDBInfo().MDBDatabase()->ClearParams();
    writer.ClearSession();
  };
  return seam;
}

namespace {

// A control writer made for one look-up, and gone with it; a look-up makes
// no tables and writes no files, so no work mode and no run's folders are
// asked.
class TOwnWriterStatements final : public IDBStatementRunner {
 public:
  TOwnWriterStatements(TDbConnectionState& ConnectionState, std::unique_ptr<IDbConnection> Connection)
      : FWriter(false, apmZAVEKKO, ConnectionState, FUnused, std::move(Connection)) {}
  bool CheckConnection(bool AfterDisconect) override { return FWriter.Statements().CheckConnection(AfterDisconect); }
  const IDbResult* ExecSQL(const std::string& sql, int Level, bool Active) override {
    return FWriter.Statements().ExecSQL(sql, Level, Active);
  }

 private:
  const TRunFolders FUnused;
  TDBBlockDataWriter FWriter;
};

}  // namespace

TStatementRunnerFactory DBWriterStatementRunnerFactory(TDbConnectionFactory Connections) {
  return [Connections](TDbConnectionState& ConnectionState) -> std::unique_ptr<IDBStatementRunner> {
    return std::make_unique<TOwnWriterStatements>(ConnectionState, Connections());
  };
}

}  // namespace zavek
