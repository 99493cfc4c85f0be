// The one item-model adapter, the header view, the delegate factory, the menu
// builder and the request sink, over small rows of the tests' own.
#include "ui/qt/RowsModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QBrush>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/RequestSink.h"

namespace zavek {
namespace {

// A tree of two levels whose children arrive in batches of two when a row
// is opened: row keys are (parent index + 1) * 1000 + child index + 1 for
// children, index + 1 at the top.
class TLazyTree final : public IViewRows {
 public:
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int c) const override { return {c == 0 ? "Имя" : "Число", c == 0 ? caLeft : caRight, 0}; }
  // A parent is the root or a top-level key from 1 to 3, since the key less one indexes Fetched.
  // The count covers fetched children only, so a row starts with none.
  int RowCount(TRowKey parent) const override { return parent == kRootRow ? 3 : Fetched[parent - 1]; }
  // The fifth child of the second row: 2 * 1000 + 4 + 1 = 2005.
  TRowKey Row(TRowKey parent, int i) const override { return parent == kRootRow ? i + 1 : parent * 1000 + i + 1; }
  // Whole division drops the child's part: 2005 / 1000 gives 2, while keys under 1000 hang from
  // the root.
  TRowKey ParentOf(TRowKey row) const override { return row < 1000 ? kRootRow : row / 1000; }
  // Undoes Row: 2005 % 1000 - 1 is index 4, and top key 2 is index 1.
  int IndexOf(TRowKey row) const override { return static_cast<int>(row < 1000 ? row - 1 : row % 1000 - 1); }
  // True before anything is fetched, so a row can be opened while its RowCount is still 0.
  bool HasChildren(TRowKey row) const override { return row != kRootRow && row < 1000; }
  // The counts 0, 2 and 4 pass and 6 does not, so a row takes three batches and ends with six
  // children.
  bool CanFetchMore(TRowKey parent) const override { return parent != kRootRow && parent < 1000 && Fetched[parent - 1] < 5; }
  void FetchMore(TRowKey parent) override {
    const int first = Fetched[parent - 1];
    // The notice names the first new index and the number of rows while the old count still holds;
    // Fetched may change only between the two notices, or the model and its views would disagree
    // on the rows.
    NotifyBeginInsert(parent, first, 2);
    Fetched[parent - 1] += 2;
    NotifyEndInsert();
  }
  std::string Text(TRowKey row, int c) const override {
    return c == 0 ? "r" + std::to_string(row) : std::to_string(row * 10);
  }
  TCellCheck Check(TRowKey row, int c) const override {
    // Boxes belong to the first column of the top rows. The key is tested before Checked is read,
    // so a child's key never indexes the array.
    return c == 0 && row < 1000 ? (Checked[row - 1] ? ccChecked : ccUnchecked) : ccNone;
  }
  std::optional<TRgb> Foreground(TRowKey row, int) const override {
    // Red sits in the high byte, so 0xFF0000 must reach the view as QColor(255, 0, 0).
    return row == 2 ? std::optional<TRgb>(0xFF0000) : std::nullopt;
  }
  std::optional<TEditControlDescr> Editor(TRowKey row, int c) const override {
    // Column 1 of a top row is the one editable place; for the others the empty answer means no
    // editor.
    if (c != 1 || row >= 1000) return std::nullopt;
    TEditControlDescr d;
    d.Kind = TEditControlDescr::ecCheckBox;
    d.Text = "0";
    return d;
  }
  bool SetCheck(TRowKey row, int, bool on) override {
    Checked[row - 1] = on;
    return true;
  }
  bool SetText(TRowKey row, int c, const std::string& t) override {
    // Each edit is logged as key:column=text, so a test can tell which cell was written and with
    // what.
    Edits.push_back(std::to_string(row) + ":" + std::to_string(c) + "=" + t);
    return true;
  }
  int Fetched[3] = {0, 0, 0};
  bool Checked[3] = {false, true, false};
  std::vector<std::string> Edits;
};

TEST(RowsModel, ShowsTheRowsAndTheirChildrenAsTheyAreFetched) {
  TLazyTree rows;
  TRowsModel model(rows);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Число");
  const QModelIndex second = model.index(1, 0);
  EXPECT_EQ(second.data().toString(), "r2");
  // Key 2 is the row that starts ticked in Checked.
  EXPECT_EQ(second.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(second.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  EXPECT_EQ(model.index(1, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  // Children come in batches: the adapter offers more until all are there.
  EXPECT_TRUE(model.hasChildren(second));
  EXPECT_EQ(model.rowCount(second), 0);
  // The spy is made before the first fetch so that it counts each batch.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  while (model.canFetchMore(second)) model.fetchMore(second);
  EXPECT_EQ(model.rowCount(second), 6);
  // One signal for a batch of two, not one for each child: 0, 2, 4, 6 makes three.
  EXPECT_EQ(inserted.count(), 3);
  const QModelIndex child = model.index(4, 0, second);
  EXPECT_EQ(child.data().toString(), "r2005");
  // Index equality covers row, column, internal id and model, so the parent has to be rebuilt
  // exactly as second was made, in column 0.
  EXPECT_EQ(model.parent(child), second);
  EXPECT_FALSE(model.parent(second).isValid());
  // The user's check goes back to the rows.
  EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(rows.Checked[0]);
}

TEST(RowsModel, RefusesEveryCallFromAnotherThread) {
  TLazyTree rows;
  TRowsModel model(rows);
  int refused = 0;
  std::thread worker([&] {
    // The plus turns each lambda into a plain function pointer, which gives the three one type for
    // the list to hold.
    for (auto call : {+[](TRowsModel& m) { m.rowCount(); }, +[](TRowsModel& m) { m.index(0, 0); },
                      +[](TRowsModel& m) { m.data(QModelIndex()); }}) {
      try {
        call(model);
      } catch (const std::logic_error&) {
        // Caught inside the worker, since an exception that leaves a thread's function ends the
        // process.
        ++refused;
      }
    }
  });
  // The join comes before refused is read, which is why a plain int is enough for the count.
  worker.join();
  EXPECT_EQ(refused, 3);
}

// The editors of the descriptions hand their values back as the rows take
// them: "0"/"1" of a check box, the short date format of a date.
TEST(CellDelegate, EditorsGiveTheirValuesAsText) {
  // Declared before the editors, so they are destroyed first and their parent does not delete them
  // a second time.
  QWidget parent;
  auto descr = [](TEditControlDescr::TKind kind, std::string text) {
    TEditControlDescr d;
    d.Kind = kind;
    d.Text = std::move(text);
    return d;
  };
  std::unique_ptr<QWidget> check(TCellDelegate::CreateEditor(descr(TEditControlDescr::ecCheckBox, "0"), &parent));
  EXPECT_EQ(TCellDelegate::EditorText(check.get()), "0");
  static_cast<QCheckBox*>(check.get())->setChecked(true);
  EXPECT_EQ(TCellDelegate::EditorText(check.get()), "1");
  std::unique_ptr<QWidget> date(TCellDelegate::CreateEditor(descr(TEditControlDescr::ecDateEdit, "15.04.2024"), &parent));
  EXPECT_EQ(TCellDelegate::EditorText(date.get()), "15.04.2024");
  static_cast<QDateEdit*>(date.get())->setDate(QDate(2025, 1, 2));
  EXPECT_EQ(TCellDelegate::EditorText(date.get()), "02.01.2025");
  TEditControlDescr combo = descr(TEditControlDescr::ecComboBox, "");
  combo.Items = {{"DATE", 1}, {"STRING", 6}};
  // The index counts from zero, so 1 picks the second item, and the editor gives back its text
  // STRING, not the number 6 beside it.
  combo.ItemIndex = 1;
  combo.DropDownList = true;
  std::unique_ptr<QWidget> box(TCellDelegate::CreateEditor(combo, &parent));
  EXPECT_EQ(TCellDelegate::EditorText(box.get()), "STRING");
  std::unique_ptr<QWidget> edit(TCellDelegate::CreateEditor(descr(TEditControlDescr::ecEdit, "ИМЯ"), &parent));
  EXPECT_EQ(TCellDelegate::EditorText(edit.get()), "ИМЯ");
  // Through a view's delegate, the edit reaches the rows.
  TLazyTree rows;
  TRowsModel model(rows);
  TCellDelegate delegate;
  QStyleOptionViewItem option;
  // Row 2, column 1 is the cell of key 3, so the edit is logged as 3:1=1.
  std::unique_ptr<QWidget> cell(delegate.createEditor(&parent, option, model.index(2, 1)));
  ASSERT_NE(cell, nullptr);
  static_cast<QCheckBox*>(cell.get())->setChecked(true);
  delegate.setModelData(cell.get(), &model, model.index(2, 1));
  EXPECT_EQ(rows.Edits, std::vector<std::string>{"3:1=1"});
  // Column 0 has no editor description, and the delegate answers with no widget.
  EXPECT_EQ(delegate.createEditor(&parent, option, model.index(2, 0)), nullptr);
}

// An in-place text offers the program's own edit commands, each enabled
// when it can act, and a chosen one acts on the text.
TEST(CellDelegate, TextEditorsHaveTheRussianEditMenu) {
  QWidget parent;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.Text = "ИМЯ";
  std::unique_ptr<QWidget> editor(TCellDelegate::CreateEditor(d, &parent));
  auto* line = qobject_cast<QLineEdit*>(editor.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->contextMenuPolicy(), Qt::CustomContextMenu);
  parent.show();
  // Selects the first letter, which gives cut, copy and delete something to act on; deleting it
  // leaves МЯ.
  line->setSelection(0, 1);
  std::vector<std::pair<std::string, bool>> entries;
  // Set before the menu is asked for, so it runs while the menu is up, whether the menu runs a
  // loop of its own or returns to the processEvents below.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without a menu the list stays empty and the size check below fails the test.
    if (!menu) return;
    EXPECT_EQ(menu->objectName(), "PopupActionEdit");
    QAction* remove = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      entries.emplace_back(a->text().toStdString(), a->isEnabled());
      if (a->text() == "Удалить") remove = a;
    }
    // A click at the entry's place goes through the menu as a user's does, instead of triggering
    // the action directly.
    if (remove) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    // Closes a menu that is still up, so that a loop waiting on it can end.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  emit line->customContextMenuRequested(QPoint(2, 2));
  QApplication::processEvents();
  // Stops the test on a wrong count, because the checks below index the list directly.
  ASSERT_EQ(entries.size(), 6u);
  const char* captions[] = {"Отменить", "Вырезать", "Копировать", "Вставить", "Удалить", "Выделить все"};
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].first, captions[i]);
  EXPECT_FALSE(entries[0].second) << "nothing to undo yet";
  // The state of entry 3, paste, is not checked: it hangs on the clipboard, which the test does
  // not set.
  EXPECT_TRUE(entries[1].second && entries[2].second && entries[4].second) << "a selection to cut, copy, delete";
  EXPECT_EQ(line->text().toStdString(), "МЯ") << "the chosen command acted";
}

// Ctrl+Enter in an edit with a button presses the button, as a click does;
// a plain Enter still ends the edit.
TEST(CellDelegate, CtrlEnterPressesTheButtonOfAButtonedEdit) {
  QWidget parent;
  TCellDelegate delegate;
  int pressed = 0;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.Text = "01";
  d.RightButtonVisible = true;
  d.OnRightButton = [&](const TEditControlDescr::TCellRect&) {
    ++pressed;
    return std::string("01");
  };
  std::unique_ptr<QWidget> editor(TCellDelegate::CreateEditor(d, &parent));
  // A view installs its delegate as the editor's event filter; there is no view here, so the test
  // does it.
  editor->installEventFilter(&delegate);
  QSignalSpy closed(&delegate, &QAbstractItemDelegate::closeEditor);
  QTest::keyClick(editor.get(), Qt::Key_Return, Qt::ControlModifier);
  // Lets a close that was queued arrive before the signals are counted, so the zero below means
  // that none was asked for.
  QApplication::processEvents();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(closed.count(), 0) << "the cell stays open for the pop-up";
  QTest::keyClick(editor.get(), Qt::Key_Return);
  QApplication::processEvents();
  // Still 1 from the first key: the plain Enter closed the editor without running the button.
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(closed.count(), 1);
}

// A button that runs a dialog may outlive its editor: the view closes the
// editor in the dialog's loop, and the button's answer then goes nowhere
// instead of into a gone editor.
TEST(CellDelegate, AButtonWhoseEditorWentInItsDialogWritesNothing) {
  QWidget parent;
  // Captured by reference and filled in after the callback is set; a plain pointer, since the
  // callback itself deletes the editor.
  QWidget* made = nullptr;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.Text = "a.xsd";
  d.RightButtonVisible = true;
  d.OnRightButton = [&](const TEditControlDescr::TCellRect&) {
    delete made;  // as the view's closing of the editor does meanwhile
    return std::string("a.xsd//b.xsd");
  };
  made = TCellDelegate::CreateEditor(d, &parent);
  auto* line = qobject_cast<QLineEdit*>(made);
  ASSERT_NE(line, nullptr);
  // The button is an action of the line edit, and front() below needs at least one.
  ASSERT_FALSE(line->actions().isEmpty());
  // Turns null when the editor is destroyed, so it can be read afterwards, when line and made no
  // longer point to anything.
  QPointer<QLineEdit> watch(line);
  // Runs the callback at once: the editor goes in the middle of this call, and the text returned
  // after that must be dropped.
  line->actions().front()->trigger();
  EXPECT_TRUE(watch.isNull());
}

TEST(MenuBuilder, BuildsSubMenusGreysDisabledEntriesAndTellsTheChoice) {
  TMenuItemDescr root;
  // The number after the caption is the command told on a choice, and the last value says whether
  // the entry is enabled: Правило, command 12, is greyed.
  TMenuItemDescr add{"Добавить", 0, {{"Поле", 11, {}, -1, true}, {"Правило", 12, {}, -1, false}}, -1, true};
  root.Items = {add, {"Удалить", 20, {}, -1, true}};
  QMenu menu;
  std::vector<int> chosen;
  // One callback serves the whole tree: command 11 from the sub-menu and 20 from the top level
  // land in the same list, in the order chosen.
  BuildMenu(menu, root, [&](const TMenuItemDescr& item) { chosen.push_back(item.Command); });
  const QList<QAction*> top = menu.actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), "Добавить");
  QMenu* sub = top[0]->menu();
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->actions().size(), 2);
  EXPECT_FALSE(sub->actions()[1]->isEnabled());
  sub->actions()[0]->trigger();
  top[1]->trigger();
  EXPECT_EQ(chosen, (std::vector<int>{11, 20}));
}

// Rows whose first column's header ticks every row: partial while some are.
class TTickedRows final : public TFlatViewRows {
 public:
  int ColumnCount() const override { return 3; }
  TViewColumn Column(int c) const override { return {c == 0 ? "Активность" : "Правило", caLeft, 120}; }
  // The band spans columns 0 and 1; column 2 stays outside it, so both kinds of section are there
  // to be drawn.
  std::vector<TViewBand> Bands() const override { return {{"Правила набора данных", 0, 1}}; }
  int FlatCount() const override { return 3; }
  std::string Text(TRowKey row, int) const override { return "RULE" + std::to_string(row); }
  TCellCheck Check(TRowKey row, int c) const override {
    return c == 0 ? (On[IndexOfKey(row)] ? ccChecked : ccUnchecked) : ccNone;
  }
  TCellCheck HeaderCheck(int c) const override {
    if (c != 0) return ccNone;
    // Each true adds one: the starting rows give 1 + 0 + 1 = 2, neither 0 nor 3, hence partial.
    const int on = On[0] + On[1] + On[2];
    return on == 0 ? ccUnchecked : on == 3 ? ccChecked : ccPartial;
  }
  bool SetHeaderCheck(int, bool checked) override {
    // Sets the rows alike whatever they were, so after a header click the state is never partial.
    for (bool& b : On) b = checked;
    return true;
  }
  bool On[3] = {true, false, true};
};

TEST(HeaderView, ABandedHeaderWithATristateBoxTicksEveryRowOfItsColumn) {
  TTickedRows rows;
  TRowsModel model(rows);
  QTreeView tree;
  auto* header = new THeaderView(&tree);
  tree.setHeader(header);
  tree.setModel(&model);
  tree.resize(500, 200);
  tree.show();
  // The box and the click depend on the sections' laid-out places, so the tree has to be on screen
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  // An ordinary header over the same model gives the height of one line in the current style and
  // font, so the banded one can be checked as two lines without fixed pixels.
  QHeaderView plain(Qt::Horizontal);
  plain.setModel(&model);
  EXPECT_EQ(header->sizeHint().height(), 2 * plain.sizeHint().height());
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
  // A column whose HeaderCheck is ccNone has no box, and its rectangle is null.
  EXPECT_TRUE(header->CheckRect(1).isNull());
  const QRect box = header->CheckRect(0);
  ASSERT_FALSE(box.isNull());
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box.center());
  // A click on a partial box ticks all the rows; it takes the second click, from checked, to clear
  // them.
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // The three rows change under a single notice.
  EXPECT_EQ(changed.count(), 1);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(rows.HeaderCheck(0), ccUnchecked);
  EXPECT_FALSE(header->grab().isNull());
}

// The sorted column shows the style's arrow whichever way its section is
// drawn: plain, under a band, with a box, with its title wrapped.
TEST(HeaderView, TheSortedColumnShowsItsArrowInEveryKindOfSection) {
  TTickedRows rows;
  TRowsModel model(rows);
  QTreeView tree;
  auto* header = new THeaderView(&tree);
  tree.setHeader(header);
  tree.setModel(&model);
  tree.resize(500, 200);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  struct Case {
    const char* what;
    int column;
    bool wrap;
  };
  const Case cases[] = {{"a box", 0, false}, {"a title", 1, false}, {"a wrapped title", 1, true}, {"no band", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in each round, so the wrapping of the third case is switched off again for the fourth.
    header->SetWrapTitles(c.wrap);
    // Paints the whole header afresh on each call and cuts out one column, so two calls compare
    // the section before and after a change.
    const auto section = [&](int column) {
      const QImage all = header->grab().toImage();
      return all.copy(header->sectionViewportPosition(column), 0, header->sectionSize(column), all.height());
    };
    // The round before left the arrow shown; it is hidden first to get a picture without it.
    header->setSortIndicatorShown(false);
    // The neighbour wraps around: for column 2 it is (2 + 1) % 3 = 0.
    const QImage without = section(c.column), neighbourWithout = section((c.column + 1) % 3);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(c.column, Qt::AscendingOrder);
    const QImage ascending = section(c.column);
    EXPECT_NE(ascending, without) << "the arrow is drawn";
    EXPECT_EQ(section((c.column + 1) % 3), neighbourWithout) << "in its own section only";
    header->setSortIndicator(c.column, Qt::DescendingOrder);
    EXPECT_NE(section(c.column), ascending) << "and turns with the order";
  }
}

// Notes for each notice its message and, at the same place in the second list, whether it came on
// the application's thread.
struct TNoticeRecorder final : IFormNoticeHandler {
  void HandleNotice(const TFormNotice& n) override {
    Seen.push_back(n.Message);
    OnGui.push_back(QThread::currentThread() == qApp->thread());
  }
  std::vector<uint32_t> Seen;
  std::vector<bool> OnGui;
};

TEST(RequestSink, NoticesReachTheActiveWindowInOrderOnTheGuiThread) {
  QWidget form;
  TNoticeRecorder handler;
  TRequestSink::Register(&form, &handler);
  const TFormNotices notices = {{TFormNotice::kItemAdded, nullptr, 0}, {TFormNotice::kRepaint, nullptr, 0}};
  // Notices with no active window to take them are dropped, not kept: Seen ends with two entries,
  // not four.
  EXPECT_EQ(TRequestSink::Deliver(notices), 0);  // not active yet
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  int delivered = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    delivered = TRequestSink::Deliver(notices);
    done = true;
  });
  // The event loop has to run while the worker delivers, since the handler is called on this
  // thread; a join straight away would block it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
  worker.join();
  EXPECT_EQ(delivered, 2);
  // The order is that of the list, kItemAdded as 1033 and then kRepaint as 1032, not that of the
  // numbers.
  EXPECT_EQ(handler.Seen, (std::vector<uint32_t>{1033, 1032}));
  EXPECT_EQ(handler.OnGui, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace zavek
