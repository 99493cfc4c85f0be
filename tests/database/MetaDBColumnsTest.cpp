// The load model against a live table, over a strict recording connection
// that answers as MS SQL Server does: the column cache, the format and
// control files, and the correction with its question.
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "DbTestSupport.h"
#include "FakeDbConnection.h"
#include "database/DBStatementRunner.h"
#include "database/MetaDBInfo.h"
#include "metadata/model/MDODataset.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::DatabaseTest;
using test::kDefaultModel;
using test::OneTableModel;
using test::TFakeDbConnection;
using TLive = TFakeDbConnection::TLiveColumn;

// Two objects play the database. Connection tells the model whether it is connected at all, and
// FConnection answers the statements that FRunner sends. A test can therefore switch the first off
// and check that nothing reached the second.
class MetaDBColumnsTest : public DatabaseTest {
 protected:
  MetaDBColumnsTest() : FFolder("zavek_columns"), FRunner(FConnection, {{"Driver", "FreeTDS"}}) {
    Connection.SetConnected(true);
  }
  void LoadModel(const std::string& text) {
    // A failed ASSERT leaves only this helper and not the test that called it, so later failures
    // in the same test may come from a model that did not load.
    ASSERT_TRUE(FInfo.LoadFromFile(test::WriteModel(FFolder, "model.xml", text), true, ModelRun));
  }
  TMDBTable& Table(const char* dataSet = "DS1") { return *FInfo.TableByDSId(dataSet); }

  TTempFolder FFolder;
  TFakeDbConnection FConnection;
  // FRunner is built on FConnection, so it has to stay below it: members are made in the order of
  // their declaration and destroyed in reverse.
  TDBStatementLevels FRunner;
  TMetaDBInfo FInfo{Connection};
};

// ---- The column cache

TEST_F(MetaDBColumnsTest, ColumnListsComeFromTwoLevelsAndAreKeptPerTableAndPostfix) {
  LoadShipped(FInfo, kDefaultModel);
  TMDBTable& accounts = *FInfo.TableByDSId("ACCOUNTS");
  // Each entry gives the name, whether the column may be null, and whether it is computed. OPEND
  // gives the name alone and counts as nullable and not computed.
  FConnection.ExpectMsSqlColumns("zavek", "OZ_0000001_0001_0001",
                                 {{"ACCOUNT", false}, {"OPEND"}, {"RECID", false, true}});
  const TTableColumns& columns = FInfo.GetTableColumns(accounts, "", &FRunner);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].Name, "ACCOUNT");
  // Positions are counted from 1, as in the database catalogue, while the vector starts at 0. The
  // position is what the format file writes, so the two must not be mixed up.
  EXPECT_EQ(columns[0].Info.fOrdPos, 1);
  EXPECT_FALSE(columns[0].Info.fIsNullable);
  EXPECT_TRUE(columns[1].Info.fIsNullable);
  EXPECT_EQ(columns[2].Info.fOrdPos, 3);
  EXPECT_TRUE(columns[2].Info.fIsComputing);
  EXPECT_EQ(FConnection.Connects, 1);
  // One statement asks for the list and one more for each column, so three columns take four.
  EXPECT_EQ(FConnection.Statements.size(), 4u);
  // Asked again: from the cache, no statement.
  EXPECT_EQ(FInfo.GetTableColumns(accounts, "", &FRunner).size(), 3u);
  EXPECT_EQ(FConnection.Statements.size(), 4u);
  // Another postfix and another table have lists of their own.
  FConnection.ExpectMsSqlColumns("zavek", "OZ_0000001_0001_0001_BAD", {{"ROWGUID"}});
  EXPECT_EQ(FInfo.GetTableColumns(accounts, "_BAD", &FRunner).size(), 1u);
  FConnection.ExpectMsSqlColumns("zavek", "OS_0000001_0001_0001", {{"DATA1"}, {"ACCOUNT"}});
  EXPECT_EQ(FInfo.GetTableColumns(*FInfo.TableByDSId("DEMANDS"), "", &FRunner).size(), 2u);
  // Both earlier lists are still kept after others were added. No answer is prepared for these two
  // calls, so a statement sent here would have nothing to match.
  EXPECT_EQ(FInfo.GetTableColumns(accounts, "", &FRunner).size(), 3u);
  EXPECT_EQ(FInfo.GetTableColumns(accounts, "_BAD", &FRunner).size(), 1u);
  // Each model keeps its own cache; it goes with Clear.
  TMetaDBInfo other(Connection);
  // The table object is the same one as above, yet this model asks again and gets one column while
  // FInfo still has three. The cache therefore belongs to the model and not to the table.
  FConnection.ExpectMsSqlColumns("zavek", "OZ_0000001_0001_0001", {{"ACCOUNT"}});
  EXPECT_EQ(other.GetTableColumns(accounts, "", &FRunner).size(), 1u);
}

TEST_F(MetaDBColumnsTest, AnEmptyListIsAskedForAgainAndNothingIsAskedWithoutAConnection) {
  LoadShipped(FInfo, kDefaultModel);
  TMDBTable& accounts = *FInfo.TableByDSId("ACCOUNTS");
  // An empty answer is returned but not kept. If it were, a table created after the first question
  // would go on looking as if it had no columns.
  FConnection.ExpectMsSqlColumns("zavek", "OZ_0000001_0001_0001", {});
  EXPECT_TRUE(FInfo.GetTableColumns(accounts, "", &FRunner).empty());
  FConnection.ExpectMsSqlColumns("zavek", "OZ_0000001_0001_0001", {{"ACCOUNT"}});
  EXPECT_EQ(FInfo.GetTableColumns(accounts, "", &FRunner).size(), 1u);
  Connection.SetConnected(false);
  EXPECT_TRUE(FInfo.GetTableColumns(accounts, "_EXCLUDE", &FRunner).empty());
  // One statement for the empty list, then two for the list of one column. The call without a
  // connection adds none and returns an empty list instead of failing.
  EXPECT_EQ(FConnection.Statements.size(), 3u);
}

// PostgreSQL folds unquoted names to small letters, so the table created as T1_0000002 is stored
// as t1_0000002. The catalogue compares exactly, and a question with the capital T would find no
// columns.
TEST_F(MetaDBColumnsTest, PostgreSqlLooksUpTheFoldedName) {
  LoadModel(OneTableModel("create table T1_@CheckingNum@ (A int)", {{"FA", "A"}},
                          "DriverID=PG;User_Name=zavek;Database=zavek;Server=127.0.0.1"));
  FConnection.Expect(
      "select column_name, ordinal_position, is_nullable from information_schema.columns where table_schema = "
      "current_schema() and table_name = 't1_0000002' order by ordinal_position",
      {{std::string("a"), std::string("1"), std::string("NO")}});
  // The second statement uses the column name just as the first one returned it, already folded,
  // and is sent once for each column.
  FConnection.Expect(
      "select case when is_generated = 'ALWAYS' then 1 else 0 end from information_schema.columns where "
      "table_schema = current_schema() and table_name = 't1_0000002' and column_name = 'a'",
      {{std::string("0")}});
  const TTableColumns& columns = FInfo.GetTableColumns(Table(), "", &FRunner);
  ASSERT_EQ(columns.size(), 1u);
  // The lists compare names with letter case ignored.
  EXPECT_EQ(IndexOfColumn(columns, "A"), 0);
}

TEST_F(MetaDBColumnsTest, AFileNumberThatIsNoNamePartIsRefusedBeforeAnyStatement) {
  LoadShipped(FInfo, kDefaultModel);
  TMDBTable& accounts = *FInfo.TableByDSId("ACCOUNTS");
  accounts.SetCheckingNum("1;drop");
  EXPECT_NE(ErrorOf([&] { FInfo.GetTableColumns(accounts, "", &FRunner); }).find("Недопустимое имя таблицы БД"),
            std::string::npos);
  TMDODataset ds(nullptr, GetAppParams());
  test::FillDataSet(ds, "ACCOUNTS", {{"ACCOUNT"}});
  // The format file needs the table's name before anything else, so the same refusal comes out of
  // it, under a heading of its own.
  EXPECT_NE(ErrorOf([&] { FInfo.GetBIFmtText(ds, "/tmp", "", ";", "\r\n", &FRunner); })
                .find("Ошибка подготовки файла формата для BULK INSERT в TMDBTable.GetBIFmtText().\r\nНедопустимое имя"),
            std::string::npos);
  EXPECT_THROW(FInfo.CorrectFieldsDefsAndSQL(ds, &FRunner), Exception);
  // The database name goes into the catalogue statement of MS SQL Server:
  // it is checked as well.
  accounts.SetCheckingNum("");
  // The number was cleared first, which makes the table name valid again and leaves the database
  // name as the only thing to refuse.
  GetMDBDataBase().SetDatabase("za-vek");
  EXPECT_NE(ErrorOf([&] { FInfo.GetTableColumns(accounts, "", &FRunner); }).find("Недопустимое имя базы данных \"za-vek\""),
            std::string::npos);
  // The checks come before the connection is opened, so a bad name costs neither a statement nor a
  // connect.
  EXPECT_TRUE(FConnection.Statements.empty());
  EXPECT_EQ(FConnection.Connects, 0);
}

// ---- Format and control files

TEST_F(MetaDBColumnsTest, FormatFileOfTheRejectedTableBeginsWithTheRowIdentifier) {
  LoadShipped(FInfo, kDefaultModel);
  TMDODataset ds(nullptr, GetAppParams());
  test::FillDataSet(ds, "ACCOUNTS",
                    {{"ACCOUNT"}, {"OPEN", tfDATE}, {"CLOSE", tfDATE}, {"AGREE_NUM"}, {"AGREE_DATE", tfDATE},
                     {"TNAME"}, {"TNAME_2"}, {"BIK"}, {"SWIFT"}, {"INN"}, {"KPP"}, {"OGRN"}, {"OPEN_NALOG", tfDATE},
                     {"CLOSE_NALOG", tfDATE}, {"PR_KONS", tfINT}, {"ACCOUNT_KONS"}, {"RECID", tfINT}, {"FILEKOGUID"}});
  std::vector<TLive> live = {{"ROWGUID"}};
  // The live list is taken from the model's own definitions with ROWGUID put in front. ROWGUID has
  // no field in the data set, which is the case this golden file is about.
  for (const TMDBFieldDef& d : FInfo.TableByDSId("ACCOUNTS")->FieldDefs()) live.push_back({d.Name});
  FConnection.ExpectMsSqlColumns("zavek", "OZ_0000001_0001_0001_BAD", live);
  test::ExpectGoldenText("OZ_0000001_0001_0001_BAD.fmt",
                         FInfo.GetBIFmtText(ds, "/srv/zavek/Temp/X", "_BAD", ";", "\r\n", &FRunner));
}

// After the version and the number of fields comes one line for each field of the data file: its
// number, type, prefix length, length, terminator, server column, column name and collation. The
// last field ends with the record delimiter in place of the field delimiter, and control
// characters are written as visible escapes.
TEST_F(MetaDBColumnsTest, FormatFileLinesEndInTheRecordDelimiterAndShowMissingColumns) {
  LoadModel(OneTableModel("create table T1_@CheckingNum@ (A int, B varchar(10), C date)",
                          {{"FA", "A"}, {"FB", "B"}, {"FC", "C"}}));
  TMDODataset ds(nullptr, GetAppParams());
  test::FillDataSet(ds, "DS1", {{"FA"}, {"FB"}, {"FC"}});
  FConnection.ExpectMsSqlColumns("zavek", "T1_0000002", {{"A"}, {"B"}, {"C"}});
  EXPECT_EQ(FInfo.GetBIFmtText(ds, "/d", "", ";", "\r\n", &FRunner),
            "10.0\r\n3\r\n"
            "1\tSQLCHAR\t0\t0\t;\t1\tA\t\"\"\r\n"
            "2\tSQLCHAR\t0\t0\t;\t2\tB\t\"\"\r\n"
            "3\tSQLCHAR\t0\t0\t\\r\\n\t3\tC\t\"\"\r\n");
  // The column of FB is missing from the live table: server column 0 with
  // no name. Tabs and backslashes are written as escapes.
  FConnection.ExpectMsSqlColumns("zavek", "T1_0000002_EXCLUDE", {{"A"}, {"C"}});
  // The count stays 3, because the value of FB is still in the data file and has to be read past.
  // C is the third field but the second column of this table, so its line pairs 3 with 2. The
  // record delimiter is a backslash and a line feed: the first is doubled and the second becomes
  // \n.
  EXPECT_EQ(FInfo.GetBIFmtText(ds, "/d", "_EXCLUDE", "\t", "\\\n", &FRunner),
            "10.0\r\n3\r\n"
            "1\tSQLCHAR\t0\t0\t\\t\t1\tA\t\"\"\r\n"
            "2\tSQLCHAR\t0\t0\t\\t\t0\t\t\"\"\r\n"
            "3\tSQLCHAR\t0\t0\t\\\\\\n\t2\tC\t\"\"\r\n");
  // A data set with no table in the model is an error and not an empty format file, which would
  // only fail later in the loader.
  TMDODataset none(nullptr, GetAppParams());
  test::FillDataSet(none, "DS9", {{"FA"}});
  EXPECT_EQ(ErrorOf([&] { FInfo.GetBIFmtText(none, "/d", "", ";", "\r\n", &FRunner); }),
            "Can't find MDBTable for MDODataset with ID = \"DS9\"");
}

TEST_F(MetaDBColumnsTest, ControlFileAndLoaderLineOfSqlLoader) {
  LoadModel(OneTableModel("create table T1_@CheckingNum@ (A int, B varchar(10), C date, D date)",
                          {{"FA", "A"}, {"FB", "B"}, {"FX", "X"}, {"FC", "C"}, {"FD", "D"}},
                          "DriverID=ORACLE;User_Name=loader;Password=Ora9;Database=XE;Server=ora.local"));
  Connection.SetConnected(false);  // the live list stays empty: nothing is asked
  TMDODataset ds(nullptr, GetAppParams());
  // The fields cover the cases of the control file: a number, a text, a field linked to X, which
  // the table lacks, a date, and a field marked with efafSetOn.
  test::FillDataSet(ds, "DS1",
                    {{"FA", tfINT}, {"FB"}, {"FX"}, {"FC", tfDATE}, {"FD", tfDATETIME, efafSetOn}});
  ds.DelimRecords = "\r\n";
  // FX reaches no column of the table: a filler. FD may be left out and has
  // no column: it takes no part, and the line before it ends the list.
  test::ExpectGoldenText("T1_0000002.ctl", FInfo.GetBIFmtText(ds, "/srv/zavek/Temp/Y", "", ";", "\r\n", &FRunner));
  // The command line names only files. The login goes into the parameter file checked below, made
  // from the user, the password and the Database part of the connection, and the Server part does
  // not appear there.
  EXPECT_EQ(FInfo.GetBICmdText(Table(), "/srv/zavek/Temp/Y", ""),
            "sqlldr parfile='/srv/zavek/Temp/Y/T1_0000002.par' control='/srv/zavek/Temp/Y/T1_0000002.ctl' log= "
            "'/srv/zavek/Temp/Y/T1_0000002.log'");
  EXPECT_EQ(FInfo.GetBIParFileText(), "userid=loader/Ora9@XE\r\n");
  // The column list is empty without a connection, so the control file has to be made from the
  // model's definitions alone.
  EXPECT_TRUE(FConnection.Statements.empty());
}

// ---- The correction against the live table

class MetaDBCorrectionTest : public MetaDBColumnsTest {
 protected:
  // DS1 with the fields FA and FB linked to the columns A and B, and FC
  // linked to none.
  void DataSetWithUnlinkedField() {
    // The order matters for the reader of a failure: the model gives the links for FA and FB, and
    // the live table then answers with just A and B. That leaves three fields against two columns,
    // and FC is the one without a place.
    LoadModel(test::SmallModel());
    test::FillDataSet(FDataSet, "DS1", {{"FA", tfINT}, {"FB"}, {"FC"}});
    FDataSet.SetOutDirect(odrDB);
    FConnection.ExpectMsSqlColumns("zavek", "T1_0000002", {{"A", false}, {"B"}});
  }
  // A run without a person: no question is shown, the answer is "Да".
  void Unattended() {
    // Both flags are set together here. They may be changed after FDataSet was made, as long as it
    // is done before the correction runs.
    FParams.ExecAUTO = true;
    FParams.NoStopMsg = true;
  }
  // The run's parameters, which the data set is read for.
  TAppParams FParams = GetAppParams().Snapshot();
  // Made from FParams, so it has to stay declared after it.
  TMDODataset FDataSet{nullptr, FParams};
};

// The live table lacks a column for FC, so the upload cannot go on, but the checks of the data
// can. Yes chooses that way, and the test follows each thing that must change with it.
TEST_F(MetaDBCorrectionTest, YesGoesOnWithoutTheUploadAndAsksOnlyOnce) {
  DataSetWithUnlinkedField();
  test::TScriptedDialogs dialogs;
  dialogs.Answers = {mrYes};
  TCapturedLog log;
  const std::string before = Table().CreateSQL();
  FInfo.CorrectFieldsDefsAndSQL(FDataSet, &FRunner);
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  const TTaskMessage& q = dialogs.Seen[0];
  EXPECT_EQ(q.Caption, "Ошибка");
  EXPECT_EQ(q.Kind, tmkError);
  EXPECT_EQ(q.Buttons, static_cast<unsigned>(tbYes | tbNo));
  EXPECT_EQ(q.Title, "Невозможно дописать данные в существующую таблицу БД.");
  // FC is linked to no column, so the question speaks of the number of columns. When a linked
  // column is missing, as in the test with FB and B, the question names the fields instead.
  EXPECT_EQ(q.Text,
            "В таблице \"T1_0000002\" количество столбцов не соответствует количеству полей в наборе DS1.\r\n"
            "Необходимо обеспечить соответствие полей данных полям таблицы.\r\nПродолжить логический контроль без "
            "выгрузки результатов в БД (направление вывода будет изменено на \"FILEDB\")?");
  // Yes turns the run away from the database: the output goes to files, the connection is closed
  // and the table counts as corrected. Its create text stays as it was, since no column was
  // matched or removed.
  EXPECT_EQ(FDataSet.OutDirect(), odrFileDB);
  EXPECT_FALSE(Connection.Connected());
  EXPECT_TRUE(Table().Corrected());
  EXPECT_EQ(Table().CreateSQL(), before);
  // The answer is kept in the model and CheckAnswer turns false, so later data sets of the same
  // run can go by it without a second question.
  EXPECT_EQ(FInfo.AnswerToQuestion(), mrYes);
  EXPECT_FALSE(FInfo.CheckAnswer());
  EXPECT_TRUE(log.Has("В таблице \"T1_0000002\" отсутствуют столбцы, ассоциированные с полями из НД \"DS1\": \"FC\"."));
  // The check guards the calls of back() below, which are undefined on an empty list.
  ASSERT_FALSE(log.Entries.empty());
  EXPECT_EQ(log.Entries.back().Text,
            "Логический контроль продолжен без выгрузки результатов в БД (направление вывода в НД изменено на "
            "\"FILEDB\")");
  EXPECT_TRUE(log.Entries.back().IsExt);
  // Asked once: the next correction goes on without a question.
  FInfo.CorrectFieldsDefsAndSQL(FDataSet, &FRunner);
  EXPECT_EQ(dialogs.Seen.size(), 1u);
}

TEST_F(MetaDBCorrectionTest, NoStopsWithTheNote) {
  DataSetWithUnlinkedField();
  test::TScriptedDialogs dialogs;
  dialogs.Answers = {mrNo};
  // The exception is caught by hand because its type matters as well as its text. ADD_FAILURE is
  // needed, since otherwise a call that throws nothing would pass without a check.
  try {
    FInfo.CorrectFieldsDefsAndSQL(FDataSet, &FRunner);
    ADD_FAILURE() << "no refusal";
  } catch (const EDBStructureError& e) {
    EXPECT_STREQ(e.what(),
                 "В таблице \"T1_0000002\" отсутствуют столбцы, ассоциированные с полями из НД \"DS1\": \"FC\".");
  }
  // After No, nothing has been changed: the table is not marked as corrected, the direction is
  // still the database and the connection stays open.
  EXPECT_FALSE(Table().Corrected());
  EXPECT_EQ(FDataSet.OutDirect(), odrDB);
  EXPECT_TRUE(Connection.Connected());
}

TEST_F(MetaDBCorrectionTest, QuestionsNameTheMissingColumnsOfTheLiveOrTheNewTable) {
  struct Case {
    bool Connected;
    const char* Question;
    const char* Note;
    const char* Title;
  };
  // The wording depends on whether there is a connection. With one, the live table decides and the
  // title speaks of adding to it; without one, the model's definitions stand for a table still to
  // be created. The null question means that only the note and the title are compared.
  const Case cases[] = {
      {true,
       "В таблице \"T1_0000002\" не существует столбцов для полей из НД \"DS1\": \"FB\". \r\nНеобходимо обеспечить "
       "соответствие полей данных полям таблицы.\r\nПродолжить логический контроль без выгрузки результатов в БД "
       "(направление вывода будет изменено на \"FILEDB\")?",
       "В имеющейся в БД таблице \"T1_0000002\" отсутствуют столбцы, ассоциированные с полями из НД \"DS1\": \"FB\".",
       "Невозможно дописать данные в существующую таблицу БД."},
      {false, nullptr,
       "В создаваемой таблице \"T1_0000002\" отсутствуют столбцы, ассоциированные с полями из НД \"DS1\": \"FB\".",
       "Невозможно создать новую таблицу БД."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    // Clear drops the column cache and the model of the previous round. Without it the second case
    // could meet the list of the first.
    FInfo.Clear();
    Connection.SetConnected(c.Connected);
    // FB's column is neither live (A only) nor among the definitions (B2).
    LoadModel(OneTableModel("create table T1_@CheckingNum@ (A int not null, B2 varchar(10) null)",
                            {{"FA", "A"}, {"FB", "B"}}));
    TMDODataset ds(nullptr, GetAppParams());
    test::FillDataSet(ds, "DS1", {{"FA", tfINT}, {"FB"}});
    // Only the connected case prepares an answer: without a connection the model sends no
    // statement.
    if (c.Connected) FConnection.ExpectMsSqlColumns("zavek", "T1_0000002", {{"A", false}});
    test::TScriptedDialogs dialogs;
    dialogs.Answers = {mrNo};
    EXPECT_EQ(ErrorOf([&] { FInfo.CorrectFieldsDefsAndSQL(ds, &FRunner); }), c.Note);
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    if (c.Question) {
      EXPECT_EQ(dialogs.Seen[0].Text, c.Question);
    }
    EXPECT_EQ(dialogs.Seen[0].Title, c.Title);
  }
}

// Nobody can be asked whether to go on without the upload: the run is
// refused under the note, and the data set keeps its database direction.
TEST_F(MetaDBCorrectionTest, AnUnattendedRunIsRefusedWithTheNoteWithoutAsking) {
  DataSetWithUnlinkedField();
  Unattended();
  test::TScriptedDialogs dialogs;
  try {
    FInfo.CorrectFieldsDefsAndSQL(FDataSet, &FRunner);
    ADD_FAILURE() << "no refusal";
  } catch (const EDBStructureError& e) {
    EXPECT_STREQ(e.what(), "В таблице \"T1_0000002\" отсутствуют столбцы, ассоциированные с полями из НД \"DS1\": \"FC\".");
  }
  EXPECT_TRUE(dialogs.Seen.empty());
  EXPECT_EQ(FDataSet.OutDirect(), odrDB);
  // The refusal is recorded as if No had been pressed, so code that looks at the answer later sees
  // the same state as after a real No.
  EXPECT_EQ(FInfo.AnswerToQuestion(), mrNo);
}

TEST_F(MetaDBCorrectionTest, RequiredColumnsWithoutFieldsRefuseTheLoad) {
  LoadModel(test::SmallModel());
  TMDODataset ds(nullptr, GetAppParams());
  test::FillDataSet(ds, "DS1", {{"FA", tfINT}, {"FB"}});
  // X and Z must be filled and no field reaches them; Y is computed.
  FConnection.ExpectMsSqlColumns("zavek", "T1_0000002",
                                 {{"A", false}, {"B"}, {"X", false}, {"Y", false, true}, {"Z", false}});
  test::TScriptedDialogs dialogs;
  TCapturedLog log;
  // One text serves three places: the exception, the dialog and the log, where the title comes
  // before it. B is not named, since it may be null and has a field anyway.
  const std::string message =
      "В загружаемых данных отсутствуют обязательные (для заполнения БД) поля: X, Z.\r\nДополните загружаемые "
      "данные и конфигурационный файл обязательными полями и повторите попытку.";
  try {
    FInfo.CorrectFieldsDefsAndSQL(ds, &FRunner);
    ADD_FAILURE() << "no refusal";
  } catch (const EDBStructureError& e) {
    EXPECT_EQ(e.what(), message);
  }
  // Here there is nothing to choose, so the dialog has a single OK button and the load is refused
  // whatever happens in it.
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Title, "Невозможно добавить записи в таблицу T1_0000002.");
  EXPECT_EQ(dialogs.Seen[0].Buttons, static_cast<unsigned>(tbOk));
  EXPECT_EQ(dialogs.Seen[0].Text, message);
  EXPECT_TRUE(log.Has("Ошибка: Невозможно добавить записи в таблицу T1_0000002. " + message));
  EXPECT_FALSE(Table().Corrected());
}

// The live table has B first and A second, while the data set brings FA and then FB. Each field
// still finds its column by name, so the correction is completed with a line in the log and the
// create text keeps the model's order.
TEST_F(MetaDBCorrectionTest, AFieldOrderOtherThanTheTablesIsOnlyAWarning) {
  LoadModel(test::SmallModel());
  TMDODataset ds(nullptr, GetAppParams());
  test::FillDataSet(ds, "DS1", {{"FA", tfINT}, {"FB"}});
  FConnection.ExpectMsSqlColumns("zavek", "T1_0000002", {{"B"}, {"A", false}});
  TCapturedLog log;
  FInfo.CorrectFieldsDefsAndSQL(ds, &FRunner);
  EXPECT_TRUE(log.Has("Предупреждение! При загрузке данных порядок полей в CFG отличен от порядка полей в СУБД. "
                      "Вручную проверьте перенос данных в БД после завершения загрузки."));
  EXPECT_TRUE(Table().Corrected());
  EXPECT_EQ(Table().CreateSQL(), "create table T1_@CheckingNum@ (A int not null,B varchar(10) null)");
}

// A field marked with efafSetOn may be missing from the live table. Its definition is then taken
// out of the create text, so that the text and the loaded fields agree.
TEST_F(MetaDBCorrectionTest, FieldsLeftOutLoseTheirOwnColumnDefinition) {
  // NUM_A holds "A" in its text; the column of the left-out field is A.
  LoadModel(OneTableModel("create table T1_@CheckingNum@ (NUM_A numeric(10,2), A int, B varchar(10))",
                          {{"FN", "NUM_A"}, {"FA", "A"}, {"FB", "B"}}));
  TMDODataset ds(nullptr, GetAppParams());
  test::FillDataSet(ds, "DS1", {{"FN", tfREAL}, {"FA", tfINT, efafSetOn}, {"FB"}});
  FConnection.ExpectMsSqlColumns("zavek", "T1_0000002", {{"NUM_A"}, {"B"}});
  FInfo.CorrectFieldsDefsAndSQL(ds, &FRunner);
  // Item 1 is FA. Its PresentInDB turns false, while FN before it keeps its column.
  EXPECT_FALSE(ds.Fields().Items(1)->PresentInDB);
  EXPECT_TRUE(ds.Fields().Items(0)->PresentInDB);
  // The definition has to be found by its whole column name: a plain search for "A" would hit
  // NUM_A first. The comma inside numeric(10,2) must not count as the end of a column either.
  EXPECT_EQ(Table().CreateSQL(), "create table T1_@CheckingNum@ (NUM_A numeric(10,2),B varchar(10))");
  EXPECT_EQ(Table().FieldDefs().size(), 2u);
  EXPECT_EQ(Table().GetFieldDef("A"), nullptr);
}

}  // namespace
}  // namespace zavek
