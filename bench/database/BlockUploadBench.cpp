// Goal: >= 0.8 (psql "\copy" time / ours) for the block upload of about
// 1 GB of generated ACCOUNTS-like rows (ZAVEK_BENCH_UPLOAD_MB, default 1024)
// through a working writer in the client mode: per block, ExtractBlockData
// writes the block's file and DBBlockInsert loads it with psql "\copy",
// against psql "\copy" of the same rows, already in block files, into an
// identical table of the same cluster, in the same run, block by block.
// Reported beside it, with no goal: the server mode (COPY read by the
// server) and the staging path (a date mask the server's date input does not
// read, so the rows go through the writer's staging table).
//   bench_database --benchmark_filter=BlockUpload
#include <benchmark/benchmark.h>

#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // getpid

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

#include "database/BenchCluster.h"
#include "database/DBBlockDataWriter.h"
#include "database/DbRunFixture.h"
#include "database/odbc/DbConnection.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "platform/Seam.h"
#include "services/AppParams.h"
#include "services/RunFolders.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;
using bench::Cluster;

// A threshold, not a cap: a block closes after the row that reaches 16 MiB. It is measured in
// UTF-8, so the finished block is smaller: each row has 12 Cyrillic letters, which take 24 bytes
// in UTF-8 and 12 in windows-1251. Row 0, for one, shrinks from 84 bytes to 72.
constexpr int64_t kBlockBytes = 16 << 20;

// The setting counts mebibytes: the default 1024 gives 1024 << 20 = 1,073,741,824 bytes. Text that
// is not a number reads as 0, and then no block is generated.
int64_t UploadBytes() {
  const char* mb = std::getenv("ZAVEK_BENCH_UPLOAD_MB");
  return (mb ? std::atoll(mb) : 1024) << 20;
}

// Generated rows as a worker's result buffer holds them: ";" between fields,
// CR LF after each row, dates as the ОЛМ loader writes them.
std::vector<std::string> GeneratedBlocks() {
  std::vector<std::string> blocks;
  std::string block;
  int64_t total = 0;
  for (int64_t row = 0; total < UploadBytes(); ++row) {
    char line[256];
    // The fields stand in the column order of kColumns, because the psql load names no columns.
    // CLOSED is left empty to load as null. Row 30 gets account 40702810000000000030, date
    // 2005-07-03, agreement 30/30, INN 7700000030, flag 0 and RECID 30. Days stop at 28, so the
    // date exists in every month.
    const int n = std::snprintf(line, sizeof line,
                                "40702810%012lld;20%02lld-%02lld-%02lld;;ДОГ-%lld/%lld;ООО \"Клиент %lld\";77%08lld;%lld;%lld\r\n",
                                static_cast<long long>(row), static_cast<long long>(row % 25),
                                static_cast<long long>(row % 12 + 1), static_cast<long long>(row % 28 + 1),
                                static_cast<long long>(row % 9973), static_cast<long long>(row % 31),
                                static_cast<long long>(row), static_cast<long long>(row % 100000000),
                                static_cast<long long>(row % 2), static_cast<long long>(row));
    block.append(line, static_cast<size_t>(n));
    total += n;
    // The check comes after a whole row is appended, so a block always ends in CR LF and can be
    // loaded on its own. The exchange leaves an empty string behind for the next block.
    if (static_cast<int64_t>(block.size()) >= kBlockBytes) blocks.push_back(Utf8ToCp1251(std::exchange(block, {})));
  }
  // The rows left over after the last full block form a shorter one.
  if (!block.empty()) blocks.push_back(Utf8ToCp1251(block));
  return blocks;
}

// A folder of the benchmark's own, removed with it.
class TBenchFolder {
 public:
  TBenchFolder() {
    std::string path = (fs::temp_directory_path() / "zavek-bench-upload-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the path is kept only after the
    // call.
    if (!::mkdtemp(path.data())) throw Exception("no temporary folder");
    FPath = path;
  }
  ~TBenchFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(FPath, ec);
  }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

// Used for both the writer's CreateSQL and the baseline table, so the two sides load into the same
// columns and types.
const char* const kColumns =
    "(ACCOUNT varchar(34) not null, OPEND date null, CLOSED date null, AGREE_NUM varchar(100) null, TNAME "
    "varchar(200) null, INN varchar(20) null, PR_KONS int null, RECID numeric(20,0) null)";

// Everything one run needs: the model file, the writer's table and its "_raw" twin for psql, a
// control writer that prepares the database and a second writer that loads the blocks. The
// constructor does all the setup, so none of it falls into the measured time.
class TUploadRig {
 public:
  explicit TUploadRig(const std::string& dateFormat) {
    GetAppParams().SetAppMode(apmZAVEKOLM);
    FConnection.SetConnected(true);
    const TDbServerAccess& a = Cluster().Access();
    std::string model = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MetaDBInfo>\r\n<MDBDatabase>\r\n"
                        "<MacroParams>CheckingNum=0000001;KORegNum=0001_0001</MacroParams>\r\n"
                        "<DBConnectParams>DriverID=PG;User_Name=" + a.User + ";Database=" + a.Database +
                        ";Server=" + a.Server + "," + a.Port + ";LoginTimeout=10</DBConnectParams>\r\n"
                        "<MDBInsertParams><KeepNulls>True</KeepNulls><CharacterSet>1251</CharacterSet><DateFormat>" +
                        dateFormat + "</DateFormat></MDBInsertParams>\r\n"
                        "<MDBTables><MDBTable><TableId>T</TableId><Recreate>True</Recreate>"
                        "<TableBadFieldsLen>200</TableBadFieldsLen><CreateSQL>create table BN_@CheckingNum@ " +
                        std::string(kColumns) +
                        "</CreateSQL></MDBTable></MDBTables>\r\n<MDBOperations><MDBOperation><DatasetId>ACCOUNTS"
                        "</DatasetId><TableId>T</TableId><MDBFieldLinks>";
    // Each data set field is linked to the table column of the same name.
    for (const char* c : {"ACCOUNT", "OPEND", "CLOSED", "AGREE_NUM", "TNAME", "INN", "PR_KONS", "RECID"})
      model += std::string("<MDBFieldLink><DatasetFieldId>") + c + "</DatasetFieldId><TableFieldId>" + c +
               "</TableFieldId></MDBFieldLink>";
    model += "</MDBFieldLinks></MDBOperation></MDBOperations>\r\n</MDBDatabase>\r\n</MetaDBInfo>\r\n";
    FModel = FFolder.File("METADB_BENCH.XML");
    // The XML declares windows-1251, so the text is converted to match before it is written.
    WriteFileAtomic(FModel, Utf8ToCp1251(model));
    FRun = std::make_unique<test::TDbRunFixture>(std::vector<std::pair<const char*, enumTypeField>>{
        {"ACCOUNT", tfSTRING}, {"OPEND", tfDATE}, {"CLOSED", tfDATE}, {"AGREE_NUM", tfSTRING}, {"TNAME", tfSTRING},
        {"INN", tfSTRING}, {"PR_KONS", tfINT}, {"RECID", tfINT}});
    FRun->Md.DBWriteInfo().SetMetaDB_XML(FModel);
    FRun->AddFile({FFolder.File("ACC_1.TXT"), "B" + std::to_string(::getpid()), "0001_0001", "", ""});
    // This must be the name the writer's table ends up with. CreateSQL says BN_@CheckingNum@, the
    // file above is added with "B" and the process id, and PostgreSQL folds unquoted names to
    // lower case: process 4321 gives bn_b4321.
    FTable = "bn_b" + std::to_string(::getpid());
    FOwn = NewOdbcConnection();
    FOwn->Connect(DbConnectParams(a));
    // The benchmarks of one process share these names, so leftovers go before PrepareDB sets up
    // the writer's table.
    FOwn->Execute("drop table if exists " + FTable);
    FOwn->Execute("drop table if exists " + FTable + "_raw");
    FOwn->Execute("create table " + FTable + "_raw " + kColumns);
    // The password reaches the writer's psql through its own private file.
    GetMDBDataBase().SetPassword(a.Password);
    FControl = std::make_unique<TDBBlockDataWriter>(false, apmZAVEKOLM, FConnection, ProgramFolders());
    FControl->Init(FRun->Md, true);
    // Set again after each Init, so that what follows runs with the password whatever Init did to
    // the database description.
    GetMDBDataBase().SetPassword(a.Password);
    FControl->PrepareDB(FRun->Md, FRun->Op);
    // Only the control writer calls PrepareDB; this one, built with the opposite flags, does the
    // loading over the same connection state.
    FWriter = std::make_unique<TDBBlockDataWriter>(true, apmZAVEKOLM, FConnection, ProgramFolders());
    FWriter->Init(FRun->Md, false);
    GetMDBDataBase().SetPassword(a.Password);
    // psql's own password file for the baseline.
    FPassFile = FFolder.File("pgpass");
    WriteFileAtomic(FPassFile, a.Server + ":" + a.Port + ":" + a.Database + ":" + a.User + ":" + a.Password + "\n");
    // libpq ignores a password file that group or others can access, and the baseline would then
    // have no password.
    fs::permissions(FPassFile, fs::perms::owner_read | fs::perms::owner_write);
  }
  ~TUploadRig() {
    // The writers go first, so they no longer exist when their tables are dropped.
    FWriter.reset();
    FControl.reset();
    FOwn->Execute("drop table if exists " + FTable);
    FOwn->Execute("drop table if exists " + FTable + "_raw");
    for (const char* postfix : {"_bad", "_exclude", "_files", "_archives"})
      FOwn->Execute("drop table if exists " + FTable + postfix);
  }

  // The writer's upload of the blocks; the rows it loaded.
  int64_t Writer(const std::vector<std::string>& blocks) {
    // Each pass starts from an empty table. Psql does the same to its own table, so both measured
    // times include one truncate.
    FOwn->Execute("truncate table " + FTable);
    int64_t rows = 0;
    for (const std::string& block : blocks) {
      FWriter->ExtractBlockData(FRun->Block(block));
      FWriter->DBBlockInsert();
      rows += FWriter->Upload();
    }
    return rows;
  }
  // psql "\copy" of each block's file into the identical table.
  void Psql(const std::vector<std::string>& files) {
    FOwn->Execute("truncate table " + FTable + "_raw");
    const TDbServerAccess& a = Cluster().Access();
    // The DateStyle option makes the session read the generated year-month-day dates whatever the
    // server's default is.
    const std::string conninfo = "host=" + a.Server + " port=" + a.Port + " dbname=" + a.Database + " user=" + a.User +
                                 " passfile=" + FPassFile + " options='-c DateStyle=ISO,YMD'";
    for (const std::string& file : files) {
      TChildProcessOptions options;
      options.OutputFile = FFolder.File("psql.out");
      options.NoInput = true;
      // Each block gets its own psql process, so the baseline's time includes a start and a
      // connection per block. -X skips the user's psqlrc. In text format the quotes around client
      // names are plain characters, and the empty null string turns the empty CLOSED field into
      // null.
      TChildProcess psql(ZAVEK_PSQL,
                         {"-X", "-v", "ON_ERROR_STOP=1", "-d", conninfo, "-c",
                          "\\copy " + FTable + "_raw from '" + file +
                              "' with (format text, delimiter ';', null '', encoding 'WIN1251')"},
                         options);
      // The captured output becomes the error text, which RunUpload reports as the reason for
      // skipping.
      if (psql.Wait() != 0) throw Exception(ReadWholeFile(options.OutputFile));
    }
  }
  std::vector<std::string> WriteBlockFiles(const std::vector<std::string>& blocks) {
    std::vector<std::string> files;
    for (size_t i = 0; i < blocks.size(); ++i) {
      files.push_back(FFolder.File("block" + std::to_string(i) + ".txt"));
      WriteFileAtomic(files.back(), blocks[i]);
    }
    return files;
  }
  bool LastDirect() const { return FWriter->LastPgLoadDirect(); }

 private:
  // Declared first and so destroyed last: the other members are gone before the folder with their
  // files is removed.
  TBenchFolder FFolder;
  std::string FModel, FTable, FPassFile;
  std::unique_ptr<test::TDbRunFixture> FRun;
  std::unique_ptr<IDbConnection> FOwn;
  // The run's connection state, which its writers share.
  TDbConnectionState FConnection;
  // Declared after FConnection, which they share, so they are destroyed before it.
  std::unique_ptr<TDBBlockDataWriter> FControl, FWriter;
};

double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunUpload(benchmark::State& state, TPgLoadMode mode, const std::string& dateFormat) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  TScopedInstall<TPgLoadMode> installed(&SetPgLoadMode, mode);
  const std::vector<std::string> blocks = GeneratedBlocks();
  int64_t bytes = 0;
  // Counted after conversion to windows-1251, so the "MB" counter comes out below the configured
  // size.
  for (const std::string& b : blocks) bytes += static_cast<int64_t>(b.size());
  try {
    // The rig lives inside the try block, so its tables and files are already cleaned up when the
    // handler runs, and the load mode installed above outlasts it.
    TUploadRig rig(dateFormat);
    // Written once, before timing: psql is measured on ready files, while the writer's time
    // includes making its own.
    const std::vector<std::string> files = rig.WriteBlockFiles(blocks);
    double ours = 0, psql = 0;
    int64_t rows = 0;
    for (auto _ : state) {
      psql += Seconds([&] { rig.Psql(files); });
      ours += Seconds([&] { rows = rig.Writer(blocks); });
      state.SetIterationTime(ours);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["psql_s"] = psql / n;
    state.counters["ours_s"] = ours / n;
    // Above 1 means the writer is faster: 8 s for psql against 10 s for the writer gives 0.8, just
    // at the goal.
    state.counters["ratio"] = psql / ours;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    // Tells which path the last load took: 1 for direct, 0 otherwise.
    state.counters["direct"] = rig.LastDirect() ? 1 : 0;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void BM_BlockUpload_ClientVsPsql(benchmark::State& state) { RunUpload(state, TPgLoadMode::Client, "yyyy-mm-dd"); }
BENCHMARK(BM_BlockUpload_ClientVsPsql)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BlockUpload_ServerVsPsql(benchmark::State& state) { RunUpload(state, TPgLoadMode::Server, "yyyy-mm-dd"); }
BENCHMARK(BM_BlockUpload_ServerVsPsql)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BlockUpload_StagingVsPsql(benchmark::State& state) {
  // The mask describes the same dates as the other two benchmarks, only with the dashes quoted as
  // literals, so the rows stay identical and just the writer's path changes.
  RunUpload(state, TPgLoadMode::Client, "yyyy\"-\"mm\"-\"dd");
}
BENCHMARK(BM_BlockUpload_StagingVsPsql)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zavek
