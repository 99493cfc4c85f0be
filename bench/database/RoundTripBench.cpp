// Goal: >= 0.9 (raw unixODBC time / ours) for "select 1" round trips fetched
// whole through IDbConnection and through the upload writer's ExecSQL (level
// 0, opened), each against the same statement through raw unixODBC calls
// (wide, as ours, on one reused statement) on a second connection to the
// same server. All run 10,000 round trips, in the same run, against a
// PostgreSQL cluster of the benchmark's own, made by the script the tests'
// fixture uses (scripts/live-pg.sh) and removed at exit.
//
// Also timed, with no goal but the report: one block's format file and
// BULK INSERT text for the widest table of the shipped 4927U model, its
// live columns already in the writer's cache (BM_BlockTexts_4927U); and the
// look-up of those columns that the first block of each writer pays, on the
// cluster (BM_TableColumns_4927U).
// Client and server share the machine, so single runs swing with its load;
// steady figures come from interleaved repetitions:
//   bench_database --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// BM_SelectOne_WriterVsRaw_Interleaved takes the writer's and the raw round
// trips turn about within one loop, which keeps the ratio steady under load.
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>  // mkdtemp, setenv

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "database/BenchCluster.h"
#include "database/DBBlockDataWriter.h"
#include "database/MetaDBInfo.h"
#include "database/odbc/DbConnectParams.h"
#include "database/odbc/DbConnection.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/Process.h"
#include "services/AppParams.h"
#include "services/RunFolders.h"

namespace zavek {
namespace {

using bench::Cluster;

constexpr int kRoundTrips = 10000;

void BM_SelectOne_DbConnection(benchmark::State& state) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  auto db = NewOdbcConnection();
  db->Connect(DbConnectParams(Cluster().Access()));
  for (auto _ : state) {
    auto rows = db->Open("select 1");
    benchmark::DoNotOptimize(rows->Value(0, 0));
  }
}
BENCHMARK(BM_SelectOne_DbConnection)->Iterations(kRoundTrips)->UseRealTime();

// "select 1" through raw unixODBC calls on a connection of its own: wide
// texts as ours, one statement reused.
class TRawSelectOne {
 public:
  TRawSelectOne() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
    std::u16string text = Utf8ToUtf16(OdbcConnectionString(DbConnectParams(Cluster().Access())));
    FOk = SQL_SUCCEEDED(SQLDriverConnectW(FDbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                          SQL_DRIVER_NOPROMPT));
    if (FOk) SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &FStmt);
  }
  ~TRawSelectOne() {
    if (FStmt) SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
    if (FOk) SQLDisconnect(FDbc);
    SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
  }
  TRawSelectOne(const TRawSelectOne&) = delete;
  TRawSelectOne& operator=(const TRawSelectOne&) = delete;

  bool Ok() const { return FOk; }
  void RoundTrip() {
    SQLExecDirectW(FStmt, reinterpret_cast<SQLWCHAR*>(FSql.data()), static_cast<SQLINTEGER>(FSql.size()));
    SQLFetch(FStmt);
    SQLLEN indicator = 0;
    SQLGetData(FStmt, 1, SQL_C_WCHAR, reinterpret_cast<SQLWCHAR*>(FValue), sizeof FValue, &indicator);
    benchmark::DoNotOptimize(FValue);
    SQLFreeStmt(FStmt, SQL_CLOSE);
  }

 private:
  SQLHENV FEnv = nullptr;
  SQLHDBC FDbc = nullptr;
  SQLHSTMT FStmt = nullptr;
  bool FOk = false;
  std::u16string FSql = u"select 1";
  char16_t FValue[64] = {};
};

void BM_SelectOne_RawOdbc(benchmark::State& state) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  TRawSelectOne raw;
  if (!raw.Ok()) return state.SkipWithError("the raw connection failed");
  for (auto _ : state) raw.RoundTrip();
}
BENCHMARK(BM_SelectOne_RawOdbc)->Iterations(kRoundTrips)->UseRealTime();

// The process-wide database settings pointed at the cluster.
void UseClusterSettings() {
  const TDbServerAccess& a = Cluster().Access();
  TMDBDataBase& db = GetMDBDataBase();
  db.SetDBConnectParams("DriverID=PG;User_Name=" + a.User + ";Database=" + a.Database + ";Server=" + a.Server + "," +
                        a.Port + ";LoginTimeout=10");
  db.SetPassword(a.Password);
}

void BM_SelectOne_Writer(benchmark::State& state) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  TDbConnectionState connection;
  TDBBlockDataWriter writer(false, apmZAVEKOLM, connection, ProgramFolders(), NewOdbcConnection());
  UseClusterSettings();
  writer.CheckConnection(false);
  for (auto _ : state) {
    const TDBQuery* query = writer.ExecSQL("select 1", 0, true);
    benchmark::DoNotOptimize(query->Rows->Value(0, 0));
  }
}
BENCHMARK(BM_SelectOne_Writer)->Iterations(kRoundTrips)->UseRealTime();

// The writer's round trip and the raw one taken turn about, each timed on
// its own, so that both meet the same load of a shared machine: the ratio
// counter is the raw time over the writer's. Each iteration is two round
// trips.
void BM_SelectOne_WriterVsRaw_Interleaved(benchmark::State& state) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  TDbConnectionState connection;
  TDBBlockDataWriter writer(false, apmZAVEKOLM, connection, ProgramFolders(), NewOdbcConnection());
  UseClusterSettings();
  writer.CheckConnection(false);
  TRawSelectOne raw;
  if (!raw.Ok()) return state.SkipWithError("the raw connection failed");
  using TClock = std::chrono::steady_clock;
  TClock::duration ours{}, theirs{};
  auto writerTrip = [&] {
    const auto t0 = TClock::now();
    const TDBQuery* query = writer.ExecSQL("select 1", 0, true);
    benchmark::DoNotOptimize(query->Rows->Value(0, 0));
    ours += TClock::now() - t0;
  };
  auto rawTrip = [&] {
    const auto t0 = TClock::now();
    raw.RoundTrip();
    theirs += TClock::now() - t0;
  };
  // Which goes first changes every turn: the one that follows the other
  // pays for what the other left behind.
  bool writerFirst = true;
  for (auto _ : state) {
    if (writerFirst) {
      writerTrip();
      rawTrip();
    } else {
      rawTrip();
      writerTrip();
    }
    writerFirst = !writerFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["writer_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
  state.counters["raw_us"] = std::chrono::duration<double, std::micro>(theirs).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(theirs).count() / std::chrono::duration<double>(ours).count();
}
BENCHMARK(BM_SelectOne_WriterVsRaw_Interleaved)->Iterations(kRoundTrips)->UseRealTime();

// The shipped 4927U model, its widest table and a data set whose fields are
// that table's links, in order.
struct TWidestTable {
  // The run's connection, up: the column look-ups ask the live table.
  TDbConnectionState Connection;
  TMetaDBInfo Info{Connection};
  TMDBTable* Table = nullptr;
  TMDODataset DataSet{nullptr, GetAppParams()};
  std::string Error;

  TWidestTable() {
    GetAppParams().SetAppMode(apmZAVEKOLM);
    Connection.SetConnected(true);
    if (!Info.LoadFromFile(std::string(ZAVEK_SOURCE_DIR) + "/resources/Metadata/KO/METADB_MSSQL_4927U.XML", true,
                           TAppParams())) {
      Error = "the 4927U model did not load";
      return;
    }
    TMDBTables& tables = GetMDBDataBase().MDBTables();
    for (int i = 0; i < tables.Count(); ++i)
      if (!Table || tables.GetItem(i)->FieldDefs().size() > Table->FieldDefs().size()) Table = tables.GetItem(i);
    TMDBOperations& operations = GetMDBDataBase().MDBOperations();
    for (int i = 0; i < operations.Count(); ++i) {
      const TMDBOperation& op = *operations.GetItem(i);
      if (op.TableId != Table->TableId()) continue;
      DataSet.Id = Utf8ToCp1251(op.DatasetId);
      for (int l = 0; l < op.MDBFieldLinks().Count(); ++l) {
        TMDODatasetField* field = DataSet.Fields().Add();
        field->Id = Utf8ToCp1251(op.MDBFieldLinks().GetItem(l)->DatasetFieldId);
        field->IgnoreInDS = efafSetOff;
      }
      break;
    }
  }
};

// The live columns of the widest table as an MS SQL Server gives them: one
// result for the table (level 0), one per column (level 1).
class TAnsweringRunner final : public IDBStatementRunner {
 public:
  explicit TAnsweringRunner(const TMDBTable& Table) : FTable(Table) {}
  bool CheckConnection(bool) override { return true; }
  const IDbResult* ExecSQL(const std::string&, int Level, bool) override {
    std::unique_ptr<TRows>& result = FLevels[Level == 0 ? 0 : 1];
    result = std::make_unique<TRows>();
    if (Level == 0) {
      int position = 0;
      for (const TMDBFieldDef& d : FTable.FieldDefs())
        result->Rows.push_back({d.Name, std::to_string(++position), std::string("YES")});
    } else {
      result->Rows.push_back({std::string("0")});
    }
    return result.get();
  }

 private:
  struct TRows final : IDbResult {
    std::vector<std::vector<std::optional<std::string>>> Rows;
    std::string Name = "C";
    int ColumnCount() const override { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
    const std::string& ColumnName(int) const override { return Name; }
    int RowCount() const override { return static_cast<int>(Rows.size()); }
    const std::optional<std::string>& Value(int row, int column) const override {
      return Rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
  };
  const TMDBTable& FTable;
  std::unique_ptr<TRows> FLevels[2];
};

void BM_BlockTexts_4927U(benchmark::State& state) {
  TWidestTable widest;
  if (!widest.Error.empty()) return state.SkipWithError(widest.Error.c_str());
  TAnsweringRunner runner(*widest.Table);
  // The first block of a writer fills the column cache; the blocks after it
  // build their texts from there.
  widest.Info.GetTableColumns(*widest.Table, "", &runner);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string format =
        widest.Info.GetBIFmtText(widest.DataSet, "/srv/zavek/Temp/0123456789ABCDEF0123456789ABCDEF", "", ";", "\r\n",
                                 &runner);
    const std::string bulk =
        widest.Table->BulkInsertSQLText("/srv/zavek/Temp/0123456789ABCDEF0123456789ABCDEF", "ymd", "");
    bytes += format.size() + bulk.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["columns"] = static_cast<double>(widest.Table->FieldDefs().size());
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BlockTexts_4927U)->Unit(benchmark::kMicrosecond);

void BM_TableColumns_4927U(benchmark::State& state) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  TWidestTable widest;
  if (!widest.Error.empty()) return state.SkipWithError(widest.Error.c_str());
  UseClusterSettings();
  widest.Table->Prepare(GetMDBDataBase(), false);
  TDBBlockDataWriter writer(false, apmZAVEKOLM, widest.Connection, ProgramFolders(), NewOdbcConnection());
  if (!writer.CheckDBTableExists(*widest.Table, "")) writer.CreateTable(*widest.Table, "");
  for (auto _ : state) {
    // A new writer's model: an empty column cache.
    TMetaDBInfo fresh(widest.Connection);
    benchmark::DoNotOptimize(fresh.GetTableColumns(*widest.Table, "", &writer.Statements()).size());
  }
  writer.DropTable(*widest.Table, "");
  state.counters["columns"] = static_cast<double>(widest.Table->FieldDefs().size());
}
BENCHMARK(BM_TableColumns_4927U)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zavek
