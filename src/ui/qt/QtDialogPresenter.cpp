#include "ui/qt/QtDialogPresenter.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCommandLinkButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "carriers/CarrierSession.h"
#include "platform/MessageQueue.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

QStyle::StandardPixmap KindIcon(int Kind) {
  switch (Kind) {
    case tmkWarning: return QStyle::SP_MessageBoxWarning;
    case tmkError: return QStyle::SP_MessageBoxCritical;
    case tmkConfirmation: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

struct TButtonName {
  unsigned Button;
  const char* Name;
};
constexpr TButtonName kButtonNames[] = {{tbYes, "buttonYes"},     {tbNo, "buttonNo"},         {tbOk, "buttonOk"},
                                        {tbCancel, "buttonCancel"}, {tbAbort, "buttonAbort"},   {tbRetry, "buttonRetry"},
                                        {tbIgnore, "buttonIgnore"}, {tbClose, "buttonClose"}};

bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

QString TTaskDialogWindow::ButtonName(unsigned Button) {
  for (const TButtonName& b : kButtonNames)
    if (b.Button == Button) return b.Name;
  return {};
}

TTaskDialogWindow::TTaskDialogWindow(const TTaskMessage& Message, QWidget* Parent) : QDialog(Parent) {
  setObjectName("TaskDialog");
  setWindowTitle(Qt8(Message.Caption.empty() ? TaskMessageCaption(Message.Kind) : Message.Caption));
  const int defaultResult = DefaultAnswer(Message);

  auto* icon = new QLabel(this);
  icon->setObjectName("taskIcon");
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(KindIcon(Message.Kind), nullptr, this).pixmap(side, side));
  icon->setAlignment(Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  if (!Message.Title.empty()) {
    auto* title = new QLabel(Qt8(Message.Title), this);
    title->setObjectName("taskTitle");
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    title->setFont(f);
    title->setWordWrap(true);
    texts->addWidget(title);
  }
  auto* text = new QLabel(Qt8(Message.Text), this);
  text->setObjectName("taskText");
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setMinimumWidth(360);
  texts->addWidget(text);
  if (!Message.VerificationText.empty()) {
    FVerification = new QCheckBox(Qt8(Message.VerificationText), this);
    FVerification->setObjectName("taskVerification");
  }

  QPushButton* defaultButton = nullptr;
  for (size_t i = 0; i < Message.CustomButtons.size(); ++i) {
    const TTaskCustomButton& c = Message.CustomButtons[i];
    const std::string hint = i < Message.CustomHints.size() ? Message.CustomHints[i] : std::string();
    auto* link = new QCommandLinkButton(Qt8(c.Caption), Qt8(hint), this);
    link->setObjectName(QString("customButton%1").arg(i));
    const int result = c.Result;
    connect(link, &QPushButton::clicked, this, [this, result] { done(result); });
    texts->addWidget(link);
    if (c.IsDefault || (!defaultButton && c.Result == defaultResult)) defaultButton = link;
  }

  auto* buttons = new QHBoxLayout;
  if (!Message.ExpandedText.empty()) {
    // The explanation opens under the choices when the user asks for it.
    auto* more = new QLabel(Qt8(Message.ExpandedText), this);
    more->setObjectName("taskExpanded");
    more->setWordWrap(true);
    more->hide();
    texts->addWidget(more);
    auto* toggle = new QPushButton(Qt8("Подробнее"), this);
    toggle->setObjectName("taskExpand");
    toggle->setCheckable(true);
    toggle->setAutoDefault(false);
    connect(toggle, &QPushButton::toggled, more, &QWidget::setVisible);
    buttons->addWidget(toggle);
  }
  buttons->addStretch(1);
  for (const TTaskButtonInfo& b : TaskButtons()) {
    if (!(Message.Buttons & b.Button)) continue;
    auto* button = new QPushButton(Qt8(b.Caption), this);
    button->setObjectName(ButtonName(b.Button));
    const int result = b.Result;
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons->addWidget(button);
    if (b.Button == tbCancel || (b.Button == tbClose && !FCancellable)) {
      FCancellable = true;
      FCancelResult = result;
    }
    if (!defaultButton && b.Result == defaultResult) defaultButton = button;
  }
  if (defaultButton) {
    defaultButton->setDefault(true);
    defaultButton->setFocus();
  }

  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addLayout(texts, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addSpacing(6);
  if (FVerification) all->addWidget(FVerification);
  all->addLayout(buttons);
  if (Message.TimeoutSeconds > 0) {
    // The footer counts the time left down; at none left the dialog closes
    // with the unattended answer.
    FFooter = new QLabel(" ", this);
    FFooter->setObjectName("taskFooter");
    all->addWidget(FFooter);
    FLimitMs = static_cast<qint64>(Message.TimeoutSeconds) * 1000;
    FTimeoutResult = defaultResult;
    FOpened.start();
    auto* timer = new QTimer(this);
    timer->setInterval(200);
    connect(timer, &QTimer::timeout, this, [this] { Tick(); });
    timer->start();
  }
  all->setSizeConstraint(QLayout::SetFixedSize);
}

QString TTaskDialogWindow::RemainingText(qint64 RemainingMs) {
  const qint64 s = RemainingMs > 0 ? RemainingMs / 1000 : 0;
  return QString("%1:%2:%3")
      .arg(s / 3600, 2, 10, QChar('0'))
      .arg(s / 60 % 60, 2, 10, QChar('0'))
      .arg(s % 60, 2, 10, QChar('0'));
}

void TTaskDialogWindow::Tick() {
  const qint64 remaining = FLimitMs - FOpened.elapsed();
  FFooter->setText(RemainingText(remaining));
  // The footer shows the whole seconds left; the dialog waits out the last.
  if (remaining <= 0) done(FTimeoutResult);
}

void TTaskDialogWindow::reject() {
  // Escape and the window's close answer as the dialog's cancel button;
  // a dialog without one waits for an answer.
  if (FCancellable) done(FCancelResult);
}

int TQtDialogPresenter::ShowTaskMessage(const TTaskMessage& Message) {
  if (!OnGuiThread()) {
    TMessageQueue* main = MainThreadQueue();
    if (!main || main->IsOwnerThread()) return DefaultAnswer(Message);
    int result = DefaultAnswer(Message);
    if (!main->Synchronize([&] { result = ShowTaskMessage(Message); })) return DefaultAnswer(Message);
    return result;
  }
  TTaskDialogWindow dialog(Message, QApplication::activeWindow());
  const int result = TDialogHost::Run(dialog);
  if (Message.VerificationTicked) *Message.VerificationTicked = dialog.VerificationTicked();
  return result;
}

bool TTaskDialogWindow::VerificationTicked() const { return FVerification && FVerification->isChecked(); }

}  // namespace zavek
