/*
 * Puts a dialog over a presenter: a tree fed by a TRowsModel, three tool buttons, a status label,
 * OK and cancel. A button calls the presenter, then the dialog either closes or calls
 * FollowPresenter, which reads the enabled states and the status text back. Changes made in the
 * tree reach the same refresh through the model's dataChanged signal. The window's only state of
 * its own is the flag that limits the height fitting to the first showing.
 */
#include "ui/qt/OutDirectWindow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/CellDelegate.h"
#include "ui/qt/FitHeight.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

TOutDirectWindow::TOutDirectWindow(TOutDirectPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint), FPresenter(Presenter) {
  setObjectName("FormOutDirectEdit");
  setWindowTitle(Qt8(TOutDirectPresenter::kCaption));
  FModel = std::make_unique<TRowsModel>(FPresenter);

  FUndo = new QToolButton(this);
  FUndo->setObjectName("ActionReturn");
  FUndo->setText(Qt8("Вернуть"));
  FUndo->setToolTip(Qt8("Вернуть предыдущее состояние"));
  auto* restore = new QToolButton(this);
  restore->setObjectName("ActionRetoreFromCFG");
  restore->setText(Qt8("Восстановить из CFG"));
  restore->setToolTip(Qt8("Восстановить состояние из загруженного CFG файла"));
  FReconnect = new QToolButton(this);
  FReconnect->setObjectName("ActionReconect");
  FReconnect->setText(Qt8("Переподключить"));
  FReconnect->setToolTip(Qt8("Выполнить проверку соединения с СУБД"));
  auto* tools = new QHBoxLayout;
  tools->addWidget(FUndo);
  tools->addWidget(restore);
  tools->addSpacing(12);
  tools->addWidget(FReconnect);
  tools->addStretch(1);

  FTree = new QTreeView(this);
  FTree->setObjectName("ListDS");
  FTree->setHeaderHidden(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setItemDelegate(new TCellDelegate(FTree));
  // The view does not own the model; FModel does. The header calls below need the model set first,
  // because the sections come from its columns.
  FTree->setModel(FModel.get());
  FTree->header()->setStretchLastSection(false);
  // Column 1 stays at 40 pixels and column 0 takes the rest, so a 500 pixel header splits into 460
  // and 40. With the last section stretching, column 1 would grow instead.
  FTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FTree->header()->resizeSection(1, 40);
  FTree->expandAll();
  // A reset drops the view's expanded rows. The view connected its own reset handling in setModel,
  // so it runs before this slot and the rows can be opened again.
  connect(FModel.get(), &QAbstractItemModel::modelReset, FTree, [this] { FTree->expandAll(); });
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] { FollowPresenter(); });
  auto* menu = new QMenu(this);
  menu->setObjectName("PopupMenu1");
  menu->addAction(Qt8("Развернуть"), FTree, &QTreeView::expandAll)->setObjectName("ActionFullExpand");
  menu->addAction(Qt8("Свернуть"), FTree, &QTreeView::collapseAll)->setObjectName("ActionFullCollapse");
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& At) { menu->popup(FTree->viewport()->mapToGlobal(At)); });

  FStatus = new QLabel(this);
  FStatus->setObjectName("StatusBar1");
  FStatus->setFrameShape(QFrame::StyledPanel);
  FStatus->setFrameShadow(QFrame::Sunken);

  auto* ok = new QPushButton(Qt8("OK"), this);
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(Qt8("Отмена"), this);
  cancel->setObjectName("ButtonCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  connect(FUndo, &QToolButton::clicked, this, [this] {
    FPresenter.Undo();
    FollowPresenter();
  });
  connect(restore, &QToolButton::clicked, this, [this] {
    // True closes the dialog as accepted, just as OK does; false leaves it open with the status
    // read again.
    if (FPresenter.RestoreFromCfg())
      accept();
    else
      FollowPresenter();
  });
  connect(FReconnect, &QToolButton::clicked, this, [this] {
    FPresenter.Reconnect();
    FollowPresenter();
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    if (FPresenter.Ok())
      accept();
    else
      FollowPresenter();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* all = new QVBoxLayout(this);
  all->addLayout(tools);
  all->addWidget(FTree, 1);
  all->addLayout(buttons);
  all->addWidget(FStatus);
  resize(520, 560);
  // Must come after the widgets are made, since it uses FUndo, FReconnect and FStatus without a
  // null check.
  FollowPresenter();
}

void TOutDirectWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Later showings keep whatever size the dialog has by then.
  if (FFitted) return;
  FFitted = true;
  FitHeightToTree(*this, *FTree);
}

// Defined here because the header only declares TRowsModel, and unique_ptr needs the whole type to
// delete it.
TOutDirectWindow::~TOutDirectWindow() = default;

void TOutDirectWindow::FollowPresenter() {
  FUndo->setEnabled(FPresenter.CanUndo());
  FReconnect->setEnabled(FPresenter.CanReconnect());
  FStatus->setText(Qt8(FPresenter.Status()));
  FStatus->setToolTip(Qt8(FPresenter.Status()));
}

}  // namespace zavek
