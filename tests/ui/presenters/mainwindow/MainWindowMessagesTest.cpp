// What the main window does with the messages other parts send it through
// the main queue, and the binding of the statistics plug-in at its first
// show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "project/Project.h"
#include "ui/presenters/mainwindow/MainWindow.h"

namespace zavek {
namespace {

TEST(MainWindowMessages, EachKindDoesItsOwnStepAndOthersAreLeftAlone) {
  struct Case {
    TMessage Message;
    bool Handled;
    const char* Steps;
  };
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

// Extractions of several threads overlap, and a message may come while the
// animation is being started or stopped (both serve the queue): the
// animation starts with the first extraction, stops after the last, and is
// never started or stopped inside itself.
TEST(MainWindowMessages, TheAnimationFollowsOverlappingAndNestedExtractions) {
  const TMessage start(TMainWindowMessages::kExtractStart);
  const TMessage end(TMainWindowMessages::kExtractEnd);
  struct Case {
    const char* name;
    std::vector<int> kinds;        // the messages in turn
    std::vector<int> inStart;      // what comes while the animation starts
    std::vector<int> inStop;       // ... and while it stops
    const char* steps;
  };
  const int s = TMainWindowMessages::kExtractStart;
  const int e = TMainWindowMessages::kExtractEnd;
  const Case cases[] = {
      {"one after another", {s, e, s, e}, {}, {}, "start;stop;start;stop;"},
      {"overlapping", {s, s, e, e}, {}, {}, "start;stop;"},
      {"a start while stopping", {s, e}, {}, {s}, "start;stop;start;"},
      {"an end while starting", {s}, {e}, {}, "start;stop;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string steps;
    int depth = 0;
    bool nested = false;
    std::vector<int> inStart = c.inStart;
    std::vector<int> inStop = c.inStop;
    TMainWindowMessages* messages = nullptr;
    auto serve = [&](std::vector<int>& pending) {
      for (int kind : std::exchange(pending, {})) messages->Handle(TMessage(kind));
    };
    TMainWindowMessages::THooks h;
    h.StartWaitAnimation = [&](const std::string&) {
      nested |= depth++ > 0;
      steps += "start;";
      serve(inStart);
      --depth;
    };
    h.StopWaitAnimation = [&] {
      nested |= depth++ > 0;
      steps += "stop;";
      serve(inStop);
      --depth;
    };
    TMainWindowMessages handler(h);
    messages = &handler;
    for (int kind : c.kinds) handler.Handle(kind == s ? start : end);
    EXPECT_EQ(steps, c.steps);
    EXPECT_FALSE(nested);
  }
}

TEST(MainWindowMessages, APluginThatCannotServeIsToldWithTheLibraryText) {
  EXPECT_EQ(mainwindow_show::BindStatisticsPlugin([] {}), std::nullopt);
  EXPECT_EQ(mainwindow_show::BindStatisticsPlugin(
                [] { throw Exception("Отсутствует библиотека отображения статистики!"); }),
            "Ошибка загрузки библиотек.\r\nОтсутствует библиотека отображения статистики!");
  EXPECT_EQ(mainwindow_show::UnhandledFailureText("сбой"),
            "В ходе работы программы возникло необработанное исключение: сбой.");
}

}  // namespace
}  // namespace zavek
