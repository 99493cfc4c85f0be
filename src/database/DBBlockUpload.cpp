// The block upload of a computing thread's writer: the block's rows go into
// a block folder of their own under "Temp/" together with the files a
// loader needs, and one bulk load per kind of row puts them into the
// inspection's tables — BULK INSERT on MS SQL Server (the server reads the
// files), SQL*Loader for Oracle, COPY for PostgreSQL (psql "\copy" on this
// machine, or COPY read by the server).
//
// The PostgreSQL loader reads COPY's text format: a backslash starts an
// escape there, so the block file written for it doubles every backslash of
// the rows and writes a lone carriage return as "\r"; the values come back
// byte for byte. A rejected row keeps fields beyond the table's columns in
// its last column (their delimiters escaped) and gets empty ones for
// missing fields, as a bulk load of a terminated format file takes them.
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "database/DBBlockDataWriter.h"
#include "database/DbNames.h"
#include "database/ModelText.h"
#include "datafiles/BufferWriter.h"
#include "datafiles/MDEFileInfos.h"
#include "metadata/cfg/ClassFixedError.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "parsing/BlockDescriptor.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

constexpr const char* kBlockInsertText = "Ошибка пакетной вставки в базу данных в TDBBlockDataWriter.DBBlockInsert().";
constexpr const char* kPgInsertText = "Ошибка загрузки данных в PostgreSQL в TDBBlockDataWriter.PgBlockInsert().";

void AddBlockUploadFailure(const std::string& text) {
  if (IClassFixedError* list = ErrorListFromBD()) list->Add(text, "ESQLBDException");
}

// The date order of a date format: its Latin letters in the order first
// met, lower-cased, when they make one of the six orders; else empty.
std::string DateOrderOfFormat(std::string_view format) {
  std::string letters;
  for (const char c : format) {
    const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!latin) continue;
    const char lower = static_cast<char>(c | 0x20);
    if (letters.find(lower) == std::string::npos) letters += lower;
  }
  for (const char* order : {"mdy", "dmy", "ymd", "ydm", "myd", "dym"})
    if (letters == order) return letters;
  return {};
}

// A file of the block folder: the folder is the run's scratch, removed once
// the block is loaded, so its files are written straight, without the
// flush to disk a result file gets. A full disk is named as such.
class TBlockFile {
 public:
  explicit TBlockFile(const std::string& path) : FPath(path) {
    FFd = OpenFileHandle(path, TFileAccess::WriteMadeEmpty);
    if (FFd < 0) Fail("Не удалось создать файл \"%s\".", errno);
  }
  ~TBlockFile() {
    if (FFd >= 0) CloseFileHandle(FFd);
  }
  TBlockFile(const TBlockFile&) = delete;
  TBlockFile& operator=(const TBlockFile&) = delete;
  void Write(std::string_view bytes) {
    errno = 0;
    if (!bytes.empty() && !WriteHandle(FFd, bytes.data(), bytes.size())) Fail("Не удалось записать файл \"%s\".", errno);
  }
  void Close() {
    const int fd = FFd;
    FFd = -1;
    if (const int code = CloseFileHandle(fd); code != 0) Fail("Не удалось записать файл \"%s\".", code);
  }

 private:
  [[noreturn]] void Fail(const char* text, int error) const {
    const int code = error ? error : EIO;
    if (code == ENOSPC || code == EDQUOT)
      throw Exception(StrFormat("Недостаточно места на диске: не удалось записать файл \"%s\".", FPath.c_str()) +
                      "\r\n" + SystemErrorRec(code).Text);
    throw Exception(StrFormat(text, FPath.c_str()) + "\r\n" + SystemErrorRec(code).Text);
  }
  std::string FPath;
  int FFd = -1;
};

// The rows of a block as COPY's text format reads them (see the top of the
// file), into the file. Columns 0: rows as they are (only backslashes and
// lone carriage returns change, so the rows between them go as one span);
// otherwise each row gets exactly that many fields.
void WritePgCopyText(TBlockFile& out, std::string_view rows, char delimiter, int columns) {
  if (columns <= 0) {
    // The two bytes that may need an escape are looked up with memchr, each
    // afresh only once passed: a block is hundreds of megabytes, and every
    // row ends in a carriage return that needs none.
    const char* p = rows.data();
    const char* end = p + rows.size();
    auto next = [end](const char* from, char c) {
      const void* at = from < end ? std::memchr(from, c, static_cast<size_t>(end - from)) : nullptr;
      return at ? static_cast<const char*>(at) : end;
    };
    const char* from = p;
    const char* backslash = next(p, '\\');
    const char* cr = next(p, '\r');
    while (true) {
      const char* at = std::min(backslash, cr);
      if (at == end) break;
      if (at == cr) {
        cr = next(at + 1, '\r');
        if (at + 1 < end && at[1] == '\n') continue;
      } else {
        backslash = next(at + 1, '\\');
      }
      out.Write(std::string_view(from, static_cast<size_t>(at - from)));
      out.Write(*at == '\\' ? std::string_view("\\\\") : std::string_view("\\r"));
      from = at + 1;
    }
    out.Write(std::string_view(from, static_cast<size_t>(end - from)));
    return;
  }
  std::string text;
  text.reserve(rows.size() + rows.size() / 16);
  int delimiters = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const char c = rows[i];
    const bool crlf = c == '\r' && i + 1 < rows.size() && rows[i + 1] == '\n';
    if (c == '\n' || crlf) {
      for (; delimiters < columns - 1; ++delimiters) text += delimiter;
      if (crlf) text += '\r', ++i;
      text += '\n';
      delimiters = 0;
    } else if (c == '\\') {
      text += "\\\\";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == delimiter) {
      if (delimiters >= columns - 1) text += '\\';
      else ++delimiters;
      text += delimiter;
    } else {
      text += c;
    }
  }
  out.Write(text);
}

// COPY's name of the data set's output code page.
const char* PgEncodingOf(enumPageCode page) {
  switch (page) {
    case pcDOS866: return "WIN866";
    case pcUTF8: return "UTF8";
    default: return "WIN1251";
  }
}

// A value of a libpq connection string, quoted.
std::string PgConnValue(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// A field of a password file line.
std::string PgPassField(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\' || c == ':') out += '\\';
    out += c;
  }
  return out;
}

std::string PgQuotedName(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The outside program, looked up on PATH as a shell would; empty when none.
std::string FindProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder = ".";
    const std::string candidate = IncludeTrailingPathDelimiter(folder) + name;
    if (IsExistingFile(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

// A calendar mask that PostgreSQL's own date input reads once DateStyle
// names the order: day, month and four-digit year with ".", "-" or "/",
// and a time of hours (24), minutes and seconds with ":".
bool PgReadsMaskItself(std::string_view mask) {
  const std::string upper = AsciiUpperCopy(mask);
  std::string_view rest = upper;
  static constexpr std::string_view kTokens[] = {"YYYY", "HH24", "DD", "MM", "MI", "SS"};
  while (!rest.empty()) {
    bool matched = false;
    for (const std::string_view token : kTokens)
      if (rest.substr(0, token.size()) == token) {
        rest.remove_prefix(token.size());
        matched = true;
        break;
      }
    if (matched) continue;
    const char c = rest.front();
    if (c != '.' && c != '-' && c != '/' && c != ':' && c != ' ') return false;
    rest.remove_prefix(1);
  }
  return true;
}

// The server reads the block file as its own user: for the time of the
// load, the block folder may be entered and the file read by others (the
// folders above it are the installation's to open).
void LetTheServerRead(const std::string& file) {
  const auto add = [](const std::string& path, uint32_t bits) {
    TFileStatus status;
    if (const TFilesResult r = Files().Stat(path, status); !r) return r;
    if (status.Kind == TFileKind::None) return TFilesResult(path, ENOENT);
    return Files().SetPermissions(path, status.Permissions | bits);
  };
  TFilesResult r = add(ExtractFileDir(file), 0011);  // others and group may enter
  if (r) r = add(file, 0044);                          // and read
  if (!r)
    throw Exception(StrFormat("Не удалось открыть серверу БД доступ к файлу \"%s\": %s", file.c_str(),
                              r.Text().c_str()));
}

// A file of the owner's alone holding the text, gone with the object: the
// login a loader reads.
class TSecretFile {
 public:
  TSecretFile(const std::string& folder, const std::string& prefix, const std::string& text) : FFile(folder, prefix) {
    // Written as the block files are, so that a full disk is named as such.
    TBlockFile out(FFile.Path());
    out.Write(text);
    out.Close();
  }
  const std::string& Path() const { return FFile.Path(); }

 private:
  TPrivateFile FFile;
};

}  // namespace

std::string TDBBlockDataWriter::BlockFile(const std::string& Postfix) const {
  return FBIDataDir + ExtractFileName(FMDBTable->InsertDataFileName(Postfix));
}

void TDBBlockDataWriter::RemoveBlockFolder() {
  if (FBIDataDir.empty()) return;
  const std::string folder = FBIDataDir;
  FBIDataDir.clear();
  FExistInsertData = FExistInsertDataBad = FExistInsertDataExcl = false;
  RemoveUploadFolder(folder, FBlockLock);
}

std::string MakeUploadFolder(const std::string& TempFolder, TLockedFile& Lock) {
  const std::string folder = IncludeTrailingPathDelimiter(TempFolder + NewGuidText());
  std::string error;
  if (!MakeFolders(folder, error))
    throw Exception(WrapMessage(StrFormat("Не удалось создать каталог \"%s\".", folder.c_str()), error));
  Lock.Open(folder + kUploadLockName, true);
  return folder;
}

void RemoveUploadFolder(const std::string& Folder, TLockedFile& Lock) {
  Lock.Close();
  if (!ShellDeleteFolder(Folder)) LogText(StrFormat("Не удалось удалить каталог \"%s\".", Folder.c_str()), true);
}

void RemoveDeadUploadFolders(const std::string& TempFolder) {
  std::vector<std::string> names;
  if (!Files().List(TempFolder, names)) return;
  for (const std::string& name : names) {
    const std::string path = JoinPath(TempFolder, name);
    if (FilesKindOf(path, false) != TFileKind::Folder) continue;  // a link is no folder of ours
    const std::string folder = IncludeTrailingPathDelimiter(path);
    if (!IsExistingFile(folder + kUploadLockName)) continue;
    TLockedFile lock;
    try {
      if (lock.Open(folder + kUploadLockName, false) != TLockedFile::orOpened) continue;  // a live run's
    } catch (const std::exception&) {
      continue;
    }
    // A run that ended without removing its folder (killed, or the
    // machine stopped): its block files and the loader's login go.
    LogMsg(StrFormat("Удален каталог выгрузки в БД прерванного сеанса \"%s\".", folder.c_str()));
    RemoveUploadFolder(folder, lock);
  }
}

void TDBBlockDataWriter::ExtractBlockData(const TDBBlockData& Block) {
  // What an earlier block left is not this block's to load.
  FMDBTable = nullptr;
  FExistInsertData = FExistInsertDataBad = FExistInsertDataExcl = false;
  FPgPlans.clear();
  if (!CheckOperationModes(Block.Metadata)) return;
  TMDEDataSets& sets = Block.Operation.DataSets();
  TMDEDataSet* first = sets.Count() > 0 ? sets.Items(0) : nullptr;
  if (!first || !first->DataSet || !IsDBOutDirect(first->OutDirect())) return;
  TMDODataset& ds = *first->DataSet;
  TMDBTable* table = FMetaDBInfo->TableByDSId(Cp1251ToUtf8(ds.Id));
  if (!table) return;
  FMDBTable = table;
  FDataSetId = ds.Id;
  FDataSetName = ds.Name;
  try {
    if (fFormatDate.empty()) fFormatDate = DateOrderOfFormat(ds.DateFormat4Out);
    if (const TMDEFileInfo* info = Block.Block.FileInfo(); info && info->Attrs()) {
      table->SetCheckingNum(info->Attrs()->CheckingNum);
      table->SetKORegNum(info->Attrs()->KORegNum);
    }
    FMetaDBInfo->CorrectFieldsDefsAndSQL(ds, &FStatements);
    FBIDataDir = MakeUploadFolder(FFolders.Temp(), FBlockLock);
    const bool pg = table->Dialect() == TDbDialect::PostgreSql;
    if (pg) {
      CheckPgDelimiters(ds);
      FBlockDelimiter = ds.DelimFields4Out[0];
      FBlockPageCode = ds.PageCode;
    }
    struct TKind {
      TBufferWriter* Buffer;
      const char* Postfix;
      bool& Flag;
    };
    const TKind kinds[] = {{first->BuffWrite.get(), TMDBTable::tblPostfixNone, FExistInsertData},
                           {first->BuffWriteBad.get(), TMDBTable::tblPostfixBad, FExistInsertDataBad},
                           {first->BuffWriteExcl.get(), TMDBTable::tblPostfixExclude, FExistInsertDataExcl}};
    for (const TKind& kind : kinds) {
      kind.Flag = false;
      if (!kind.Buffer || kind.Buffer->FPosition <= 0) continue;
      const std::string_view rows(kind.Buffer->FBuffer, static_cast<size_t>(kind.Buffer->FPosition));
      if (pg) {
        TPgKindPlan plan;
        plan.Postfix = kind.Postfix;
        const bool rowGuid = plan.Postfix == TMDBTable::tblPostfixBad && ds.RunParams().AppMode() != apmZAVEKKO;
        if (rowGuid) {
          plan.Columns.push_back("rowguid");
          plan.Types.push_back(tfSTRING);
        }
        for (const TMetaDBInfo::TLoadColumn& c : FMetaDBInfo->GetLoadColumns(ds, plan.Postfix, &FStatements)) {
          plan.Columns.push_back(c.Name);
          plan.Types.push_back(c.Type);
        }
        const bool rejected = plan.Postfix == TMDBTable::tblPostfixBad;
        TBlockFile file(BlockFile(kind.Postfix));
        WritePgCopyText(file, rows, FBlockDelimiter, rejected ? static_cast<int>(plan.Columns.size()) : 0);
        file.Close();
        FPgPlans.push_back(std::move(plan));
      } else {
        kind.Buffer->SaveToFile(BlockFile(kind.Postfix));
      }
      const std::string format =
          FMetaDBInfo->GetBIFmtText(ds, FBIDataDir, kind.Postfix, ds.DelimFields4Out, ds.DelimRecords, &FStatements);
      TBlockFile formatFile(FBIDataDir + ExtractFileName(table->FormatFileName(kind.Postfix)));
      formatFile.Write(Utf8ToCp1251(format));
      formatFile.Close();
      kind.Flag = true;
    }
  } catch (const EDBStructureError&) {
    RemoveBlockFolder();
    throw;
  } catch (...) {
    // What was written of the block goes with its folder.
    RemoveBlockFolder();
    RaiseWrapped("Ошибка извлечения данных блока в TDBBlockDataWriter.ExtractBlockData().");
  }
}

void TDBBlockDataWriter::DBBlockInsert() {
  if (!FMDBTable) return;
  // Rows that go nowhere leave no folder behind.
  if (!FConnectionState.Connected()) {
    RemoveBlockFolder();
    return;
  }
  try {
    const std::pair<bool, const char*> kinds[] = {{FExistInsertData, TMDBTable::tblPostfixNone},
                                                  {FExistInsertDataBad, TMDBTable::tblPostfixBad},
                                                  {FExistInsertDataExcl, TMDBTable::tblPostfixExclude}};
    for (const auto& [exists, postfix] : kinds) {
      if (!exists) continue;
      switch (FMDBTable->Dialect()) {
        case TDbDialect::MsSql: MSSQLBlockInsert(postfix); break;
        case TDbDialect::Oracle: OraBlockInsert(postfix); break;
        case TDbDialect::PostgreSql: PgBlockInsert(postfix); break;
      }
    }
  } catch (const ESQLBDException&) {
    // The block files hold the delivered records and the loader's login:
    // they never stay behind, also after a failed load.
    RemoveBlockFolder();
    RaiseWrapped<ESQLBDException>(kBlockInsertText);
  } catch (...) {
    RemoveBlockFolder();
    RaiseWrapped(kBlockInsertText);
  }
  RemoveBlockFolder();
}

// ---- MS SQL Server

void TDBBlockDataWriter::MSSQLBlockInsert(const std::string& Postfix) {
  CheckConnection(false);
  // The server opens the files under the path it sees the block folder by.
  std::string folder = FBIDataDir;
  const std::string serverTemp = BulkInsertServerTempDir();
  const std::string temp = FFolders.Temp();
  if (!serverTemp.empty() && folder.rfind(temp, 0) == 0) {
    std::string inner = folder.substr(temp.size());
    const bool backslashes = serverTemp.find('\\') != std::string::npos;
    if (backslashes)
      for (char& c : inner)
        if (c == '/') c = '\\';
    const char sep = backslashes ? '\\' : '/';
    folder = serverTemp + (serverTemp.back() == sep ? "" : std::string(1, sep)) + inner;
  }
  try {
    const int64_t rows = FConnection->Execute(FMDBTable->BulkInsertSQLText(folder, fFormatDate, Postfix));
    if (Postfix == TMDBTable::tblPostfixNone)
      FUpload = rows;
    else if (Postfix == TMDBTable::tblPostfixBad)
      FUploadBAD = rows;
    else if (Postfix == TMDBTable::tblPostfixExclude)
      FUploadEXCL = rows;
  } catch (const std::exception& e) {
    const std::string cause = Scrubbed(e.what());
    AddBlockUploadFailure(cause);
    throw ESQLBDException(WrapMessage(
        "Ошибка выполнения запроса BULK INSERT к MS SQL Server'у в TDBBlockDataWriter.MSSQLBlockInsert().", cause));
  }
}

void TDBBlockDataWriter::MSSQLBlockInsert_ZQV_DS_MESSAGE() { ServiceBlockInsert(TMDBTable::kDsMessagesTable); }
void TDBBlockDataWriter::MSSQLBlockInsert_ZQV_Signatures() { ServiceBlockInsert("ZVK_Signatures"); }

void TDBBlockDataWriter::ServiceBlockInsert(const char* Table) {
  CheckConnection(false);
  const bool oracle = StrToTypeSUBD(FMetaDBInfo->MDBDatabase()->DriverId()) == tsubdORACLE;
  const std::string file = MessageDataDir() + Table;
  try {
    FConnection->Execute(
        FillDbStatement(DbStatement(TDbDialect::MsSql, TDbStatementKind::BulkInsertService),
                        {{"table", Table},
                         {"datafile", SqlQuoteInner(file)},
                         {"codepage", SqlQuoteInner(FMetaDBInfo->MDBDatabase()->MDBInsertParams().CharacterSet)},
                         {"formatfile", SqlQuoteInner(file)},
                         {"extension", oracle ? "ctl" : "fmt"}}));
  } catch (const std::exception& e) {
    const std::string cause = Scrubbed(e.what());
    AddBlockUploadFailure(cause);
    // One text for both tables.
    throw ESQLBDException(WrapMessage(
        "Ошибка выполнения запроса BULK INSERT к MS SQL Server'у в TDBBlockDataWriter.MSSQLBlockInsert_ZQV_MESSAGE().",
        cause));
  }
}

void TDBBlockDataWriter::WriteServiceFormatFiles() {
  const bool oracle = StrToTypeSUBD(FMetaDBInfo->MDBDatabase()->DriverId()) == tsubdORACLE;
  const std::string extension = oracle ? ".ctl" : ".fmt";
  // The terminators are written as their backslash sequences, followed by
  // the server column and its name; "ZVK_DS_MESSAGES" has no line break
  // after its last line, and the second line of "ZVK_Signatures" keeps its
  // blank in "SQLCHAR 0".
  const std::string messages =
      "10.0\r\n2\r\n1\tSQLCHAR\t0\t0\t\\t 1 ROW_GUID\t\"\"\r\n2\tSQLCHAR\t0\t0\t\\r\\n 2 MESS_ID \"\"";
  const std::string signatures =
      "10.0\r\n5\r\n1\tSQLCHAR\t0\t0\t\\t 2 Sess_ID\t\"\"\r\n2\tSQLCHAR 0\t0\t\\t 3 ErrorCode\t\"\"\r\n"
      "3\tSQLCHAR\t0\t0\t\\t 4 Signature\t\"\"\r\n4\tSQLCHAR\t0\t0\t\\t 5 ROWGUID\t\"\"\r\n"
      "5\tSQLCHAR\t0\t0\t\\r\\n 7 CriticalLevel \"\"\r\n";
  // Scratch files of the writer's own folder, written as the block files
  // are: a full disk is named as such.
  for (const auto& [name, text] : {std::pair{std::string(TMDBTable::kDsMessagesTable), messages},
                                   std::pair{std::string("ZVK_Signatures"), signatures}}) {
    TBlockFile file(FMessageDataDir + name + extension);
    file.Write(text);
    file.Close();
  }
}

// ---- Oracle

void TDBBlockDataWriter::OraBlockInsert(const std::string& Postfix) {
  try {
    const TMDBTable& table = *FMDBTable;
    const std::string control = FBIDataDir + ExtractFileName(table.FormatFileName(Postfix));
    const std::string log = FBIDataDir + ExtractFileName(table.InsertLogFileName(Postfix));
    const std::string program = FindProgramOnPath("sqlldr");
    if (program.empty()) throw Exception("Программа SQL*Loader (sqlldr) не найдена в каталогах PATH.");
    int code = 0;
    {
      // The login reaches the loader in a file of the owner's alone, never
      // on its command line, and the file goes as soon as the loader ends.
      const TSecretFile parfile(FBIDataDir, "sqlldr.par.", FMetaDBInfo->GetBIParFileText());
      TChildProcessOptions options;
      options.OutputFile = FBIDataDir + "sqlldr.out";
      options.NoInput = true;
      options.EndsWithStarter = true;
      TChildProcess loader(program, {"parfile=" + parfile.Path(), "control=" + control, "log=" + log}, options);
      code = loader.Wait();
    }
    if (code == 0) return;
    const char* text = nullptr;
    switch (code) {
      case 1: text = "Ошибки в командной строке или синтаксисе. Подробности см. в \"%s\"."; break;
      case 2: text = "Были отвергнуты некоторые или все строки. Подробности см. в \"%s\"."; break;
      case 3:
      case 4: text = "Произошли какие-то ошибки в операционной системе. Подробности см. в \"%s\"."; break;
      default:
        throw Exception(StrFormat("SQL*Loader завершился с кодом %d. Подробности см. в \"%s\".", code, log.c_str()));
    }
    throw Exception(StrFormat(text, log.c_str()));
  } catch (...) {
    RaiseWrapped("Ошибка запуска SQL*Loader в TDBBlockDataWriter.OraBlockInsert().");
  }
}

// ---- PostgreSQL

std::string TDBBlockDataWriter::PgCopyStatement(const std::string& Table, const std::string& Columns,
                                                const std::string& File, bool Client) const {
  const std::string delimiter(1, FBlockDelimiter);
  std::string copy = FillDbStatement(DbStatement(TDbDialect::PostgreSql, TDbStatementKind::BulkInsert),
                                     {{"table", Table + " (" + Columns + ")"},
                                      {"datafile", SqlQuoteInner(File)},
                                      {"delimiter", SqlQuoteInner(Cp1251ToUtf8(delimiter))},
                                      {"encoding", PgEncodingOf(FBlockPageCode)}});
  // The server's COPY is the same statement without psql's backslash.
  if (!Client && !copy.empty() && copy[0] == '\\') copy.erase(0, 1);
  return copy;
}

int64_t TDBBlockDataWriter::RunPsqlCopy(const std::string& CopyStatement) {
  const TMDBDataBase& db = *FMetaDBInfo->MDBDatabase();
  std::string host = db.Server();
  std::string port;
  if (const size_t comma = host.rfind(','); comma != std::string::npos) {
    port = TrimCopy(std::string_view(host).substr(comma + 1));
    host = TrimCopy(std::string_view(host).substr(0, comma));
  }
  const std::string program = FindProgramOnPath("psql");
  if (program.empty()) throw Exception("Программа psql (postgresql-client) не найдена в каталогах PATH.");
  const std::string portOrDefault = port.empty() ? "5432" : port;
  // The password goes in a file of the owner's alone that psql reads; the
  // command line holds no secret.
  const TSecretFile passFile(FBIDataDir, "pgpass.",
                             PgPassField(host) + ":" + PgPassField(portOrDefault) + ":" + PgPassField(db.Database()) +
                                 ":" + PgPassField(db.UserName()) + ":" + PgPassField(db.Password()) + "\n");
  std::string conninfo = "host=" + PgConnValue(host) + " port=" + PgConnValue(portOrDefault) +
                         " dbname=" + PgConnValue(db.Database()) + " user=" + PgConnValue(db.UserName()) +
                         " passfile=" + PgConnValue(passFile.Path());
  // The date order of the block's dates, as the server's date input reads
  // them.
  if (!fFormatDate.empty())
    conninfo += " options=" + PgConnValue("-c DateStyle=ISO," + AsciiUpperCopy(fFormatDate));
  TChildProcessOptions options;
  options.OutputFile = FBIDataDir + "psql.out";
  options.NoInput = true;
  // A load never outlives the program: killed with it, psql's COPY is
  // rolled back by the server and the block's rows are not half there.
  options.EndsWithStarter = true;
  TChildProcess psql(program, {"-X", "-v", "ON_ERROR_STOP=1", "-d", conninfo, "-c", CopyStatement}, options);
  const int code = psql.Wait();
  const std::string output = FileExists(options.OutputFile) ? ReadWholeFile(options.OutputFile) : std::string();
  if (code != 0)
    throw Exception(StrFormat("psql завершился с кодом %d:\r\n%s", code, Scrubbed(TrimCopy(output)).c_str()));
  const size_t at = output.rfind("COPY ");
  if (at == std::string::npos) return 0;
  return std::strtoll(output.c_str() + at + 5, nullptr, 10);
}

void TDBBlockDataWriter::PgBlockInsert(const std::string& Postfix) {
  const TPgKindPlan* plan = nullptr;
  for (const TPgKindPlan& p : FPgPlans)
    if (p.Postfix == Postfix) plan = &p;
  if (!plan) return;
  const bool client = PgLoadMode() == TPgLoadMode::Client;
  const TMDBTable& table = *FMDBTable;
  const TMDBInsertParams& params = FMetaDBInfo->MDBDatabase()->MDBInsertParams();
  const std::string target = table.DBTableName(Postfix);
  const std::string file = BlockFile(Postfix);
  // Straight into the table when every field has its column and the
  // server reads the dates by itself; else through a staging table.
  bool direct = true;
  for (size_t i = 0; i < plan->Columns.size(); ++i) {
    if (plan->Columns[i].empty()) direct = false;
    const enumTypeField t = plan->Types[i];
    const std::string& mask = t == tfDATE ? params.DateFormat : t == tfTIME ? params.TimeFormat
                              : t == tfDATETIME ? params.DateTimeFormat : std::string();
    if ((t == tfDATE || t == tfTIME || t == tfDATETIME) && !mask.empty() &&
        (!PgReadsMaskItself(mask) || fFormatDate.empty()))
      direct = false;
  }
  FLastPgLoadDirect = direct;
  try {
    if (!client) LetTheServerRead(file);
    CheckConnection(false);
    if (!client && !fFormatDate.empty())
      RunBound("set DateStyle = 'ISO, " + AsciiUpperCopy(fFormatDate) + "'", {});
    auto copy = [&](const std::string& into, const std::string& columns) -> int64_t {
      const std::string statement = PgCopyStatement(into, columns, file, client);
      return client ? RunPsqlCopy(statement) : RunBound(statement, {});
    };
    int64_t rows = 0;
    if (direct) {
      std::string columns;
      for (const std::string& c : plan->Columns) columns += (columns.empty() ? "" : ", ") + PgQuotedName(c);
      rows = copy(target, columns);
    } else {
      std::string stage = "zvk_stage_";
      for (const char c : NewGuidText())
        if (std::isalnum(static_cast<unsigned char>(c))) stage += static_cast<char>(std::tolower(c));
      std::string stageColumns, stageDefs, targetColumns, values;
      for (size_t i = 0; i < plan->Columns.size(); ++i) {
        const std::string c = "c" + std::to_string(i + 1);
        stageColumns += (i ? ", " : "") + c;
        stageDefs += (i ? ", " : "") + c + " text";
        if (plan->Columns[i].empty()) continue;  // a FILLER field: in the file, in no column
        targetColumns += (targetColumns.empty() ? "" : ", ") + PgQuotedName(plan->Columns[i]);
        const enumTypeField t = plan->Types[i];
        std::string value = c;
        const bool rejectedRow = Postfix == TMDBTable::tblPostfixBad;
        if (!rejectedRow && t == tfDATE && !params.DateFormat.empty())
          value = "to_date(" + c + ", " + SqlQuoted(params.DateFormat) + ")";
        else if (!rejectedRow && t == tfTIME && !params.TimeFormat.empty())
          value = "to_timestamp(" + c + ", " + SqlQuoted(params.TimeFormat) + ")::time";
        else if (!rejectedRow && t == tfDATETIME && !params.DateTimeFormat.empty())
          value = "to_timestamp(" + c + ", " + SqlQuoted(params.DateTimeFormat) + ")";
        else if (!rejectedRow && t == tfDATE)
          value = c + "::date";
        else if (!rejectedRow && t == tfTIME)
          value = c + "::time";
        else if (!rejectedRow && t == tfDATETIME)
          value = c + "::timestamp";
        else if (!rejectedRow && (t == tfINT || t == tfREAL))
          // A number goes into an integer or numeric column by assignment.
          value = c + "::numeric";
        values += (values.empty() ? "" : ", ") + value;
      }
      RunBound("create unlogged table " + stage + " (" + stageDefs + ")", {});
      try {
        copy(stage, stageColumns);
        rows = RunBound("insert into " + target + " (" + targetColumns + ") select " + values + " from " + stage, {});
      } catch (...) {
        try {
          RunBound("drop table " + stage, {});
        } catch (const std::exception& e) {
          LogDroppedFailure(e.what());
        }
        throw;
      }
      RunBound("drop table " + stage, {});
    }
    if (Postfix == TMDBTable::tblPostfixNone)
      FUpload = rows;
    else if (Postfix == TMDBTable::tblPostfixBad)
      FUploadBAD = rows;
    else if (Postfix == TMDBTable::tblPostfixExclude)
      FUploadEXCL = rows;
  } catch (const std::exception& e) {
    const std::string cause = Scrubbed(e.what());
    AddBlockUploadFailure(cause);
    throw ESQLBDException(WrapMessage(kPgInsertText, cause));
  }
}

}  // namespace zavek
