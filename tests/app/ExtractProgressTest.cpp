// The program-wide archive manager's count in the application object's
// progress: posted to the main queue and shown there, steps coalesced to the
// latest, large amounts in thousands, nothing without a queue or an
// application object.
#include "app/ExtractProgress.h"

#include <gtest/gtest.h>

#include "app/ApplicationInit.h"
#include "platform/MessageQueue.h"

namespace zavek {
namespace {

// Handlers turn each event into a line of text, so one vector comparison checks values and order
// together. The handlers capture the fixture, whose members are all built before the constructor
// body assigns them.
struct ExtractProgress : ::testing::Test {
  ExtractProgress() {
    App.OnBeginProgress = [this](int32_t Max, const std::string&) { Shown.push_back("begin " + std::to_string(Max)); };
    App.OnIncProgress = [this](int32_t At) { Shown.push_back("at " + std::to_string(At)); };
    App.OnEndProgress = [this] { Shown.push_back("end"); };
  }
  TMessageQueue Main;
  TMDApplicationInit App{&Main};
  std::vector<std::string> Shown;
};

TEST_F(ExtractProgress, TheCountIsShownOnTheMainThreadWithPiledUpStepsAsTheLatest) {
  TExtractProgress p = ApplicationExtractProgress([this] { return &Main; }, [this] { return &App; });
  p.Begin(5000);
  p.Step(1000);
  p.Step(2000);
  p.Step(3000);
  // Begin and the steps have only been posted so far; the handlers run inside ProcessMessages.
  EXPECT_TRUE(Shown.empty()) << "nothing is shown off the main thread";
  Main.ProcessMessages();
  // Posted after the first batch was shown, so it cannot merge with 3000 and appears as "at 5000"
  // before the end.
  p.Step(5000);
  p.End();
  Main.ProcessMessages();
  EXPECT_EQ(Shown, (std::vector<std::string>{"begin 5000", "at 3000", "at 5000", "end"}));
}

TEST_F(ExtractProgress, AmountsPast32BitsAreShownInThousands) {
  TExtractProgress p = ApplicationExtractProgress([this] { return &Main; }, [this] { return &App; });
  // The shift is done in 64 bits, as 6 << 30 does not fit an int. Begin and step are both divided
  // by 1000, so 3 of 6 still reads as half.
  p.Begin(int64_t{6} << 30);
  p.Step(int64_t{3} << 30);
  p.End();
  Main.ProcessMessages();
  EXPECT_EQ(Shown, (std::vector<std::string>{"begin " + std::to_string((int64_t{6} << 30) / 1000),
                                             "at " + std::to_string((int64_t{3} << 30) / 1000), "end"}));
}

TEST_F(ExtractProgress, WithoutAQueueOrAnApplicationNothingIsShown) {
  // Queue and application are passed as getters, and either one returning null must silence the
  // whole run, its end included.
  TExtractProgress noQueue = ApplicationExtractProgress([] { return nullptr; }, [this] { return &App; });
  noQueue.Begin(10);
  noQueue.End();
  TExtractProgress noApp = ApplicationExtractProgress([this] { return &Main; }, [] { return nullptr; });
  noApp.Begin(10);
  noApp.Step(5);
  noApp.End();
  Main.ProcessMessages();
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
}  // namespace zavek
