#pragma once
// The program's task messages and questions as Qt dialogs: the icon of the
// kind, the caption (the kind's own, "Ошибка", "Подтверждение", …, unless
// the message names one), the title and the text, the common buttons in
// their order ("Да", "Нет", "ОК", "Отмена", "Прервать", "Повторить",
// "Пропустить", "Закрыть") and the message's own buttons as command links.
// A message from a worker thread is shown on the GUI thread while the
// worker waits. The window program installs it through
// InstallProgramDialogs, so an unattended run still answers at once.
//
// Object names, for the tests: "taskIcon", "taskTitle", "taskText",
// "button" + the result's name ("buttonYes", "buttonCancel", …),
// "customButton0", "customButton1", …, and a timed message's countdown
// "taskFooter".
#include <memory>
#include <string>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QDialog>

#include "platform/DialogPresenter.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;

namespace zavek {

// The dialog of one message; done() with the modal result of the button
// pressed.
class TTaskDialogWindow final : public QDialog {
 public:
  explicit TTaskDialogWindow(const TTaskMessage& Message, QWidget* Parent = nullptr);
  // The object name of a common button's widget.
  static QString ButtonName(unsigned Button);
  // The time left as the footer of a timed dialog shows it, "hh:mm:ss".
  static QString RemainingText(qint64 RemainingMs);
  // The verification box is there and ticked.
  bool VerificationTicked() const;

 protected:
  void reject() override;

 private:
  QLabel* MakeTitle(const std::string& Title);
  QBoxLayout* MakeChoices(const TTaskMessage& Message, int DefaultResult, QPushButton*& Default);
  QBoxLayout* MakeAnswers(const TTaskMessage& Message, int DefaultResult, QPushButton*& Default);
  void StartCountdown(int Seconds, int TimeoutResult);
  void Tick();
  bool FCancellable = false;
  int FCancelResult = mrCancel;
  // A timed dialog: its footer, its limit and when it opened.
  QLabel* FFooter = nullptr;
  qint64 FLimitMs = 0;
  int FTimeoutResult = mrNone;
  QElapsedTimer FOpened;
  QCheckBox* FVerification = nullptr;
};

class TQtDialogPresenter final : public DialogPresenter {
 public:
  // Shows the message modally (TDialogHost) on the GUI thread and returns
  // the modal result; from a thread without a main queue to reach the GUI
  // thread through, the message takes its unattended answer.
  int ShowTaskMessage(const TTaskMessage& Message) override;
};

}  // namespace zavek
