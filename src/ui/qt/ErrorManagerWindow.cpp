/*
 * Draws the reserved-message configurator over one presenter: widgets send commands and focus
 * changes to it, and its state is copied back to the actions and lists. Moving the list's current
 * row tells the presenter the new focus, then refills the two detail lists and refreshes the
 * buttons. Tool bar and row commands pass through Run, which afterwards brings the list back to
 * the presenter's focused row. Rows are remembered by key rather than by index wherever a command
 * or a sort may move them. Closing hands the layout to the presenter, which can keep the window
 * open.
 */
#include "ui/qt/ErrorManagerWindow.h"

#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// The status icons: a dot in the status's colour (statuses 1 and 4 share one).
std::vector<QIcon> ErrorManagerStatusIcons() {
  const QColor colours[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x9e, 0x9e, 0x9e), QColor(0x15, 0x65, 0xc0),
                            QColor(0xef, 0x6c, 0x00), QColor(0xc6, 0x28, 0x28)};
  std::vector<QIcon> icons;
  for (const QColor& c : colours) {
    // A new pixmap holds undefined pixels, so it is cleared before the dot is drawn.
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(c);
    painter.setPen(c.darker(130));
    // The dot is 10 wide in a 12 wide pixmap, which leaves one pixel on each side for the outline
    // and its smoothed edge.
    painter.drawEllipse(1, 1, 10, 10);
    icons.push_back(QIcon(p));
  }
  return icons;
}

// Shared by the variant and part lists: a 40 pixel first column, the last one taking the rest. The
// view does not own the model, so the window's destructor detaches it.
QTreeView* ErrorManagerDetailView(TRowsModel& Model, const char* Name, QWidget* Parent) {
  auto* view = new QTreeView(Parent);
  view->setObjectName(Name);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setModel(&Model);
  view->setItemDelegate(new TCellDelegate(view));
  view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed);
  view->header()->resizeSection(0, 40);
  view->header()->setStretchLastSection(true);
  return view;
}

// The drop-down cells (protocol part, type, the three criticality levels)
// never change under the mouse wheel: a turn meant to scroll the list must
// not rewrite the message under the pointer. The wheel scrolls the list
// instead, and an open drop-down list still scrolls its own items.
class TErrorManagerWheelLock final : public QObject {
 public:
  explicit TErrorManagerWheelLock(QObject* Parent) : QObject(Parent) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // A child is still being made when it is added: whether it is a combo
    // box is asked when the wheel turns.
    if (Event->type() == QEvent::ChildAdded) {
      // The filter spreads itself down the tree: an in-place editor added to the viewport gets it,
      // and so do widgets later added to that editor.
      if (QObject* child = static_cast<QChildEvent*>(Event)->child(); child->isWidgetType())
        child->installEventFilter(this);
    } else if (Event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(Watched)) {
      // Returning true keeps the event from the combo box; leaving it ignored lets Qt offer the
      // wheel to the parent widgets, which is how the list gets to scroll.
      Event->ignore();
      return true;
    }
    return false;
  }
};

}  // namespace

// Qt::Widget is zero, so without Minimisable that term adds no flag. The models are built over the
// presenter and the detail rows, which therefore must exist first.
TErrorManagerWindow::TErrorManagerWindow(TReservedErrorsArr& Live, const std::string& FileName, QWidget* Parent,
                                         bool Minimisable)
    : QDialog(Parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | (Minimisable ? Qt::WindowMinimizeButtonHint : Qt::Widget)),
      FPresenter(std::make_unique<TErrorManagerPresenter>(Live, FileName, ProgramPresenterServices().UserSettings)) {
  setObjectName("uwErrorManager");
  setWindowTitle(Qt8(TErrorManagerPresenter::kCaption));
  setMinimumSize(800, 640);
  FModel = std::make_unique<TRowsModel>(*FPresenter);
  FModel->SetIcons(ErrorManagerStatusIcons());
  FVariants = std::make_unique<TErrorManagerDetailRows>(*FPresenter, TErrorManagerDetailRows::dlVariants);
  FParts = std::make_unique<TErrorManagerDetailRows>(*FPresenter, TErrorManagerDetailRows::dlParts);
  FVariantModel = std::make_unique<TRowsModel>(*FVariants);
  FPartModel = std::make_unique<TRowsModel>(*FParts);

  // BuildList connects handlers that use the actions and the detail views. Until those are made
  // below, nothing may move the current row or reset the model.
  BuildList();
  QToolBar* bar = MakeActions();
  FVariantView = ErrorManagerDetailView(*FVariantModel, "cxVariant", this);
  FPartView = ErrorManagerDetailView(*FPartModel, "cxDescrPart", this);
  using namespace layout;
  QSplitter* lower = layout::Splitter("", Qt::Horizontal, {FVariantView, FPartView});
  lower->setChildrenCollapsible(false);
  FVariantView->setMinimumWidth(200);
  FPartView->setMinimumWidth(200);
  QSplitter* split =
      layout::Splitter("", Qt::Vertical, {Widget("", Column{Grow{FList, 1}, bar, NoMargins}), lower});
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  // The list never takes more than 90 % of the height, the lower pane never
  // less than 10 %.
  connect(split, &QSplitter::splitterMoved, this, [split] {
    QList<int> sizes = split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0 || sizes.value(1) * 10 >= total) return;
    // Rounded up so that the new size passes the test above: with a total of 705 and a lower pane
    // of 50, 500 is below 705, so the lower pane becomes 71 and the list 634.
    sizes[1] = (total + 9) / 10;
    sizes[0] = total - sizes[1];
    split->setSizes(sizes);
  });
  auto* close = New<QPushButton>("btnClose", Qt8("Закрыть"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  Column{Grow{split, 1}, Row{Stretch{1}, close}}.AttachTo(this);
  resize(1290, 759);
  // Selecting the first row runs FocusIndex through currentChanged, which fills the detail lists
  // and places the row buttons.
  if (FModel->rowCount() > 0) FList->setCurrentIndex(FModel->index(0, 0));
  // An empty list sends no currentChanged, so the actions get their first state here.
  Follow();
}


void TErrorManagerWindow::BuildList() {
  FList = new QTreeView;
  FList->setObjectName("cxTreeList1");
  FList->setHeader(new THeaderView(FList));
  FList->setModel(FModel.get());
  FList->setItemDelegate(new TCellDelegate(FList));
  FList->setUniformRowHeights(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  for (int c = 0; c < FPresenter->ColumnCount(); ++c) FList->header()->resizeSection(c, FPresenter->Column(c).Width);
  // The in-place editors are made inside the viewport; its combo boxes get
  // the wheel lock as they appear.
  FList->viewport()->installEventFilter(new TErrorManagerWheelLock(FList));
  // A header click sorts; the focused message stays selected and comes to
  // the top of the list.
  FList->header()->setSectionsClickable(true);
  FList->header()->setSortIndicatorShown(true);
  // Column -1 means no sorted column. It is set before the signal is connected, so opening the
  // window does not sort the list.
  FList->header()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(FList->header(), &QHeaderView::sortIndicatorChanged, this, [this](int Column, Qt::SortOrder Order) {
    SortBy(Column, Order == Qt::AscendingOrder);
  });
  FList->expandAll();
  // setModel gives the view a new selection model, so this connection has to come after it;
  // another setModel call would leave it on the old one.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& Now, const QModelIndex&) { FocusIndex(Now); });
  // Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
  // cursor stays.
  FPresenter->OnBusy = [](bool Busy) {
    if (Busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  FPresenter->OnLongText = [this](TErrorManagerPresenter::TLongTextList List, TRowKey Row, int Column) {
    OpenLongText(List, Row, Column);
  };
  // The description is focused once the command has shown its row; the
  // variant list at once, before the message that asks for a variant.
  FPresenter->OnFocusCell = [this](TErrorManagerPresenter::TFocusPlace Place) {
    if (Place == TErrorManagerPresenter::fpDescription) {
      // Only noted here: the command is still running and its row may not be in the list yet. Run
      // opens the editor when the command has returned.
      FFocusDescription = true;
      return;
    }
    QModelIndex at = FVariantView->currentIndex();
    // Column 1 of the current variant, or of the first row when none is current. If the model has
    // no such cell, no editor opens.
    at = FVariantModel->index(at.isValid() ? at.row() : 0, 1);
    if (!at.isValid()) return;
    FVariantView->setFocus();
    FVariantView->setCurrentIndex(at);
    FVariantView->edit(at);
  };
  // A reset collapses the tree and invalidates the persistent index of the button cell, so both
  // are set up again. The view was connected to this signal earlier, by setModel, and has finished
  // its own reset by now.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] {
    FList->expandAll();
    Follow();
    PlaceRowButtons();
  });
  // An edited cell can change which commands the focused row allows.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] { Follow(); });

}

// The list's commands on the tool bar, and the row commands, which are the
// buttons of the focused row's "Действия" cell.
QToolBar* TErrorManagerWindow::MakeActions() {
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Every list command is a presenter method without arguments, started through Run so that errors
  // and focus are handled in one place.
  auto action = [this, bar](const char* Name, const char* Text, const char* Hint,
                            void (TErrorManagerPresenter::*Command)()) {
    auto* a = bar->addAction(Qt8(Text));
    a->setObjectName(Name);
    a->setToolTip(Qt8(Hint));
    connect(a, &QAction::triggered, this, [this, Command] { Run(Command); });
    return a;
  };
  FAdd = action("actErrorsAddError", "Добавить сообщение", "Добавить сообщение", &TErrorManagerPresenter::Add);
  FAdd->setShortcut(Qt::Key_Insert);
  FDelete = action("actErrorsDeleteError", "Удалить", "Удалить сообщение", &TErrorManagerPresenter::Delete);
  FSave = action("actErrorsSave", "Сохранить список сообщений", "Сохранить список сообщений",
                 &TErrorManagerPresenter::SaveAll);
  FLoad = action("actErrorsLoad", "Восстановить исходный список зарезервированных сообщений",
                 "Восстановить исходный список зарезервированных сообщений", &TErrorManagerPresenter::RestoreAll);
  // Row actions belong to the window, not to the buttons: PlaceRowButtons makes new buttons for
  // each focused row, while the actions and their enabled state live on.
  auto rowAction = [this](const char* Name, const char* Text, const char* Hint, QStyle::StandardPixmap Icon,
                          void (TErrorManagerPresenter::*Command)()) {
    auto* a = new QAction(style()->standardIcon(Icon), Qt8(Text), this);
    a->setObjectName(Name);
    a->setToolTip(Qt8(Hint));
    addAction(a);
    connect(a, &QAction::triggered, this, [this, Command] { Run(Command); });
    return a;
  };
  FRowSave = rowAction("actENodeSave", "Сохранить", "Сохранить сообщение", QStyle::SP_DialogSaveButton,
                       &TErrorManagerPresenter::RowSave);
  FRowCancel = rowAction("actENodeCancel", "Отменить", "Отменить изменения до записанного варианта",
                         QStyle::SP_DialogCancelButton, &TErrorManagerPresenter::RowCancel);
  FRowRestore = rowAction("actENodeRestore", "Восстановить", "Восстановить исходный вариант из программы",
                          QStyle::SP_BrowserReload, &TErrorManagerPresenter::RowRestore);
  // Runs the same command as the tool bar's delete action, but is a separate action because Follow
  // enables the two by different presenter answers.
  FRowDelete = rowAction("actENodeDelete", "Удалить", "Удалить сообщение", QStyle::SP_TrashIcon,
                         &TErrorManagerPresenter::Delete);

  return bar;
}

// The views are child widgets, which the base class deletes only after this class's members are
// gone. Detaching them first keeps them from holding models that no longer exist.
TErrorManagerWindow::~TErrorManagerWindow() {
  FList->setModel(nullptr);
  FVariantView->setModel(nullptr);
  FPartView->setModel(nullptr);
}

void TErrorManagerWindow::SortBy(int Column, bool Ascending) {
  // Taken before sorting, because the key still finds the message after its row number has
  // changed.
  const TRowKey focused = FPresenter->FocusedRow();
  FPresenter->Sort(Column, Ascending);
  if (!focused) return;
  const QModelIndex at = FModel->IndexOfKey(focused);
  if (!at.isValid()) return;
  FList->setCurrentIndex(at);
  FList->scrollTo(at, QAbstractItemView::PositionAtTop);
  // Called directly because setCurrentIndex sends no signal if that index is already current.
  FocusIndex(at);
}

void TErrorManagerWindow::FocusIndex(const QModelIndex& Index) {
  // An invalid index comes when the list loses its current row; the presenter then keeps its last
  // focus.
  if (!Index.isValid()) return;
  // The order matters: the detail rows are filled from the presenter's focused message, and Follow
  // reads whether the variant list is enabled after that.
  FPresenter->Focus(FModel->KeyOf(Index));
  FVariants->Refill();
  FParts->Refill();
  Follow();
  PlaceRowButtons();
}

void TErrorManagerWindow::PlaceRowButtons() {
  const TRowKey row = FPresenter->FocusedRow();
  const QModelIndex at = row ? FModel->IndexOfKey(row, TErrorManagerPresenter::colActions) : QModelIndex();
  // The persistent index follows its row when the model moves it, so equal indexes mean that the
  // buttons are already in the right cell.
  if (FRowButtonsAt.isValid() && FRowButtonsAt == at) return;
  // The cell of the row that had the focus gives its buttons up.
  if (FRowButtonsAt.isValid()) FList->setIndexWidget(FRowButtonsAt, nullptr);
  // Cleared before the return below, so that with no focused row no old cell is remembered.
  FRowButtonsAt = QPersistentModelIndex();
  if (!at.isValid()) return;
  auto* buttons = new QWidget;
  buttons->setObjectName("RowButtons");
  auto* layout = new QHBoxLayout(buttons);
  layout->setContentsMargins(1, 0, 1, 0);
  layout->setSpacing(1);
  for (QAction* a : {FRowSave, FRowCancel, FRowRestore, FRowDelete}) {
    auto* b = new QToolButton(buttons);
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(14, 14));
    layout->addWidget(b);
  }
  layout->addStretch(1);
  // The view takes ownership of the panel.
  FList->setIndexWidget(at, buttons);
  FRowButtonsAt = at;
}

void TErrorManagerWindow::Follow() {
  const TErrorManagerPresenter::TButtons b = FPresenter->RowButtons();
  FRowSave->setEnabled(b.Save);
  FRowCancel->setEnabled(b.Cancel);
  FRowRestore->setEnabled(b.Restore);
  FRowDelete->setEnabled(b.Delete);
  FDelete->setEnabled(FPresenter->DeleteEnabled());
  FSave->setEnabled(FPresenter->SaveEnabled());
  FLoad->setEnabled(FPresenter->RestoreAllEnabled());
  FVariantView->setEnabled(FVariants->Enabled());
}

void TErrorManagerWindow::Run(void (TErrorManagerPresenter::*Command)()) {
  // Cleared first, so that only a request made during this command opens the description editor.
  FFocusDescription = false;
  try {
    (FPresenter.get()->*Command)();
  } catch (const std::exception& e) {
    // A failed command is reported, and the window is still brought in line with whatever state
    // the presenter is left in.
    ShowError(e.what(), false);
  }
  SelectFocused();
  if (FFocusDescription && FPresenter->FocusedRow()) {
    FFocusDescription = false;
    // Looked up after SelectFocused, since the command may have added, removed or moved rows.
    const QModelIndex at = FModel->IndexOfKey(FPresenter->FocusedRow(), TErrorManagerPresenter::colDescription);
    if (at.isValid()) {
      FList->setFocus();
      FList->setCurrentIndex(at);
      FList->edit(at);
    }
  }
}

void TErrorManagerWindow::SelectFocused() {
  if (FPresenter->FocusedRow()) {
    const QModelIndex at = FModel->IndexOfKey(FPresenter->FocusedRow());
    if (at.isValid()) {
      FList->setCurrentIndex(at);
      FList->scrollTo(at);
    }
  }
  // Repeated even though a moved current row has already refilled them: a command may change the
  // focused message while the current row stays the same, and then no signal comes.
  FVariants->Refill();
  FParts->Refill();
  Follow();
}

void TErrorManagerWindow::OpenLongText(TErrorManagerPresenter::TLongTextList List, TRowKey Row, int Column) {
  QTreeView* view = List == TErrorManagerPresenter::ltMessages ? FList
                    : List == TErrorManagerPresenter::ltVariants ? FVariantView
                                                                 : FPartView;
  TRowsModel* model = List == TErrorManagerPresenter::ltMessages ? FModel.get()
                      : List == TErrorManagerPresenter::ltVariants ? FVariantModel.get()
                                                                   : FPartModel.get();
  // The text as typed so far; the in-place editor is closed first and keeps
  // it, so that the long editor's text is the last word.
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  const QModelIndex index = model->IndexOfKey(Row, Column);
  // An open line editor holds text that the model does not have yet, so it wins over the cell's
  // stored value. It must be read before the focus moves, which closes that editor.
  const std::string text = line ? Std8(line->text()) : Std8(index.data().toString());
  view->setFocus();
  const QRect cell = view->visualRect(index);
  ShowTextEditor(view->viewport()->mapToGlobal(cell.bottomLeft()), text, this,
                 [this, model, Row, Column](const std::string& Text) {
                   // The cell is found again by its key when the text arrives, as an index kept
                   // from the opening could be out of date.
                   model->setData(model->IndexOfKey(Row, Column), Qt8(Text));
                   Follow();
                 });
}

// The close button, Escape and the caption's close box all end here, so the layout is handed over
// whichever way the window is closed.
void TErrorManagerWindow::done(int Result) {
  std::map<std::string, int> layout{{"self.left", x()},          {"self.Top", y()},
                                    {"self.Height", height()},   {"self.Width", width()},
                                    {"TreeList.left", FList->x()}, {"TreeList.Top", FList->y()},
                                    {"TreeList.Height", FList->height()}, {"TreeList.Width", FList->width()}};
  static const char* kColumnKeys[] = {"TreeList.cxTreeListColumn3", "TreeList.cxTreeListColumn4",
                                      "TreeList.cxTreeList1Column26", "TreeList.Description",
                                      "TreeList.HintCorrect",       "TreeList.ErrorLimited",
                                      "TreeList.L2PartType",        "TreeList.ErrorState",
                                      "TreeList.CriticalEvi",       "TreeList.CriticalESD",
                                      "TreeList.CriticalEVIESD"};
  // The position in kColumnKeys is the column number, so column 3 is stored as
  // "TreeList.Description". A change in the presenter's columns needs the same change in the names
  // and in the count of 11.
  for (int c = 0; c < 11; ++c) layout[kColumnKeys[c]] = FList->columnWidth(c);
  layout["CxVariant.Width"] = FVariantView->width();
  layout["CxVariant.cxTreeList2Column1"] = FVariantView->columnWidth(1);
  layout["cxDescrPart.cxTreeList3Column1"] = FPartView->columnWidth(1);
  layout["formSize"] = isMaximized() || isMinimized() ? 1 : 0;
  bool close = true;
  try {
    // A false result or an exception leaves the dialog open, because QDialog::done is then not
    // reached.
    close = FPresenter->Close(layout);
  } catch (const std::exception& e) {
    ShowError(e.what(), false);
    close = false;
  }
  if (close) QDialog::done(Result);
}

void ShowErrorManager(QWidget* Owner, bool Minimisable) {
  // The catalogue is passed by reference and must outlive the window, which lasts only for this
  // call.
  TErrorManagerWindow window(ReservedErrors.Items, ProgramFolder() + ReservedErrorsFileName, Owner, Minimisable);
  TDialogHost::Run(window);
}

}  // namespace zavek
