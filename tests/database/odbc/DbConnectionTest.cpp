// The connection where no server answers: the failures the user is shown
// instead of a crash or a hang, and no password in any of them.
#include "database/odbc/DbConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LiveDatabase.h"
#include "TestSupport.h"

namespace zavek {
namespace {

using test::DbErrorOf;
using test::NewTestConnection;

// A loopback port that nobody listens on: one the system just handed out
// and took back.
int ClosedLoopbackPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) ::close(s);
  return port;
}

TEST(OdbcConnection, StatementsWithoutAConnectionAreRefused) {
  auto db = NewTestConnection();
  EXPECT_FALSE(db->Connected());
  db->Disconnect();
  EXPECT_EQ(DbErrorOf([&] { db->Execute("select 1"); }).what(), std::string("Нет подключения к базе данных."));
  EXPECT_EQ(DbErrorOf([&] { db->Open("select 1"); }).what(), std::string("Нет подключения к базе данных."));
}

TEST(OdbcConnection, UnknownDriverIsTheDriverManagersError) {
  auto db = NewTestConnection();
  const EDbError e = DbErrorOf([&] { db->Connect({{"Driver", "No Such Driver"}, {"PWD", "Secret42"}}); });
  // A name the driver list lacks is taken for a library path.
  EXPECT_EQ(std::string(e.what()), "[" + e.SqlState() + "] [unixODBC][Driver Manager]Can't open lib 'No Such Driver' : "
                                   "file not found");
  EXPECT_EQ(std::string(e.what()).find("Secret42"), std::string::npos) << e.what();
  EXPECT_FALSE(db->Connected());
}

TEST(OdbcConnection, MsSqlServerThatDoesNotAnswerIsAFailureWithoutThePassword) {
  ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("FreeTDS").empty(), "FreeTDS is not installed (tdsodbc)");
  const int port = ClosedLoopbackPort();
  ASSERT_GT(port, 0);
  TDbServerAccess a{"MSSQL", "127.0.0.1", std::to_string(port), "zavek", "sa", "Hb;vk{ot}rmz580", "5", ""};
  auto db = NewTestConnection();
  // Twice: a failed connection leaves the object as it was before.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const EDbError e = DbErrorOf([&] { db->Connect(DbConnectParams(a)); });
    const std::string text = e.what();
    EXPECT_EQ(e.SqlState().substr(0, 2), "08") << text;
    EXPECT_NE(text.find("Unable to connect"), std::string::npos) << text;
    EXPECT_EQ(text.find("Hb;vk{ot}rmz580"), std::string::npos) << text;
    EXPECT_EQ(text.find("rmz580"), std::string::npos) << text;
    EXPECT_FALSE(db->Connected());
  }
}

}  // namespace
}  // namespace zavek
