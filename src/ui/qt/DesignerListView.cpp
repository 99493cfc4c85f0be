/*
 * Shows a designer list as a tree view with in-place editing, sorting, menu commands, tooltips and
 * row dragging, and offers key and pop-up helpers to other editors. The list object holds the data
 * and the focused row, while the view mirrors that row in both directions through the selection
 * and model reset signals. Menu commands, header clicks and drops change the list first, then move
 * the view to the row the list reports or the one just moved. Event filters sit in front of
 * identifier editors and of the viewport, and swallow the events they handle.
 */
#include "ui/qt/DesignerListView.h"

#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

enum TListViewCommand : int32_t { lvAdd = 1, lvDelete, lvUp, lvDown };

TMenuItemDescr ListViewMenuItem(const char* Caption, int32_t Command, bool Enabled) {
  TMenuItemDescr item;
  item.Caption = Caption;
  item.Command = Command;
  item.Enabled = Enabled;
  return item;
}

// The keys of an identifier's line editor go through the identifier rule.
class TIdentifierKeys final : public QObject {
 public:
  // Parented to the line editor, so the filter is destroyed together with it and the reference
  // cannot outlive its target.
  explicit TIdentifierKeys(QLineEdit& Line) : QObject(&Line), FLine(Line) { Line.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    return Watched == &FLine && Event->type() == QEvent::KeyPress &&
           TypeIdentifierKey(FLine, static_cast<const QKeyEvent&>(*Event));
  }

 private:
  QLineEdit& FLine;
};

bool IsIdentifierColumn(TDesignerColumnId Id) {
  using enum TDesignerColumnId;
  return Id == VarId || Id == RuleId || Id == ConstId || Id == TabFieldId;
}

}  // namespace

// Ctrl and Alt combinations never count as typing, so shortcuts stay available to the caller.
// Delete is tested before the text, so it gets its own start whatever text the key carries.
std::optional<TPropertyEditStart> PropertyEditStartOf(const QKeyEvent& Key) {
  if (Key.key() == Qt::Key_Delete) return TPropertyEditStart::Delete;
  if (Key.key() == Qt::Key_F2) return TPropertyEditStart::F2;
  if (!Key.text().isEmpty() && Key.text().at(0).isPrint() && !(Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return TPropertyEditStart::Typed;
  return std::nullopt;
}

// Opens the cell's editor and replaces its content with Text. Returns null when no editor opened
// or it isn't a line edit, so callers must test the result.
QLineEdit* StartPropertyEdit(QTreeView& Grid, const QModelIndex& Value, const std::string& Text) {
  Grid.setCurrentIndex(Value);
  Grid.edit(Value);
  auto* line = qobject_cast<QLineEdit*>(Grid.indexWidget(Value) ? Grid.indexWidget(Value) : Grid.focusWidget());
  if (line) line->setText(Qt8(Text));
  return line;
}

// Falls back to the mouse position when focus lies outside Window. Otherwise the point is taken
// before the focus is cleared, because losing focus can close the cell editor and its geometry
// would be gone.
QPoint PopUpPointUnderCellEditor(QWidget& Window) {
  QPoint at = QCursor::pos();
  if (QWidget* editor = QApplication::focusWidget(); editor && Window.isAncestorOf(editor)) {
    at = editor->mapToGlobal(QPoint(0, editor->height()));
    editor->clearFocus();
  }
  return at;
}

// The result says whether the key was consumed, not whether text was inserted: a printable key the
// filter rejects still gives true and types nothing. Backspace, arrows and other unprintable keys
// give false and reach the editor as usual.
bool TypeIdentifierKey(QLineEdit& Line, const QKeyEvent& Key) {
  if (Line.isReadOnly() || Key.text().isEmpty() || !Key.text().at(0).isPrint()) return false;
  // An empty line counts as fully selected, since in both cases the typed text becomes the whole
  // content.
  const bool allSelected = Line.text().isEmpty() || Line.selectedText() == Line.text();
  const std::optional<std::string> c =
      TDesignerDatasetBasePresenter::FilterIdentifierTyped(Std8(Key.text()), allSelected);
  if (c) Line.insert(Qt8(*c));
  return true;
}

TRowDragFilter::TRowDragFilter(QAbstractItemView& View, std::function<void(int From, int Target)> Drop)
    : QObject(&View), FView(View), FViewport(View.viewport()), FDrop(std::move(Drop)) {
  FViewport->installEventFilter(this);
}

// Press records the row, movement past a threshold starts the drag, release drops. Press returns
// false so that the view still selects the row.
bool TRowDragFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FViewport) return false;
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(Event);
      FDragging = false;
      // Other buttons, and a press below the last row, give -1, which keeps the move branch from
      // starting a drag.
      FFrom = m->button() == Qt::LeftButton ? FView.indexAt(m->position().toPoint()).row() : -1;
      FStart = m->position().toPoint();
      return false;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (FFrom < 0 || !(m->buttons() & Qt::LeftButton)) return false;
      // The distance is horizontal plus vertical: 3 pixels right and 2 down make 5 and start the
      // drag, 2 and 2 don't. Once started, it stays on even if the mouse returns.
      if (!FDragging && (m->position().toPoint() - FStart).manhattanLength() >= 5) FDragging = true;
      return FDragging;  // no selection follows the mouse while dragging
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(Event);
      // The state is copied and cleared before the callback runs, so events arriving during the
      // drop find no drag in progress.
      const bool dropped = FDragging;
      const int from = FFrom;
      FDragging = false;
      FFrom = -1;
      if (!dropped) return false;
      const int target = FView.indexAt(m->position().toPoint()).row();
      // A release outside the rows drops nothing, yet is still swallowed as the end of a drag.
      if (target >= 0 && FDrop) RunGuarded([&] { FDrop(from, target); });
      return true;
    }
    default: return false;
  }
}

TDesignerListView::TDesignerListView(TDesignerList& List, const char* ObjectName, QWidget* Parent)
    : QTreeView(Parent), FList(List) {
  setObjectName(ObjectName);
  setHeader(new THeaderView(this));
  FModel = std::make_unique<TRowsModel>(List);
  // Must precede the column widths and the selectionModel() connection below: the header has no
  // sections without a model, and setting a model replaces the selection model.
  setModel(FModel.get());
  auto* delegate = new TCellDelegate(this);
  // Names, texts and expressions are written through the pop-up editor.
  delegate->SetButtonCellsReadOnly(true);
  setItemDelegate(delegate);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed);
  for (int c = 0; c < List.ColumnCount(); ++c) header()->resizeSection(c, List.Column(c).Width);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded([this](const QModelIndex& Current) { FList.SetFocused(Current.isValid() ? Current.row() : -1); }));
  // A new fill of the list leaves no row focused in the view either.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, Guarded([this] {
    // Connected after setModel, so it runs once the view has handled the reset itself and dropped
    // its current index.
    if (FList.Focused() >= 0) setCurrentIndex(FModel->index(FList.Focused(), 0));
  }));
  // A list with a comparator sorts on a header click; the others keep a
  // header that takes no clicks.
  if (List.Sortable()) {
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header(), &QHeaderView::sectionClicked, this, Guarded([this](int Column) { SortBy(Column); }));
  }
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& At) { ShowMenu(At); }));
  // Rules are reordered by dragging too, where the list lets them.
  if (List.Kind() == TDesignerListKind::Rules && List.RowDrags)
    new TRowDragFilter(*this, [this](int From, int Target) {
      if (DropRow(FList, From, Target)) FocusListRow(FList.Focused(), -1);
    });
}

TDesignerListView::~TDesignerListView() {
  // The model goes first, so that the view never reads a gone list.
  setModel(nullptr);
}

// The result is the base class's own; the identifier filter is an addition for identifier columns
// only.
bool TDesignerListView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  if (!QTreeView::edit(Index, Trigger, Event)) return false;
  if (!Index.isValid() || Index.column() >= FList.ColumnCount() || !IsIdentifierColumn(FList.ShownEntry(Index.column()).Id))
    return true;
  // Once per editor: the view may be asked to edit a cell already open.
  static constexpr const char* kFiltered = "zavekIdentifierKeys";
  if (auto* line = qobject_cast<QLineEdit*>(indexWidget(Index) ? indexWidget(Index) : focusWidget());
      line && !line->property(kFiltered).toBool()) {
    line->setProperty(kFiltered, true);
    new TIdentifierKeys(*line);
  }
  return true;
}

// A negative Column selects the row without opening an editor; a negative Row does nothing.
// FocusListRow(4, -1) only selects row 4, FocusListRow(4, 2) also edits its third cell.
void TDesignerListView::FocusListRow(int Row, int Column) {
  if (Row < 0) return;
  const QModelIndex at = FModel->index(Row, Column < 0 ? 0 : Column);
  setCurrentIndex(at);
  scrollTo(at);
  if (Column >= 0) edit(at);
}

void TDesignerListView::SortBy(int Column) {
  if (!FList.HeaderClick(Column)) return;
  // The arrow is read back from the list, which decides the column and direction.
  header()->setSortIndicator(FList.SortColumn(), FList.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
  FocusListRow(FList.Focused(), -1);
}

// If appending throws, the error is shown and neither the focus nor an editor changes. On success
// the new item's edit column opens at once.
void TDesignerListView::Add() {
  try {
    AppendItem(FList);
  } catch (const Exception& e) {
    ShowError(e.what(), false);
    return;
  }
  FocusListRow(FList.Focused(), FList.EditColumn());
}

void TDesignerListView::Delete() {
  // DeleteFocused works on the list's focused row, so that is brought in line with the view first.
  FList.SetFocused(currentIndex().isValid() ? currentIndex().row() : -1);
  DeleteFocused(FList);
}

// With row 3 current and Delta -1, row 3 goes to 2 and the focus follows it there. A refused move
// leaves the focus alone.
void TDesignerListView::Move(int Delta) {
  const int from = currentIndex().isValid() ? currentIndex().row() : -1;
  if (MoveRow(FList, from, from + Delta)) FocusListRow(from + Delta, -1);
}

// Tooltips are taken over completely: an empty hint hides one left from another row, and true
// stops further handling.
bool TDesignerListView::viewportEvent(QEvent* Event) {
  if (Event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(Event);
  auto* help = static_cast<QHelpEvent*>(Event);
  const QModelIndex at = indexAt(help->pos());
  const std::string hint = at.isValid() ? FList.Hint(at.row()) : std::string();
  if (hint.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), Qt8(hint), viewport());
  return true;
}

void TDesignerListView::ShowMenu(const QPoint& At) {
  if (FList.ReadOnly) return;  // a picker's list offers no commands
  const QModelIndex under = indexAt(At);
  // The row under the mouse becomes current first, because Delete and Move act on the current row.
  // A click on empty space keeps the earlier row, and the commands then apply to that one.
  if (under.isValid()) setCurrentIndex(under);
  const int row = currentIndex().isValid() ? currentIndex().row() : -1;
  TMenuItemDescr root;
  root.Items = {ListViewMenuItem("Добавить", lvAdd, FList.Collection() != nullptr),
                ListViewMenuItem("Удалить", lvDelete, row >= 0)};
  if (FMovable) {
    root.Items.push_back(ListViewMenuItem("Подвинуть вверх", lvUp, CanMoveRow(FList, row, row - 1)));
    root.Items.push_back(ListViewMenuItem("Подвинуть вниз", lvDown, CanMoveRow(FList, row, row + 1)));
  }
  QMenu menu(this);
  menu.setObjectName("PopupMenu" + objectName());
  BuildMenu(menu, root, [this](const TMenuItemDescr& Item) {
    switch (Item.Command) {
      case lvAdd: Add(); break;
      case lvDelete: Delete(); break;
      case lvUp: Move(-1); break;
      case lvDown: Move(+1); break;
      default: break;
    }
  });
  // exec returns only after the menu closes, so the menu can live on the stack.
  menu.exec(viewport()->mapToGlobal(At));
}

}  // namespace zavek
