// The database tab as an administrator uses it: load settings made from
// the project's loaded data sets, a link edited on a table page, the
// settings checked against the project, saved and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "database/DbCredentials.h"
#include "database/MDBTable.h"
#include "database/MetaDBInfo.h"
#include "platform/FileIO.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/Project.h"
#include "project/ModelFiles.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"
#include "ui/presenters/editor/DBTab.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// A project of three loaded sets, the second one virtual; the process-wide
// load settings cleared around each test, the credentials file the user's own.
struct TDBTabFixture {
  // The order of these members matters. Env takes its value from Config, so Config is created
  // first and removed last; the credentials file then lands in this folder. Tab comes after
  // Project, which it refers to.
  TTempFolder Config{"zavek_dbtab_cfg"};
  TScopedEnvironment Env{{"XDG_CONFIG_HOME", Config.Path().c_str()}};
  TTempFolder Dir{"zavek_dbtab"};
  TTestProject Project;
  std::unique_ptr<TDBTabPresenter> Tab;

  TDBTabFixture() {
    RegisterProjectClasses();
    // The load settings are shared by the whole process, so whatever an earlier test left is
    // cleared before the presenter is made.
    GetMDBDataBase().ClearParams();
    AddSet("ACCOUNTS", "Счета", false, {"NUM", "ORDER"});
    AddSet("VDATASET001", "Вирт", true, {"X"});
    AddSet("DEMANDS", "Требования", false, {"NAME", "SUM"});
    Tab = std::make_unique<TDBTabPresenter>(Project);
  }
  ~TDBTabFixture() {
    // The presenter goes first, so that it no longer exists when the settings it works on are
    // cleared.
    Tab.reset();
    GetMDBDataBase().ClearParams();
  }
  // Appends a set whose fields are strings of width 20, hence VARCHAR(20) in the scripts. The
  // order of the calls fixes the indexes: DEMANDS is data set 2 in the project but page, table and
  // operation 1, because the virtual set between has none.
  TMDDatasetBase& AddSet(const char* name, const char* caption, bool isVirtual, std::vector<const char*> fields) {
    TMDDatasetBase& ds = Project.AddNewDatasetBase();
    ds.SetMDName(name);
    ds.SetMDCaption(caption);
    ds.IsVirtual = isVirtual;
    for (const char* f : fields) {
      TMDField* field = ds.AddField();
      field->SetMDName(f);
      field->TypeField = tfSTRING;
      field->WidthRecM = 20;
    }
    return ds;
  }
  TMDBDataBase& Db() { return *Tab->MetaDBInfo()->MDBDatabase(); }
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper, not
  // the calling test.
  void Create(const char* fileName = "load") {
    Tab->SetFileName(fileName);
    ASSERT_TRUE(Tab->CreateSQL());
  }
  // The connection typed on the tab, its password with it.
  TDBTabSettings& TypeConnection() {
    // Fills the tab's settings only. They reach the database object when the test calls
    // DateToXML().
    TDBTabSettings& s = Tab->Settings();
    s.Server = "db.example";
    s.DataBase = "zavek";
    s.UserName = "loader";
    s.Password = "Secr3t-pw";
    return s;
  }
};

TEST(DBTab, NewSettingsHoldOneTableAndOperationPerNonVirtualSet) {
  TDBTabFixture f;
  TScriptedDialogs dialogs;
  f.Create();
  EXPECT_TRUE(dialogs.Seen.empty());
  EXPECT_EQ(f.Tab->FileName(), "load.XML");
  EXPECT_EQ(f.Project.DBWriteInfo().MetaDB_XML, "load.XML");
  // Two, not three: the virtual set gets neither a table nor an operation. Both counts end the
  // test if wrong, as the loop indexes these lists.
  ASSERT_EQ(f.Db().MDBTables().Count(), 2);
  ASSERT_EQ(f.Db().MDBOperations().Count(), 2);
  const char* ids[] = {"ACCOUNTS", "DEMANDS"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(ids[i]);
    const TMDBTable& t = *f.Db().MDBTables().GetItem(i);
    EXPECT_EQ(t.TableId(), ids[i]);
    EXPECT_EQ(t.ClearMode(), "Truncate");
    EXPECT_EQ(t.TableBadFieldsLen(), 4000);
    EXPECT_TRUE(t.Recreate());
    EXPECT_EQ(f.Db().MDBOperations().GetItem(i)->DatasetId, ids[i]);
    EXPECT_EQ(f.Db().MDBOperations().GetItem(i)->TableId, ids[i]);
  }
  // The default macro values are kept as one string of name=value pairs joined by semicolons;
  // CheckingNum and KORegNum below show the same values singly.
  EXPECT_EQ(f.Db().StoredMacroParams(), "CheckingNum=0000001;KORegNum=0001_0001");
  const TDBTabSettings& s = f.Tab->Settings();
  EXPECT_EQ(s.RowsPerBatch, 10000);
  EXPECT_TRUE(s.KeepNulls && s.TabLock);
  EXPECT_EQ(s.TimeFormat, "hh:mm:ss.zzz");
  EXPECT_EQ(s.DateTimeFormat, "yyyy-mm-dd hh:mm:ss.zzz");
  EXPECT_EQ(s.CheckingNum, "0000001");
  EXPECT_EQ(s.KORegNum, "0001_0001");

  // Pages: the non-virtual sets by their captions, the first one shown
  // with its script and links; ORDER is shown as ORDERD.
  ASSERT_EQ(f.Tab->PageCount(), 2);
  EXPECT_EQ(f.Tab->PageCaption(1), "Требования");
  EXPECT_EQ(f.Tab->Table().CreateSQL,
            "create table OZ_@CheckingNum@_@KORegNum@ (\r\n\t\tNUM VARCHAR(20) null,\r\n\t\tORDERD VARCHAR(20) null)\r\n");
  ASSERT_EQ(f.Tab->Links().size(), 2u);
  EXPECT_EQ(f.Tab->Links()[1].Column, "ORDERD");
  // The warning marks a column whose name differs from its field: ORDER is linked to ORDERD, while
  // NUM keeps its name.
  EXPECT_TRUE(f.Tab->Links()[1].Warning);
  EXPECT_FALSE(f.Tab->Links()[0].Warning);
  EXPECT_EQ(f.Tab->Links()[0].TypeText, "Строка(20)");
  EXPECT_NO_THROW(f.Tab->CheckDBFieldLinks(f.Project));

  // A second press: the extension is not appended again.
  ASSERT_TRUE(f.Tab->CreateSQL());
  EXPECT_EQ(f.Tab->FileName(), "load.XML");
  // Pressing again leaves one table per set and adds no second group.
  EXPECT_EQ(f.Db().MDBTables().Count(), 2);
}

TEST(DBTab, ANameThatIsNoFileNameIsRefused) {
  // Empty, blank, and with a character that a file name may not hold. Each name needs its own
  // fixture and its own expected message, and a refusal must leave the tab without settings.
  for (const char* name : {"", "  ", "a/b", "a?b"}) {
    SCOPED_TRACE(name);
    TDBTabFixture f;
    TScriptedDialogs dialogs;
    dialogs.Expect("Укажите корректное имя файла!", mrOk);
    f.Tab->SetFileName(name);
    EXPECT_FALSE(f.Tab->CreateSQL());
    EXPECT_FALSE(f.Tab->HasSettings());
  }
}

TEST(DBTab, TheCheckCountsSetsOperationsAndTables) {
  TDBTabFixture f;
  f.Create();
  // A table without an operation or a set: 2 sets and 2 operations now stand against 3 tables, the
  // figures named in the message.
  f.Db().AddTable("Лишняя", "EXTRA");
  try {
    f.Tab->CheckDBFieldLinks(f.Project);
    ADD_FAILURE();
  } catch (const ELogicalConsistencyException& e) {
    EXPECT_STREQ(e.what(),
                 "Количество невиртуальных НД(2) в конфигурационном файле должно совпадать с количеством операций(2) "
                 "и количеством таблиц(3) в xml-файле настроек подключения.");
  }
}

TEST(DBTab, TheCheckNamesUnlinkedFieldsAndBadScripts) {
  TDBTabFixture f;
  f.Create();
  // A field of the set that no column takes.
  f.Project.GetDataset(2)->AddField()->SetMDName("EXTRA");
  try {
    f.Tab->CheckDBFieldLinks(f.Project);
    ADD_FAILURE();
  } catch (const ELogicalConsistencyException& e) {
    EXPECT_NE(std::string(e.what()).find("в НД \"DEMANDS\" для полей \"EXTRA\""), std::string::npos) << e.what();
  }
  // The settings are process-wide and the constructor clears them, so from here on only g may be
  // used.
  TDBTabFixture g;
  g.Create();
  // Both columns are still there and only the length of 0 is wrong, so what is raised is the
  // script error and not a complaint about links.
  g.Db().MDBTables().GetItem(1)->SetCreateSQL("create table OS (NAME VARCHAR(0) null, SUM VARCHAR(20) null)");
  g.Db().MDBTables().GetItem(1)->PrepFieldDefs();
  EXPECT_THROW(g.Tab->CheckDBFieldLinks(g.Project), EScriptCheckException);
}

TEST(DBTab, APageEditsItsOwnSetAfterAnotherSetIsRemoved) {
  TDBTabFixture f;
  f.AddSet("PAYMENTS", "Платежи", false, {"P1"});
  f.Create();
  ASSERT_EQ(f.Tab->PageCount(), 3);
  // The first set goes; the page of the last set must still edit PAYMENTS.
  f.Tab->DataSetRemoved("ACCOUNTS");
  f.Project.GetDataset(0)->DeleteSelf();
  f.Tab->UpdateDBInfo();
  ASSERT_EQ(f.Tab->PageCount(), 2);
  EXPECT_EQ(f.Db().MDBTables().Count(), 2);
  EXPECT_EQ(f.Db().MDBOperations().Count(), 2);
  f.Tab->SelectPage(1);
  EXPECT_EQ(f.Tab->PageDatasetId(1), "PAYMENTS");
  ASSERT_EQ(f.Tab->Links().size(), 1u);
  EXPECT_EQ(f.Tab->Links()[0].Field, "P1");
  f.Tab->SetLinkColumn(0, "P1_COL");
  f.Tab->SetLinkMandatory(0, true);
  // The script follows each edit: the new column name and "not null" both show. PAYMENTS has no
  // short prefix, so its table carries the full name.
  EXPECT_EQ(f.Tab->Table().CreateSQL,
            "create table PAYMENTS_@CheckingNum@_@KORegNum@ (\r\n\t\tP1_COL VARCHAR(20) not null)\r\n");
  EXPECT_EQ(f.Tab->MetaDBInfo()->OperationByDSId("PAYMENTS")->MDBFieldLinks().GetItem(0)->TableFieldId, "P1_COL");
  // The edit must reach the stored table as well as the page, and the operation of DEMANDS must
  // stay as it was.
  EXPECT_EQ(f.Tab->MetaDBInfo()->TableByDSId("PAYMENTS")->CreateSQL(), f.Tab->Table().CreateSQL);
  EXPECT_EQ(f.Tab->MetaDBInfo()->OperationByDSId("DEMANDS")->MDBFieldLinks().GetItem(0)->TableFieldId, "NAME");
  EXPECT_NO_THROW(f.Tab->CheckDBFieldLinks(f.Project));
}

// The check's temporary copy of the settings stores no typed password in
// the credentials file; the next real save does.
TEST(DBTab, ATrialCopyLeavesATypedPasswordForTheRealSave) {
  TDBTabFixture f;
  f.Create();
  TDBTabSettings& s = f.Tab->Settings();
  s.Server = "db.example";
  s.UserName = "loader";
  s.Password = "Typed-only";
  // Moves the typed settings into the database object; both saves below start from there.
  f.Tab->DateToXML();
  f.Tab->SaveDBParamCopy(f.Dir.File("trial.XML"));
  // The copy itself is written, so the absent credentials file is not due to a save that never
  // took place.
  EXPECT_TRUE(std::filesystem::exists(f.Dir.File("trial.XML")));
  const std::string credentials = DbCredentialsFileName();
  EXPECT_FALSE(std::filesystem::exists(credentials)) << "a trial keeps no password";
  f.Tab->SaveDBParamToFile(f.Dir.File("load.XML"));
  // An entry has the form user@server=password.
  EXPECT_NE(ReadWholeFile(credentials).find("loader@db.example=Typed-only"), std::string::npos);
}

// The link rows sort by "Поля", "Столбцы" or "Предупреждения"; an edit goes
// to the link its row shows.
TEST(DBTab, TheLinkRowsSortByTheirColumnsAndEditTheLinkTheyShow) {
  TDBTabFixture f;
  f.Create();
  f.Tab->SelectPage(1);
  TDBLinkViewRows& rows = f.Tab->LinkRows();
  ASSERT_GE(rows.FlatCount(), 1);
  // The type column cannot be sorted by, and Sort() says so with false.
  EXPECT_FALSE(rows.Sort(TDBLinkViewRows::kColumnType, true)) << "no sort index";
  ASSERT_TRUE(rows.Sort(TDBLinkViewRows::kColumnField, false));
  std::vector<std::string> shown;
  // Rows are numbered from 1 to FlatCount().
  for (int r = 1; r <= rows.FlatCount(); ++r) shown.push_back(rows.Text(r, TDBLinkViewRows::kColumnField));
  // Ascending when read backwards, which is the descending order asked for.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
  // After the descending sort SUM is row 1 and NAME row 2, so the last row shows link 0. An edit
  // that took the row number for the link number would change the wrong one.
  const TRowKey last = rows.FlatCount();
  const std::string field = rows.Text(last, TDBLinkViewRows::kColumnField);
  ASSERT_TRUE(rows.SetText(last, TDBLinkViewRows::kColumnColumn, "RENAMED"));
  for (const TDBLinkRow& link : f.Tab->Links()) {
    if (link.Column == "RENAMED") {
      EXPECT_EQ(link.Field, field) << "the edit reaches the link the row shows";
    }
  }
  ASSERT_TRUE(rows.Sort(TDBLinkViewRows::kColumnWarning, false));
  // The rename made a column that differs from its field, and the descending sort by warning
  // brings it to row 1, where it has an icon.
  EXPECT_TRUE(rows.IconId(1, TDBLinkViewRows::kColumnWarning) >= 0) << "a differing column first, descending";
}

// "Тип/Размерность" opens the type pop-up only while the table is
// recreated; an accepted type goes into the link, its row and the script,
// never below the field's own width; "Отмена" changes nothing.
TEST(DBTab, TheTypePopUpChangesTheLinkAndTheScriptWhileTheTableIsRecreated) {
  TDBTabFixture f;
  f.Create();
  TDataTypeFrame& frame = f.Tab->TypeFrame();
  // A reference to the link itself, so the checks below see what the pop-up writes into it.
  const TMDBFieldLink& link = *f.Db().MDBOperations().GetItem(0)->MDBFieldLinks().GetItem(0);

  ASSERT_TRUE(f.Tab->BeginTypeEdit(0, stLvlKO));
  EXPECT_EQ(frame.Page(), TDataTypeFrame::tpString);
  EXPECT_EQ(frame.Minimum(TDataTypeFrame::dcLength), 20) << "the field's width is the least";
  // A value under the minimum is raised to it, so 5 becomes 20. The next value, 35, is above it
  // and is taken as typed.
  frame.SetValue(TDataTypeFrame::dcLength, 5);
  EXPECT_EQ(frame.Value(TDataTypeFrame::dcLength), 20);
  frame.SetValue(TDataTypeFrame::dcLength, 35);
  frame.Apply();
  // EndTypeEdit() reports whether a type was taken: true after Apply(), false after Cancel() or
  // when no edit was begun.
  EXPECT_TRUE(f.Tab->EndTypeEdit());
  EXPECT_EQ(link.TypeField, tfSTRING);
  EXPECT_EQ(link.WidthRecM, 35);
  EXPECT_EQ(f.Tab->Links()[0].TypeText, "Строка(35)");
  EXPECT_NE(f.Tab->Table().CreateSQL.find("NUM VARCHAR(35) null"), std::string::npos) << f.Tab->Table().CreateSQL;
  EXPECT_EQ(f.Tab->LinkRows().Text(1, TDBLinkViewRows::kColumnType), "Строка(35)");

  // A column keeps its kind; a width typed and then cancelled is dropped.
  ASSERT_TRUE(f.Tab->BeginTypeEdit(1, stLvlKO));
  // The column holds a string, so the page for real numbers is refused.
  EXPECT_FALSE(frame.SetPage(TDataTypeFrame::tpReal));
  frame.SetValue(TDataTypeFrame::dcLength, 50);
  frame.Cancel();
  EXPECT_FALSE(f.Tab->EndTypeEdit());
  EXPECT_EQ(f.Tab->Links()[1].TypeText, "Строка(20)");

  f.Tab->Table().Recreate = false;
  EXPECT_FALSE(f.Tab->BeginTypeEdit(0, stLvlKO)) << "an appended table keeps its columns";
  EXPECT_FALSE(f.Tab->EndTypeEdit());
  // Switched back on so that the refusal of link 7 comes from the index alone; this page has just
  // two links.
  f.Tab->Table().Recreate = true;
  EXPECT_FALSE(f.Tab->BeginTypeEdit(7, stLvlKO)) << "no such link";
}

// A settings file of another server type is shown and saved back as it
// stands, its connection with it, in every kind of run.
TEST(DBTab, AnotherServersSettingsAreSavedBackAsTheyStand) {
  TDBTabFixture f;
  f.Create();
  f.TypeConnection();
  f.Tab->DateToXML();
  const std::string path = f.Dir.File("load.XML");
  f.Tab->SaveDBParamToFile(path);
  std::string text = ReadWholeFile(path);
  // Each search starts over from the beginning. The loop ends because the replacement does not
  // contain the text sought.
  for (size_t at; (at = text.find("MSSQL")) != std::string::npos;) text.replace(at, 5, "PG");
  WriteFileAtomic(path, text);
  // Presenter first, then the shared settings, so that the next presenter knows only what it reads
  // from the file.
  f.Tab.reset();
  GetMDBDataBase().ClearParams();

  // Also in a program started for an automation client, whose sessions
  // keep the settings the client set.
  f.Project.RunParams().Embedding = true;
  TDBTabPresenter back(f.Project);
  TScriptedDialogs dialogs;
  back.LoadMetaDBInfo(path);
  ASSERT_TRUE(back.HasSettings());
  EXPECT_EQ(back.Settings().DBServerType, "PG");
  EXPECT_EQ(back.Settings().Server, "db.example");
  back.DateToXML();
  back.SaveDBParamToFile(path);
  // Byte for byte the file as altered above, with the other server type in it.
  EXPECT_EQ(ReadWholeFile(path), text);
}

TEST(DBTab, SettingsSavedAndLoadedBackAreEqualAndHoldNoPassword) {
  TDBTabFixture f;
  f.Create();
  TDBTabSettings& s = f.TypeConnection();
  // Unlike the values Create() sets, so finding 7 and "select 1" again shows that they came from
  // the file.
  s.MaxErrors = 7;
  f.Tab->Table().BeforeCommand = "select 1";
  f.Tab->DateToXML();
  EXPECT_EQ(f.Db().Password(), "Secr3t-pw") << "the connection uses the typed password";
  const std::string path = f.Dir.File("load.XML");
  // No file of this name exists yet, so nothing is asked. The second save below finds one, and the
  // answer No makes it return false.
  ASSERT_TRUE(f.Tab->SaveDBParamToFileDialog(path));
  EXPECT_EQ(f.Dir.Entries(), 1) << "no temporary sibling left";
  for (const auto& e : std::filesystem::recursive_directory_iterator(f.Dir.Path()))
    EXPECT_EQ(ReadWholeFile(e.path().string()).find("Secr3t-pw"), std::string::npos) << e.path();
  // The password is kept in the user's credentials file alone, 0600.
  const std::string credentials = DbCredentialsFileName();
  for (const auto& e : std::filesystem::recursive_directory_iterator(f.Config.Path())) {
    if (!e.is_regular_file()) continue;
    const bool holds = ReadWholeFile(e.path().string()).find("loader@db.example=Secr3t-pw") != std::string::npos;
    // Has to hold both ways: the credentials file contains the entry, and no other file in the
    // configuration folder does.
    EXPECT_EQ(holds, e.path().string() == credentials) << e.path();
  }
  EXPECT_EQ(std::filesystem::status(credentials).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string saved = ReadWholeFile(path);

  {
    // The block ends this script before the next one is set up, so the check after loading sees
    // only the dialogs of the load.
    TScriptedDialogs dialogs;
    dialogs.Expect("Перезаписать ?", mrNo);
    EXPECT_FALSE(f.Tab->SaveDBParamToFileDialog(path));
  }
  f.Tab.reset();
  GetMDBDataBase().ClearParams();

  TDBTabPresenter back(f.Project);
  TScriptedDialogs dialogs;
  back.LoadMetaDBInfo(path);
  ASSERT_TRUE(back.HasSettings());
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(dialogs.Seen.empty()) << dialogs.Seen.front().Text;
  back.UpdateDBInfo();
  EXPECT_EQ(back.Settings().Server, "db.example");
  EXPECT_EQ(back.Settings().UserName, "loader");
  EXPECT_EQ(back.Settings().MaxErrors, 7);
  // Server and user name come back from the file; the password field stays empty.
  EXPECT_EQ(back.Settings().Password, "");
  EXPECT_EQ(back.Table().BeforeCommand, "select 1");
  EXPECT_EQ(back.MetaDBInfo()->MDBDatabase()->MDBTables().Count(), 2);
  EXPECT_NO_THROW(back.CheckDBFieldLinks(f.Project));
  const std::string again = f.Dir.File("again.XML");
  back.DateToXML();
  back.SaveDBParamToFile(again);
  // Saving what was loaded must give the same bytes, so nothing is lost or reordered on the way.
  EXPECT_EQ(ReadWholeFile(again), saved);
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// A link to GONE has no field to take a type from, so the type shown is read from the declaration
// of column X in the table's script. DECIMAL(10,2) becomes a number of 10.2, and INT, which
// declares no width, a whole number of 19.
TEST(DBTab, LinksToFieldsTheSetLacksTakeTheirTypeFromTheScriptAndAreTold) {
  struct Case {
    const char* Declared;
    const char* Shown;
  };
  const Case cases[] = {{"X DECIMAL(10,2) null", "Число(10.2)"},
                        {"X DATETIME null", "Дата и время"},
                        {"X VARCHAR(7) null", "Строка(7)"},
                        {"X INT null", "Целое(19)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Declared);
    TDBTabFixture f;
    f.Create();
    auto link = std::make_unique<TMDBFieldLink>();
    link->DatasetFieldId = "GONE";
    link->TableFieldId = "X";
    // The link moves into the operation, and link is empty from here on.
    f.Tab->MetaDBInfo()->OperationByDSId("DEMANDS")->MDBFieldLinks().Add(std::move(link));
    f.Tab->MetaDBInfo()->TableByDSId("DEMANDS")->SetCreateSQL(
        std::string("create table OS (NAME VARCHAR(20) null, SUM VARCHAR(20) null, ") + c.Declared + ")");
    TScriptedDialogs dialogs;
    dialogs.Expect("указаны связи с полями GONE, отсутствующими в cfg в наборе данных DEMANDS.", mrOk);
    // Page 1 is DEMANDS. Link and script are in place before the page is selected, because
    // selecting it builds the rows and brings up the message.
    f.Tab->SelectPage(1);
    ASSERT_EQ(f.Tab->Links().size(), 3u);
    // Index 2 is the added link, after those of NAME and SUM.
    EXPECT_EQ(f.Tab->Links()[2].TypeText, c.Shown);
  }
}

TEST(DBTab, AReservedWordInAnyCaseBecomesASafeColumnOnEveryPage) {
  TDBTabFixture f;
  // The second field of DEMANDS, SUM until now. It is renamed before Create(), which builds the
  // columns from the field names; the lower case is kept and D appended.
  f.Project.GetDataset(2)->GetField(1)->SetMDName("order");
  f.Create();
  // DEMANDS is not the shown page; its script is made all the same.
  EXPECT_NE(f.Tab->MetaDBInfo()->TableByDSId("DEMANDS")->CreateSQL().find("orderD VARCHAR(20) null"),
            std::string::npos);
  EXPECT_NO_THROW(f.Tab->CheckDBFieldLinks(f.Project));
}

TEST(DBTab, TheTypeColumnIsEditedOnlyWhileTheTableIsRecreated) {
  TDBTabFixture f;
  f.Create();
  EXPECT_TRUE(f.Tab->TypeEditable());
  f.Tab->Table().Recreate = false;
  EXPECT_FALSE(f.Tab->TypeEditable());
  // Leaving the page and returning shows whether the switch was written to the table's own record,
  // which is then read directly as well.
  f.Tab->SelectPage(1);
  f.Tab->SelectPage(0);
  EXPECT_FALSE(f.Tab->Table().Recreate) << "kept in its table across pages";
  EXPECT_FALSE(f.Tab->MetaDBInfo()->TableByDSId("ACCOUNTS")->Recreate());
}

}  // namespace
}  // namespace zavek
