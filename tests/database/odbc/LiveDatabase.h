#pragma once
// What the database tests connect to. The drivers come from the tests' own
// driver list (ODBCSYSINI, made when the build is configured); the live
// PostgreSQL cluster is the one the test run's fixture made
// (scripts/live-pg.sh), its facts read from the file the fixture wrote.
//
// Without a cluster (no PostgreSQL installed, a test program run outside
// ctest) a live test skips and says why; with ZAVEK_REQUIRE_LIVE_DB=1, as CI
// runs, it fails instead, so that a missing install step cannot pass as a
// skip.
//
//   class LiveThing : public LivePgTest {};
//   TEST_F(LiveThing, Works) { auto db = Connect(); ... }
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "database/odbc/DbConnectParams.h"
#include "database/odbc/DbConnection.h"

namespace zavek::test {

struct TLivePg {
  std::string Host;
  std::string Port;
  std::string SocketDir;
  std::string Role;
  std::string Password;
  std::string Database;

  // The cluster's database as the role reaches it: the "PG" driver.
  TDbServerAccess Access() const;
};

// The connection failure f raised, or "(no EDbError)" when it raised none.
inline EDbError DbErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDbError& e) {
    return e;
  }
  return EDbError("(no EDbError)");
}

// A new connection whose drivers are the tests' own.
std::unique_ptr<IDbConnection> NewTestConnection();

// The library of a driver of the tests' list ("FreeTDS", "PostgreSQL
// Unicode"); empty when its package is not installed.
std::string TestOdbcDriver(const std::string& name);

// ZAVEK_REQUIRE_LIVE_DB=1: what a live test needs must be there.
bool LiveDbRequired();

// The run's cluster, or null with the reason in whyNot.
const TLivePg* LivePg(std::string& whyNot);

// Skips the test with the reason, or fails it when a live database is
// required.
#define ZAVEK_SKIP_WITHOUT(ok, reason)                         \
  do {                                                         \
    if (!(ok)) {                                               \
      if (::zavek::test::LiveDbRequired()) FAIL() << (reason); \
      GTEST_SKIP() << (reason);                                \
    }                                                          \
  } while (false)

// The base of the tests on the live cluster.
class LivePgTest : public ::testing::Test {
 protected:
  void SetUp() override;
  const TLivePg& Pg() const { return *FPg; }
  // A connection to the cluster's database, open.
  std::unique_ptr<IDbConnection> Connect() const;

 private:
  const TLivePg* FPg = nullptr;
};

}  // namespace zavek::test
