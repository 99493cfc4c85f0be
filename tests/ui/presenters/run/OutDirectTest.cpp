// "Настройки вывода": the options of each work mode, the database state and
// the options it allows, the working choice with its undo, OK, and the
// restore from the CFG that waits for OK.
#include <gtest/gtest.h>

#include "ui/presenters/run/FakeOutDirectModel.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "services/AppParams.h"
#include "ui/presenters/run/OutDirect.h"
#include "ui/presenters/run/OutDirectModel.h"

namespace zavek {
namespace {

using test::TFakeOutDirectModel;
using test::TScriptedDialogs;

struct TOutDirectFixture {
  explicit TOutDirectFixture(TAppMode Mode, bool Connected) {
    Model.fMode = Mode;
    if (Connected) Model.Description = "/srv/zavek/Db/set.xml";
  }
  void Open() { Dialog.Open(); }
  TRowKey Option(int Row, int Option) { return Dialog.Options(Row)[static_cast<size_t>(Option)]; }
  TFakeOutDirectModel Model;
  TOutDirectPresenter Dialog{Model};
};

TEST(OutDirect, TheDatabaseStateFollowsTheDescription) {
  struct Case {
    const char* name;
    const char* description;
    bool exists, writable, connects;
    TOutDirectPresenter::TDBState state;
    const char* status;
  };
  for (const Case& c :
       {Case{"none", "", true, true, true, TOutDirectPresenter::dbNone, "CFG-файл не предназначен для работы с БД"},
        Case{"missing", "/db/set.xml", false, true, true, TOutDirectPresenter::dbMissing,
             "Файл set.xml с настройками БД отсутствует"},
        Case{"busy", "/db/set.xml", true, false, true, TOutDirectPresenter::dbBusy, "Файл set.xml с настройками БД занят"},
        Case{"refused", "/db/set.xml", true, true, false, TOutDirectPresenter::dbFailed,
             "Не удалось подключиться к БД используя set.xml"},
        Case{"connected", "/db/set.xml", true, true, true, TOutDirectPresenter::dbConnected,
             "БД \"ZAVEK_DB\" подключена"}}) {
    SCOPED_TRACE(c.name);
    TOutDirectFixture f(apmZAVEKTORV, false);
    f.Model.Description = c.description;
    f.Model.Exists = c.exists;
    f.Model.Writable = c.writable;
    f.Model.Connects = c.connects;
    f.Open();
    EXPECT_EQ(f.Dialog.DBState(), c.state);
    EXPECT_EQ(f.Dialog.Status(), c.status);
    EXPECT_EQ(f.Dialog.CanReconnect(), *c.description != 0);
    // One attempt per opening, however often the status is refreshed.
    f.Dialog.Click(f.Option(0, 1));
    EXPECT_LE(f.Model.Attempts, 1);
  }
}

TEST(OutDirect, TorvWithoutAConnectionGreysTheDatabaseOptions) {
  TOutDirectFixture f(apmZAVEKTORV, false);
  f.Open();
  // The virtual data set is not listed.
  ASSERT_EQ(f.Dialog.RowCount(kRootRow), 2);
  const TRowKey row = f.Dialog.Row(kRootRow, 1);
  EXPECT_EQ(f.Dialog.Text(row, 0), "2. Набор данных: KO_ACC - Счета.");
  EXPECT_EQ(f.Dialog.Text(f.Dialog.Row(row, 0), 0), "Направление вывода");
  const char* codes[] = {"FILE", "TABLE", "FILEDB", "DB", "DBALL"};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(codes[k]);
    EXPECT_EQ(f.Dialog.Text(f.Option(1, k), 0), codes[k]);
    EXPECT_EQ(f.Dialog.Enabled(f.Option(1, k)), k < 3);
    EXPECT_EQ(f.Dialog.Foreground(f.Option(1, k), 0).has_value(), k >= 3);
    EXPECT_EQ(f.Dialog.Italic(f.Option(1, k), 0), k >= 3);
  }
  // DB stays shown chosen until another option is clicked; DB cannot be clicked.
  EXPECT_EQ(f.Dialog.Check(f.Option(1, 3), 1), ccChecked);
  EXPECT_FALSE(f.Dialog.SetCheck(f.Option(0, 3), 1, true));
  EXPECT_EQ(f.Dialog.Working(0), odrFile);
  EXPECT_FALSE(f.Dialog.CanUndo());
}

TEST(OutDirect, TwoClicksAndOneUndoGiveTheOpeningState) {
  TOutDirectFixture f(apmZAVEKTORV, true);
  f.Open();
  f.Dialog.Click(f.Option(0, 1));
  f.Dialog.Click(f.Option(0, 4));
  EXPECT_EQ(f.Dialog.Working(0), odrDBAll);
  ASSERT_TRUE(f.Dialog.CanUndo());
  f.Dialog.Undo();
  EXPECT_EQ(f.Dialog.Working(0), odrFile);
  EXPECT_EQ(f.Dialog.Check(f.Option(0, 0), 1), ccChecked);
  f.Dialog.Click(f.Option(0, 2));
  ASSERT_TRUE(f.Dialog.Ok());
  EXPECT_EQ(f.Model.Sets[0].Direction, odrFileDB);
  // The virtual data set keeps its direction.
  EXPECT_EQ(f.Model.Sets[1].Direction, odrDB);
  EXPECT_EQ(f.Model.Project[0].second, odrFileDB);
  EXPECT_TRUE(f.Model.LoggedText("В наборе данных \"CL\" направление вывода \"FILE\" изменено на \"FILEDB\""));
  EXPECT_TRUE(f.Model.LoggedText("Начало работы окна настроек вывода данных"));
  EXPECT_TRUE(f.Model.LoggedText("Завершение работы настроек вывода данных"));
}

TEST(OutDirect, OlmSwitchesAreStoredAsFileDbDbAndDbAll) {
  struct Case {
    const char* name;
    bool file, db;
    enumOutDirect stored;
  };
  for (const Case& c : {Case{"Файл", true, false, odrFileDB}, Case{"СУБД", false, true, odrDB},
                        Case{"both", true, true, odrDBAll}}) {
    SCOPED_TRACE(c.name);
    TOutDirectFixture f(apmZAVEKOLM, true);
    f.Model.fConnected = true;
    f.Model.Sets[0].Direction = odrFile;
    f.Open();
    EXPECT_EQ(f.Dialog.Text(f.Option(0, 0), 0), "Файл");
    EXPECT_EQ(f.Dialog.Text(f.Option(0, 1), 0), "СУБД");
    EXPECT_EQ(f.Dialog.Check(f.Option(0, 0), 1), ccUnchecked);
    if (c.file) f.Dialog.Click(f.Option(0, 0));
    if (c.db) f.Dialog.Click(f.Option(0, 1));
    ASSERT_TRUE(f.Dialog.Ok());
    EXPECT_EQ(f.Model.Sets[0].Direction, c.stored);
  }
}

// ОЛМ: what nobody touched keeps its direction, and a touched data set with
// neither switch is refused rather than stored as unknown.
TEST(OutDirect, OlmKeepsUntouchedDirectionsAndRefusesNeitherSwitch) {
  TOutDirectFixture f(apmZAVEKOLM, false);
  f.Model.Sets[0].Direction = odrTable;
  f.Open();
  // Without a connection the DB set opens as "Файл", logged.
  EXPECT_TRUE(f.Model.LoggedText(
      "Для набора данных \"KO_ACC\" было автоматически изменено направление вывода с \"DB\" на \"FILEDB\""));
  EXPECT_EQ(f.Dialog.Check(f.Option(1, 0), 1), ccChecked);
  EXPECT_FALSE(f.Dialog.Enabled(f.Option(1, 1)));
  f.Dialog.Click(f.Option(1, 0));
  EXPECT_FALSE(f.Dialog.Ok());
  EXPECT_NE(f.Dialog.Status().find("KO_ACC"), std::string::npos);
  EXPECT_EQ(f.Model.Writes, 0);
  f.Dialog.Undo();
  ASSERT_TRUE(f.Dialog.Ok());
  EXPECT_EQ(f.Model.Sets[0].Direction, odrTable);
  EXPECT_EQ(f.Model.Sets[2].Direction, odrFileDB);
}

TEST(OutDirect, ARestoreWaitsForOkAndCancelChangesNothing) {
  TOutDirectFixture f(apmZAVEKTORV, true);
  f.Model.Cfg = std::vector<enumOutDirect>{odrTable, odrDB, odrFileDB};
  f.Open();
  f.Dialog.Click(f.Option(0, 4));
  EXPECT_FALSE(f.Dialog.RestoreFromCfg());
  EXPECT_EQ(f.Dialog.Working(0), odrTable);
  EXPECT_EQ(f.Dialog.Working(2), odrFileDB);
  EXPECT_FALSE(f.Dialog.CanUndo());
  // "Отмена": the presenter goes without OK.
  EXPECT_EQ(f.Model.Writes, 0);
  EXPECT_EQ(f.Model.Sets[0].Direction, odrFile);
  ASSERT_TRUE(f.Dialog.Ok());
  EXPECT_EQ(f.Model.Sets[0].Direction, odrTable);
}

TEST(OutDirect, AnOlmRestoreThatKeepsFileStartsTheRun) {
  TOutDirectFixture f(apmZAVEKOLM, true);
  f.Model.Cfg = std::vector<enumOutDirect>{odrFile, odrDB, odrDB};
  // The session had changed the last data set before the restore.
  f.Model.Sets[2].Direction = odrFileDB;
  f.Model.Project[2].second = odrFileDB;
  f.Open();
  EXPECT_FALSE(f.Dialog.StartRequested());
  TScriptedDialogs dialogs;
  dialogs.Expect("обнаружено значение направления вывода не соответствующее режиму ОЛМ", mrOk);
  EXPECT_TRUE(f.Dialog.RestoreFromCfg());
  EXPECT_TRUE(f.Dialog.StartRequested());
  EXPECT_EQ(f.Model.Sets[0].Direction, odrFile);
  // The run's copy is written from the project: it takes the CFG's
  // directions as the metadata does.
  EXPECT_EQ(f.Model.Sets[2].Direction, odrDB);
  EXPECT_EQ(f.Model.Project[2].second, odrDB);
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_NE(dialogs.Seen[0].Text.find("в наборах данных: \r\nKO_CL\r\nзначение"), std::string::npos)
      << dialogs.Seen[0].Text;
  EXPECT_EQ(ConfirmFileOutDirectForOLM({{"KO_ACC", "", odrDB, false}}), -1);
}

// ОЛМ without a connection: a DB or DBALL direction restored from the CFG
// becomes FILEDB, logged, as it does when the dialog opens.
TEST(OutDirect, AnOlmRestoreWithoutAConnectionWritesTheDatabasesFile) {
  TOutDirectFixture f(apmZAVEKOLM, false);
  f.Model.Sets[2].Direction = odrFileDB;
  f.Model.Cfg = std::vector<enumOutDirect>{odrFileDB, odrDB, odrDBAll};
  f.Open();
  f.Model.Logged.clear();
  TScriptedDialogs dialogs;
  EXPECT_FALSE(f.Dialog.RestoreFromCfg());
  EXPECT_EQ(f.Dialog.Working(2), odrFileDB);
  EXPECT_TRUE(f.Model.LoggedText(
      "Для набора данных \"KO_ACC\" было автоматически изменено направление вывода с \"DBALL\" на \"FILEDB\""));
  // The virtual data set is not shown and keeps what the CFG says.
  EXPECT_EQ(f.Dialog.Working(1), odrDB);
}

TEST(OutDirect, ReconnectReportsTheNewState) {
  TOutDirectFixture f(apmZAVEKTORV, true);
  f.Model.Connects = false;
  f.Open();
  EXPECT_FALSE(f.Dialog.Enabled(f.Option(0, 3)));
  f.Model.Connects = true;
  TScriptedDialogs dialogs;
  dialogs.Expect("Подключение успешно!", mrOk);
  f.Dialog.Reconnect();
  EXPECT_EQ(f.Model.Attempts, 2);
  EXPECT_TRUE(f.Dialog.Enabled(f.Option(0, 3)));
  EXPECT_TRUE(f.Model.fConnected);
}

// In ОЛМ the "СУБД" boxes follow each reconnection: lost, they clear; back,
// an untouched data set shows its working direction's box again, while one
// the user unticked stays unticked.
TEST(OutDirect, TheDatabaseBoxesOfOlmFollowEachReconnection) {
  TOutDirectFixture f(apmZAVEKOLM, true);
  f.Model.Sets[0].Direction = odrDBAll;
  f.Model.Sets[2].Direction = odrDBAll;
  f.Open();
  ASSERT_TRUE((f.Dialog.Check(f.Option(0, 1), 1) == ccChecked));
  ASSERT_TRUE((f.Dialog.Check(f.Option(1, 1), 1) == ccChecked));
  f.Dialog.Click(f.Option(1, 1));  // the user unticks the other one's box (the virtual set shows no row)
  ASSERT_FALSE((f.Dialog.Check(f.Option(1, 1), 1) == ccChecked));
  TScriptedDialogs dialogs;
  f.Model.Connects = false;
  dialogs.Expect("Ошибка подключения!", mrOk);
  f.Dialog.Reconnect();
  EXPECT_FALSE((f.Dialog.Check(f.Option(0, 1), 1) == ccChecked));
  f.Model.Connects = true;
  dialogs.Expect("Подключение успешно!", mrOk);
  f.Dialog.Reconnect();
  EXPECT_TRUE((f.Dialog.Check(f.Option(0, 1), 1) == ccChecked)) << "the working direction's box again";
  EXPECT_FALSE((f.Dialog.Check(f.Option(1, 1), 1) == ccChecked)) << "the user's own choice stays";
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// The dialog over the sample delivery's metadata: a choice reaches its data
// set on OK, and the restore reads the directions back from the CFG file.
// The work mode is that of the parameters the metadata was loaded for (the
// program's stay in their own): only there is TABLE offered.
struct TOutDirectCfgReaders {
  TOutDirectCfgReaders() {
    InstallMDCreater();
    InstallMDChecker();
  }
  ~TOutDirectCfgReaders() {
    SetDefaultMDCreaterFactory(nullptr);
    SetMDCheckerFactory(nullptr);
  }
};

TEST(OutDirectOverMetadata, OkWritesTheDataSetAndTheRestoreReadsTheCfg) {
  TOutDirectCfgReaders readers;
  const std::string cfg = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
  TAppParams torv;
  torv.SetAppMode(apmZAVEKTORV);
  TMetadataTAMBRIX loaded{torv};
  ASSERT_TRUE(loaded.LoadMetadataForDesigned(cfg, true, false, true));
  TMDOMetadata& md = *loaded.Metadata();
  const enumOutDirect before = md.Datasets().Items(0)->OutDirect();
  ASSERT_NE(before, odrTable);
  TDbConnectionState connection;
  TMetadataOutDirectModel model(md, nullptr, cfg, connection);
  TOutDirectPresenter dialog(model);
  dialog.Open();
  ASSERT_GT(dialog.RowCount(kRootRow), 0);
  // The data set's name from the CFG reads as written there.
  EXPECT_EQ(dialog.Text(dialog.Row(kRootRow, 0), 0), "1. Набор данных: CLIENTS - Сведения о клиентах.");
  ASSERT_EQ(dialog.Options(0).size(), 5u) << "the choices of the metadata's work mode";
  dialog.Click(dialog.Options(0)[1]);  // TABLE
  ASSERT_TRUE(dialog.Ok());
  EXPECT_EQ(md.Datasets().Items(0)->OutDirect(), odrTable);
  TOutDirectPresenter again(model);
  again.Open();
  EXPECT_FALSE(again.RestoreFromCfg());
  EXPECT_EQ(again.Working(0), before);
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(md.Datasets().Items(0)->OutDirect(), before);
}

}  // namespace
}  // namespace zavek
