// The metadata editor's windows opened as the user opens them: the editor
// from its entry on the current project, the identifier dialog of a copy in
// its error look, and the load error window of the check.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "GoldenFile.h"
#include "ScriptedDialogs.h"
#include "carriers/CarrierSession.h"
#include "metadata/cfg/MDCreater.h"
#include "project/SessionMetadata.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "ui/presenters/common/FakeServices.h"
#include "database/MetaDBInfo.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"
#include "TestSupport.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MetadataEditorWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

// The CFG reader, writer and checker installed while it lives.
struct TCfgReading {
  // RegisterProjectClasses has no counterpart in the destructor: tests that load no file call it
  // on its own.
  TCfgReading() {
    RegisterProjectClasses();
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
  }
  // The two factories are set through free functions and so outlast any one test, hence they are
  // cleared here. Declare this object before the project and the window, so that it is destroyed
  // after them.
  ~TCfgReading() {
    SetDefaultMDCreaterFactory(nullptr);
    SetMDCheckerFactory(nullptr);
  }
};

// ShowMetadataEditor returns only when the window is closed, so everything done to the open window
// happens in the hook. The hook stores what it sees in locals, and the checks follow the call. It
// must end by closing the window, or the call would not return.
TEST(MetadataEditorWindow, OpensOnAnEmptiedProjectAndAsksBeforeAChangedOneCloses) {
  RegisterProjectClasses();
  test::TCurrentProject current;
  // Without this left-over data set the project would be empty anyway, and the check for 0 rows
  // would prove nothing.
  current.Project.AddNewDatasetBase().SetMDName("LEFT_OVER");
  test::TScriptedDialogs dialogs;
  // The answers are given in this order: the first click on the close button gets Cancel, the
  // second gets No.
  dialogs.Expect("Проект был изменён, сохранить?", mrCancel);
  dialogs.Expect("Проект был изменён, сохранить?", mrNo);
  QString title;
  QStringList tabs;
  // The starting values fail the checks below, so a hook that never ran cannot pass: -1 is neither
  // 0 rows nor a lock count of at least 1.
  int rowsShown = -1, lockWhileOpen = -1, closeAttempts = 0;
  bool stillOpenAfterCancel = false;
  QStringList toolkitMenus;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.objectName() != "TuwProjectManager") return;
    title = d.windowTitle();
    lockWhileOpen = current.Project.LockCount();
    // The edits of every page have the program's Russian edit menu.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
      if (e->contextMenuPolicy() != Qt::CustomContextMenu) toolkitMenus << e->objectName();
    auto* bar = Child<QTabBar>(d, "dxRibbon1");
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    rowsShown = Child<QTreeView>(d, "cxListDS")->model()->rowCount();
    // Back on the first tab, the typed name is the change that makes closing ask its question.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTest::keyClicks(Child<QLineEdit>(d, "KOName"), "Bank");
    ++closeAttempts;
    ClickButton(d, "cxButton2");  // "Отмена": stays
    // Read between the two clicks, as the second one closes the window.
    stillOpenAfterCancel = d.isVisible();
    ++closeAttempts;
    ClickButton(d, "cxButton2");  // "Нет": closes
  });
  ShowMetadataEditor(current.App);
  EXPECT_EQ(title, "Редактор метаданных: Новый проект файла метаданных");
  EXPECT_EQ(tabs, (QStringList{"Общие параметры", "Загружаемые наборы данных", "Внешние наборы данных",
                               "Операции контроля (преобразования)", "Работа с БД"}));
  EXPECT_EQ(rowsShown, 0) << "the editor starts on an emptied project";
  EXPECT_TRUE(toolkitMenus.isEmpty()) << toolkitMenus.join(", ").toStdString();
  EXPECT_TRUE(stillOpenAfterCancel);
  EXPECT_EQ(closeAttempts, 2);
  // At least one lock is enough while the window is open, but after the call the count must be
  // back at exactly 0.
  EXPECT_GE(lockWhileOpen, 1);
  EXPECT_EQ(current.Project.LockCount(), 0);
  // Comparing the whole vector fixes the number of sessions asked for as well as the mode of each.
  EXPECT_EQ(current.App.NewSessions, (std::vector<TNewSessionMode>{spClearAll, spClearAll}));
}

// The lists are drawn and the commands updated from the models' signals,
// each list's reset asking for the focused rows of the others: a second
// "Загрузить…" and "Создать проект метаданных" after a load show the new
// project's rows only, the program going on.
TEST(MetadataEditorWindow, ASecondLoadAndANewProjectAfterALoadShowTheNewRows) {
  // Locals are destroyed in reverse order: the window goes before its presenter, the presenter
  // before the project, session and fakes it was given, and the factories last.
  const TCfgReading reading;
  TMDProject project{test::RunParams()};
  TMDCarrierSession carriers;
  test::TFakeServices fakes;
  test::TScriptedDialogs dialogs;
  TMetadataEditorPresenter presenter(project, fakes.Services, {}, &carriers);
  presenter.Open();
  TMetadataEditorWindow window(presenter);
  window.show();
  const std::string sample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
  const std::string twojoins = TestDataPath("ui/editor/twojoins.cfg");
  auto* sets = Child<QTreeView>(window, "cxListDS");
  // The lists' pop-up menus, in their order with their separators ("-").
  auto menuOf = [&](const char* List) {
    QStringList items;
    for (QAction* a : Child<QTreeView>(window, List)->actions()) items << (a->isSeparator() ? "-" : a->text());
    return items;
  };
  EXPECT_EQ(menuOf("cxListDS"), (QStringList{"Создать новый НД", "Загрузить НД…", "-", "Дублировать НД", "-",
                                             "Выгрузить НД...", "Редактировать НД", "-", "Удалить НД"}));
  EXPECT_EQ(menuOf("cxListDSKO"), (QStringList{"Создать новый НД", "Выгрузить НД...", "-", "Дублировать НД",
                                               "Редактировать НД", "-", "Удалить НД"}));
  // Separators are counted too, since menuOf returns an item for each of them.
  EXPECT_EQ(menuOf("cxListLink").size(), 6) << "the enable and disable commands are not offered";
  // The empty string stands for the new project command. The order covers a reload of the same
  // file, a change to another file, a step from rows to none and one from none back to rows.
  for (const std::string& file : {sample, sample, twojoins, std::string(), twojoins}) {
    SCOPED_TRACE(file.empty() ? "a new project" : file);
    if (file.empty()) {
      window.Action(eaNewProject)->trigger();
    } else {
      // The answer has to be in place before the trigger, because the action asks for the file
      // name while it runs.
      fakes.Files.Answer = file;
      window.Action(eaOpen)->trigger();
    }
    // Lets queued signals and repaints run, so that a failure in drawing the reset lists shows up
    // here, before the models are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(sets->model()->rowCount(), project.CountDataSet());
    // Holds both ways: the new project must have no data sets, and a loaded file must bring at
    // least one.
    EXPECT_EQ(file.empty(), project.CountDataSet() == 0);
    EXPECT_EQ(window.Action(eaDSEdit)->isEnabled(), project.CountDataSet() > 0);
  }

  // On the sample, moving to an operation in its list selects its loaded
  // data set in theirs.
  fakes.Files.Answer = sample;
  window.Action(eaOpen)->trigger();
  QCoreApplication::processEvents();
  window.SelectTab(3);
  auto* operations = Child<QTreeView>(window, "cxListLink");
  operations->setFocus();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Focus asked for before the window is active takes effect only on activation, so it is asked
  // for again once the window is known to be active.
  operations->setFocus();
  // Row 1 is the second operation, counted from 0. It differs from the first row, so a selection
  // merely left on row 0 would not pass.
  operations->setCurrentIndex(operations->model()->index(1, 0));
  const QModelIndexList selected = sets->selectionModel()->selectedRows();
  // Stops the test here if nothing is selected, since the next line reads selected[0].
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 1) << "the accounts, which the second operation reads";
}

// A project whose settings name a server the list does not hold ("PG") is
// saved with that server, whether or not "Работа с БД" was looked at.
TEST(MetadataEditorWindow, AnotherServersSettingsAreSavedBackAsTheyStand) {
  // A program started for an automation client, in the ТОРВ mode.
  const TCfgReading reading;
  // The database settings are reached through a free function and would stay for later tests. The
  // destructor clears them even when an ASSERT leaves the test early, and after the window and
  // presenter are gone.
  struct TDatabaseBack {
    ~TDatabaseBack() { GetMDBDataBase().ClearParams(); }
  } database;
  TAppParams params = GetAppParams().Snapshot();
  params.SetAppMode(apmZAVEKTORV);
  params.Embedding = true;
  const TTempFolder dir("zavek_editor_pg");
  // Configuration looked up through XDG_CONFIG_HOME goes to the temporary folder, not to the
  // user's own. The folder is declared first, so it outlives this setting.
  const TScopedEnvironment env{{"XDG_CONFIG_HOME", dir.Path().c_str()}};
  TMDProject project{params};
  TMDCarrierSession carriers;
  test::TFakeServices fakes;
  test::TScriptedDialogs dialogs;
  TMetadataEditorPresenter presenter(project, fakes.Services, {}, &carriers);
  presenter.Open();
  TMetadataEditorWindow window(presenter);
  window.show();
  fakes.Files.Answer = TestDataPath("ui/editor/twojoins.cfg");
  window.Action(eaOpen)->trigger();
  window.SelectTab(4);
  // This name decides the file read below: "load" here gives load.XML beside the project file.
  QTest::keyClicks(Child<QLineEdit>(window, "FileName"), "load");
  Child<QAction>(window, "ActionCreateSQL")->trigger();
  // Only the first element spells out std::pair; the element type is deduced from it, and the
  // other braces are converted to it.
  for (auto [name, text] : {std::pair{"Server", "db.example"}, {"DataBase", "zavek"}, {"UserName", "loader"},
                            {"Password", "Secr3t-pw"}, {"DefSessionName", "Сеанс"}})
    Child<QLineEdit>(window, name)->setText(text);
  window.SelectTab(0);
  const std::string prj = dir.File("with.PRJ"), xml = dir.File("load.XML");
  fakes.Files.Answer = prj;
  window.Action(eaSaveProjectAs)->trigger();
  std::string text = ReadWholeFile(xml);
  // Makes sure the settings really reached the file; otherwise the final comparison could pass on
  // a file without them.
  ASSERT_NE(text.find("Server=db.example"), std::string::npos) << text;
  // Each pass searches from the start and swaps the 5 characters of "MSSQL" for "PG". The loop
  // ends because the replacement never contains the searched text.
  for (size_t at; (at = text.find("MSSQL")) != std::string::npos;) text.replace(at, 5, "PG");
  WriteFileAtomic(xml, text);

  fakes.Files.Answer = prj;
  window.Action(eaOpen)->trigger();
  // The database tab is not selected between this load and the save, so the unknown server has to
  // come through without its page being shown.
  window.SelectTab(1);
  window.Action(eaSaveProject)->trigger();
  // The whole text is compared, so a change anywhere in the file fails, not only one in the
  // server's name.
  EXPECT_EQ(ReadWholeFile(xml), text);
}

// "Показывать" and its count go together: a click on the choice sends the
// focus into the count, and entering the count ticks the choice.
TEST(MetadataEditorWindow, TheMessageCountAndItsChoiceGoTogether) {
  RegisterProjectClasses();
  TMDProject project{test::RunParams()};
  TMDCarrierSession carriers;
  test::TFakeServices fakes;
  test::TScriptedDialogs dialogs;
  TMetadataEditorPresenter presenter(project, fakes.Services, {}, &carriers);
  presenter.Open();
  TMetadataEditorWindow window(presenter);
  window.show();
  QApplication::setActiveWindow(&window);
  // Focus events are delivered only in an active window, and both directions of this test depend
  // on them.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* all = Child<QRadioButton>(window, "rbAllMessage");
  auto* some = Child<QRadioButton>(window, "rbInputCountMessage");
  auto* count = Child<QSpinBox>(window, "seCountMessage");
  all->setChecked(true);
  all->setFocus();
  count->setFocus();
  EXPECT_TRUE(some->isChecked()) << "entering the count ticks its choice";
  // Puts the other choice and the focus back, so that the click below has to change both.
  all->setChecked(true);
  all->setFocus();
  // A radio button reacts only on its mark and label. A point 6 pixels from the left edge hits the
  // mark, while the centre could miss if the button is wider than its text.
  QTest::mouseClick(some, Qt::LeftButton, {}, QPoint(6, some->height() / 2));
  EXPECT_TRUE(some->isChecked());
  EXPECT_TRUE(count->hasFocus()) << "the ticked choice sends the typing into the count";
}

TEST(NewFieldsNameWindow, ShowsTheErrorLookUntilTheIdentifierIsTypedAgain) {
  TNewFieldsNamePresenter presenter(nullptr);
  presenter.InitParams(1, 2, "KO_CL_PL", "Сведения о клиентах");
  QString title, heading, styleBefore, styleAfter, typed;
  int editMenus = 0;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    heading = Child<QLabel>(d, "LCaptionForm")->text();
    auto* ident = Child<QLineEdit>(d, "LeIdent");
    // Each comparison adds 0 or 1, so the sum is the number of edits with their own menu.
    for (QLineEdit* e : d.findChildren<QLineEdit*>()) editMenus += e->contextMenuPolicy() == Qt::CustomContextMenu;
    styleBefore = ident->styleSheet();
    ident->setFocus();
    // Moves the cursor to the end and drops any selection, so the typing is appended: KO_CL_PL and
    // x1 give KO_CL_PLX1. Over a selection it would replace the identifier.
    ident->end(false);
    QTest::keyClicks(ident, "x1");
    // QTest::keyClicks is meant for Latin characters, so the Cyrillic letter is sent as a key
    // event that carries only its text. sendEvent delivers it at once, so the event can live on
    // the stack.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("Ж"));
    QApplication::sendEvent(ident, &cyrillic);
    styleAfter = ident->styleSheet();
    typed = ident->text();
    ClickButton(d, "cxButton2");
  });
  TNewFieldsNameWindow window(presenter);
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Accepted);
  EXPECT_EQ(title, "Ошибка");
  EXPECT_EQ(editMenus, 2) << "\"Идентификатор:\" and \"Наименование:\" have the Russian edit menu";
  EXPECT_EQ(heading, "НД c таким идентификатором и (или) именем уже существует.");
  EXPECT_FALSE(styleBefore.isEmpty()) << "the taken identifier is shown in red";
  EXPECT_TRUE(styleAfter.isEmpty());
  EXPECT_EQ(typed, "KO_CL_PLX1") << "capitals, and no Cyrillic letter";
  // The presenter must hold the same text as the edit, which shows that the typing reached it.
  EXPECT_EQ(presenter.IdentText(), "KO_CL_PLX1");
}

TEST(LoadMetaDataWindow, ShowsTheWholeFailureReadOnlyAndClosesOnEscape) {
  TLoadMetaDataPresenter presenter("Сбой чтения файла с метаданными.\r\nСтрока 2\r\nСтрока 3", "/m/");
  QString title, text;
  bool readOnly = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    auto* log = Child<QPlainTextEdit>(d, "mLog");
    text = log->toPlainText();
    readOnly = log->isReadOnly();
    // EXPECT lets the hook go on after a failure. An ASSERT would leave the lambda before Escape
    // is sent, and the dialog would stay open.
    EXPECT_EQ(Child<QPushButton>(d, "BitBtn3")->text(), "Закрыть");
    // QDialog turns Escape into a reject, which is the result checked after Run.
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  TLoadMetaDataWindow window(presenter);
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Rejected);
  EXPECT_EQ(title, "Ошибка загрузки метаданных!");
  // The message goes in with \r\n, but the text edit gives its lines back separated by \n alone.
  EXPECT_EQ(text, "Сбой чтения файла с метаданными.\nСтрока 2\nСтрока 3");
  EXPECT_TRUE(readOnly);
}

}  // namespace
}  // namespace zavek
