// The upload writer against the run's live PostgreSQL cluster, with the
// shipped Default model pointed at it (driver "PG", the role's password from
// the user's credentials file): the connection and its failure, statements
// on two levels, the five tables of a data set, table scripts with their
// questions, the description's connection test, and the block file format
// of the PostgreSQL loader. Without a server, FreeTDS against a closed port
// gives the same connection failure.
#include <unistd.h>  // getpid

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DbTestSupport.h"
#include "database/DBBlockDataWriter.h"
#include "database/DbCredentials.h"
#include "database/DbDialect.h"
#include "database/DbNames.h"
#include "database/odbc/LiveDatabase.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/ClassFixedError.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "platform/Seam.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::DatabaseTest;
using test::kDefaultModel;

// A credentials file of the user's configuration folder, readable by its
// owner alone.
void WriteCredentials(const std::string& text) {
  const std::string path = DbCredentialsFileName();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileAtomic(path, text);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

bool HasText(const TClassFixedError& list, const std::string& part) {
  return list.Text().find(part) != std::string::npos;
}

class LiveWriter : public DatabaseTest {
 protected:
  void SetUp() override {
    std::string why;
    FPg = test::LivePg(why);
    ZAVEK_SKIP_WITHOUT(FPg, why);
    ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("PostgreSQL Unicode").empty(),
                       "no live PostgreSQL: psqlODBC is not installed (odbc-postgresql)");
    WriteCredentials("# the live cluster's role\n" + FPg->Role + "=" + FPg->Password + "\n");
    FWriter = NewWriter();
    LoadShipped(FWriter->MetaDBInfo(), kDefaultModel);
    GetMDBDataBase().SetDBConnectParams(ConnectText());
    // The tables take the PostgreSQL texts.
    for (int i = 0; i < GetMDBDataBase().MDBTables().Count(); ++i)
      GetMDBDataBase().MDBTables().GetItem(i)->Prepare(GetMDBDataBase(), false);
    // Names of this test process's own, so that test programs running side
    // by side never meet in the shared database.
    Accounts().SetCheckingNum("P" + std::to_string(::getpid()));
    Connection.SetConnected(true);
  }

  // The Default model's connection with the cluster's driver, server and
  // login; no password: the credentials file has it.
  std::string ConnectText() const {
    return "DriverID=PG;User_Name=" + FPg->Role + ";Database=" + FPg->Database + ";Server=" + FPg->Host + "," +
           FPg->Port + ";LoginTimeout=10";
  }
  std::unique_ptr<TDBBlockDataWriter> NewWriter(bool working = false) {
    return std::make_unique<TDBBlockDataWriter>(working, apmZAVEKOLM, Connection, Folders, test::NewTestConnection());
  }
  TMDBTable& Accounts() { return *FWriter->MetaDBInfo().TableByDSId("ACCOUNTS"); }
  // A statement on a connection of the test's own.
  std::unique_ptr<IDbResult> Ask(const std::string& sql) {
    if (!FOwn) {
      FOwn = test::NewTestConnection();
      FOwn->Connect(DbConnectParams(FPg->Access()));
    }
    return FOwn->Open(sql);
  }

  const test::TLivePg* FPg = nullptr;
  TClassFixedError FErrors;
  TScopedInstall<IClassFixedError*> FErrorsInstalled{&SetErrorListFromBD, &FErrors};
  std::unique_ptr<TDBBlockDataWriter> FWriter;
  std::unique_ptr<IDbConnection> FOwn;
};

TEST_F(LiveWriter, ConnectsAndATestLeavesItClosed) {
  EXPECT_TRUE(FWriter->CheckConnection(true));
  EXPECT_FALSE(FWriter->isCheckConnected());
  EXPECT_TRUE(FWriter->CheckConnection(false));
  EXPECT_TRUE(FWriter->isCheckConnected());
  const TDBQuery* who = FWriter->ExecSQL("select current_user, current_database()", 0, true);
  ASSERT_TRUE(who && who->Rows);
  EXPECT_EQ(who->Rows->Text(0, 0), FPg->Role);
  EXPECT_EQ(who->Rows->Text(0, 1), "zavek");
  EXPECT_EQ(FErrors.Count(), 0);
}

TEST_F(LiveWriter, WrongPasswordIsWrappedAndShownNowhere) {
  const std::string wrong = "Wr0ng;pw{x}";
  GetMDBDataBase().SetPassword(wrong);
  TCapturedLog log;
  const std::string text = ErrorOf([&] { FWriter->CheckConnection(false); });
  EXPECT_EQ(text.rfind("Ошибка в методе TDBBlockDataWriter.CheckConnection().\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("password authentication failed"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nПри обработке набора не удалось подключиться к БД \"zavek\" расположенной на сервере \"" +
                      FPg->Host + "," + FPg->Port + "\".\r\nПроверьте параметры подключения к БД и соединение."),
            std::string::npos)
      << text;
  EXPECT_FALSE(Connection.Connected());
  ASSERT_EQ(FErrors.Count(), 1);
  for (const std::string& secret : {wrong, FPg->Password}) {
    EXPECT_EQ(text.find(secret), std::string::npos);
    EXPECT_FALSE(HasText(FErrors, secret));
    EXPECT_FALSE(log.Has(secret));
  }
  EXPECT_FALSE(FWriter->CheckConnection(true));
  EXPECT_FALSE(FWriter->isCheckConnected());
}

TEST_F(LiveWriter, LevelsZeroAndOneInterleave) {
  const std::string t = Accounts().DBTableName("");
  FWriter->CreateTable(Accounts(), "");
  ASSERT_TRUE(FWriter->ExecSQL("insert into " + t + " (ACCOUNT, RECID) values ('a', 1), ('b', 2), ('c', 3)", 0,
                               false));
  const TDBQuery* outer = FWriter->ExecSQL("select RECID from " + t + " order by RECID", 0, true);
  ASSERT_TRUE(outer && outer->Rows);
  std::string seen;
  for (int r = 0; r < outer->Rows->RowCount(); ++r) {
    const TDBQuery* inner =
        FWriter->ExecSQL("select ACCOUNT from " + t + " where RECID = " + outer->Rows->Text(r, 0), 1, true);
    ASSERT_TRUE(inner && inner->Rows);
    seen += inner->Rows->Text(0, 0);
  }
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(outer->Rows->Text(2, 0), "3");
  // The model's column look-up nests its levels the same way.
  const TTableColumns& columns = FWriter->MetaDBInfo().GetTableColumns(Accounts(), "", &FWriter->Statements());
  ASSERT_EQ(columns.size(), Accounts().FieldDefs().size());
  EXPECT_EQ(columns[0].Name, "account");
  EXPECT_FALSE(columns[0].Info.fIsNullable);
  EXPECT_EQ(columns[16].Info.fOrdPos, 17);
  FWriter->DropTable(Accounts(), "");
}

TEST_F(LiveWriter, TheFiveTablesOfADataSetAreMadeTestedClearedAndDropped) {
  // The column each kind of table is given a row through.
  struct Kind {
    const char* Postfix;
    const char* Column;
  };
  const Kind kinds[] = {{"", "ACCOUNT"}, {"_BAD", "ROWGUID"}, {"_EXCLUDE", "ACCOUNT"}, {"_FILES", "FGUID"},
                        {"_ARCHIVES", "AGUID"}};
  static_assert(std::size(kinds) == TMDBTable::DBTablePostfixArr.size());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.Postfix);
    const std::string name = Accounts().DBTableName(k.Postfix);
    auto addRow = [&] {
      ASSERT_TRUE(FWriter->ExecSQL("insert into " + name + " (" + k.Column + ") values ('x')", 0, false));
    };
    EXPECT_FALSE(FWriter->CheckDBTableExists(Accounts(), k.Postfix));
    FWriter->CreateTable(Accounts(), k.Postfix);
    EXPECT_TRUE(FWriter->CheckDBTableExists(Accounts(), k.Postfix));
    EXPECT_TRUE(FWriter->CheckDBSQLTableExistsByName(name));
    EXPECT_TRUE(FWriter->CheckTableOnEmpty(Accounts(), k.Postfix));
    addRow();
    EXPECT_FALSE(FWriter->CheckTableOnEmpty(Accounts(), k.Postfix));
    for (const char* mode : {"Truncate", "Delete"}) {
      SCOPED_TRACE(mode);
      Accounts().SetClearMode(mode);
      FWriter->ClearTable(Accounts(), k.Postfix);
      EXPECT_TRUE(FWriter->CheckTableOnEmpty(Accounts(), k.Postfix));
      addRow();
    }
    FWriter->DropTable(Accounts(), k.Postfix);
    EXPECT_FALSE(FWriter->CheckDBTableExists(Accounts(), k.Postfix));
    EXPECT_FALSE(FWriter->CheckDBSQLTableExistsByName(name));
  }
  // A table created twice is the server's refusal, in the method's words.
  FWriter->CreateTable(Accounts(), "_FILES");
  const std::string again = ErrorOf([&] { FWriter->CreateTable(Accounts(), "_FILES"); });
  EXPECT_EQ(again.rfind("Ошибка в методе TDBBlockDataWriter.CreateTable().\r\n[42P07]", 0), 0u) << again;
  EXPECT_EQ(FErrors.Count(), 1);
  FWriter->DropTable(Accounts(), "_FILES");
  const std::string gone = ErrorOf([&] { FWriter->DropTable(Accounts(), "_FILES"); });
  EXPECT_EQ(gone.rfind("Ошибка в методе TDBBlockDataWriter.DropTable().\r\n[42P01]", 0), 0u) << gone;
}

TEST_F(LiveWriter, AFailingScriptAsksAndOneButtonOnlyInforms) {
  Accounts().SetBeforeAppendData("update OZ_@CheckingNum@_NONE set RECID = 0");
  Accounts().SetAfterAppendData("update OZ_@CheckingNum@_NONE set RECID = 1");
  ASSERT_TRUE(FWriter->CheckConnection(false));
  test::TScriptedDialogs dialogs;
  TCapturedLog log;
  dialogs.Answers = {mrNo};
  const std::string logText = [&] {
    try {
      FWriter->ExecAdditionalScript(estBeforeLoad, "ACCOUNTS", false);
    } catch (const EDBStructureError& e) {
      return std::string(e.what());
    }
    return std::string("(went on)");
  }();
  EXPECT_EQ(logText.rfind("Предупреждение! Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт до загрузки "
                          "данных. Возникла ошибка: [42P01]",
                          0),
            0u)
      << logText;
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Buttons, static_cast<unsigned>(tbYes | tbNo));
  EXPECT_NE(dialogs.Seen[0].Text.find("\r\nПродолжить логический контроль?"), std::string::npos);
  EXPECT_TRUE(log.Has("Логический контроль прерван пользователем."));
  // The failure is the writer's own and in the list; the connection serves on.
  EXPECT_TRUE(HasText(FErrors, "oz_p" + std::to_string(::getpid()) + "_none"));
  EXPECT_TRUE(FWriter->isCheckConnected());

  FWriter->ExecAdditionalScript(estAfterLoad, "ACCOUNTS", true);
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  EXPECT_EQ(dialogs.Seen[1].Buttons, static_cast<unsigned>(tbOk));
  EXPECT_EQ(dialogs.Seen[1].Text.rfind("Возникла ошибка: [42P01]", 0), 0u);
  EXPECT_EQ(dialogs.Seen[1].Text.find("Продолжить"), std::string::npos);
  EXPECT_EQ(dialogs.Seen[1].Title, "Для набора данных \"ACCOUNTS\" не удалось выполнить скрипт после загрузки данных.");
  EXPECT_TRUE(log.Has("не удалось выполнить скрипт после загрузки данных. Возникла ошибка: [42P01]"));

  // A script whose rows the server counts (none here) asks nothing; one
  // whose count the server does not give (a grant) asks as a failure does.
  FWriter->CreateTable(Accounts(), "");
  Accounts().SetBeforeAppendData("update OZ_@CheckingNum@_@KORegNum@ set RECID = 0");
  FWriter->ExecAdditionalScript(estBeforeLoad, "ACCOUNTS", false);
  EXPECT_EQ(dialogs.Seen.size(), 2u);
  Accounts().SetAfterCreateTable("grant select on OZ_@CheckingNum@_@KORegNum@ to public");
  dialogs.Answers = {mrYes};
  FWriter->ExecAdditionalScript(estAfterTable, "ACCOUNTS", false);
  ASSERT_EQ(dialogs.Seen.size(), 3u);
  EXPECT_EQ(dialogs.Seen[2].Text,
            "Возникла ошибка: При выполнении скрипта не было задейстовано ни одной строки таблицы.\r\nПродолжить "
            "логический контроль?");
  EXPECT_TRUE(log.Has("Логический контроль продолжен пользователем."));
  FWriter->DropTable(Accounts(), "");
}

TEST_F(LiveWriter, TheDescriptionsConnectionTestRunsOnAWriterOfItsOwn) {
  // The description names a model file that carries the cluster's server.
  TTempFolder folder("zavek_live_seam");
  const std::string model = folder.File("METADB_PG.XML");
  FWriter->MetaDBInfo().SaveToFile(model);
  TMDOMetadata md{GetAppParams()};
  md.DBWriteInfo().SetMetaDB_XML(model);
  TScopedInstall<TDBWriteSeam> seam(&SetDBWriteSeam, DBWriterSeam(&test::NewTestConnection));
  Connection.SetConnected(false);
  EXPECT_TRUE(md.DBWriteInfo().GetCheckConnect(Connection));
  EXPECT_TRUE(Connection.Connected()) << "the run's view follows the test";
  EXPECT_EQ(FErrors.Count(), 0);
  // The model the test read names another role: refused, in the writer's words.
  GetMDBDataBase().SetDBConnectParams("DriverID=PG;User_Name=nobody;Database=zavek;Server=" + FPg->Host + "," +
                                      FPg->Port + ";LoginTimeout=10");
  GetMDBDataBase().SetPassword("none");
  FWriter->MetaDBInfo().SaveToFile(model);
  const std::string text = ErrorOf([&] { md.DBWriteInfo().GetCheckConnect(Connection); });
  EXPECT_EQ(text.rfind("Ошибка в методе TDBBlockDataWriter.CheckConnection().\r\n[08001]", 0), 0u) << text;
  EXPECT_FALSE(Connection.Connected());
  EXPECT_EQ(FErrors.Count(), 1);
}

TEST_F(LiveWriter, TheLoadersFileFormatReadsEmptyFieldsAsNullsAndKeepsTheText) {
  ZAVEK_SKIP_WITHOUT(std::filesystem::exists(ZAVEK_PSQL), "no psql (postgresql-client)");
  FWriter->CreateTable(Accounts(), "");
  const std::string table = Accounts().DBTableName("");
  TTempFolder folder("zavek_live_copy");
  // Two records as a block's file holds them: windows-1251, ";" between
  // fields and CR LF after each, the second with every field but the first
  // empty. A backslash of the data is doubled for the text format.
  std::string line1 = "40702810;2024-01-31;;Дог. №5\\\\1;;ООО «Ёж»";
  std::string line2 = "40702811";
  for (int i = 0; i < 12; ++i) line1 += ";";
  for (int i = 0; i < 17; ++i) line2 += ";";
  const std::string data = folder.File(table + ".txt");
  WriteFileAtomic(data, Utf8ToCp1251(line1 + "\r\n" + line2 + "\r\n"));
  const std::string copy = FillDbStatement(DbStatement(TDbDialect::PostgreSql, TDbStatementKind::BulkInsert),
                                           {{"table", table},
                                            {"datafile", SqlQuoteInner(data)},
                                            {"delimiter", ";"},
                                            {"encoding", "WIN1251"}});
  // psql reads the role's password from a file of the owner's alone.
  const std::string passFile = folder.File("pgpass");
  WriteFileAtomic(passFile, FPg->Host + ":" + FPg->Port + ":" + FPg->Database + ":" + FPg->Role + ":" + FPg->Password +
                                "\n");
  std::filesystem::permissions(passFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  test::TScopedEnv pgpass("PGPASSFILE", passFile);
  TChildProcessOptions options;
  options.OutputFile = folder.File("psql.out");
  options.NoInput = true;
  TChildProcess psql(ZAVEK_PSQL,
                     {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", FPg->Host, "-p", FPg->Port, "-U", FPg->Role, "-d",
                      FPg->Database, "-c", copy},
                     options);
  ASSERT_EQ(psql.Wait(), 0) << ReadWholeFile(options.OutputFile);
  auto rows = Ask("select ACCOUNT, OPEND, CLOSED, AGREE_NUM, AGREE_DATE, TNAME, FILEKOGUID from " + table +
                  " order by ACCOUNT");
  ASSERT_EQ(rows->RowCount(), 2);
  EXPECT_EQ(rows->Text(0, 1), "2024-01-31");
  EXPECT_EQ(rows->Value(0, 2), std::nullopt);
  EXPECT_EQ(rows->Text(0, 3), "Дог. №5\\1");
  EXPECT_EQ(rows->Text(0, 5), "ООО «Ёж»");
  for (int c = 1; c < 7; ++c) EXPECT_EQ(rows->Value(1, c), std::nullopt) << c;
  FWriter->DropTable(Accounts(), "");
}

// ---- Without a server

class DBWriterNoServer : public DatabaseTest {};

TEST_F(DBWriterNoServer, FreeTdsAgainstAClosedPortGivesTheWrappedText) {
  ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("FreeTDS").empty(), "FreeTDS is not installed (tdsodbc)");
  TClassFixedError errors;
  TScopedInstall<IClassFixedError*> installed(&SetErrorListFromBD, &errors);
  TDBBlockDataWriter writer(false, apmZAVEKOLM, Connection, Folders, test::NewTestConnection());
  LoadShipped(writer.MetaDBInfo(), kDefaultModel);
  // Nothing listens on port 1 of the loopback address.
  GetMDBDataBase().SetDBConnectParams("DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1,1;LoginTimeout=5");
  Connection.SetConnected(true);
  TCapturedLog log;
  const std::string text = ErrorOf([&] { writer.CheckConnection(false); });
  EXPECT_EQ(text.rfind("Ошибка в методе TDBBlockDataWriter.CheckConnection().\r\n[08S01] [FreeTDS][SQL Server]Unable "
                       "to connect",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\r\nПри обработке набора не удалось подключиться к БД \"zavek\" расположенной на сервере "
                      "\"127.0.0.1,1\".\r\nПроверьте параметры подключения к БД и соединение."),
            std::string::npos)
      << text;
  EXPECT_FALSE(Connection.Connected());
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.FixedError(0).ErrorClassName, "ESQLBDException");
  const std::string password = GetMDBDataBase().Password();
  EXPECT_EQ(text.find(password), std::string::npos);
  EXPECT_FALSE(HasText(errors, password));
  EXPECT_FALSE(log.Has(password));
}

}  // namespace
}  // namespace zavek
