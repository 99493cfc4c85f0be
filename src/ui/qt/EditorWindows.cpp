#include "ui/qt/EditorWindows.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

TSynonymEditWindow::TSynonymEditWindow(TSynonymEditPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), FPresenter(Presenter) {
  setObjectName("SynonymEdit");
  setWindowTitle(Qt8(TSynonymEditPresenter::kCaption));
  setMinimumSize(280, 200);
  FGrid = new QTableWidget(0, 2, this);
  FGrid->setObjectName("EditGrid");
  FGrid->setHorizontalHeaderLabels(
      {Qt8(TSynonymEditPresenter::kReplaceHeader), Qt8(TSynonymEditPresenter::kSearchHeader)});
  FGrid->verticalHeader()->hide();
  // Both columns share the grid's width, whatever the window's.
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FGrid->installEventFilter(this);
  connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    FPresenter.SetCell(item->row(), item->column(), Std8(item->text()));
    ShowText();
  });
  FStatus = new QStatusBar(this);
  FStatus->setObjectName("StatusBar1");
  FStatus->setSizeGripEnabled(false);

  auto* check = new QPushButton(Qt8(TSynonymEditPresenter::kCheckText), this);
  check->setObjectName("BitBtn1");
  connect(check, &QPushButton::clicked, this, [this] { FPresenter.Check(); });
  auto* ok = new QPushButton(Qt8(TSynonymEditPresenter::kOkText), this);
  ok->setObjectName("Button1");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(Qt8(TSynonymEditPresenter::kCancelText), this);
  cancel->setObjectName("Button2");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(check);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(4, 4, 4, 0);
  all->addWidget(FGrid, 1);
  all->addLayout(buttons);
  all->addWidget(FStatus);
  ShowGrid(0);
  FGrid->setFocus();
}

void TSynonymEditWindow::ShowGrid(int CurrentPair) {
  const QSignalBlocker quiet(FGrid);
  FGrid->setRowCount(FPresenter.PairCount());
  const int height = FGrid->fontMetrics().boundingRect('I').height() + 5;
  for (int r = 0; r < FPresenter.PairCount(); ++r) {
    FGrid->setRowHeight(r, std::max(height, FGrid->fontMetrics().height() + 4));
    for (int c = 0; c < 2; ++c) FGrid->setItem(r, c, new QTableWidgetItem(Qt8(FPresenter.Cell(r, c))));
  }
  if (FPresenter.PairCount() > 0)
    FGrid->setCurrentCell(std::clamp(CurrentPair, 0, FPresenter.PairCount() - 1), std::max(FGrid->currentColumn(), 0));
  ShowText();
}

void TSynonymEditWindow::ShowText() { FStatus->showMessage(Qt8(FPresenter.AttributeText())); }

bool TSynonymEditWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FGrid && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    const int row = FGrid->currentRow();
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (key->key() == Qt::Key_Down && !ctrl && FPresenter.KeyDown(row)) {
      ShowGrid(FPresenter.PairCount() - 1);
      return true;
    }
    if (key->key() == Qt::Key_Insert && ctrl) {
      FPresenter.InsertRow(std::max(row, 0));
      ShowGrid(row);
      return true;
    }
    if (key->key() == Qt::Key_Delete && ctrl) {
      if (FPresenter.DeleteRow(row)) ShowGrid(row);
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TSynonymEditWindow::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // A click elsewhere accepts the editor as "OK" does.
  if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && result() == 0 &&
      !QApplication::activeModalWidget())
    accept();
}

TVarsCalcOrderWindow::TVarsCalcOrderWindow(TVarsCalcOrderPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      FPresenter(Presenter),
      FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("VarsCalcOrder");
  setWindowTitle(Qt8(TVarsCalcOrderPresenter::kCaption));
  setMinimumSize(500, 350);
  FTree = new QTreeView(this);
  FTree->setObjectName("cxTL");
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setModel(FModel.get());
  FTree->header()->resizeSection(TVarsCalcOrderPresenter::colNum, Presenter.Column(0).Width);
  FTree->viewport()->installEventFilter(this);
  auto* close = new QPushButton(Qt8(TVarsCalcOrderPresenter::kCloseText), this);
  close->setObjectName("cxButton1");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(FTree, 1);
  all->addLayout(buttons);
  resize(500, 350);
}

TVarsCalcOrderWindow::~TVarsCalcOrderWindow() = default;

bool TVarsCalcOrderWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // A row is dragged with the left button onto another row of the list;
  // the drag begins after 5 pixels, so a click only focuses.
  if (Watched != FTree->viewport()) return QDialog::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (m->button() != Qt::LeftButton) break;
      const QModelIndex hit = FTree->indexAt(m->position().toPoint());
      FDragRow = hit.isValid() ? hit.row() : -1;
      FPressAt = m->position().toPoint();
      FDragging = false;
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (FDragRow >= 0 && (m->buttons() & Qt::LeftButton) &&
          (m->position().toPoint() - FPressAt).manhattanLength() >= 5) {
        if (!FDragging) FTree->setToolTip(Qt8(FPresenter.DragText(FDragRow)));
        FDragging = true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (FDragging) {
        const QModelIndex target = FTree->indexAt(m->position().toPoint());
        if (target.isValid()) {
          const int dragged = FDragRow;
          FPresenter.Drop(dragged, target.row());
          FTree->setCurrentIndex(FModel->index(target.row() < dragged ? target.row() : target.row() - 1, 0));
        }
        FTree->setToolTip({});
      }
      FDragRow = -1;
      FDragging = false;
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(Watched, Event);
}

std::string EditKOFieldSynonyms(TMDODatasetKOField& Field, const TEditControlDescr::TCellRect& Cell) {
  TSynonymEditPresenter presenter(Field);
  QWidget* form = QApplication::activeWindow();
  TSynonymEditWindow window(presenter, form);
  const QPoint corner = form ? form->mapToGlobal(QPoint(Cell.Left, Cell.Top)) : QPoint(Cell.Left, Cell.Top);
  const int height = Cell.Bottom - Cell.Top;
  window.setGeometry(corner.x() - 10, corner.y() + height + 45, std::max(Cell.Right - Cell.Left, 280), 220);
  // The dialog host keeps the CFG file locked for the time of the editor.
  const bool ok = TDialogHost::Run(window) == QDialog::Accepted;
  return presenter.Result(ok);
}

int EditVarsCalcOrder(QWidget* Owner, TMDCollectVars* CollectVars) {
  TVarsCalcOrderPresenter presenter(CollectVars);
  TVarsCalcOrderWindow window(presenter, Owner);
  return TDialogHost::Run(window);
}

}  // namespace zavek
