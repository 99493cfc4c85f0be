/*
 * Builds the modal windows for linking data sets in an operation: a picker, the key-field links,
 * the index links, the index list and the key-expression builder. All of them are one table
 * window, TOperationTableWindow, given its behaviour by closures for refilling, clicks, buttons,
 * menus and closing. Each Make function creates a dialog object that holds the working state,
 * stores it in the caller's Keep, and hangs closures over it on the window; the matching Show
 * function runs that window modally. A command travels from a button or menu item through
 * RunCommand to the dialog object, after which the rows are rebuilt from it and the focus is put
 * back. Commands that may end the window hand their optional result to Finish, where an empty one
 * leaves the window open. The closures hold raw pointers, so Keep has to outlive the window.
 */
#include "ui/qt/OperationDialogWindows.h"

#include <algorithm>
#include <optional>

#include <QtCore/QItemSelectionModel>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/DialogPresenter.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "project/IndexList.h"
#include "ui/presenters/operation/OperationDialogs.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/DesignerDatasetKOWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/GuardedSlot.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

// Pairs of title and width become left-aligned columns. A width of 0 or less would leave the
// header's default size, since the window's constructor resizes a section only for a positive
// width.
std::vector<TViewColumn> DialogColumns(std::initializer_list<std::pair<const char*, int>> Columns) {
  std::vector<TViewColumn> Out;
  for (const auto& [Title, Width] : Columns) Out.push_back({Title, caLeft, Width});
  return Out;
}

constexpr TRgb kDialogSetBackground = 0xA6CAF0;  // the index list's data-set rows
// The background of a key expression's own rows in the key-expression list.
constexpr TRgb kDialogKeyBackground = 0xE8E8E8;

}  // namespace

// Wires the list to the OnHeaderClick, OnClick, OnDoubleClick and Refill closures. They are looked
// up when an event arrives, so a Make function can assign them after construction, and one left
// empty is skipped.
TOperationTableWindow::TOperationTableWindow(const std::string& Name, const std::string& Caption,
                                             std::vector<TViewColumn> Columns, std::vector<TViewBand> Bands,
                                             int CheckColumn, QWidget* Parent)
    : QDialog(Parent), FRows(std::move(Columns), std::move(Bands), CheckColumn) {
  setObjectName(Qt8(Name));
  setWindowTitle(Qt8(Caption));
  FModel = std::make_unique<TRowsModel>(FRows);
  FList = new QTreeView;
  FList->setObjectName("VS3");
  FList->setHeader(new THeaderView(FList));
  // Has to come before the section widths and the selection-model connection below: the header has
  // no sections without a model, and setModel gives the view a new selection model.
  FList->setModel(FModel.get());
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setAllColumnsShowFocus(true);
  for (int c = 0; c < FRows.ColumnCount(); ++c)
    if (FRows.Column(c).Width > 0) FList->header()->resizeSection(c, FRows.Column(c).Width);
  FList->header()->setStretchLastSection(true);
  // The button rules mostly read the focused row, so they are evaluated again whenever the focused
  // cell changes.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, Guarded([this] { RenewEnabled(); }));
  connect(FList->header(), &QHeaderView::sectionClicked, this, Guarded([this](int Column) {
            if (!OnHeaderClick) return;
            // The closure sorts its own data and returns the column and whether it is descending.
            // The rows are refilled in either case; an empty result just leaves the sort arrow as
            // it was.
            const std::optional<std::pair<int, bool>> sorted = OnHeaderClick(Column);
            RefillNow();
            if (sorted) {
              FList->header()->setSortIndicatorShown(true);
              FList->header()->setSortIndicator(sorted->first, sorted->second ? Qt::DescendingOrder : Qt::AscendingOrder);
            }
          }));
  connect(FList, &QTreeView::clicked, this, Guarded([this](const QModelIndex& At) {
    // The focused cell's button opens the menu under the cell.
    const QRect cellRect = FList->visualRect(At);
    // The drawn button is no widget, so a press on it is recognised by geometry: the cell must be
    // in an ellipsis column and the pointer inside the same rectangle the delegate painted.
    if (At.isValid() && std::find(FEllipsisColumns.begin(), FEllipsisColumns.end(), At.column()) != FEllipsisColumns.end() &&
        EllipsisRect(cellRect).contains(FList->viewport()->mapFromGlobal(QCursor::pos()))) {
      QMenu menu(this);
      FillEllipsisMenu(menu);
      // With every command hidden the menu is empty and nothing pops up. The click counts as used
      // either way, so OnClick does not see a click on the button.
      if (!menu.isEmpty()) menu.exec(FList->viewport()->mapToGlobal(cellRect.bottomLeft()));
      return;
    }
    if (!OnClick) return;
    const QRect cell = FList->visualRect(At);
    // The closure gets the bottom left corner of the cell in screen coordinates, where a popup
    // editor can be placed. An invalid index is passed as row -1.
    OnClick(At.isValid() ? At.row() : -1, At.column(), FList->viewport()->mapToGlobal(cell.bottomLeft()));
  }));
  connect(FList, &QTreeView::doubleClicked, this, Guarded([this](const QModelIndex& At) {
    // The closure may open a nested dialog and change the data, so the rows are rebuilt after it
    // returns.
    if (OnDoubleClick) OnDoubleClick(At.row(), At.column());
    RefillNow();
  }));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList);
  FButtons = new QHBoxLayout;
  layout->addLayout(FButtons);
  resize(800, 420);
}

// Members, the model among them, are destroyed before the QDialog base deletes its child widgets,
// so the view lets go of the model while it still exists.
TOperationTableWindow::~TOperationTableWindow() { FList->setModel(nullptr); }

// Gives -1 when no cell is current; the rules and commands use that as "no row".
int TOperationTableWindow::FocusedRow() const { return FList->currentIndex().isValid() ? FList->currentIndex().row() : -1; }

int TOperationTableWindow::FocusedColumn() const {
  return FList->currentIndex().isValid() ? FList->currentIndex().column() : -1;
}

// Moving the current cell raises currentChanged, so the button rules are renewed along with it.
// The rows have to be filled first, or there is no cell to take the focus.
void TOperationTableWindow::Focus(int Row, int Column) { FList->setCurrentIndex(FModel->index(Row, Column)); }

// The command runs through RunCommand, which brings the error guard, the refill and the focus
// handling. A button with an Enabled rule is set by it at once and again on every RenewEnabled;
// one without a rule stays enabled.
QPushButton* TOperationTableWindow::AddButton(const char* Name, const std::string& Caption, std::function<void()> Command,
                                             TEnabled Enabled) {
  auto* b = new QPushButton(Qt8(Caption));
  b->setObjectName(Name);
  b->setAccessibleName(Qt8(Caption));
  // Push buttons in a QDialog are auto-default, so without this Enter pressed in the list could
  // trigger one of them.
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this, Command = std::move(Command)] { RunCommand(Command); });
  FButtons->addWidget(b);
  if (Enabled) {
    b->setEnabled(Enabled());
    FButtonRules.emplace_back(b, std::move(Enabled));
  }
  return b;
}

// Runs a button's or menu item's command and then shows its outcome. The focused cell is noted
// beforehand because the refill rebuilds the rows. A command that wants another row focused names
// it through FocusAfter; otherwise the old row number is used again.
void TOperationTableWindow::RunCommand(const std::function<void()>& Command) {
  const int row = FocusedRow(), column = FocusedColumn();
  FFocusAfter = -1;
  // A failed command may have done part of its work: the rows show it.
  RunGuarded(Command);
  // Finish sets FClosing when the command has ended the window; then there is nothing left to
  // refill. A command whose result was empty leaves it false and the list is renewed.
  if (!FClosing) {
    RefillNow();
    const int focus = FFocusAfter >= 0 ? FFocusAfter : row;
    // With the last of three rows focused (row 2) and deleted, two rows remain, 2 < 2 fails and no
    // focus is set. The column is raised to 0 for the case that nothing was focused before but the
    // command named a row.
    if (focus >= 0 && focus < FRows.FlatCount()) Focus(focus, std::max(column, 0));
    RenewEnabled();
  }
}

// Connects the context menu once, on the first command of either kind. It tells the first call by
// both command lists being empty, so it has to be called before a command is appended; called
// after, it would return without connecting anything.
void TOperationTableWindow::InstallMenu() {
  if (!FMenuCommands.empty() || !FEmptyAreaCommands.empty()) return;
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FList, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& At) {
            QMenu menu(this);
            const QModelIndex under = FList->indexAt(At);
            // A click below the rows gets the empty-area commands when the window has some.
            // Without them it gets the ordinary menu, whose rules then work with the row that was
            // focused already.
            if (!under.isValid() && !FEmptyAreaCommands.empty()) {
              FillEmptyAreaMenu(menu);
            } else {
              // The row under the pointer is the one the menu acts on.
              if (under.isValid()) FList->setCurrentIndex(under);
              FillMenu(menu);
            }
            if (!menu.isEmpty()) menu.exec(FList->viewport()->mapToGlobal(At));
          }));
}

void TOperationTableWindow::AddMenuCommand(const std::string& Caption, std::function<void()> Command,
                                           TEnabled Enabled, TEnabled Shown) {
  // Must precede the push_back, see InstallMenu. An empty Enabled means the item is enabled, an
  // empty Shown means it is shown.
  InstallMenu();
  FMenuCommands.push_back({Caption, std::move(Command), std::move(Enabled), std::move(Shown)});
}

void TOperationTableWindow::AddEmptyAreaCommand(const std::string& Caption, std::function<void()> Command) {
  InstallMenu();
  FEmptyAreaCommands.push_back({Caption, std::move(Command), {}, {}});
}

void TOperationTableWindow::FillMenu(QMenu& Menu) { AddCommandsTo(Menu, FMenuCommands); }

void TOperationTableWindow::FillEllipsisMenu(QMenu& Menu) {
  // The flag is up just while the Shown and Enabled rules are evaluated, letting a rule offer an
  // item by the cell's button and not by the right click. It is down again before the menu opens,
  // so a command cannot rely on it.
  FByEllipsis = true;
  AddCommandsTo(Menu, FMenuCommands);
  FByEllipsis = false;
}

// A square at the right edge, centred vertically, used for both painting and hit testing so that
// the two agree. QRect::right() is the last column inside the rectangle, hence the + 1: a cell
// with right 299, top 100 and height 24 gives side 18, left 282, top 103.
QRect TOperationTableWindow::EllipsisRect(const QRect& Cell) {
  const int side = std::min(Cell.height(), 18);
  return QRect(Cell.right() - side + 1, Cell.top() + (Cell.height() - side) / 2, side, side);
}

namespace {

// The ellipsis button drawn at the right of the focused row's cells of the
// given columns, over what the cell shows.
class TEllipsisDelegate final : public QStyledItemDelegate {
 public:
  // The view is the parent and so deletes the delegate; setItemDelegate alone does not take
  // ownership.
  TEllipsisDelegate(QTreeView& View, std::vector<int> Columns)
      : QStyledItemDelegate(&View), FView(View), FColumns(std::move(Columns)) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // The cell is painted first and the button over it, so the button covers the right end of a
    // long text.
    QStyledItemDelegate::paint(Painter, Option, Index);
    // Without a current cell the view's row is -1, which matches no painted row, so no button is
    // drawn.
    if (Index.row() != FView.currentIndex().row() ||
        std::find(FColumns.begin(), FColumns.end(), Index.column()) == FColumns.end())
      return;
    QStyleOptionButton button;
    button.rect = TOperationTableWindow::EllipsisRect(Option.rect);
    button.text = QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    FView.style()->drawControl(QStyle::CE_PushButton, &button, Painter, &FView);
  }

 private:
  QTreeView& FView;
  std::vector<int> FColumns;
};

}  // namespace

void TOperationTableWindow::SetEllipsisColumns(std::vector<int> Columns) {
  // The columns are copied for the click test before the vector is moved into the delegate; both
  // must hold the same columns, or a button would be drawn that does not react, or the reverse.
  FEllipsisColumns = Columns;
  FList->setItemDelegate(new TEllipsisDelegate(*FList, std::move(Columns)));
  // The buttons follow the focused row.
  connect(FList->selectionModel(), &QItemSelectionModel::currentRowChanged, FList->viewport(),
          [this] { FList->viewport()->update(); });
}

void TOperationTableWindow::FillEmptyAreaMenu(QMenu& Menu) { AddCommandsTo(Menu, FEmptyAreaCommands); }

// The rules are evaluated each time a menu is built, so they see the row focused at that moment. A
// caption of "-" makes a separator; it obeys Shown as well, which lets a group of commands
// disappear together with its separators.
void TOperationTableWindow::AddCommandsTo(QMenu& Menu, const std::vector<TMenuCommand>& Commands) {
  for (const TMenuCommand& c : Commands) {
    if (c.Shown && !c.Shown()) continue;
    if (c.Caption == "-") {
      Menu.addSeparator();
      continue;
    }
    QAction* a = Menu.addAction(Qt8(c.Caption));
    a->setEnabled(!c.Enabled || c.Enabled());
    // The action gets its own copy of the command, so it does not depend on the command list
    // keeping its elements in place.
    const std::function<void()> command = c.Command;
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
  }
}

void TOperationTableWindow::RenewEnabled() {
  for (const auto& [button, enabled] : FButtonRules) button->setEnabled(enabled());
}

void TOperationTableWindow::AddStretch() { FButtons->addStretch(1); }

void TOperationTableWindow::RefillNow() {
  if (Refill) Refill();
  // After the refill, because the rules look at the rows.
  RenewEnabled();
}

// An empty result means the dialog object refused to end, and the window stays as it is. FClosing
// is raised before done() so that reject() and closeEvent() let the closing pass instead of asking
// OnClose again.
void TOperationTableWindow::Finish(std::optional<int> Result) {
  if (!Result) return;
  FClosing = true;
  done(*Result);
}

// Escape and the window's close button both end here. OnClose decides the result and may return an
// empty one to keep the window open; a window without OnClose ends with 2.
void TOperationTableWindow::reject() {
  if (FClosing) {
    QDialog::reject();
    return;
  }
  Finish(OnClose ? OnClose(false) : std::optional<int>(2));
}

void TOperationTableWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    QDialog::closeEvent(Event);
    return;
  }
  // The event itself is refused and the request goes through reject(), so the window closes by way
  // of Finish or not at all.
  Event->ignore();
  reject();
}

// ---- Picker -----------------------------------------------------------------------------

std::unique_ptr<QDialog> MakeOperationPickerWindow(const TMDDSLink& Op, const TMDDataSetKO* DataSet, TPickerMode Mode,
                                                   std::shared_ptr<void>& Keep) {
  // The closures below capture the plain pointer p, and Keep is what owns the picker. The caller
  // has to keep it until the window is gone.
  auto picker = std::make_shared<TOperationPicker>(Op, DataSet, Mode);
  Keep = picker;
  std::vector<TViewColumn> columns;
  for (const std::string& c : picker->Columns()) columns.push_back({c, caLeft, c == "№" ? 50 : 160});
  auto w = std::make_unique<TOperationTableWindow>("TuwDesignerTreeList", picker->Caption(), columns);
  TOperationTableWindow* win = w.get();
  std::vector<TOperationTableRows::TRow> rows;
  for (const auto& r : picker->Rows()) {
    TOperationTableRows::TRow row;
    row.Cells = r.Cells;
    rows.push_back(std::move(row));
  }
  // The rows are filled once and no Refill is set, as nothing in this window changes them.
  win->Rows().Reset(std::move(rows));
  // An empty list gets no focus, and the rule of "Выбрать" then keeps that button disabled.
  if (!picker->Rows().empty()) win->Focus(0);
  win->resize(480, 320);
  win->AddStretch();
  TOperationPicker* p = picker.get();
  win->AddButton("bSelect", "Выбрать", [win, p] { win->Finish(p->Select(win->FocusedRow())); },
                 [win] { return win->FocusedRow() >= 0; });
  win->AddButton("bCancel", "Отмена", [win, p] { win->Finish(p->Cancel()); });
  win->OnClose = [p](bool) { return p->Cancel(); };
  win->OnDoubleClick = [win, p](int Row, int) {
    // A double click closes the window only if the row was accepted with result 1 and has a text
    // to return; on another row it just stays open.
    if (p->Select(Row) == 1 && !p->Text().empty()) win->Finish(1);
  };
  return w;
}

// Gives the chosen text, or an empty string for any result but 1, so callers receive an empty name
// after a cancel. The local keep is declared before the window and is therefore destroyed after
// it, while the closures no longer need the picker.
std::string ShowOperationPickerWindow(const TMDDSLink& Op, const TMDDataSetKO* DataSet, TPickerMode Mode) {
  std::shared_ptr<void> keep;
  auto w = MakeOperationPickerWindow(Op, DataSet, Mode, keep);
  const int result = TDialogHost::Run(*w);
  return result == 1 ? static_cast<TOperationPicker*>(keep.get())->Text() : std::string();
}

namespace {

// The buttons both link dialogs share, "Заменить…" opening the dialog of the
// other kind of link, and the window's first look.
template <class TDialog>
void FinishJoinLinkWindow(TOperationTableWindow& Win, TDialog& Dialog, const char* ConvertCaption,
                          int (*ShowOther)(TMDProject&, int, bool), const char* AddHint, int NumberColumn) {
  // The closures outlive this call, so they copy pointers to the window and the dialog rather than
  // capture the reference parameters. The caller must have set Refill already, because RefillNow
  // at the end fills the first rows.
  TOperationTableWindow* win = &Win;
  TDialog* p = &Dialog;
  // A row may have no link behind it, in which case LinkOfRow gives null; adding beside it and
  // deleting are then disabled.
  const auto onLink = [win, p] { return p->LinkOfRow(win->FocusedRow()) != nullptr; };
  // Binds a direction and returns the rule for it: -1 for up, 1 for down. The move command below
  // is made the same way.
  const auto canMove = [win, p](int Delta) {
    return [win, p, Delta] { return win->FocusedRow() >= 0 && p->CanMove(win->FocusedRow(), Delta); };
  };
  const auto move = [win, p](int Delta) {
    return [win, p, Delta] {
      const int row = win->FocusedRow();
      if (row < 0 || !p->CanMove(row, Delta)) return;
      p->Move(row, Delta);
      // The focus follows the moved link: row 3 moved with Delta -1 is focused again as row 2.
      win->FocusAfter(row + Delta);
    };
  };
  const auto addNear = [win, p](bool Below) {
    return [win, p, Below] {
      // AddNear returns the row of the new link, which takes the focus.
      if (p->LinkOfRow(win->FocusedRow())) win->FocusAfter(p->AddNear(win->FocusedRow(), Below));
    };
  };
  // "Редактировать": what a double click on the focused cell does, for the
  // data-set columns and for a side's field or index once its set is chosen.
  // The row-number column has the item by its button only.
  const auto editable = [win, NumberColumn] {
    const int column = win->FocusedColumn();
    // In the key-field window NumberColumn is 5: a right click there does not offer
    // "Редактировать", while the cell's button does, as ByEllipsis is true then. The index window
    // passes -1 and has columns 1 to 4 only.
    return (column >= 1 && column <= 4) || (column == NumberColumn && win->ByEllipsis());
  };
  std::vector<int> buttons{1, 2, 3, 4};
  if (NumberColumn >= 0) buttons.push_back(NumberColumn);
  win->SetEllipsisColumns(std::move(buttons));
  win->AddMenuCommand(
      "Редактировать",
      [win] {
        // Calls the double-click closure directly. The refill that normally follows a double click
        // comes from RunCommand here.
        if (win->OnDoubleClick && win->FocusedRow() >= 0) win->OnDoubleClick(win->FocusedRow(), win->FocusedColumn());
      },
      [win] {
        const int row = win->FocusedRow(), column = win->FocusedColumn();
        if (row < 0) return false;
        const auto& rows = win->Rows().RowsShown();
        if (row >= static_cast<int>(rows.size())) return false;
        // Columns 2 and 4 hold a field or an index of the data set named one column to the left,
        // so they can be edited only once that cell is filled.
        if (column == 2 || column == 4) return !rows[static_cast<size_t>(row)].Cells.at(static_cast<size_t>(column - 1)).empty();
        return true;
      },
      editable);
  win->AddMenuCommand("-", {}, {}, editable);
  win->AddMenuCommand("Переместить связь вверх", move(-1), canMove(-1));
  win->AddMenuCommand("Переместить связь вниз", move(1), canMove(1));
  win->AddMenuCommand("-");
  win->AddMenuCommand("Добавить связь выше", addNear(false), onLink);
  win->AddMenuCommand("Добавить связь ниже", addNear(true), onLink);
  win->AddMenuCommand("-");
  win->AddMenuCommand("Удалить связь", [win, p] { p->Delete(win->FocusedRow()); }, onLink);
  QPushButton* add = win->AddButton("bAdd", "Добавить", [win, p] {
    p->AddEmptyRow();
    // RowCount is read after the row was added: three rows become four and row 3 is focused.
    win->FocusAfter(p->RowCount() - 1);
  });
  add->setToolTip(AddHint);
  // Below the rows the right button offers the new link alone.
  win->AddEmptyAreaCommand("Добавить", [win, p] {
    p->AddEmptyRow();
    win->FocusAfter(p->RowCount() - 1);
  });
  win->AddButton("bDelete", "Удалить связь", [win, p] { p->Delete(win->FocusedRow()); }, onLink);
  win->AddButton(
      "bConvert", ConvertCaption,
      [win, p, ShowOther] {
        // Convert receives a way to open the dialog of the other kind on the project it passes.
        // Its result goes to Finish, so this window closes only if the conversion produced one.
        win->Finish(p->Convert([ShowOther](TMDProject& Temp, int Position, bool Convert) {
          return ShowOther(Temp, Position, Convert);
        }));
      },
      [p] { return p->ConvertEnabled(); });
  win->AddStretch();
  // The rule is asked again after each command and focus change, so the button follows the state
  // of the edited links.
  win->AddButton("bSave", "Сохранить", [win, p] { win->Finish(p->PressSave()); }, [p] { return p->SaveEnabled(); });
  win->AddButton("bCancel", "Отмена", [win, p] { win->Finish(p->PressCancel()); });
  win->OnClose = [p](bool) { return p->PressCancel(); };
  win->RefillNow();
  // Only after the refill, when there are rows to focus; column 1 is the main data set, the first
  // editable one.
  win->Focus(0, 1);
  win->resize(980, 420);
}

}  // namespace

// ---- Key-field links --------------------------------------------------------------------

std::unique_ptr<QDialog> MakeKeyFieldLinksWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep,
                                                 bool IsConvert) {
  auto d = std::make_shared<TKeyFieldLinksDialog>(Project, LinkIndex, IsConvert);
  Keep = d;
  auto w = std::make_unique<TOperationTableWindow>(
      "TuwDesignerMDRelationLink", TKeyFieldLinksDialog::kCaption,
      DialogColumns({{"№", 35}, {"Основной НД", 110}, {"Поле основного НД", 130}, {"Вспомогательный НД", 140},
                     {"Поле вспомогательного НД", 185}, {"Номер строки в описании НД слияния для связи", 180}}));
  TOperationTableWindow* win = w.get();
  TKeyFieldLinksDialog* p = d.get();
  // Every refill rebuilds all rows from the dialog object; the window keeps no data of its own
  // that would have to be kept in step.
  win->Refill = [win, p] {
    std::vector<TOperationTableRows::TRow> rows;
    for (int r = 0; r < p->RowCount(); ++r) {
      TOperationTableRows::TRow row;
      for (int c = 0; c < 6; ++c) row.Cells.push_back(p->Cell(r, c));
      rows.push_back(std::move(row));
    }
    win->Rows().Reset(std::move(rows));
  };
  win->OnDoubleClick = [p](int Row, int Column) {
    TMDDSLink& op = p->EditLink();
    // Columns 1 and 2 belong to the main side, 3 and 4 to the auxiliary one. Column 5 has no side
    // and its branch does not use the value; column 0 falls through all branches and does nothing.
    const TJoinSide side = Column <= 2 ? TJoinSide::jsMain : TJoinSide::jsAux;
    if (Column == 1 || Column == 3) {
      p->ChooseDataSet(Row, side, ShowOperationPickerWindow(op, nullptr, TPickerMode::pmDataSetsOrIndexes));
    } else if (Column == 2 || Column == 4) {
      // The field's data set is looked up by the name in the cell to the left: column 4 reads
      // column 3. If that finds no data set of the right class, the cast gives null and no picker
      // opens.
      auto* ds = dynamic_cast<TMDDataSetKO*>(op.FindDSByName(p->Cell(Row, Column - 1), kTypeDataSetKO));
      if (ds) p->ChooseField(Row, side, ShowOperationPickerWindow(op, ds, TPickerMode::pmFields));
    } else if (Column == 5) {
      p->ChooseRowNumber(Row, ShowOperationPickerWindow(op, nullptr, TPickerMode::pmFieldLinks));
    }
  };
  FinishJoinLinkWindow(*win, *p, "Заменить на связь по индексам", &ShowIndexLinksWindow, "Добавить новую связь по полям",
                       5);
  return w;
}

std::unique_ptr<QDialog> MakeKeyFieldLinksWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep) {
  return MakeKeyFieldLinksWindow(Project, LinkIndex, Keep, false);
}

int ShowKeyFieldLinksWindow(TMDProject& Project, int LinkIndex, bool IsConvert) {
  std::shared_ptr<void> keep;
  auto w = MakeKeyFieldLinksWindow(Project, LinkIndex, keep, IsConvert);
  return TDialogHost::Run(*w);
}

// ---- Index links ------------------------------------------------------------------------

std::unique_ptr<QDialog> MakeIndexLinksWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep,
                                              bool IsConvert) {
  // The same scheme as the key-field window, with a check box column in place of the row number:
  // the last argument of the window below, 5, is the column that carries the box.
  auto d = std::make_shared<TIndexLinksDialog>(Project, LinkIndex, IsConvert);
  Keep = d;
  auto w = std::make_unique<TOperationTableWindow>(
      "TuwDesignerMDRelationIndex", TIndexLinksDialog::kCaption,
      DialogColumns({{"№", 35}, {"Основной ВНД", 105}, {"Индекс основного ВНД", 150}, {"Вспомогательный ВНД", 145},
                     {"Индекс вспомогательного ВНД", 190}, {"Признак обязательности установки связи для строк ВНД", 200}}),
      std::vector<TViewBand>{}, 5);
  TOperationTableWindow* win = w.get();
  TIndexLinksDialog* p = d.get();
  win->Refill = [win, p] {
    std::vector<TOperationTableRows::TRow> rows;
    for (int r = 0; r < p->RowCount(); ++r) {
      TOperationTableRows::TRow row;
      for (int c = 0; c < 5; ++c) row.Cells.push_back(p->Cell(r, c));
      row.Cells.push_back(p->ObligatoryText(r));
      // A row without a link has no box at all, which is different from an unticked one.
      row.Check = p->LinkOfRow(r) ? (p->BoxTicked(r) ? ccChecked : ccUnchecked) : ccNone;
      rows.push_back(std::move(row));
    }
    win->Rows().Reset(std::move(rows));
  };
  win->OnDoubleClick = [p](int Row, int Column) {
    TMDDSLink& op = p->EditLink();
    const TJoinSide side = Column <= 2 ? TJoinSide::jsMain : TJoinSide::jsAux;
    if (Column == 1 || Column == 3) {
      p->ChooseDataSet(Row, side, ShowOperationPickerWindow(op, nullptr, TPickerMode::pmDataSetsOrIndexes));
    } else if (Column == 2 || Column == 4) {
      auto* ds = dynamic_cast<TMDDataSetKO*>(op.FindDSByName(p->Cell(Row, Column - 1), kTypeDataSetKO));
      // The picker mode is the one used for choosing a data set; it is the data set passed along,
      // instead of null, that makes this a choice within that set.
      if (ds) p->ChooseIndex(Row, side, ShowOperationPickerWindow(op, ds, TPickerMode::pmDataSetsOrIndexes));
    }
  };
  // One click on the box turns the flag, as a check box does.
  win->OnClick = [win, p](int Row, int Column, QPoint) {
    // Clicks on other columns and on rows without a link leave the flags alone.
    if (Column != 5 || !p->LinkOfRow(Row)) return;
    p->SetBox(Row, !p->BoxTicked(Row));
    // OnClick does not go through RunCommand, so the refill and the return of the focus are done
    // here.
    win->RefillNow();
    win->Focus(Row, Column);
  };
  // The final -1 says there is no row-number column, so the shared code gives its button to
  // columns 1 to 4 alone.
  FinishJoinLinkWindow(*win, *p, "Заменить на связь по ключевым полям", &ShowKeyFieldLinksWindow,
                       "Добавить новую связь по индексам", -1);
  return w;
}

std::unique_ptr<QDialog> MakeIndexLinksWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep) {
  return MakeIndexLinksWindow(Project, LinkIndex, Keep, false);
}

int ShowIndexLinksWindow(TMDProject& Project, int LinkIndex, bool IsConvert) {
  std::shared_ptr<void> keep;
  auto w = MakeIndexLinksWindow(Project, LinkIndex, keep, IsConvert);
  return TDialogHost::Run(*w);
}

// ---- Index list -------------------------------------------------------------------------

namespace {

// The rows of the index list as its commands see them: the kind of a row,
// the row that shows an index or a data set, the row after the focused
// data set's group.
struct TIndexListAt {
  TOperationTableWindow* Win;
  TIndexListDialog* P;
  // Any row outside the list, -1 for "nothing focused" included, gives an empty optional. It
  // compares unequal to every kind, so callers can test neighbours such as row + 1 without
  // checking the range.
  std::optional<TIndexRowKind> KindAt(int Row) const {
    const auto& rows = P->List().Rows();
    if (Row < 0 || Row >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[static_cast<size_t>(Row)].Kind;
  }
  // Finds the row of an index or a data set by its address, and -1 if there is none. Placeholder
  // rows are skipped so that a data set is found at its own row and not at the placeholder under
  // it.
  int RowOf(const void* Object) const {
    const auto& rows = P->List().Rows();
    for (size_t r = 0; r < rows.size(); ++r)
      if ((rows[r].Kind == TIndexRowKind::irIndex ? static_cast<const void*>(rows[r].Index)
                                                  : static_cast<const void*>(rows[r].DataSet)) == Object &&
          rows[r].Kind != TIndexRowKind::irPlaceholder)
        return static_cast<int>(r);
    return -1;
  }
  // Its indexes or its placeholder end where the next data set starts.
  int AfterGroup() const {
    // With a set in row 0, its indexes in rows 1 and 2 and the next set in row 3, a focus on row 0
    // gives 3. For the last group the result is the number of rows, for which KindAt is empty.
    int r = Win->FocusedRow() + 1;
    while (KindAt(r) && *KindAt(r) != TIndexRowKind::irDataSet) ++r;
    return r;
  }
};

// The pop-up menu: the commands of an index row, of a data set's row and
// of a data set without indexes.
void AddIndexListMenu(TOperationTableWindow* win, TIndexListDialog* p, const std::function<void(int)>& edit) {
  // The helper holds two pointers and is copied into each closure, so it needs no lifetime beyond
  // this call.
  const TIndexListAt at{win, p};
  const auto onIndex = [at] { return at.KindAt(at.Win->FocusedRow()) == TIndexRowKind::irIndex; };
  const auto onDataSet = [at] { return at.KindAt(at.Win->FocusedRow()) == TIndexRowKind::irDataSet; };
  // True for a placeholder and also when no row is focused, so the menu still offers to add an
  // index there.
  const auto onNoIndex = [at] {
    const auto k = at.KindAt(at.Win->FocusedRow());
    return !k || *k == TIndexRowKind::irPlaceholder;
  };
  win->AddMenuCommand("Редактировать индекс", [win, edit] { edit(win->FocusedRow()); }, {}, onIndex);
  win->AddMenuCommand("-", {}, {}, onIndex);
  win->AddMenuCommand("Удалить индекс", [win, p] { p->DeleteIndex(win->FocusedRow()); }, {}, onIndex);
  win->AddMenuCommand("-", {}, {}, onIndex);
  for (const bool below : {false, true})
    win->AddMenuCommand(below ? "Добавить индекс ниже" : "Добавить индекс выше",
                        [win, p, at, below] {
                          // A null result means nothing was added and the focus stays. Otherwise
                          // the new index is looked up by its address, which works wherever the
                          // list has placed it.
                          if (TMDItemIndex* added = p->AddIndexNear(win->FocusedRow(), below))
                            win->FocusAfter(at.RowOf(added));
                        },
                        {}, onIndex);
  win->AddMenuCommand("-", {}, {}, onIndex);
  for (const int delta : {-1, 1})
    win->AddMenuCommand(
        delta < 0 ? "Переместить выше" : "Переместить ниже",
        [win, p, at, delta] {
          const int row = win->FocusedRow();
          // Both the row and its neighbour must be indexes: an index next to its data set's row or
          // at the end of its group has nowhere to go within the group.
          if (at.KindAt(row) != TIndexRowKind::irIndex || at.KindAt(row + delta) != TIndexRowKind::irIndex) return;
          // The pointer is taken before the move, because afterwards the same row shows something
          // else; RowOf then finds where the index went.
          const TMDItemIndex* index = p->List().Rows()[static_cast<size_t>(row)].Index;
          p->MoveIndex(row, delta);
          win->FocusAfter(at.RowOf(index));
        },
        [win, p, delta] { return p->List().CanMoveIndex(win->FocusedRow(), delta); }, onIndex);
  // Enabled only if the row after the data set is an index; a placeholder there means the set has
  // none to delete.
  win->AddMenuCommand("Удалить индексы", [win, p] { p->DeleteWithoutQuestion(win->FocusedRow()); },
                      [win, at] { return at.KindAt(win->FocusedRow() + 1) == TIndexRowKind::irIndex; }, onDataSet);
  win->AddMenuCommand("-", {}, {}, onDataSet);
  for (const int delta : {-1, 1})
    win->AddMenuCommand(
        delta < 0 ? "Переместить выше" : "Переместить ниже",
        [win, p, at, delta] {
          const int row = win->FocusedRow();
          if (at.KindAt(row) != TIndexRowKind::irDataSet) return;
          const TMDDataSetKO* set = p->List().Rows()[static_cast<size_t>(row)].DataSet;
          p->MoveDataSet(row, delta);
          win->FocusAfter(at.RowOf(set));
        },
        [win, p, at, delta] {
          // A sorted list does not let its data sets be moved. Otherwise up needs a row above the
          // focused one, and down needs another group after this one.
          if (p->List().Sorted()) return false;
          return delta < 0 ? win->FocusedRow() > 0 : at.KindAt(at.AfterGroup()).has_value();
        },
        onDataSet);
  // With nothing focused, FocusedRow is -1 and row 0 is used instead.
  win->AddMenuCommand("Добавить индекс", [win, p, at] {
    if (TMDItemIndex* added = p->AddIndex(std::max(win->FocusedRow(), 0))) win->FocusAfter(at.RowOf(added));
  }, {}, onNoIndex);
  // The rules cell's button: the index's rules in the external designer.
  win->AddMenuCommand("-", {}, {}, onIndex);
  win->AddMenuCommand("Правила индекса", [win, p] { p->EditIndexRules(win->FocusedRow(), RunDatasetKODesigner); }, {},
                      onIndex);
}

// The buttons under the list.
void AddIndexListButtons(TOperationTableWindow* win, TIndexListDialog* p, const std::function<void(int)>& edit) {
  const TIndexListAt at{win, p};
  const auto onIndex = [at] { return at.KindAt(at.Win->FocusedRow()) == TIndexRowKind::irIndex; };
  win->AddStretch();
  // "Добавить" with no row focused works on the last row, as if focused.
  win->AddButton(
      "cxButton3", "Добавить",
      [win, p, at] {
        // Focusing the last row first makes the call below work on that row. With an empty list
        // the button's rule is false.
        if (win->FocusedRow() < 0 && !p->List().Rows().empty())
          win->Focus(static_cast<int>(p->List().Rows().size()) - 1);
        if (TMDItemIndex* added = p->AddIndex(std::max(win->FocusedRow(), 0))) win->FocusAfter(at.RowOf(added));
      },
      [win, p] { return !p->List().Rows().empty() || win->FocusedRow() >= 0; });
  win->AddButton("cxButton4", "Редактировать", [win, edit] { edit(win->FocusedRow()); }, onIndex);
  win->AddButton("cxButton5", "Удалить", [win, p] { p->DeleteWithoutQuestion(win->FocusedRow()); },
                 [win, at, onIndex] {
                   // Deleting works on an index, or on a data set that has at least one index
                   // directly under it.
                   return onIndex() || (at.KindAt(win->FocusedRow()) == TIndexRowKind::irDataSet &&
                                        at.KindAt(win->FocusedRow() + 1) == TIndexRowKind::irIndex);
                 });
  win->AddButton("cxButton6", "Связь", [win, p] {
    // Link gets a way to open the index-links window on the project it passes. The result may end
    // this window as well.
    win->Finish(p->Link([](TMDProject& Copy, int Position, bool Convert) {
      return ShowIndexLinksWindow(Copy, Position, Convert);
    }));
  });
  win->AddButton("cxButton1", "Сохранить", [win, p] { win->Finish(p->PressSave()); });
  win->AddButton("cxButton2", "Отмена", [win, p] { win->Finish(p->PressCancel()); });
}

}  // namespace

std::unique_ptr<QDialog> MakeIndexListWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep) {
  // The index list shows data sets with their indexes under them. Row numbers of the window and of
  // List().Rows() are the same, which is what lets the closures pass the focused row straight to
  // the dialog object.
  auto d = std::make_shared<TIndexListDialog>(Project, LinkIndex);
  Keep = d;
  auto w = std::make_unique<TOperationTableWindow>(
      "TuwDesignerIndexLink", TIndexListDialog::kCaption,
      DialogColumns({{"№", 40}, {"Имя", 150}, {"Описание", 160}, {"Ключевые выражения", 150}, {"Поля", 90},
                     {"Константы", 80}, {"Переменные", 90}, {"Правила", 80}}),
      std::vector<TViewBand>{{"Индексы ВНД", 0, 7}});
  TOperationTableWindow* win = w.get();
  TIndexListDialog* p = d.get();
  win->Refill = [win, p] {
    std::vector<TOperationTableRows::TRow> rows;
    for (const TIndexListRow& r : p->List().Rows()) {
      TOperationTableRows::TRow row;
      // Column numbers are cast to TIndexListColumn and back, so the titles above must stay in the
      // order of that enumeration, up to icRules.
      for (int c = 0; c <= static_cast<int>(TIndexListColumn::icRules); ++c)
        row.Cells.push_back(r.Text(static_cast<TIndexListColumn>(c)));
      if (r.Kind == TIndexRowKind::irDataSet) {
        row.Bold = true;
        row.Background = kDialogSetBackground;
      }
      rows.push_back(std::move(row));
    }
    win->Rows().Reset(std::move(rows));
  };
  // One closure serves the double click, the menu and the button, so all three open the same
  // key-expression window.
  const auto edit = [p](int Row) {
    p->EditIndex(Row, [](TMDProject& Copy, int DataSet, int Index, int Position) {
      return ShowKeyExpressionWindow(Copy, DataSet, Index, Position);
    });
  };
  win->OnDoubleClick = [edit](int Row, int Column) {
    // From the key expressions on. The name and the description, columns 1 and 2, are edited by a
    // single click through the text editor.
    if (Column >= 3) edit(Row);
  };
  // The name and description cells switch the layout for what is typed
  // there; a name opens the text editor, whose text renames the index.
  win->OnClick = [win, p](int Row, int Column, QPoint At) {
    TNoKeyboardLayout none;
    IKeyboardLayout* keyboard = &none;
    try {
      if (IKeyboardLayout* k = ProgramPresenterServices().Keyboard) keyboard = k;
    } catch (const std::exception&) {
      // no services installed: the desktop keeps its layout
    }
    // ClickCell is called before the row is checked, so it hears of clicks on data-set rows and
    // placeholders too. Editing below goes on for index rows only.
    const bool name = p->ClickCell(Row, static_cast<TIndexListColumn>(Column), *keyboard);
    const auto& rows = p->List().Rows();
    if (Row < 0 || Row >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(Row)].Kind != TIndexRowKind::irIndex)
      return;
    const TMDItemIndex* index = rows[static_cast<size_t>(Row)].Index;
    // The name renames the index, the description becomes its caption.
    if (name) {
      // The editor reports the text through this callback, outside RunCommand, so the callback
      // refills the list itself.
      ShowTextEditor(At, index->MDName(), win, [win, p, Row](const std::string& Text) {
        p->RenameIndex(Row, Text);
        win->RefillNow();
      });
    } else if (Column == static_cast<int>(TIndexListColumn::icDescription)) {
      ShowTextEditor(At, index->MDCaption(), win, [win, p, Row](const std::string& Text) {
        p->SetIndexCaption(Row, Text);
        win->RefillNow();
      });
    }
  };
  AddIndexListMenu(win, p, edit);
  // A header click sorts the list, the rows of each data set together.
  win->List()->header()->setSectionsClickable(true);
  win->OnHeaderClick = [p](int Column) -> std::optional<std::pair<int, bool>> {
    // For a column outside the enumeration the sort and the arrow stay as they are.
    if (Column < 0 || Column > static_cast<int>(TIndexListColumn::icRules)) return std::nullopt;
    p->List().HeaderClick(static_cast<TIndexListColumn>(Column));
    return std::pair{Column, p->List().SortDescending()};
  };
  AddIndexListButtons(win, p, edit);
  win->OnClose = [p](bool) { return p->PressCancel(); };
  win->RefillNow();
  win->resize(900, 420);
  return w;
}

int ShowIndexListWindow(TMDProject& Project, int LinkIndex) {
  std::shared_ptr<void> keep;
  auto w = MakeIndexListWindow(Project, LinkIndex, keep);
  return TDialogHost::Run(*w);
}

// ---- Key-expression builder -------------------------------------------------------------

namespace {

// A row of the key-expression list: its key expression and its element
// (-1: the key's own row or a placeholder).
struct TKeyAt {
  // Element alone cannot tell the rows apart, since KeyRow is needed too: the own row of key 2 is
  // {2, -1, true}, the placeholder under it when it has no elements is {2, -1, false}, and the
  // placeholder of a missing key is {-1, -1, true}.
  int Key = -1, Element = -1;
  bool KeyRow = false;
};

// The rows of the key-expression list as its commands see them.
struct TKeyExpressionAt {
  TOperationTableWindow* Win;
  TKeyExpressionDialog* P;
  // The key expression and element of a list row.
  void ElementAt(int Row, int& Key, int& Element) const {
    // Both results stay -1 for a row outside the list, so callers need to check Key alone before
    // using it.
    const auto rows = P->Builder().Rows();
    Key = Element = -1;
    if (Row < 0 || Row >= static_cast<int>(rows.size())) return;
    Key = rows[static_cast<size_t>(Row)].Key;
    Element = rows[static_cast<size_t>(Row)].Element;
  }
  // A negative Element asks for the key's own row, and the KeyRow comparison keeps the placeholder
  // element of the same key from matching. RowOf(-1, -1) finds the placeholder of a missing key in
  // the same way.
  int RowOf(int Key, int Element) const {
    const auto rows = P->Builder().Rows();
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r].Key == Key && rows[r].Element == Element && rows[r].KeyRow == (Element < 0)) return static_cast<int>(r);
    return -1;
  }
  std::optional<TKeyAt> Focused() const {
    const auto rows = P->Builder().Rows();
    const int r = Win->FocusedRow();
    if (r < 0 || r >= static_cast<int>(rows.size())) return std::nullopt;
    const TKeyExpressionBuilder::TRow& row = rows[static_cast<size_t>(r)];
    return TKeyAt{row.Key, row.Element, row.KeyRow};
  }
  // Elements are picked in the external data-set designer on this copy,
  // after the focused element or at the end of the focused key.
  void AddPicked(TKeyElementKind Kind) const {
    int key = -1, element = -1;
    ElementAt(Win->FocusedRow(), key, element);
    if (key < 0) return;
    // With element 1 focused the new one goes to place 2; with the key's own row focused and three
    // elements present it goes to place 3, the end.
    P->AddPicked(key, element < 0 ? P->Builder().ElementCount(key) : element + 1, Kind, RunDatasetKODesigner);
  }
  // Whether the focused key has a rule among its elements.
  bool HasRule() const {
    // Without a focused key the answer is false.
    const std::optional<TKeyAt> at = Focused();
    if (!at || at->Key < 0) return false;
    for (int e = 0; e < P->Builder().ElementCount(at->Key); ++e)
      if (P->Builder().Element(at->Key, e).Kind == TKeyElementKind::keRule) return true;
    return false;
  }
};

// The pop-up menu of a key expression's row and of the placeholder of a
// missing one.
void AddKeyExpressionMenu(TOperationTableWindow* win, TKeyExpressionDialog* p) {
  const TKeyExpressionAt rows{win, p};
  const auto onKey = [rows] { return rows.Focused() && rows.Focused()->KeyRow && rows.Focused()->Key >= 0; };
  const auto onKeyPlaceholder = [rows] { return rows.Focused() && rows.Focused()->KeyRow && rows.Focused()->Key < 0; };
  // Wraps a change of the focused key into a command: Do makes the change and returns the key to
  // focus, Edited is told, and the focus goes to that key's own row. The row is checked again
  // here, so Do gets a valid key number.
  const auto keyCommand = [win, p, rows](std::function<int(TKeyExpressionBuilder&, int)> Do) {
    return [win, p, rows, Do] {
      const std::optional<TKeyAt> at = rows.Focused();
      if (!at || !at->KeyRow || at->Key < 0) return;
      const int key = Do(p->Builder(), at->Key);
      p->Edited();
      win->FocusAfter(rows.RowOf(key, -1));
    };
  };
  win->AddMenuCommand("Удалить ключевое выражение", keyCommand([](TKeyExpressionBuilder& B, int Key) {
                        B.DeleteExpression(Key);
                        // Deleting the last of three keys (2) leaves two and focuses key 1;
                        // deleting the first keeps 0. When none is left the value is -1, and RowOf
                        // looks for the placeholder of a missing key.
                        return std::min(Key, B.KeyCount() - 1);
                      }), {}, onKey);
  win->AddMenuCommand("-", {}, {}, onKey);
  for (const bool below : {false, true})
    win->AddMenuCommand(below ? "Добавить ключевое выражение ниже" : "Добавить ключевое выражение выше",
                        keyCommand([below](TKeyExpressionBuilder& B, int Key) { return B.AddExpressionNear(Key, below); }),
                        {}, onKey);
  win->AddMenuCommand("-", {}, {}, onKey);
  for (const int delta : {-1, 1})
    win->AddMenuCommand(delta < 0 ? "Переместить ключевое выражение выше" : "Переместить ключевое выражение ниже",
                        keyCommand([delta](TKeyExpressionBuilder& B, int Key) {
                          B.MoveExpression(Key, delta);
                          return Key + delta;
                        }),
                        [p, rows, delta] {
                          const std::optional<TKeyAt> at = rows.Focused();
                          // Keeps the target inside the list: with three keys, key 0 cannot move
                          // up and key 2 cannot move down.
                          return at && at->Key + delta >= 0 && at->Key + delta < p->Builder().KeyCount();
                        },
                        onKey);
  win->AddMenuCommand("Добавить ключевое выражение", [win, p, rows] {
    win->FocusAfter(rows.RowOf(p->Builder().AddExpression(), -1));
    p->Edited();
  }, {}, onKeyPlaceholder);
}

// The pop-up menu of an element's row and of the placeholder element of a
// key.
void AddKeyElementMenu(TOperationTableWindow* win, TKeyExpressionDialog* p) {
  const TKeyExpressionAt rows{win, p};
  // An element's row, as against onEmptyKey below, which is the placeholder of a key without
  // elements. At most one of the two holds, so each menu shows one group.
  const auto onElement = [rows] { return rows.Focused() && !rows.Focused()->KeyRow && rows.Focused()->Element >= 0; };
  const auto onEmptyKey = [rows] { return rows.Focused() && !rows.Focused()->KeyRow && rows.Focused()->Element < 0; };
  const auto isRule = [p](const TKeyAt& At) {
    return p->Builder().Element(At.Key, At.Element).Kind == TKeyElementKind::keRule;
  };
  win->AddMenuCommand("Редактировать элемент", [p, rows] {
    if (const std::optional<TKeyAt> at = rows.Focused(); at && at->Element >= 0) p->EditElement(at->Key, at->Element, RunDatasetKODesigner);
  }, {}, onElement);
  win->AddMenuCommand("-", {}, {}, onElement);
  win->AddMenuCommand("Удалить элемент", [p, rows] {
    if (const std::optional<TKeyAt> at = rows.Focused(); at && at->Element >= 0) {
      p->Builder().DeleteElement(at->Key, at->Element);
      p->Edited();
    }
  }, {}, onElement);
  win->AddMenuCommand("-", {}, {}, onElement);
  for (const int delta : {-1, 1})
    win->AddMenuCommand(
        delta < 0 ? "Переместить элемент выше" : "Переместить элемент ниже",
        [win, p, rows, delta] {
          const std::optional<TKeyAt> at = rows.Focused();
          // The same condition as the item's Enabled rule, checked again because MoveElement and
          // the focus below count on a valid target.
          if (!at || at->Element < 0 || !p->Builder().CanMoveElement(at->Key, at->Element, delta)) return;
          p->Builder().MoveElement(at->Key, at->Element, delta);
          p->Edited();
          win->FocusAfter(rows.RowOf(at->Key, at->Element + delta));
        },
        [p, rows, delta] {
          const std::optional<TKeyAt> at = rows.Focused();
          return at && at->Element >= 0 && p->Builder().CanMoveElement(at->Key, at->Element, delta);
        },
        onElement);
  win->AddMenuCommand("-", {}, {}, onElement);
  // The captions for one kind of element: beside an existing one, and in a key that has none yet.
  struct TPickedItem {
    TKeyElementKind Kind;
    const char* Above;
    const char* Below;
    const char* AtEnd;
  };
  static constexpr TPickedItem kPicked[] = {
      {TKeyElementKind::keField, "Добавить поле выше", "Добавить поле ниже", "Добавить поле"},
      {TKeyElementKind::keConst, "Добавить константу выше", "Добавить константу ниже", "Добавить константу"},
      {TKeyElementKind::keVar, "Добавить переменную выше", "Добавить переменную ниже", "Добавить переменную"},
  };
  for (const TPickedItem& item : kPicked) {
    const TKeyElementKind kind = item.Kind;
    for (const bool below : {false, true})
      win->AddMenuCommand(
          below ? item.Below : item.Above,
          [win, p, rows, kind, below] {
            const std::optional<TKeyAt> at = rows.Focused();
            if (!at || at->Element < 0) return;
            // Above element 2 means place 2, which pushes it down; below means place 3. The focus
            // moves there only if something was really added.
            const int place = at->Element + (below ? 1 : 0);
            if (p->AddPicked(at->Key, place, kind, RunDatasetKODesigner)) win->FocusAfter(rows.RowOf(at->Key, place));
          },
          [p, rows, isRule, below] {
            const std::optional<TKeyAt> at = rows.Focused();
            // Nothing can be added below a rule, while adding above it stays possible.
            return at && at->Element >= 0 && (!below || !isRule(*at));
          },
          onElement);
  }
  // This item and the next run the same call; HasRule chooses which caption is shown, so exactly
  // one of them appears on an element's row.
  win->AddMenuCommand("Редактировать правило", [rows] { rows.AddPicked(TKeyElementKind::keRule); }, {},
                      [onElement, rows] { return onElement() && rows.HasRule(); });
  win->AddMenuCommand("Добавить правило", [rows] { rows.AddPicked(TKeyElementKind::keRule); }, {},
                      [onElement, rows] { return onElement() && !rows.HasRule(); });
  for (const TPickedItem& item : kPicked) {
    const TKeyElementKind kind = item.Kind;
    // The focused placeholder has Element -1, so AddPicked uses the element count of the key as
    // the place, which is 0 in an empty key.
    win->AddMenuCommand(item.AtEnd, [rows, kind] { rows.AddPicked(kind); }, {}, onEmptyKey);
  }
  win->AddMenuCommand("Добавить правило", [rows] { rows.AddPicked(TKeyElementKind::keRule); }, {}, onEmptyKey);
}

}  // namespace

std::unique_ptr<QDialog> MakeKeyExpressionWindow(TMDProject& Project, int DataSet, int Index, int LinkIndex,
                                                 std::shared_ptr<void>& Keep) {
  // The dialog object is created before the window because the window's title comes from it.
  auto d = std::make_shared<TKeyExpressionDialog>(Project, DataSet, Index, LinkIndex);
  Keep = d;
  auto w = std::make_unique<TOperationTableWindow>(
      "TuwDesignerMDIndex", d->Caption(),
      DialogColumns({{"№", 40}, {"Ключевое выражение", 200}, {"№ элемента", 90}, {"Тип Элемента", 150},
                     {"Имя элемента", 200}}));
  TOperationTableWindow* win = w.get();
  TKeyExpressionDialog* p = d.get();
  win->Refill = [win, p] {
    std::vector<TOperationTableRows::TRow> rows;
    for (const TKeyExpressionBuilder::TRow& r : p->Builder().Rows()) {
      TOperationTableRows::TRow row;
      row.Cells = {r.Number, r.Expression, r.ElementNumber, r.TypeText, r.Name};
      // The two colours are independent: a key's own row that is flagged gets both the background
      // and the text colour.
      if (r.KeyRow) row.Background = kDialogKeyBackground;
      if (r.Flagged) row.Foreground = 0xC00000;
      rows.push_back(std::move(row));
    }
    win->Rows().Reset(std::move(rows));
  };
  const TKeyExpressionAt rows{win, p};
  win->AddButton("bAddExpression", "Добавить ключевое выражение", [p] {
    // No row is named for the focus, so it stays on the row where it was.
    p->Builder().AddExpression();
    p->Edited();
  });
  win->AddButton("bAddField", "Добавить поле", [rows] { rows.AddPicked(TKeyElementKind::keField); });
  AddKeyExpressionMenu(win, p);
  AddKeyElementMenu(win, p);
  win->AddButton("bDeleteElement", "Удалить элемент", [win, p, rows] {
    int key = -1, element = -1;
    rows.ElementAt(win->FocusedRow(), key, element);
    if (key < 0) return;
    // An element's row loses the element. The key's own row and the placeholder of an empty key
    // both have element -1, so there the whole key expression is deleted; the placeholder of a
    // missing key was turned away above.
    if (element >= 0) p->Builder().DeleteElement(key, element);
    else p->Builder().DeleteExpression(key);
    p->Edited();
  });
  win->AddButton("cxButton6", "Связь", [p] {
    // Unlike in the index list, the result is not passed to Finish, so this window stays open
    // after the links window closes.
    p->Link([](TMDProject& Copy, int Position, bool Convert) { return ShowIndexLinksWindow(Copy, Position, Convert); });
  });
  win->AddStretch();
  win->AddButton("cxButton1", "Сохранить", [win, p] { win->Finish(p->PressSave()); });
  win->AddButton("cxButton2", "Отмена", [win, p] { win->Finish(p->PressCancel()); });
  win->OnClose = [p](bool) { return p->PressCancel(); };
  win->RefillNow();
  win->resize(760, 380);
  return w;
}

int ShowKeyExpressionWindow(TMDProject& Project, int DataSet, int Index, int LinkIndex) {
  // Declared before the window so that the dialog object is destroyed after the closures that
  // point to it.
  std::shared_ptr<void> keep;
  auto w = MakeKeyExpressionWindow(Project, DataSet, Index, LinkIndex, keep);
  return TDialogHost::Run(*w);
}

}  // namespace zavek
