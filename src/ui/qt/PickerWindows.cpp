/*
 * Shows small lists of items to tick: three modal dialogs and one frameless drop-down list. The
 * section dialog and the drop-down pass each tick to their presenter at once, while the two tree
 * dialogs work through a TRowsModel. The functions at the end build a presenter and its window,
 * run the dialog and use the result only if it was accepted. The drop-down is instead one shared
 * window, reopened with a new presenter each time and closed through Finish by a button, a key or
 * the loss of activation.
 */
#include "ui/qt/PickerWindows.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

QPushButton* PickerButton(QWidget* Parent, const char* Text, const char* Name) {
  auto* b = new QPushButton(Qt8(Text), Parent);
  b->setObjectName(Name);
  return b;
}

// The buttons at the bottom right, under the list.
void PickerLayout(QWidget* Dialog, QWidget* List, std::initializer_list<QPushButton*> Buttons, QWidget* Top = nullptr) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : Buttons) row->addWidget(b);
  auto* all = new QVBoxLayout(Dialog);
  if (Top) all->addWidget(Top);
  all->addWidget(List, 1);
  all->addLayout(row);
}

QTreeView* CheckTree(QWidget* Parent, const char* Name, TRowsModel& Model) {
  auto* tree = new QTreeView(Parent);
  tree->setObjectName(Name);
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  // This stops text editors from opening; check boxes still toggle, as the view hands their clicks
  // to the delegate regardless.
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setModel(&Model);
  return tree;
}

// QPointer turns null when an owner deletes the window with its other children, so ShowDropForm
// then makes a new one instead of using a dead pointer.
QPointer<TDropFormWindow> gDropForm;

}  // namespace

TSelectSectionWindow::TSelectSectionWindow(TSelectSectionPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint) {
  setObjectName("SelectSection");
  setWindowTitle(Qt8(TSelectSectionPresenter::kCaption));
  auto* label = new QLabel(Qt8(TSelectSectionPresenter::kLabel), this);
  label->setObjectName("Label1");
  auto* list = new QListWidget(this);
  list->setObjectName("ListBox1");
  // Row i shows section i, and the row number is what goes back to the presenter. Sorting or
  // filtering the list would tick the wrong sections.
  for (size_t i = 0; i < DatasetSections().size(); ++i) {
    auto* item = new QListWidgetItem(Qt8(DatasetSections()[i].Caption), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Presenter.Ticked(static_cast<int>(i)) ? Qt::Checked : Qt::Unchecked);
  }
  // Connected after the filling, so setting the first check states does not write back. The
  // presenter is held by reference and must outlive the window.
  connect(list, &QListWidget::itemChanged, this, [&Presenter, list](QListWidgetItem* item) {
    Presenter.SetTicked(list->row(item), item->checkState() == Qt::Checked);
  });
  QPushButton* ok = PickerButton(this, TSelectSectionPresenter::kOkText, "bOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  QPushButton* cancel = PickerButton(this, TSelectSectionPresenter::kCancelText, "bCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  PickerLayout(this, list, {ok, cancel}, label);
  resize(300, 235);
}

TCheckedListWindow::TCheckedListWindow(TCheckedListPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint), FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("CheckedList");
  setWindowTitle(Qt8(Presenter.Caption()));
  setMinimumSize(350, 300);
  QTreeView* tree = CheckTree(this, "cxTL", *FModel);
  tree->setHeaderHidden(true);
  QPushButton* cancel = PickerButton(this, TCheckedListPresenter::kCancelText, "cxButton1");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  QPushButton* ok = PickerButton(this, TCheckedListPresenter::kOkText, "cxButtonOk");
  ok->setEnabled(Presenter.OkEnabled());
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Ticking changes the data, so OK follows the presenter's rule at once; the line above the click
  // connection sets only the first state.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, ok, [ok, &Presenter] { ok->setEnabled(Presenter.OkEnabled()); });
  PickerLayout(this, tree, {cancel, ok});
  resize(350, 300);
}

TCheckedListWindow::~TCheckedListWindow() = default;

TChooseNDbyCFGWindow::TChooseNDbyCFGWindow(TChooseNDbyCFGPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint), FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("ChooseNDbyCFG");
  setWindowTitle(Qt8(TChooseNDbyCFGPresenter::kCaption));
  setMinimumSize(400, 450);
  QTreeView* tree = CheckTree(this, "cxTree", *FModel);
  tree->header()->setStretchLastSection(false);
  // A width of 0 or less leaves the header's default in place. The modes set below then override
  // the width of the name and number columns.
  for (int c = 0; c < Presenter.ColumnCount(); ++c)
    if (Presenter.Column(c).Width > 0) tree->header()->resizeSection(c, Presenter.Column(c).Width);
  tree->header()->setSectionResizeMode(TChooseNDbyCFGPresenter::colName, QHeaderView::Stretch);
  // The number column fits its content.
  tree->header()->setSectionResizeMode(TChooseNDbyCFGPresenter::colNum, QHeaderView::ResizeToContents);
  QPushButton* append = PickerButton(this, TChooseNDbyCFGPresenter::kAppendText, "cxButtonAppend");
  append->setEnabled(Presenter.AppendEnabled());
  connect(append, &QPushButton::clicked, this, &QDialog::accept);
  connect(FModel.get(), &QAbstractItemModel::dataChanged, append,
          [append, &Presenter] { append->setEnabled(Presenter.AppendEnabled()); });
  QPushButton* cancel = PickerButton(this, TChooseNDbyCFGPresenter::kCancelText, "cxButtonCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  PickerLayout(this, tree, {append, cancel});
  resize(520, 450);
}

TChooseNDbyCFGWindow::~TChooseNDbyCFGWindow() = default;

// Qt::Window keeps it a separate window although it has a parent, which still deletes it.
TDropFormWindow::TDropFormWindow(QWidget* Owner) : QWidget(Owner, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("DropForm");
  FList = new QListWidget(this);
  FList->setObjectName("cxCheckListBox1");
  connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // FPresenter is null until the first Open.
    if (FPresenter) FPresenter->SetTicked(FList->row(item), item->checkState() == Qt::Checked);
  });
  QPushButton* ok = PickerButton(this, TDropFormPresenter::kOkText, "bOK");
  connect(ok, &QPushButton::clicked, this, [this] { Finish(true); });
  QPushButton* cancel = PickerButton(this, TDropFormPresenter::kCancelText, "bCancel");
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(false); });
  PickerLayout(this, FList, {ok, cancel});
  // The cast holds only because PickerLayout has just put a QVBoxLayout on this window; another
  // layout type there would break it.
  auto* frame = static_cast<QVBoxLayout*>(layout());
  frame->setContentsMargins(3, 3, 3, 3);
}

TDropFormWindow::~TDropFormWindow() = default;

void TDropFormWindow::Open(std::unique_ptr<TDropFormPresenter> Presenter, QPoint At, int Width) {
  // The previous presenter is destroyed here, so each opening starts from the new one's entries.
  FPresenter = std::move(Presenter);
  // Without the blocker, setFlags would fire itemChanged while the item is still unchecked, and
  // the slot would untick the entry before its state is read two lines later. The view still
  // updates, as only the list's own signals are silenced.
  const QSignalBlocker quiet(FList);
  FList->clear();
  for (int i = 0; i < FPresenter->Count(); ++i) {
    auto* item = new QListWidgetItem(Qt8(FPresenter->Entry(i).Description), FList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(FPresenter->Entry(i).Checked ? Qt::Checked : Qt::Unchecked);
  }
  move(At);
  // Height allows 22 pixels a row for 3 to 12 rows, plus 50: 2 entries give 116, 5 give 160 and 20
  // give 314. The width is at least 200.
  resize(std::max(Width, 200), std::clamp(FPresenter->Count(), 3, 12) * 22 + 50);
  show();
  // The window has to become active for changeEvent to notice later that it was left.
  activateWindow();
}

void TDropFormWindow::Finish(bool Ok) {
  // Hiding the window can bring a change of activation and so a second call. The presenter is told
  // before hide(), and this test lets the first answer stand, so OK is not followed by a cancel.
  if (!FPresenter || FPresenter->Closed()) return;
  Ok ? FPresenter->Ok() : FPresenter->Cancel();
  hide();
}

// ActivationChange comes both on gaining and on losing activation, so the window's present state
// decides; a hidden window is left alone.
void TDropFormWindow::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // Leaving the list without a button puts the combo back.
  if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) Finish(false);
}

void TDropFormWindow::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) return Finish(false);
  // Key_Enter is the keypad's key, Key_Return the main one. Keys handled here are not passed to
  // the base class.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return Finish(true);
  QWidget::keyPressEvent(Event);
}

IDatasetSectionsDialog& QtDatasetSectionsDialog() {
  // The form is made on the first call and kept until the program ends, while each run builds a
  // new window over the active one.
  static TFormSelectSection form([](TSelectSectionPresenter& presenter) {
    TSelectSectionWindow window(presenter, QApplication::activeWindow());
    return TDialogHost::Run(window) == QDialog::Accepted;
  });
  return form;
}

std::vector<std::pair<std::string, TMDObj*>> ShowCheckedList(const std::string& Caption, const TSyCollection& Items) {
  TCheckedListPresenter presenter(Caption);
  presenter.ShowList(Items);
  // Declared after the presenter, so it is destroyed first; its model refers to the presenter.
  TCheckedListWindow window(presenter, QApplication::activeWindow());
  // Cancelling gives an empty list.
  if (TDialogHost::Run(window) != QDialog::Accepted) return {};
  return presenter.GetList();
}

bool ChooseDatasetsFromProject(QWidget* Owner, TMDProject& SourceProject, TMDProject& TargetProject) {
  TChooseNDbyCFGPresenter presenter(SourceProject, TargetProject);
  TChooseNDbyCFGWindow window(presenter, Owner);
  // Nothing is appended unless the dialog was accepted. False means either a cancel or that
  // AppendCheckedDS returned false.
  return TDialogHost::Run(window) == QDialog::Accepted && presenter.AppendCheckedDS();
}

TDropFormWindow* ShowDropForm(QPoint At, int Width, TCheckComboItems& Combo, QWidget* Owner) {
  // The window flags are passed along because setParent without them would turn the window into a
  // plain child inside its owner. Changing the parent also hides it, and Open shows it again. A
  // null Owner keeps the present parent.
  if (!gDropForm) gDropForm = new TDropFormWindow(Owner);
  else if (Owner && gDropForm->parentWidget() != Owner)
    gDropForm->setParent(Owner, gDropForm->windowFlags());
  gDropForm->Open(std::make_unique<TDropFormPresenter>(Combo), At, Width);
  return gDropForm;
}

}  // namespace zavek
