// The pairs a load model's server and login become, and the connection text
// the driver manager reads: one value can never add a pair of its own.
#include "database/odbc/DbConnectParams.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zavek {
namespace {

// The identifier is matched without regard to case or surrounding blanks, so " pg\t" is still
// PostgreSQL. There is no error for an unknown one: the near misses "PGSQL" and "Ora", and the
// empty text, come out as MSSQL.
TEST(DbConnectParams, DriverKindFollowsTheIdentifier) {
  struct Case {
    const char* id;
    TDbDriverKind kind;
  };
  const Case cases[] = {
      {"PG", TDbDriverKind::PostgreSQL},  {" pg\t", TDbDriverKind::PostgreSQL}, {"ORACLE", TDbDriverKind::Oracle},
      {"Oracle", TDbDriverKind::Oracle},  {"MSSQL", TDbDriverKind::MSSQL},      {"", TDbDriverKind::MSSQL},
      {"PGSQL", TDbDriverKind::MSSQL},    {"Ora", TDbDriverKind::MSSQL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(DbDriverKindOf(c.id), c.kind);
  }
}

TEST(DbConnectParams, EachDriverGetsItsOwnPairs) {
  struct Case {
    TDbServerAccess access;
    const char* text;
  };
  // An empty port drops its pair, while an empty password still writes "PWD=". Oracle folds
  // server, port and database into DBQ: "ora.local", "1521" and "XE" give "//ora.local:1521/XE",
  // and without a server DBQ is the bare name. The first case's timeout "1" must not show up in
  // the text.
  const Case cases[] = {
      {{"MSSQL", "127.0.0.1", "", "zavek", "sa", "pw", "1", ""},
       "Driver=FreeTDS;Server=127.0.0.1;Database=zavek;TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD=pw"},
      {{"MSSQL", "db\\inst", "1500", "zavek", "sa", "", "", ""},
       "Driver=FreeTDS;Server=db\\inst;Port=1500;Database=zavek;TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD="},
      {{"PG", "127.0.0.1", "5433", "zavek", "u", "p;w", "", ""},
       "Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=5433;Database=zavek;UID=u;PWD={p;w}"},
      {{"ORACLE", "", "", "ZVK", "u", "p", "", "Oracle 19 ODBC driver"},
       "Driver=Oracle 19 ODBC driver;DBQ=ZVK;UID=u;PWD=p"},
      {{"ORACLE", "ora.local", "1521", "XE", "u", "p", "", "Oracle 19 ODBC driver"},
       "Driver=Oracle 19 ODBC driver;DBQ=//ora.local:1521/XE;UID=u;PWD=p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OdbcConnectionString(DbConnectParams(c.access)), c.text);
  }
}

TEST(DbConnectParams, LoginTimeoutStaysWithTheConnection) {
  TDbServerAccess a{"PG", "h", "", "d", "u", "p", " 15 ", ""};
  const TDbConnectParams pairs = DbConnectParams(a);
  ASSERT_FALSE(pairs.empty());
  // The timeout travels as the last pair, trimmed from " 15 " to "15", under a key that
  // OdbcConnectionString leaves out of its text.
  EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>(kDbLoginTimeoutKey, "15")));
  EXPECT_EQ(OdbcConnectionString(pairs).find("15"), std::string::npos);

  // Zero adds no timeout pair at all, which leaves the password as the last one.
  a.LoginTimeout = "0";
  EXPECT_EQ(DbConnectParams(a).back().first, "PWD");
}

TEST(DbConnectParams, RefusesWhatCannotBeConnected) {
  struct Case {
    TDbServerAccess access;
    const char* error;
  };
  const Case cases[] = {
      {{"ORACLE", "", "", "XE", "u", "p", "", ""}, "Не задан драйвер ODBC для Oracle."},
      {{"PG", "h", "", "d", "u", "p", "1s", ""}, "Недопустимое время ожидания подключения \"1s\"."},
      {{"PG", "h", "", "d", "u", "p", "-1", ""}, "Недопустимое время ожидания подключения \"-1\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ErrorOf([&] { DbConnectParams(c.access); }), c.error);
  }
}

TEST(DbConnectParams, ValuesThatCouldEndTheirPairAreBraced) {
  struct Case {
    const char* value;
    const char* text;
  };
  // A semicolon, a leading brace, a closing brace or a blank at either end calls for braces, and a
  // closing brace inside is doubled: "a}b" becomes "{a}}b}". An equals sign needs none, since a
  // value runs on to the semicolon. In the "Driver=Other" case the doubling keeps the whole text
  // inside PWD-like values instead of starting a second Driver pair.
  const Case cases[] = {
      {"plain", "K=plain"},
      {"", "K="},
      {"a=b", "K=a=b"},
      {"a;b", "K={a;b}"},
      {"{x", "K={{x}"},
      {"a}b", "K={a}}b}"},
      {"};Driver=Other;x={", "K={}};Driver=Other;x={}"},
      {" lead", "K={ lead}"},
      {"trail\t", "K={trail\t}"},
      {"Пароль", "K=Пароль"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(OdbcConnectionString({{"K", c.value}}), c.text);
  }
}

TEST(DbConnectParams, RefusesKeysAndValuesThatCannotBeWritten) {
  // Unlike a value, a key is not braced to make it fit; it is refused, and the message quotes it.
  for (const char* key : {"", "a=b", "a;b", "{x}", " lead", "trail ", "Ключ"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(ErrorOf([&] { OdbcConnectionString({{key, "v"}}); }),
              std::string("Недопустимое имя параметра подключения \"") + key + "\".");
  }
  // The explicit length 3 carries the zero byte into the string; built from the bare literal it
  // would end at "a" and be accepted. The error names the key and not the value, which here would
  // be a password.
  EXPECT_EQ(ErrorOf([] { OdbcConnectionString({{"PWD", std::string("a\0b", 3)}}); }),
            "Недопустимое значение параметра подключения \"PWD\".");
  EXPECT_EQ(OdbcConnectionString({{"Trusted Connection", "no"}}), "Trusted Connection=no");
}

}  // namespace
}  // namespace zavek
