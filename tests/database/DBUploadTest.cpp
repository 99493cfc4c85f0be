// The block upload and the questions before a session over the strict
// recording connection with an MS SQL Server's answers (and an Oracle
// model's, with a stand-in SQL*Loader): the statements byte for byte, the
// counts they give, what a failure leaves, the service format files, and
// the questions a user is asked or the refusal an unattended run gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "DbRunFixture.h"
#include "DbTestSupport.h"
#include "FakeDbConnection.h"
#include "ScriptedDialogs.h"
#include "database/DBBlockDataWriter.h"
#include "metadata/cfg/ClassFixedError.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/Seam.h"
#include "services/IniStore.h"
#include "platform/StrFormat.h"
#include "database/ModelText.h"
#include "services/FileRoutines.h"
#include "session/TestRunContext.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::TDbRunFixture;
using test::TFakeDbConnection;

namespace fs = std::filesystem;

// The work table's name for the checking number 0000009, which NewRun gives its file. The other
// tables of that number are this name with _BAD, _EXCLUDE, _FILES or _ARCHIVES after it.
constexpr const char* kTable = "T1_0000009";

// The order of calls matters: Model writes the model file, NewRun hands its path to a run, and
// NewWorkingWriter makes the writer over a fake connection. Expectations go in through C() before
// the writer call that sends the statements.
class DBUploadTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    // This is the run's connection state, separate from the fake connection. Without it
    // DBBlockInsert would load nothing, as the test with two runs shows.
    Connection.SetConnected(true);
    Model(test::SmallModel());
  }
  // A test that needs another model calls this before NewRun, since the run takes the path held in
  // FModel at that moment.
  void Model(const std::string& text) { FModel = test::WriteModel(Config(), "METADB.XML", text); }
  std::unique_ptr<TDbRunFixture> NewRun() {
    // The two fields stand in the order of the block lines: "1;a" is FA = 1 and FB = "a".
    auto run = std::make_unique<TDbRunFixture>(
        std::vector<std::pair<const char*, enumTypeField>>{{"FA", tfINT}, {"FB", tfSTRING}}, "DS1");
    run->Md.DBWriteInfo().SetMetaDB_XML(FModel);
    run->AddFile({Config().File("CL_1.TXT"), "0000009", "0001_0001", "", ""});
    return run;
  }
  // A working writer over the fake, with the model loaded.
  std::unique_ptr<TDBBlockDataWriter> NewWorkingWriter(TDbRunFixture& run) {
    auto connection = std::make_unique<TFakeDbConnection>();
    // The pointer is taken before the move, because the writer then owns the connection. It
    // dangles once that writer is destroyed, and a second call points it at the newer writer's
    // connection.
    FConnection = connection.get();
    auto w = std::make_unique<TDBBlockDataWriter>(true, apmZAVEKOLM, Connection, Folders, std::move(connection));
    // A working writer is made with true and initialised with false. The writer that prepares the
    // tables further down has both flags the other way round.
    w->Init(run.Md, false);
    return w;
  }
  // Valid only after NewWorkingWriter and while the writer it returned is alive.
  TFakeDbConnection& C() { return *FConnection; }
  // The column look-ups of the work table and its rejected-rows table.
  void ExpectColumns(bool bad) {
    // The look-ups come while the block is extracted, so they must be expected before
    // ExtractBlockData. The rejected rows' table has ROWGUID ahead of A and B, which is why a
    // rejected line such as "G1;x;y" has three fields.
    C().ExpectMsSqlColumns("zavek", kTable, {{"A", false}, {"B"}});
    if (bad) C().ExpectMsSqlColumns("zavek", std::string(kTable) + "_BAD", {{"ROWGUID"}, {"A"}, {"B"}});
  }
  // The folder is the one the server reads from, which need not be the one the writer wrote to.
  // With folder "/t/" and postfix "_BAD" the data file is '/t/T1_0000009_BAD.txt' and the format
  // file is '/t/T1_0000009_BAD.fmt'. The date format is set in the same batch as the load.
  static std::string BulkInsert(const std::string& folder, const std::string& postfix) {
    const std::string table = kTable + postfix;
    return "set dateformat ymd\r\nbulk insert " + table + " from '" + folder + table +
           ".txt' with (datafiletype = 'char', codepage = '1251', formatfile = '" + folder + table +
           ".fmt', firstrow = 1, keepnulls, maxerrors = 0, rows_per_batch = 500)";
  }

  std::string FModel;
  TFakeDbConnection* FConnection = nullptr;
  TClassFixedError FErrors;
  // Declared after FErrors so that it is destroyed first: the installed pointer is withdrawn while
  // the list it points to still exists.
  TScopedInstall<IClassFixedError*> FErrorsInstalled{&SetErrorListFromBD, &FErrors};
};

TEST_F(DBUploadTest, EachKindIsOneBulkInsertWhoseCountGoesToItsCounter) {
  auto run = NewRun();
  auto writer = NewWorkingWriter(*run);
  ExpectColumns(true);
  // The block's texts are the accepted, the rejected and the excluded rows, in that order. A kind
  // without text gets no data file, no column look-up and no load.
  writer->ExtractBlockData(run->Block("1;a\r\n2;b\r\n3;c\r\n", "G1;x;y\r\n"));
  // The folder's name is kept here because it is needed for the expected statements and again
  // after the load, when the folder itself is gone.
  const std::string folder = writer->BIDataDir();
  EXPECT_EQ(writer->FormatDate(), "ymd");
  EXPECT_EQ(ReadWholeFile(folder + kTable + ".txt"), "1;a\r\n2;b\r\n3;c\r\n");
  EXPECT_EQ(ReadWholeFile(folder + kTable + "_BAD.txt"), "G1;x;y\r\n");
  EXPECT_TRUE(fs::exists(folder + kTable + ".fmt"));
  EXPECT_FALSE(fs::exists(folder + kTable + "_EXCLUDE.txt"));
  writer->FUploadEXCL = 5;  // counted before and not yet taken by the thread
  // The counters come from what the server reports for each statement: 3 goes to Upload and 1 to
  // UploadBAD. No load of excluded rows runs, so the 5 set above must survive.
  C().ExpectExecute(BulkInsert(folder, ""), 3);
  C().ExpectExecute(BulkInsert(folder, "_BAD"), 1);
  writer->DBBlockInsert();
  EXPECT_EQ(writer->Upload(), 3);
  EXPECT_EQ(writer->UploadBAD(), 1);
  EXPECT_EQ(writer->UploadEXCL(), 5);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(FErrors.Count(), 0);
}

TEST_F(DBUploadTest, AFailingSecondKindKeepsTheFirstLoadedAndRemovesTheFolder) {
  auto run = NewRun();
  auto writer = NewWorkingWriter(*run);
  ExpectColumns(true);
  // All three kinds have rows here, so extraction looks up a third table after the two of
  // ExpectColumns.
  C().ExpectMsSqlColumns("zavek", std::string(kTable) + "_EXCLUDE", {{"A"}, {"B"}});
  writer->ExtractBlockData(run->Block("1;a\r\n", "G1;x;y\r\n", "7;z\r\n"));
  const std::string folder = writer->BIDataDir();
  // The kinds are loaded one after another in the order accepted, rejected, excluded. The first
  // load stays counted when the second fails, so Upload is 1 below.
  C().ExpectExecute(BulkInsert(folder, ""), 1);
  C().ExpectFailure(BulkInsert(folder, "_BAD"), "[42000] Bulk load data conversion error");
  // The excluded rows' table was looked up while extracting; their load
  // never comes.
  const std::string text = [&] {
    // Catching this one type also checks the class of the exception; an exception of another class
    // would escape and fail the test.
    try {
      writer->DBBlockInsert();
    } catch (const ESQLBDException& e) {
      return std::string(e.what());
    }
    return std::string("(no ESQLBDException)");
  }();
  // Each level puts its own line in front of the text it caught: first the block insert, then the
  // SQL Server load, and last the driver's message, which reaches the user unchanged.
  EXPECT_EQ(text,
            "Ошибка пакетной вставки в базу данных в TDBBlockDataWriter.DBBlockInsert().\r\nОшибка выполнения запроса "
            "BULK INSERT к MS SQL Server'у в TDBBlockDataWriter.MSSQLBlockInsert().\r\n[42000] Bulk load data "
            "conversion error");
  EXPECT_EQ(writer->Upload(), 1);
  // The block files hold the delivered records: they go also after a
  // failed load.
  EXPECT_FALSE(fs::exists(folder));
  // The failure is both thrown and noted in the installed error list, and it is noted once
  // although it passes through two levels.
  ASSERT_EQ(FErrors.Count(), 1);
  EXPECT_EQ(FErrors.FixedError(0).ErrorClassName, "ESQLBDException");
  // Clears up when the check above has failed. Removing a folder that is already gone is no error.
  fs::remove_all(folder);
}

// A folder of an upload whose lock nobody holds is what a killed run left
// (block files, a loader's login): the next run's cleanup removes it. A
// live writer's folder and a folder of anything else stay.
TEST_F(DBUploadTest, TheFoldersOfDeadRunsAreRemovedAndLiveOnesKept) {
  // Held to the end of the test, so that the cleanup meets a lock in use.
  TLockedFile liveLock;
  const std::string live = MakeUploadFolder(Folders.Temp(), liveLock);
  std::string dead;
  {
    // The lock is released at the end of this block while the folder stays, which is the state a
    // killed run leaves behind.
    TLockedFile lock;
    dead = MakeUploadFolder(Folders.Temp(), lock);
    WriteFileAtomic(dead + "pgpass.x", "host:5432:db:role:secret\n");
  }
  // The folder has no lock file, so the cleanup must not take it for an upload's folder merely
  // because it lies in the same place.
  const std::string other = IncludeTrailingPathDelimiter(Folders.Temp() + "not-an-upload");
  fs::create_directories(other);
  RemoveDeadUploadFolders(Folders.Temp());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live + kUploadLockName));
  EXPECT_TRUE(fs::exists(other));
  // The writer's own way of removing its folder takes the lock as well, since the lock file lies
  // inside that folder.
  RemoveUploadFolder(live, liveLock);
  EXPECT_FALSE(fs::exists(live));
  fs::remove_all(other);
}

TEST_F(DBUploadTest, ARemoteServerReadsTheBlockFilesUnderItsOwnPath) {
  // The share is given without a closing backslash; the writer must put one between it and the
  // upload folder's name. It is installed before the writer is made.
  TScopedInstall<std::string> remote(&SetBulkInsertServerTempDir, std::string("\\\\files\\zavek\\Temp"));
  auto run = NewRun();
  auto writer = NewWorkingWriter(*run);
  ExpectColumns(false);
  writer->ExtractBlockData(run->Block("1;a\r\n"));
  const std::string folder = writer->BIDataDir();
  // An upload folder is the temporary folder plus a name of 32 characters and a delimiter. The
  // same name must appear under the share: the files are written locally, while the statement
  // names them as the server sees them.
  const std::string guid = folder.substr(Folders.Temp().size(), 32);
  C().ExpectExecute(BulkInsert("\\\\files\\zavek\\Temp\\" + guid + "\\", ""), 1);
  writer->DBBlockInsert();
  EXPECT_EQ(writer->Upload(), 1);
}

TEST_F(DBUploadTest, TheServiceFormatFilesAreWrittenForEachWorkingWriter) {
  auto run = NewRun();
  auto writer = NewWorkingWriter(*run);
  // The format files are already there after Init, before a block has been extracted.
  const std::string folder = writer->MessageDataDir();
  ExpectGoldenBytes("database/ZVK_DS_MESSAGES.fmt", ReadWholeFile(folder + "ZVK_DS_MESSAGES.fmt"));
  ExpectGoldenBytes("database/ZVK_Signatures.fmt", ReadWholeFile(folder + "ZVK_Signatures.fmt"));
  // Nothing in a session writes their data files or loads them; the loads
  // themselves send the service BULK INSERT.
  WriteFileAtomic(folder + "ZVK_DS_MESSAGES.txt", "G1\t7\r\n");
  C().ExpectExecute("bulk insert ZVK_DS_MESSAGES from '" + folder + "ZVK_DS_MESSAGES.txt' with (datafiletype = 'char', "
                    "codepage = '1251', formatfile = '" + folder + "ZVK_DS_MESSAGES.fmt', firstrow = 1,KeepNulls, "
                    "maxerrors = 0, rows_per_batch = 10000, TabLock)",
                    1);
  writer->MSSQLBlockInsert_ZQV_DS_MESSAGE();
  C().ExpectFailure("bulk insert ZVK_Signatures from '" + folder + "ZVK_Signatures.txt' with (datafiletype = 'char', "
                    "codepage = '1251', formatfile = '" + folder + "ZVK_Signatures.fmt', firstrow = 1,KeepNulls, "
                    "maxerrors = 0, rows_per_batch = 10000, TabLock)",
                    "[42000] no file");
  EXPECT_EQ(ErrorOf([&] { writer->MSSQLBlockInsert_ZQV_Signatures(); }),
            "Ошибка выполнения запроса BULK INSERT к MS SQL Server'у в "
            "TDBBlockDataWriter.MSSQLBlockInsert_ZQV_MESSAGE().\r\n[42000] no file");
}

// ---- The preparation of a run's tables

TEST_F(DBUploadTest, TablesAreKeptRecreatedOrClearedByAppendDataRecreateAndEmbedded) {
  struct Case {
    const char* Name;
    bool AppendData, Recreate, Embedded;
  };
  // What happens to the two tables that exist: "recreate" drops and creates them, "append" keeps
  // them although Recreate is set too, "embedded clears" empties them, and "neither" keeps them.
  // The three missing tables are created in all four cases.
  const Case cases[] = {{"recreate", false, true, false}, {"append", true, true, false},
                        {"embedded clears", false, false, true}, {"neither", false, false, false}};
  // The work table and its rejected rows' table exist; the other three do not.
  const std::vector<std::pair<std::string, bool>> existing = {
      {"", true}, {"_BAD", true}, {"_EXCLUDE", false}, {"_FILES", false}, {"_ARCHIVES", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto run = NewRun();
    run->Params.Embedding = c.Embedded;
    auto connection = std::make_unique<TFakeDbConnection>();
    TFakeDbConnection& db = *connection;
    TDBBlockDataWriter writer(false, apmZAVEKOLM, Connection, Folders, std::move(connection));
    writer.Init(run->Md, true);
    // The settings are changed on the table the writer itself holds after Init, so one model file
    // serves all the cases.
    TMDBTable& table = *writer.MetaDBInfo().TableByDSId("DS1");
    table.SetAppendData(c.AppendData);
    table.SetRecreate(c.Recreate);
    table.SetClearMode("Truncate");
    table.SetBeforeCreateTable("update ZT_LOG set N = 1");
    table.SetAfterCreateTable("update ZT_LOG set N = 2");
    table.SetCheckingNum("0000009");
    db.ExpectMsSqlColumns("zavek", kTable, {{"A", false}, {"B"}});
    // The server answers OBJECT_ID with NULL for a table that does not exist, so a row holding no
    // value means "missing" and any value means "there".
    auto exists = [&](const std::string& name, bool there) {
      db.Expect("select OBJECT_ID('" + name + "', 'U')",
                {{there ? std::optional<std::string>("1") : std::nullopt}});
    };
    // The service tables are looked at before the run's own tables. One that exists is left alone
    // and a missing one is created, whatever the case says about the work tables.
    exists("ZVK_MESSAGES", true);
    exists("ZVK_DS_MESSAGES", false);
    // The expected texts come from the table's own methods, so this test checks which statements
    // are sent and in what order, not how they are worded.
    db.ExpectExecute(table.CreateSQLText(TMDBTable::kDsMessagesTable, apmZAVEKOLM), -1);
    for (const auto& [postfix, there] : existing) {
      exists(kTable + postfix, there);
      // Dropping needs a table that is there. In the case "recreate", "_BAD" gives a drop and then
      // a create, while the missing "_FILES" gives a create alone.
      const bool recreate = there && !c.AppendData && c.Recreate;
      if (recreate) db.ExpectExecute(table.DropSQLText(postfix), -1);
      if (!there || recreate) {
        // The statements set for before and after creation belong to the work table only: they run
        // once around its creation, not for the four tables with a postfix, and not when the work
        // table is kept or cleared.
        if (postfix.empty()) db.ExpectExecute("update ZT_LOG set N = 1", 1);
        db.ExpectExecute(table.CreateSQLText(postfix, apmZAVEKOLM), -1);
        if (postfix.empty()) db.ExpectExecute("update ZT_LOG set N = 2", 1);
      } else if (!c.AppendData && c.Embedded) {
        db.ExpectExecute(table.ClearSQLText(postfix), -1);
      }
    }
    // The whole sequence is queued by now; the writer has to send it in this order.
    writer.ClearDBData(run->Op);
    // The file's row, and none in "ZVK_FilesInSession" where it is missing.
    exists("ZVK_FilesInSession", false);
    // The statement goes out with ODBC parameter markers, so the text built by the table is
    // converted before it is compared.
    db.ExpectExecute(OdbcParamMarkers(table.InsertSQLText("_FILES")), 1);
    writer.ImportFilesInfo(run->Op);
  }
  EXPECT_EQ(FErrors.Count(), 0);
}

TEST_F(DBUploadTest, AFailedCatalogueCountStopsThePreparationInsteadOfTakingTheCatalogueAsEmpty) {
  auto run = NewRun();
  run->AddMessage(7, "текст");
  auto writer = NewWorkingWriter(*run);
  // Only the count is queued. Were the failure read as a count of zero, the writer would go on to
  // insert the catalogue and meet a statement nobody expects.
  C().ExpectFailure("select count(id) from ZVK_MESSAGES where hash_cfg = ? and SESS_ID = ?", "[08S01] link lost");
  EXPECT_EQ(ErrorOf([&] { writer->PrepareErrorsSprav(run->Md); }),
            "Ошибка в методе TDBBlockDataWriter.PrepareErrorsSprav().\r\n[08S01] link lost");
  EXPECT_EQ(run->Ds->Errors().Items()[0]->Id, 0) << "nothing inserted, no id taken";
}

// ---- Two runs in one process

// Each run holds the state of its own database connection: a computing
// thread of one run that cannot connect stops that run's loads, and the
// loads of another run going on beside it (a second session of an
// automation server) carry on. The writers are made as the session makes
// them, through the upload and the run's context.
TEST_F(DBUploadTest, AConnectionLostInOneRunStopsThatRunsLoadsAndNoOthers) {
  // Plain pointers to connections that the writers own, kept so that the test can set
  // expectations. An entry is usable only as long as its writer lives.
  std::vector<TFakeDbConnection*> made;
  // Captured by reference: setting it later makes the connections created from then on fail to
  // connect, while those already handed out go on working.
  bool refuse = false;
  TDBUpload upload([&]() -> std::unique_ptr<IDbConnection> {
    auto c = std::make_unique<TFakeDbConnection>();
    if (refuse) c->ConnectFailure = "[08S01] link lost";
    made.push_back(c.get());
    return c;
  });
  testing::TTestRun lost, kept;
  // Members are destroyed in reverse order, so a writer goes before the run it was made from. The
  // list of these is declared after the upload and both contexts, and is therefore destroyed
  // before them.
  struct TRunWriter {
    std::unique_ptr<TDbRunFixture> Run;
    std::unique_ptr<IDBBlockDataWriter> Writer;
    TFakeDbConnection* Connection;
    std::string Folder;
  };
  std::vector<TRunWriter> writers;
  for (testing::TTestRun* run : {&lost, &kept}) {
    // Both runs' connection tests went well.
    run->Params().SetAppMode(apmZAVEKOLM);
    run->DBConnection().SetConnected(true);
    TRunWriter w{NewRun(), nullptr, nullptr, {}};
    w.Writer = NewThreadDBWriter(upload, w.Run->Md, w.Run->Op, *run);
    // The writer has just been made, so the newest connection is its own.
    w.Connection = made.back();
    w.Connection->ExpectMsSqlColumns("zavek", kTable, {{"A", false}, {"B"}});
    w.Writer->ExtractBlockData(w.Run->Block("1;a\r\n2;b\r\n"));
    // The cast to a reference throws if the upload returned another kind of writer, so a wrong
    // kind fails here and not later.
    w.Folder = dynamic_cast<TDBBlockDataWriter&>(*w.Writer).BIDataDir();
    writers.push_back(std::move(w));
  }
  // Another computing thread of the first run finds the database gone.
  refuse = true;
  // The failed connect throws, and it also marks the context passed in as disconnected. The first
  // run's earlier writer shares that context and so learns of the loss.
  EXPECT_THROW(NewThreadDBWriter(upload, writers[0].Run->Md, writers[0].Run->Op, lost), ESQLBDException);
  EXPECT_FALSE(lost.DBConnection().Connected());
  EXPECT_TRUE(kept.DBConnection().Connected()) << "the other run's connection is its own";

  // The column look-ups are already among the statements, so the check is that the number does not
  // grow, not that it is zero.
  const size_t before = writers[0].Connection->Statements.size();
  writers[0].Writer->DBBlockInsert();
  EXPECT_EQ(writers[0].Connection->Statements.size(), before) << "nothing loaded without the connection";
  EXPECT_EQ(writers[0].Writer->FUpload, 0);
  // The block files are removed even though nothing was loaded from them.
  EXPECT_FALSE(fs::exists(writers[0].Folder));

  writers[1].Connection->ExpectExecute(BulkInsert(writers[1].Folder, ""), 2);
  writers[1].Writer->DBBlockInsert();
  EXPECT_EQ(writers[1].Writer->FUpload, 2);
  EXPECT_FALSE(fs::exists(writers[1].Folder));
}

// ---- Oracle through a stand-in SQL*Loader

class DBUploadOracleTest : public DBUploadTest {
 protected:
  void SetUp() override {
    // The base SetUp is not called, because it would write the SQL Server model; the connected
    // state therefore has to be set here again.
    Connection.SetConnected(true);
    Model(test::OneTableModel("create table T1_@CheckingNum@ (A int not null, B varchar(10) null)",
                              {{"FA", "A"}, {"FB", "B"}},
                              "DriverID=ORACLE;User_Name=scott;Password=T1ger-pw;Database=ORCL;Server=db"));
    // The stand-in notes its arguments, the rights and text of its
    // parameter file, and ends with the code it is told.
    FBin = std::make_unique<TTempFolder>("zavek_sqlldr");
    const std::string stub = FBin->File("sqlldr");
    // The script takes the parameter file from its first argument, so the writer must pass
    // parfile= first. Rights and contents are noted while the loader runs, as the file is gone
    // afterwards; its path is kept in a second log so that the test can check that.
    WriteFileAtomic(stub,
                    "#!/bin/sh\n"
                    "for a in \"$@\"; do echo \"arg $a\" >> \"$STUB_LOG\"; done\n"
                    "par=${1#parfile=}\n"
                    "echo \"mode $(stat -c %a \"$par\")\" >> \"$STUB_LOG\"\n"
                    "echo \"par $(cat \"$par\")\" >> \"$STUB_LOG\"\n"
                    "echo \"$par\" > \"$STUB_LOG.par\"\n"
                    "exit $(cat \"$STUB_CODE\")\n");
    fs::permissions(stub, fs::perms::owner_all);
    FPathEnv = std::make_unique<test::TScopedEnv>("PATH", FBin->Path() + ":" + std::string(::getenv("PATH")));
    FLogEnv = std::make_unique<test::TScopedEnv>("STUB_LOG", FBin->File("log"));
    // The variable names a file holding the code, not the code itself, so each case can change the
    // result by rewriting the file.
    FCodeEnv = std::make_unique<test::TScopedEnv>("STUB_CODE", FBin->File("code"));
    FDriver = std::make_unique<TScopedInstall<std::string>>(&SetOracleOdbcDriver, std::string("Oracle stand-in"));
  }
  void ExpectOracleColumns() {
    // One query gives each column's name, position and nullability; after it every column is asked
    // about separately, in column order. The answer "0" says the column is not virtual.
    C().Expect("select COLUMN_NAME, COLUMN_ID, NULLABLE from USER_TAB_COLUMNS where TABLE_NAME = '" +
                   std::string(kTable) + "'",
               {{std::string("A"), std::string("1"), std::string("N")}, {std::string("B"), std::string("2"), std::string("Y")}});
    for (const char* column : {"A", "B"})
      C().Expect("select case when VIRTUAL_COLUMN = 'YES' then 1 else 0 end from USER_TAB_COLS where TABLE_NAME = '" +
                     std::string(kTable) + "' and COLUMN_NAME = '" + column + "'",
                 {{std::string("0")}});
  }

  std::unique_ptr<TTempFolder> FBin;
  std::unique_ptr<test::TScopedEnv> FPathEnv, FLogEnv, FCodeEnv;
  std::unique_ptr<TScopedInstall<std::string>> FDriver;
};

TEST_F(DBUploadOracleTest, TheLoaderGetsTheLoginInAPrivateFileAndItsExitCodeDecides) {
  struct Case {
    int Code;
    const char* Message;  // empty: loaded
  };
  // Only code 0 counts as loaded; code 2, with some rows refused, is an error too. Codes 3 and 4
  // share a text, and 5 shows the general text that carries the number. The placeholder takes the
  // path of the loader's log.
  const Case cases[] = {
      {0, ""},
      {1, "Ошибки в командной строке или синтаксисе. Подробности см. в \"%s\"."},
      {2, "Были отвергнуты некоторые или все строки. Подробности см. в \"%s\"."},
      {3, "Произошли какие-то ошибки в операционной системе. Подробности см. в \"%s\"."},
      {4, "Произошли какие-то ошибки в операционной системе. Подробности см. в \"%s\"."},
      {5, "SQL*Loader завершился с кодом 5. Подробности см. в \"%s\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    WriteFileAtomic(FBin->File("code"), std::to_string(c.Code));
    fs::remove(FBin->File("log"));
    auto run = NewRun();
    auto writer = NewWorkingWriter(*run);
    ExpectOracleColumns();
    writer->ExtractBlockData(run->Block("1;a\r\n"));
    const std::string folder = writer->BIDataDir();
    EXPECT_TRUE(fs::exists(folder + kTable + ".ctl"));
    const std::string text = ErrorOf([&] { writer->DBBlockInsert(); });
    const std::string log = ReadWholeFile(FBin->File("log"));
    EXPECT_NE(log.find("arg control=" + folder + kTable + ".ctl\n"), std::string::npos) << log;
    EXPECT_NE(log.find("arg log=" + folder + kTable + ".log\n"), std::string::npos) << log;
    // Mode 600 lets only the owner read and write the file. The login belongs there because other
    // users of the machine can commonly see a process's arguments.
    EXPECT_NE(log.find("mode 600\n"), std::string::npos) << log;
    EXPECT_NE(log.find("par userid=scott/T1ger-pw@ORCL"), std::string::npos) << log;
    EXPECT_EQ(log.find("arg userid"), std::string::npos) << "no login on the command line";
    EXPECT_FALSE(fs::exists(TrimCopy(ReadWholeFile(FBin->File("log.par"))))) << "the parameter file is gone";
    // The exit code carries no number of rows, so the counter stays at 0 even after a successful
    // load.
    EXPECT_EQ(writer->Upload(), 0);
    EXPECT_FALSE(fs::exists(folder)) << "the block files go whatever the loader said";
    if (c.Code == 0) {
      EXPECT_EQ(text, "(no exception)");
      continue;
    }
    EXPECT_EQ(text, "Ошибка пакетной вставки в базу данных в TDBBlockDataWriter.DBBlockInsert().\r\nОшибка запуска "
                    "SQL*Loader в TDBBlockDataWriter.OraBlockInsert().\r\n" +
                        StrFormat(c.Message, (folder + kTable + ".log").c_str()));
    // The message reaches the user and the error list, so the password must not be part of it.
    EXPECT_EQ(text.find("T1ger-pw"), std::string::npos);
    fs::remove_all(folder);
  }
}

TEST_F(DBUploadOracleTest, OraclesServiceTablesAreNeverWritten) {
  auto run = NewRun();
  run->AddMessage(7, "текст");
  auto writer = NewWorkingWriter(*run);
  // Without this check the test would prove little: a writer that is not connected would send no
  // statements either.
  ASSERT_TRUE(writer->isCheckConnected());
  writer->PrepareErrorsSprav(run->Md);
  // The model is not stored, and -1 comes back in place of an id, without an exception.
  EXPECT_EQ(writer->InsertCFGToDB(FModel), -1);
  EXPECT_TRUE(C().Statements.empty());
  EXPECT_EQ(run->Ds->Errors().Items()[0]->Id, 0);
}

// ---- The questions before a session

class DBImportQuestionsTest : public DBUploadTest {
 protected:
  // The upload, its control writer answering the table tests: each of the
  // five tables of T1_<number> exists when listed.
  bool Check(TDbRunFixture& run, const std::vector<std::string>& existing, std::string& message) {
    // The factory runs when the upload asks for a connection, so the answers are worked out from
    // the run's files at that time. The list of existing tables is captured by copy, the run by
    // reference.
    TDBUpload upload([this, &run, existing] {
      auto c = std::make_unique<TFakeDbConnection>();
      for (const auto& slot : run.RunKO->Files.Items) {
        if (!slot) continue;
        if (!FTablesAsked) continue;
        const std::string& number = slot->Attrs()->CheckingNum;
        // A file without a number counts under 0000002, the number from the model that the first
        // question offers. CL_2.TXT thus leads to T1_0000002 and its four companions. The five
        // answers are queued for each file, so files sharing a number get them repeated.
        const std::string base = "T1_" + (number.empty() ? std::string("0000002") : number);
        for (const char* postfix : {"", "_BAD", "_EXCLUDE", "_FILES", "_ARCHIVES"}) {
          const std::string name = base + postfix;
          const bool there = std::find(existing.begin(), existing.end(), name) != existing.end();
          c->Expect("select OBJECT_ID('" + name + "', 'U')",
                    {{there ? std::optional<std::string>("1") : std::nullopt}});
        }
      }
      return c;
    });
    return upload.CheckDBImportCondition(run.Facade, Connection, Folders, message);
  }
  // While this is false no answers are queued, so a look-up of a table would be an unexpected
  // statement. Tests that expect the tables to be asked about set it before Check.
  bool FTablesAsked = false;
};

TEST_F(DBImportQuestionsTest, TheFiveQuestionsComeInOrderAndNoRefusesTheSession) {
  Model(test::OneTableModel("create table T1_@CheckingNum@ (A int not null, B varchar(10) null)",
                            {{"FA", "A"}, {"FB", "B"}}, test::kSmallConnect, "", true));
  FTablesAsked = true;
  auto run = NewRun();
  // The files are chosen to raise each question. CL_2.TXT has neither number; CL_3.TXT and
  // CL_4.TXT lack the checking number but share an archive, which is named once in their place;
  // CL_5.TXT brings a second checking number. The numbers 0001_0001 and 0002_0002 differ as well.
  run->AddFile({Config().File("CL_2.TXT"), "", "", "", ""});
  run->AddFile({Config().File("CL_3.TXT"), "", "0002_0002", "A7", "/in/A7.zip"});
  run->AddFile({Config().File("CL_4.TXT"), "", "0002_0002", "A7", "/in/A7.zip"});
  run->AddFile({Config().File("CL_5.TXT"), "0000010", "0001_0001", "", ""});
  run->Params.ExecAUTO = false;
  const std::vector<std::string> answers[] = {{"Да", "Да", "Да", "Да", "Да"}, {"Да", "Да", "Нет"}};
  for (size_t round = 0; round < std::size(answers); ++round) {
    SCOPED_TRACE(round);
    test::TScriptedDialogs dialogs;
    // The first round answers yes to all five questions. The second says no to the third one, and
    // the last two are then not expected, since a refusal must end the questioning at once.
    const bool all = round == 0;
    dialogs.Expect("В рамках сеанса контроля будут обрабатываться файлы:\r\n" + Config().File("CL_2.TXT") +
                       ", /in/A7.zip,\r\nдля которых не удается автоматически определить Номер проверки.\r\n"
                       "Использовать для них Номер проверки из метаданных со значением \"0000002\"?",
                   mrYes);
    dialogs.Expect("В рамках сеанса контроля будут обрабатываться файлы:\r\n" + Config().File("CL_2.TXT") +
                       "\r\nдля которых не удается автоматически определить регистрационный Номер ПЛ.",
                   mrYes);
    dialogs.Expect("Номер проверки, извлекаемый в рамках сеанса из имен обрабатываемых архивов, имеет следующие "
                       "неоднозначные значения:\r\n0000009, 0000010.\r\nПродолжить сеанс контроля, не смотря на это?",
                   all ? mrYes : mrNo);
    if (all) {
      dialogs.Expect("неоднозначные значения:\r\n0001_0001, 0002_0002.", mrYes);
      // Only tables that exist are listed, since the others have no data to lose: two of the five
      // for 0000009, and none for 0000010 or 0000002.
      dialogs.Expect("Для загрузки данных в целевую БД на SQL-сервере будут пересозданы следующие таблицы с потерей "
                     "существовавших ранее в них данных:\r\nT1_0000009, T1_0000009_BAD.\r\nПродолжить сеанс контроля на "
                     "указанных условиях?",
                     mrYes);
    }
    // The old text must be cleared even when the user says no: the user knows the reason, so false
    // comes back with an empty message.
    std::string message = "old";
    EXPECT_EQ(Check(*run, {"T1_0000009", "T1_0000009_BAD"}, message), all);
    EXPECT_EQ(message, "");
  }
}

TEST_F(DBImportQuestionsTest, OneNumberAndNoTablesAskNothing) {
  auto run = NewRun();
  // Both files carry the same two numbers, so nothing is missing and nothing is ambiguous.
  run->AddFile({Config().File("CL_2.TXT"), "0000009", "0001_0001", "", ""});
  test::TScriptedDialogs dialogs;
  std::string message;
  EXPECT_TRUE(Check(*run, {}, message));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
}

TEST_F(DBImportQuestionsTest, AnUnattendedRunRefusesToRecreateTablesWithoutTheKey) {
  Model(test::OneTableModel("create table T1_@CheckingNum@ (A int not null, B varchar(10) null)",
                            {{"FA", "A"}, {"FB", "B"}}, test::kSmallConnect, "", true));
  FTablesAsked = true;
  auto run = NewRun();
  // Nobody can answer in an unattended run, so the refusal comes back as a message for the caller,
  // and no dialogs are scripted here.
  run->Params.ExecAUTO = true;
  run->Params.NoStopMsg = true;
  std::string message;
  EXPECT_FALSE(Check(*run, {"T1_0000009", "T1_0000009_FILES"}, message));
  EXPECT_EQ(message,
            "Сеанс контроля без участия пользователя пересоздал бы следующие таблицы целевой БД с потерей "
            "существовавших ранее в них данных:\r\nT1_0000009, T1_0000009_FILES.\r\nСеанс контроля не запущен. Чтобы "
            "разрешить пересоздание таблиц, запустите программу с ключом -DBRECREATE.");
  // With the key the run goes on; without existing tables there is nothing to refuse.
  run->Params.DBRecreate = true;
  // The key replaces the user's consent. The message still holds the refusal from the call before
  // and must be emptied.
  EXPECT_TRUE(Check(*run, {"T1_0000009"}, message));
  EXPECT_EQ(message, "");
  run->Params.DBRecreate = false;
  EXPECT_TRUE(Check(*run, {}, message));
}

TEST(DatabaseSettings, TheInstallationsSettingsFileNamesDriverShareAndLoader) {
  // The starting values are chosen so that a setting that changes and one that stays can be told
  // apart; the values from before the test return when these objects go out of scope.
  TScopedInstall<std::string> driver(&SetOracleOdbcDriver, std::string("kept"));
  TScopedInstall<std::string> share(&SetBulkInsertServerTempDir, std::string());
  TScopedInstall<TPgLoadMode> mode(&SetPgLoadMode, TPgLoadMode::Client);
  // The driver is not mentioned, so its earlier value has to stay: a missing key does not reset a
  // setting. Spaces around the equals sign and a value in small letters are accepted.
  ApplyDatabaseSettings(TIniStore::FromText("[Database]\r\nBulkInsertServerTempDir=\\\\files\\zavek\\Temp\r\n"
                                            "PgLoadMode = server\r\n"));
  EXPECT_EQ(OracleOdbcDriver(), "kept");
  EXPECT_EQ(BulkInsertServerTempDir(), "\\\\files\\zavek\\Temp");
  EXPECT_EQ(PgLoadMode(), TPgLoadMode::Server);
  ApplyDatabaseSettings(TIniStore::FromText("[Database]\nOracleOdbcDriver=Oracle 19 ODBC\nPgLoadMode=Client\n"));
  EXPECT_EQ(OracleOdbcDriver(), "Oracle 19 ODBC");
  EXPECT_EQ(PgLoadMode(), TPgLoadMode::Client);
}

TEST(DBImportListText, AListStopsAfterTheEntryThatReaches1400Characters) {
  struct Case {
    size_t Entries, Width;
    size_t Shown;  // entries shown; all: no suffix
  };
  // Each entry with its ", " is Width + 2 characters.
  const Case cases[] = {{3, 10, 3}, {100, 98, 14}, {14, 98, 14}, {15, 98, 14}, {2, 2000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Entries) + " x " + std::to_string(c.Width));
    std::vector<std::string> entries;
    // The letters change from entry to entry, so a wrong choice or order would show. The closing
    // Cyrillic letter makes up the last of the Width characters.
    for (size_t i = 0; i < c.Entries; ++i) entries.push_back(std::string(c.Width - 1, 'a' + static_cast<char>(i % 26)) + "ё");
    std::string expected;
    // The separator depends on the number of all entries, not of those shown: with 14 of 15 shown,
    // the fourteenth still has its ", " before the suffix.
    for (size_t i = 0; i < c.Shown; ++i) expected += entries[i] + (i + 1 < c.Entries ? ", " : "");
    if (c.Shown < c.Entries) expected += " и некоторые другие";
    EXPECT_EQ(DBImportListText(entries), expected);
  }
}

}  // namespace
}  // namespace zavek
