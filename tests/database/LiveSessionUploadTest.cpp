// The upload end to end on the live PostgreSQL cluster: the sample delivery
// of resources/Sample controlled in the ОЛМ mode through the block pipeline,
// its accounts' data set (the join, which runs in the pipeline) sent to the
// database by a load model built from the data set (AddTable, AddOperation, AddFieldLink, CreateSQLText). The
// database then holds the rows the result files hold, the file rows and the
// catalogue; the session's upload statistics count them; one computing
// thread and eight give the same tables, and so do the two loader modes.
#include <unistd.h>  // getpid

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "DbTestSupport.h"
#include "SampleUploadModel.h"
#include "database/DBBlockDataWriter.h"
#include "database/DbCredentials.h"
#include "database/odbc/LiveDatabase.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "services/AppINI.h"
#include "session/ControlSession.h"
#include "session/MTEParams.h"
#include "session/SessionFakes.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

const fs::path kSampleFolder = fs::path(ZAVEK_TEST_DATA_DIR) / ".." / ".." / "resources" / "Sample";

// The lines of a file, its header line left out when it has one.
std::vector<std::string> LinesOf(const std::string& path, bool header) {
  std::vector<std::string> lines;
  if (!fs::exists(path)) return lines;
  const std::string text = Cp1251ToUtf8(ReadWholeFile(path));
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (header && !lines.empty()) lines.erase(lines.begin());
  return lines;
}

// The end of a session's log, where its outcome is.
std::string Tail(const std::string& log) { return log.size() > 3000 ? log.substr(log.size() - 3000) : log; }

class LiveSessionUpload : public test::DatabaseTest {
 protected:
  void SetUp() override {
    std::string why;
    FPg = test::LivePg(why);
    ZAVEK_SKIP_WITHOUT(FPg, why);
    ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("PostgreSQL Unicode").empty(),
                       "no live PostgreSQL: psqlODBC is not installed (odbc-postgresql)");
    ZAVEK_SKIP_WITHOUT(fs::exists(ZAVEK_PSQL), "no psql (postgresql-client)");
    const std::string credentials = DbCredentialsFileName();
    fs::create_directories(fs::path(credentials).parent_path());
    WriteFileAtomic(credentials, FPg->Role + "=" + FPg->Password + "\n");
    fs::permissions(credentials, fs::perms::owner_read | fs::perms::owner_write);
    FPath = std::make_unique<test::TScopedEnv>(
        "PATH", fs::path(ZAVEK_PSQL).parent_path().string() + ":" + std::string(::getenv("PATH")));
    fs::create_directories(TempDir());
    for (fs::path p = TempDir(); !p.empty() && p != p.root_path(); p = p.parent_path())
      fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  }
  void TearDown() override {
    if (!FPg) return;
    SetOutputDir(FSavedOut);
    TAppParams& p = GetAppParams();
    p.MThreadsCntON = p.MTWorkersCntON = false;
    p.MThreadsOFF = false;
    for (const std::string& t : FDropAtEnd) Ask("drop table if exists " + t);
    if (Exists("zvk_messages"))
      Ask("delete from zvk_messages where hash_cfg like 'e2eP" + std::to_string(::getpid()) + "%' returning 1");
  }

  // The load model of the accounts' data set in the cluster's database.
  std::string BuildModel(const TTempFolder& dir, const std::string& number) {
    const std::string path = dir.File("METADB_PG.XML");
    test::TLivePg pg = *FPg;
    if (!FModelPort.empty()) pg.Port = FModelPort;
    test::WriteSampleUploadModel(path, pg, number);
    for (const std::string& t : test::SampleUploadTables(number)) FDropAtEnd.push_back(t);
    return path;
  }

  // One data set's lines in its files and rows in its tables.
  struct TSetCounts {
    int64_t ResultLines = -1, BadLines = -1, Work = -1, Bad = -1, Files = -1;
    bool operator==(const TSetCounts&) const = default;
  };
  struct TResult {
    std::map<std::string, TSetCounts> Sets;  // with All: per data set
    std::string Log;
    bool Ok = false;
    std::vector<std::string> Work, Bad, Exclude, Files;  // as the tables hold them, sorted
    std::vector<std::string> ResultLines, BadLines, ExcludeLines;
    std::string Outputs;  // the session folder's file names
    int64_t Upload = -1, UploadBAD = -1, UploadEXCL = -1;
    uint8_t Stage = soLCUnknown;  // the run's stage after the session
  };

  // One session over the sample delivery with the threads given; Key: the
  // run was started with "-DBRECREATE".
  // All: every data set goes to the database, under the model of all of
  // them; OneThread: the run's key for one thread (MThreadsOFF).
  TResult Run(int32_t threads, const std::string& number, bool Key = true, bool All = false, bool OneThread = false) {
    TTempFolder dir{"dbsession"};
    TLogger2 logger;
    TRunFolders folders;
    testing::PrepareSilentSession(dir, logger, folders);  // the ОЛМ mode
    // An unattended run: the dialogs and the program log read the
    // program's switches.
    GetAppParams().NoStopMsg = true;
    GetAppParams().ExecAUTO = true;
    // The session's run: the program's parameters as they now stand, with
    // the run's keys, in the test's own folders.
    testing::TTestRun run(SessionServicesDefaults(), &logger, folders.Choice());
    TAppParams& p = run.Params();
    p.MThreadsOFF = OneThread;
    p.MThreadsCntON = p.MTWorkersCntON = true;
    p.SetMThreadsCntCount(threads);
    p.SetMTWorkersCntCount(threads);
    p.DBRecreate = Key;
    TMTEParams mte(p, {{}, {}, 4096});
    // The ОЛМ loader's field delimiter as the run's parameters name it: one
    // byte, as PostgreSQL's loader takes it (the default "#$" is refused).
    TMDAppINIParams& iniParams = AppINIRoot().Params();
    TMDAppINIParam* delimiter = iniParams.GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS);
    if (!delimiter) delimiter = &iniParams.ParamAdd(MPR_ZAVEK_OLM_DELIMFIELDS, "|", "");
    const std::string oldDelimiter = delimiter->ValS;
    delimiter->ValS = "|";
    fs::copy(kSampleFolder / "delivery", dir.File("delivery"), fs::copy_options::recursive);
    // The sample's CFG with the accounts sent to the database as well.
    std::string cfg;
    if (All) {
      const std::string model = dir.File("METADB_PG.XML");
      test::WriteSampleUploadAllModel(model, *FPg, number);
      for (const std::string& t : test::SampleUploadAllTables(number)) FDropAtEnd.push_back(t);
      cfg = test::SampleUploadAllCfg(model);
    } else {
      cfg = test::SampleUploadCfg(BuildModel(dir, number));
    }
    EXPECT_FALSE(cfg.empty());
    WriteFileAtomic(dir.File("Sample.cfg"), Utf8ToCp1251(cfg));
    // The metadata is loaded for the run's parameters, which its readers
    // take.
    TMetadataTAMBRIX tambrix{p};
    tambrix.SetMetadata(test::LoadPreparedMetadata(dir.File("Sample.cfg"), tambrix.RunParams()));
    auto& ops = *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec());
    const std::pair<const char*, const char*> deliveries[] = {
        {"KO_CLIENTS", "CL_20250301.XML"}, {"KO_ACCOUNTS", "ACC_20250301.TXT"}, {"KO_RATES", "RT_20250301.DBF"}};
    // Every data set to the database: the next day's rates keep their
    // own (missing) file, so that the rates are loaded once.
    for (const auto& [ko, name] : deliveries)
      for (int32_t o = 0; o < ops.Count(); ++o)
        if (TMDEDataSetKO* set = ops.Items(o)->DataSetsKO().DSKOByDSKOId(ko);
            set && !(All && std::string(ko) == "KO_RATES" && o != FirstOpOf(ops, ko))) {
          TMDEFileInfo* f = set->Files.Add();
          f->Attrs()->SetFullName(dir.File(std::string("delivery/") + name));
          f->Attrs()->SetFileName(name);
          f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(dir.File(std::string("delivery/") + name)));
          f->Attrs()->GUID = std::string("G") + name;
        }
    TSessionServices& services = run.Services();
    services.MTE = &mte;
    TDBUpload upload(FConnect);
    services.DBUpload = &upload;
    testing::TRunKindsProbe kinds(logger, run);
    services.RunKinds = &kinds;
    TScopedInstall<TDBWriteSeam> seam(&SetDBWriteSeam, DBWriterSeam(FConnect));
    TScopedInstall<TCfgHashSource> hash(&SetCfgHashSource, [number] { return "e2e" + number; });
    TResult r;
    r.Log = testing::RunSilentSession(tambrix, run, r.Ok);
    r.Stage = run.LogicControlStatus().load();
    delimiter->ValS = oldDelimiter;
    r.Log += "\nfailed operations " + std::to_string(tambrix.FOperationsFailed) + ": " + tambrix.FSessionErrInfo +
             " pipelined " + std::to_string(kinds.Pipelined) + " simple " + std::to_string(kinds.Simple);
    if (!OneThread) {
      EXPECT_EQ(kinds.Pipelined > 0, r.Ok);
    }
    if (auto it = logger.UploadAllDataSet.find("ACCOUNTS"); it != logger.UploadAllDataSet.end()) {
      r.Upload = it->second->Upload;
      r.UploadBAD = it->second->UploadBAD;
      r.UploadEXCL = it->second->UploadEXCL;
    }
    const std::string session = run.Folders().SessionPath();
    for (const auto& e : fs::directory_iterator(session)) {
      const std::string name = e.path().filename().string();
      r.Outputs += name + " ";
      if (name.find("_ACCOUNTS_") == std::string::npos || !name.ends_with(".TXT")) continue;
      if (name.find("_BAD") != std::string::npos)
        r.BadLines = LinesOf(e.path().string(), true);
      else if (name.find("_EXCL") != std::string::npos)
        r.ExcludeLines = LinesOf(e.path().string(), true);
      else if (name.find("NEGATIVE") == std::string::npos)
        r.ResultLines = LinesOf(e.path().string(), true);
    }
    if (All) {
      const std::vector<std::string> tables = test::SampleUploadAllTables(number);
      const char* ids[] = {"CLIENTS", "ACCOUNTS", "RATES"};
      for (size_t i = 0; i < 3; ++i) {
        TSetCounts& c = r.Sets[ids[i]];
        for (const auto& e : fs::directory_iterator(session)) {
          const std::string name = e.path().filename().string();
          if (name.find(std::string("_") + ids[i] + "_") == std::string::npos || !name.ends_with(".TXT")) continue;
          const int64_t lines = static_cast<int64_t>(LinesOf(e.path().string(), true).size());
          if (name.find("_BAD") != std::string::npos)
            c.BadLines = lines;
          else if (name.find("_EXCL") == std::string::npos && name.find("NEGATIVE") == std::string::npos)
            c.ResultLines = lines;
        }
        if (c.BadLines < 0) c.BadLines = 0;
        auto count = [&](const std::string& table) -> int64_t {
          return Exists(table) ? std::stoll(Ask("select count(*) from " + table)->Text(0, 0)) : 0;
        };
        c.Work = count(tables[i * 5]);
        c.Bad = count(tables[i * 5 + 1]);
        c.Files = count(tables[i * 5 + 3]);
      }
      return r;
    }
    const std::string work = "oz_" + AsciiLowerCopy(number) + "_0001_0001";
    auto rows = [&](const std::string& sql) {
      std::vector<std::string> out;
      const std::string table = sql.substr(sql.rfind(' ') + 1);
      if (!Exists(table)) return out;
      auto result = Ask(sql);
      for (int i = 0; i < result->RowCount(); ++i) {
        std::string line;
        for (int c = 0; c < result->ColumnCount(); ++c) line += (c ? "|" : "") + result->Text(i, c);
        out.push_back(line);
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    const std::string columns = "acc, client_id, client_name, opened, curr, saldo";
    r.Work = rows("select acc, client_id, client_name, opened, curr, saldo from " + work);
    r.Bad = rows("select " + columns + " from " + work + "_bad");
    r.Exclude = rows("select " + columns + " from " + work + "_exclude");
    r.Files = rows("select fguid, name from " + work + "_files");
    return r;
  }

  static int32_t FirstOpOf(TMDEOperations& ops, const char* ko) {
    for (int32_t o = 0; o < ops.Count(); ++o)
      if (ops.Items(o)->DataSetsKO().DSKOByDSKOId(ko)) return o;
    return -1;
  }

  std::unique_ptr<IDbResult> Ask(const std::string& sql) {
    if (!FOwn) {
      FOwn = test::NewTestConnection();
      FOwn->Connect(DbConnectParams(FPg->Access()));
    }
    return FOwn->Open(sql);
  }
  bool Exists(const std::string& table) { return Ask("select to_regclass('" + table + "')")->Value(0, 0).has_value(); }

  const test::TLivePg* FPg = nullptr;
  std::unique_ptr<test::TScopedEnv> FPath;
  std::string FSavedOut = OutputDir();
  std::unique_ptr<IDbConnection> FOwn;
  std::vector<std::string> FDropAtEnd;
  std::string FModelPort;  // the load model's port, when not the cluster's
  TDbConnectionFactory FConnect = &test::NewTestConnection;  // the run's connections
};

TEST_F(LiveSessionUpload, TheSampleRunLeavesItsResultInTheTablesInEveryThreadSettingAndLoaderMode) {
  const std::string pid = std::to_string(::getpid());
  const TResult one = Run(1, "P" + pid + "A");
  ASSERT_TRUE(one.Ok) << one.Log;
  ASSERT_FALSE(one.ResultLines.empty()) << one.Outputs << "\nLOG(" << one.Log.size() << "):\n" << one.Log;
  // The work table holds the result file's rows; the statistics count them.
  EXPECT_EQ(one.Work.size(), one.ResultLines.size()) << one.Log;
  EXPECT_EQ(one.Upload, static_cast<int64_t>(one.ResultLines.size()));
  EXPECT_EQ(one.Bad.size(), one.BadLines.size());
  EXPECT_EQ(one.UploadBAD, static_cast<int64_t>(one.BadLines.size()));
  EXPECT_EQ(one.Exclude.size(), one.ExcludeLines.size());
  EXPECT_EQ(one.UploadEXCL, static_cast<int64_t>(one.ExcludeLines.size()));
  EXPECT_EQ(one.Files, std::vector<std::string>{"GACC_20250301.TXT|ACC_20250301.TXT"});
  // The catalogue holds the CFG's codes and the reserved "All" rows.
  const auto codes =
      Ask("select n from zvk_messages where hash_cfg = 'e2eP" + pid + "A' and dataset = 'ACCOUNTS' order by n");
  ASSERT_EQ(codes->RowCount(), 4);
  EXPECT_EQ(codes->Text(0, 0), "20101");
  EXPECT_EQ(codes->Text(3, 0), "20104");
  EXPECT_GT(std::stoi(Ask("select count(*) from zvk_messages where hash_cfg = 'e2eP" + pid + "A' and dataset = 'All'")
                          ->Text(0, 0)),
            0);

  // The same run again, unattended and without the key, would re-create the
  // tables that now hold rows: it is refused before the session, and the
  // tables keep them.
  const TResult again = Run(1, "P" + pid + "A", false);
  EXPECT_FALSE(again.Ok);
  EXPECT_EQ(again.Work, one.Work);
  EXPECT_TRUE(again.ResultLines.empty()) << "no session ran";

  const TResult eight = Run(8, "P" + pid + "B");
  ASSERT_TRUE(eight.Ok) << eight.Log;
  EXPECT_EQ(eight.Work, one.Work);
  EXPECT_EQ(eight.Bad.size(), one.Bad.size());
  EXPECT_EQ(eight.Exclude, one.Exclude);
  EXPECT_EQ(eight.Upload, one.Upload);

  TScopedInstall<TPgLoadMode> server(&SetPgLoadMode, TPgLoadMode::Server);
  const TResult byServer = Run(4, "P" + pid + "C");
  ASSERT_TRUE(byServer.Ok) << byServer.Log;
  EXPECT_EQ(byServer.Work, one.Work);
  EXPECT_EQ(byServer.Upload, one.Upload);
}

// Every data set of the sample goes to the database, the clients' one with
// its index too (its operation runs in one thread whatever the setting):
// each work table holds its result file's rows, each rejected-rows table
// its "_BAD" file's, and each files table one row for its one file, with
// the run's key for one thread and with eight workers alike.
TEST_F(LiveSessionUpload, EveryDataSetOfTheSampleIsLoadedInOneThreadAndWithEightWorkers) {
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* name;
    int32_t threads;
    bool oneThread;
    const char* suffix;
  };
  std::map<std::string, TSetCounts> first;
  for (const Case& c : {Case{"one thread", 1, true, "D"}, Case{"eight workers", 8, false, "E"}}) {
    SCOPED_TRACE(c.name);
    const TResult r = Run(c.threads, "P" + pid + c.suffix, true, true, c.oneThread);
    ASSERT_TRUE(r.Ok) << r.Log;
    ASSERT_EQ(r.Sets.size(), 3u);
    for (const auto& [id, n] : r.Sets) {
      SCOPED_TRACE(id);
      EXPECT_GT(n.ResultLines, 0) << r.Outputs;
      EXPECT_EQ(n.Work, n.ResultLines) << r.Log;
      EXPECT_EQ(n.Bad, n.BadLines);
      EXPECT_EQ(n.Files, 1);
    }
    if (first.empty())
      first = r.Sets;
    else
      EXPECT_TRUE(first == r.Sets);
  }
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// The upload's folder "Temp/" on a disk that fills while the blocks are
// written: the run fails naming the full disk and the block file, nothing
// of the block folders stays (neither the delivered rows nor the loader's
// login), and the database is as before the run: the tables the run made
// are gone, so no files-table row tells of rows that are not there.
TEST_F(LiveSessionUpload, AFullDiskUnderTheBlockFilesLeavesNeitherFilesNorRows) {
  const std::string pid = std::to_string(::getpid());
  const std::string temp = TempDir().substr(0, TempDir().size() - 1);
  struct Case {
    const char* name;
    int32_t threads;
    uint64_t kib;
    const char* suffix;
    bool database;  // the loader's step failed: no program error
  };
  // No room for the writer's own files; room for the blocks of accepted
  // rows alone (earlier blocks already loaded); with eight workers, for
  // some writers only.
  for (const Case& c : {Case{"no room, one thread", 1, 4, "F", false}, Case{"later block, one thread", 1, 20, "G", true},
                        Case{"eight workers", 8, 72, "H", false}}) {
    SCOPED_TRACE(c.name);
    TSmallFileSystem disk(c.kib * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    fs::remove_all(temp);
    fs::create_directory_symlink(disk.Path(), temp);
    const std::string number = "P" + pid + c.suffix;
    const TResult r = Run(c.threads, number);
    fs::remove(temp);
    fs::create_directories(temp);
    EXPECT_NE(r.Log.find("failed operations 0: TOperationMetadata.OperationsRun: "), std::string::npos) << Tail(r.Log);
    const std::string full = "Недостаточно места на диске: не удалось записать файл \"" + TempDir();
    EXPECT_NE(r.Log.find(full), std::string::npos) << Tail(r.Log);
    if (c.database) {
      EXPECT_EQ(r.Log.find("Обнаружена программная ошибка"), std::string::npos) << Tail(r.Log);
    }
    EXPECT_EQ(disk.Entries(), 0) << "the block folders are removed";
    for (const std::string& table : test::SampleUploadTables(number)) EXPECT_FALSE(Exists(table)) << table;
  }
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// A failure of the database ends the session as failed under the
// database's own texts, not as a program error: the tables held by another
// session's run, and a database that does not answer.
TEST_F(LiveSessionUpload, ADatabaseFailureEndsTheSessionWithTheDatabasesText) {
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* name;
    const char* suffix;
    bool held;
    const char* port;
    const char* text;
  };
  const Case cases[] = {
      {"tables held", "H", true, "", "загружается другим сеансом контроля"},
      {"unreachable", "U", false, "1", "не удалось подключиться к БД"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string number = "P" + pid + c.suffix;
    const std::string work = "oz_" + AsciiLowerCopy(number) + "_0001_0001";
    // The run lock of a work table: the program's lock class 0x5A56.
    const std::string lock = "23126, hashtext('" + work + "')";
    if (c.held) Ask("select pg_advisory_lock(" + lock + ")");
    FModelPort = c.port;
    const TResult r = Run(1, number);
    FModelPort.clear();
    if (c.held) Ask("select pg_advisory_unlock(" + lock + ")");
    // Refused before the session, or the session failed.
    EXPECT_TRUE(!r.Ok || r.Log.find("failed operations 0: TOperationMetadata.OperationsRun: ") != std::string::npos)
        << Tail(r.Log);
    EXPECT_NE(r.Log.find(c.text), std::string::npos) << Tail(r.Log);
    EXPECT_EQ(r.Log.find("Обнаружена программная ошибка"), std::string::npos) << Tail(r.Log);
    EXPECT_TRUE(r.Work.empty());
  }
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// The run's connections, each of which names its server process; at the
// first COPY one of them sends, every one of them is ended by the server
// (pg_terminate_backend), as a database stopped in the middle of the load
// ends them: the COPY and every later statement of the run meet a closed
// connection.
class TStoppedAtCopy {
 public:
  explicit TStoppedAtCopy(const test::TLivePg& pg) : FPg(pg) {}
  TDbConnectionFactory Factory() {
    return [this] { return std::unique_ptr<IDbConnection>(std::make_unique<TConnection>(*this)); };
  }
  bool Stopped() const { return FStopped; }

 private:
  class TConnection final : public IDbConnection {
   public:
    explicit TConnection(TStoppedAtCopy& owner) : FOwner(owner), FInner(test::NewTestConnection()) {}
    void Connect(const TDbConnectParams& params) override {
      FInner->Connect(params);
      std::lock_guard lock(FOwner.FLock);
      FOwner.FBackends.push_back(FInner->Open("select pg_backend_pid()")->Text(0, 0));
    }
    void Disconnect() override { FInner->Disconnect(); }
    bool Connected() const override { return FInner->Connected(); }
    int64_t Execute(const std::string& sql, const std::vector<TDbParam>& params) override {
      if (AsciiLowerCopy(sql.substr(0, 5)) == "copy ") FOwner.Stop();
      return FInner->Execute(sql, params);
    }
    std::unique_ptr<IDbResult> Open(const std::string& sql, const std::vector<TDbParam>& params) override {
      return FInner->Open(sql, params);
    }

   private:
    TStoppedAtCopy& FOwner;
    std::unique_ptr<IDbConnection> FInner;
  };

  void Stop() {
    std::lock_guard lock(FLock);
    if (FStopped) return;
    FStopped = true;
    auto killer = test::NewTestConnection();
    killer->Connect(DbConnectParams(FPg.Access()));
    for (const std::string& pid : FBackends) killer->Open("select pg_terminate_backend(" + pid + ")");
  }

  const test::TLivePg& FPg;
  std::mutex FLock;
  std::vector<std::string> FBackends;
  bool FStopped = false;
};

// The database stopped in the middle of a COPY: the session fails (stage
// 0) under the database's own text, not as a program error, and the tables
// the run made are taken back over a link made again, which the log says.
TEST_F(LiveSessionUpload, ADatabaseStoppedInTheMiddleOfACopyFailsTheSessionWithItsText) {
  TScopedInstall<TPgLoadMode> server(&SetPgLoadMode, TPgLoadMode::Server);
  TStoppedAtCopy stop(*FPg);
  FConnect = stop.Factory();
  const std::string number = "P" + std::to_string(::getpid()) + "S";
  const TResult r = Run(1, number);
  FConnect = &test::NewTestConnection;
  ASSERT_TRUE(stop.Stopped()) << "no COPY was sent" << Tail(r.Log);
  EXPECT_EQ(r.Stage, soLCUnknown);
  EXPECT_NE(r.Log.find("failed operations 0: TOperationMetadata.OperationsRun: "), std::string::npos) << Tail(r.Log);
  EXPECT_NE(r.Log.find("terminating connection due to administrator command"), std::string::npos) << Tail(r.Log);
  EXPECT_EQ(r.Log.find("Обнаружена программная ошибка"), std::string::npos) << Tail(r.Log);
  EXPECT_TRUE(r.Work.empty());
  // The tables the run made are taken back over a connection of its own,
  // so no files-table row tells of rows that are not there.
  for (const std::string& table : test::SampleUploadTables(number)) EXPECT_FALSE(Exists(table)) << table << Tail(r.Log);
  EXPECT_NE(r.Log.find("\"ACCOUNTS\" не завершена: созданные сеансом таблицы удалены"), std::string::npos) << Tail(r.Log);
}

}  // namespace
}  // namespace zavek
