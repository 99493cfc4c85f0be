/*
 * Shows the presenter's rows in a borderless window and keeps the list's selection and the
 * presenter's picks in step, both ways. What the user selects goes to the presenter through
 * SelectionChanged; when the model's data changes, the list's selection is rebuilt from the
 * presenter. Buttons and keys only call the presenter, which hides the panel through FPopupEdit.
 */
#include "ui/qt/InplaceComboPanel.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

TInplaceComboPanel::TInplaceComboPanel(TInplaceEditorComboBoxPresenter& Presenter, QWidget* Owner)
    : QWidget(Owner, Qt::Window | Qt::FramelessWindowHint),
      FPresenter(Presenter),
      FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("ucInplaceEditorComboBox");
  auto* option = new QPushButton(Qt8(TInplaceEditorComboBoxPresenter::kOptionText), this);
  option->setObjectName("bOption");
  connect(option, &QPushButton::clicked, this, [this] { FPresenter.Option(); });
  FTree = new QTreeView(this);
  FTree->setObjectName("cxTreeList");
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setModel(FModel.get());
  // setModel gives the tree a new selection model, so this connection has to come after it.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { SelectionChanged(); });
  // A tick picks its row: the list's selection follows the presenter's.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] {
    // Without the blocker, clearing would run SelectionChanged with no rows and empty the
    // presenter's picks before the loop below reads them.
    const QSignalBlocker quiet(FTree->selectionModel());
    FTree->selectionModel()->clearSelection();
    for (int r : FPresenter.Selected())
      FTree->selectionModel()->select(FModel->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FOk->setEnabled(FPresenter.OkEnabled());
  });
  connect(FTree, &QTreeView::doubleClicked, this, [this] { FPresenter.DoubleClick(); });
  FOk = new QPushButton(Qt8(TInplaceEditorComboBoxPresenter::kOkText), this);
  FOk->setObjectName("bOk");
  FOk->setEnabled(false);
  connect(FOk, &QPushButton::clicked, this, [this] { FPresenter.Ok(); });
  auto* cancel = new QPushButton(Qt8(TInplaceEditorComboBoxPresenter::kCancelText), this);
  cancel->setObjectName("bCancel");
  connect(cancel, &QPushButton::clicked, this, [this] { FPresenter.Cancel(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FOk);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(3, 3, 3, 3);
  all->addWidget(option);
  all->addWidget(FTree, 1);
  all->addLayout(buttons);
  FPresenter.FPopupEdit = [this] { hide(); };
}

// The callback captures this panel and the presenter lives on, so it must not stay behind.
TInplaceComboPanel::~TInplaceComboPanel() { FPresenter.FPopupEdit = nullptr; }

void TInplaceComboPanel::Popup(QPoint At, int Width) {
  FTree->setSelectionMode(FPresenter.MultiSelect() ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
  // If rows are still selected from the last time, this runs SelectionChanged and clears the
  // presenter's picks too, before OkEnabled is asked.
  FTree->clearSelection();
  FOk->setEnabled(FPresenter.OkEnabled());
  move(At);
  // Room for 3 to 12 rows of 22 pixels plus 90 for the rest: 5 rows give 200, 40 rows give 354,
  // and an empty list still gets 156.
  resize(std::max(Width, 220), std::clamp(FPresenter.FlatCount(), 3, 12) * 22 + 90);
  show();
  activateWindow();
}

void TInplaceComboPanel::SelectionChanged() {
  std::vector<int> rows;
  for (const QModelIndex& i : FTree->selectionModel()->selectedRows()) rows.push_back(i.row());
  // selectedRows promises no order, so the presenter is given the rows ascending.
  std::sort(rows.begin(), rows.end());
  FPresenter.SetSelected(rows);
  FOk->setEnabled(FPresenter.OkEnabled());
}

// The visibility check matters after Ok: a panel that is already hidden loses its activation
// without being cancelled.
void TInplaceComboPanel::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // Leaving the panel without a button closes it unaccepted.
  if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) FPresenter.Cancel();
}

void TInplaceComboPanel::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) return FPresenter.Cancel();
  // While Ok is disabled, Enter accepts nothing and goes on to the base class.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && FPresenter.OkEnabled())
    return FPresenter.Ok();
  QWidget::keyPressEvent(Event);
}

}  // namespace zavek
