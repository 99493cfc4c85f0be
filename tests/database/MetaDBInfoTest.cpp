/*
 * Checks how a database load model is read from XML, looked up and saved, and how its connection
 * strings, macros and passwords are taken apart. Each TMetaDBInfo is a view on one process-wide
 * TMDBDataBase, reached by GetMDBDataBase(), while the mark that a model is loaded belongs to the
 * TMetaDBInfo itself. A loaded TMetaDBInfo answers a further LoadFromFile with true and reads
 * nothing, so a test that loads twice through one object calls Clear() in between. Whole models
 * are compared by their serialized bytes, smaller rules by tables of cases run in a loop.
 */
#include "database/MetaDBInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/kernel/FixedConstsA.h"
#include "DbTestSupport.h"
#include "platform/FileIO.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"

namespace zavek {
namespace {

using test::DatabaseTest;
using test::k4927UModel;
using test::kDefaultModel;
using test::ShippedModel;

// The settings as the binary tree form writes them (with the model's element
// names registered, as for a file).
std::string ModelBytes() {
  // Named so that it lives until the function returns; a temporary would be gone before
  // ObjectBytes runs. The bytes come from the shared settings, so they show whatever model is
  // there now, whichever TMetaDBInfo loaded it.
  TMetaDBClassesScope classes(GetMDBDataBase());
  return TSyBinarySerializer::ObjectBytes(GetMDBDataBase());
}

using test::SmallModel;
using test::WriteModel;

class MetaDBInfoTest : public DatabaseTest {};

// ---- The shipped models

TEST_F(MetaDBInfoTest, ShippedModelsHoldTheirTablesColumnsAndLinks) {
  struct Table {
    const char* Id;
    const char* Name;
    // Also the expected number of field links, since the model links every column once.
    size_t Columns;
  };
  struct Model {
    const char* File;
    std::vector<Table> Tables;
    const char* TimeFormat;
    const char* DateTimeFormat;
  };
  const Model models[] = {
      {kDefaultModel,
       {{"ACCOUNTS", "Информация об открытых и закрытых счетах", 18},
        {"DEMANDS", "Информация о счетах. Остатки", 16},
        {"ACCOUNTINGS", "Информация о счетах. Операции", 30}},
       "yyyy-mm-dd hh.mm.ss",
       "yyy-mm-dd hh.mm.ss"},
      {k4927UModel,
       {{"U_ACCOUNTINGS", "Информация о счетах. Операции", 60},
        {"U_DEMANDS", "Информация о счетах. Остатки и обороты", 16},
        {"U_ACCOUNTS", "Информация об открытых, действовавших и закрытых счетах", 40}},
       "hh:mm:ss",
       "yyyy-mm-dd hh:mm:ss"},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.File);
    // A new object per pass starts as not loaded, so the second model is really read. The settings
    // behind it are shared, and the exact table count below shows that nothing of the first model
    // stays.
    TMetaDBInfo info;
    LoadShipped(info, m.File);
    TMDBDataBase& db = *info.MDBDatabase();
    // The counts are asserted, not just expected, because the loop below takes tables by index.
    // Tables are compared by position, so their order in the file matters too.
    ASSERT_EQ(db.MDBTables().Count(), static_cast<int>(m.Tables.size()));
    ASSERT_EQ(db.MDBOperations().Count(), static_cast<int>(m.Tables.size()));
    for (size_t i = 0; i < m.Tables.size(); ++i) {
      const TMDBTable& t = *db.MDBTables().GetItem(static_cast<int>(i));
      EXPECT_EQ(t.TableId(), m.Tables[i].Id);
      EXPECT_EQ(t.TableName(), m.Tables[i].Name);
      EXPECT_EQ(t.FieldDefs().size(), m.Tables[i].Columns);
      EXPECT_TRUE(t.Recreate());
      EXPECT_TRUE(t.DropIfEmpty());
      // These four settings are the same in both shipped models and equal what AddTable gives a
      // new table.
      EXPECT_EQ(t.ClearMode(), "Truncate");
      EXPECT_EQ(t.TableBadFieldsLen(), 4000);
      // One link per column, each to a column of the table.
      const TMDBOperation* op = info.OperationByDSId(m.Tables[i].Id);
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(op->TableId, m.Tables[i].Id);
      EXPECT_EQ(op->MDBFieldLinks().Count(), static_cast<int>(m.Tables[i].Columns));
      for (int j = 0; j < op->MDBFieldLinks().Count(); ++j)
        EXPECT_NE(t.GetFieldDef(op->MDBFieldLinks().GetItem(j)->TableFieldId), nullptr);
    }
    const TMDBInsertParams& o = db.MDBInsertParams();
    EXPECT_TRUE(o.KeepNulls);
    EXPECT_EQ(o.MaxErrors, 0);
    EXPECT_EQ(o.RowsPerBatch, 10000);
    EXPECT_TRUE(o.TabLock);
    EXPECT_EQ(o.CharacterSet, "1251");
    EXPECT_EQ(o.DateFormat, "yyyy-mm-dd");
    EXPECT_EQ(o.TimeFormat, m.TimeFormat);
    EXPECT_EQ(o.DateTimeFormat, m.DateTimeFormat);
    EXPECT_EQ(db.DriverId(), "MSSQL");
    EXPECT_EQ(db.UserName(), "sa");
    EXPECT_EQ(db.Database(), "zavek");
    EXPECT_EQ(db.Server(), "127.0.0.1");
    EXPECT_EQ(db.LoginTimeout(), "1");
    EXPECT_EQ(db.GetMacroVal("CheckingNum"), "0000001");
    EXPECT_EQ(db.GetMacroVal("KORegNum"), "0001_0001");
  }
}

// Looks up links in both directions, then the type, widths and null flag of single columns.
TEST_F(MetaDBInfoTest, ShippedLinksCarryTheirRenamesAndTypes) {
  TMetaDBInfo info;
  LoadShipped(info, kDefaultModel);
  EXPECT_EQ(info.TableFieldIdOf("ACCOUNTS", "ACCOUNTS", "OPEN"), "OPEND");
  // The ids and the field name match in any case, but the result keeps the model's own spelling:
  // "close" finds "CLOSED".
  EXPECT_EQ(info.TableFieldIdOf("accounts", "Accounts", "close"), "CLOSED");
  // DATA and SUM are not in the reserved word list, so AddFieldLink would leave them alone; DATA1
  // and SUM1 can come only from the links written in the model.
  EXPECT_EQ(info.TableFieldIdOf("DEMANDS", "DEMANDS", "DATA"), "DATA1");
  EXPECT_EQ(info.TableFieldIdOf("ACCOUNTINGS", "ACCOUNTINGS", "SUM"), "SUM1");
  EXPECT_EQ(info.DatasetFieldIdOf("ACCOUNTS", "ACCOUNTS", "OPEND"), "OPEN");
  // Both ids exist, but no operation joins this pair, so the answer is an empty string and not an
  // error.
  EXPECT_EQ(info.TableFieldIdOf("ACCOUNTS", "DEMANDS", "OPEN"), "");
  // Without this the second load would return at once and the U_ tables below would not be found.
  info.Clear();
  LoadShipped(info, k4927UModel);
  struct Link {
    const char* Table;
    const char* Column;
    enumTypeField Type;
    // Width and number of decimals: O_AMN has 22 and 2. A date or date-time column has no width
    // and reads as -1 and 0.
    int M, N;
    bool NotNull;
  };
  const Link links[] = {
      {"U_ACCOUNTINGS", "RECID", tfINT, 20, 0, false},    {"U_ACCOUNTINGS", "O_AMN", tfREAL, 22, 2, false},
      {"U_ACCOUNTINGS", "O_DT", tfDATE, -1, 0, true},     {"U_ACCOUNTINGS", "O_TM", tfDATETIME, -1, 0, false},
      {"U_ACCOUNTINGS", "CRE_C_INN", tfSTRING, 12, 0, false}, {"U_ACCOUNTINGS", "DBE_C_INN", tfSTRING, 255, 0, false},
      {"U_DEMANDS", "A", tfSTRING, 34, 0, true},          {"U_ACCOUNTS", "A_SX", tfINT, 1, 0, false},
  };
  for (const Link& l : links) {
    SCOPED_TRACE(l.Column);
    const TMDBOperation* op = info.OperationByDSId(l.Table);
    ASSERT_NE(op, nullptr);
    const TMDBFieldLink* found = nullptr;
    for (int j = 0; j < op->MDBFieldLinks().Count(); ++j)
      if (op->MDBFieldLinks().GetItem(j)->TableFieldId == l.Column) found = op->MDBFieldLinks().GetItem(j);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->TypeField, l.Type);
    EXPECT_EQ(found->WidthRecM, l.M);
    EXPECT_EQ(found->WidthRecN, l.N);
    // The flag called EmptyValue is true for the columns that must not be null, here O_DT and A.
    EXPECT_EQ(found->EmptyValue, l.NotNull);
  }
}

// Goes file, settings, file, settings, file: the settings must be equal after the second load, and
// the second saved text equal to the first. The saved text is not compared with the shipped file,
// which may be laid out differently.
TEST_F(MetaDBInfoTest, ShippedModelsRoundTripEqual) {
  for (const char* name : {kDefaultModel, k4927UModel}) {
    SCOPED_TRACE(name);
    TTempFolder folder("zavek_roundtrip");
    TMetaDBInfo info;
    LoadShipped(info, name);
    const std::string loaded = ModelBytes();
    // SaveToFile turns the extension to upper case, so the file is read back as "saved.XML"; on a
    // file system that tells case apart, the lower-case name would not exist.
    info.SaveToFile(folder.File("saved.xml"));
    const std::string firstSave = ReadWholeFile(folder.File("saved.XML"));
    // Empties the settings; otherwise the load would be skipped and the bytes compared with
    // themselves.
    info.Clear();
    ASSERT_TRUE(info.LoadFromFile(folder.File("saved.XML"), true, ModelRun));
    // EXPECT_TRUE on the comparison keeps a failure short, where EXPECT_EQ would print both byte
    // strings whole.
    EXPECT_TRUE(ModelBytes() == loaded);
    info.SaveToFile(folder.File("again.XML"));
    EXPECT_TRUE(ReadWholeFile(folder.File("again.XML")) == firstSave);
  }
}

// Loads one model in two spellings and expects the same bytes. Element order may change among the
// properties of an object, but the items of a list keep theirs: link A comes before link B in both
// texts.
TEST_F(MetaDBInfoTest, ElementNamesMatchInAnyCaseAndAnyOrder) {
  TTempFolder folder("zavek_variants");
  const std::string canonical = WriteModel(
      folder, "a.xml",
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MetaDBInfo>\r\n<MDBDatabase>\r\n"
      "<MacroParams>CheckingNum=0000002;KORegNum=0002_0002</MacroParams>\r\n"
      "<DBConnectParams>DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1</DBConnectParams>\r\n"
      "<MDBTables><MDBTable><TableId>T1</TableId><TableName>Таблица</TableName>"
      "<CreateSQL>create table T1_@CheckingNum@ (A int not null, B varchar(10) null)</CreateSQL>"
      "</MDBTable></MDBTables>\r\n"
      "<MDBOperations><MDBOperation><DatasetId>DS1</DatasetId><TableId>T1</TableId><MDBFieldLinks>"
      "<MDBFieldLink><DatasetFieldId>FA</DatasetFieldId><TableFieldId>A</TableFieldId></MDBFieldLink>"
      "<MDBFieldLink><DatasetFieldId>FB</DatasetFieldId><TableFieldId>B</TableFieldId></MDBFieldLink>"
      "</MDBFieldLinks></MDBOperation></MDBOperations>\r\n"
      "</MDBDatabase>\r\n</MetaDBInfo>\r\n");
  // The same model spelt otherwise: "MDBDataBase", "TableID", "DataSetID",
  // upper-case property names, and the elements of each object reordered.
  const std::string variant = WriteModel(
      folder, "b.xml",
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<metadbinfo>\r\n<MDBDataBase>\r\n"
      "<MDBOPERATIONS><mdboperation><MDBFieldLinks>"
      "<MDBFieldLink><TABLEFIELDID>A</TABLEFIELDID><DatasetFieldID>FA</DatasetFieldID></MDBFieldLink>"
      "<MDBFieldLink><TableFieldId>B</TableFieldId><DatasetFieldId>FB</DatasetFieldId></MDBFieldLink>"
      "</MDBFieldLinks><TableID>T1</TableID><DataSetID>DS1</DataSetID></mdboperation></MDBOPERATIONS>\r\n"
      "<dbconnectparams>DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1</dbconnectparams>\r\n"
      "<MDBTables><MDBTABLE><CREATESQL>create table T1_@CheckingNum@ (A int not null, B varchar(10) null)</CREATESQL>"
      "<TableName>Таблица</TableName><TableID>T1</TableID></MDBTABLE></MDBTables>\r\n"
      "<macroparams>CheckingNum=0000002;KORegNum=0002_0002</macroparams>\r\n"
      "</MDBDataBase>\r\n</metadbinfo>\r\n");
  TMetaDBInfo info;
  ASSERT_TRUE(info.LoadFromFile(canonical, true, ModelRun));
  // Taken before Clear(), as the second load overwrites the same shared settings.
  const std::string expected = ModelBytes();
  info.Clear();
  ASSERT_TRUE(info.LoadFromFile(variant, true, ModelRun));
  EXPECT_TRUE(ModelBytes() == expected);
  // Goes from data set DS1 through its operation to table T1. The physical name is the one in the
  // CREATE statement with the macro filled in: T1_@CheckingNum@ with 0000002 gives T1_0000002.
  EXPECT_EQ(info.TableByDSId("ds1")->DBTableName(""), "T1_0000002");
}

// The model names ORACLE in one element and MSSQL in the connection string. MSSQL must win with
// the type element placed before the connection string and also where SmallModel puts it, so the
// result may not depend on which element is read last.
TEST_F(MetaDBInfoTest, TheConnectionStringsDriverIdWinsOverDBServerType) {
  TTempFolder folder("zavek_servertype");
  for (bool typeFirst : {true, false}) {
    const std::string type = "<DBServerType>ORACLE</DBServerType>\r\n";
    std::string text = SmallModel("DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1", typeFirst ? "" : type);
    // Replacing zero characters is an insertion just before the connection string.
    if (typeFirst) text.replace(text.find("<DBConnectParams>"), 0, type);
    TMetaDBInfo info;
    ASSERT_TRUE(info.LoadFromFile(WriteModel(folder, "m.xml", text), true, ModelRun));
    TMDBDataBase& db = *info.MDBDatabase();
    EXPECT_EQ(db.DriverId(), "MSSQL");
    EXPECT_EQ(db.ServerType(), tsubdMSSQL);
    EXPECT_EQ(info.TableByDSId("DS1")->ServerType(), tsubdMSSQL);
    info.SaveToFile(folder.File("saved.xml"));
    // The losing value is not kept: the saved element is written from the driver in force.
    EXPECT_NE(Cp1251ToUtf8(ReadWholeFile(folder.File("saved.XML"))).find("<DBServerType>MSSQL</DBServerType>"),
              std::string::npos);
    info.Clear();
  }
}

// ---- The connection string, the macros and the reserved words

TEST_F(MetaDBInfoTest, ConnectionStringsSplitLenientlyAndReadBack) {
  // One connection string, the parts it splits into, and the two forms it is given out in:
  // ReadBack is the text that is saved, ForDriver the items handed to the driver.
  struct Case {
    const char* In;
    const char* Driver;
    const char* User;
    const char* Database;
    const char* Server;
    const char* Timeout;
    // Complete means that driver, user, password, database and server are all filled. The timeout
    // is not needed: the second case has none and still counts as complete.
    bool ReadOk;
    // Always six parts in one fixed order, the empty ones included. In these cases a part goes
    // back in quotes when its value holds a blank or a semicolon; a quote mark alone does not call
    // for it, so the value "d with its leading quote is written as it is.
    const char* ReadBack;
    // Keeps the order and spelling of the input, as in "server=s", with one exception: the
    // password item is written anew from the parsed value, so "PASSWORD=p" comes out as
    // "Password=p".
    std::vector<std::string> ForDriver;
  };
  const Case cases[] = {
      {"DriverID=MSSQL;User_Name=u;Password=p;Database=d;Server=s;LoginTimeout=5", "MSSQL", "u", "d", "s", "5", true,
       "DriverID=MSSQL;User_Name=u;Password=p;Database=d;Server=s;LoginTimeout=5",
       {"DriverID=MSSQL", "User_Name=u", "Password=p", "Database=d", "Server=s", "LoginTimeout=5"}},
      // Keys in any case, in any order.
      {"server=s;database=d;PASSWORD=p;user_name=u;driverid=MSSQL", "MSSQL", "u", "d", "s", "", true,
       "DriverID=MSSQL;User_Name=u;Password=p;Database=d;Server=s;LoginTimeout=",
       {"server=s", "database=d", "Password=p", "user_name=u", "driverid=MSSQL"}},
      // A blank ends a value unless the item is quoted; the driver still gets it whole.
      {"DriverID=MSSQL;User_Name=u;Password=p;Database=d;Server=my host", "MSSQL", "u", "d", "my", "", true,
       "DriverID=MSSQL;User_Name=u;Password=p;Database=d;Server=my;LoginTimeout=",
       {"DriverID=MSSQL", "User_Name=u", "Password=p", "Database=d", "Server=my host"}},
      // What the split unquoted goes back in quotes.
      {"DriverID=MSSQL;User_Name=u;Password=p;Database=d;\"Server=my host\"", "MSSQL", "u", "d", "my host", "", true,
       "DriverID=MSSQL;User_Name=u;Password=p;Database=d;\"Server=my host\";LoginTimeout=",
       {"DriverID=MSSQL", "User_Name=u", "Password=p", "Database=d", "\"Server=my host\""}},
      {"\"Server=s;Password=p\"", "", "", "", "s;Password=p", "", false,
       "DriverID=;User_Name=;Password=;Database=;\"Server=s;Password=p\";LoginTimeout=",
       {"\"Server=s", "Password="}},
      {"\"Server=a \"\"b\"\"\";\"Database=\"\"d\"", "", "", "\"d", "a \"b\"", "", false,
       "DriverID=;User_Name=;Password=;Database=\"d;\"Server=a \"\"b\"\"\";LoginTimeout=",
       {"\"Server=a \"\"b\"\"\"", "\"Database=\"\"d\""}},
      // Oracle never reads as complete; PostgreSQL does.
      {"DriverID=ORACLE;User_Name=u;Password=p;Database=d;Server=s", "ORACLE", "u", "d", "s", "", false,
       "DriverID=ORACLE;User_Name=u;Password=p;Database=d;Server=s;LoginTimeout=",
       {"DriverID=ORACLE", "User_Name=u", "Password=p", "Database=d", "Server=s"}},
      {"DriverID=PG;User_Name=u;Password=p;Database=d;Server=s", "PG", "u", "d", "s", "", true,
       "DriverID=PG;User_Name=u;Password=p;Database=d;Server=s;LoginTimeout=",
       {"DriverID=PG", "User_Name=u", "Password=p", "Database=d", "Server=s"}},
      // A part missing: not complete.
      {"DriverID=MSSQL;User_Name=u;Password=p;Server=s", "MSSQL", "u", "", "s", "", false,
       "DriverID=MSSQL;User_Name=u;Password=p;Database=;Server=s;LoginTimeout=",
       {"DriverID=MSSQL", "User_Name=u", "Password=p", "Server=s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    TMDBDataBase db;
    db.SetDBConnectParams(c.In);
    EXPECT_EQ(db.DriverId(), c.Driver);
    EXPECT_EQ(db.UserName(), c.User);
    EXPECT_EQ(db.Database(), c.Database);
    EXPECT_EQ(db.Server(), c.Server);
    EXPECT_EQ(db.LoginTimeout(), c.Timeout);
    EXPECT_EQ(db.CPReadOk(), c.ReadOk);
    EXPECT_EQ(db.GetDBConnectParams(), c.ReadBack);
    EXPECT_EQ(db.ConnectionItems(), c.ForDriver);
    // What is saved reads back as the same connection.
    TMDBDataBase back;
    back.SetDBConnectParams(db.GetDBConnectParams());
    EXPECT_EQ(back.DriverId(), c.Driver);
    EXPECT_EQ(back.UserName(), c.User);
    EXPECT_EQ(back.Database(), c.Database);
    EXPECT_EQ(back.Server(), c.Server);
    // The case table has no password column, so the first object's value is the reference here.
    EXPECT_EQ(back.Password(), db.Password());
    EXPECT_EQ(back.GetDBConnectParams(), c.ReadBack);
  }
  // Writing the same string again changes nothing; a new one clears the parts.
  TMDBDataBase db;
  db.SetDBConnectParams(cases[0].In);
  // Makes a second parse visible: if the same string were split again, Server would go back to
  // "s".
  db.SetServer("other");
  db.SetDBConnectParams(cases[0].In);
  EXPECT_EQ(db.Server(), "other");
  // Parts the new string does not name are emptied, not kept: "other" and the timeout "5" both go.
  db.SetDBConnectParams("DriverID=MSSQL");
  EXPECT_EQ(db.Server(), "");
  EXPECT_EQ(db.LoginTimeout(), "");
}

TEST_F(MetaDBInfoTest, MacroNumbersComeByPositionWhileExpansionGoesByName) {
  struct Case {
    const char* In;
    // Value of the first item, whatever its name; NumKO takes the second in the same way. With
    // KORegNum written first, NumCheck is "0001_0001", and the text read back puts the fixed names
    // on the swapped values.
    const char* NumCheck;
    const char* NumKO;
    const char* ReadBack;
    // Goes by name in any case, so the swapped input expands like the ordered one. A macro with no
    // value stays as written: "CheckingNum" without "=" leaves @CheckingNum@ in the text. The
    // blank after "5" is kept in NumCheck but dropped here.
    const char* Expanded;  // of "@CheckingNum@_@KORegNum@"
  };
  const Case cases[] = {
      {"CheckingNum=0000001;KORegNum=0001_0001", "0000001", "0001_0001", "CheckingNum=0000001;KORegNum=0001_0001",
       "0000001_0001_0001"},
      {"KORegNum=0001_0001;CheckingNum=0000001", "0001_0001", "0000001", "CheckingNum=0001_0001;KORegNum=0000001",
       "0000001_0001_0001"},
      {"CheckingNum=0000001", "0000001", "", "CheckingNum=0000001;KORegNum=", "0000001_@KORegNum@"},
      {"CheckingNum;KORegNum=7", "", "7", "CheckingNum=;KORegNum=7", "@CheckingNum@_7"},
      {"checkingnum=5 ; koregnum=6", "5 ", "6", "CheckingNum=5 ;KORegNum=6", "5_6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    TMDBDataBase db;
    db.SetMacroParams(c.In);
    EXPECT_EQ(db.NumCheck(), c.NumCheck);
    EXPECT_EQ(db.NumKO(), c.NumKO);
    EXPECT_EQ(db.GetMacroParams(), c.ReadBack);
    // Works on the raw macro string and needs no model, hence the static call.
    EXPECT_EQ(TMetaDBInfo::ExpandMacros(c.In, "@CheckingNum@_@KORegNum@"), c.Expanded);
  }
  // Macros may touch, as each uses up its own pair of signs: @a@ gives 1, @B@ gives 2, and the
  // unknown @c@ stays whole.
  EXPECT_EQ(TMetaDBInfo::ExpandMacros("A=1;B=2", "@a@@B@@c@"), "12@c@");
}

TEST_F(MetaDBInfoTest, ReservedWordsAreTheServersListWithGroupTwice) {
  const auto words = MsSqlReservedWords();
  // The list has 186 entries but 185 distinct words. A new word has to be entered in this count
  // and in the text below.
  EXPECT_EQ(words.size(), 186u);
  EXPECT_EQ(std::count(words.begin(), words.end(), "GROUP"), 2);
  // The set sorts as well as removing the double, so the order of the list itself is not checked.
  // The underscore sorts after the capital letters, which is why IDENTITYCOL comes before
  // IDENTITY_INSERT in the expected text.
  const std::set<std::string_view> distinct(words.begin(), words.end());
  const std::string expected =
      "ADD ALL ALTER AND ANY AS ASC AUTHORIZATION BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY CASCADE CASE CHECK "
      "CHECKPOINT CLOSE CLUSTERED COALESCE COLLATE COLUMN COMMIT COMPUTE CONSTRAINT CONTAINS CONTAINSTABLE CONTINUE "
      "CONVERT CREATE CROSS CURRENT CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER CURSOR DATABASE DBCC "
      "DEALLOCATE DECLARE DEFAULT DELETE DENY DESC DISK DISTINCT DISTRIBUTED DOUBLE DROP DUMP ELSE END ERRLVL ESCAPE "
      "EXCEPT EXEC EXECUTE EXISTS EXIT EXTERNAL FETCH FILE FILLFACTOR FOR FOREIGN FREETEXT FREETEXTTABLE FROM FULL "
      "FUNCTION GOTO GRANT GROUP HAVING HOLDLOCK HOME IDENTITY IDENTITYCOL IDENTITY_INSERT IF IN INDEX INNER INSERT "
      "INTERSECT INTO IS JOIN KEY KILL LEFT LIKE LINENO LOAD MERGE NATIONAL NOCHECK NONCLUSTERED NOT NULL NULLIF OF "
      "OFF OFFSETS ON OPEN OPENDATASOURCE OPENQUERY OPENROWSET OPENXML OPTION OR ORDER OUTER OVER PERCENT PIVOT PLAN "
      "PRECISION PRIMARY PRINT PROC PROCEDURE PUBLIC RAISERROR READ READTEXT RECONFIGURE REFERENCES REPLICATION "
      "RESTORE RESTRICT RETURN REVERT REVOKE RIGHT ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE SCHEMA SECURITYAUDIT SELECT "
      "SEMANTICKEYPHRASETABLE SEMANTICSIMILARITYDETAILSTABLE SEMANTICSIMILARITYTABLE SESSION_USER SET SETUSER "
      "SHUTDOWN SOME STATISTICS SYSTEM_USER TABLE TABLESAMPLE TEXTSIZE THEN TO TRAN TRANSACTION TRIGGER TRUNCATE "
      "TRY_CONVERT TSEQUAL UNION UNIQUE UNPIVOT UPDATE UPDATETEXT USE USER VALUES VARYING VIEW WAITFOR WHEN WHERE "
      "WHILE WITH WITHIN WRITETEXT";
  std::string joined;
  for (std::string_view w : distinct) joined += (joined.empty() ? "" : " ") + std::string(w);
  EXPECT_EQ(joined, expected);
}

// With no column given, the link takes the field's name; a reserved word then gets a D at its end.
// The same holds for a given column, so SELECT becomes SELECTD. The match is exact in case: "open"
// is left alone while OPEN turns into OPEND.
TEST_F(MetaDBInfoTest, FieldLinksStepAroundReservedWords) {
  struct Case {
    const char* FieldName;
    const char* Column;  // given
    const char* Expected;
  };
  const Case cases[] = {
      {"OPEN", "", "OPEND"}, {"CLOSE", "", "CLOSED"}, {"open", "", "open"},   {"ACCOUNT", "", "ACCOUNT"},
      {"X", "SELECT", "SELECTD"}, {"X", "ACC", "ACC"},
  };
  // An empty table id falls back to the data set id.
  TMDBOperation& op = GetMDBDataBase().AddOperation("DS", "");
  EXPECT_EQ(op.TableId, "DS");
  for (const Case& c : cases) {
    TMDDatasetBase ds;
    TMDField* f = ds.AddField();
    f->SetMDName(c.FieldName);
    f->TypeField = tfREAL;
    f->WidthRecM = 22;
    f->WidthRecN = 2;
    // The link's flag comes from the field's data set attribute, while the type and widths come
    // from the field itself.
    f->AttributeDS()->EmptyValue = true;
    const TMDBFieldLink& link = op.AddFieldLink(*f, c.Column);
    EXPECT_EQ(link.TableFieldId, c.Expected) << c.FieldName;
    EXPECT_EQ(link.DatasetFieldId, c.FieldName);
    EXPECT_EQ(link.TypeField, tfREAL);
    EXPECT_EQ(link.WidthRecM, 22);
    EXPECT_TRUE(link.EmptyValue);
  }
}

TEST_F(MetaDBInfoTest, TablesBuiltFromADataSetTakeTheirDefaults) {
  // The display name comes first and the id second, the reverse of the usual id and name order.
  TMDBTable& t = GetMDBDataBase().AddTable("Счета", "ACCOUNTS");
  EXPECT_EQ(t.TableId(), "ACCOUNTS");
  EXPECT_EQ(t.TableName(), "Счета");
  EXPECT_TRUE(t.Recreate());
  EXPECT_EQ(t.ClearMode(), "Truncate");
  EXPECT_TRUE(t.DropIfEmpty());
  EXPECT_EQ(t.TableBadFieldsLen(), 4000);
  // A given table id is kept; only an empty one is replaced by the data set id.
  EXPECT_EQ(GetMDBDataBase().AddOperation("DS", "T").TableId, "T");
}

TEST_F(MetaDBInfoTest, ReadableTypesOfLinks) {
  struct Case {
    enumTypeField Type;
    int M, N;
    const char* Text;
  };
  // A real shows width and decimals, an integer and a string the width alone, and dates and times
  // no width at all. tfNONE and tfUNKNOWN share one text.
  const Case cases[] = {
      {tfDATE, 0, 0, "Дата"},          {tfTIME, 0, 0, "Время"},         {tfDATETIME, 0, 0, "Дата и время"},
      {tfREAL, 22, 2, "Число(22.2):1"}, {tfINT, 9, 0, "Целое(9):1"},    {tfSTRING, 34, 0, "Строка(34)"},
      {tfNONE, 0, 0, "Неопределенный"}, {tfUNKNOWN, 0, 0, "Неопределенный"},
  };
  for (const Case& c : cases) {
    TMDBFieldLink link;
    link.TypeField = c.Type;
    link.WidthRecM = c.M;
    link.WidthRecN = c.N;
    EXPECT_EQ(link.TypeInfo(), c.Text);
  }
}

// ---- Lookups against a data set

TEST_F(MetaDBInfoTest, NotLinkedColumnsAndFieldsAreListed) {
  TTempFolder folder("zavek_links");
  TMetaDBInfo info;
  ASSERT_TRUE(info.LoadFromFile(WriteModel(folder, "m.xml", SmallModel()), true, ModelRun));
  const TMDBTable* table = info.TableByDSId("DS1");
  ASSERT_NE(table, nullptr);
  TMDODataset ds(nullptr, GetAppParams());
  // FA is linked and so not listed. FC has no link and is reported; FD, made with efafSetOn, is
  // not reported. Column B is reported because the data set has no field for it.
  test::FillDataSet(ds, "DS1", {{"FA"}, {"FC"}, {"FD", tfSTRING, efafSetOn}});
  EXPECT_EQ(info.GetNotLinkedFieldDefsForTable(ds, table), "B");
  EXPECT_EQ(info.GetNotLinkedFieldsForND(ds, table), "FC");
  // A null table is allowed and gives an empty list.
  EXPECT_EQ(info.GetNotLinkedFieldDefsForTable(ds, nullptr), "");
  EXPECT_EQ(info.GetNotLinkedFieldsForND(ds, nullptr), "");
  // A data set no operation links to the table: the model's own table for it
  // and the table asked about close the message.
  TMDODataset other(nullptr, GetAppParams());
  test::FillDataSet(other, "DS2", {{"FA"}});
  // Unlike a null table, a table that no operation joins to the data set is an error. The model
  // has no table for DS2, so the first of the two ids that close the message is empty.
  EXPECT_EQ(ErrorOf([&] { info.GetNotLinkedFieldsForND(other, table); }),
            "Идентификатор НД \"DS2\" из конфигурационного файла и/или идентификатор рабочей таблицы БД \"T1\" не "
            "найден(ы) ни в одной из описаных в xml-файле операций. \"\" <> \"T1\"");
  EXPECT_EQ(info.TableByDSId("DS2"), nullptr);
  // Found in any case, but the id comes back as the model spells it.
  EXPECT_EQ(info.OperationByDSId("ds1")->DatasetId, "DS1");
}

// ---- Loading and saving

TEST_F(MetaDBInfoTest, BadModelsAreRefusedWithTheirReasonAndChangeNothing) {
  // Each case is one way for a load to fail, with a piece of the reason that must reach the log.
  struct Case {
    const char* Name;
    std::string Text;  // empty: no file at all
    const char* Reason;
  };
  const std::string table = "<MDBTables><MDBTable><TableId>T1</TableId><CreateSQL>%s</CreateSQL></MDBTable></MDBTables>";
  // Puts the statement in place of the "%s" mark by plain text replacement, so signs in the SQL
  // are not read as a format.
  auto withTable = [&](const std::string& sql) {
    std::string t = table;
    t.replace(t.find("%s"), 2, sql);
    return "<MetaDBInfo><MDBDatabase>" + t + "</MDBDatabase></MetaDBInfo>";
  };
  const Case cases[] = {
      {"missing.xml", "", "Файл описания модели загрузки в БД \"missing.xml\" отсутствует или поврежден."},
      {"text.xml", "это не XML", "Сбой разбора SAX-парсером файла"},
      {"cut.xml", "<MetaDBInfo><MDBDatabase><MDBTables>", "Сбой разбора SAX-парсером файла"},
      {"foreign.xml", "<PROJECT><MDBDatabase/></PROJECT>", "отсутствует или поврежден."},
      {"class.xml", "<MetaDBInfo><MDBDatabase><MDBTables><Foo><A>1</A></Foo></MDBTables></MDBDatabase></MetaDBInfo>",
       "Class Foo not found"},
      {"nodb.xml", "<MetaDBInfo><Note>1</Note></MetaDBInfo>", "нет элемента MDBDatabase"},
      {"noid.xml",
       "<MetaDBInfo><MDBDatabase><MDBTables><MDBTable><TableName>T</TableName></MDBTable></MDBTables>"
       "</MDBDatabase></MetaDBInfo>",
       "нет значения элемента TableId"},
      {"nolist.xml", withTable("create table T"), "Ошибка в методе TMDBTable.PrepFieldDefs()."},
      {"max.xml", withTable("create table T (A varchar(MAX))"),
       "Ошибка в методе TMDBTable.PrepFieldDefs().\r\n'MAX' is not a valid integer value"},
      {"taken.xml", "<MetaDBInfo><MDBDatabase><MDBTables Assigned=\"False\"/></MDBDatabase></MetaDBInfo>",
       "read-only"},
      // A model as an item would hold the one database that holds it.
      {"inner.xml",
       "<MetaDBInfo><MDBDatabase><MDBOperations><MDBOperation><DataSetID>A</DataSetID><MDBFieldLinks>"
       "<MetaDBInfo><MDBDatabase/></MetaDBInfo></MDBFieldLinks></MDBOperation></MDBOperations>"
       "</MDBDatabase></MetaDBInfo>",
       "Class MetaDBInfo not found"},
  };
  TTempFolder folder("zavek_bad");
  TMetaDBInfo info;
  // Gives the failing loads something to damage: the settings must still hold this model after
  // each case, even when the bad file breaks off halfway, as "cut.xml" does.
  LoadShipped(info, kDefaultModel);
  const std::string before = ModelBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // With no text nothing is written, and the bare name is used as the path of a file that does
    // not exist.
    const std::string path = c.Text.empty() ? std::string(c.Name) : WriteModel(folder, c.Name, c.Text);
    // Made anew in each pass so that the count of one entry covers this load alone.
    TCapturedLog log;
    // Not loaded itself, although info has filled the shared settings, so it does read the file.
    // It goes away at the end of the pass, and the next pass still expects the settings unchanged.
    TMetaDBInfo other;
    EXPECT_FALSE(other.LoadFromFile(path, true, ModelRun));
    EXPECT_FALSE(other.MetaLoaded());
    ASSERT_EQ(log.Entries.size(), 1u);
    // A search pinned to position 0 tests that the text starts with this: a heading line with the
    // path, then the reason.
    EXPECT_EQ(log.Entries[0].Text.rfind("Ошибка чтения файла " + path + "\r\n", 0), 0u) << log.Entries[0].Text;
    EXPECT_NE(log.Entries[0].Text.find(c.Reason), std::string::npos) << log.Entries[0].Text;
    EXPECT_TRUE(ModelBytes() == before);
  }
}

TEST_F(MetaDBInfoTest, ALoadedModelIsNotReadAgainNorReadInAnAutomationServer) {
  TTempFolder folder("zavek_once");
  TMetaDBInfo info;
  LoadShipped(info, kDefaultModel);
  EXPECT_TRUE(info.MetaLoaded());
  // True here means that a model is in place, not that this file was read: the three shipped
  // tables remain, and not the single one of the small model.
  EXPECT_TRUE(info.LoadFromFile(WriteModel(folder, "m.xml", SmallModel()), true, ModelRun));
  EXPECT_EQ(info.MDBDatabase()->MDBTables().Count(), 3);
  info.Clear();
  EXPECT_FALSE(info.MetaLoaded());
  EXPECT_EQ(info.MDBDatabase()->MDBTables().Count(), 0);
  // With Embedding set and ExecAUTO not, the load reports success but reads nothing, so a true
  // result does not prove that there are tables.
  ModelRun.Embedding = true;
  EXPECT_TRUE(info.LoadFromFile(folder.File("m.xml"), true, ModelRun));
  EXPECT_EQ(info.MDBDatabase()->MDBTables().Count(), 0);
  // With both flags set the file is read. The skipped call before did not mark the model as
  // loaded, or this one would be skipped too.
  ModelRun.ExecAUTO = true;
  EXPECT_TRUE(info.LoadFromFile(folder.File("m.xml"), true, ModelRun));
  EXPECT_EQ(info.MDBDatabase()->MDBTables().Count(), 1);
}

TEST_F(MetaDBInfoTest, EveryModelShowsTheOneProcessWideSettings) {
  TMetaDBInfo first;
  LoadShipped(first, kDefaultModel);
  TMetaDBInfo second;
  EXPECT_EQ(second.MDBDatabase(), first.MDBDatabase());
  EXPECT_EQ(second.MDBDatabase(), &GetMDBDataBase());
  // The settings name one owner, the TMetaDBInfo built last, although both objects point to them.
  EXPECT_EQ(GetMDBDataBase().Owner(), &second);
  // Finds a table without having loaded anything, as the lookup goes to the shared settings.
  EXPECT_EQ(second.TableByDSId("DEMANDS")->TableId(), "DEMANDS");
}

TEST_F(MetaDBInfoTest, SavingWritesTheUpperCaseExtensionThroughATemporarySibling) {
  TTempFolder folder("zavek_save");
  TMetaDBInfo info;
  LoadShipped(info, kDefaultModel);
  // An older file under the upper-case name, so that the save has to replace it and not just
  // create one.
  WriteFileAtomic(folder.File("model.XML"), "old");
  info.SaveToFile(folder.File("model.xml"));
  EXPECT_EQ(folder.Entries(), 1);  // replaced in place, no sibling left
  // The file is in windows-1251 while the Russian text in these checks is UTF-8, so it is
  // converted before searching.
  const std::string saved = Cp1251ToUtf8(ReadWholeFile(folder.File("model.XML")));
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MetaDBInfo>\r\n", 0), 0u);
  EXPECT_NE(saved.find("<MacroParams>"), std::string::npos);
  // The password part is there but empty: the model gave none, and one that comes from elsewhere
  // is not written into it.
  EXPECT_NE(saved.find("<DBConnectParams>DriverID=MSSQL;User_Name=sa;Password=;Database=zavek;Server=127.0.0.1;"
                       "LoginTimeout=1</DBConnectParams>"),
            std::string::npos);
  EXPECT_NE(saved.find("<TableName>Информация об открытых и закрытых счетах</TableName>"), std::string::npos);
}

// The table keeps the script as written and fills in the macros on each read, so a later change of
// a number shows at once. Edit mode turns the filling off for reading; saving writes the raw text
// whatever the mode.
TEST_F(MetaDBInfoTest, ScriptsReadWithMacrosButSaveAsWritten) {
  TTempFolder folder("zavek_scripts");
  TMetaDBInfo info;
  LoadShipped(info, kDefaultModel);
  TMDBTable& t = *info.TableByDSId("ACCOUNTS");
  t.SetAfterAppendData("update OZ_@CheckingNum@_@KORegNum@ set RECID = 0");
  EXPECT_EQ(t.AfterAppendData(), "update OZ_0000001_0001_0001 set RECID = 0");
  t.SetEditMode(true);
  EXPECT_EQ(t.AfterAppendData(), "update OZ_@CheckingNum@_@KORegNum@ set RECID = 0");
  t.SetEditMode(false);
  // Changes the number for this table: the script now has 7 in place of 0000001, while KORegNum
  // still comes from the model.
  t.SetCheckingNum("7");
  EXPECT_EQ(t.AfterAppendData(), "update OZ_7_0001_0001 set RECID = 0");
  // Edit mode is off here, so a save that went through the reading form would lose the macros for
  // good.
  info.SaveToFile(folder.File("m.XML"));
  EXPECT_NE(ReadWholeFile(folder.File("m.XML")).find("update OZ_@CheckingNum@_@KORegNum@ set RECID = 0"),
            std::string::npos);
}

// ---- Passwords

TEST_F(MetaDBInfoTest, TheShippedLoginKeepsItsPasswordOutsideTheModel) {
  TTempFolder folder("zavek_pw");
  TMetaDBInfo info;
  LoadShipped(info, kDefaultModel);
  TMDBDataBase& db = *info.MDBDatabase();
  EXPECT_EQ(db.Password(), "Hbvkotrmz580");
  EXPECT_TRUE(db.CPReadOk());
  EXPECT_EQ(db.GetDBConnectParams(),
            "DriverID=MSSQL;User_Name=sa;Password=;Database=zavek;Server=127.0.0.1;LoginTimeout=1");
  // These items go to the driver and so must hold the password, unlike GetDBConnectParams() just
  // above.
  const std::vector<std::string> items = info.GetConnectParams();
  EXPECT_NE(std::find(items.begin(), items.end(), "Password=Hbvkotrmz580"), items.end());
  info.SaveToFile(folder.File("m.XML"));
  EXPECT_EQ(ReadWholeFile(folder.File("m.XML")).find("Hbvkotrmz580"), std::string::npos);
  // A password given by the user is used, never saved.
  db.SetPassword("Typed1");
  EXPECT_EQ(db.Password(), "Typed1");
  info.SaveToFile(folder.File("m.XML"));
  EXPECT_EQ(ReadWholeFile(folder.File("m.XML")).find("Typed1"), std::string::npos);
}

// The file holds lines of login=password or login@server=password, with # for a comment. A
// password in the connection string comes first, then the line for login and server, then the one
// for the login alone.
TEST_F(MetaDBInfoTest, TheCredentialsFileGivesPasswordsOnlyWhenItsOwnerAloneCanReadIt) {
  const std::string file = Config().File("zavek/database-credentials");
  std::filesystem::create_directories(Config().File("zavek"));
  WriteFileAtomic(file, "# logins\r\nsa=FromFile1\r\nsa@127.0.0.1=FromFile2\r\nreader=R3\r\n");
  // The mode is set outright so that the result does not depend on the one WriteFileAtomic gives a
  // new file.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  struct Case {
    const char* Connect;
    const char* Password;
  };
  const Case cases[] = {
      {"DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1", "FromFile2"},
      {"DriverID=MSSQL;User_Name=sa;Database=zavek;Server=db.local", "FromFile1"},
      {"DriverID=MSSQL;User_Name=reader;Database=zavek;Server=db.local", "R3"},
      {"DriverID=MSSQL;User_Name=nobody;Database=zavek;Server=db.local", ""},
      {"DriverID=MSSQL;User_Name=sa;Password=Inline;Database=zavek;Server=127.0.0.1", "Inline"},
  };
  for (const Case& c : cases) {
    TMDBDataBase db;
    db.SetDBConnectParams(c.Connect);
    EXPECT_EQ(db.Password(), c.Password) << c.Connect;
    // All other parts are filled in these strings, so being complete hangs on the password alone.
    EXPECT_EQ(db.CPReadOk(), std::string(c.Password) != "") << c.Connect;
  }
  // Readable by others: refused, with a note that shows no password.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  TCapturedLog log;
  TMDBDataBase db;
  db.SetDBConnectParams(cases[0].Connect);
  EXPECT_EQ(db.Password(), "");
  EXPECT_FALSE(db.CPReadOk());
  ASSERT_FALSE(log.Entries.empty());
  EXPECT_NE(log.Entries[0].Text.find("доступен для чтения другим пользователям"), std::string::npos);
  // All entries are checked, not just the note about access, as later ones could show a password
  // too.
  for (const auto& e : log.Entries) EXPECT_EQ(e.Text.find("FromFile"), std::string::npos);
}

// A password written in the model's own connection string belongs to the model, so saving keeps
// it. That differs from one taken from outside or set by SetPassword() on a model without one.
TEST_F(MetaDBInfoTest, APasswordTheModelHeldIsSavedBackButNeverLogged) {
  TTempFolder folder("zavek_pwmodel");
  TMetaDBInfo info;
  ASSERT_TRUE(info.LoadFromFile(
      WriteModel(folder, "m.xml",
                 SmallModel("DriverID=MSSQL;User_Name=sa;Password=Own5;Database=zavek;Server=127.0.0.1")),
      true, ModelRun));
  EXPECT_EQ(info.MDBDatabase()->Password(), "Own5");
  info.SaveToFile(folder.File("saved.XML"));
  EXPECT_NE(ReadWholeFile(folder.File("saved.XML")).find("Password=Own5;"), std::string::npos);
  // A model that fails to load names its connection string in the reason:
  // the log gets it without the password.
  std::string broken = SmallModel("DriverID=MSSQL;User_Name=sa;Password=Own5;Database=zavek;Server=127.0.0.1");
  // Inserts, by replacing zero characters, a table list with an unknown class, so that the load
  // fails while the connection string with its password is still in the text.
  broken.replace(broken.find("<MDBTables>"), 0, "<MDBTables><Unknown><A>1</A></Unknown></MDBTables>");
  TCapturedLog log;
  // A second object is needed: info is already loaded and would return true without reading the
  // broken file.
  TMetaDBInfo other;
  EXPECT_FALSE(other.LoadFromFile(WriteModel(folder, "broken.xml", broken), true, ModelRun));
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_NE(log.Entries[0].Text.find("Class Unknown not found"), std::string::npos);
  EXPECT_EQ(log.Entries[0].Text.find("Own5"), std::string::npos) << log.Entries[0].Text;
}

}  // namespace
}  // namespace zavek
