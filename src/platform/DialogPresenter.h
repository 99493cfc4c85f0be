#pragma once
// Task messages and questions to the user. The window program shows them in
// dialogs; batch and silent runs and tests answer them on the console without
// waiting, so an unattended run never stops for a person.
#include <span>
#include <string>
#include <vector>

namespace zavek {

enum TTaskMessageKind { tmkWarning = 0, tmkError = 1, tmkInformation = 2, tmkConfirmation = 3 };

// Buttons of a task message (bit set) and the results that name them.
enum TTaskButton : unsigned {
  tbYes = 1, tbNo = 2, tbOk = 4, tbCancel = 8, tbAbort = 16, tbRetry = 32, tbIgnore = 64, tbClose = 2048
};
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8
};

// A button of the dialog's own (beside or instead of the common ones): its
// caption, the modal result it gives, and whether it is the default.
struct TTaskCustomButton {
  std::string Caption;
  int Result = mrNone;
  bool IsDefault = false;
};

struct TTaskMessage {
  std::string Caption;  // empty: the kind's own caption
  std::string Text;
  int Kind = tmkInformation;
  unsigned Buttons = tbOk;
  std::string Title;
  // The answer an unattended run gives; mrNone means the first button of the
  // set in the order Да, Нет, ОК, Отмена, Прервать, Повторить, Пропустить, Закрыть.
  int DefaultResult = mrNone;
  // Shown after the common buttons; the default custom button's result is
  // the unattended answer unless DefaultResult is set.
  std::vector<TTaskCustomButton> CustomButtons;
  // The line under each custom button's caption, by position; missing or
  // empty: none.
  std::vector<std::string> CustomHints;
  // More about the choices, shown on the user's request; empty: none.
  std::string ExpandedText;
  // Above 0: a window closes itself after so many seconds with the
  // unattended answer, counting the time left down in its footer, so that
  // a question from a worker never holds a run nobody watches.
  int TimeoutSeconds = 0;
  // Not empty: a box of that caption below the text, always unticked at
  // first; on closing, a window writes whether it was ticked into
  // *VerificationTicked (when given). An unattended run leaves it alone.
  std::string VerificationText;
  bool* VerificationTicked = nullptr;
};

// "Предупреждение", "Ошибка", "Информация", "Подтверждение" for the kinds 0 to 3.
const char* TaskMessageCaption(int kind);
// The common buttons in the order a dialog shows them, each with its result
// and caption: "Да", "Нет", "ОК", "Отмена", "Прервать", "Повторить",
// "Пропустить", "Закрыть".
struct TTaskButtonInfo {
  unsigned Button;
  int Result;
  const char* Caption;
};
std::span<const TTaskButtonInfo> TaskButtons();
// The modal result of one button; mrNone for an unknown bit.
int ButtonResult(unsigned button);
// The answer an unattended run gives to the message: DefaultResult, else the
// default custom button, else the first common button, else the first custom
// button.
int DefaultAnswer(const TTaskMessage& msg);

class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  virtual int ShowTaskMessage(const TTaskMessage& msg) = 0;
};

// Writes the message to standard error and to the program log and returns its
// default answer at once.
class ConsoleDialogPresenter final : public DialogPresenter {
 public:
  int ShowTaskMessage(const TTaskMessage& msg) override;
};

// The presenter in use (not owned); nullptr restores the console presenter.
DialogPresenter* SetDialogPresenter(DialogPresenter* presenter);
DialogPresenter& Dialogs();

int ShowTaskMessage(const std::string& caption, const std::string& text, int kind, unsigned buttons,
                    const std::string& title = {});
// Writes the text to the log first as an extended entry when logFirst is set,
// then shows it with the caption "Ошибка".
int ShowError(const std::string& text, bool logFirst = true, unsigned buttons = tbOk, const std::string& title = {});

}  // namespace zavek
