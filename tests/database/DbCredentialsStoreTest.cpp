// A password the user types for a login is kept in the credentials file,
// readable by its owner alone, and found there by the next connection.
#include <gtest/gtest.h>

#include <filesystem>

#include "DbTestSupport.h"
#include "database/DbCredentials.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

class DbCredentialsStoreTest : public test::DatabaseTest {};

TEST_F(DbCredentialsStoreTest, AStoredPasswordReplacesItsOwnLineAndKeepsTheRest) {
  namespace fs = std::filesystem;
  const std::string file = Config().File("zavek/database-credentials");
  StoreDbPassword("loader", "db.local", "First1");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(DbPasswordFor("loader", "db.local"), "First1");

  WriteFileAtomicPrivate(file, "# logins\r\nreader=R3\r\nloader@db.local=First1\r\nloader@other=O1\r\n");
  StoreDbPassword("loader", "db.local", "Second2");
  EXPECT_EQ(ReadWholeFile(file), "# logins\r\nreader=R3\r\nloader@other=O1\r\nloader@db.local=Second2\n");
  EXPECT_EQ(DbPasswordFor("loader", "db.local"), "Second2");
  EXPECT_EQ(DbPasswordFor("loader", "other"), "O1");
  EXPECT_EQ(DbPasswordFor("reader", "x"), "R3");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THROW(StoreDbPassword("", "db.local", "x"), Exception);
}

}  // namespace
}  // namespace zavek
