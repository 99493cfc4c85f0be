/*
 * Shows the list of archiver settings in a modal dialog and returns the row the user settles on.
 * The presenter owns the rows, TRowsModel presents them to the tree view, and the pop-up menu adds
 * and deletes through the presenter. The choice button follows the current row. ShowArchSettings
 * ties the parts together: it runs the window, reads the focused row while the window still exists
 * and hands it to the presenter's Close.
 */
#include "ui/qt/SettingsArchiversWindow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "integrity/ArchRun.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

using A = TArchiversListPresenter;

// Presenter is kept by reference and also feeds the model, so it must outlive the window.
TArchiversListWindow::TArchiversListWindow(TArchiversListPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter), FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("uwArchSettings");
  setWindowTitle(Qt8(A::kCaption));
  resize(840, 320);

  FList = new QTreeView(this);
  FList->setObjectName("VirtualStringTree1");
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  auto* header = new THeaderView(FList);
  FList->setHeader(header);
  FList->setModel(FModel.get());
  FList->setItemDelegate(new TCellDelegate(FList));
  header->setStretchLastSection(true);
  // The header has sections to size only once the view has its model, so this comes after
  // setModel.
  for (int c = 0; c < A::acCount; ++c) header->resizeSection(c, Presenter.Column(c).Width);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FList, &QWidget::customContextMenuRequested, this, &TArchiversListWindow::ShowPopup);
  // setModel gives the view a new selection model, so this connection has to be made after it.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateChoose(); });
  connect(FModel.get(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateChoose(); });

  FChoose = new QPushButton(Qt8("Выбрать"), this);
  FChoose->setObjectName("ButtonOk");
  FChoose->setDefault(true);
  connect(FChoose, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(Qt8("Отмена"), this);
  cancel->setObjectName("Button1");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FChoose);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList, 1);
  layout->addLayout(buttons);
  // With no current row FocusedRow gives -1, and the button starts disabled.
  UpdateChoose();
}

// Members are destroyed before the QWidget base deletes its children, so without this FList would
// outlive FModel and still point at it.
TArchiversListWindow::~TArchiversListWindow() {
  // The view lets go of the model before the model goes.
  FList->setModel(nullptr);
}

int TArchiversListWindow::FocusedRow() const {
  const QModelIndex current = FList->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Qt does not emit currentChanged when the index is already current, so the button is refreshed
// here directly.
void TArchiversListWindow::Focus(int Row) {
  FList->setCurrentIndex(FModel->index(Row, 0));
  UpdateChoose();
}

void TArchiversListWindow::UpdateChoose() { FChoose->setEnabled(FocusedRow() >= 0); }

// A click on empty space leaves the current row as it was, and "Удалить" then applies to that row.
void TArchiversListWindow::ShowPopup(const QPoint& At) {
  // A right click acts on the row under the pointer.
  const QModelIndex under = FList->indexAt(At);
  if (under.isValid()) FList->setCurrentIndex(under);
  QMenu menu(this);
  menu.addAction(Qt8("Добавить"), this, [this] { Focus(FPresenter.Add()); });
  QAction* remove = menu.addAction(Qt8("Удалить"), this, [this] { FPresenter.Delete(FocusedRow()); });
  remove->setEnabled(FocusedRow() >= 0);
  // The view reports the click in viewport coordinates, hence the mapping from the viewport. exec
  // waits for the menu to close, so the menu can live on the stack.
  menu.exec(FList->viewport()->mapToGlobal(At));
}

std::optional<TArchiversListPresenter::TChoice> ShowArchSettings() {
  TArchiversListPresenter presenter(ArchSettingsFileName());
  TArchiversListWindow window(presenter, TDialogHost::Owner());
  const bool chosen = TDialogHost::Run(window) == QDialog::Accepted;
  // Close is called on both ways out. Accepting with the third row focused passes 2; cancelling
  // passes -1, whatever row is focused.
  return presenter.Close(chosen ? window.FocusedRow() : -1);
}

}  // namespace zavek
