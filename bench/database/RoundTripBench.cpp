// Goal: >= 0.9 (raw unixODBC time / ours) for "select 1" round trips fetched
// whole through IDbConnection, against the same statement through raw
// unixODBC calls (wide, as ours, on one reused statement) on a second
// connection to the same server. Both run 10,000 round trips, in the same
// run, against a PostgreSQL cluster of the benchmark's own, made by the
// script the tests' fixture uses (scripts/live-pg.sh) and removed at exit.
// Client and server share the machine, so single runs swing with its load;
// steady figures come from interleaved repetitions:
//   bench_database --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>  // mkdtemp, setenv

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "database/odbc/DbConnectParams.h"
#include "database/odbc/DbConnection.h"
#include "platform/Encoding.h"
#include "platform/Process.h"

namespace zavek {
namespace {

constexpr int kRoundTrips = 10000;

// The cluster, made on first use and stopped when the program ends.
class TBenchCluster {
 public:
  TBenchCluster() {
    ::setenv("ODBCSYSINI", ZAVEK_TEST_ODBC_SYSINI, 1);
    std::string folder = (std::filesystem::temp_directory_path() / "zavek-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
      FWhyNot = "no temporary folder";
      return;
    }
    FFolder = folder;
    FFacts = folder + "/pg.facts";
    const int rc = RunProgramAndWait(ZAVEK_LIVE_PG_SCRIPT, {"start", FFacts, ZAVEK_INITDB, ZAVEK_PG_CTL});
    std::map<std::string, std::string> facts;
    std::ifstream in(FFacts);
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find('='); eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
    if (rc != 0 || facts["Status"] != "ready") {
      FWhyNot = "no PostgreSQL cluster: " + (facts["Reason"].empty() ? "the start failed" : facts["Reason"]);
      return;
    }
    std::ifstream pw(facts["PasswordFile"], std::ios::binary);
    std::stringstream password;
    password << pw.rdbuf();
    FAccess = {"PG", facts["Host"], facts["Port"], facts["Database"], facts["Role"], password.str(), "10", ""};
    FReady = true;
  }
  ~TBenchCluster() {
    if (FFacts.empty()) return;
    RunProgramAndWait(ZAVEK_LIVE_PG_SCRIPT, {"stop", FFacts});
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }
  TBenchCluster(const TBenchCluster&) = delete;
  TBenchCluster& operator=(const TBenchCluster&) = delete;

  bool Ready() const { return FReady; }
  const std::string& WhyNot() const { return FWhyNot; }
  const TDbServerAccess& Access() const { return FAccess; }

 private:
  std::string FFolder;
  std::string FFacts;
  std::string FWhyNot;
  TDbServerAccess FAccess;
  bool FReady = false;
};

TBenchCluster& Cluster() {
  static TBenchCluster cluster;
  return cluster;
}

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

void BM_SelectOne_RawOdbc(benchmark::State& state) {
  if (!Cluster().Ready()) return state.SkipWithError(Cluster().WhyNot().c_str());
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLHSTMT stmt = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::u16string text = Utf8ToUtf16(OdbcConnectionString(DbConnectParams(Cluster().Access())));
  if (!SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                       static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT)))
    return state.SkipWithError("the raw connection failed");
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  std::u16string sql = u"select 1";
  char16_t value[64];
  for (auto _ : state) {
    SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    SQLFetch(stmt);
    SQLLEN indicator = 0;
    SQLGetData(stmt, 1, SQL_C_WCHAR, reinterpret_cast<SQLWCHAR*>(value), sizeof value, &indicator);
    benchmark::DoNotOptimize(value);
    SQLFreeStmt(stmt, SQL_CLOSE);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}
BENCHMARK(BM_SelectOne_RawOdbc)->Iterations(kRoundTrips)->UseRealTime();

}  // namespace
}  // namespace zavek
