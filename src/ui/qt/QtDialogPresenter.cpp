/*
 * Shows a task message as a modal Qt dialog and returns the modal result of the answer.
 * ShowTaskMessage first gets the call onto the GUI thread, then builds the dialog on the stack and
 * runs it through TDialogHost. The dialog's constructor makes its widgets, lets the choices and
 * then the common buttons settle on one default button, and lays everything out last. A button,
 * Escape and the countdown all end in done(), whose argument becomes the answer.
 */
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
#include "ui/qt/LayoutBuilder.h"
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

// False as well while no QApplication exists, so a message shown that early goes down the queue
// path of ShowTaskMessage and never creates a widget.
bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

QString TTaskDialogWindow::ButtonName(unsigned Button) {
  for (const TButtonName& b : kButtonNames)
    if (b.Button == Button) return b.Name;
  // A value outside the table gives an empty name.
  return {};
}

TTaskDialogWindow::TTaskDialogWindow(const TTaskMessage& Message, QWidget* Parent) : QDialog(Parent) {
  setObjectName("TaskDialog");
  setWindowTitle(Qt8(Message.Caption.empty() ? TaskMessageCaption(Message.Kind) : Message.Caption));
  // Worked out once and used twice: to pick the button Enter presses and as the answer when the
  // time runs out.
  const int defaultResult = DefaultAnswer(Message);

  // The widgets are made in the order the focus goes through them.
  using namespace layout;
  auto* icon = New<QLabel>("taskIcon", this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(KindIcon(Message.Kind), nullptr, this).pixmap(side, side));
  icon->setAlignment(Qt::AlignTop);
  QLabel* title = Message.Title.empty() ? nullptr : MakeTitle(Message.Title);
  auto* text = New<QLabel>("taskText", Qt8(Message.Text), this);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setMinimumWidth(360);
  if (!Message.VerificationText.empty())
    FVerification = New<QCheckBox>("taskVerification", Qt8(Message.VerificationText), this);
  // Passed by reference through MakeChoices and then MakeAnswers, so a command link that fits the
  // default answer wins over a common button with the same result.
  QPushButton* defaultButton = nullptr;
  QBoxLayout* choices = MakeChoices(Message, defaultResult, defaultButton);
  // The explanation opens under the choices when the user asks for it.
  QLabel* more = nullptr;
  QPushButton* toggle = nullptr;
  if (!Message.ExpandedText.empty()) {
    more = New<QLabel>("taskExpanded", Qt8(Message.ExpandedText), this);
    more->setWordWrap(true);
    more->hide();
    toggle = New<QPushButton>("taskExpand", Qt8("Подробнее"), this);
    toggle->setCheckable(true);
    // Push buttons in a dialog are auto-default; without this the toggle would become the default
    // while focused, and Enter would open the explanation instead of answering.
    toggle->setAutoDefault(false);
    connect(toggle, &QPushButton::toggled, more, &QWidget::setVisible);
  }
  QBoxLayout* answers = MakeAnswers(Message, defaultResult, defaultButton);
  if (defaultButton) {
    defaultButton->setDefault(true);
    defaultButton->setFocus();
  }
  // Must come before the layout is built, because it creates FFooter; without a positive timeout
  // FFooter stays null.
  if (Message.TimeoutSeconds > 0) StartCountdown(Message.TimeoutSeconds, defaultResult);

  // Parts the message does not ask for are null here. The fixed size constraint keeps the dialog
  // at its size hint, so it grows and shrinks as the explanation is shown and hidden.
  Column{
      Row{icon, Grow{Column{title, text, choices, more}, 1}},
      Space{6},
      FVerification,
      Row{toggle, Stretch{1}, answers},
      FFooter,
  }.AttachTo(this)->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel* TTaskDialogWindow::MakeTitle(const std::string& Title) {
  auto* title = layout::New<QLabel>("taskTitle", Qt8(Title), this);
  QFont f = title->font();
  f.setBold(true);
  // Relies on a font sized in points: 10 pt becomes 12.5 pt.
  f.setPointSizeF(f.pointSizeF() * 1.25);
  title->setFont(f);
  title->setWordWrap(true);
  return title;
}

// The message's own choices as command links, one under another; the
// default one is the first marked so, else the one of the default answer.
QBoxLayout* TTaskDialogWindow::MakeChoices(const TTaskMessage& Message, int DefaultResult, QPushButton*& Default) {
  auto* links = new QVBoxLayout;
  for (size_t i = 0; i < Message.CustomButtons.size(); ++i) {
    const TTaskCustomButton& c = Message.CustomButtons[i];
    // The hints may be fewer than the buttons; a choice past their end gets an empty one.
    const std::string hint = i < Message.CustomHints.size() ? Message.CustomHints[i] : std::string();
    auto* link = new QCommandLinkButton(Qt8(c.Caption), Qt8(hint), this);
    link->setObjectName(QString("customButton%1").arg(i));
    const int result = c.Result;
    connect(link, &QPushButton::clicked, this, [this, result] { done(result); });
    links->addWidget(link);
    // A marked choice replaces whatever was picked before it, so the last marked one stays; a
    // match by result counts only while nothing is picked. With choice 0 matching and choice 2
    // marked, choice 2 ends up the default.
    if (c.IsDefault || (!Default && c.Result == DefaultResult)) Default = link;
  }
  return links;
}

// The common buttons the message names, in their fixed order; Escape takes
// the answer of "Отмена", else of "Закрыть".
QBoxLayout* TTaskDialogWindow::MakeAnswers(const TTaskMessage& Message, int DefaultResult, QPushButton*& Default) {
  auto* buttons = new QHBoxLayout;
  for (const TTaskButtonInfo& b : TaskButtons()) {
    if (!(Message.Buttons & b.Button)) continue;
    auto* button = new QPushButton(Qt8(b.Caption), this);
    button->setObjectName(ButtonName(b.Button));
    const int result = b.Result;
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons->addWidget(button);
    // Cancel overwrites an answer taken from Close, while Close never overwrites one, so the
    // outcome does not depend on which comes first in TaskButtons().
    if (b.Button == tbCancel || (b.Button == tbClose && !FCancellable)) {
      FCancellable = true;
      FCancelResult = result;
    }
    if (!Default && b.Result == DefaultResult) Default = button;
  }
  return buttons;
}

// The footer counts the time left down; at none left the dialog closes with
// the unattended answer.
void TTaskDialogWindow::StartCountdown(int Seconds, int TimeoutResult) {
  FFooter = layout::New<QLabel>("taskFooter", " ", this);
  // Widened before multiplying, since an int would overflow from 2,147,484 seconds on.
  FLimitMs = static_cast<qint64>(Seconds) * 1000;
  FTimeoutResult = TimeoutResult;
  FOpened.start();
  // A child of the dialog, so it is destroyed with it and cannot tick afterwards.
  auto* timer = new QTimer(this);
  timer->setInterval(200);
  connect(timer, &QTimer::timeout, this, [this] { Tick(); });
  timer->start();
}

// Whole seconds, rounded down: 3,725,999 ms gives 3725 s, shown as 01:02:05. A negative remainder
// shows as 00:00:00.
QString TTaskDialogWindow::RemainingText(qint64 RemainingMs) {
  const qint64 s = RemainingMs > 0 ? RemainingMs / 1000 : 0;
  return QString("%1:%2:%3")
      .arg(s / 3600, 2, 10, QChar('0'))
      .arg(s / 60 % 60, 2, 10, QChar('0'))
      .arg(s % 60, 2, 10, QChar('0'));
}

void TTaskDialogWindow::Tick() {
  // Measured from the opening rather than by counting ticks, so late or skipped ticks do not
  // stretch the limit.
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
    // The queue's own thread cannot pass the work to anyone else: calling itself again would find
    // the same missing GUI thread, so it takes the default answer.
    if (!main || main->IsOwnerThread()) return DefaultAnswer(Message);
    int result = DefaultAnswer(Message);
    // The closure calls this method again on the queue's thread and writes to the local result,
    // which is used only when Synchronize reports success.
    if (!main->Synchronize([&] { result = ShowTaskMessage(Message); })) return DefaultAnswer(Message);
    return result;
  }
  TTaskDialogWindow dialog(Message, QApplication::activeWindow());
  const int result = TDialogHost::Run(dialog);
  // Written however the dialog closed, also on a timeout, but left untouched when the default
  // answer is returned without a dialog.
  if (Message.VerificationTicked) *Message.VerificationTicked = dialog.VerificationTicked();
  return result;
}

bool TTaskDialogWindow::VerificationTicked() const { return FVerification && FVerification->isChecked(); }

}  // namespace zavek
