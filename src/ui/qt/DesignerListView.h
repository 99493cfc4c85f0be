#pragma once
// A view over one shared designer list (ui/presenters/designer/DesignerLists.h): its
// columns under their bands, the in-place editors, and the pop-up menu
// "Добавить", "Удалить", "Подвинуть вверх", "Подвинуть вниз" whose commands
// act on this list only. The focused row goes to the list, so a command of
// the presenter acts on the row the user sees focused.
//
//   auto* view = new TDesignerListView(page.Rules(), "cxTLRules");
//   layout->addWidget(view);
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QtWidgets/QTreeView>

#include "ui/presenters/designer/DesignerDatasetBase.h"  // TPropertyEditStart
#include "ui/presenters/designer/DesignerLists.h"

class QKeyEvent;
class QLineEdit;

namespace zavek {

class TRowsModel;

// Rows reordered by dragging on one view: pressed on a row, dragged once the
// mouse has moved 5 pixels, dropped on another row of the same view. Press,
// move and release on the view itself (no drag and drop of the system), so
// a drag never leaves its list.
class TRowDragFilter final : public QObject {
 public:
  TRowDragFilter(QAbstractItemView& View, std::function<void(int From, int Target)> Drop);
  bool Dragging() const { return FDragging; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QAbstractItemView& FView;
  // Kept, not asked of the view: the filter still hears its viewport while
  // the view is being destroyed, when the view can answer nothing.
  QObject* FViewport;
  std::function<void(int, int)> FDrop;
  int FFrom = -1;
  QPoint FStart;
  bool FDragging = false;
};

// How a key on a designer's property grid starts an edit: Delete, F2 or a
// printable character without Ctrl or Alt; none for any other key.
std::optional<TPropertyEditStart> PropertyEditStartOf(const QKeyEvent& Key);
// Opens the grid's editor on the value cell with the starting text; the
// line editor, when the cell has one.
QLineEdit* StartPropertyEdit(QTreeView& Grid, const QModelIndex& Value, const std::string& Text);

// Where a designer's pop-up editor opens: under the focused cell editor of
// the window, which is closed first (its own text is the old value, so only
// the confirmation writes); else at the mouse.
QPoint PopUpPointUnderCellEditor(QWidget& Window);

// A key typed into an identifier's line editor: a Latin letter goes in
// upper-cased, a digit unless it would start the identifier, anything else
// is swallowed. False for a key that types nothing (left to the editor).
bool TypeIdentifierKey(QLineEdit& Line, const QKeyEvent& Key);

class TDesignerListView final : public QTreeView {
 public:
  TDesignerListView(TDesignerList& List, const char* ObjectName, QWidget* Parent = nullptr);
  ~TDesignerListView() override;

  using QTreeView::edit;

  TDesignerList& List() const { return FList; }
  TRowsModel& Model() const { return *FModel; }
  // Moves may be switched off (the lists of pages that do not offer them).
  void SetMovable(bool Movable) { FMovable = Movable; }

  // The commands of the menu, also for tests and other windows.
  void Add();
  void Delete();
  void Move(int Delta);
  // A header click: the rows sorted by the column (a second click turns
  // the order), the focused row kept.
  void SortBy(int Column);

 protected:
  // A rule row's hint is its syntax error, shown only when there is one.
  bool viewportEvent(QEvent* Event) override;
  // An identifier cell's editor takes only what an identifier may hold.
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;

 private:
  void ShowMenu(const QPoint& At);
  void FocusListRow(int Row, int Column);

  TDesignerList& FList;
  std::unique_ptr<TRowsModel> FModel;
  bool FMovable = true;
};

}  // namespace zavek
