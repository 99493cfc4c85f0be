// Smoke test of the reserved-message configurator's window: the message
// list with its bands, the row commands following the focused row's status,
// and a close that asks about unsaved rows.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ui/qt/ErrorManagerWindow.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;

// The built-in catalogue of a test's own, its file in a folder of its own;
// an unexpected question fails the test.
struct TCatalogueFixture {
  // Live is filled before a test builds its window on it. The tests declare the fixture ahead of
  // the window, so the window is destroyed first and the catalogue outlives it.
  TCatalogueFixture() {
    ReservedErrorsInit(Live);
    BuildReservedErrors(Live);
  }
  test::TScriptedDialogs Dialogs;
  TTempFolder Dir{"zavek_errwin"};
  // Dir has to stay declared above File: members are initialised in the order of declaration, and
  // this initialiser already uses Dir.
  std::string File = Dir.File("Errors.info");
  TReservedErrorsArr Live;
};

TEST(ErrorManagerWindow, ALimitTickEnablesTheRowCommandsAndTheCloseAsks) {
  TCatalogueFixture f;
  TErrorManagerWindow window(f.Live, f.File);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Конфигуратор сообщений об ошибках"));
  auto* list = Child<QTreeView>(window, "cxTreeList1");
  TRowsModel& model = window.Model();
  EXPECT_EQ(model.rowCount(), 113);
  EXPECT_EQ(model.headerData(TErrorManagerPresenter::colCriticalESD, Qt::Horizontal).toString(),
            QString::fromUtf8("для ЭСД"));
  const QModelIndex first = model.index(0, TErrorManagerPresenter::colLimited);
  list->setCurrentIndex(first);
  auto* rowSave = Child<QAction>(window, "actENodeSave");
  EXPECT_FALSE(rowSave->isEnabled());
  // The tick is turned to whichever state it does not have, so the edit is a real change whatever
  // the built-in message starts with. Setting the value it already had would leave nothing to
  // save.
  const bool ticked = model.data(first, Qt::CheckStateRole).toInt() == Qt::Checked;
  ASSERT_TRUE(model.setData(first, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
  // The edit went straight to the model and not through the view, so the window is told to catch
  // up before the state of its commands is checked.
  window.Follow();
  EXPECT_TRUE(rowSave->isEnabled());
  EXPECT_TRUE(Child<QAction>(window, "actENodeRestore")->isEnabled());
  EXPECT_TRUE(Child<QAction>(window, "actErrorsSave")->isEnabled());

  // The answer is queued before reject(), which asks its question before it returns. Cancel keeps
  // the window and its unsaved row, so the second reject() asks the same again and needs an answer
  // of its own; No then closes without saving.
  f.Dialogs.Expect("Сохранить все несохраненные изменения в файл с зарезервированными сообщениями?", mrCancel);
  window.reject();
  EXPECT_TRUE(window.isVisible()) << "Cancel keeps the form open";
  f.Dialogs.Expect("Сохранить все несохраненные изменения в файл с зарезервированными сообщениями?", mrNo);
  window.reject();
  EXPECT_FALSE(window.isVisible());
}

// Alone at the start (before the main window shows its data) the window
// may be minimised; over the main window it may not.
TEST(ErrorManagerWindow, OnlyTheWindowThatStandsAloneMayBeMinimised) {
  TCatalogueFixture f;
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone);
    // A new window is built for each value, as the flag is given to the constructor; both work on
    // the same catalogue one after the other.
    TErrorManagerWindow window(f.Live, f.File, nullptr, alone);
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), alone);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  }
}

// The ellipsis of a hint cell's editor opens the shared long-text editor
// on the text typed so far; the in-place editor has closed keeping it.
TEST(ErrorManagerWindow, TheHintsEllipsisOpensTheLongTextEditorOnTheTypedText) {
  TCatalogueFixture f;
  TErrorManagerWindow window(f.Live, f.File);
  window.show();
  // The in-place editor is found below through the application's focus widget, and there is none
  // unless a window of the program is active. Hence the wait before any cell is opened.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* list = Child<QTreeView>(window, "cxTreeList1");
  TRowsModel& model = window.Model();
  const QModelIndex hint = model.index(0, TErrorManagerPresenter::colHint);
  list->setCurrentIndex(hint);
  list->edit(hint);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(line, nullptr);
  line->setText("typed hint");
  QAction* ellipsis = nullptr;
  // The loop keeps the last of the line's actions, so the ellipsis has to be the one added last;
  // another action added after it would be triggered in its place.
  for (QAction* a : line->actions()) ellipsis = a;
  ASSERT_NE(ellipsis, nullptr) << "the cell's editor has its ellipsis button";
  ellipsis->trigger();
  QApplication::processEvents();
  EXPECT_EQ(model.data(hint).toString(), "typed hint") << "the typed text is kept";
  TTextEditorWindow* editor = SharedTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Presenter().IsOpen());
  EXPECT_EQ(editor->Memo()->toPlainText(), "typed hint");
  // Accepting the text unchanged must leave the cell as it was when the in-place editor closed.
  editor->Presenter().Ok();
  EXPECT_EQ(model.data(hint).toString(), "typed hint");
}

// The four row buttons stand in the focused row's "Действия" cell only;
// after a row command the focused message's description is open for typing.
TEST(ErrorManagerWindow, TheFocusedRowCarriesTheRowButtonsAndACommandOpensItsDescription) {
  TCatalogueFixture f;
  TErrorManagerWindow window(f.Live, f.File);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* list = Child<QTreeView>(window, "cxTreeList1");
  TRowsModel& model = window.Model();
  EXPECT_FALSE(list->isColumnHidden(TErrorManagerPresenter::colActions));
  list->setCurrentIndex(model.index(2, 0));
  // The cell's widget is looked up anew on each call, because it comes and goes with the focus. A
  // pointer kept from before the focus moved might no longer be valid. A row without buttons gives
  // null.
  const auto buttonsOf = [&](int Row) { return list->indexWidget(model.index(Row, TErrorManagerPresenter::colActions)); };
  ASSERT_NE(buttonsOf(2), nullptr);
  EXPECT_EQ(buttonsOf(0), nullptr);
  QStringList captions;
  for (auto* b : buttonsOf(2)->findChildren<QToolButton*>()) captions << b->text();
  EXPECT_EQ(captions, (QStringList{"Сохранить", "Отменить", "Восстановить", "Удалить"}));
  list->setCurrentIndex(model.index(4, 0));
  EXPECT_EQ(buttonsOf(2), nullptr) << "only the focused row has them";
  ASSERT_NE(buttonsOf(4), nullptr);

  // Row 4 is changed first so that its restore button becomes enabled; a click on a disabled
  // button would do nothing.
  const QModelIndex limit = model.index(4, TErrorManagerPresenter::colLimited);
  ASSERT_TRUE(model.setData(limit, model.data(limit, Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked
                                                                                                   : Qt::Checked,
                            Qt::CheckStateRole));
  window.Follow();
  QToolButton* restore = nullptr;
  for (auto* b : buttonsOf(4)->findChildren<QToolButton*>())
    if (b->text() == "Восстановить") restore = b;
  ASSERT_NE(restore, nullptr);
  ASSERT_TRUE(restore->isEnabled());
  QTest::mouseClick(restore, Qt::LeftButton);
  QApplication::processEvents();
  // The command keeps the focus on its row but moves it to the description column, whose editor
  // shows the text the model holds after the restore.
  EXPECT_EQ(list->currentIndex().row(), 4);
  EXPECT_EQ(list->currentIndex().column(), TErrorManagerPresenter::colDescription);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(line, nullptr) << "the description's editor is open";
  EXPECT_EQ(line->text(), model.index(4, TErrorManagerPresenter::colDescription).data().toString());
}

TEST(ErrorManagerWindow, AHeaderClickSortsAndTheWheelLeavesADropDownCellAlone) {
  TCatalogueFixture f;
  TErrorManagerWindow window(f.Live, f.File);
  window.show();
  QApplication::processEvents();
  auto* list = Child<QTreeView>(window, "cxTreeList1");
  TRowsModel& model = window.Model();
  TErrorManagerPresenter& p = window.Presenter();
  list->setCurrentIndex(model.index(5, 0));
  // The key is remembered and not the row number, because sorting moves the message to another row
  // while its key stays the same.
  const TRowKey focused = p.FocusedRow();

  // Setting the indicator on the header stands in for the user's click: the header reports the
  // change, and the presenter sorts by it.
  list->header()->setSortIndicator(TErrorManagerPresenter::colKind, Qt::DescendingOrder);
  QApplication::processEvents();
  EXPECT_EQ(p.SortColumn(), TErrorManagerPresenter::colKind);
  const int lastShown = errReserved1 - 1;  // the user slots are hidden
  // A row's key is the message's number plus one, so the message numbered lastShown has the key
  // lastShown + 1.
  EXPECT_EQ(p.Row(kRootRow, 0), static_cast<TRowKey>(lastShown + 1)) << "the last shown kind comes first";
  EXPECT_EQ(model.KeyOf(list->currentIndex()), focused) << "the focused message stays selected";
  EXPECT_EQ(p.FocusedRow(), focused);

  // The wheel over an open criticality editor changes nothing.
  const QModelIndex cell = model.index(0, TErrorManagerPresenter::colCriticalESD);
  // The cell and its text are taken after the sort. No further sort follows, so row 0 still means
  // the same message when the text is compared at the end.
  const std::string before = p.Text(model.KeyOf(cell), TErrorManagerPresenter::colCriticalESD);
  list->setCurrentIndex(cell);
  list->edit(cell);
  QApplication::processEvents();
  // The view makes its in-place editors children of the viewport, so the drop-down can be found
  // there by type.
  QComboBox* combo = list->viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  const int index = combo->currentIndex();
  // Both directions are tried because one alone could pass by chance: with the first item chosen,
  // a turn up has nowhere to go, and with the last one a turn down has not.
  for (int delta : {-120, 120}) {
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), index) << "after a turn of " << delta;
  }
  list->setCurrentIndex(model.index(1, 0));  // the editor closes and commits
  QApplication::processEvents();
  EXPECT_EQ(p.Text(model.KeyOf(cell), TErrorManagerPresenter::colCriticalESD), before);
  // Opening the drop-down and committing the same value must not count as an edit, or the window
  // would ask about unsaved rows on closing.
  EXPECT_EQ(p.NewErrorsEdited(), 0);
}

}  // namespace
}  // namespace zavek
