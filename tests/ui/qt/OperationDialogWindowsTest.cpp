// The operation designer's nested dialogs as a user works them: the
// pop-up menu of the focused row with its entries enabled by their rules,
// the buttons enabled by theirs, and what a chosen entry does to the
// dialog's working copy.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtTest/QTest>

#include "ui/presenters/operation/OperationFixtures.h"
#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "project/IndexList.h"
#include "ui/presenters/operation/JoinLinkDialogs.h"
#include "ui/presenters/operation/KeyExpressionBuilder.h"
#include "ui/presenters/operation/OperationDialogs.h"
#include "ui/qt/OperationDialogWindows.h"
#include "ui/qt/PopupEditors.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// Opens the operation designer's nested dialogs without waiting on them, works their table by
// focus, menu entries and clicks, and checks the dialog's working copy. Links and indexes are put
// into the project first; a Make function then returns the window and hands its presenter out
// through TShown. A cell is focused before MenuOf or Choose is called, because the menu is filled
// for the focused row. Edits are read through Dialog(), since the caller's project does not
// receive them while the dialog is open.
struct TDialogProject : test::TOperationProject {
  TDialogProject() {
    K1 = &External("K1", {"A", "C"});
    K2 = &External("K2", {"A"});
    Op = &Operation({&Loaded("D", {"A"}), K1, K2});
  }
  TMDDataSetKO* K1;
  TMDDataSetKO* K2;
  TMDDSLink* Op;
};

// A shown dialog window and its presenter.
template <class TDialog>
struct TShown {
  // Holds the presenter without its type, so one parameter type serves the different dialogs. It
  // is declared before Window and therefore destroyed after it, which keeps the presenter alive as
  // long as the window.
  std::shared_ptr<void> Keep;
  std::unique_ptr<QDialog> Window;
  // The cast is not checked at run time, so Window must come from a Make function that builds a
  // TOperationTableWindow.
  TOperationTableWindow& Win() const { return static_cast<TOperationTableWindow&>(*Window); }
  // TDialog has to be the presenter type that the Make function stored. The pointer carries no
  // type of its own, so a wrong one compiles and leads to undefined behaviour.
  TDialog& Dialog() const { return *std::static_pointer_cast<TDialog>(Keep); }
  void Show() {
    Window->show();
    QApplication::processEvents();
  }
};

// The entries of the focused row's pop-up menu: caption and enabled.
std::vector<std::pair<std::string, bool>> MenuOf(TOperationTableWindow& Win) {
  QMenu menu;
  // The menu is filled but not shown, so it can be inspected without a popup that waits for the
  // user.
  Win.FillMenu(menu);
  std::vector<std::pair<std::string, bool>> entries;
  // Separators are written as "-" and count as enabled, which is why the expected lists hold {"-",
  // true}.
  for (QAction* a : menu.actions())
    entries.emplace_back(a->isSeparator() ? "-" : a->text().toStdString(), a->isEnabled());
  return entries;
}

// Chooses an entry of the focused row's menu; false when it is missing.
bool Choose(TOperationTableWindow& Win, const char* Caption) {
  QMenu menu;
  // Filled anew for each choice, so the entries match the focus and the data as the previous
  // choice left them.
  Win.FillMenu(menu);
  for (QAction* a : menu.actions())
    if (a->text().toStdString() == Caption) {
      // trigger() does nothing on a disabled action. Without this check a disabled entry would
      // show up later as a puzzling wrong result.
      EXPECT_TRUE(a->isEnabled()) << Caption;
      a->trigger();
      QApplication::processEvents();
      return true;
    }
  // The failure is reported with the caption here, and the false result lets the caller's ASSERT
  // stop the test.
  ADD_FAILURE() << "no entry " << Caption;
  return false;
}

bool Enabled(const QDialog& Window, const char* Button) {
  // A button that is not found counts as not enabled, so the pointer is not followed when it is
  // null.
  auto* b = test::Child<QPushButton>(Window, Button);
  return b && b->isEnabled();
}

TEST(OperationDialogWindows, TheKeyFieldLinkMenuMovesAndInsertsLinksAndTheButtonsFollowTheirRules) {
  TDialogProject p;
  // Two different links, so that their order can be read from the text after a move.
  test::TOperationProject::KeyLink(*p.Op, "K1", "A", "K2", "A");
  test::TOperationProject::KeyLink(*p.Op, "K2", "A", "K1", "C");
  TShown<TKeyFieldLinksDialog> s;
  s.Window = MakeKeyFieldLinksWindow(p.Project, 0, s.Keep);
  s.Show();
  TOperationTableWindow& win = s.Win();
  EXPECT_FALSE(Enabled(*s.Window, "bSave"));  // nothing changed yet
  EXPECT_TRUE(Enabled(*s.Window, "bConvert"));
  EXPECT_EQ(test::Child<QPushButton>(*s.Window, "bAdd")->toolTip().toStdString(), "Добавить новую связь по полям");
  // The first of two links: it cannot go up but can go down, which is what the expected menu
  // shows.
  win.Focus(0, 1);
  const std::vector<std::pair<std::string, bool>> first = {
      {"Редактировать", true},            {"-", true},
      {"Переместить связь вверх", false}, {"Переместить связь вниз", true}, {"-", true},
      {"Добавить связь выше", true},      {"Добавить связь ниже", true},    {"-", true},
      {"Удалить связь", true}};
  EXPECT_EQ(MenuOf(win), first);
  ASSERT_TRUE(Choose(win, "Переместить связь вниз"));
  // The first link changed places with the second. The focus moves to row 1 with it, so the next
  // choice acts on the same link.
  EXPECT_EQ(test::TOperationProject::KeyLinks(s.Dialog().EditLink()), "K2.A=K1.C;K1.A=K2.A");
  EXPECT_EQ(win.FocusedRow(), 1);  // the focus went with the link
  EXPECT_TRUE(Enabled(*s.Window, "bSave"));
  ASSERT_TRUE(Choose(win, "Добавить связь выше"));
  // The new link takes row 1 and pushes the moved one to row 2. The focus keeps its number and so
  // ends up on the new link, ready to be filled in.
  EXPECT_EQ(s.Dialog().EditLink().CollectFieldLinks().Count(), 3);
  EXPECT_EQ(win.FocusedRow(), 1);
  EXPECT_EQ(s.Dialog().Cell(1, 1), "");  // the new, empty link above the moved one
  EXPECT_EQ(s.Dialog().Cell(2, 1), "K1");
  // The original order is still there: neither the move nor the added link reaches the project
  // before the dialog is saved.
  EXPECT_EQ(test::TOperationProject::KeyLinks(*p.Op), "K1.A=K2.A;K2.A=K1.C");  // the caller's project waits
}

TEST(OperationDialogWindows, AnEmptyKeyFieldLinkDialogOffersNoConversionOrDeletion) {
  TDialogProject p;
  TShown<TKeyFieldLinksDialog> s;
  s.Window = MakeKeyFieldLinksWindow(p.Project, 0, s.Keep);
  s.Show();
  // The list shows a row even without links, so there is a cell to focus and a menu to fill.
  s.Win().Focus(0, 1);
  QApplication::processEvents();
  EXPECT_FALSE(Enabled(*s.Window, "bConvert"));
  EXPECT_FALSE(Enabled(*s.Window, "bDelete"));
  for (const auto& [caption, enabled] : MenuOf(s.Win())) {
    // The placeholder row's data set can be chosen; nothing else acts.
    if (caption != "-") {
      EXPECT_EQ(enabled, caption == "Редактировать") << caption;
    }
  }
}

// "Редактировать" leads the menu for the data-set and field columns, a
// field's only once its data set is chosen; below the rows the right button
// offers "Добавить" alone, which adds a row.
TEST(OperationDialogWindows, TheKeyFieldLinkMenuEditsTheFocusedCellAndBelowTheRowsAdds) {
  TDialogProject p;
  test::TOperationProject::KeyLink(*p.Op, "K1", "A", "K2", "A");
  TShown<TKeyFieldLinksDialog> s;
  s.Window = MakeKeyFieldLinksWindow(p.Project, 0, s.Keep);
  s.Show();
  TOperationTableWindow& win = s.Win();
  // Has three answers: enabled, disabled, or no value when the menu has no such entry. A plain
  // bool could not tell the last two apart.
  const auto editItem = [&](int Row, int Column) -> std::optional<bool> {
    win.Focus(Row, Column);
    for (const auto& [caption, enabled] : MenuOf(win))
      if (caption == "Редактировать") return enabled;
    return std::nullopt;
  };
  EXPECT_EQ(editItem(0, 2), std::optional<bool>(true));
  EXPECT_EQ(editItem(0, 4), std::optional<bool>(true));
  EXPECT_EQ(editItem(0, 5), std::nullopt) << "the row number has no item of its own";
  // The focused cell's ellipsis button opens the menu with the cell's own
  // "Редактировать", the row number's too.
  const auto ellipsisItem = [&](int Row, int Column) {
    win.Focus(Row, Column);
    QMenu menu;
    win.FillEllipsisMenu(menu);
    return !menu.actions().isEmpty() && menu.actions()[0]->text().toStdString() == "Редактировать";
  };
  EXPECT_TRUE(ellipsisItem(0, 5));
  EXPECT_TRUE(ellipsisItem(0, 1));
  {
    QTreeView* list = win.List();
    win.Focus(0, 3);
    const QRect cell = list->visualRect(list->model()->index(0, 3));
    std::vector<std::string> shown;
    // Queued before the click, because the menu opened by the click holds it up until it is
    // closed. The timer notes the entries and closes the menu.
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions())
          if (!a->isSeparator()) shown.push_back(a->text().toStdString());
        menu->close();
      }
    });
    // The clicked signal says which cell was hit but not where, so the pointer is moved onto the
    // button for the window to find it there.
    QCursor::setPos(list->viewport()->mapToGlobal(TOperationTableWindow::EllipsisRect(cell).center()));
    emit list->clicked(list->model()->index(0, 3));
    QApplication::processEvents();
    // Some platforms do not let a program move the pointer. The menu is checked only if the
    // pointer really arrived at the button.
    if (QCursor::pos() == list->viewport()->mapToGlobal(TOperationTableWindow::EllipsisRect(cell).center())) {
      ASSERT_FALSE(shown.empty()) << "the button opened no menu";
      EXPECT_EQ(shown.front(), "Редактировать");
    }
  }
  const int rows = s.Dialog().RowCount();
  QMenu below;
  win.FillEmptyAreaMenu(below);
  ASSERT_EQ(below.actions().size(), 1);
  EXPECT_EQ(below.actions()[0]->text().toStdString(), "Добавить");
  // The added row becomes the last one. With one link before, rows is 1, the count becomes 2 and
  // the focus goes to row 1.
  below.actions()[0]->trigger();
  EXPECT_EQ(s.Dialog().RowCount(), rows + 1);
  EXPECT_EQ(win.FocusedRow(), rows);
  // The entry is present but disabled: a field cannot be chosen before its data set.
  EXPECT_EQ(editItem(rows, 2), std::optional<bool>(false)) << "no data set chosen in the new row";
}

TEST(OperationDialogWindows, OneClickOnTheIndexLinkBoxTurnsTheFlag) {
  TDialogProject p;
  test::TOperationProject::Index(*p.K1, "I1", "A");
  test::TOperationProject::Index(*p.K2, "I2", "A");
  test::TOperationProject::IndexLink(*p.Op, "K1", "I1", "K2", "I2");
  TShown<TIndexLinksDialog> s;
  s.Window = MakeIndexLinksWindow(p.Project, 0, s.Keep);
  s.Show();
  QTreeView& list = *s.Win().List();
  // The state before the click is kept, so the test asks for a change and not for a particular
  // starting value.
  const bool before = s.Dialog().BoxTicked(0);
  // A single click in the middle of the box's column, with no focus set beforehand, has to be
  // enough to turn the flag.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 5)).center());
  QApplication::processEvents();
  EXPECT_NE(s.Dialog().BoxTicked(0), before);
  EXPECT_TRUE(Enabled(*s.Window, "bSave"));
}

TEST(OperationDialogWindows, TheKeyBuilderMovesElementsAndInsertsKeyExpressionsAbove) {
  TDialogProject p;
  // "A+C" becomes one key expression with two elements. The table then has the key in row 0, A in
  // row 1 and C in row 2.
  test::TOperationProject::Index(*p.K1, "I1", "A+C");
  TShown<TKeyExpressionDialog> s;
  s.Window = MakeKeyExpressionWindow(p.Project, 0, 0, 0, s.Keep);
  s.Show();
  TOperationTableWindow& win = s.Win();
  TKeyExpressionBuilder& b = s.Dialog().Builder();
  ASSERT_EQ(b.KeyCount(), 1);
  ASSERT_EQ(b.ElementCount(0), 2);
  // A is the first element of its key, so it can move down but not up.
  win.Focus(1, 4);  // the element "A"
  const std::vector<std::pair<std::string, bool>> element = {
      {"Редактировать элемент", true},   {"-", true},
      {"Удалить элемент", true},         {"-", true},
      {"Переместить элемент выше", false}, {"Переместить элемент ниже", true},
      {"-", true},
      {"Добавить поле выше", true},      {"Добавить поле ниже", true},
      {"Добавить константу выше", true}, {"Добавить константу ниже", true},
      {"Добавить переменную выше", true}, {"Добавить переменную ниже", true},
      {"Добавить правило", true}};
  EXPECT_EQ(MenuOf(win), element);
  ASSERT_TRUE(Choose(win, "Переместить элемент ниже"));
  // The elements are now C and A. The focus follows A from row 1 to row 2, so a further choice
  // would act on A again.
  EXPECT_EQ(b.Element(0, 0).Name, "C");
  EXPECT_EQ(b.Element(0, 1).Name, "A");
  EXPECT_EQ(win.FocusedRow(), 2);  // still on "A"

  // With a single key expression there is nothing to change places with, so both moves are
  // disabled.
  win.Focus(0, 1);  // the key row
  const std::vector<std::pair<std::string, bool>> key = {
      {"Удалить ключевое выражение", true},
      {"-", true},
      {"Добавить ключевое выражение выше", true},
      {"Добавить ключевое выражение ниже", true},
      {"-", true},
      {"Переместить ключевое выражение выше", false},
      {"Переместить ключевое выражение ниже", false}};
  EXPECT_EQ(MenuOf(win), key);
  ASSERT_TRUE(Choose(win, "Добавить ключевое выражение выше"));
  ASSERT_EQ(b.KeyCount(), 2);
  // The new expression is empty and takes position 0, which pushes the one with two elements to
  // position 1. The focus is on the new one.
  EXPECT_EQ(b.ElementCount(0), 0);  // the new one stands first
  EXPECT_EQ(b.ElementCount(1), 2);
  EXPECT_EQ(win.FocusedRow(), 0);
  ASSERT_TRUE(Choose(win, "Переместить ключевое выражение ниже"));
  // Moving the empty expression down brings the old one back to the front, recognised by its two
  // elements.
  EXPECT_EQ(b.ElementCount(0), 2);
}

// A click on an index's description opens the text editor on its caption;
// the confirmed text becomes the caption and the cell shows it.
TEST(OperationDialogWindows, AClickOnAnIndexsDescriptionEditsItsCaption) {
  TDialogProject p;
  test::TOperationProject::Index(*p.K1, "I1", "A");
  TShown<TIndexListDialog> s;
  s.Window = MakeIndexListWindow(p.Project, 0, s.Keep);
  s.Show();
  TOperationTableWindow& win = s.Win();
  TIndexListDialog& d = s.Dialog();
  // Rows of data sets carry no index, so the pointer is tested before its name is read. The -1
  // remains if I1 is not listed.
  int row = -1;
  for (size_t r = 0; r < d.List().Rows().size(); ++r)
    if (d.List().Rows()[r].Index && d.List().Rows()[r].Index->MDName() == "I1") row = static_cast<int>(r);
  ASSERT_GE(row, 0);
  QTreeView* list = win.List();
  const QModelIndex description = list->model()->index(row, 2);
  // One click opens the shared text editor, and events are processed before it is looked for.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(description).center());
  QApplication::processEvents();
  TTextEditorWindow* editor = SharedTextEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  QPlainTextEdit* memo = test::Child<QPlainTextEdit>(*editor, "Memo1");
  // The current caption is selected first, so the typed text replaces it completely.
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(memo, "By A");
  test::ClickButton(*editor, "cxOk");
  QApplication::processEvents();
  // The caption is read from the dialog's own project, where set 0 is K1. The cell is checked as
  // well, since the view has to show the new text without a refill from the test.
  const TMDItemIndex* index = d.ChangedProject().ListDSKO().GetItemDSKO(0)->CollectIndexes().GetItemIndex(0);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->MDCaption(), "By A");
  EXPECT_EQ(list->model()->index(row, 2).data().toString(), "By A");
}

TEST(OperationDialogWindows, TheIndexListMenusDeleteInsertAndMove) {
  TDialogProject p;
  test::TOperationProject::Index(*p.K1, "I1", "A");
  test::TOperationProject::Index(*p.K1, "I2", "C");
  TShown<TIndexListDialog> s;
  s.Window = MakeIndexListWindow(p.Project, 0, s.Keep);
  s.Show();
  TOperationTableWindow& win = s.Win();
  TIndexListDialog& d = s.Dialog();
  // Looked up again by name after each change, because moves, insertions and deletions shift the
  // rows.
  const auto rowOfIndex = [&](const char* Name) {
    const auto& rows = d.List().Rows();
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r].Index && rows[r].Index->MDName() == Name) return static_cast<int>(r);
    return -1;
  };
  const auto indexNames = [&](int DataSet) {
    return test::TOperationProject::IndexNames(*d.ChangedProject().ListDSKO().GetItemDSKO(DataSet));
  };
  // I2 is the second index of K1, so there is one above it to change places with.
  win.Focus(rowOfIndex("I2"), 1);
  ASSERT_TRUE(Choose(win, "Переместить выше"));
  EXPECT_EQ(indexNames(0), "I2,I1");
  EXPECT_EQ(win.FocusedRow(), rowOfIndex("I2"));
  ASSERT_TRUE(Choose(win, "Добавить индекс ниже"));
  // The focus went up with I2, so "below" puts the new index between I2 and I1, under a generated
  // name.
  EXPECT_EQ(indexNames(0), "I2,INDEX_001,I1");
  {
    TScriptedDialogs dialogs;
    // Queued before the entry is chosen, as the question is asked during the deletion. The
    // expected text names the index, so a focus on the wrong row would show here.
    dialogs.Expect("Вы уверены, что хотите удалить \"INDEX_001\"?", mrYes);
    win.Focus(rowOfIndex("INDEX_001"), 1);
    ASSERT_TRUE(Choose(win, "Удалить индекс"));
  }
  EXPECT_EQ(indexNames(0), "I2,I1");
  // The first data set's row: its own menu.
  win.Focus(0, 1);
  const std::vector<std::pair<std::string, bool>> set = {
      {"Удалить индексы", true}, {"-", true}, {"Переместить выше", false}, {"Переместить ниже", true}};
  EXPECT_EQ(MenuOf(win), set);
  ASSERT_TRUE(Choose(win, "Переместить ниже"));
  // K1 has changed places with K2 and now stands at position 1. The focused row still belongs to
  // K1, so the focus followed the whole set.
  EXPECT_EQ(d.ChangedProject().ListDSKO().GetItemDSKO(1)->MDName(), "K1");
  EXPECT_EQ(d.List().Rows()[static_cast<size_t>(win.FocusedRow())].DataSet->MDName(), "K1");
}

TEST(OperationDialogWindows, AHeaderClickSortsTheIndexList) {
  TDialogProject p;
  // Created in reverse order, so the sorted rows differ from the order in which the indexes were
  // added.
  test::TOperationProject::Index(*p.K1, "I_B", "A");
  test::TOperationProject::Index(*p.K1, "I_A", "C");
  TShown<TIndexListDialog> s;
  s.Window = MakeIndexListWindow(p.Project, 0, s.Keep);
  s.Show();
  QTreeView& list = *s.Win().List();
  QHeaderView& header = *list.header();
  const int name = static_cast<int>(TIndexListColumn::icName);
  // The middle of the section, away from the edges where a press resizes the column.
  const QPoint at(header.sectionViewportPosition(name) + header.sectionSize(name) / 2, header.height() / 2);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  // Row 0 belongs to the data set K1 and stays on top; the sorting takes place among its indexes
  // in rows 1 and 2.
  EXPECT_EQ(list.model()->index(1, name).data().toString().toStdString(), "I_A");
  EXPECT_EQ(list.model()->index(2, name).data().toString().toStdString(), "I_B");
  EXPECT_EQ(header.sortIndicatorSection(), name);
}

TEST(OperationDialogWindows, AddWithNoRowFocusedAddsToTheLastListedDataSet) {
  TDialogProject p;
  TShown<TIndexListDialog> s;
  s.Window = MakeIndexListWindow(p.Project, 0, s.Keep);
  s.Show();
  // Takes away whatever focus the dialog opened with, since with a focused row the button would
  // have a data set to go by.
  s.Win().List()->setCurrentIndex(QModelIndex());
  ASSERT_EQ(s.Win().FocusedRow(), -1);
  test::ClickButton(*s.Window, "cxButton3");
  QApplication::processEvents();
  TMDProject& copy = s.Dialog().ChangedProject();
  // K1 is listed first and stays empty, while K2 as the last listed set receives the new index.
  EXPECT_EQ(copy.ListDSKO().GetItemDSKO(0)->CollectIndexes().Count(), 0);
  EXPECT_EQ(copy.ListDSKO().GetItemDSKO(1)->CollectIndexes().Count(), 1);
}

TEST(OperationDialogWindows, ThePickerSelectsOnlyWithARowFocused) {
  TDialogProject p;
  for (const bool fields : {true, false}) {
    SCOPED_TRACE(fields);
    // Both the presenter and the empty set are declared before the window, so they are still there
    // when it is destroyed.
    std::shared_ptr<void> keep;
    // A set without fields leaves the picker with no row to focus, so there is nothing to select
    // and the button has to stay disabled.
    TMDDataSetKO empty;
    auto w = MakeOperationPickerWindow(*p.Op, fields ? p.K1 : &empty, TPickerMode::pmFields, keep);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(Enabled(*w, "bSelect"), fields);
  }
}

}  // namespace
}  // namespace zavek
