// Smoke tests of the operation designer's windows: opened as the metadata
// editor opens the designer, fields linked by the button and kept by
// "Сохранить" and "Да"; an unchanged close box; the chart drawn from the
// presenter's nodes; a nested dialog cancelled; a picker choice; a header
// click sorting the rules tab.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "../presenters/OperationFixtures.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/OperationDrag.h"
#include "project/RuleList.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/OperationChartView.h"
#include "ui/qt/OperationDesignerWindow.h"
#include "ui/qt/OperationDialogWindows.h"

namespace zavek {
namespace {

using test::ClickButton;
using test::TScriptedDialogs;

struct TWindowProject : test::TOperationProject {
  TWindowProject() {
    Op = &Operation({&Loaded("D", {"A", "B"}), &External("K1", {"A", "C"}), &External("K2", {"A"})});
  }
  TMDDSLink* Op;
};

// The designer opened on the first operation and its window shown.
struct TShownDesigner {
  explicit TShownDesigner(TMDProject& Project) : Presenter(Project, 0, "Op"), Opened(Presenter.Open()) {
    if (!Opened) return;
    Window = std::make_unique<TOperationDesignerWindow>(Presenter);
    Window->show();
    QApplication::processEvents();
  }
  TOperationDesignerPresenter Presenter;
  bool Opened;
  std::unique_ptr<TOperationDesignerWindow> Window;
};

TEST(OperationDesignerWindow, LinksMadeByTheButtonAreKeptBySaveAndYes) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  dialogs.Expect("Cохранить изменения?", mrYes);
  bool opened = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    opened = true;
    auto* save = test::Child<QPushButton>(d, "bSaveLink");
    EXPECT_FALSE(save->isEnabled());
    ClickButton(d, "Button1");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(test::Child<QPushButton>(d, "Button1")->isEnabled());
    ClickButton(d, "bSaveLink");
  });
  TQtOperationDesigner designer;
  EXPECT_TRUE(designer.ShowOperationDesigner(p.Project, 0, "NEW"));
  EXPECT_TRUE(opened);
  EXPECT_EQ(p.Project.GetDSLink(0)->CountFieldLink(), 2);
}

TEST(OperationDesignerWindow, AnUnchangedCloseBoxAsksNothing) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TScopedOpenedHook answer([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Проектировщик операций контроля: №1, (Новая)");
    d.close();
  });
  TQtOperationDesigner designer;
  EXPECT_FALSE(designer.ShowOperationDesigner(p.Project, 0, "NEW"));
}

TEST(OperationDesignerWindow, TheChartDrawsEveryNodeLeftToRight) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  TOperationDesignerWindow& window = *shown.Window;
  const auto& rects = window.Chart()->NodeRects();
  ASSERT_EQ(rects.size(), presenter.Chart().size());
  for (size_t i = 1; i < rects.size(); ++i) {
    const int parent = presenter.Chart()[i].Parent;
    EXPECT_GT(rects[i].left(), rects[static_cast<size_t>(parent)].right()) << "a child stands right of its parent";
  }
}

TEST(OperationDesignerWindow, TheChartTakesOurOwnDropsAndRefusesForeignOnes) {
  test::TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"A"});
  p.External("K1", {"A"});
  p.Operation({&d});
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  TOperationDesignerWindow& window = *shown.Window;
  const auto drop = [&](const char* Mime, const std::string& Data) {
    QMimeData data;
    data.setData(Mime, QByteArray::fromStdString(Data));
    const bool over = window.Chart()->CanTake(&data);
    EXPECT_EQ(window.Chart()->Take(&data), over) << "a drop takes what the drag over it offered";
    return over;
  };
  EXPECT_FALSE(drop("text/plain", EncodeDragItem({true, 0, -1})));
  EXPECT_FALSE(drop(kOperationDragMime, "K:0:0")) << "a field is refused";
  EXPECT_EQ(presenter.Operation().CountDS(), 1);
  EXPECT_TRUE(drop(kOperationDragMime, EncodeDragItem({true, 0, -1})));
  EXPECT_EQ(presenter.Operation().CountDS(), 2);
  EXPECT_EQ(window.Chart()->NodeRects().size(), presenter.Chart().size());
}

TEST(OperationDesignerWindow, ANestedDialogCancelledLeavesTheWorkingCopyAlone) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TScopedOpenedHook answer([](QDialog& d) {
    ClickButton(d, "bAdd");
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(ShowKeyFieldLinksWindow(p.Project, 0, false), 2);
  EXPECT_EQ(p.Op->CollectFieldLinks().Count(), 0);
}

TEST(OperationDesignerWindow, ThePickerGivesTheChosenRow) {
  TWindowProject p;
  TScopedOpenedHook answer([](QDialog& d) { ClickButton(d, "bSelect"); });
  EXPECT_EQ(ShowOperationPickerWindow(*p.Op, p.Project.ListDSKO().GetItemDSKO(0), TPickerMode::pmFields), "A");
  TScopedOpenedHook cancel([](QDialog& d) { ClickButton(d, "bCancel"); });
  EXPECT_EQ(ShowOperationPickerWindow(*p.Op, nullptr, TPickerMode::pmDataSetsOrIndexes), "");
}

TEST(OperationDesignerWindow, TheTabsAreTheSharedListsAndWriteIntoTheWorkingCopy) {
  TWindowProject p;
  p.Op->CollectRules().AddNewRule("R1");
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  TOperationDesignerWindow& window = *shown.Window;
  auto* rules = dynamic_cast<TDesignerListView*>(window.TabView(TTabList::tlRules));
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->model()->rowCount(), 1);
  auto* save = test::Child<QPushButton>(window, "bSaveLink");
  EXPECT_FALSE(save->isEnabled());
  const QModelIndex box = rules->model()->index(0, rules->List().ShownColumn(TDesignerColumnId::RuleId));
  const bool was = presenter.Operation().CollectRules().GetRule(0)->IsActive();
  rules->model()->setData(box, was ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(presenter.Operation().CollectRules().GetRule(0)->IsActive(), !was);
  EXPECT_TRUE(save->isEnabled()) << "an edit in a tab enables \"Сохранить\"";
  // A nested dialog replaces the objects: the view shows the new rule.
  TMDProject nested;
  nested.Assign(&presenter.WorkingCopy());
  presenter.WorkingCopy().Assign(&nested);
  presenter.AfterNestedDialog();
  window.RefillAll();
  QApplication::processEvents();
  EXPECT_EQ(rules->List().Object(0), presenter.Operation().CollectRules().GetRule(0));
  EXPECT_EQ(rules->model()->data(rules->model()->index(0, 0)).toString().toStdString(), "R1");
}

TEST(OperationDesignerWindow, TheRulesTabStartsNoDrag) {
  TWindowProject p;
  for (const char* id : {"R1", "R2", "R3"}) p.Op->CollectRules().AddNewRule(id);
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  auto* rules = dynamic_cast<TDesignerListView*>(shown.Window->TabView(TTabList::tlRules));
  ASSERT_NE(rules, nullptr);
  // The rules' page is brought to the front, so the drag reaches its rows.
  for (QWidget* w = rules; w && w->parentWidget(); w = w->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
  QApplication::processEvents();
  ASSERT_TRUE(rules->isVisible());
  test::DragViewRow(*rules, 2, 0);
  QApplication::processEvents();
  const TMDCollectRules& after = shown.Presenter.Operation().CollectRules();
  ASSERT_EQ(after.Count(), 3);
  EXPECT_EQ(after.GetRule(0)->MDName(), "R1");
  EXPECT_EQ(after.GetRule(2)->MDName(), "R3");
}

TEST(OperationDesignerWindow, AHeaderClickSortsTheRulesTabAndASecondTurnsIt) {
  TWindowProject p;
  for (const char* id : {"R2", "R1", "R3"}) p.Op->CollectRules().AddNewRule(id);
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  auto* rules = dynamic_cast<TDesignerListView*>(shown.Window->TabView(TTabList::tlRules));
  ASSERT_NE(rules, nullptr);
  for (QWidget* w = rules; w && w->parentWidget(); w = w->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
  QApplication::processEvents();
  ASSERT_TRUE(rules->isVisible());
  QHeaderView& header = *rules->header();
  const int column = rules->List().ShownColumn(TDesignerColumnId::RuleId);
  const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
  auto shownIds = [&] {
    std::vector<std::string> ids;
    for (int r = 0; r < rules->model()->rowCount(); ++r)
      ids.push_back(rules->model()->data(rules->model()->index(r, column)).toString().toStdString());
    return ids;
  };
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_EQ(header.sortIndicatorSection(), column);
  EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"R3", "R2", "R1"}));
  EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
  const TMDCollectRules& after = shown.Presenter.Operation().CollectRules();
  ASSERT_EQ(after.Count(), 3);
  EXPECT_EQ(after.GetRule(0)->MDName(), "R2") << "only the rows are sorted, not the operation's rules";
}

TEST(OperationDesignerWindow, TheActionCellPutsAFreeSetIntoTheOperation) {
  TWindowProject p;
  p.External("K3", {"A"});
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  TOperationDesignerWindow& window = *shown.Window;
  QTreeView* list = window.DataSetView(true);
  const auto& rows = presenter.DataSetList(true).Rows();
  int k3 = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Name == "K3") k3 = static_cast<int>(i);
  ASSERT_GE(k3, 0);
  EXPECT_EQ(list->model()->data(list->model()->index(k3, 0)).toString().toStdString(), "←");
  emit list->clicked(list->model()->index(k3, 4));
  EXPECT_EQ(presenter.Operation().CountDS(), 3) << "a click on the name does nothing";
  emit list->clicked(list->model()->index(k3, 0));
  EXPECT_EQ(presenter.Operation().CountDS(), 4);
  EXPECT_EQ(list->model()->data(list->model()->index(k3, 0)).toString().toStdString(), "⊘");
  EXPECT_EQ(list->model()->rowCount(), static_cast<int>(presenter.DataSetList(true).Rows().size()));
  // The name header sorts the fields under each set, a second click turns it.
  ASSERT_EQ(list->model()->data(list->model()->index(1, 4)).toString().toStdString(), "A");
  emit list->header()->sectionClicked(4);
  emit list->header()->sectionClicked(4);
  EXPECT_EQ(list->model()->data(list->model()->index(1, 4)).toString().toStdString(), "C");
  EXPECT_EQ(list->model()->data(list->model()->index(1, 2)).toString().toStdString(), "1") << "numbered again";
}

}  // namespace
}  // namespace zavek
