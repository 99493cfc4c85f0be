/*
 * Compares the table names, file names and SQL that TMDBTable builds with the exact text expected
 * of them. The driver, the connection parameters and the macros sit in the database object from
 * GetMDBDataBase(), so a test changes them there and then calls Prepare on the tables. The first
 * half works on the ACCOUNTS table of the shipped model. The second half builds tables from a data
 * set made in the test, or from a create text set by hand, and reads back the normalised text and
 * the column definitions. Refusals are compared by message through ErrorOf.
 */
#include "database/MDBTable.h"

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "database/DbNames.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Calendar.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"

namespace zavek {
namespace {

using test::DatabaseTest;
using test::k4927UModel;
using test::kDefaultModel;

// FInfo starts empty and is filled by the first call of Accounts(), so tests that make their own
// tables run without a model. UseDriver reaches only the tables listed in the database object; a
// TMDBTable declared locally in a test has to be prepared by that test.
class MDBTableTest : public DatabaseTest {
 protected:
  // The ACCOUNTS table of the shipped default model, prepared.
  TMDBTable& Accounts() {
    // Without the check a second call would load the model again over the table that the test
    // already holds by reference and may have changed.
    if (!FInfo.MetaLoaded()) LoadShipped(FInfo, kDefaultModel);
    return *FInfo.TableByDSId("ACCOUNTS");
  }
  // Every table prepared again for another driver.
  void UseDriver(const std::string& driverId) {
    TMDBDataBase& db = GetMDBDataBase();
    // The whole connection is given as one string of Key=Value parts. Prepare then follows for
    // each table, so that the texts are built for the new driver.
    db.SetDBConnectParams("DriverID=" + driverId + ";User_Name=sa;Database=zavek;Server=127.0.0.1");
    for (int i = 0; i < db.MDBTables().Count(); ++i) db.MDBTables().GetItem(i)->Prepare(db, false);
  }
  TMetaDBInfo FInfo;
};

// The name is the template with both placeholders filled in and the postfix added at the end. The
// value of KORegNum holds an underscore itself, so 0000001 and 0001_0001 give
// OZ_0000001_0001_0001.
TEST_F(MDBTableTest, NamesComeFromTheTemplateTheNumbersAndTheMacros) {
  TMDBTable& t = Accounts();
  EXPECT_EQ(t.DBTableNameTempl(), "OZ_@CheckingNum@_@KORegNum@");
  EXPECT_EQ(t.DBTableName(TMDBTable::tblPostfixNone), "OZ_0000001_0001_0001");
  EXPECT_EQ(t.DBTableName(TMDBTable::tblPostfixBad), "OZ_0000001_0001_0001_BAD");
  EXPECT_EQ(t.DBTableName(TMDBTable::tblPostfixArchives), "OZ_0000001_0001_0001_ARCHIVES");
  // A number set on the table takes effect at once, without another Prepare, and changes its own
  // part only: the rest of the name is still 0001_0001.
  t.SetCheckingNum("0000009");
  EXPECT_EQ(t.DBTableName(""), "OZ_0000009_0001_0001");
  t.SetKORegNum("0002_0003");
  EXPECT_EQ(t.DBTableName("_FILES"), "OZ_0000009_0002_0003_FILES");
  // File names are the table name with its postfix and then an extension, so the files of the work
  // table and of the _BAD table can lie in one folder without a clash.
  EXPECT_EQ(t.InsertDataFileName(""), "OZ_0000009_0002_0003.txt");
  EXPECT_EQ(t.InsertLogFileName("_BAD"), "OZ_0000009_0002_0003_BAD.log");
  EXPECT_EQ(t.FormatFileName(""), "OZ_0000009_0002_0003.fmt");
  EXPECT_EQ(t.BatchFileName(""), "OZ_0000009_0002_0003.bat");
  EXPECT_EQ(t.DropSQLText("_EXCLUDE"), "drop table OZ_0000009_0002_0003_EXCLUDE");
  // Preparing again for Oracle keeps the two numbers set above. Only the extension changes, from
  // .fmt to .ctl, which is the control file of SQL*Loader.
  UseDriver("ORACLE");
  EXPECT_EQ(t.FormatFileName(""), "OZ_0000009_0002_0003.ctl");
}

// A table without a create text has an empty name. That is not refused here, although
// IsValidDbName is false for an empty string: the file names and DropSQLText fall back to fixed
// words, and CreateSQLText gives an empty text.
TEST_F(MDBTableTest, AnEmptyNameGivesTheFixedNames) {
  TMDBTable t;
  t.Prepare(GetMDBDataBase(), false);
  EXPECT_EQ(t.InsertDataFileName(""), "TABLE_NAME_TEMP.txt");
  EXPECT_EQ(t.InsertLogFileName(""), "LOG_NAME_TEMP.txt");
  EXPECT_EQ(t.FormatFileName(""), "FMT_NAME_TEMP.fmt");
  EXPECT_EQ(t.BatchFileName(""), "BATCH_NAME_TEMP.txt");
  EXPECT_EQ(t.DropSQLText(""), "DROP_SQL_TEMP.txt");
  EXPECT_EQ(t.CreateSQLText("", apmZAVEKOLM), "");
  // The fixed name of the format file follows the driver as well, so the extension is chosen apart
  // from the table name.
  GetMDBDataBase().SetDBConnectParams("DriverID=ORACLE");
  t.Prepare(GetMDBDataBase(), false);
  EXPECT_EQ(t.FormatFileName(""), "FMT_NAME_TEMP.ctl");
}

TEST_F(MDBTableTest, NamesThatCannotStandUnquotedAreRefusedBeforeAnyText) {
  struct Case {
    const char* Name;
    bool Valid;
  };
  // The name ОЗ_1 is written in Cyrillic letters and fails, since only Latin ones count. OZ.dbo
  // fails because a dot would divide it into a schema and a table.
  const Case cases[] = {
      {"OZ_0000001_0001_0001", true}, {"_x9", true},     {"a", true},     {"1OZ", false},  {"OZ-1", false},
      {"OZ 1", false},                {"OZ_1;drop", false}, {"ОЗ_1", false}, {"", false},    {"OZ.dbo", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDbName(c.Name), c.Valid) << c.Name;
  // Both sides of the length limit: 128 characters pass and 129 do not. The refusal text below
  // quotes the same limit, so the two have to change together.
  EXPECT_TRUE(IsValidDbName(std::string(128, 'A')));
  EXPECT_FALSE(IsValidDbName(std::string(129, 'A')));

  TMDBTable& t = Accounts();
  // The setter accepts this text without complaint. The check is made when a name is built from
  // it, here OZ_1;drop_0001_0001, so each method that puts the name into a text has to go through
  // that check.
  t.SetCheckingNum("1;drop");
  const std::string refusal =
      "Недопустимое имя таблицы БД \"OZ_1;drop_0001_0001\": допускаются латинские буквы, цифры и знак \"_\", не "
      "более 128 символов, и имя не может начинаться с цифры.";
  EXPECT_EQ(ErrorOf([&] { t.DBTableName(""); }), refusal);
  // CreateSQLText puts a heading of its own and a line break before the refusal, while DropSQLText
  // and ClearSQLText pass it on unchanged.
  EXPECT_EQ(ErrorOf([&] { t.CreateSQLText("", apmZAVEKOLM); }),
            "Ошибка составления запроса на создание таблицы OZ_1;drop_0001_0001 в TMDBTable.CreateSQLText().\r\n" +
                refusal);
  EXPECT_EQ(ErrorOf([&] { t.DropSQLText(""); }), refusal);
  EXPECT_EQ(ErrorOf([&] { t.ClearSQLText(""); }), refusal);
  // The message quotes the name together with its postfix. The expected text is therefore cut at
  // the closing quote, found as the quote followed by a colon, and _FILES is put in before it.
  EXPECT_EQ(ErrorOf([&] { t.InsertSQLText("_FILES"); }), refusal.substr(0, refusal.find("\":")) + "_FILES" +
                                                             refusal.substr(refusal.find("\":")));
  // The bulk statement adds a heading too, so the refusal is only searched for inside the message.
  // File names are built from the same table name and are refused with it.
  EXPECT_NE(ErrorOf([&] { t.BulkInsertSQLText("/tmp", "", ""); }).find(refusal), std::string::npos);
  EXPECT_NE(ErrorOf([&] { t.InsertDataFileName(""); }), "(no exception)");
}

// The two long texts are compared with stored files. The shorter checks use rfind with position 0,
// which gives 0 only when the text begins with the expected words.
TEST_F(MDBTableTest, CreateTextsOfTheWorkAndRejectedTables) {
  TMDBTable& t = Accounts();
  test::ExpectGoldenText("OZ_0000001_0001_0001.sql", t.CreateSQLText(TMDBTable::tblPostfixNone, apmZAVEKOLM));
  test::ExpectGoldenText("OZ_0000001_0001_0001_BAD.sql", t.CreateSQLText(TMDBTable::tblPostfixBad, apmZAVEKOLM));
  // The text is chosen by the postfix in any letter case; the name takes
  // the postfix as given.
  EXPECT_EQ(t.CreateSQLText("_exclude", apmZAVEKOLM)
                .rfind("create table OZ_0000001_0001_0001_exclude ( ACCOUNT varchar(34) not null,OPEND date null,", 0),
            0u);
  // The work mode for supervised organisations has no row identifiers.
  EXPECT_EQ(t.CreateSQLText("_Bad", apmZAVEKKO)
                .rfind("create table OZ_0000001_0001_0001_Bad (ACCOUNT varchar(4000), OPEND varchar(4000), ", 0),
            0u);
  // In the _BAD table the columns are varchar(4000) whatever their type in the model: OPEND is a
  // date in the _exclude text and a varchar here. This work mode puts ROWGUID first, which the
  // mode before it does not.
  EXPECT_EQ(t.CreateSQLText("_BAD", apmZAVEKTORV)
                .rfind("create table OZ_0000001_0001_0001_BAD (ROWGUID varchar(36) null , ACCOUNT varchar(4000), ", 0),
            0u);
}

// A ZVK_ name passed as the postfix is a whole table name, so nothing of ACCOUNTS appears in the
// text. It is matched in any letter case but written in capitals: zvk_ds_messages gives
// ZVK_DS_MESSAGES.
TEST_F(MDBTableTest, ServiceTablesAndTheDialectsTypeWords) {
  TMDBTable& t = Accounts();
  struct Case {
    const char* Driver;
    const char* Postfix;
    const char* Text;
  };
  // In the PostgreSQL text the advisory lock is held until the transaction ends. A second run
  // waits there, and then "if not exists" lets it pass over the table that the first one made.
  const Case cases[] = {
      {"MSSQL", "ZVK_MESSAGES",
       "create table ZVK_MESSAGES (ID int IDENTITY (1,1) NOT NULL,SESS_ID int,N int,DATASET varchar(255),DESCR "
       "varchar(4000),HASH_CFG varchar(128))"},
      {"MSSQL", "zvk_ds_messages", "create table ZVK_DS_MESSAGES (ROW_GUID varchar(36),MESS_ID int)"},
      {"MSSQL", "_ARCHIVES",
       "create table OZ_0000001_0001_0001_ARCHIVES (AGUID varchar(32),NAME varchar(255),FULLNAME varchar(4000),FSIZE "
       "numeric(20,0),DATECREATE date,DATEMODIFY date,DATEOPEN date)"},
      {"ORACLE", "ZVK_DS_MESSAGES", "create table ZVK_DS_MESSAGES (ROW_GUID varchar2(36),MESS_ID int)"},
      {"ORACLE", "_ARCHIVES",
       "create table OZ_0000001_0001_0001_ARCHIVES (AGUID varchar2(32),NAME varchar2(255),FULLNAME "
       "varchar2(4000),FSIZE numeric(20,0),DATECREATE date,DATEMODIFY date,DATEOPEN date)"},
      // Made in turn by runs that prepare one database at once.
      {"PG", "ZVK_MESSAGES",
       "do $$ begin perform pg_advisory_xact_lock(4927001); create table if not exists ZVK_MESSAGES (ID int generated "
       "by default as identity NOT NULL,SESS_ID int,N int,DATASET varchar(255),DESCR varchar(4000),HASH_CFG "
       "varchar(128)); end $$"},
  };
  for (const Case& c : cases) {
    UseDriver(c.Driver);
    EXPECT_EQ(t.CreateSQLText(c.Postfix, apmZAVEKOLM), c.Text) << c.Driver << " " << c.Postfix;
  }
  UseDriver("ORACLE");
  // The type word changes in the rejected table too. The comma before ACCOUNT shows that another
  // column stands in front of it in this work mode.
  EXPECT_NE(t.CreateSQLText("_BAD", apmZAVEKOLM).find(", ACCOUNT varchar2(4000), "), std::string::npos);
  // PostgreSQL runs the shipped models' own texts with its type words.
  UseDriver("PG");
  // PostgreSQL has no DATETIME2, so the TIME column has to come out as timestamp, with its
  // precision of 3. The second check makes sure that the word is left nowhere else in the text.
  const std::string accountings = FInfo.TableByDSId("ACCOUNTINGS")->CreateSQLText("", apmZAVEKOLM);
  EXPECT_NE(accountings.find(",TIME timestamp(3),"), std::string::npos) << accountings;
  EXPECT_EQ(accountings.find("DATETIME2"), std::string::npos);
}

TEST_F(MDBTableTest, ClearInsertAndParameterTexts) {
  TMDBTable& t = Accounts();
  struct Case {
    const char* Mode;
    const char* Text;
  };
  // The mode is read with outer blanks and letter case ignored. A mode other than truncate or
  // delete, such as Drop or an empty one, gives an empty text.
  const Case modes[] = {{" truncate ", "truncate table OZ_0000001_0001_0001"},
                        {"Delete", "delete from OZ_0000001_0001_0001"},
                        {"Drop", ""},
                        {"", ""}};
  for (const Case& c : modes) {
    t.SetClearMode(c.Mode);
    t.Prepare(GetMDBDataBase(), false);
    EXPECT_EQ(t.ClearSQLText(""), c.Text) << c.Mode;
  }
  // The columns, the :names and the vector from SetInsertParams share one order, ten for _FILES
  // and seven for _ARCHIVES. A column added in one place only would shift the values after it, so
  // the checks below go by position: p[4] is FSIZE.
  EXPECT_EQ(t.InsertSQLText("_FILES"),
            "insert into OZ_0000001_0001_0001_FILES (FGUID, AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, "
            "DATEOPEN, HASHCALC, HASHENTRY) values (:FGUID, :AGUID, :NAME, :FULLNAME, :FSIZE, :DATECREATE, "
            ":DATEMODIFY, :DATEOPEN, :HASHCALC, :HASHENTRY)");
  EXPECT_EQ(t.InsertSQLText("_ARCHIVES"),
            "insert into OZ_0000001_0001_0001_ARCHIVES (AGUID, NAME, FULLNAME, FSIZE, DATECREATE, DATEMODIFY, "
            "DATEOPEN) values (:AGUID, :NAME, :FULLNAME, :FSIZE, :DATECREATE, :DATEMODIFY, :DATEOPEN)");
  EXPECT_EQ(t.InsertSQLText("_files").rfind("insert into OZ_0000001_0001_0001_files (FGUID, ", 0), 0u);
  EXPECT_EQ(t.InsertSQLText("_BAD"), "");

  TMDEFileAttributes file;
  file.GUID = "G1";
  file.SetFileName("ACC.TXT");
  file.SetFullName("/in/ACC.TXT");
  // This size does not fit in 32 bits, so a narrower type anywhere on the way to the parameter
  // would show.
  file.FileSize = 1234567890123;
  ASSERT_TRUE(TryEncodeDate(2025, 3, 1, file.DateCreate));
  // Dates are counted in days, so adding 0.5 moves midnight to 12:00:00.000 of the same day.
  file.DateModify = file.DateCreate + 0.5;
  file.DateOpen = 0;  // unknown
  file.SetHashCalc("H1");
  file.SetHashEntry("H2");
  std::vector<TDbParam> p = t.SetInsertParams(file, "_FILES");
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0].Text, "G1");
  EXPECT_EQ(p[2].Text, "ACC.TXT");
  EXPECT_EQ(p[4].Kind, TDbParam::Type::Integer);
  EXPECT_EQ(p[4].Integer, 1234567890123);
  EXPECT_EQ(p[5].Text, "2025-03-01 00:00:00.000");
  EXPECT_EQ(p[6].Text, "2025-03-01 12:00:00.000");
  // A zero date is sent as NULL and not as the first day of the calendar. The parameter keeps the
  // kind DateTime, so its type is still known when it has no value.
  EXPECT_TRUE(p[7].IsNull);
  EXPECT_EQ(p[7].Kind, TDbParam::Type::DateTime);
  EXPECT_EQ(p[9].Text, "H2");
  // A file in an archive has no dates of its own.
  file.ArchGUID = "A1";
  // A non-empty ArchGUID is what marks the file as part of an archive. The two dates that gave
  // texts above are still set in the record, yet they now go out as NULL.
  p = t.SetInsertParams(file, "_files");
  for (int i : {5, 6, 7}) {
    EXPECT_TRUE(p[static_cast<size_t>(i)].IsNull);
    EXPECT_EQ(p[static_cast<size_t>(i)].Kind, TDbParam::Type::DateTime);
  }
  file.ArchFileName = "A.ZIP";
  file.ArchFileSize = 5;
  file.ArchDateCreate = file.DateCreate;
  // The same record now gives its archive side: p[0] is A1 and no longer G1, and p[3] is 5. The
  // archive's modification date was never set, so p[5] is NULL.
  p = t.SetInsertParams(file, "_ARCHIVES");
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0].Text, "A1");
  EXPECT_EQ(p[1].Text, "A.ZIP");
  EXPECT_EQ(p[3].Integer, 5);
  EXPECT_EQ(p[4].Text, "2025-03-01 00:00:00.000");
  EXPECT_TRUE(p[5].IsNull);
  // The work table is not filled through these parameters, so an empty postfix gives an empty
  // vector and not an exception.
  EXPECT_TRUE(t.SetInsertParams(file, "").empty());
}

TEST_F(MDBTableTest, BulkInsertStatement) {
  TMDBTable& t = Accounts();
  const std::string dir = "/srv/zavek/Temp/0123456789ABCDEF0123456789ABCDEF";
  // The date order becomes a statement of its own in front of the bulk insert. The data file and
  // the format file are both looked for in the given folder, under the names that
  // InsertDataFileName and FormatFileName give.
  EXPECT_EQ(t.BulkInsertSQLText(dir, "ymd", ""),
            "set dateformat ymd\r\nbulk insert OZ_0000001_0001_0001 from "
            "'/srv/zavek/Temp/0123456789ABCDEF0123456789ABCDEF/OZ_0000001_0001_0001.txt' with (datafiletype = 'char', "
            "codepage = '1251', formatfile = '/srv/zavek/Temp/0123456789ABCDEF0123456789ABCDEF/"
            "OZ_0000001_0001_0001.fmt', firstrow = 1, keepnulls, maxerrors = 0, rows_per_batch = 10000, tablock)");
  test::ExpectGoldenText("OZ_0000001_0001_0001_BAD.bulk.sql", t.BulkInsertSQLText(dir + "/", "", "_BAD"));
  // A quote in the folder stays inside the literal; a date order must be one.
  EXPECT_NE(t.BulkInsertSQLText("/srv/o'brien", "", "").find("from '/srv/o''brien/OZ_0000001_0001_0001.txt'"),
            std::string::npos);
  // The date order goes into the text as a bare word, where doubling a quote would not help, so an
  // unknown one is refused.
  EXPECT_EQ(ErrorOf([&] { t.BulkInsertSQLText(dir, "ymd;drop", ""); }),
            "Ошибка составления запроса на BULK INSERT для MS SQL Server в TMDBTable.BulkInsertSQLText().\r\n"
            "Недопустимый порядок даты \"ymd;drop\".");
}

// ---- From a project's data set

struct TColumnCase {
  const char* Name;
  enumTypeField Type;
  // M is the full width and N the number of digits after the point. Types that take no width have
  // 0 in both.
  int M, N;
  bool NotNull;
};

// Makes a data set with one field for each case, links the fields to a new operation and returns
// the create text made from both. The text names its columns after the fields. The caption differs
// from the name on purpose of the checks: messages about a field quote the caption.
std::string CreateFromDataSet(TMDBTable& table, const char* dataSet, const std::vector<TColumnCase>& columns) {
  TMDDatasetBase ds;
  ds.SetMDName(dataSet);
  ds.SetMDCaption("Набор данных");
  TMDBOperation& op = GetMDBDataBase().AddOperation(dataSet, "");
  for (const TColumnCase& c : columns) {
    TMDField* f = ds.AddField();
    f->SetMDName(c.Name);
    f->TypeField = c.Type;
    f->WidthRecM = c.M;
    f->WidthRecN = c.N;
    // A true EmptyValue comes out as "not null" in the create text, as the columns I9 and S show.
    f->AttributeDS()->EmptyValue = c.NotNull;
    op.AddFieldLink(*f, "");
  }
  return table.CreateSQLText(ds, op.MDBFieldLinks());
}

// The widths stand at the edges of the types. Nine digits always fit INT and ten may not; eighteen
// always fit BIGINT, and nineteen become NUMERIC(19). DECIMAL ends at 38 digits, so 40 and 45 are
// both cut to 38. The field OPEN becomes OPEND, because OPEN is a reserved word.
TEST_F(MDBTableTest, CreateTextFromADataSetFollowsTheFieldTypes) {
  TMDBTable& table = GetMDBDataBase().AddTable("Счета", "ACCOUNTS");
  const std::string text = CreateFromDataSet(table, "accounts",
                                             {{"I9", tfINT, 9, 0, true},
                                              {"I10", tfINT, 10, 0, false},
                                              {"I18", tfINT, 18, 0, false},
                                              {"I19", tfINT, 19, 0, false},
                                              {"R4045", tfREAL, 40, 45, false},
                                              {"R222", tfREAL, 22, 2, false},
                                              {"S", tfSTRING, 34, 0, true},
                                              {"D", tfDATE, 0, 0, false},
                                              {"T", tfTIME, 0, 0, false},
                                              {"DT", tfDATETIME, 0, 0, false},
                                              {"OPEN", tfDATE, 0, 0, false}});
  // The placeholders stay in this text, since it is a template: the numbers are put in later, when
  // a name is asked for.
  EXPECT_EQ(text,
            "create table OZ_@CheckingNum@_@KORegNum@ (I9 INT not null,I10 BIGINT null,I18 BIGINT null,I19 "
            "NUMERIC(19) null,R4045 DECIMAL(38,38) null,R222 DECIMAL(22,2) null,S VARCHAR(34) not null,D DATE null,T "
            "TIME null,DT DATETIME2 null,OPEND DATE null)\r\n");
  EXPECT_EQ(table.TablePrefix(), "OZ");
  // The prefix stays with the table.
  EXPECT_EQ(CreateFromDataSet(table, "DEMANDS", {{"A", tfINT, 1, 0, false}}),
            "create table OZ_@CheckingNum@_@KORegNum@ (A INT null)\r\n");
  struct Prefix {
    const char* DataSet;
    const char* Prefix;
  };
  // Known data sets have short prefixes, found in any letter case, and an unknown one gives its
  // own name in capitals. Each round needs a new table, because a table keeps the first prefix it
  // was given.
  for (const Prefix& p : {Prefix{"DEMANDS", "OS"}, Prefix{"Accountings", "OP"}, Prefix{"payments", "PAYMENTS"}}) {
    TMDBTable other;
    CreateFromDataSet(other, p.DataSet, {{"A", tfINT, 1, 0, false}});
    EXPECT_EQ(other.TablePrefix(), p.Prefix);
  }
}

TEST_F(MDBTableTest, CreateTextFromADataSetRefusesUnknownTypesAndUnsafeNames) {
  TMDBTable table;
  EXPECT_EQ(ErrorOf([&] { CreateFromDataSet(table, "ACCOUNTS", {{"X", tfNONE, 1, 0, false}}); }),
            "Ошибка в TMDBTable.CreateSQLText.\r\nТип данных для поля X таблицы Набор данных не поддерживается.");
  EXPECT_NE(ErrorOf([&] { CreateFromDataSet(table, "ACCOUNTS", {{"A int); drop table X; --", tfINT, 1, 0, false}}); })
                .find("Недопустимое имя столбца БД"),
            std::string::npos);
  // With no short prefix known for it, the data set's name becomes the table name and fails the
  // check. The two refused calls before left no prefix on the table; a kept OZ would have hidden
  // this name.
  EXPECT_NE(ErrorOf([&] { CreateFromDataSet(table, "Счета", {{"A", tfINT, 1, 0, false}}); })
                .find("Недопустимое имя таблицы БД \"Счета\""),
            std::string::npos);
}

// CreateFromDataSet gives the table its prefix OZ. With Embedding true, Prepare builds the name
// from that prefix and passes over SOMETHING_ELSE in the create text.
TEST_F(MDBTableTest, InAnAutomationServerAPrefixedTableIsNamedFromItsPrefix) {
  TMDBTable& table = GetMDBDataBase().AddTable("Счета", "ACCOUNTS");
  CreateFromDataSet(table, "ACCOUNTS", {{"A", tfINT, 1, 0, false}});
  table.SetCreateSQL("create table SOMETHING_ELSE (A int)");
  GetMDBDataBase().SetMacroParams("CheckingNum=0000003;KORegNum=0003_0003");
  table.Prepare(GetMDBDataBase(), /*Embedding=*/true);
  EXPECT_EQ(table.DBTableNameTempl(), "OZ_@CheckingNum@_@KORegNum@");
  EXPECT_EQ(table.DBTableName(""), "OZ_0000003_0003_0003");
}

// ---- Normalising and column definitions

TEST_F(MDBTableTest, NormalisedTextsOfTheShippedModels) {
  for (const char* name : {kDefaultModel, k4927UModel}) {
    // One FInfo serves both models, so the first has to be dropped before the second is loaded, or
    // the tables of both could end up in one golden text.
    FInfo.Clear();
    LoadShipped(FInfo, name);
    std::string all;
    const TMDBTables& tables = FInfo.MDBDatabase()->MDBTables();
    for (int i = 0; i < tables.Count(); ++i) all += tables.GetItem(i)->CreateSQL() + "\r\n";
    test::ExpectGoldenText(std::string(name) + ".normalized.sql", all);
  }
}

TEST_F(MDBTableTest, NormalisingRemovesCommentsBreaksBlanksAndBrackets) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // A comment ends at its line break, so it has to be removed while the breaks are still there.
  // Otherwise the text after "-- a" would go with it, column B included. Blanks around a comma go,
  // but one blank next to a round bracket stays, and a text of comments alone becomes empty.
  const Case cases[] = {
      {"-- heading\r\ncreate table [T] (\r\n\tA int , -- a\r\n  B  varchar(3)\r\n)",
       "create table T ( A int,B varchar(3) )"},
      {"create table T (A int) -- to the end", "create table T (A int)"},
      {"  create   table T ( A int ,B int )  ", "create table T ( A int,B int )"},
      {"--only a comment", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.In;
    TMDBTable::NormalizeSQLText(text);
    EXPECT_EQ(text, c.Out) << c.In;
  }
}

TEST_F(MDBTableTest, ColumnDefinitionsTakeTheirTypesInTableOrder) {
  TMDBTable t;
  t.SetCreateSQL(
      "create table T (Acc varchar(34) not null,Big BIGINT,Stamp DATETIME2(3),Day date,At time,Sum numeric(38,18) not "
      "null,Dec DECIMAL(10,2),Ora VARCHAR2(10),Num int,Other char(2))");
  t.Prepare(GetMDBDataBase(), false);
  struct Case {
    const char* Name;
    TMDBFieldType Type;
    int Size;
    bool Required;
  };
  // Size is taken for string types only, so numeric(38,18) has 0. BIGINT and char are types the
  // list does not know and become ftUnknown without an error. DATETIME2(3) must not be taken for a
  // date, although its name begins like one.
  const Case cases[] = {
      {"Acc", ftString, 34, true}, {"Big", ftUnknown, 0, false}, {"Stamp", ftDateTime, 0, false},
      {"Day", ftDate, 0, false},   {"At", ftTime, 0, false},     {"Sum", ftFloat, 0, true},
      {"Dec", ftFloat, 0, false},  {"Ora", ftString, 10, false}, {"Num", ftInteger, 0, false},
      {"Other", ftUnknown, 0, false},
  };
  ASSERT_EQ(t.FieldDefs().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(t.FieldDefs()[i].Name, cases[i].Name);
    EXPECT_EQ(t.FieldDefs()[i].DataType, cases[i].Type);
    EXPECT_EQ(t.FieldDefs()[i].Size, cases[i].Size);
    EXPECT_EQ(t.FieldDefs()[i].Required, cases[i].Required);
  }
  EXPECT_EQ(t.FieldDefsStr()[0], "ACC VARCHAR(34) NOT NULL");
  // The comma inside the brackets is kept as "|", because commas divide the column list:
  // numeric(38,18) would otherwise fall into two columns.
  EXPECT_EQ(t.FieldDefsStr()[5], "SUM NUMERIC(38|18) NOT NULL");
  // The last definition runs to the end of the create text and so keeps the bracket that closes
  // the table.
  EXPECT_EQ(t.FieldDefsStr().back(), "OTHER CHAR(2))");
  EXPECT_EQ(t.GetFieldDef("ora")->Size, 10);

  t.SetCreateSQL("create table T (A varchar(MAX))");
  // The width of a string column has to be a whole number, so MAX is refused with the conversion
  // error under the method's own heading.
  EXPECT_EQ(ErrorOf([&] { t.PrepFieldDefs(); }),
            "Ошибка в методе TMDBTable.PrepFieldDefs().\r\n'MAX' is not a valid integer value");
}

}  // namespace
}  // namespace zavek
