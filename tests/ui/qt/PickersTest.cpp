// Smoke tests of the pickers: each opened as its caller opens it, its
// widgets found by name, its texts compared, one path driven.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/ModelFiles.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/PickerWindows.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

// Opens each picker with a hook that acts as the user, then checks what the caller gets back. The
// modal ones block until the hook presses a button or Escape, so the hook stores what it saw in
// locals that are compared afterwards. The drop-down form returns at once and is driven directly,
// on a list shared with the caller. Two of the tests draw their rows from the same three-set
// source project.
TEST(SelectSectionWindow, TheModelAsksTheWindowAndEscapeAnswersNo) {
  // The setter returns the dialog it replaces, so swapping in null and putting the old one
  // straight back reads the installed dialog without changing it.
  IDatasetSectionsDialog* installed = SetDatasetSectionsDialog(nullptr);
  SetDatasetSectionsDialog(installed);
  ASSERT_EQ(installed, &QtDatasetSectionsDialog());

  QString title, label;
  QStringList items;
  int ticked = -1;
  bool escape = true;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    label = Child<QLabel>(d, "Label1")->text();
    auto* list = Child<QListWidget>(d, "ListBox1");
    // The hook runs once per opening, twice in this test; without clearing, the second run would
    // append the eight names again.
    items.clear();
    for (int i = 0; i < list->count(); ++i) {
      items << list->item(i)->text();
      // Read before the hook ticks row 0 itself, so it records the state the window opened with.
      if (list->item(i)->checkState() == Qt::Checked) ticked = i;
    }
    EXPECT_EQ(Child<QPushButton>(d, "bCancel")->text(), "Отмена");
    if (escape) {
      QTest::keyClick(&d, Qt::Key_Escape);
    } else {
      list->item(0)->setCheckState(Qt::Checked);
      ClickButton(d, "bOK");
    }
  });
  std::vector<uint8_t> sections;
  EXPECT_FALSE(installed->SelectDatasetSections(sections));
  EXPECT_TRUE(sections.empty());
  escape = false;
  EXPECT_TRUE(installed->SelectDatasetSections(sections));
  // One byte per row, zero where the row is unticked: byte 0 comes from the tick made in the hook,
  // byte 3 from the row that was ticked on opening.
  EXPECT_EQ(sections, (std::vector<uint8_t>{11, 0, 0, 4, 0, 0, 0, 0}));
  EXPECT_EQ(title, "Создание датасета ЗНД");
  EXPECT_EQ(label, "Добавить в датасет следующие секции:");
  EXPECT_EQ(items, (QStringList{"Constants", "Vars", "Rules", "Fields", "Erros", "Instancrs", "Indexes", "Tables"}));
  EXPECT_EQ(ticked, 3);
}

// Project is built before the constructor body runs, and the classes are registered before the
// first set is added. The sets keep the order of the names, so row 0 is KO_CL, row 1 KO_ACC and
// row 2 KO_RT.
struct TSourceProject {
  TSourceProject() {
    RegisterProjectClasses();
    for (const char* name : {"KO_CL", "KO_ACC", "KO_RT"}) {
      TMDDatasetBase& ds = Project.AddNewDatasetBase();
      ds.SetId(std::string("ID_") + name);
      ds.SetMDName(name);
      ds.SetMDCaption(std::string("Набор ") + name);
    }
  }
  TMDProject Project{test::RunParams()};
};

TEST(CheckedListWindow, OkIsEnabledOnlyWhileARowIsTicked) {
  TSourceProject source;
  // Both flags start at the opposite of the expected value, so the test fails if the hook never
  // runs.
  bool okAtFirst = true, okAfterTick = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Наборы данных");
    auto* tree = Child<QTreeView>(d, "cxTL");
    EXPECT_TRUE(tree->isHeaderHidden());
    auto* ok = Child<QPushButton>(d, "cxButtonOk");
    EXPECT_EQ(ok->text(), "Ок");
    okAtFirst = ok->isEnabled();
    // Row 1 is the second set added, hence the caption "Набор KO_ACC" in the result.
    tree->model()->setData(tree->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    okAfterTick = ok->isEnabled();
    ClickButton(d, "cxButtonOk");
  });
  const auto ticked = ShowCheckedList("Наборы данных", source.Project.ListDS());
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okAfterTick);
  ASSERT_EQ(ticked.size(), 1u);
  EXPECT_EQ(ticked[0].first, "Набор KO_ACC");
}

TEST(ChooseNDbyCFGWindow, ClearingEveryRowDisablesAppend) {
  TSourceProject source;
  TMDProject target{test::RunParams()};
  QStringList header, numbers;
  bool appendAtFirst = false, appendCleared = true;
  TScopedOpenedHook answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Список доступных наборов данных");
    auto* tree = Child<QTreeView>(d, "cxTree");
    QAbstractItemModel* m = tree->model();
    for (int c = 0; c < m->columnCount(); ++c) header << m->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m->rowCount(); ++r) numbers << m->index(r, 2).data().toString();
    auto* append = Child<QPushButton>(d, "cxButtonAppend");
    appendAtFirst = append->isEnabled();
    // Append was enabled on opening; it has to go off once the last row is cleared.
    for (int r = 0; r < m->rowCount(); ++r) m->setData(m->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
    appendCleared = append->isEnabled();
    // One row is ticked again so that the button can be pressed; row 2, numbered 3, is KO_RT, the
    // one set the empty target should receive.
    m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    ClickButton(d, "cxButtonAppend");
  });
  EXPECT_TRUE(ChooseDatasetsFromProject(nullptr, source.Project, target));
  EXPECT_EQ(header, (QStringList{"Наименование", "Заявки", "№"}));
  EXPECT_EQ(numbers, (QStringList{" 1. ", " 2. ", " 3. "}));
  EXPECT_TRUE(appendAtFirst);
  EXPECT_FALSE(appendCleared);
  ASSERT_EQ(target.CountDataSet(), 1);
  EXPECT_EQ(target.GetDataset(0)->MDName(), "KO_RT");
}

TEST(DropFormWindow, ATickChangesTheComboAtOnceAndCancelUndoesIt) {
  TCheckComboItems combo{{"Ошибки", true}, {"Предупреждения", false}};
  int closed = 0;
  // The window works on the caller's own list, not on a copy, so combo has to live as long as the
  // form is in use.
  TDropFormWindow* drop = ShowDropForm(QPoint(40, 60), 240, combo, nullptr);
  // Counts closings, to show that one press of Cancel reports exactly one.
  drop->Presenter()->fOnMyClose = [&](TDropFormPresenter&) { ++closed; };
  auto* list = Child<QListWidget>(*drop, "cxCheckListBox1");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "Предупреждения");
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(combo[1].Checked);
  ClickButton(*drop, "bCancel");
  EXPECT_FALSE(combo[1].Checked);
  EXPECT_FALSE(drop->isVisible());
  EXPECT_EQ(closed, 1);
  // The same shared list drops down again; "OK" keeps the tick.
  EXPECT_EQ(ShowDropForm(QPoint(40, 60), 240, combo, nullptr), drop);
  // Row 0 started ticked, so a false value after OK shows that this change was kept, unlike the
  // one cancelled above.
  Child<QListWidget>(*drop, "cxCheckListBox1")->item(0)->setCheckState(Qt::Unchecked);
  ClickButton(*drop, "bOK");
  EXPECT_FALSE(combo[0].Checked);
  // Shown with a null parent, so no Qt parent will delete it; both calls returned the same window,
  // hence one delete.
  delete drop;
}

}  // namespace
}  // namespace zavek
