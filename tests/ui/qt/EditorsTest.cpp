// Smoke tests of the synonym editor and the calculation order: opened as
// their callers open them, widgets found by name, one path driven.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "project/VarList.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/EditorWindows.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

TEST(SynonymEditWindow, TheFieldsEditorIsTheWindowAndOkGivesTheGridsText) {
  // The setter returns the editor that was installed, so reading it means putting in an empty one
  // for a moment. The next line puts it back before the assertion, so that a failed check does not
  // leave later tests without an editor.
  TKOFieldSynonymsEditor installed = SetKOFieldSynonymsEditor({});
  SetKOFieldSynonymsEditor(installed);
  ASSERT_TRUE(installed);

  test::TCurrentProject current;
  TMDODatasetKOField field(nullptr);
  QStringList headers;
  QString status;
  int rowsAtFirst = -1, lockWhileOpen = -1;
  // The hook must be in place before the editor is called below, because that call returns only
  // after the dialog has closed. Everything the test wants from the widgets is therefore copied
  // into locals here, while they exist.
  TScopedOpenedHook answer([&](QDialog& d) {
    lockWhileOpen = current.Project.LockCount();
    EXPECT_EQ(d.windowTitle(), "Редактор синонимов");
    auto* grid = Child<QTableWidget>(d, "EditGrid");
    for (int c = 0; c < 2; ++c) headers << grid->horizontalHeaderItem(c)->text();
    rowsAtFirst = grid->rowCount();
    // The grid opens without rows, and each Down key adds one. Without these two presses item(0,
    // 0) and item(1, 0) would have no cell to return.
    QTest::keyClick(grid, Qt::Key_Down);  // the first pair row
    QTest::keyClick(grid, Qt::Key_Down);  // and a second
    grid->item(0, 0)->setText("R1");
    grid->item(0, 1)->setText("S1");
    grid->item(1, 0)->setText("R2");
    grid->item(1, 1)->setText("a/b");
    status = Child<QStatusBar>(d, "StatusBar1")->currentMessage();
    EXPECT_EQ(Child<QPushButton>(d, "BitBtn1")->text(), "Проверить");
    EXPECT_EQ(Child<QPushButton>(d, "Button2")->text(), "Отмена");
    ClickButton(d, "Button1");
  });
  // Cells are joined row by row, the left one first, with a double slash between them. The single
  // slash inside "a/b" is kept as part of the cell's text.
  EXPECT_EQ(installed(field, {10, 10, 300, 30}), "R1//S1//R2//a/b");
  EXPECT_EQ(headers, (QStringList{"На что меняем", "То что ищем"}));
  EXPECT_EQ(rowsAtFirst, 0);
  EXPECT_EQ(status, "R1//S1//R2//a/b");
  EXPECT_EQ(lockWhileOpen, 1);
  EXPECT_EQ(current.Project.LockCount(), 0);
}

// at is relative to w, and the global position is worked out from it. A move is caused by no
// button, so its button is NoButton and only held tells that the left one is down; a release
// passes NoButton as held, since the button is already up.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
  QApplication::sendEvent(w, &e);
}

TEST(VarsCalcOrderWindow, DraggingTheThirdOntoTheFirstPutsItFirst) {
  TMDCollectVars vars;
  for (const char* n : {"V_A", "V_B", "V_C", "V_D", "V_E"}) vars.AddNewVar(n);
  QStringList header, numbers;
  TScopedOpenedHook answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Порядок расчета");
    auto* tree = Child<QTreeView>(d, "cxTL");
    QAbstractItemModel* m = tree->model();
    for (int c = 0; c < m->columnCount(); ++c) header << m->headerData(c, Qt::Horizontal).toString();
    // visualRect gives viewport coordinates, so the events go to the viewport and not to the tree.
    QWidget* port = tree->viewport();
    const QPoint from = tree->visualRect(m->index(2, 1)).center();
    const QPoint to = tree->visualRect(m->index(0, 1)).center();
    SendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(port, QEvent::MouseMove, from + QPoint(0, -6), Qt::LeftButton);
    SendMouse(port, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(port, QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Each entry is the row's number followed by its name. V_C moves from third to first, V_A and
    // V_B each go down by one, and V_D and V_E keep their places, with the numbers running from 1
    // again.
    for (int r = 0; r < m->rowCount(); ++r) numbers << m->index(r, 0).data().toString() + m->index(r, 1).data().toString();
    EXPECT_EQ(Child<QPushButton>(d, "cxButton1")->text(), "Закрыть");
    ClickButton(d, "cxButton1");
  });
  EditVarsCalcOrder(nullptr, &vars);
  EXPECT_EQ(header, (QStringList{"№", "Идентификатор переменной"}));
  EXPECT_EQ(numbers, (QStringList{"1V_C", "2V_A", "3V_B", "4V_D", "5V_E"}));
  // The list passed in is itself reordered, not just the rows shown by the window.
  EXPECT_EQ(vars.GetItemVar(0)->MDName(), "V_C");
}

}  // namespace
}  // namespace zavek
