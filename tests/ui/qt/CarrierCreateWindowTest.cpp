// Smoke tests of "Создание носителя" and its over-long path list on the
// offscreen platform.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "carrierlayout/LayoutFixture.h"
#include "ui/qt/CarrierCreateWindow.h"
#include "ui/qt/DialogHost.h"

namespace zavek {
namespace {

using test::Child;

TEST(CarrierCreateWindowSmoke, ARunWithoutSessionsEndsDoneAndCloseClosesTheWindow) {
  test::TTestHost host;
  TCarrierCreatePresenter presenter(host, {});
  TTempFolder dir;
  presenter.Run().OutFolder = dir.File("_OutCD/");
  presenter.Run().TempDir = dir.File("Temp/");
  TCarrierCreateWindow window(presenter);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.Finished(); }));
  EXPECT_EQ(Child<QLabel>(window, "Label6")->text().toStdString(), "Носитель успешно сформирован.");
  auto* button = Child<QPushButton>(window, "ButtonCancel");
  EXPECT_EQ(button->text().toStdString(), "Закрыть");
  test::ClickButton(window, "ButtonCancel");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
  EXPECT_EQ(presenter.Result(), 1);
}

TEST(CarrierCreateWindowSmoke, TheLongPathListShowsTheFilesAndOkStops) {
  TLongPathList list{{"/srv/zavek/_OutCD/01.02.2026 10.30.00/CD1/a.dat.zip"}, {"/srv/b.dat.zip"}};
  TLongPathsPresenter rows(list);
  std::string label;
  int shownRows = 0;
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
