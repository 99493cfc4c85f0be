/*
 * Finds the live PostgreSQL cluster and hands out connections to it for the database tests. A
 * facts file of Key=Value lines says whether the cluster is ready and where its password file
 * lies; it is read once per process, and the outcome, a cluster or the reason there is none, is
 * shared by later callers. The fixture turns that reason into a skip before a test body runs.
 * Connections made here first point the driver manager at the test's own driver list.
 */
#include "LiveDatabase.h"

#include <stdlib.h>  // getenv, setenv

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace zavek::test {

namespace {

// The driver manager reads ODBCSYSINI when it first looks a driver up.
void UseTestOdbcDrivers() {
  // The variable has to be set before the driver manager's first lookup, and call_once keeps
  // concurrent callers from setting it twice.
  static std::once_flag once;
  std::call_once(once, [] { ::setenv("ODBCSYSINI", ZAVEK_TEST_ODBC_SYSINI, 1); });
}

std::map<std::string, std::string> ReadFacts(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first "=", so a value may contain more of them. Lines without one are passed
    // over, and of a repeated key the first value stays.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) facts.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return facts;
}

struct TLoaded {
  TLivePg Pg;
  std::string WhyNot;
  bool Ready = false;
};

TLoaded LoadLivePg() {
  TLoaded r;
  // An override that is set but empty counts as not set.
  const char* over = ::getenv("ZAVEK_LIVE_PG_FACTS");
  const std::string path = over && *over ? over : ZAVEK_LIVE_PG_FACTS;
  if (!std::filesystem::exists(path)) {
    r.WhyNot = "no live PostgreSQL: " + path + " is missing (the cluster is made by ctest's fixture "
               "database_odbc_live_pg_start)";
    return r;
  }
  auto facts = ReadFacts(path);
  // A missing key reads as an empty text, so a file without a Status line is treated as not ready.
  if (facts["Status"] != "ready") {
    r.WhyNot = "no live PostgreSQL: " + (facts["Reason"].empty() ? "the fixture did not finish" : facts["Reason"]);
    return r;
  }
  std::ifstream password(facts["PasswordFile"], std::ios::binary);
  std::stringstream text;
  // The password is taken byte for byte, with no trimming of blanks or line ends.
  text << password.rdbuf();
  if (!password || text.str().empty()) {
    r.WhyNot = "no live PostgreSQL: the password file " + facts["PasswordFile"] + " cannot be read";
    return r;
  }
  r.Pg = {facts["Host"], facts["Port"], facts["SocketDir"], facts["Role"], text.str(), facts["Database"]};
  r.Ready = true;
  return r;
}

}  // namespace

TDbServerAccess TLivePg::Access() const {
  TDbServerAccess a;
  a.DriverID = "PG";
  a.Server = Host;
  a.Port = Port;
  a.Database = Database;
  a.User = Role;
  a.Password = Password;
  a.LoginTimeout = "10";
  return a;
}

std::unique_ptr<IDbConnection> NewTestConnection() {
  UseTestOdbcDrivers();
  return NewOdbcConnection();
}

std::string TestOdbcDriver(const std::string& name) {
  std::ifstream in(std::string(ZAVEK_TEST_ODBC_SYSINI) + "/odbcinst.ini");
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // Each header line switches the flag on or off, so a Driver line counts only within the named
    // section.
    if (!line.empty() && line.front() == '[') inSection = line == "[" + name + "]";
    if (inSection && line.rfind("Driver=", 0) == 0) {
      const std::string path = line.substr(7);
      return std::filesystem::exists(path) ? path : std::string();
    }
  }
  return {};
}

bool LiveDbRequired() {
  const char* v = ::getenv("ZAVEK_REQUIRE_LIVE_DB");
  return v && std::string(v) == "1";
}

const TLivePg* LivePg(std::string& whyNot) {
  // A failed lookup is kept as well: a cluster that comes up later in the same process is not
  // noticed. The returned pointer refers to this static object, so callers do not own it.
  static const TLoaded loaded = LoadLivePg();
  whyNot = loaded.WhyNot;
  return loaded.Ready ? &loaded.Pg : nullptr;
}

void LivePgTest::SetUp() {
  std::string why;
  // FPg must be set here before Connect is called, since the access data is taken from it.
  FPg = LivePg(why);
  ZAVEK_SKIP_WITHOUT(FPg, why);
  ZAVEK_SKIP_WITHOUT(!TestOdbcDriver("PostgreSQL Unicode").empty(),
                     "no live PostgreSQL: psqlODBC is not installed (odbc-postgresql)");
}

std::unique_ptr<IDbConnection> LivePgTest::Connect() const {
  auto db = NewTestConnection();
  db->Connect(DbConnectParams(Pg().Access()));
  return db;
}

}  // namespace zavek::test
