// Smoke tests of the physical-integrity window on the offscreen platform.
#include <gtest/gtest.h>

#include <QtGui/QAction>

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/MDFile.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/InputHashWindow.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;
using P = TInputHashPresenter;

// Shows the integrity window over two files whose hashes are already set and checks what it
// displays and what its commands change in them. List() makes the files and the TInputHash, a
// presenter is built over that list and updated, and the window is built over the presenter. Ticks
// and actions then travel back through the presenter's side to the TMDFile objects, where the
// tests read them. TNoHashProject gives the fixed answers the list's manager needs and ignores
// reports of finished tasks.
class TNoHashProject : public IHashProject {
 public:
  enumHashSumLEN HashSumLen() const override { return hsLEN256; }
  void ResetCompletedTasks() override {}
  void TaskCompleted() override {}
  bool IsWorkWithCarrier() const override { return true; }
};

struct InputHashWindowSmoke : ::testing::Test {
  // The fixture owns the files and the list is given plain pointers, so Files has to outlive the
  // list. Each call appends two files but lists Files[0] and Files[1]; a second call in one test
  // needs Files.clear() first, or the old pair is listed again.
  TInputHash List(enumIHMode mode) {
    for (const char* name : {"a.txt", "b.txt"}) {
      Files.push_back(std::make_unique<TMDFile>());
      Files.back()->SetName(name);
      Files.back()->SetFullName(std::string("/no/such/") + name);
      Files.back()->SetIsLink(true);
      Files.back()->SetHashCalc("AB13CD");
    }
    // Only the first file has an entered value, and "AB12" differs from the computed "AB13CD". A
    // confirmation seen later is therefore not the result of equal values.
    Files[0]->SetHashEntry("AB12");
    TInputHash::TSettings s;
    s.IHMode = mode;
    s.ColInputVisible = mode == smCheckCarriers;
    s.Manager.Project = &Project;
    s.Manager.MainQueue = &Main;
    return TInputHash({{"/cd1/", {Files[0].get(), Files[1].get()}}}, s);
  }
  TMessageQueue Main;
  TNoHashProject Project;
  test::TFakeServices Fakes;
  std::vector<std::unique_ptr<TMDFile>> Files;
};

TEST_F(InputHashWindowSmoke, ShowsTheCarrierTreeAndAClickOnTheBoxConfirms) {
  TInputHash list = List(smCheckCarriers);
  P presenter(list, Fakes.Services, {});
  presenter.UpdateView(false, 1);
  TInputHashWindow window(presenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTreeView* tree = window.Tree();
  EXPECT_EQ(tree->model()->rowCount(), 1);
  // The top row is the carrier "/cd1/" and the two files are its children, so a file's cell needs
  // this index as its parent.
  const QModelIndex carrier = tree->model()->index(0, 0);
  EXPECT_TRUE(tree->isExpanded(carrier));
  EXPECT_EQ(tree->model()->rowCount(carrier), 2);
  EXPECT_FALSE(tree->isColumnHidden(P::icHashEntry));
  // Every value is there: the button is not offered, nothing started.
  EXPECT_FALSE(Child<QPushButton>(window, "ButtonStartHASHCalc")->isVisible());
  EXPECT_FALSE(presenter.Running());
  const QModelIndex box = tree->model()->index(0, P::icConfirm, carrier);
  // The tick is set through the model, as a click on the box would do. It has to reach the file
  // itself, and the cell's text changes with it.
  ASSERT_TRUE(tree->model()->setData(box, Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(Files[0]->ConfirmHash());
  EXPECT_EQ(tree->model()->data(box).toString().toStdString(), "Да");
  test::ClickButton(window, "bCancel");
  EXPECT_FALSE(window.isVisible());
}

TEST_F(InputHashWindowSmoke, TheWindowReopensWhereItWasClosed) {
  TInputHash list = List(smCheckFiles);
  P presenter(list, Fakes.Services, {});
  presenter.UpdateView(false, 1);
  {
    // The first window is destroyed at the end of this block, before the second one is built over
    // the same presenter.
    TInputHashWindow window(presenter);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(130, 70);
    window.resize(900, 560);
    window.hide();
  }
  EXPECT_EQ(Fakes.UserSettings.Values.at("Software\\ZAVEK\\TfmInputHash/Width"), "900");
  TInputHashWindow again(presenter);
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(again.pos(), QPoint(130, 70));
  EXPECT_EQ(again.size(), QSize(900, 560));
}

TEST_F(InputHashWindowSmoke, SingleFilesHideTheConfirmationColumns) {
  TInputHash list = List(smCheckFiles);
  P presenter(list, Fakes.Services, {});
  presenter.UpdateView(false, 1);
  TInputHashWindow window(presenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(window.Tree()->isColumnHidden(P::icConfirm));
  // List() passes ColInputVisible as false for smCheckFiles; the computed hash stays in view.
  EXPECT_TRUE(window.Tree()->isColumnHidden(P::icHashEntry));
  EXPECT_FALSE(window.Tree()->isColumnHidden(P::icHashCalc));
}

TEST_F(InputHashWindowSmoke, TheListsCommandsHaveTheirShortCutsAndTheConfirmationHeaderItsHint) {
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered);
    // The list, presenter and window of the last pass are gone by now, so nothing points to the
    // old files. Without this the second pass would reuse files confirmed in the first and its
    // check for false would fail.
    Files.clear();
    TInputHash list = List(smCheckCarriers);
    P::TOptions options;
    options.ConfirmAllOffered = offered;
    P presenter(list, Fakes.Services, options);
    presenter.UpdateView(false, 1);
    TInputHashWindow window(presenter);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeView* tree = window.Tree();
    EXPECT_EQ(tree->model()->headerData(P::icConfirm, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
              "Двойной клик для смены значения");
    auto action = [&](const char* Name) { return tree->findChild<QAction*>(Name); };
    const struct {
      const char* Name;
      const char* Keys;
    } cuts[] = {{"ActionClearList", "Ctrl+Shift+Del"},
                {"ActionConfirmAll", "Ctrl+A"},
                {"ActionExpand", "Ctrl+1"},
                {"ActionCollapse", "Ctrl+2"}};
    for (const auto& c : cuts) {
      ASSERT_NE(action(c.Name), nullptr) << c.Name;
      EXPECT_EQ(action(c.Name)->shortcut().toString().toStdString(), c.Keys) << c.Name;
    }
    const QModelIndex carrier = tree->model()->index(0, 0);
    action("ActionCollapse")->trigger();
    EXPECT_FALSE(tree->isExpanded(carrier));
    action("ActionExpand")->trigger();
    EXPECT_TRUE(tree->isExpanded(carrier));
    // Outside the credit organisations' session type every computed value
    // can be confirmed at once; there the command is off.
    EXPECT_EQ(action("ActionConfirmAll")->isEnabled(), offered);
    EXPECT_EQ(action("ActionConfirmAll")->isVisible(), offered);
    test::TScriptedDialogs dialogs;
    // The question is expected only where the command is offered. In the other pass the trigger
    // must leave both files unconfirmed.
    if (offered) dialogs.Expect("Установить соответствия для всех расчитанных хэшей", mrYes);
    action("ActionConfirmAll")->trigger();
    EXPECT_EQ(Files[0]->ConfirmHash(), offered);
    EXPECT_EQ(Files[1]->ConfirmHash(), offered);
    // The answer is "no", so the list must stay as it was and the computed hash is still there.
    dialogs.Expect("Очистить список физического контроля данных?", mrNo);
    action("ActionClearList")->trigger();
    EXPECT_EQ(Files[1]->HashCalc(), "AB13CD");
  }
}

TEST_F(InputHashWindowSmoke, TheWindowsRunIsLoggedFromItsStartToItsFinish) {
  TInputHash list = List(smCheckCarriers);
  TCapturedLog log;
  bool shown = false;
  // Runs while the window is open, which is why the start must be in the log and the finish must
  // not. reject() closes the window, and the call below returns mrCancel.
  TScopedOpenedHook answer([&](QDialog& Dialog) {
    shown = true;
    EXPECT_TRUE(log.Has("Сеанс расчета хэш-сумм. СТАРТ"));
    EXPECT_FALSE(log.Has("Сеанс расчета хэш-сумм. ФИНИШ"));
    Dialog.reject();
  });
  EXPECT_EQ(ShowInputHashWindow(list, {}, false, 1), mrCancel);
  // Without this check a window that never opened would skip the hook's expectations unnoticed.
  EXPECT_TRUE(shown);
  std::vector<std::string> session;
  for (const auto& e : log.Entries)
    if (e.Text.rfind("Сеанс расчета хэш-сумм.", 0) == 0) {
      EXPECT_TRUE(e.IsExt) << e.Text;
      session.push_back(e.Text);
    }
  EXPECT_EQ(session, (std::vector<std::string>{"Сеанс расчета хэш-сумм. СТАРТ", "Сеанс расчета хэш-сумм. ФИНИШ"}));
}

}  // namespace
}  // namespace zavek
