#include "platform/DialogPresenter.h"

#include <atomic>
#include <cstdio>

#include "platform/ProgramLog.h"

namespace zavek {
namespace {

constexpr TTaskButtonInfo kButtons[] = {
    {tbYes, mrYes, "Да"},           {tbNo, mrNo, "Нет"},           {tbOk, mrOk, "ОК"},
    {tbCancel, mrCancel, "Отмена"}, {tbAbort, mrAbort, "Прервать"}, {tbRetry, mrRetry, "Повторить"},
    {tbIgnore, mrIgnore, "Пропустить"}, {tbClose, mrClose, "Закрыть"}};

ConsoleDialogPresenter gConsole;
std::atomic<DialogPresenter*> gPresenter{nullptr};

}  // namespace

const char* TaskMessageCaption(int kind) {
  switch (kind) {
    case tmkWarning: return "Предупреждение";
    case tmkError: return "Ошибка";
    case tmkInformation: return "Информация";
    case tmkConfirmation: return "Подтверждение";
    default: return "";
  }
}

std::span<const TTaskButtonInfo> TaskButtons() { return kButtons; }

int ButtonResult(unsigned button) {
  for (const auto& b : kButtons)
    if (b.Button == button) return b.Result;
  return mrNone;
}

int DefaultAnswer(const TTaskMessage& msg) {
  if (msg.DefaultResult != mrNone) return msg.DefaultResult;
  for (const auto& c : msg.CustomButtons)
    if (c.IsDefault) return c.Result;
  for (const auto& b : kButtons)
    if (msg.Buttons & b.Button) return b.Result;
  return msg.CustomButtons.empty() ? mrNone : msg.CustomButtons.front().Result;
}

int ConsoleDialogPresenter::ShowTaskMessage(const TTaskMessage& msg) {
  std::string caption = msg.Caption.empty() ? TaskMessageCaption(msg.Kind) : msg.Caption;
  std::string line = caption;
  if (!msg.Title.empty()) line += ": " + msg.Title;
  line += "\n" + msg.Text;
  for (const auto& c : msg.CustomButtons) line += "\n[" + c.Caption + "]";
  std::fprintf(stderr, "%s\n", line.c_str());
  LogText(line);
  return DefaultAnswer(msg);
}

DialogPresenter* SetDialogPresenter(DialogPresenter* presenter) { return gPresenter.exchange(presenter); }

DialogPresenter& Dialogs() {
  DialogPresenter* p = gPresenter.load();
  return p ? *p : gConsole;
}

int ShowTaskMessage(const std::string& caption, const std::string& text, int kind, unsigned buttons,
                    const std::string& title) {
  TTaskMessage msg;
  msg.Caption = caption;
  msg.Text = text;
  msg.Kind = kind;
  msg.Buttons = buttons;
  msg.Title = title;
  return Dialogs().ShowTaskMessage(msg);
}

int ShowError(const std::string& text, bool logFirst, unsigned buttons, const std::string& title) {
  if (logFirst) LogText(text, true);
  return ShowTaskMessage(TaskMessageCaption(tmkError), text, tmkError, buttons, title);
}

}  // namespace zavek
