#include "ui/qt/ErrorReportWindow.h"

#include <QtCore/QEvent>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "carriers/CarrierSession.h"
#include "platform/MessageQueue.h"
#include "services/RunFolders.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"

namespace zavek {

TMsgErrorReportWindow::TMsgErrorReportWindow(TMsgErrorReportPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      FPresenter(Presenter) {
  setObjectName("MsgErrorReport");
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  FText = new QLabel(this);
  FText->setObjectName("Label2");
  FText->setWordWrap(true);
  FText->setTextFormat(Qt::PlainText);
  FText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FText->setMinimumWidth(380);
  FText->setAttribute(Qt::WA_Hover);
  FText->installEventFilter(this);
  FButton = new QPushButton(this);
  FButton->setObjectName("CreateGetReport");
  FButton->setDefault(true);
  connect(FButton, &QPushButton::clicked, this, [this] {
    FPresenter.Press();
    ShowState();
  });
  auto* close = new QPushButton(Qt8(TMsgErrorReportPresenter::kCloseText), this);
  close->setObjectName("CloseForm");
  connect(close, &QPushButton::clicked, this, &TMsgErrorReportWindow::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(FText, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FButton);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addSpacing(8);
  all->addLayout(buttons);
  all->setSizeConstraint(QLayout::SetFixedSize);
  ShowState();
}

void TMsgErrorReportWindow::ShowState() {
  setWindowTitle(Qt8(FPresenter.Caption()));
  FText->setText(Qt8(FPresenter.LabelText()));
  FText->setVisible(FPresenter.LabelVisible());
  FButton->setText(Qt8(FPresenter.ButtonText()));
}

void TMsgErrorReportWindow::SetLabelLook(bool Hovered) {
  // The text starts in the window's own colour; it is red and underlined
  // under the pointer and blue once the pointer has left. A click does
  // nothing.
  QFont f = FText->font();
  f.setUnderline(Hovered);
  FText->setFont(f);
  QPalette p = FText->palette();
  p.setColor(QPalette::WindowText, Hovered ? QColor(Qt::red) : QColor(Qt::blue));
  FText->setPalette(p);
}

bool TMsgErrorReportWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FText) {
    if (Event->type() == QEvent::Enter || Event->type() == QEvent::HoverEnter) {
      FHovered = true;
      SetLabelLook(true);
    }
    // A leave without an enter before it (the window just shown) keeps
    // the first look.
    if ((Event->type() == QEvent::Leave || Event->type() == QEvent::HoverLeave) && FHovered) SetLabelLook(false);
  }
  return QDialog::eventFilter(Watched, Event);
}

void TMsgErrorReportWindow::reject() {
  FPresenter.Close();
  ShowState();
  QDialog::reject();
}

namespace {

// The one report of the run, made on the first error: what it made and
// offers outlives each showing. Each showing draws a window of its own, so
// that nothing meant for an earlier window (a close deferred to the end of a
// wait) reaches the next one. The program log's developer block opens it for
// the whole process, whichever run failed: it shows the program's folders.
struct TErrorReportOfRun {
  TErrorReportOfRun()
      : Presenter(*ProgramPresenterServices().Clock, *ProgramPresenterServices().Desktop, Log, Packer,
                  ErrorReportPlaces(ProgramFolders()), SupportAddressSetting(ProgramPresenterServices().FormSettings)) {}
  TProgramErrorReportLog Log;
  TShellZipPacker Packer;
  TMsgErrorReportPresenter Presenter;
  TMsgErrorReportWindow* Open = nullptr;  // the window the dialog host shows now
};
std::unique_ptr<TErrorReportOfRun> gErrorReport;

}  // namespace

void ShowMsgErrorReport(const std::string& Text, const std::string& Caption) {
  if (!qApp) return;
  if (QThread::currentThread() != qApp->thread()) {
    TMessageQueue* main = MainThreadQueue();
    if (!main || main->IsOwnerThread()) return;
    (void)main->Synchronize([&] { ShowMsgErrorReport(Text, Caption); });
    return;
  }
  if (!gErrorReport) gErrorReport = std::make_unique<TErrorReportOfRun>();
  TErrorReportOfRun& report = *gErrorReport;
  // The folders of this moment: a session may have started since the last
  // error.
  report.Presenter.SetPlaces(ErrorReportPlaces(ProgramFolders()));
  report.Presenter.Show(Text, Caption);
  // An error while the report is open (a worker's, reached through a wait
  // of the open window) shows in the open window: it is not opened twice.
  if (report.Open) return report.Open->ShowState();
  // Without a parent: modal over every window, whichever of them failed.
  TMsgErrorReportWindow window(report.Presenter);
  report.Open = &window;
  TDialogHost::Run(window);
  report.Open = nullptr;
}

void ReleaseMsgErrorReport() { gErrorReport.reset(); }

}  // namespace zavek
