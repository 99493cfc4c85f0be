// A control run's upload against the run's live PostgreSQL cluster: the
// preparation of the work and service tables (AppendData, Recreate,
// embedded, with the scripts around the work table), the file rows, the
// message catalogue, empty tables dropped, and the block loads in both
// loader modes, straight into the table and through the staging table, as
// the rows a user then finds in the tables.
#include <unistd.h>  // getpid

#include <gtest/gtest.h>

#include <filesystem>

#include "DbRunFixture.h"
#include "DbTestSupport.h"
#include "ScriptedDialogs.h"
#include "database/DBBlockDataWriter.h"
#include "database/DbCredentials.h"
#include "database/odbc/LiveDatabase.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/cfg/ClassFixedError.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Hash.h"
#include "platform/StrFormat.h"
#include "platform/Seam.h"
#include "services/FileRoutines.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::TDbRunFixture;
using test::TDeliveredFile;

void WriteLiveCredentials(const std::string& text) {
  const std::string path = DbCredentialsFileName();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileAtomic(path, text);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The rows of a result as "a|b|c" lines, nulls as "~", in the result's order.
std::vector<std::string> RowsOf(const IDbResult& rows) {
  std::vector<std::string> out;
  for (int r = 0; r < rows.RowCount(); ++r) {
    std::string line;
    for (int c = 0; c < rows.ColumnCount(); ++c) {
      if (c) line += "|";
      line += rows.Value(r, c) ? *rows.Value(r, c) : "~";
    }
    out.push_back(line);
  }
  return out;
}

class LiveUpload : public test::DatabaseTest {
 protected:
  void SetUp() override {
    std::string why;
    FPg = test::LivePg(why);
    ZAVEK_SKIP_WITHOUT(FPg, why);
    ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("PostgreSQL Unicode").empty(),
                       "no live PostgreSQL: psqlODBC is not installed (odbc-postgresql)");
    ZAVEK_SKIP_WITHOUT(std::filesystem::exists(ZAVEK_PSQL), "no psql (postgresql-client)");
    WriteLiveCredentials("# the live cluster's role\n" + FPg->Role + "=" + FPg->Password + "\n");
    FPid = std::to_string(::getpid());
    Connection.SetConnected(true);
    InitReservedErrors(Config().File("ReservedErrors.dat"));
    // psql is looked up on PATH.
    const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
    FPath = std::make_unique<test::TScopedEnv>(
        "PATH", std::filesystem::path(ZAVEK_PSQL).parent_path().string() + ":" + path);
    WriteModel();
  }
  void TearDown() override {
    if (!FPg) return;
    for (const std::string& t : FDropAtEnd) Ask("drop table if exists " + t);
  }

  // A model of one table "ZT_<CheckingNum>" with columns A (not null), B and
  // D, filled from the fields FA, FB and FD of ACCOUNTS; the insert
  // parameters say how dates are written.
  void WriteModel(const std::string& dateFormat = "yyyy-mm-dd", const std::string& tableExtra = "") {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MetaDBInfo>\r\n<MDBDatabase>\r\n"
        "<MacroParams>CheckingNum=0000002;KORegNum=0002_0002</MacroParams>\r\n"
        "<DBConnectParams>DriverID=PG;User_Name=" + FPg->Role + ";Database=" + FPg->Database + ";Server=" +
        FPg->Host + "," + FPg->Port + ";LoginTimeout=10</DBConnectParams>\r\n"
        "<MDBInsertParams><KeepNulls>True</KeepNulls><RowsPerBatch>500</RowsPerBatch>"
        "<CharacterSet>1251</CharacterSet><DateFormat>" + dateFormat + "</DateFormat></MDBInsertParams>\r\n"
        "<MDBTables><MDBTable><TableId>T1</TableId><TableName>Таблица</TableName>" + tableExtra +
        "<TableBadFieldsLen>100</TableBadFieldsLen>"
        "<CreateSQL>create table ZT_@CheckingNum@ (A int not null, B varchar(20) null, D date null)</CreateSQL>"
        "</MDBTable></MDBTables>\r\n"
        "<MDBOperations><MDBOperation><DatasetId>ACCOUNTS</DatasetId><TableId>T1</TableId><MDBFieldLinks>"
        "<MDBFieldLink><DatasetFieldId>FA</DatasetFieldId><TableFieldId>A</TableFieldId></MDBFieldLink>"
        "<MDBFieldLink><DatasetFieldId>FB</DatasetFieldId><TableFieldId>B</TableFieldId></MDBFieldLink>"
        "<MDBFieldLink><DatasetFieldId>FD</DatasetFieldId><TableFieldId>D</TableFieldId></MDBFieldLink>"
        "</MDBFieldLinks></MDBOperation></MDBOperations>\r\n</MDBDatabase>\r\n</MetaDBInfo>\r\n";
    FModel = test::WriteModel(Config(), "METADB_PG.XML", text);
  }

  // The run: its file numbered for this test process.
  std::unique_ptr<TDbRunFixture> NewRun(const std::string& suffix = "a") {
    auto run = std::make_unique<TDbRunFixture>(
        std::vector<std::pair<const char*, enumTypeField>>{{"FA", tfINT}, {"FB", tfSTRING}, {"FD", tfDATE}});
    run->Md.DBWriteInfo().SetMetaDB_XML(FModel);
    run->AddFile({Config().File("CL_1.TXT"), "P" + FPid + suffix, "0001_0001", "", ""});
    const std::string work = "zt_p" + FPid + suffix;
    for (const char* postfix : {"", "_bad", "_exclude", "_files", "_archives"}) FDropAtEnd.push_back(work + postfix);
    return run;
  }
  std::unique_ptr<TDBBlockDataWriter> NewWriter(bool working, TDbRunFixture& run) {
    auto w = std::make_unique<TDBBlockDataWriter>(working, apmZAVEKOLM, Connection, Folders, test::NewTestConnection());
    w->Init(run.Md, !working);
    return w;
  }
  std::unique_ptr<IDbResult> Ask(const std::string& sql) {
    if (!FOwn) {
      FOwn = test::NewTestConnection();
      FOwn->Connect(DbConnectParams(FPg->Access()));
    }
    return FOwn->Open(sql);
  }
  void Exec(const std::string& sql) {
    if (!FOwn) Ask("select 1");
    FOwn->Execute(sql);
  }
  bool Exists(const std::string& table) { return Ask("select to_regclass('" + table + "')")->Value(0, 0).has_value(); }
  std::string Work(const std::string& suffix = "a") { return "zt_p" + FPid + suffix; }

  const test::TLivePg* FPg = nullptr;
  std::string FPid;
  std::string FModel;
  std::unique_ptr<test::TScopedEnv> FPath;
  TClassFixedError FErrors;
  TScopedInstall<IClassFixedError*> FErrorsInstalled{&SetErrorListFromBD, &FErrors};
  TScopedInstall<TCfgHashSource> FHash{&SetCfgHashSource, [] { return std::string(128, 'a'); }};
  std::unique_ptr<IDbConnection> FOwn;
  std::vector<std::string> FDropAtEnd;
};

TEST_F(LiveUpload, TablesAreKeptRecreatedOrClearedAsTheModelAndTheRunSay) {
  struct Case {
    const char* Name;
    bool AppendData, Recreate, Embedded;
    bool OldRowStays;
    bool Scripts;  // the work table was created again, inside its scripts
  };
  const Case cases[] = {
      {"append", true, true, false, true, false},
      {"recreate", false, true, false, false, true},
      {"embedded clears", false, false, true, false, false},
      {"neither", false, false, false, true, false},
  };
  Exec("create table if not exists zt_log_" + FPid + " (moment text, existed int)");
  FDropAtEnd.push_back("zt_log_" + FPid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("delete from zt_log_" + FPid);
    auto run = NewRun();
    run->Params.Embedding = c.Embedded;
    {
      // The tables exist with a row from an earlier run.
      auto first = NewWriter(false, *run);
      first->PrepareDB(run->Md, run->Op);
    }
    Exec("insert into " + Work() + " (A, B) values (1, 'old')");
    auto db = NewWriter(false, *run);
    TMDBTable& table = *db->MetaDBInfo().TableByDSId("ACCOUNTS");
    table.SetAppendData(c.AppendData);
    table.SetRecreate(c.Recreate);
    table.SetClearMode("Delete");
    const std::string probe = "(select count(*) from pg_tables where tablename = '" + Work() + "')";
    table.SetBeforeCreateTable("insert into zt_log_" + FPid + " select 'before', " + probe);
    table.SetAfterCreateTable("insert into zt_log_" + FPid + " select 'after', " + probe);
    db->PrepareDB(run->Md, run->Op);
    EXPECT_EQ(Ask("select count(*) from " + Work())->Text(0, 0), c.OldRowStays ? "1" : "0");
    const std::vector<std::string> scripts = RowsOf(*Ask("select moment, existed from zt_log_" + FPid));
    const std::vector<std::string> expected =
        c.Scripts ? std::vector<std::string>{"before|0", "after|1"} : std::vector<std::string>{};
    EXPECT_EQ(scripts, expected);
    // The service tables and the file's row.
    EXPECT_TRUE(Exists("zvk_messages"));
    EXPECT_TRUE(Exists("zvk_ds_messages"));
    EXPECT_EQ(RowsOf(*Ask("select fguid, name from " + Work() + "_files order by fguid")).back(), "F1|CL_1.TXT");
  }
  EXPECT_EQ(FErrors.Count(), 0);
}

TEST_F(LiveUpload, FilesGetARowEachAndArchivesOneEach) {
  auto run = NewRun();
  run->AddFile({Config().File("CL_2.TXT"), "P" + FPid + "a", "0001_0001", "ARC1", "/in/A.zip"});
  run->AddFile({Config().File("CL_3.TXT"), "P" + FPid + "a", "0001_0001", "ARC1", "/in/A.zip"});
  auto db = NewWriter(false, *run);
  db->MetaDBInfo().TableByDSId("ACCOUNTS")->SetRecreate(true);
  db->PrepareDB(run->Md, run->Op);
  EXPECT_EQ(RowsOf(*Ask("select fguid, aguid, name from " + Work() + "_files order by fguid")),
            (std::vector<std::string>{"F1||CL_1.TXT", "F2|ARC1|CL_2.TXT", "F3|ARC1|CL_3.TXT"}));
  EXPECT_EQ(Ask("select count(*) from " + Work() + "_archives")->Text(0, 0), "1");
}

TEST_F(LiveUpload, EmptyTablesAreDroppedWhenTheModelSaysSo) {
  for (const bool dropIfEmpty : {false, true}) {
    SCOPED_TRACE(dropIfEmpty);
    auto run = NewRun();
    auto db = NewWriter(false, *run);
    TMDBTable& table = *db->MetaDBInfo().TableByDSId("ACCOUNTS");
    table.SetRecreate(true);
    table.SetDropIfEmpty(dropIfEmpty);
    db->PrepareDB(run->Md, run->Op);
    Exec("insert into " + Work() + " (A) values (1)");
    db->UnPrepareDB(run->Md, run->Op);
    EXPECT_TRUE(Exists(Work()));
    EXPECT_TRUE(Exists(Work() + "_files"));
    for (const char* empty : {"_bad", "_exclude", "_archives"}) EXPECT_EQ(Exists(Work() + empty), !dropIfEmpty) << empty;
  }
}

TEST_F(LiveUpload, TheCatalogueIsInsertedOnceAndLookedUpAfterwards) {
  const std::string hash = "h" + FPid + std::string(100, '_');
  TScopedInstall<TCfgHashSource> source(&SetCfgHashSource, [hash] { return hash; });
  auto run = NewRun();
  run->AddMessage(7, "Неверная дата 'открытия'");
  run->AddMessage(8, "Пустой номер");
  // A virtual data set (no fields) with an id, and one of the same id
  // prefix where "_" would match any character of "like".
  TMDODataset* virtualDs = run->Md.Datasets().Add();
  virtualDs->Id = "VIRT";
  TMDOError* virtualMessage = virtualDs->Errors().Add();
  virtualMessage->ErrorCode = 9;
  // Another CFG's catalogue whose hash "like" would take for this one's.
  const std::string decoy = "h" + FPid + std::string(100, 'x');
  {
    auto first = NewWriter(false, *run);
    first->PrepareDB(run->Md, run->Op);
  }
  Exec("delete from zvk_messages where hash_cfg = '" + hash + "'");
  Exec("insert into zvk_messages (sess_id, n, dataset, descr, hash_cfg) values (0, 7, 'ACCOUNTS', 'decoy', '" + decoy +
       "')");
  auto db = NewWriter(false, *run);
  db->PrepareDB(run->Md, run->Op);
  const auto& errors = run->Ds->Errors().Items();
  const int32_t id7 = errors[0]->Id, id8 = errors[1]->Id;
  EXPECT_GT(id7, 0);
  EXPECT_GT(id8, id7);
  EXPECT_EQ(virtualMessage->Id, 0);
  const std::string mine = "from zvk_messages where hash_cfg = '" + hash + "'";
  EXPECT_EQ(RowsOf(*Ask("select n, dataset, descr " + mine + " and dataset <> 'All' order by n")),
            (std::vector<std::string>{"7|ACCOUNTS|Неверная дата 'открытия'", "8|ACCOUNTS|Пустой номер"}));
  const std::string all = Ask("select count(*) " + mine + " and dataset = 'All'")->Text(0, 0);
  int reserved = 0;
  for (const TReservedError& e : ReservedErrors.Items) reserved += e.L2PartType == lptControlByDS;
  EXPECT_EQ(all, std::to_string(reserved));
  EXPECT_GT(reserved, 0);

  // The second preparation for this CFG and session finds the catalogue
  // (after the first run ended: two at once are refused).
  errors[0]->Id = errors[1]->Id = 0;
  db.reset();
  auto again = NewWriter(false, *run);
  again->PrepareDB(run->Md, run->Op);
  EXPECT_EQ(errors[0]->Id, id7);
  EXPECT_EQ(errors[1]->Id, id8);
  EXPECT_EQ(virtualMessage->Id, 0);
  EXPECT_EQ(Ask("select count(*) " + mine + " and dataset <> 'All'")->Text(0, 0), "2");
  EXPECT_EQ(Ask("select count(*) " + mine + " and dataset = 'All'")->Text(0, 0), all);
  Exec("delete from zvk_messages where hash_cfg in ('" + hash + "', '" + decoy + "')");
}

TEST_F(LiveUpload, TheCfgFileIsStoredWhenItsTableExists) {
  auto run = NewRun();
  auto db = NewWriter(false, *run);
  ASSERT_TRUE(db->CheckConnection(false));
  const std::string cfg = Config().File("Sample'1.cfg");
  const std::string bytes = Utf8ToCp1251("OPERATIONMODES\r\n0;1;'ORACLE'\r\n") + std::string("\0\xff", 2);
  WriteFileAtomic(cfg, bytes);
  Exec("drop table if exists zvk_cfg_files");
  EXPECT_EQ(db->InsertCFGToDB(cfg), -1) << "no table, no row";
  Exec("create table zvk_cfg_files (id int generated by default as identity, sess_id int, hash varchar(128), data "
       "bytea)");
  FDropAtEnd.push_back("zvk_cfg_files");
  const int64_t id = db->InsertCFGToDB(cfg);
  EXPECT_GT(id, 0);
  const auto row = Ask("select sess_id, hash, encode(data, 'hex') from zvk_cfg_files where id = " + std::to_string(id));
  ASSERT_EQ(row->RowCount(), 1);
  EXPECT_EQ(row->Text(0, 0), "0");
  EXPECT_EQ(row->Text(0, 1), Sha512Hex(bytes));
  std::string hex;
  for (const unsigned char c : bytes) hex += StrFormat("%02x", c);
  EXPECT_EQ(row->Text(0, 2), hex);
}

TEST_F(LiveUpload, ADelimiterTheLoaderCannotTakeIsRefusedBeforeAnyStatement) {
  struct Case {
    const char* Fields;
    const char* Records;
    const char* Message;
  };
  const Case cases[] = {
      {"||", "\r\n", "Разделитель полей \"||\" набора данных \"ACCOUNTS\" не может быть использован"},
      {"\\", "\r\n", "Разделитель полей \"\\\" набора данных"},
      {";", "#", "Разделитель записей \"#\" набора данных \"ACCOUNTS\" не может быть использован"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fields);
    auto run = NewRun();
    run->Ds->DelimFields4Out = c.Fields;
    run->Ds->DelimRecords = c.Records;
    auto db = NewWriter(false, *run);
    const std::string text = ErrorOf([&] { db->PrepareDB(run->Md, run->Op); });
    EXPECT_EQ(text.rfind("Ошибка в методе TDBBlockDataWriter.PrepareDB().\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.Message), std::string::npos) << text;
    EXPECT_FALSE(Exists(Work()));
  }
}

// ---- Block loads

TEST_F(LiveUpload, BlocksLoadByteExactInBothModesStraightOrThroughStaging) {
  struct Case {
    const char* Name;
    TPgLoadMode Mode;
    const char* DateFormat;  // the model's
    const char* Dates;       // as the rows write them
    bool Direct;
  };
  const Case cases[] = {
      {"client, straight", TPgLoadMode::Client, "yyyy-mm-dd", "2024-01-31", true},
      {"server, straight", TPgLoadMode::Server, "yyyy-mm-dd", "2024-01-31", true},
      {"client, staging", TPgLoadMode::Client, "yyyy\"г.\"mm.dd", "2024г.01.31", false},
      {"server, staging", TPgLoadMode::Server, "yyyy\"г.\"mm.dd", "2024г.01.31", false},
  };
  // The server reads the block files as its own user: the program folder
  // of the test lies under folders every user may pass.
  namespace fs = std::filesystem;
  fs::create_directories(TempDir());
  for (fs::path p = TempDir(); !p.empty() && p != p.root_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScopedInstall<TPgLoadMode> mode(&SetPgLoadMode, c.Mode);
    WriteModel(c.DateFormat);
    auto run = NewRun();
    {
      auto control = NewWriter(false, *run);
      control->MetaDBInfo().TableByDSId("ACCOUNTS")->SetRecreate(true);
      control->PrepareDB(run->Md, run->Op);
    }
    auto writer = NewWriter(true, *run);
    const std::string d = c.Dates;
    // Quotes, a backslash, the CSV quote byte and a lone carriage return
    // come back as written; an empty field is a null.
    const std::string rows = Utf8ToCp1251("1;Дог. \"№5\"\\1;" + d + "\r\n2;it's\x01;\r\n3;a\rb;" + d + "\r\n");
    // Rejected rows: a row id first, then the fields; the second has a
    // field too many (kept in the last column) and the third one too few.
    const std::string bad = "G1;x;y;2024-13-01\r\nG2;x;y;z;w\r\nG3;x\r\n";
    writer->ExtractBlockData(run->Block(rows, bad));
    const std::string folder = writer->BIDataDir();
    EXPECT_TRUE(std::filesystem::exists(folder));
    EXPECT_TRUE(writer->ExistInsertData());
    EXPECT_TRUE(writer->ExistInsertDataBad());
    EXPECT_FALSE(writer->ExistInsertDataExcl());
    writer->DBBlockInsert();
    EXPECT_EQ(writer->LastPgLoadDirect(), c.Direct);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the block folder goes once loaded";
    EXPECT_EQ(writer->Upload(), 3);
    EXPECT_EQ(writer->UploadBAD(), 3);
    EXPECT_EQ(writer->UploadEXCL(), 0);
    EXPECT_EQ(RowsOf(*Ask("select a, b, d from " + Work() + " order by a")),
              (std::vector<std::string>{"1|Дог. \"№5\"\\1|2024-01-31", "2|it's\x01|~", "3|a\rb|2024-01-31"}));
    EXPECT_EQ(RowsOf(*Ask("select rowguid, a, b, d from " + Work() + "_bad order by rowguid")),
              (std::vector<std::string>{"G1|x|y|2024-13-01", "G2|x|y|z;w", "G3|x|~|~"}));
    EXPECT_EQ(FErrors.Count(), 0) << FErrors.Text();
  }
}

TEST_F(LiveUpload, AFailedLoadRemovesTheFolderAndLoadsNoLaterKind) {
  auto run = NewRun();
  {
    auto control = NewWriter(false, *run);
    control->MetaDBInfo().TableByDSId("ACCOUNTS")->SetRecreate(true);
    control->PrepareDB(run->Md, run->Op);
  }
  auto writer = NewWriter(true, *run);
  // "x" is no number for the integer column A.
  writer->ExtractBlockData(run->Block("x;b;\r\n", "G1;1;2;3\r\n"));
  const std::string folder = writer->BIDataDir();
  const std::string text = ErrorOf([&] { writer->DBBlockInsert(); });
  EXPECT_EQ(text.rfind("Ошибка пакетной вставки в базу данных в TDBBlockDataWriter.DBBlockInsert().\r\nОшибка загрузки "
                       "данных в PostgreSQL в TDBBlockDataWriter.PgBlockInsert().\r\n",
                       0),
            0u)
      << text;
  // The block files and psql's login go also after a failed load.
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(Ask("select count(*) from " + Work() + "_bad")->Text(0, 0), "0");
  EXPECT_EQ(FErrors.Count(), 1);
  for (const std::string& secret : {FPg->Password}) EXPECT_EQ(text.find(secret), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST_F(LiveUpload, ABlockThatCannotReachTheDatabaseLeavesNoFolder) {
  auto run = NewRun();
  {
    auto control = NewWriter(false, *run);
    control->MetaDBInfo().TableByDSId("ACCOUNTS")->SetRecreate(true);
    control->PrepareDB(run->Md, run->Op);
  }
  auto writer = NewWriter(true, *run);
  writer->ExtractBlockData(run->Block("1;a;\r\n"));
  const std::string folder = writer->BIDataDir();
  ASSERT_TRUE(std::filesystem::exists(folder));
  Connection.SetConnected(false);
  writer->DBBlockInsert();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(Ask("select count(*) from " + Work())->Text(0, 0), "0");
}

// Two runs into the same tables at once: the second is refused before it
// touches them, with the table's name, and goes once the first has ended.
// A run that fails after its preparation takes back the tables it made,
// so that no file row stands for rows that are not there.
TEST_F(LiveUpload, ASecondRunIntoHeldTablesIsRefusedAndAFailedRunTakesBackItsTables) {
  auto run = NewRun("l");
  auto first = NewWriter(false, *run);
  first->PrepareDB(run->Md, run->Op);
  Exec("insert into " + Work("l") + " (A, B) values (1, 'first')");
  {
    auto second = NewWriter(false, *run);
    const std::string text = ErrorOf([&] { second->PrepareDB(run->Md, run->Op); });
    EXPECT_NE(text.find("Таблица \"zt_p" + FPid + "l\" загружается другим сеансом контроля"), std::string::npos)
        << text;
    EXPECT_EQ(Ask("select count(*) from " + Work("l"))->Text(0, 0), "1") << "the first run's rows stay";
    EXPECT_EQ(Ask("select count(*) from " + Work("l") + "_files")->Text(0, 0), "1");
  }
  first->UndoRun(run->Md, run->Op);
  EXPECT_FALSE(Ask("select to_regclass('" + Work("l") + "')")->Value(0, 0).has_value());
  EXPECT_FALSE(Ask("select to_regclass('" + Work("l") + "_files')")->Value(0, 0).has_value());
  first.reset();
  auto later = NewWriter(false, *run);
  EXPECT_NO_THROW(later->PrepareDB(run->Md, run->Op));
}

// A failed run whose database stopped and cannot be reached again for the
// undo either says that the tables it made stay in the database with what
// they hold, and they do.
TEST_F(LiveUpload, AFailedRunThatCannotReachTheDatabaseAgainSaysItsTablesStay) {
  auto run = NewRun("m");
  auto first = NewWriter(false, *run);
  first->PrepareDB(run->Md, run->Op);
  ASSERT_TRUE(Exists(Work("m")));
  // The run's connection holds the run lock of its work table (class
  // 0x5A56): the server ends that connection, and nobody listens where the
  // model points from now on.
  const auto held = Ask("select pid from pg_locks where locktype = 'advisory' and classid = 23126 and "
                        "objid::bigint = (hashtext('" + Work("m") + "')::bigint & 4294967295)");
  ASSERT_EQ(held->RowCount(), 1);
  Ask("select pg_terminate_backend(" + held->Text(0, 0) + ")");
  TMDBDataBase& db = *first->MetaDBInfo().MDBDatabase();
  const std::string kept = db.GetDBConnectParams();
  db.SetDBConnectParams("DriverID=PG;User_Name=" + FPg->Role + ";Database=" + FPg->Database + ";Server=" + FPg->Host +
                        ",1;LoginTimeout=5");
  const std::string text = ErrorOf([&] { first->UndoRun(run->Md, run->Op); });
  db.SetDBConnectParams(kept);
  EXPECT_NE(text.find("Загрузка в БД набора данных \"T1\" не завершена, а удалить созданные сеансом таблицы и строки "
                      "его файлов в таблицах файлов и архивов не удалось: они остались в БД"),
            std::string::npos)
      << text;
  EXPECT_TRUE(Exists(Work("m")));
  EXPECT_TRUE(Exists(Work("m") + "_files"));
}

}  // namespace
}  // namespace zavek
