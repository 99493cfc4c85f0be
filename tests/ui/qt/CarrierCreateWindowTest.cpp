// Smoke tests of "Создание носителя" and its over-long path list on the
// offscreen platform.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "carrierlayout/LayoutFixture.h"
#include "ui/qt/CarrierCreateWindow.h"
#include "ui/qt/DialogHost.h"

namespace zavek {
namespace {

using test::Child;

class CarrierCreateWindowRun : public test::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    presenter.Run().OutFolder = Tmp.File("_OutCD/");
    presenter.Run().MediaType = estCD;
  }
  // Host and Temp belong to the base class, so they exist before this member is built from them.
  // Each test gets a new fixture and with it a presenter that has not run yet.
  TCarrierCreatePresenter presenter{Host, Temp, {}};
};

TEST_F(CarrierCreateWindowRun, ARunToItsEndOffersCloseAndCloseClosesTheWindow) {
  std::filesystem::create_directories(Tmp.File("s1"));
  // Bare root elements do as file contents here, since the session's data set comes from the
  // LoadSession callback below.
  WriteFileAtomic(Tmp.File("s1/Project.xml"), "<TMDProject/>");
  WriteFileAtomic(Tmp.File("s1/ReestrQuery.xml"), "<TMDCarrierSession/>");
  // The folder is given with its closing slash and the session by name, which together lead to the
  // s1 made above.
  presenter.Run().Sessions.push_back({Tmp.Path() + "/", "s1", {}});
  presenter.Run().LoadSession = [this](TMDLocationItemProjects& Item) { AddDataSet(Item, {{"a.dat", 10}}, tdESD, "K"); };
  TCarrierCreateWindow window(presenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Nothing here starts the run by a call: it goes on while qWaitFor handles events, and the wait
  // gives up after its time limit instead of hanging.
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.Finished(); }));
  EXPECT_EQ(Child<QLabel>(window, "Label6")->text().toStdString(), "Носитель успешно сформирован.");
  auto* button = Child<QPushButton>(window, "ButtonCancel");
  EXPECT_EQ(button->text().toStdString(), "Закрыть");
  test::ClickButton(window, "ButtonCancel");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
  EXPECT_EQ(presenter.Result(), 1);
}

// Without a session nothing is laid out: the warning, and the window closes
// by itself with -1.
TEST_F(CarrierCreateWindowRun, ARunWithoutSessionsWarnsAndTheWindowClosesItself) {
  // The answer is prepared before the window is shown, because the warning comes up while the
  // events are handled, when the test can no longer step in.
  test::TScriptedDialogs dialogs;
  dialogs.Expect(kCarrierNoSession, mrOk);
  TCarrierCreateWindow window(presenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.Finished(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
  EXPECT_EQ(presenter.Result(), -1);
  EXPECT_EQ(Child<QLabel>(window, "Label6")->text().toStdString(), kCarrierNoSession);
}

// A status that wraps onto more lines than the window had room for makes
// the window taller: every line of it stays readable.
TEST_F(CarrierCreateWindowRun, AStatusThatWrapsIsShownWhole) {
  TCarrierCreateWindow window(presenter, nullptr, false);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* status = Child<QLabel>(window, "Label6");
  presenter.SetStatus(
      "При формировании носителя возникли проблемы - детальная информация помещена в zavek.log. "
      "Проверьте свободное место на диске носителя и повторите формирование носителя.");
  // A layout answers a changed text through posted events, so the label has its new height only
  // after they are handled.
  QApplication::processEvents();
  // For a wrapping label heightForWidth gives the height the whole text takes at the present
  // width; anything lower would cut lines off.
  EXPECT_GE(status->height(), status->heightForWidth(status->width()));
}

TEST(CarrierCreateWindowSmoke, TheLongPathListShowsTheFilesAndOkStops) {
  TLongPathList list{{"/srv/zavek/_OutCD/01.02.2026 10.30.00/CD1/a.dat.zip"}, {"/srv/b.dat.zip"}};
  TLongPathsPresenter rows(list);
  std::string label;
  int shownRows = 0;
  // The dialog lives inside AskLongPathsWindow, so the hook copies the label and the row count out
  // for checking after the call. Its click on Button1 is also what lets the call return, with
  // false for stopping.
  TScopedOpenedHook answer([&](QDialog& d) {
    label = Child<QLabel>(d, "Label1")->text().toStdString();
    shownRows = Child<QTreeView>(d, "VirtualStringTree1")->model()->rowCount();
    test::ClickButton(d, "Button1");
  });
  EXPECT_FALSE(AskLongPathsWindow(rows));
  EXPECT_EQ(label, TLongPathsPresenter::kLabel);
  EXPECT_EQ(shownRows, 2);
}

}  // namespace
}  // namespace zavek
