// Smoke tests of the operation designer's windows: opened as the metadata
// editor opens the designer, fields linked by the button and kept by
// "Сохранить" and "Да"; an unchanged close box; the chart drawn from the
// presenter's nodes; a nested dialog cancelled; a picker choice; a header
// click sorting the rules tab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QGraphicsScene>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "ui/presenters/operation/OperationFixtures.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/operation/OperationDrag.h"
#include "project/DataSet.h"
#include "project/InstanceList.h"
#include "project/RuleList.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/OperationChartView.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/OperationDesignerWindow.h"
#include "ui/qt/OperationDialogWindows.h"

namespace zavek {
namespace {

using test::ClickButton;
using test::TScriptedDialogs;

// Drives the operation designer's windows with simulated clicks, keys, drops and emitted signals,
// then compares the widgets with the presenter and the project behind them. A project is filled
// first, because the designer or dialog is opened from it and later checks rely on the sets, rules
// and instances already being there. Tests that inspect the window build a TShownDesigner and read
// the edited operation through its presenter; tests of a call that waits for its dialog install a
// TScopedOpenedHook beforehand and act inside it. Results kept by saving are read from the project
// itself, unsaved ones from the presenter's operation.
struct TWindowProject : test::TOperationProject {
  TWindowProject() {
    Op = &Operation({&Loaded("D", {"A", "B"}), &External("K1", {"A", "C"}), &External("K2", {"A"})});
  }
  TMDDSLink* Op;
};

// The designer opened on the first operation and its window shown.
struct TShownDesigner {
  // Members are initialised in declaration order, so Open() runs on a finished presenter and its
  // result is known before the body. When it fails, Window stays null, which is why the tests
  // assert Opened before they dereference it.
  explicit TShownDesigner(TMDProject& Project) : Presenter(Project, 0, "Op"), Opened(Presenter.Open()) {
    if (!Opened) return;
    Window = std::make_unique<TOperationDesignerWindow>(Presenter);
    Window->show();
    QApplication::processEvents();
  }
  // The presenter is declared ahead of the window built on it. Destruction runs in reverse, so the
  // window goes first and does not outlive its presenter.
  TOperationDesignerPresenter Presenter;
  bool Opened;
  std::unique_ptr<TOperationDesignerWindow> Window;
};

// The whole path from button to project: the fields are linked in the window, saving is confirmed
// with "Да", and the result is read from the project after the call has returned. The name A
// occurs in D, K1 and K2, while B and C have no namesake in another set.
TEST(OperationDesignerWindow, LinksMadeByTheButtonAreKeptBySaveAndYes) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  // The answer is queued before the designer opens, since the question comes up while
  // ShowOperationDesigner is still running.
  dialogs.Expect("Cохранить изменения?", mrYes);
  // Set by the hook and checked after the call. Without it a dialog that failed to open would skip
  // the hook's expectations unnoticed.
  bool opened = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    opened = true;
    auto* save = test::Child<QPushButton>(d, "bSaveLink");
    EXPECT_FALSE(save->isEnabled());
    // One press has to change both buttons: the new links make saving possible, and the linking
    // button itself goes disabled.
    ClickButton(d, "Button1");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(test::Child<QPushButton>(d, "Button1")->isEnabled());
    ClickButton(d, "bSaveLink");
  });
  TQtOperationDesigner designer;
  EXPECT_TRUE(designer.ShowOperationDesigner(p.Project, 0, "NEW"));
  EXPECT_TRUE(opened);
  // Read from the caller's project, not from a presenter, so the count of two shows that the links
  // were written back.
  EXPECT_EQ(p.Project.GetDSLink(0)->CountFieldLink(), 2);
}

TEST(OperationDesignerWindow, AnUnchangedCloseBoxAsksNothing) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  // close() takes the same route as the window's close box. No question is scripted here, and the
  // false result tells the caller that nothing was saved.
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
  // The loop below uses one index for both vectors, so their sizes have to agree before it starts.
  ASSERT_EQ(rects.size(), presenter.Chart().size());
  // Node 0 is the root and has no parent to compare with, so the check starts at 1. A child's left
  // edge must lie strictly beyond its parent's right edge; touching edges fail.
  for (size_t i = 1; i < rects.size(); ++i) {
    const int parent = presenter.Chart()[i].Parent;
    EXPECT_GT(rects[i].left(), rects[static_cast<size_t>(parent)].right()) << "a child stands right of its parent";
  }
}

// The root, which shows the loaded data set, has its arrow pointing at it
// from the right; no other node has one.
TEST(OperationDesignerWindow, TheLoadedSetsNodeHasItsArrow) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationChartView& chart = *shown.Window->Chart();
  const auto& nodes = shown.Presenter.Chart();
  const auto& rects = chart.NodeRects();
  ASSERT_EQ(rects.size(), nodes.size());
  // Counts the paths that look like an arrowhead on the right edge of R. With a right edge of 100
  // and a centre height of 50, a path spanning 100 to 112 across and 45 to 55 down counts; a
  // connector reaching 140 does not, as it passes the limit of 114.
  const auto arrowsAt = [&](const QRectF& R) {
    int n = 0;
    for (QGraphicsItem* item : chart.scene()->items()) {
      auto* path = dynamic_cast<QGraphicsPathItem*>(item);
      if (!path) continue;
      // boundingRect() is in the item's own coordinates while R is in the scene's. The comparison
      // holds as long as the paths are drawn in scene coordinates and their items stay at the
      // origin.
      const QRectF b = path->boundingRect();
      if (b.left() >= R.right() - 2 && b.right() <= R.right() + 14 && b.top() < R.center().y() &&
          b.bottom() > R.center().y() && b.height() <= 12)
        ++n;
    }
    return n;
  };
  // Guards the loop against passing without a root: if no node were of that kind, every expected
  // count would be 0 and the missing arrow would go unnoticed.
  bool rooted = false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    const bool root = nodes[i].Kind == TChartNodeKind::cnRoot;
    rooted = rooted || root;
    EXPECT_EQ(arrowsAt(rects[i]), root ? 1 : 0);
  }
  EXPECT_TRUE(rooted);
}

TEST(OperationDesignerWindow, TheMouseOverADataSetListFocusesTheRowUnderItAndLeavingTakesTheFocus) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  QTreeView& list = *shown.Window->DataSetView(true);
  ASSERT_GE(list.model()->rowCount(), 2);
  // The event is built by hand and carries both a viewport and a global position, so the real
  // pointer need not move. It aims at row 1, because row 0 may already be current and would prove
  // nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(list.visualRect(list.model()->index(1, 4)).center()),
                   QPointF(list.viewport()->mapToGlobal(list.visualRect(list.model()->index(1, 4)).center())),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // Mouse events of an item view arrive at its viewport, not at the view, so both the move and the
  // leave are sent there.
  QApplication::sendEvent(list.viewport(), &move);
  EXPECT_EQ(list.currentIndex().row(), 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(list.viewport(), &leave);
  // An invalid index means no current row at all, not a return to the first one.
  EXPECT_FALSE(list.currentIndex().isValid());
}

TEST(OperationDesignerWindow, AnyMouseButtonSelectsTheChartsNodeUnderThePointer) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationChartView& chart = *shown.Window->Chart();
  ASSERT_GE(chart.NodeRects().size(), 2u);
  // Node rectangles are in scene coordinates and mouse events need viewport pixels. The point is
  // computed at the time of use, so a scroll caused by an earlier selection does not make it
  // stale.
  const auto at = [&](size_t Node) { return chart.mapFromScene(chart.NodeRects()[Node].center()); };
  // The nodes go 1, 0, 1, so that each press has to change the selection. A button that was
  // ignored would leave the previous node selected and fail.
  for (const auto& [button, node] : {std::pair{Qt::RightButton, size_t{1}}, std::pair{Qt::MiddleButton, size_t{0}},
                                     std::pair{Qt::LeftButton, size_t{1}}}) {
    QTest::mousePress(chart.viewport(), button, {}, at(node));
    QTest::mouseRelease(chart.viewport(), button, {}, at(node));
    EXPECT_EQ(chart.SelectedNode(), static_cast<int>(node)) << button;
  }
  // Two pixels inside the bottom right corner, a spot this small chart leaves blank. The earlier
  // loop ended with node 1 selected, so -1 shows a real deselection.
  QTest::mouseClick(chart.viewport(), Qt::RightButton, {}, QPoint(chart.viewport()->width() - 2, chart.viewport()->height() - 2));
  EXPECT_EQ(chart.SelectedNode(), -1) << "no node: no selection";
}

// K1 is in the project but not in the operation, which gives the drop a free set to bring in and
// makes the count go from 1 to 2.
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
  // Asks first as a drag over the chart does, then drops the same data, and requires both answers
  // to agree. A cursor that promised a drop the chart then refused would fail here.
  const auto drop = [&](const char* Mime, const std::string& Data) {
    QMimeData data;
    data.setData(Mime, QByteArray::fromStdString(Data));
    const bool over = window.Chart()->CanTake(&data);
    EXPECT_EQ(window.Chart()->Take(&data), over) << "a drop takes what the drag over it offered";
    return over;
  };
  // The payload is the one accepted further down; the MIME type is the sole difference, so this
  // refusal can come from nothing else.
  EXPECT_FALSE(drop("text/plain", EncodeDragItem({true, 0, -1})));
  EXPECT_FALSE(drop(kOperationDragMime, "K:0:0")) << "a field is refused";
  // Both refused drops must have left the operation as it was, otherwise the count of 2 below
  // would not show which drop added the set.
  EXPECT_EQ(presenter.Operation().CountDS(), 1);
  // A field number of -1 stands for the data set as a whole, here the external set 0, K1.
  EXPECT_TRUE(drop(kOperationDragMime, EncodeDragItem({true, 0, -1})));
  EXPECT_EQ(presenter.Operation().CountDS(), 2);
  // The chart is redrawn by the drop itself: its rectangles match the presenter's nodes without a
  // refill from the test.
  EXPECT_EQ(window.Chart()->NodeRects().size(), presenter.Chart().size());
}

TEST(OperationDesignerWindow, ANestedDialogCancelledLeavesTheWorkingCopyAlone) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  // Adds a link and then cancels, so there is a change for the dialog to throw away. Cancelling
  // straight after opening would pass even if edits went directly into the operation.
  TScopedOpenedHook answer([](QDialog& d) {
    ClickButton(d, "bAdd");
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(ShowKeyFieldLinksWindow(p.Project, 0, false), 2);
  EXPECT_EQ(p.Op->CollectFieldLinks().Count(), 0);
}

TEST(OperationDesignerWindow, ThePickerGivesTheChosenRow) {
  TWindowProject p;
  // No row is chosen by the test, so the answer comes from the row the picker opens on: field A of
  // K1, the first external set.
  TScopedOpenedHook answer([](QDialog& d) { ClickButton(d, "bSelect"); });
  EXPECT_EQ(ShowOperationPickerWindow(*p.Op, p.Project.ListDSKO().GetItemDSKO(0), TPickerMode::pmFields), "A");
  TScopedOpenedHook cancel([](QDialog& d) { ClickButton(d, "bCancel"); });
  // A cancelled picker returns an empty string, which callers can tell from a chosen name. This
  // mode is opened with a null data set.
  EXPECT_EQ(ShowOperationPickerWindow(*p.Op, nullptr, TPickerMode::pmDataSetsOrIndexes), "");
}

TEST(OperationDesignerWindow, TheTabsAreTheSharedListsAndWriteIntoTheWorkingCopy) {
  TWindowProject p;
  // Added before the designer opens, so that the presenter's operation already holds the rule when
  // the tab is filled.
  p.Op->CollectRules().AddNewRule("R1");
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  TOperationDesignerWindow& window = *shown.Window;
  // The cast is a check in itself: it gives null if the tab is not built from the shared list
  // view.
  auto* rules = dynamic_cast<TDesignerListView*>(window.TabView(TTabList::tlRules));
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->model()->rowCount(), 1);
  auto* save = test::Child<QPushButton>(window, "bSaveLink");
  EXPECT_FALSE(save->isEnabled());
  // ShownColumn turns the column's identity into its position in the view, so the test does not
  // depend on the order of the columns.
  const QModelIndex box = rules->model()->index(0, rules->List().ShownColumn(TDesignerColumnId::RuleId));
  // The flag is read first and then inverted, so the test holds whatever state a new rule starts
  // in.
  const bool was = presenter.Operation().CollectRules().GetRule(0)->IsActive();
  rules->model()->setData(box, was ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(presenter.Operation().CollectRules().GetRule(0)->IsActive(), !was);
  EXPECT_TRUE(save->isEnabled()) << "an edit in a tab enables \"Сохранить\"";
  // A nested dialog replaces the objects: the view shows the new rule.
  TMDProject nested{test::RunParams()};
  nested.Assign(&presenter.WorkingCopy());
  presenter.WorkingCopy().Assign(&nested);
  presenter.AfterNestedDialog();
  window.RefillAll();
  QApplication::processEvents();
  // Compares the object and not just its text: a view still holding the old rule could show the
  // same "R1" while pointing at a replaced object.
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
  // Without this the test could pass for the wrong reason: a drag over a hidden page reaches no
  // row, and the order stays unchanged anyway.
  ASSERT_TRUE(rules->isVisible());
  test::DragViewRow(*rules, 2, 0);
  QApplication::processEvents();
  const TMDCollectRules& after = shown.Presenter.Operation().CollectRules();
  // Had the drag from row 2 to row 0 taken effect, the order would be R3, R1, R2, and both the
  // first and the last rule would differ from what is expected.
  ASSERT_EQ(after.Count(), 3);
  EXPECT_EQ(after.GetRule(0)->MDName(), "R1");
  EXPECT_EQ(after.GetRule(2)->MDName(), "R3");
}

// A tab's identifier cell takes no typing; its button opens the text
// editor, whose text goes through the identifier rule, Cyrillic and a
// leading digit dropped.
TEST(OperationDesignerWindow, ATabsIdentifierCellTakesOnlyWhatAnIdentifierMayHold) {
  // The text editor is one shared window. It is opened here for a passing owner and cancelled, so
  // that the opening from the cell further down works on an editor that has been used before.
  QWidget owner;
  ShowTextEditor(QPoint(0, 0), "", &owner, [](const std::string&) {});
  test::ClickButton(*SharedTextEditor(), "cxCancel");
  TWindowProject p;
  p.Op->CollectRules().AddNewRule("R1");
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  shown.Window->show();
  auto* rules = dynamic_cast<TDesignerListView*>(shown.Window->TabView(TTabList::tlRules));
  ASSERT_NE(rules, nullptr);
  // QTabWidget keeps its pages in an inner stack, so the page is the widget whose parent is the
  // stack and whose grandparent is the tab widget. Switching through the tab widget keeps its tab
  // bar and the shown page in step.
  for (QWidget* w = rules; w && w->parentWidget(); w = w->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
  QApplication::processEvents();
  const QModelIndex id = rules->model()->index(0, rules->List().ShownColumn(TDesignerColumnId::RuleId));
  rules->setFocus();
  rules->setCurrentIndex(id);
  // Opens the cell's editor, which indexWidget then returns as a line edit. Events are processed
  // in between so that it is in place before the test uses it.
  rules->edit(id);
  QApplication::processEvents();
  auto* line = qobject_cast<QLineEdit*>(rules->indexWidget(id));
  ASSERT_NE(line, nullptr);
  line->selectAll();
  // Sends the text as bare key presses, a character at a time, because a Cyrillic letter has no
  // plain key code to click. The UTF-8 text is decoded first, so "9жr_x2" gives six presses
  // although it is seven bytes long.
  const auto typeInto = [](QWidget* Target, const char* Text) {
    for (const QChar c : QString::fromUtf8(Text)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Target, &press);
    }
  };
  // The cell's whole text is selected at this point, so typing that got through would replace "R1"
  // and show at once.
  typeInto(line, "9жr_x2");
  EXPECT_EQ(line->text().toStdString(), "R1") << "the cell takes no typing";
  // Ctrl+Enter in the cell's line opens the text editor, the place where the identifier can really
  // be changed.
  QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
  TTextEditorWindow* editor = SharedTextEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  QPlainTextEdit* memo = test::Child<QPlainTextEdit>(*editor, "Memo1");
  // Selects the old text, so that the typed text replaces it instead of being added to it.
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  typeInto(memo, "9жr_x2");
  test::ClickButton(*editor, "cxOk");
  QApplication::processEvents();
  // The leading 9 and the letter ж are dropped, which leaves "r_x2", and the rest is stored in
  // capitals as "R_X2".
  EXPECT_EQ(shown.Presenter.Operation().CollectRules().GetRule(0)->MDName(), "R_X2");
}

TEST(OperationDesignerWindow, TheComboUnderTheRootChoosesTheInstanceOfTheLoadedSet) {
  TWindowProject p;
  auto* loaded = dynamic_cast<TMDDatasetBase*>(p.Op->GetDS(0));
  ASSERT_NE(loaded, nullptr);
  // Added before the designer opens, so that the combo lists it. Its Id() is what the operation
  // has to store once it is chosen, not the name shown in the list.
  const TMDItemInstance* inst = loaded->CollectInstances().AddItemInstance("INST_001");
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  auto* combo = test::Child<QComboBox>(*shown.Window, "cxComboBoxVersionDSBase");
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isVisible());
  // One entry for the base rules and one for the instance added above. The later checks use these
  // positions as their indexes.
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0).toStdString(), "Базовые правила контроля");
  EXPECT_EQ(combo->itemText(1).toStdString(), "INST_001");
  EXPECT_EQ(combo->currentIndex(), 0);
  // Directly under the root node.
  auto* chart = shown.Window->findChild<TOperationChartView*>();
  ASSERT_NE(chart, nullptr);
  // The rectangle is converted from scene to viewport pixels, while geometry() is relative to the
  // combo's parent, so the comparison needs both to share an origin. Two pixels are allowed for
  // rounding.
  const QRect root = chart->mapFromScene(chart->NodeRects()[0]).boundingRect();
  EXPECT_LE(std::abs(combo->geometry().top() - root.bottom()), 2);
  // Emitting activated() stands for the user's choice and does not move the combo's own index.
  // That the index is 1 afterwards therefore shows that the window set it from the operation.
  emit combo->activated(1);
  QApplication::processEvents();
  EXPECT_EQ(shown.Presenter.Operation().GetRootDSBase()->InstanceId, inst->Id());
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_TRUE(test::Child<QPushButton>(*shown.Window, "bSaveLink")->isEnabled());
  emit combo->activated(0);
  // The base rules are stored as an empty instance id, so going back to the first entry clears the
  // value.
  EXPECT_EQ(shown.Presenter.Operation().GetRootDSBase()->InstanceId, "");
}

TEST(OperationDesignerWindow, FieldsAreDraggedIntoTheLinksBetweenThemAndBackOut) {
  TWindowProject p;  // D {A, B}, K1 {A, C}, K2 {A}
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerWindow& window = *shown.Window;
  QTreeView& links = *window.FieldLinks();
  // Builds what a drag from a data-set list carries: which side it comes from, the set's number
  // and the field's number. The returned pointer keeps the data alive until the drop call it is
  // passed to has ended.
  const auto field = [](bool External, int DataSet, int Field) {
    auto data = std::make_unique<QMimeData>();
    data->setData(kOperationDragMime, QByteArray::fromStdString(EncodeDragItem({External, DataSet, Field})));
    return data;
  };
  // Builds what a drag from the links list carries. The column goes with the row because the cell
  // that was grabbed decides which side of the link is moved.
  const auto row = [](int Row, int Column) {
    auto data = std::make_unique<QMimeData>();
    data->setData(TOperationDesignerWindow::kFieldLinkDragMime,
                  QByteArray::fromStdString(TOperationDesignerWindow::EncodeFieldLinkDrag(Row, Column)));
    return data;
  };
  // Looked up at each use, since every new link adds a row. The point is inside the view's
  // viewport, as the drop expects.
  const auto rowPoint = [&](int Row) { return links.visualRect(links.model()->index(Row, 2)).center(); };
  // Two pixels above the bottom edge, which is free space as long as the few links here do not
  // fill the view.
  const QPoint below(10, links.viewport()->height() - 2);
  // Writes the links as loaded=external pairs in their order, with an empty name for a side that
  // is not set, so one string shows an exchange completely.
  const auto sides = [&] {
    std::string text;
    const TMDDSLink& op = shown.Presenter.Operation();
    for (int i = 0; i < op.CountFieldLink(); ++i)
      text += (i ? ";" : "") + op.GetFieldLink(i)->LeftSide().FieldID + "=" + op.GetFieldLink(i)->RightSide().FieldID;
    return text;
  };
  // Below the rows a new link; onto a row its own side.
  ASSERT_TRUE(window.DropOnFieldLinkView(*field(false, 0, 0), below));
  ASSERT_TRUE(window.DropOnFieldLinkView(*field(true, 0, 0), rowPoint(0)));
  ASSERT_TRUE(window.DropOnFieldLinkView(*field(false, 0, 1), below));
  ASSERT_TRUE(window.DropOnFieldLinkView(*field(true, 0, 1), rowPoint(1)));
  // D.A dropped below the rows starts "A=", K1.A dropped onto it completes "A=A", and B and C
  // build the second link in the same way. Four drops give two links because the external fields
  // land on existing rows.
  EXPECT_EQ(sides(), "A=A;B=C");
  EXPECT_EQ(links.model()->rowCount(), 2);
  // A row taken by its "ВНД" cell exchanges the external sides, by the
  // loaded "Имя поля" the loaded ones; "Связь" exchanges nothing.
  EXPECT_TRUE(window.DropOnFieldLinkView(*row(0, 8), rowPoint(1)));
  // Only the right sides change places: A=A and B=C become A=C and B=A. The next exchange swaps
  // the left sides and gives B=C and A=A.
  EXPECT_EQ(sides(), "A=C;B=A");
  EXPECT_TRUE(window.DropOnFieldLinkView(*row(1, 2), rowPoint(0)));
  EXPECT_EQ(sides(), "B=C;A=A");
  EXPECT_FALSE(window.DropOnFieldLinkView(*row(0, 4), rowPoint(1)));
  // Out onto a data-set list: the side of the column goes.
  EXPECT_TRUE(window.DropOnDataSetList(*row(0, 7)));
  // The first link loses its external side but stays in the list as a half link, so "B=C" becomes
  // "B=" and no row disappears.
  EXPECT_EQ(sides(), "B=;A=A");
  EXPECT_FALSE(window.DropOnDataSetList(*field(true, 0, 0))) << "a list takes only rows of the links";
  EXPECT_TRUE(test::Child<QPushButton>(window, "bSaveLink")->isEnabled());
  // "Связь" shows the status picture alone: a link with a side missing
  // another one than a whole link.
  const auto picture = [&](int Row) { return links.model()->index(Row, 4).data(Qt::DecorationRole).value<QIcon>(); };
  ASSERT_FALSE(picture(0).isNull());
  ASSERT_FALSE(picture(1).isNull());
  EXPECT_NE(picture(0).cacheKey(), picture(1).cacheKey());
  EXPECT_EQ(links.model()->index(1, 4).data().toString(), "");
  // Puts K1.C back on the half link. Its picture has to change to the one of the link that was
  // whole throughout.
  ASSERT_TRUE(window.DropOnFieldLinkView(*field(true, 0, 1), rowPoint(0)));
  EXPECT_EQ(picture(0).cacheKey(), picture(1).cacheKey()) << "both links whole now";
}

TEST(OperationDesignerWindow, AFieldRowHintsAtTheFieldsType) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  for (const bool external : {false, true}) {
    SCOPED_TRACE(external);
    QTreeView& list = *shown.Window->DataSetView(external);
    const auto& rows = shown.Presenter.DataSetList(external).Rows();
    bool seen = false;
    for (size_t r = 0; r < rows.size(); ++r) {
      // Row r of the view is row r of the presenter's list, so the tooltip can be compared with
      // that row's hint directly.
      const QString hint = list.model()->index(static_cast<int>(r), 2).data(Qt::ToolTipRole).toString();
      EXPECT_EQ(hint.toStdString(), rows[r].Hint);
      // Two empty hints are equal too, so the comparison alone would accept a list with no hints.
      // At least one row with a field must have some text.
      seen = seen || (rows[r].Field >= 0 && !hint.isEmpty());
    }
    EXPECT_TRUE(seen) << "a field row shows its type";
  }
}

TEST(OperationDesignerWindow, OpensOnTheListsFirstRowsAndKeepsTheChartWithinTheFormsHeight) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerWindow& w = *shown.Window;
  EXPECT_EQ(w.DataSetView(false)->currentIndex().row(), 0);
  EXPECT_EQ(w.DataSetView(false)->currentIndex().column(), 3) << "the description column";
  EXPECT_EQ(w.DataSetView(true)->currentIndex().row(), 0);
  auto* vertical = test::Child<QSplitter>(w, "cxSplitter4");
  ASSERT_NE(vertical, nullptr);
  // Made tall on purpose, so that the splitter has more room than the form's minimum height and
  // the limit can be reached.
  w.resize(w.width(), 1400);
  QApplication::processEvents();
  const int total = vertical->sizes()[0] + vertical->sizes()[1];
  // At least 50 pixels to spare: with 20 left for the lower part, the upper one is still asked to
  // exceed the limit.
  ASSERT_GT(total, w.minimumHeight() + 50);
  vertical->setSizes({total - 20, 20});
  // setSizes does not emit splitterMoved, so the signal is emitted by hand, as a dragged handle
  // would do. The window answers it by cutting the upper part back to its minimum height.
  emit vertical->splitterMoved(total - 20, 1);
  EXPECT_EQ(vertical->sizes()[0], w.minimumHeight());
}

TEST(OperationDesignerWindow, DeleteLinkTakesEverySelectedLink) {
  TWindowProject p;  // D {A, B}, K1 {A, C}, K2 {A}
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  // A target row of -1 puts the field on a new link, so this gives links for D.A and D.B, followed
  // by one for K2.A.
  for (const int field : {0, 1}) ASSERT_TRUE(presenter.DropOnFieldLinks({false, 0, field}, -1));
  ASSERT_TRUE(presenter.DropOnFieldLinks({true, 1, 0}, -1));  // K2.A on a link of its own
  // The links were made in the presenter directly, past the window, so its views have to be
  // refilled before their rows are used.
  shown.Window->RefillAll();
  QTreeView& links = *shown.Window->FieldLinks();
  ASSERT_EQ(links.model()->rowCount(), 3);
  // Select adds to the selection instead of replacing it. Rows 0 and 2 leave a gap, so a deletion
  // that took just the clicked row or one continuous block would give a different result.
  links.selectionModel()->select(links.model()->index(0, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  links.selectionModel()->select(links.model()->index(2, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // "Удалить связь", clicked as soon as the menu shows.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (a->text() == "Удалить связь") QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    // Closes a popup that is still open, for instance when the entry was not found; otherwise the
    // test would wait in the menu without end.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  emit links.customContextMenuRequested(links.visualRect(links.model()->index(2, 2)).center());
  QApplication::processEvents();
  ASSERT_EQ(presenter.Operation().CountFieldLink(), 1);
  // The link that was not selected remains, which is D.B from the middle row.
  EXPECT_EQ(presenter.Operation().GetFieldLink(0)->LeftSide().FieldID, "B");
}

TEST(OperationDesignerWindow, AHeaderClickSortsTheRulesTabAndASecondTurnsIt) {
  TWindowProject p;
  // An order that is neither ascending nor descending, so both sorted results differ from it and
  // from each other.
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
  // The middle of the header section. Close to its edge a press would resize the column instead of
  // sorting by it.
  const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
  // Reads the identifiers from the model in row order, so it gives what the user sees and not the
  // order of the operation's rules.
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
  // The same column again turns the direction, in the rows and in the header's indicator.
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
  // A fourth set that the operation does not contain, so its row offers to put it in.
  p.External("K3", {"A"});
  TScriptedDialogs dialogs;
  TShownDesigner shown(p.Project);
  ASSERT_TRUE(shown.Opened);
  TOperationDesignerPresenter& presenter = shown.Presenter;
  TOperationDesignerWindow& window = *shown.Window;
  QTreeView* list = window.DataSetView(true);
  const auto& rows = presenter.DataSetList(true).Rows();
  // Searched by name, because the rows of the sets and of their fields share one list. The -1
  // survives if K3 is not listed and stops the test below.
  int k3 = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Name == "K3") k3 = static_cast<int>(i);
  ASSERT_GE(k3, 0);
  EXPECT_EQ(list->model()->data(list->model()->index(k3, 0)).toString().toStdString(), "←");
  // A free set is drawn bold blue as a used one is, its fields plain.
  const auto colour = [&](int Row) {
    return list->model()->index(Row, 4).data(Qt::ForegroundRole).value<QBrush>().color();
  };
  EXPECT_EQ(colour(k3), QColor(0, 0, 255));
  EXPECT_EQ(colour(0), QColor(0, 0, 255));
  EXPECT_TRUE(list->model()->index(k3, 4).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(list->model()->index(k3 + 1, 4).data(Qt::ForegroundRole).isValid()) << "the free set's field is plain";
  // The signal is emitted with a chosen index, so the column alone makes the difference: 4 is the
  // name and does nothing, 0 is the action.
  emit list->clicked(list->model()->index(k3, 4));
  EXPECT_EQ(presenter.Operation().CountDS(), 3) << "a click on the name does nothing";
  emit list->clicked(list->model()->index(k3, 0));
  EXPECT_EQ(presenter.Operation().CountDS(), 4);
  // The row keeps its place while its action sign changes, so the same index can be read again.
  EXPECT_EQ(list->model()->data(list->model()->index(k3, 0)).toString().toStdString(), "⊘");
  EXPECT_EQ(list->model()->rowCount(), static_cast<int>(presenter.DataSetList(true).Rows().size()));
  // The name header sorts the fields under each set, a second click turns it.
  ASSERT_EQ(list->model()->data(list->model()->index(1, 4)).toString().toStdString(), "A");
  // Row 1 is the first field under K1, whose fields are A and C. The first click sorts upwards and
  // leaves A there, the second turns the order and brings C up.
  emit list->header()->sectionClicked(4);
  emit list->header()->sectionClicked(4);
  EXPECT_EQ(list->model()->data(list->model()->index(1, 4)).toString().toStdString(), "C");
  EXPECT_EQ(list->model()->data(list->model()->index(1, 2)).toString().toStdString(), "1") << "numbered again";
}

}  // namespace
}  // namespace zavek
