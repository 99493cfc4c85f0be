// The upload writer over a strict recording connection that answers as MS
// SQL Server does: the connection and its failure text, statements by level,
// table tests and DDL with their failure entries, table scripts with their
// questions, the model's loading and copy, and the seams the writer fills.
#include <gtest/gtest.h>

#include <filesystem>

#include "DbTestSupport.h"
#include "FakeDbConnection.h"
#include "database/DBBlockDataWriter.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/ClassFixedError.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "runtime/MDEOperation.h"
#include "platform/Seam.h"
#include "services/FileRoutines.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::DatabaseTest;
using test::kDefaultModel;
using test::TFakeDbConnection;

// Stem of the table names in the expected statements: OZ_, then the file number 0000001, then the
// registration part 0001_0001. The tests append suffixes such as _BAD or _FILES to it.
constexpr const char* kAccountsTable = "OZ_0000001_0001_0001";

// Copies the list into a vector, so one comparison covers the number of entries, their order,
// texts, repeat counts and class names.
std::vector<FixedErrorSQL> Entries(const TClassFixedError& list) {
  std::vector<FixedErrorSQL> entries;
  for (int i = 0; i < list.Count(); ++i) entries.push_back(list.FixedError(i));
  return entries;
}

class DBBlockDataWriterTest : public DatabaseTest {
 protected:
  // The writer takes ownership of the fake connection, so the plain pointer is fetched before the
  // move. It stays valid just as long as FWriter lives. The writer is built with false, as a
  // control writer, which does not log in until something needs the database.
  DBBlockDataWriterTest() {
    auto connection = std::make_unique<TFakeDbConnection>();
    FConnection = connection.get();
    FWriter = std::make_unique<TDBBlockDataWriter>(false, apmZAVEKOLM, Connection, Folders, std::move(connection));
    // A failed login turns this shared state off, which a test can notice only if it starts on.
    Connection.SetConnected(true);
  }
  void LoadDefault() { LoadShipped(FWriter->MetaDBInfo(), kDefaultModel); }
  // Dereferences the look-up without a check, so a model that holds ACCOUNTS must be loaded first,
  // usually by LoadDefault.
  TMDBTable& Accounts() { return *FWriter->MetaDBInfo().TableByDSId("ACCOUNTS"); }
  TDBBlockDataWriter& W() { return *FWriter; }
  TFakeDbConnection& C() { return *FConnection; }

  // Members are destroyed in reverse order: the writer goes first, then the installation, and this
  // list last. It therefore outlives everything that may still report to it.
  TClassFixedError FErrors;
  TScopedInstall<IClassFixedError*> FErrorsInstalled{&SetErrorListFromBD, &FErrors};
  TFakeDbConnection* FConnection;
  std::unique_ptr<TDBBlockDataWriter> FWriter;
};

// ---- Connection

TEST_F(DBBlockDataWriterTest, ConnectsWithTheModelsDriverAndATestLeavesItClosed) {
  LoadDefault();
  EXPECT_FALSE(W().isCheckConnected());
  // With true the call is a pure test: it logs in, answers and closes again. With false the
  // connection is left open for work.
  EXPECT_TRUE(W().CheckConnection(true));
  EXPECT_FALSE(W().isCheckConnected());
  EXPECT_EQ(C().Connects, 1);
  const TDbConnectParams expected = {{"Driver", "FreeTDS"},      {"Server", "127.0.0.1"},     {"Database", "zavek"},
                                     {"TDS_Version", "7.4"},     {"ClientCharset", "UTF-8"},  {"UID", "sa"},
                                     {"PWD", "Hbvkotrmz580"},    {"LoginTimeout", "1"}};
  EXPECT_EQ(C().LastParams, expected);
  // Open, it stays open: no second login.
  EXPECT_TRUE(W().CheckConnection(false));
  EXPECT_TRUE(W().CheckConnection(false));
  EXPECT_TRUE(W().isCheckConnected());
  // One login came from the test and one from the first working call. The second working call
  // found the connection open and added none.
  EXPECT_EQ(C().Connects, 2);
  // "host,port" names the port apart, for every driver but Oracle's.
  C().Disconnect();
  // The connection was closed just before this because an open one is kept, and the new parameters
  // would never reach the driver. From "db.local,5433" the driver must get the server db.local and
  // the port 5433.
  GetMDBDataBase().SetDBConnectParams("DriverID=PG;User_Name=zavek;Database=zavek;Server=db.local,5433");
  GetMDBDataBase().SetPassword("secret");
  EXPECT_TRUE(W().CheckConnection(false));
  const TDbConnectParams pg = {{"Driver", "PostgreSQL Unicode"}, {"Server", "db.local"}, {"Port", "5433"},
                               {"Database", "zavek"},            {"UID", "zavek"},       {"PWD", "secret"}};
  EXPECT_EQ(C().LastParams, pg);
  EXPECT_TRUE(FErrors.Count() == 0);
}

TEST_F(DBBlockDataWriterTest, FailedConnectionNamesDatabaseAndServerWithoutThePassword) {
  struct Case {
    const char* Connect;
    const char* Server;  // as the message shows it
  };
  const Case cases[] = {
      {"DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1", "127.0.0.1"},
      {"DriverID=MSSQL;User_Name=sa;Database=zavek;Server=DB-HOST\\SQL2019", "db-host\\sql2019"},
      // The server is the "Server" item's, not that of the first item that
      // holds the word: a database or a password may hold it too.
      {"DriverID=MSSQL;User_Name=u;Password=myserverpw;Database=serverdb;Server=10.0.0.5", "10.0.0.5"},
      // No server named.
      {"DriverID=PG;User_Name=u;Password=pw1;Database=zavek", "(не указан)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Connect);
    FErrors.Clear();
    // The previous round ended with a failed login that switched the state off, so it is switched
    // on again for each case.
    Connection.SetConnected(true);
    GetMDBDataBase().SetDBConnectParams(c.Connect);
    const std::string database = GetMDBDataBase().Database();
    const std::string password = GetMDBDataBase().Password();
    // The driver's text repeats the password on purpose. The exception, LastError and the failure
    // list must all show *** in its place.
    C().ConnectFailure = "[08001] Unable to connect: login for " + password + " refused";
    const std::string cause = "[08001] Unable to connect: login for *** refused";
    const std::string text = "Ошибка в методе TDBBlockDataWriter.CheckConnection().\r\n" + cause +
                             "\r\nПри обработке набора не удалось подключиться к БД \"" + database +
                             "\" расположенной на сервере \"" + c.Server +
                             "\".\r\nПроверьте параметры подключения к БД и соединение.";
    try {
      W().CheckConnection(false);
      ADD_FAILURE() << "connected";
    } catch (const ESQLBDException& e) {
      EXPECT_EQ(e.what(), text);
    }
    EXPECT_EQ(W().LastError(), text);
    EXPECT_FALSE(Connection.Connected());
    // The list gets the driver's cause alone, under the writer's exception class. The long text
    // with database, server and advice goes to the exception and to LastError.
    EXPECT_EQ(Entries(FErrors), (std::vector<FixedErrorSQL>{{cause, 1, "ESQLBDException"}}));
    // A pure test gives false and raises nothing; the failure is listed again.
    EXPECT_FALSE(W().CheckConnection(true));
    // The same failure is not listed twice; its entry counts up from 1 to 2.
    EXPECT_EQ(FErrors.FixedError(0).ErrorCount, 2);
    EXPECT_FALSE(W().isCheckConnected());
  }
}

// ---- Statements

TEST_F(DBBlockDataWriterTest, LevelsKeepTheirResultsSideBySide) {
  LoadDefault();
  C().Expect("select ID from P", {{std::string("1")}, {std::string("2")}});
  C().Expect("select NAME from C where P_ID = 1", {{std::string("a")}});
  C().Expect("select NAME from C where P_ID = 2", {});
  C().ExpectExecute("update C set NAME = 'b'", 3);
  C().ExpectExecute("create index I on C (NAME)", -1);
  // Level 0 holds the outer rows while the loop runs its own statements on level 1. If both shared
  // one result, the first inner query would destroy the rows being walked.
  const TDBQuery* outer = W().ExecSQL("select ID from P", 0, true);
  ASSERT_TRUE(outer && outer->Rows);
  std::vector<int> inner;
  for (int r = 0; r < outer->Rows->RowCount(); ++r) {
    const TDBQuery* q = W().ExecSQL("select NAME from C where P_ID = " + outer->Rows->Text(r, 0), 1, true);
    ASSERT_TRUE(q && q->Rows);
    inner.push_back(q->Rows->RowCount());
  }
  EXPECT_EQ(inner, (std::vector<int>{1, 0}));
  // Read after both inner queries, to show that the outer result survived them.
  EXPECT_EQ(outer->Rows->Text(1, 0), "2");
  // Takes level 0 again, so the outer result is not read from here on. The last argument is false
  // because no rows are wanted: Rows is null and RowsAffected carries the count.
  const TDBQuery* changed = W().ExecSQL("update C set NAME = 'b'", 0, false);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->Rows, nullptr);
  EXPECT_EQ(changed->RowsAffected, 3);
  // DDL has no row count, and the driver's -1 is passed on unchanged.
  EXPECT_EQ(W().ExecSQL("create index I on C (NAME)", 1, false)->RowsAffected, -1);
  // An empty statement runs nothing and is no failure.
  EXPECT_EQ(W().ExecSQL("", 0, true), nullptr);
  EXPECT_EQ(FErrors.Count(), 0);
  // The first statement opened the connection by itself and the later ones reused it.
  EXPECT_EQ(C().Connects, 1);
}

TEST_F(DBBlockDataWriterTest, FailedStatementIsListedAndKeptAsTheWritersOwn) {
  LoadDefault();
  C().ExpectFailure("select * from NO_SUCH", "[42S02] Invalid object name 'NO_SUCH'.");
  // A failure gives null here, the same as an empty statement. Callers tell the two apart by
  // LastError and the failure list.
  EXPECT_EQ(W().ExecSQL("select * from NO_SUCH", 0, true), nullptr);
  EXPECT_EQ(W().LastError(), "[42S02] Invalid object name 'NO_SUCH'.");
  EXPECT_EQ(Entries(FErrors),
            (std::vector<FixedErrorSQL>{{"[42S02] Invalid object name 'NO_SUCH'.", 1, "EDbError"}}));
  // A refused statement does not cost the connection.
  EXPECT_TRUE(W().isCheckConnected());
  // The look-ups of the model see the failure as an exception.
  C().ExpectFailure("select 2", "[08S01] Communication link failure");
  EXPECT_EQ(ErrorOf([&] { W().Statements().ExecSQL("select 2", 1, true); }), "[08S01] Communication link failure");
}

// ---- Table tests and DDL

TEST_F(DBBlockDataWriterTest, TableTestsAndDdlSendTheServersTexts) {
  LoadDefault();
  const std::string t = kAccountsTable;
  // The server answers NULL for an unknown object and a number for a known one. Any number means
  // that the table exists, whatever its value.
  C().Expect("select OBJECT_ID('" + t + "', 'U')", {{std::nullopt}});
  C().Expect("select OBJECT_ID('" + t + "_BAD', 'U')", {{std::string("1013578649")}});
  C().Expect("select OBJECT_ID('ZVK_MESSAGES', 'U')", {{std::nullopt}});
  C().Expect("select OBJECT_ID('ZVK_CFG_Files', 'U')", {{std::string("7")}});
  // Reads one row at most, so the test stays cheap on a large table. No row means empty.
  C().Expect("select top 1 0 from " + t, {});
  C().Expect("select top 1 0 from " + t + "_FILES", {{std::string("0")}});
  // The expected text comes from the same model call the writer uses. This checks that the DDL is
  // sent as it is, not what it says.
  C().ExpectExecute(Accounts().CreateSQLText("_ARCHIVES", apmZAVEKOLM), -1);
  C().ExpectExecute("truncate table " + t, -1);
  C().ExpectExecute("delete from " + t + "_EXCLUDE", 12);
  C().ExpectExecute("drop table " + t + "_BAD", -1);
  EXPECT_FALSE(W().CheckDBTableExists(Accounts(), ""));
  EXPECT_TRUE(W().CheckDBTableExists(Accounts(), "_BAD"));
  // A full table name in the place of the suffix is used alone: the statement asks for
  // ZVK_MESSAGES, not for the ACCOUNTS name with that text appended.
  EXPECT_FALSE(W().CheckDBTableExists(Accounts(), "ZVK_MESSAGES"));
  EXPECT_TRUE(W().CheckDBSQLTableExistsByName("ZVK_CFG_Files"));
  EXPECT_TRUE(W().CheckTableOnEmpty(Accounts(), ""));
  EXPECT_FALSE(W().CheckTableOnEmpty(Accounts(), "_FILES"));
  W().CreateTable(Accounts(), "_ARCHIVES");
  W().ClearTable(Accounts(), "");
  // Until here the model's own mode applied and gave a truncate. With "Delete" the same call sends
  // a delete statement.
  Accounts().SetClearMode("Delete");
  W().ClearTable(Accounts(), "_EXCLUDE");
  // A mode that names no clear runs nothing.
  Accounts().SetClearMode("Keep");
  W().ClearTable(Accounts(), "");
  W().DropTable(Accounts(), "_BAD");
  EXPECT_EQ(FErrors.Count(), 0);
  EXPECT_EQ(C().Connects, 1);
}

TEST_F(DBBlockDataWriterTest, TableTestFailureListsTheTableAndTheCause) {
  LoadDefault();
  const std::string cause = "[42000] The server principal \"sa\" is not able to access the database.";
  // The existence test is a plain query, yet its failure is raised as an exception. Returning
  // false would make a broken connection look like a missing table.
  C().ExpectFailure(std::string("select OBJECT_ID('") + kAccountsTable + "', 'U')", cause);
  try {
    W().CheckDBTableExists(Accounts(), "");
    ADD_FAILURE() << "no failure";
  } catch (const ESQLBDException& e) {
    EXPECT_EQ(e.what(), "Ошибка в методе TDBBlockDataWriter.CheckDBTableExists().\r\n" + cause);
  }
  EXPECT_EQ(Entries(FErrors), (std::vector<FixedErrorSQL>{{"В таблице \"ACCOUNTS\" не заданы префиксы", 1,
                                                           "TDBBlockDataWriter"},
                                                          {cause, 1, ""}}));
}

TEST_F(DBBlockDataWriterTest, FailuresOfTheOtherTestsAndOfDdlCarryTheirMethod) {
  LoadDefault();
  const std::string t = kAccountsTable;
  struct Case {
    std::string Sql;
    std::function<void()> Run;
    const char* Method;
    bool Listed;  // the driver's text goes to the failure list
  };
  // The two tests that only read raise the error and leave the list alone. The three steps that
  // change tables also list it.
  const Case cases[] = {
      {"select OBJECT_ID('ZVK_FILES', 'U')", [&] { W().CheckDBSQLTableExistsByName("ZVK_FILES"); },
       "CheckDBSQLTableExistsByName", false},
      {"select top 1 0 from " + t, [&] { W().CheckTableOnEmpty(Accounts(), ""); }, "CheckTableOnEmpty", false},
      {Accounts().CreateSQLText("", apmZAVEKOLM), [&] { W().CreateTable(Accounts(), ""); }, "CreateTable", true},
      {"drop table " + t, [&] { W().DropTable(Accounts(), ""); }, "DropTable", true},
      {"truncate table " + t + "_BAD", [&] { W().ClearTable(Accounts(), "_BAD"); }, "ClearTable", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Method);
    // The list belongs to the fixture and carries over between rounds, so the count below needs it
    // empty.
    FErrors.Clear();
    C().ExpectFailure(c.Sql, "[42000] refused");
    EXPECT_EQ(ErrorOf(c.Run), std::string("Ошибка в методе TDBBlockDataWriter.") + c.Method + "().\r\n[42000] refused");
    EXPECT_EQ(FErrors.Count(), c.Listed ? 1 : 0);
    if (c.Listed) {
      // Listed under the writer's own exception class, whereas a failure inside ExecSQL is listed
      // as EDbError.
      EXPECT_EQ(FErrors.FixedError(0), (FixedErrorSQL{"[42000] refused", 1, "ESQLBDException"}));
    }
  }
}

TEST_F(DBBlockDataWriterTest, AFileNumberThatIsNoNamePartRunsNothing) {
  LoadDefault();
  // The number becomes part of the table name in the statement text. A semicolon there would end
  // the statement and begin another, so such a name must be refused and not sent.
  Accounts().SetCheckingNum("1;drop");
  EXPECT_NE(ErrorOf([&] { W().CheckDBTableExists(Accounts(), ""); }).find("Недопустимое имя таблицы БД"),
            std::string::npos);
  // Covers the other calls that put a name into a statement, including the one that receives the
  // whole name directly.
  for (const std::function<void()>& run : std::vector<std::function<void()>>{
           [&] { W().CheckTableOnEmpty(Accounts(), "_BAD"); }, [&] { W().CreateTable(Accounts(), ""); },
           [&] { W().DropTable(Accounts(), "_FILES"); }, [&] { W().ClearTable(Accounts(), "_EXCLUDE"); },
           [&] { W().CheckDBSQLTableExistsByName("T;drop table X"); }})
    EXPECT_NE(ErrorOf(run).find("Недопустимое имя"), std::string::npos);
  EXPECT_TRUE(C().Statements.empty());
  // The name is checked before anything else: not even a login takes place.
  EXPECT_EQ(C().Connects, 0);
}

// ---- Table scripts

class DBScriptTest : public DBBlockDataWriterTest {
 protected:
  // Gives ACCOUNTS one script for each of the four moments. The placeholders are filled from the
  // table's numbers: OZ_@CheckingNum@ becomes OZ_0000001, and @KORegNum@ becomes 0001_0001. The
  // tests expect the statements in that filled form.
  void SetUp() override {
    LoadDefault();
    Accounts().SetBeforeCreateTable("create index I_@CheckingNum@ on OZ_@CheckingNum@ (ACCOUNT)");
    Accounts().SetAfterCreateTable("grant select on OZ_@CheckingNum@ to viewer");
    Accounts().SetBeforeAppendData("update OZ_@CheckingNum@ set RECID = 0");
    Accounts().SetAfterAppendData("exec dbo.after_load '@KORegNum@'");
  }
  // Answers the questions in place of a user and keeps what was asked, so no window opens.
  test::TScriptedDialogs FDialogs;
  TCapturedLog FLog;
};

TEST_F(DBScriptTest, ErrorsAskWhetherToGoOnOrOnlyInform) {
  struct Case {
    enumDBScriptType Moment;
    const char* Sql;
    const char* Failure;  // empty: the statement runs and reports RowsAffected
    int64_t RowsAffected;
    bool OneButton;
    int Answer;
    const char* Error;  // empty: no dialog
    const char* Caption;
    const char* Log;
  };
  // The first row touches 5 rows and asks nothing; its prepared answer No would stop the run if a
  // dialog did appear. The third runs without a driver error but reports -1 rows, which counts as
  // a failed script. The fourth has blanks and a line break around the driver's text, which must
  // be trimmed. The last one only informs, so its answer No has no effect.
  const Case cases[] = {
      {estBeforeLoad, "update OZ_0000001 set RECID = 0", "", 5, false, mrNo, "", "", ""},
      {estBeforeLoad, "update OZ_0000001 set RECID = 0", "[42S02] Invalid object name 'OZ_0000001'.", 0, false, mrYes,
       "[42S02] Invalid object name 'OZ_0000001'.",
       "Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт до загрузки данных.",
       "Предупреждение! Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт до загрузки данных. Возникла "
       "ошибка: [42S02] Invalid object name 'OZ_0000001'."},
      {estBeforeTable, "create index I_0000001 on OZ_0000001 (ACCOUNT)", "", -1, false, mrNo,
       "При выполнении скрипта не было задейстовано ни одной строки таблицы.",
       "Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт до создания таблицы.",
       "Предупреждение! Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт до создания таблицы. Возникла "
       "ошибка: При выполнении скрипта не было задейстовано ни одной строки таблицы."},
      {estAfterTable, "grant select on OZ_0000001 to viewer", "  [42000] no grant \r\n", 0, false, mrCancel,
       "[42000] no grant", "Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт после создания таблицы.",
       "Предупреждение! Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт после создания таблицы. Возникла "
       "ошибка: [42000] no grant"},
      {estAfterLoad, "exec dbo.after_load '0001_0001'", "[42000] failed", 0, true, mrNo, "[42000] failed",
       "Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт после загрузки данных.",
       "Предупреждение! Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт после загрузки данных. Возникла "
       "ошибка: [42000] failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    FDialogs.Seen.clear();
    // Exactly one answer is prepared for each round, and what the round before showed and logged
    // has been cleared.
    FDialogs.Answers = {c.Answer};
    FLog.Entries.clear();
    if (*c.Failure)
      C().ExpectFailure(c.Sql, c.Failure);
    else
      C().ExpectExecute(c.Sql, c.RowsAffected);
    bool stopped = false;
    try {
      W().ExecAdditionalScript(c.Moment, "ACCOUNTS", c.OneButton);
    } catch (const EDBStructureError& e) {
      stopped = true;
      // The exception carries the same text as the warning in the log.
      EXPECT_EQ(e.what(), std::string(c.Log));
    }
    // A script that worked must leave no dialog and no exception; the checks below apply to
    // failures alone.
    if (!*c.Error) {
      EXPECT_TRUE(FDialogs.Seen.empty());
      EXPECT_FALSE(stopped);
      continue;
    }
    ASSERT_EQ(FDialogs.Seen.size(), 1u);
    const TTaskMessage& m = FDialogs.Seen[0];
    EXPECT_EQ(m.Caption, "Ошибка");
    EXPECT_EQ(m.Kind, tmkError);
    EXPECT_EQ(m.Title, c.Caption);
    std::vector<std::string> log;
    for (const TCapturedLog::TEntry& e : FLog.Entries) log.push_back(e.Text);
    // With a single button there is nothing to decide: the run goes on, and the log holds the
    // warning without a line about the user's choice.
    if (c.OneButton) {
      EXPECT_EQ(m.Buttons, static_cast<unsigned>(tbOk));
      EXPECT_EQ(m.Text, std::string("Возникла ошибка: ") + c.Error);
      EXPECT_FALSE(stopped);
      EXPECT_EQ(log, (std::vector<std::string>{c.Log}));
      continue;
    }
    EXPECT_EQ(m.Buttons, static_cast<unsigned>(tbYes | tbNo));
    EXPECT_EQ(m.Text, std::string("Возникла ошибка: ") + c.Error + "\r\nПродолжить логический контроль?");
    // Only Yes continues. No stops the run, and so does closing the question, which gives
    // mrCancel.
    EXPECT_EQ(stopped, c.Answer != mrYes);
    // The warning comes first and the decision after it, so the log reads in the order of events.
    EXPECT_EQ(log, (std::vector<std::string>{c.Log, c.Answer == mrYes ? "Логический контроль продолжен пользователем."
                                                                      : "Логический контроль прерван пользователем."}));
  }
}

TEST_F(DBScriptTest, NothingRunsWithoutATableOrAScript) {
  // Two separate reasons to do nothing: the table exists but its script is empty, and in the next
  // call the data set has no table in the model.
  Accounts().SetBeforeAppendData("");
  W().ExecAdditionalScript(estBeforeLoad, "ACCOUNTS", false);
  W().ExecAdditionalScript(estAfterLoad, "NO_SUCH_DS", false);
  EXPECT_TRUE(C().Statements.empty());
  EXPECT_TRUE(FDialogs.Seen.empty());
}

// Another thread's failure that reaches the shared list right after the
// script's own.
class TListWithNeighbour final : public IClassFixedError {
 public:
  // Each call leaves two entries, so the last text in the list is never the one the caller
  // reported. A writer that looked there for its error would show the neighbour's.
  void Add(const std::string& text, const std::string& className) override {
    FList.Add(text, className);
    FList.Add("[08S01] a computing thread's link broke", "EDbError");
  }
  int32_t Count() const override { return FList.Count(); }
  std::string Strings(int32_t index) const override { return FList.Strings(index); }

 private:
  TClassFixedError FList;
};

TEST_F(DBScriptTest, TheQuestionTellsTheScriptsOwnErrorNotTheListsLast) {
  TListWithNeighbour shared;
  // Replaces the fixture's list for this test. It is declared after the list it installs and is
  // therefore destroyed before it.
  TScopedInstall<IClassFixedError*> installed(&SetErrorListFromBD, &shared);
  C().ExpectFailure("update OZ_0000001 set RECID = 0", "[42S22] Invalid column name 'RECID'.");
  FDialogs.Answers = {mrYes};
  W().ExecAdditionalScript(estBeforeLoad, "ACCOUNTS", false);
  ASSERT_EQ(FDialogs.Seen.size(), 1u);
  // The question must quote the script's own failure, although the shared list ends with the one
  // about the broken link.
  EXPECT_EQ(FDialogs.Seen[0].Text,
            "Возникла ошибка: [42S22] Invalid column name 'RECID'.\r\nПродолжить логический контроль?");
  // The failure is still in the shared list.
  EXPECT_EQ(shared.Strings(0), "[42S22] Invalid column name 'RECID'.");
}

// ---- The model, its copy and the operation modes

class DBWriterModelTest : public DBBlockDataWriterTest {
 protected:
  DBWriterModelTest() : FFolder("zavek_writer") {}
  // The metadata names a copy of the shipped Default model.
  std::string NameDefaultModel(TMDOMetadata& md) {
    const std::string path = FFolder.File("METADB_MSSQL_Default.XML");
    // copy_file throws if the target already exists, so a test can call this helper once for its
    // folder.
    std::filesystem::copy_file(test::ShippedModel(kDefaultModel), path);
    md.DBWriteInfo().SetMetaDB_XML(path);
    return path;
  }
  TTempFolder FFolder;
};

TEST_F(DBWriterModelTest, InitLoadsTheNamedModelOnceAndNothingForNoFile) {
  TMDOMetadata md{GetAppParams()};
  md.DBWriteInfo().SetMetaDB_XML(FFolder.File("none.xml"));
  TCapturedLog log;
  // A named file that does not exist is no error: no model is loaded, no name is kept and nothing
  // is logged.
  W().Init(md, false);
  EXPECT_FALSE(W().MetaDBInfo().MetaLoaded());
  EXPECT_TRUE(W().MetaDB_XMLFileName().empty());
  EXPECT_TRUE(log.Entries.empty());

  const std::string path = NameDefaultModel(md);
  W().Init(md, false);
  EXPECT_TRUE(W().MetaDBInfo().MetaLoaded());
  EXPECT_EQ(W().MetaDB_XMLFileName(), path);
  TMDBTable* own = W().MetaDBInfo().TableByDSId("ACCOUNTS");
  ASSERT_NE(own, nullptr);
  // The writer works on a table of its own: the numbers a thread's writer
  // sets for its block never reach a table another thread reads.
  TMetaDBInfo shared;
  TMDBTable* settings = shared.TableByDSId("ACCOUNTS");
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(own, settings);
  // Set on the writer's table and then looked for in the shared one. With a common table the
  // second check would read 7777777.
  own->SetCheckingNum("7777777");
  EXPECT_EQ(settings->CheckingNum(), "");
  // Loaded once: what the settings hold now is not read over again.
  GetMDBDataBase().MDBTables().Clear();
  W().Init(md, true);
  EXPECT_EQ(GetMDBDataBase().MDBTables().Count(), 0);
}

TEST_F(DBWriterModelTest, TheModelIsCopiedIntoTheSessionFolderAndACopyThereIsKept) {
  TMDOMetadata md{GetAppParams()};
  const std::string path = NameDefaultModel(md);
  W().CopyMetaDB_XMLToOutDir();  // no model loaded: nothing to copy
  W().Init(md, false);
  Folders.SetOutput(FFolder.File("Out"));
  // The target folder is made below the session path, so the session has to exist before the copy.
  // The model was loaded above, because the writer copies the file it was loaded from.
  Folders.CreateSession(true);
  const std::string target = Folders.SessionPath() + "Metadata/METADB_MSSQL_Default.XML";
  W().CopyMetaDB_XMLToOutDir();
  EXPECT_EQ(ReadWholeFile(target), ReadWholeFile(path));
  // Marks the copy with other content. If the second call overwrote it, the text would be the
  // model again.
  WriteFileAtomic(target, "kept");
  W().CopyMetaDB_XMLToOutDir();
  EXPECT_EQ(ReadWholeFile(target), "kept");
  // Counts the entries of the folder: the copy alone, with no temporary file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folders.SessionPath() + "Metadata"),
                          std::filesystem::directory_iterator()),
            1);
  // A folder that cannot be made.
  std::filesystem::remove_all(Folders.SessionPath() + "Metadata");
  // A plain file now has the folder's name, so creating the folder must fail.
  WriteFileAtomic(Folders.SessionPath() + "Metadata", "a file in the way");
  // Compares just the beginning of the message, since rfind with position 0 finds the text only at
  // the start. What follows the line break is the cause and may differ between systems.
  EXPECT_EQ(ErrorOf([&] { W().CopyMetaDB_XMLToOutDir(); })
                .rfind("Не удалось создать каталог \"" + Folders.SessionPath() +
                           "Metadata/\" для копирования управляющего загрузкой в БД файла \"" + path + "\".\r\n",
                       0),
            0u);
}

TEST_F(DBBlockDataWriterTest, RowsGoToTheDatabaseWhenTheModesAskForAny) {
  struct Case {
    TAppMode Mode;
    enumFlagGenerateFile Gen;
    enumFlagNegativeFile Negative;
    enumFlagBadFile Bad;
    enumFlagExclFile Excl;
    bool Rows;
  };
  // The first two rows have the same flags and differ in the mode alone: the flag for generated
  // files counts in apmZAVEKOLM but not in apmZAVEKKO. Each of the other three flags is enough by
  // itself, and with all of them off no mode sends rows.
  const Case cases[] = {
      {apmZAVEKOLM, fgfSetOn, fngSetOff, fbfSetOff, fxfSetOff, true},
      {apmZAVEKKO, fgfSetOn, fngSetOff, fbfSetOff, fxfSetOff, false},
      {apmZAVEKKO, fgfSetOff, fngSetOn, fbfSetOff, fxfSetOff, true},
      {apmZAVEKTORV, fgfSetOff, fngSetOff, fbfSetOn, fxfSetOff, true},
      {apmZAVEKKO, fgfSetOff, fngSetOff, fbfSetOff, fxfSetOn, true},
      {apmZAVEKOLM, fgfSetOff, fngSetOff, fbfSetOff, fxfSetOff, false},
  };
  // A copy of the application's parameters, so the modes set in the loop do not reach other tests.
  // The metadata refers to this copy and sees each change, while the writer itself was built for
  // one fixed mode.
  TAppParams params = GetAppParams().Snapshot();
  TMDOMetadata md{params};
  for (const Case& c : cases) {
    // The rows have no name, so the trace shows the row's index, taken from its distance to the
    // start of the array.
    SCOPED_TRACE(static_cast<int>(&c - cases));
    params.SetAppMode(c.Mode);
    TMDOOperationModes& m = md.OperationModes();
    m.FlagGenFile = c.Gen;
    m.FlagNegativeFile = c.Negative;
    m.FlagBadFile = c.Bad;
    m.FlagExclFile = c.Excl;
    EXPECT_EQ(W().CheckOperationModes(md), c.Rows);
  }
}

TEST_F(DBBlockDataWriterTest, WithoutAModelTableNothingIsPreparedLoadedOrAsked) {
  // The description names no existing file: no table, so no step runs a
  // statement, and there is nothing to ask before a session.
  TMDOMetadata md{GetAppParams()};
  md.OperationModes().FlagGenFile = fgfSetOn;
  md.DBWriteInfo().SetMetaDB_XML("no such model.xml");
  TMDEOperation operation;
  W().Init(md, true);
  W().PrepareDB(md, operation);
  W().UnPrepareDB(md, operation);
  W().DBBlockInsert();
  TDBUpload upload([] { return std::make_unique<TFakeDbConnection>(); });
  TMetadataTAMBRIX facade{GetAppParams()};
  // Starts with some text, so the check below proves that the call emptied it and did not merely
  // leave it alone.
  std::string message = "old";
  // True means that nothing stands in the way of the session. Without a model table there is
  // neither an existing table to ask about nor a reason to connect.
  EXPECT_TRUE(upload.CheckDBImportCondition(facade, Connection, Folders, message));
  EXPECT_EQ(message, "");
  EXPECT_TRUE(C().Statements.empty());
}

// ---- Working writers

TEST_F(DBBlockDataWriterTest, AWorkingWriterConnectsAtOnceAndKeepsAMessageFolderOfItsOwn) {
  LoadDefault();
  std::string folder;
  {
    auto connection = std::make_unique<TFakeDbConnection>();
    // Taken before the connection is moved into the writer, and valid until the writer goes at the
    // end of the block.
    TFakeDbConnection& c = *connection;
    // With true the constructor itself logs in and makes the message folder, which the checks read
    // without any further call.
    TDBBlockDataWriter working(true, apmZAVEKOLM, Connection, Folders, std::move(connection));
    EXPECT_TRUE(working.IsWorkingWriter());
    EXPECT_EQ(c.Connects, 1);
    folder = working.MessageDataDir();
    EXPECT_EQ(folder.rfind(Folders.Temp(), 0), 0u);
    EXPECT_EQ(folder.size(), Folders.Temp().size() + 33);
    EXPECT_TRUE(DirectoryExists(folder));
  }
  // The destructor removes the folder. The block above exists so that the writer is gone by this
  // point.
  EXPECT_FALSE(DirectoryExists(folder));
  // The control mode uploads nothing: no connection, no folder.
  auto idle = std::make_unique<TFakeDbConnection>();
  TFakeDbConnection& i = *idle;
  TDBBlockDataWriter control(true, apmZAVEKKO, Connection, Folders, std::move(idle));
  EXPECT_EQ(i.Connects, 0);
  EXPECT_TRUE(control.MessageDataDir().empty());
  // Without the database a computing thread gets no writer.
  auto refusing = std::make_unique<TFakeDbConnection>();
  // The login happens in the constructor, so its failure leaves no writer at all. The shared state
  // is switched on first to show that the failure still turns it off.
  refusing->ConnectFailure = "[08001] refused";
  Connection.SetConnected(true);
  EXPECT_THROW(TDBBlockDataWriter(true, apmZAVEKTORV, Connection, Folders, std::move(refusing)), ESQLBDException);
  EXPECT_FALSE(Connection.Connected());
}

// ---- The seams the writer fills

TEST_F(DBWriterModelTest, TheDescriptionsConnectionTestIsAWritersAndClosesAgain) {
  TMDOMetadata md{GetAppParams()};
  NameDefaultModel(md);
  // The flags are shared because the factory gives its connections away and they are destroyed
  // before the test looks. Each fake writes into its flag, as it goes, whether it was still open.
  std::vector<std::shared_ptr<bool>> made;  // each connection open as it went
  auto connections = [&made]() -> std::unique_ptr<IDbConnection> {
    auto c = std::make_unique<TFakeDbConnection>();
    // Starts as true, so a connection that never reported its end would fail the check instead of
    // passing it.
    c->OpenAtEnd = made.emplace_back(std::make_shared<bool>(true));
    return c;
  };
  TScopedInstall<TDBWriteSeam> seam(&SetDBWriteSeam, DBWriterSeam(connections));
  // The test sets the state of the run it is made for, and no other's.
  TDbConnectionState other;
  // Starts off, so that only the successful test can have turned it on.
  Connection.SetConnected(false);
  EXPECT_TRUE(md.DBWriteInfo().GetCheckConnect(Connection));
  EXPECT_TRUE(Connection.Connected());
  EXPECT_FALSE(other.Connected());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FALSE(*made[0]) << "the test closes again";
  // A failure raises the writer's text.
  made.clear();
  auto failing = [&made]() -> std::unique_ptr<IDbConnection> {
    auto c = std::make_unique<TFakeDbConnection>();
    c->ConnectFailure = "[08001] Unable to connect";
    c->OpenAtEnd = made.emplace_back(std::make_shared<bool>(true));
    return c;
  };
  // Installed on top of the first seam. The two are undone in reverse order at the end of the
  // test.
  TScopedInstall<TDBWriteSeam> failingSeam(&SetDBWriteSeam, DBWriterSeam(failing));
  // Set on so that a failure which switched off more than the state it was given would show here.
  other.SetConnected(true);
  EXPECT_EQ(ErrorOf([&] { md.DBWriteInfo().GetCheckConnect(Connection); }),
            "Ошибка в методе TDBBlockDataWriter.CheckConnection().\r\n[08001] Unable to connect\r\nПри обработке "
            "набора не удалось подключиться к БД \"zavek\" расположенной на сервере \"127.0.0.1\".\r\nПроверьте "
            "параметры подключения к БД и соединение.");
  EXPECT_FALSE(Connection.Connected());
  EXPECT_TRUE(other.Connected());
  // The single entry is from the failed login; the successful test before it listed nothing.
  EXPECT_EQ(FErrors.Count(), 1);
}

TEST_F(DBWriterModelTest, ClearingTheAutomationSettingsEmptiesTheSharedModel) {
  LoadDefault();
  // A run for an automation client.
  TAppParams params = GetAppParams().Snapshot();
  // Set on a copy of the parameters, so the rest of the test program does not become an automation
  // run.
  params.Embedding = true;
  TMDOMetadata md{params};
  md.DBWriteInfo().SetMetaDB_XML("METADB_MSSQL_Default.XML");
  TScopedInstall<TDBWriteSeam> seam(&SetDBWriteSeam,
                                    DBWriterSeam([] { return std::make_unique<TFakeDbConnection>(); }));
  // Goes through the installed seam and clears more than the metadata's own file name: the tables
  // and connection parameters of the shared model, filled by LoadDefault, must be gone as well.
  md.DBWriteInfo().ClearSession(params);
  EXPECT_TRUE(md.DBWriteInfo().MetaDB_XML().empty());
  EXPECT_EQ(GetMDBDataBase().MDBTables().Count(), 0);
  EXPECT_TRUE(GetMDBDataBase().ConnectParams().empty());
}

TEST_F(DBBlockDataWriterTest, LookUpsWithoutAWriterRunOnAControlWriter) {
  LoadDefault();
  auto connection = std::make_unique<TFakeDbConnection>();
  // Scripts the column query in the server's form. The connection is prepared in full before the
  // factory below can give it away.
  connection->ExpectMsSqlColumns("zavek", kAccountsTable, {{"ACCOUNT", false}, {"OPEND"}});
  TScopedInstall<TStatementRunnerFactory> factory(
      &SetStatementRunnerFactory, DBWriterStatementRunnerFactory([&connection] { return std::move(connection); }));
  // This model information has no writer behind it, and the null passed in the next call names no
  // statement runner either. The look-up therefore has to ask the installed factory for one.
  TMetaDBInfo other(Connection);
  const TTableColumns& columns = other.GetTableColumns(Accounts(), "", nullptr);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].Name, "OPEND");
  // The factory moved the connection out of this variable, which proves that the look-up really
  // went through it. A second request would get a null pointer.
  EXPECT_EQ(connection, nullptr);
}

}  // namespace
}  // namespace zavek
