// Work on other threads in the application object's progress: the
// program-wide archive manager's count and a hash run's, posted to the main
// queue and shown there (an extraction's steps coalesced to the latest, large
// amounts in thousands), nothing without a queue or an application object.
#include "app/ApplicationProgress.h"

#include <gtest/gtest.h>

#include "app/ApplicationInit.h"
#include "platform/MessageQueue.h"

namespace zavek {
namespace {

// The queue is declared before the application object, which takes its address on construction and
// is destroyed first. The tests report progress and serve the queue from the same thread, so an
// entry appears in the list only once ProcessMessages has run.
struct ApplicationProgress : ::testing::Test {
  ApplicationProgress() {
    App.OnBeginProgress = [this](int32_t Max, const std::string&) { Shown.push_back("begin " + std::to_string(Max)); };
    App.OnIncProgress = [this](int32_t At) { Shown.push_back("at " + std::to_string(At)); };
    App.OnEndProgress = [this] { Shown.push_back("end"); };
  }
  TMessageQueue Main;
  TMDApplicationInit App{&Main};
  std::vector<std::string> Shown;
};

TEST_F(ApplicationProgress, TheCountIsShownOnTheMainThreadWithPiledUpStepsAsTheLatest) {
  TExtractProgress p = ApplicationExtractProgress([this] { return &Main; }, [this] { return &App; });
  p.Begin(5000);
  // Three steps wait in the queue together and only the last value, 3000, is shown. The step to
  // 5000 comes after the queue was served, so it gets its own entry, and the end that follows does
  // not swallow it.
  p.Step(1000);
  p.Step(2000);
  p.Step(3000);
  EXPECT_TRUE(Shown.empty()) << "nothing is shown off the main thread";
  Main.ProcessMessages();
  p.Step(5000);
  p.End();
  Main.ProcessMessages();
  EXPECT_EQ(Shown, (std::vector<std::string>{"begin 5000", "at 3000", "at 5000", "end"}));
}

TEST_F(ApplicationProgress, AmountsPast32BitsAreShownInThousands) {
  TExtractProgress p = ApplicationExtractProgress([this] { return &Main; }, [this] { return &App; });
  // The handlers take 32-bit numbers. 6 << 30 is 6442450944, past the limit of 2147483647, and is
  // shown as 6442450; the step of 3221225472 becomes 3221225.
  p.Begin(int64_t{6} << 30);
  p.Step(int64_t{3} << 30);
  p.End();
  Main.ProcessMessages();
  EXPECT_EQ(Shown, (std::vector<std::string>{"begin " + std::to_string((int64_t{6} << 30) / 1000),
                                             "at " + std::to_string((int64_t{3} << 30) / 1000), "end"}));
}

TEST_F(ApplicationProgress, WithoutAQueueOrAnApplicationNothingIsShown) {
  TExtractProgress noQueue = ApplicationExtractProgress([] { return nullptr; }, [this] { return &App; });
  noQueue.Begin(10);
  noQueue.End();
  // The queue is there but the application getter gives null; serving the queue afterwards shows
  // that nothing left in it reaches the handlers.
  TExtractProgress noApp = ApplicationExtractProgress([this] { return &Main; }, [] { return nullptr; });
  noApp.Begin(10);
  noApp.Step(5);
  noApp.End();
  Main.ProcessMessages();
  EXPECT_TRUE(Shown.empty());
}

TEST_F(ApplicationProgress, AHashRunWithoutItsWindowIsCountedByTheApplication) {
  std::shared_ptr<IHashProgress> p = ApplicationHashProgress([this] { return &Main; }, [this] { return &App; });
  // Replaces the fixture's handler, which drops the caption.
  App.OnBeginProgress = [this](int32_t Max, const std::string& Caption) {
    Shown.push_back(Caption + std::to_string(Max));
  };
  p->BeginProgress(3, "Расчёт хэш-функции  ");
  p->IncProgress(0);
  // The same position twice gives two entries: unlike an extraction's steps, a hash run's are not
  // merged.
  p->IncProgress(0);
  p->EndProgress();
  EXPECT_TRUE(Shown.empty());
  Main.ProcessMessages();
  EXPECT_EQ(Shown, (std::vector<std::string>{"Расчёт хэш-функции  3", "at 0", "at 0", "end"}));
}

}  // namespace
}  // namespace zavek
