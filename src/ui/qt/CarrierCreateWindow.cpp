#include "ui/qt/CarrierCreateWindow.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

TLongPathsWindow::TLongPathsWindow(TLongPathsPresenter& Rows, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FModel(std::make_unique<TRowsModel>(Rows)) {
  setObjectName("ListPathFrm");
  setWindowTitle(Qt8(TLongPathsPresenter::kCaption));
  setMinimumSize(632, 435);
  auto* label = new QLabel(Qt8(TLongPathsPresenter::kLabel), this);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  auto* tree = new QTreeView(this);
  tree->setObjectName("VirtualStringTree1");
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setModel(FModel.get());
  tree->header()->resizeSection(0, Rows.Column(0).Width);
  tree->header()->resizeSection(
      1, std::max(Rows.Column(1).Width, static_cast<int>(Rows.LongestPath()) * tree->fontMetrics().horizontalAdvance('a')));
  auto* ok = new QPushButton(Qt8("OK"), this);
  ok->setObjectName("Button1");
  ok->setToolTip(Qt8("Превать процесс"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* all = new QVBoxLayout(this);
  all->addWidget(label);
  all->addWidget(tree, 1);
  all->addLayout(buttons);
}

TLongPathsWindow::~TLongPathsWindow() = default;

bool AskLongPathsWindow(TLongPathsPresenter& Rows) {
  TLongPathsWindow window(Rows, TDialogHost::Owner());
  // Only "OK" is offered: the list stops the run before anything is laid out.
  return TDialogHost::Run(window) == QDialog::Accepted;
}

TCarrierCreateWindow::TCarrierCreateWindow(TCarrierCreatePresenter& Presenter, QWidget* Parent, bool StartOnShow)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FPresenter(Presenter),
      FStartOnShow(StartOnShow) {
  setObjectName("uwProgressLocateCarrier");
  setWindowTitle(Qt8(TCarrierCreatePresenter::kCaption));
  FStatus = new QLabel(this);
  FStatus->setObjectName("Label6");
  FStatus->setMinimumWidth(420);
  FStatus->setWordWrap(true);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName("ProgressBarProcess");
  FButton = new QPushButton(this);
  FButton->setObjectName("ButtonCancel");
  FButton->setMinimumWidth(120);
  connect(FButton, &QPushButton::clicked, this, [this] { FPresenter.PressButton(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FButton);
  auto* all = new QVBoxLayout(this);
  all->addWidget(FStatus);
  all->addWidget(FProgress);
  all->addLayout(buttons);
  FPresenter.OnStateChanged = [this] { FollowState(); };
  FollowState();
}

TCarrierCreateWindow::~TCarrierCreateWindow() { FPresenter.OnStateChanged = nullptr; }

void TCarrierCreateWindow::FollowState() {
  FStatus->setText(Qt8(FPresenter.Status()));
  // A status that wraps onto more lines than the window has room for makes
  // the window taller, so that none of its lines is cut.
  if (QLayout* all = layout(); all && all->hasHeightForWidth()) {
    all->activate();
    const int needed = all->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
  }
  FProgress->setRange(0, std::max(1, FPresenter.ProgressMax()));
  FProgress->setValue(std::min(FPresenter.ProgressPosition(), FProgress->maximum()));
  FButton->setText(Qt8(FPresenter.ButtonText()));
  FButton->setEnabled(FPresenter.ButtonEnabled());
  if (FPresenter.CloseRequested() && isVisible())
    QTimer::singleShot(0, this, [this] { done(FPresenter.Result() == -1 ? QDialog::Rejected : QDialog::Accepted); });
}

void TCarrierCreateWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FShown || !FStartOnShow) return;
  FShown = true;
  // The run starts once the window is up, so that its status shows.
  QTimer::singleShot(0, this, [this] { FPresenter.Activate(); });
}

void TCarrierCreateWindow::closeEvent(QCloseEvent* Event) {
  if (!FPresenter.CanClose()) {
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}

void TCarrierCreateWindow::reject() {
  // Esc is the button: "Прервать" while the run goes.
  if (!FPresenter.Finished()) {
    if (FPresenter.Running()) FPresenter.PressButton();
    return;
  }
  QDialog::reject();
}

int ShowCarrierCreateWindow(ICarrierLayoutHost& Host, const std::string& ServiceFolder,
                            const std::function<void(TCarrierCreateRun&)>& SetUp) {
  TCarrierCreatePresenter presenter(Host, ServiceFolder,
                                    [](TLongPathsPresenter& rows) { return AskLongPathsWindow(rows); });
  if (SetUp) SetUp(presenter.Run());
  TCarrierCreateWindow window(presenter, TDialogHost::Owner());
  TDialogHost::Run(window);
  presenter.Closed();
  return presenter.Result() == 0 ? 1 : presenter.Result();
}

}  // namespace zavek
