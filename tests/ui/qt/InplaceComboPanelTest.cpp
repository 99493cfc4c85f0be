// Smoke test of the in-place drop-down panel of a combo box.
#include <gtest/gtest.h>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ui/qt/InplaceComboPanel.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

// Works the drop-down panel with mouse clicks and ticks and checks what reaches the presenter it
// shares with the test. Picked rows arrive in Selected() and enable "bOk"; the way the panel is
// closed decides Accepted(). One panel is opened several times, so each round also shows that the
// last answer does not stick. ClickPanelRow() asks the view where the row lies and clicks the
// middle of it in the viewport, so the panel has to be open first.
void ClickPanelRow(QTreeView& Tree, int Row, bool Twice = false) {
  const QRect r = Tree.visualRect(Tree.model()->index(Row, 0));
  if (Twice)
    QTest::mouseDClick(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  else
    QTest::mouseClick(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

TEST(InplaceComboPanel, ARowPickedEnablesOkAndEachButtonClosesThePanel) {
  TInplaceEditorComboBoxPresenter presenter;
  TInplaceComboPanel panel(presenter);
  presenter.InitPopupPanelComboBox("Поле набора данных", false, false);
  for (const char* f : {"CL_NAME", "CL_DATE", "CL_SUM"}) presenter.AddRow(f);
  panel.Popup(QPoint(10, 10), 260);
  auto* tree = Child<QTreeView>(panel, "cxTreeList");
  EXPECT_EQ(Child<QPushButton>(panel, "bOption")->text(), "Настройка полей");
  EXPECT_EQ(Child<QPushButton>(panel, "bCancel")->text(), "Отмена");
  EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Поле набора данных");
  EXPECT_EQ(tree->model()->index(1, 0).data().toString(), "CL_DATE");
  auto* ok = Child<QPushButton>(panel, "bOk");
  EXPECT_EQ(ok->text(), "Ok");
  EXPECT_FALSE(ok->isEnabled());
  ClickPanelRow(*tree, 1);
  EXPECT_EQ(presenter.Selected(), std::vector<int>{1});
  EXPECT_TRUE(ok->isEnabled());
  ClickButton(panel, "bOk");
  EXPECT_TRUE(presenter.Accepted());
  EXPECT_FALSE(panel.isVisible());

  panel.Popup(QPoint(10, 10), 260);
  ClickButton(panel, "bCancel");
  // The round before ended accepted, so a cancel has to turn the answer back to false.
  EXPECT_FALSE(presenter.Accepted());
  panel.Popup(QPoint(10, 10), 260);
  ClickPanelRow(*tree, 2);
  ClickPanelRow(*tree, 2, true);  // a double click acts as "Ok"
  EXPECT_TRUE(presenter.Accepted());
  EXPECT_FALSE(panel.isVisible());

  panel.Popup(QPoint(10, 10), 260);
  ClickButton(panel, "bOption");
  // The double click above left the answer true; "bOption" closes the panel and the answer is
  // false again.
  EXPECT_FALSE(presenter.Accepted());
  EXPECT_FALSE(panel.isVisible());
}

TEST(InplaceComboPanel, TicksPickSeveralRowsOnAMultiplePanel) {
  TInplaceEditorComboBoxPresenter presenter;
  TInplaceComboPanel panel(presenter);
  presenter.InitPopupPanelComboBox("Поля", true, true);
  for (const char* f : {"CL_NAME", "CL_DATE", "CL_SUM"}) presenter.AddRow(f);
  panel.Popup(QPoint(0, 0), 200);
  auto* tree = Child<QTreeView>(panel, "cxTreeList");
  tree->model()->setData(tree->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  // The second tick adds to the first. Row 1 is left out, so {0, 2} shows that row numbers are
  // kept and not a range.
  tree->model()->setData(tree->model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(presenter.Selected(), (std::vector<int>{0, 2}));
  EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 2);
  EXPECT_TRUE(Child<QPushButton>(panel, "bOk")->isEnabled());
  ClickButton(panel, "bCancel");
  EXPECT_FALSE(presenter.Accepted());
  EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace zavek
