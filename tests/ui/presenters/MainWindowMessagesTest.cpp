// What the main window does with the messages other parts send it through
// the main queue, and the binding of the statistics plug-in at its first
// show.
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "project/Project.h"
#include "ui/presenters/MainWindow.h"

namespace zavek {
namespace {

// Sends single messages to a handler whose hooks append their names to one string, so comparing
// that string shows which steps ran, in what order, and that no other hook was called. Handler,
// hooks and string are made anew for each case. The second test covers two plain functions that
// turn a failure into the text shown to the user.
TEST(MainWindowMessages, EachKindDoesItsOwnStepAndOthersAreLeftAlone) {
  struct Case {
    TMessage Message;
    bool Handled;
    const char* Steps;
  };
  // The first number of the pair picks the last step: 0 gives "close;work mode;" and 1 gives
  // "close;reload;". Kind 1801 must return false and touch no hook.
  const Case cases[] = {
      {TMessage(TMainWindowMessages::kExtractStart), true, "start:Распаковка архива...;"},
      {TMessage(TMainWindowMessages::kExtractEnd), true, "stop;"},
      {TMessage(kMsgChooseOtherCfg, std::pair<int, int>(0, 0)), true, "close;work mode;"},
      {TMessage(kMsgChooseOtherCfg, std::pair<int, int>(1, 0)), true, "close;reload;"},
      {TMessage(1801), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message.Kind);
    std::string steps;
    TMainWindowMessages::THooks h;
    h.StartWaitAnimation = [&](const std::string& caption) { steps += "start:" + caption + ";"; };
    h.StopWaitAnimation = [&] { steps += "stop;"; };
    h.CloseActiveModal = [&] { steps += "close;"; };
    h.RunWorkModeCommand = [&] { steps += "work mode;"; };
    h.ReloadCfg = [&] { steps += "reload;"; };
    TMainWindowMessages messages(h);
    EXPECT_EQ(messages.Handle(c.Message), c.Handled);
    EXPECT_EQ(steps, c.Steps);
  }
}

TEST(MainWindowMessages, APluginThatCannotServeIsToldWithTheLibraryText) {
  EXPECT_EQ(mainwindow_show::BindStatisticsPlugin([] {}), std::nullopt);
  // The thrown text follows a fixed heading and a line break; when the callable returns normally
  // the result is empty.
  EXPECT_EQ(mainwindow_show::BindStatisticsPlugin(
                [] { throw Exception("Отсутствует библиотека отображения статистики!"); }),
            "Ошибка загрузки библиотек.\r\nОтсутствует библиотека отображения статистики!");
  EXPECT_EQ(mainwindow_show::UnhandledFailureText("сбой"),
            "В ходе работы программы возникло необработанное исключение: сбой.");
}

}  // namespace
}  // namespace zavek
