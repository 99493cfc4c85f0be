// The database settings as a script sees them: no password comes back, the
// 64-bit and text-number conversions, the server types, and the connection
// test moving the application status between 8 and 9.
#include "automation/core/AutoDatabaseFaces.h"

#include <gtest/gtest.h>

#include "platform/Cp1251.h"

#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "TestSupport.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "automation/core/AutoServer.h"
#include "database/MDBTable.h"
#include "database/MetaDBInfo.h"
#include "services/AppParams.h"
#include "session/TestRunContext.h"

namespace zavek {
namespace {

constexpr const char* kDbIface = "org.zavek.ZAVEK.IMDBDataBase";
constexpr const char* kInsertIface = "org.zavek.ZAVEK.IMDBInsertParams";

class AutoDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    TMDBDataBase& s = GetMDBDataBase();
    savedConnect = s.ConnectParams();
    savedInsert = s.MDBInsertParams().CharacterSet;
    savedMax = s.MDBInsertParams().MaxErrors;
    db = std::make_shared<TCMDBDataBase>(s, app, [this] { return up; });
    path = server.PathOf(db);
    insert = server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "DBInsertParams", {}).Value));
  }
  void TearDown() override {
    TMDBDataBase& s = GetMDBDataBase();
    s.SetDBConnectParams(savedConnect);
    s.MDBInsertParams().CharacterSet = savedInsert;
    s.MDBInsertParams().MaxErrors = savedMax;
  }

  testing::TTestRun run;
  TMDApplicationInit app{run};
  TAutoServer server{[] { return TAutoObjectPtr(); }};
  std::shared_ptr<TCMDBDataBase> db;
  std::string path, insert, savedConnect, savedInsert;
  int32_t savedMax = 0;
  bool up = false;
};

TEST_F(AutoDatabase, TheConnectionStringReadsWithoutItsPassword) {
  const std::string written = "DriverID=MSSQL;User_Name=ivanov;Password=Secret12;Database=zavek;Server=db1;LoginTimeout=5";
  ASSERT_EQ(server.Set(path, kDbIface, "DBConnectParams", written).Status, asOk);
  const std::string read = AutoText(server.Get(path, kDbIface, "DBConnectParams").Value);
  EXPECT_EQ(read.find("Secret12"), std::string::npos) << read;
  EXPECT_NE(read.find("Password=;"), std::string::npos) << read;
  EXPECT_NE(read.find("User_Name=ivanov"), std::string::npos) << read;
  EXPECT_EQ(GetMDBDataBase().Password(), "Secret12");  // the settings keep it for the connection
}

TEST_F(AutoDatabase, ServerTypesMapBothWaysAndUnknownValuesChangeNothing) {
  struct Case { const char* connect; int32_t put; int32_t read; };
  const Case cases[] = {
      {"DriverID=MSSQL;Server=a", 99, 1},   {"DriverID=ORACLE;Server=a", 99, 0}, {"DriverID=PG;Server=a", 99, 2},
      {"DriverID=XYZ;Server=a", 99, -1},    {"DriverID=MSSQL;Server=a", 5, 1},   {"DriverID=MSSQL;Server=a", 0, 0},
      {"DriverID=ORACLE;Server=a", 1, 1},   {"Server=a", -1, -1},     {"DriverID=MSSQL;Server=a", 2, 2},
      {"Server=a", 2, 2},
      // The settings take the driver from the connection string again when
      // none is set: stNone does not outlast a string that names one.
      {"DriverID=ORACLE;Server=a", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.connect) + " put " + std::to_string(c.put));
    ASSERT_EQ(server.Set(path, kDbIface, "DBConnectParams", std::string(c.connect)).Status, asOk);
    if (c.put != 99) {
      ASSERT_EQ(server.Set(path, kDbIface, "DBServerType", c.put).Status, asOk);
    }
    EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "DBServerType").Value), c.read);
  }
}

TEST_F(AutoDatabase, InsertParamsKeepTheLow32BitsAndReadTheCharacterSetAsANumber) {
  struct Case { int64_t put; int64_t read; };
  const Case cases[] = {{(int64_t{1} << 32) + 5, 5}, {-1, -1}, {int64_t{0xFFFFFFFF}, -1}, {1000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.put);
    ASSERT_EQ(server.Set(insert, kInsertIface, "MaxErrors", c.put).Status, asOk);
    EXPECT_EQ(AutoInt64(server.Get(insert, kInsertIface, "MaxErrors").Value), c.read);
  }
  ASSERT_EQ(server.Set(insert, kInsertIface, "CharacterSet", int32_t{1251}).Status, asOk);
  EXPECT_EQ(GetMDBDataBase().MDBInsertParams().CharacterSet, "1251");
  EXPECT_EQ(AutoInt(server.Get(insert, kInsertIface, "CharacterSet").Value), 1251);
  for (const char* text : {"cp1251", "12x", "99999999999"}) {
    GetMDBDataBase().MDBInsertParams().CharacterSet = text;
    TAutoReply r = server.Get(insert, kInsertIface, "CharacterSet");
    EXPECT_EQ(r.Status, asFailed) << text;
    EXPECT_NE(r.Message.find(text), std::string::npos) << r.Message;
  }
}

TEST_F(AutoDatabase, TheConnectionTestMovesTheStatusBetweenEightAndNine) {
  struct Case { int32_t before; bool up; int32_t after; };
  const Case cases[] = {{8, true, 9}, {9, false, 8}, {9, true, 9}, {8, false, 8}, {3, true, 3}, {3, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.up ? " up" : " down"));
    app.SetStatus(c.before);
    up = c.up;
    TAutoReply r = server.Call(path, kDbIface, "IsConnected", {});
    ASSERT_EQ(r.Status, asOk) << r.Message;
    EXPECT_EQ(AutoBool(r.Value), c.up);
    EXPECT_EQ(app.Status(), c.after);
    EXPECT_EQ(run.DBConnection().Connected(), c.up) << "the run's own connection state";
  }
}

TEST_F(AutoDatabase, TablesAndOperationsKeepTheirObjectsUntilTheConnectionCloses) {
  TMDBDataBase& s = GetMDBDataBase();
  TMDBTable& table = s.MDBTables().AddNew<TMDBTable>();
  table.SetTableId("T1");
  TMDBOperation& op = s.MDBOperations().AddNew<TMDBOperation>();
  op.DatasetId = "ZND1";
  TMDBFieldLink& link = op.MDBFieldLinks().AddNew<TMDBFieldLink>();
  link.TableFieldId = "F1";
  link.TypeField = tfINT;
  const std::string t = server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "Tables", {int32_t{0}}).Value));
  EXPECT_EQ(server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "Tables", {int32_t{0}}).Value)), t);
  EXPECT_EQ(AutoText(server.Get(t, "org.zavek.ZAVEK.IMDBTable", "TableId").Value), "T1");
  struct Case { int32_t index; TAutoStatus status; };
  for (const Case& c : {Case{0, asOk}, Case{4, asOk}, Case{5, asFailed}, Case{-1, asFailed}})
    EXPECT_EQ(server.Call(t, "org.zavek.ZAVEK.IMDBTable", "TablePostfix", {c.index}).Status, c.status) << c.index;
  EXPECT_EQ(AutoText(server.Call(t, "org.zavek.ZAVEK.IMDBTable", "TablePostfix", {int32_t{1}}).Value), "_BAD");
  const std::string o = server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "MDBOperations", {int32_t{0}}).Value));
  EXPECT_EQ(AutoText(server.Get(o, "org.zavek.ZAVEK.IMDBOperation", "DatasetId").Value), "ZND1");
  const std::string f = server.PathOf(std::get<TAutoObjectPtr>(server.Call(o, "org.zavek.ZAVEK.IMDBOperation", "FieldLinks", {int32_t{0}}).Value));
  EXPECT_EQ(AutoInt(server.Get(f, "org.zavek.ZAVEK.IMDBFieldLink", "TypeField").Value), 4);
  EXPECT_EQ(server.Call(path, kDbIface, "Tables", {int32_t{1}}).Status, asFailed);
  ASSERT_EQ(server.Call(path, kDbIface, "CloseConnection", {}).Status, asOk);
  for (const std::string& gone : {t, o, f}) EXPECT_FALSE(server.Knows(gone)) << gone;
}

TEST_F(AutoDatabase, APrefixPutTwiceReplacesTheFirstAndAFullNameMovesIntoTheCreateText) {
  TMDBDataBase& s = GetMDBDataBase();
  TMDBTable& table = s.MDBTables().AddNew<TMDBTable>();
  table.SetCreateSQL("create table OZ_@CheckingNum@ (\r\n\t\tA INT null)\r\n");
  table.SetDBTableNameTempl("OZ_%s_%s");
  TMDBTable& bare = s.MDBTables().AddNew<TMDBTable>();
  const char* iface = "org.zavek.ZAVEK.IMDBTable";
  auto tableAt = [&](int32_t i) {
    return server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "Tables", {i}).Value));
  };
  const std::string t = tableAt(0);
  ASSERT_EQ(server.Set(t, iface, "TablePrefix", std::string("KO")).Status, asOk);
  ASSERT_EQ(server.Set(t, iface, "TablePrefix", std::string("VND_")).Status, asOk);
  EXPECT_EQ(table.CreateSQL(), "create table VND_OZ_@CheckingNum@ (\r\n\t\tA INT null)\r\n");
  EXPECT_EQ(table.DBTableNameTempl(), "VND_OZ_%s_%s");
  EXPECT_EQ(AutoText(server.Get(t, iface, "TablePrefix").Value), "VND_");
  ASSERT_EQ(server.Set(t, iface, "DBTableFullName", std::string("T_%s")).Status, asOk);
  EXPECT_EQ(table.DBTableNameTempl(), "T_%s");
  EXPECT_EQ(table.CreateSQL().substr(0, 18), "create table T_%s ");
  // Without a create text only the template changes.
  const std::string b = tableAt(1);
  ASSERT_EQ(server.Set(b, iface, "DBTableFullName", std::string("B_%s")).Status, asOk);
  EXPECT_EQ(bare.DBTableNameTempl(), "B_%s");
  EXPECT_EQ(bare.CreateSQL(), "");
  ASSERT_EQ(server.Set(b, iface, "TableName", std::string("Счета")).Status, asOk);
  EXPECT_EQ(bare.TableName(), Utf8ToCp1251("Счета"));
  ASSERT_EQ(server.Call(path, kDbIface, "CloseConnection", {}).Status, asOk);
}

// A postfix belongs to one table: its companion table's name follows it, the
// other tables and the kind the run asks for stay; a postfix that would
// break the name or merge two of the five tables is refused.
TEST_F(AutoDatabase, APostfixPutIsTheTablesOwnAndKeepsItsFiveTablesApart) {
  TMDBDataBase& s = GetMDBDataBase();
  TMDBTable& a = s.MDBTables().AddNew<TMDBTable>();
  a.SetDBTableNameTempl("OZ_A");
  TMDBTable& b = s.MDBTables().AddNew<TMDBTable>();
  b.SetDBTableNameTempl("OZ_B");
  const char* iface = "org.zavek.ZAVEK.IMDBTable";
  const std::string t = server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "Tables", {int32_t{0}}).Value));
  ASSERT_EQ(server.Call(t, iface, "SetTablePostfix", {int32_t{1}, std::string("_REJ")}).Status, asOk);
  EXPECT_EQ(AutoText(server.Call(t, iface, "TablePostfix", {int32_t{1}}).Value), "_REJ");
  EXPECT_EQ(a.DBTableName(TMDBTable::tblPostfixBad), "OZ_A_REJ");
  EXPECT_EQ(a.DBTableName(TMDBTable::tblPostfixExclude), "OZ_A_EXCLUDE");
  EXPECT_EQ(b.DBTableName(TMDBTable::tblPostfixBad), "OZ_B_BAD");
  struct Case { int32_t index; const char* value; };
  const Case refused[] = {
      {1, "_EXCLUDE"},         // the excluded rows' table
      {1, ""},                 // the work table itself
      {2, "_rej"},             // letter case does not tell tables apart
      {1, "_X; drop table T"}, // no identifier
      {5, "_Y"},               // outside the five kinds
      {-1, "_Y"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.value);
    TAutoReply r = server.Call(t, iface, "SetTablePostfix", {c.index, std::string(c.value)});
    EXPECT_EQ(r.Status, asFailed);
    EXPECT_FALSE(r.Message.empty());
  }
  for (int kind = 0; kind < 5; ++kind)
    EXPECT_EQ(a.TablePostfix(kind), kind == 1 ? "_REJ" : TMDBTable::DBTablePostfixArr[kind]) << kind;
  // A writer's copy of the table names the same tables.
  TMDBTable copy;
  copy.AssignFrom(a);
  EXPECT_EQ(copy.DBTableName(TMDBTable::tblPostfixBad), "OZ_A_REJ");
  ASSERT_EQ(server.Call(path, kDbIface, "CloseConnection", {}).Status, asOk);
}

TEST_F(AutoDatabase, ClosingTheConnectionForgetsTheConnectionString) {
  ASSERT_EQ(server.Set(path, kDbIface, "DBConnectParams", std::string("DriverID=MSSQL;Server=a")).Status, asOk);
  ASSERT_EQ(server.Call(path, kDbIface, "CloseConnection", {}).Status, asOk);
  EXPECT_EQ(GetMDBDataBase().ConnectParams(), "");
  EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "TablesCount").Value), 0);
  EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "DBServerType").Value), -1);
}

// The load model a client names goes into the settings through the model
// that attached them last, or through one of the wrapper's own when none
// did (a destroyed model is never used); a file that cannot be read fails
// the call with its name, also in a server started without the batch key.
TEST_F(AutoDatabase, LoadMetaReadsTheFileOrFailsAndRetiresTheOldTablesObjects) {
  TTempFolder dir("zavek_loadmeta");
  const std::string file = dir.File("model.XML");  // the extension the writer gives
  TMDBDataBase& s = GetMDBDataBase();
  {
    TMetaDBInfo writer;
    s.ClearParams();
    s.AddTable("Счета", "ACCOUNTS");
    s.AddTable("Клиенты", "CLIENTS");
    writer.SaveToFile(file);
  }
  EXPECT_EQ(s.Owner(), nullptr);
  // A server started for an automation client without the batch key: the
  // switches of the served application object's run.
  TAppParams& p = run.Params();
  const bool embedding = p.Embedding, automatic = p.ExecAUTO;
  p.Embedding = true;
  p.ExecAUTO = false;
  s.ClearParams();
  ASSERT_EQ(server.Call(path, kDbIface, "LoadMeta", {file, false}).Status, asOk);  // no model: the wrapper's
  EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "TablesCount").Value), 2);
  p.Embedding = embedding;
  p.ExecAUTO = automatic;
  const std::string before = server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "Tables", {int32_t{0}}).Value));
  {
    TMetaDBInfo model;
    s.ClearParams();
    ASSERT_EQ(server.Call(path, kDbIface, "LoadMeta", {file, false}).Status, asOk);
    EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "TablesCount").Value), 2);
    EXPECT_FALSE(server.Knows(before));
    const std::string t = server.PathOf(std::get<TAutoObjectPtr>(server.Call(path, kDbIface, "Tables", {int32_t{1}}).Value));
    EXPECT_EQ(AutoText(server.Get(t, "org.zavek.ZAVEK.IMDBTable", "TableId").Value), "CLIENTS");
    // A second file through the same model is read too.
    ASSERT_EQ(server.Call(path, kDbIface, "LoadMeta", {file, false}).Status, asOk);
    EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "TablesCount").Value), 2);
  }
  for (const bool owned : {true, false}) {
    SCOPED_TRACE(owned);
    std::unique_ptr<TMetaDBInfo> fresh = owned ? std::make_unique<TMetaDBInfo>() : nullptr;
    TAutoReply missing = server.Call(path, kDbIface, "LoadMeta", {dir.File("none.xml"), false});
    EXPECT_EQ(missing.Status, asFailed);
    EXPECT_NE(missing.Message.find("none.xml"), std::string::npos) << missing.Message;
    EXPECT_NE(missing.Message.find("отсутствует или поврежден"), std::string::npos) << missing.Message;
  }
  // The model that attached them last is gone: the wrapper's reads.
  s.ClearParams();
  ASSERT_EQ(server.Call(path, kDbIface, "LoadMeta", {file, false}).Status, asOk);
  EXPECT_EQ(AutoInt(server.Get(path, kDbIface, "TablesCount").Value), 2);
  s.ClearParams();
}

// The tables built from the current project's data sets: none without the
// macros (the list stays), none without a project, else one table and one
// operation per data set with a link per field.
TEST_F(AutoDatabase, PrepareTablesBuildsATableAndAnOperationPerDataSet) {
  TMDBDataBase& s = GetMDBDataBase();
  s.ClearParams();
  s.AddTable("Kept", "KEPT");
  TAutoDatabase database(app);
  EXPECT_FALSE(database.PrepareTables());
  EXPECT_EQ(s.MDBTables().Count(), 1);
  s.SetMacroParams("CheckingNum=0000001;KORegNum=0001_0001");
  TAppProjectFactory restore = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  EXPECT_FALSE(database.PrepareTables());  // no project
  EXPECT_EQ(s.MDBTables().Count(), 0);
  app.NewProject();
  TMDProject& p = dynamic_cast<TMDAppProject&>(*app.GetCurrProject()).Project();
  TMDDatasetBase& ds = p.AddNewDatasetBase();
  ds.SetMDName("ACCOUNTS");
  ds.SetMDCaption("Сведения о счетах");
  for (const char* name : {"ACC", "OPEN"}) {
    TMDField* f = ds.AddField();
    f->SetMDName(name);
    f->TypeField = tfSTRING;
    f->WidthRecM = 20;
  }
  p.MasterStep().NumberOfCompletedTasks = 4;
  EXPECT_TRUE(database.PrepareTables());
  ASSERT_EQ(s.MDBTables().Count(), 1);
  ASSERT_EQ(s.MDBOperations().Count(), 1);
  EXPECT_EQ(s.MDBTables().GetItem(0)->TableId(), "ACCOUNTS");
  // The caption reads back through the table's object as it was given.
  EXPECT_EQ(s.MDBTables().GetItem(0)->TableName(), Utf8ToCp1251("Сведения о счетах"));
  EXPECT_EQ(s.MDBOperations().GetItem(0)->DatasetId, "ACCOUNTS");
  EXPECT_EQ(s.MDBOperations().GetItem(0)->MDBFieldLinks().Count(), 2);
  EXPECT_NE(s.MDBTables().GetItem(0)->CreateSQL().find("OPEND"), std::string::npos) << s.MDBTables().GetItem(0)->CreateSQL();
  EXPECT_EQ(p.MasterStep().NumberOfCompletedTasks, 0);
  s.ClearParams();
  SetAppProjectFactory(restore);
}

}  // namespace
}  // namespace zavek
