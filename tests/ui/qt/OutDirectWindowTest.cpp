// "Настройки вывода" on the offscreen platform: a box ticked in the tree
// chooses the direction, "Вернуть" takes it back, "OK" writes and closes.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ui/presenters/run/FakeOutDirectModel.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/OutDirectWindow.h"

namespace zavek {
namespace {

using test::Child;

// Drives the modal window from inside the opened hook: the lambda edits the tree through its item
// model while Run is blocking, and compares the presenter's working direction after each step. The
// fake model's own set is read after Run returns, so the working value and the written one are
// checked apart.
TEST(OutDirectWindow, ATickChoosesUndoTakesBackAndOkWrites) {
  test::TFakeOutDirectModel model;
  model.Description = "/srv/zavek/Db/set.xml";
  TOutDirectPresenter presenter(model);
  presenter.Open();
  TOutDirectWindow window(presenter);
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* tree = Child<QTreeView>(d, "ListDS");
    QAbstractItemModel* m = tree->model();
    // The direction row is the first child of the first root row; its children are the choices,
    // named in column 0 and ticked in column 1.
    const QModelIndex direction = m->index(0, 0, m->index(0, 0));
    const QModelIndex table = m->index(1, 1, direction);
    EXPECT_EQ(m->index(1, 0, direction).data().toString(), "TABLE");
    auto* undo = Child<QToolButton>(d, "ActionReturn");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(m->setData(table, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(presenter.Working(0), odrTable);
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(presenter.Working(0), odrFile);
    // Ticked after the undo, so the odrFileDB expected at the end stems from this row, not from
    // the table row taken back.
    EXPECT_TRUE(m->setData(m->index(2, 1, direction), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Child<QLabel>(d, "StatusBar1")->text(), "БД \"ZAVEK_DB\" подключена");
    QTest::mouseClick(Child<QPushButton>(d, "ButtonOK"), Qt::LeftButton);
  });
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Accepted);
  EXPECT_EQ(model.Sets[0].Direction, odrFileDB);
}

}  // namespace
}  // namespace zavek
