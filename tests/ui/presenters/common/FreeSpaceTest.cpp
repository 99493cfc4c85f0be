// The free-space guard: the need of each condition, the user's retry and
// abort, the pause of a running control, the standing minimum that closes
// the program, and a result asked for from inside its own dialog.
#include <gtest/gtest.h>

#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ui/presenters/common/FreeSpace.h"

namespace zavek {
namespace {

using test::TFakeSystemProbe;
using test::TManualClock;
using test::TScriptedDialogs;
using namespace std::chrono_literals;

// Signed 64-bit, so that products of sizes such as 350 × kMiB neither overflow nor mix signs with
// the sizes under check.
constexpr int64_t kMiB = 1048576;

// The hooks capture this fixture's address, so it must stay where it was built. Session and Stage
// are read each time a hook runs, which lets a test change them after the monitor exists.
struct TFreeSpaceFixture {
  TFreeSpaceFixture() {
    TFreeSpaceMonitor::THooks h;
    h.Probe = &Probe;
    h.Folder = "/opt/zavek/";
    h.SessionType = [this] { return Session; };
    h.ShowPanel = [this](const std::string& t) { Panel.push_back(t); };
    h.ControlStage = [this] { return Stage; };
    h.PauseControl = [this](bool pause) { Pauses.push_back(pause); };
    // The hooks that stop work and the one that ends the program share one list, so their order
    // relative to each other can be checked.
    h.StopControl = [this] { Steps.push_back("stop control"); };
    h.AbortExtraction = [this] { Steps.push_back("abort extraction"); };
    h.TerminateWork = [this] {
      ++Terminated;
      Steps.push_back("terminate");
    };
    Monitor = std::make_unique<TFreeSpaceMonitor>(h);
  }
  TFakeSystemProbe Probe;
  enumSessionType Session = stLvlKO;
  enumModeControl Stage = mcNONE;
  std::vector<std::string> Panel;
  std::vector<std::string> Steps;
  std::vector<bool> Pauses;
  int Terminated = 0;
  // Declared last and therefore destroyed first, while the probe and the lists that its hooks
  // refer to still exist.
  std::unique_ptr<TFreeSpaceMonitor> Monitor;
};

TEST(FreeSpace, NeedOfTheLinkingConditionFollowsTheSessionType) {
  struct Case {
    const char* name;
    enumSessionType session;
    bool asks;
  };
  // 350 MiB free, 100 MiB to link: 40 + 300 fit, 60 + 300 do not.
  for (const Case& c : {Case{"КО: 0.4", stLvlKO, false}, Case{"ОЛМ: 0.6", stLvlOLM, true},
                        Case{"ТОРВ: 0.6", stLvlTORV, true}}) {
    SCOPED_TRACE(c.name);
    TFreeSpaceFixture f;
    f.Session = c.session;
    f.Probe.Disk = 350 * kMiB;
    TScriptedDialogs dialogs;
    if (c.asks) dialogs.Expect("Недостаточно свободного пространства на диске \"/opt/zavek/\".", mrAbort);
    // A multiplier of 0.0 leaves the factor to the session type; linking takes it from the third
    // size.
    f.Monitor->SetCondition(fscLinking, false, {0, 0, 100 * kMiB}, 0.0);
    EXPECT_EQ(f.Monitor->Need(fscLinking), (c.asks ? 60 : 40) * kMiB + TFreeSpaceMonitor::kMinimum);
    EXPECT_EQ(f.Monitor->GetConditionResult(fscLinking), c.asks ? ccrFalse : ccrTrue);
  }
}

// The carrier takes the first size and the archives the second. An archive needs its own size plus
// the factor's share, so 5 bytes at 0.4 make 7. The logical control adds both: 7 for the archives
// and 2 for the carrier. Fractions are not cut off, since 1.6 becomes 2. The standing minimum is
// added to each need and is itself independent of the sizes.
TEST(FreeSpace, NeedOfEachCondition) {
  TFreeSpaceFixture f;
  const int64_t m = TFreeSpaceMonitor::kMinimum;
  struct Case {
    int num;
    TSizesForCheck sizes;
    double multip;
    int64_t need;
  };
  const Case cases[] = {
      {fscCarrier, {10, 0, 0}, 1.0, 10 + m},
      {fscCarrier, {5, 0, 0}, 0.0, 2 + m},          // 0.4 × 5
      {fscCarrier, {4, 0, 0}, 0.0, 2 + m},          // 0.4 × 4 = 1.6
      {fscCarrierArchives, {0, 5, 0}, 0.0, 7 + m},  // 1.4 × 5
      {fscCarrierArchives, {0, 1, 0}, 1.0, 2 + m},  // 2 × 1
      {fscUnpack, {0, 123, 0}, 1.0, 123 + m},
      {fscLogicalControl, {5, 5, 0}, 0.0, 7 + 2 + m},
      {fscMinimum, {7, 7, 7}, 1.0, m},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    f.Monitor->SetCondition(c.num, false, c.sizes, c.multip);
    EXPECT_EQ(f.Monitor->Need(c.num), c.need);
  }
  // Any other session type takes 0.6 of the sizes.
  f.Session = stLvlOLM;
  // 0.6 × 5 = 3. The session type was switched on the same monitor, so the factor follows the
  // current session and not the one at construction.
  f.Monitor->SetCondition(fscCarrier, false, {5, 0, 0}, 0.0);
  EXPECT_EQ(f.Monitor->Need(fscCarrier), 3 + m);
  EXPECT_THROW(f.Monitor->SetCondition(6, false, {}, 1.0), std::out_of_range);
}

// Free space equal to the minimum is enough; one byte less ends the program.
TEST(FreeSpace, TheMinimumPassesAtExactlyItsBytes) {
  for (int64_t free : {TFreeSpaceMonitor::kMinimum, TFreeSpaceMonitor::kMinimum - 1}) {
    SCOPED_TRACE(free);
    TManualClock clock;  // outlives the monitor that ticks on it
    TFreeSpaceFixture f;
    f.Probe.Disk = static_cast<uint64_t>(free);
    TScriptedDialogs dialogs;
    const bool stops = free < TFreeSpaceMonitor::kMinimum;
    if (stops) dialogs.Expect("(необходимо не менее 300Мб). Работа ЗаВеК прекращена.", mrOk);
    f.Monitor->Start(clock);
    clock.Advance(1000ms);  // below the minimum the program closes within one tick
    EXPECT_EQ(f.Terminated, stops ? 1 : 0);
    // The panel is updated by the tick, not by Start(), and also on the tick that finds the
    // shortage. After four seconds there are four updates, or still one if the program has ended.
    EXPECT_EQ(f.Panel.size(), 1u);
    clock.Advance(3000ms);
    EXPECT_EQ(f.Panel.size(), stops ? 1u : 4u);  // no ticks after the end
  }
}

TEST(FreeSpace, RetryMeasuresAgainAndTheControlPausesMeanwhile) {
  TFreeSpaceFixture f;
  f.Stage = mcLOGICAL_INTEGRITY;
  f.Probe.Disk = 10 * kMiB;
  TScriptedDialogs dialogs;
  dialogs.Expect("Недостаточно свободного пространства", mrRetry).Expect("Недостаточно свободного пространства", mrRetry);
  // The need is 0.4 × 100 + 300 = 340 MiB, so the 10 MiB free fall short and the 400 MiB set later
  // suffice.
  f.Monitor->SetCondition(fscLogicalControl, false, {100 * kMiB, 0, 0}, 0.0);
  int asked = 0;
  // The user frees space before the second retry.
  const auto before = f.Probe.Asked.size();
  // Wraps the scripted dialogs to change the disk while a question is open, as a user would who
  // frees space before answering.
  struct TFreeing final : DialogPresenter {
    TFreeing(DialogPresenter& inner, TFakeSystemProbe& probe, int& asked) : Inner(inner), Probe(probe), Asked(asked) {}
    int ShowTaskMessage(const TTaskMessage& m) override {
      // The first retry still finds 10 MiB and asks again; the second finds 400 MiB and passes.
      if (++Asked == 2) Probe.Disk = 400 * kMiB;
      return Inner.ShowTaskMessage(m);
    }
    DialogPresenter& Inner;
    TFakeSystemProbe& Probe;
    int& Asked;
  } freeing(dialogs, f.Probe, asked);
  DialogPresenter* previous = SetDialogPresenter(&freeing);
  EXPECT_EQ(f.Monitor->GetConditionResult(fscLogicalControl), ccrTrue);
  // The scripted dialogs go back in before the wrapper is destroyed, so no pointer to a dead
  // presenter is left installed.
  SetDialogPresenter(previous);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(f.Probe.Asked.size() - before, 3u);  // measured before each question and after the last
  // One pause spans the whole exchange, not one for each question, and the control resumes once
  // the result is known.
  EXPECT_EQ(f.Pauses, (std::vector<bool>{true, false}));
  // A checked condition is not checked again until it is armed again.
  EXPECT_EQ(f.Monitor->GetConditionResult(fscLogicalControl), ccrTrue);
  EXPECT_EQ(f.Probe.Asked.size() - before, 3u);
}

// The need is 1 + 300 MiB against 10 free, so each stage meets the same shortage and only the
// pausing differs. The control is resumed even when the user aborts.
TEST(FreeSpace, OnlyTheLogicalControlPausesAtAShortage) {
  const enumModeControl stages[] = {mcNONE, mcPHYSICAL_INTEGRITY_FILES, mcLOGICAL_INTEGRITY_FILES,
                                    mcLOGICAL_INTEGRITY, mcMAKE_PROTOCOL};
  for (enumModeControl stage : stages) {
    SCOPED_TRACE(static_cast<int>(stage));
    TFreeSpaceFixture f;
    f.Stage = stage;
    f.Probe.Disk = 10 * kMiB;
    TScriptedDialogs dialogs;
    dialogs.Expect("Недостаточно свободного пространства", mrAbort);
    f.Monitor->SetCondition(fscUnpack, false, {0, kMiB, 0}, 1.0);
    EXPECT_EQ(f.Monitor->GetConditionResult(fscUnpack), ccrFalse);
    EXPECT_EQ(f.Pauses, stage == mcLOGICAL_INTEGRITY ? (std::vector<bool>{true, false}) : std::vector<bool>{});
  }
}

// The work that uses the disk is halted before the message, because the dialog waits for the user
// and the space would go on shrinking meanwhile.
TEST(FreeSpace, BelowTheMinimumEverythingThatWritesStopsBeforeTheProgramEnds) {
  TManualClock clock;
  TFreeSpaceFixture f;
  f.Stage = mcLOGICAL_INTEGRITY;
  f.Probe.Disk = 100 * kMiB;
  std::vector<std::string>& steps = f.Steps;
  // The returned handle keeps the callback registered and must be held for as long as the work
  // runs; destroying it removes the callback.
  TFreeSpaceMonitor::TWorkStop hashing = f.Monitor->StopOnShortage([&steps] { steps.push_back("abort hashing"); });
  {
    // A window that has closed is not stopped.
    TFreeSpaceMonitor::TWorkStop closed = f.Monitor->StopOnShortage([&steps] { steps.push_back("closed"); });
  }
  TScriptedDialogs dialogs;
  // Notes the moment of the message in the same list as the hooks, which places the dialog among
  // the stopping steps.
  struct TNoting final : DialogPresenter {
    TNoting(DialogPresenter& inner, std::vector<std::string>& steps) : Inner(inner), Steps(steps) {}
    int ShowTaskMessage(const TTaskMessage& m) override {
      Steps.push_back("message");
      return Inner.ShowTaskMessage(m);
    }
    DialogPresenter& Inner;
    std::vector<std::string>& Steps;
  } noting(dialogs, steps);
  dialogs.Expect("Недостаточно свободного пространства на диске «/opt/zavek/» \r\n(необходимо не менее 300Мб). "
                 "Работа ЗаВеК прекращена.",
                 mrOk);
  DialogPresenter* previous = SetDialogPresenter(&noting);
  f.Monitor->Start(clock);
  clock.Advance(1000ms);
  SetDialogPresenter(previous);
  EXPECT_TRUE(f.Monitor->Terminated());
  EXPECT_EQ(steps, (std::vector<std::string>{"abort extraction", "abort hashing", "stop control", "message",
                                             "terminate"}));
  // The minimum is critical: no question, only the pause of the logical control.
  EXPECT_EQ(f.Pauses, (std::vector<bool>{true, false}));
}

// Allows() sets the condition and fetches its result in one call, so the second call measures anew
// despite the first answer. There the second size alone brings the need to 150 + 300 = 450 MiB,
// above the 400 free.
TEST(FreeSpace, AllowsArmsAndAnswersAtOnce) {
  TFreeSpaceFixture f;
  f.Probe.Disk = 400 * kMiB;
  EXPECT_TRUE(f.Monitor->Allows(fscUnpack, false, {0, 50 * kMiB, 50 * kMiB}, 1.0));
  TScriptedDialogs dialogs;
  dialogs.Expect("Недостаточно свободного пространства", mrAbort);
  EXPECT_FALSE(f.Monitor->Allows(fscUnpack, false, {0, 150 * kMiB, 150 * kMiB}, 1.0));
}

// A dialog can run code that asks for the same condition again. Without a guard, that inner call
// would find the shortage, open another dialog and repeat without end.
TEST(FreeSpace, AResultAskedForFromInsideItsOwnDialogDoesNotCheckAgain) {
  TFreeSpaceFixture f;
  f.Probe.Disk = 10 * kMiB;
  f.Monitor->SetCondition(fscUnpack, false, {0, 10 * kMiB, 0}, 1.0);
  struct TReentering final : DialogPresenter {
    explicit TReentering(TFreeSpaceMonitor& m) : Monitor(m) {}
    int ShowTaskMessage(const TTaskMessage&) override {
      ++Shown;
      Inner = Monitor.GetConditionResult(fscUnpack);
      return mrAbort;
    }
    TFreeSpaceMonitor& Monitor;
    int Shown = 0;
    // Starts as ccrTrue so that the ccrNone expected below can only come from the nested call,
    // which has no verdict to give yet.
    enumCheckCondResult Inner = ccrTrue;
  } reentering(*f.Monitor);
  DialogPresenter* previous = SetDialogPresenter(&reentering);
  EXPECT_EQ(f.Monitor->GetConditionResult(fscUnpack), ccrFalse);
  SetDialogPresenter(previous);
  EXPECT_EQ(reentering.Shown, 1);
  EXPECT_EQ(reentering.Inner, ccrNone);
}

// A hash window unpacking a member asks the window's guard, which measures
// its own file system, questions the user and logs the shortage; without a
// guard the folder's disk answers alone, and a disk that tells nothing is
// tried.
TEST(FreeSpace, UnpackingAMemberAsksTheGuardWhenTheWindowHasOne) {
  TFreeSpaceFixture f;
  f.Probe.Disk = 400 * kMiB;
  // With a guard, the folder passed to the check does not decide which disk is measured: the probe
  // is asked for the monitor's own folder.
  auto guarded = UnpackRoomCheck(f.Monitor.get(), &f.Probe);
  ASSERT_TRUE(guarded);
  EXPECT_TRUE(guarded("/tmp/work/", 50 * kMiB));
  EXPECT_EQ(f.Probe.Asked.back(), "/opt/zavek/");
  {
    TCapturedLog log;
    TScriptedDialogs dialogs;
    dialogs.Expect("Недостаточно свободного пространства на диске \"/opt/zavek/\".", mrAbort);
    // 150 MiB plus the 300 MiB minimum exceed the 400 free, so the user is asked, and the abort
    // makes the check answer no.
    EXPECT_FALSE(guarded("/tmp/work/", 150 * kMiB));
    EXPECT_TRUE(log.Has("Разархивирование файла не может быть выполнено. На диске /opt/zavek/ недостаточно"));
    EXPECT_TRUE(log.Has("Операция прервана."));
  }
  // Without a guard no minimum is added, so 10 bytes fit into exactly 10. A figure of 0 is taken
  // as unknown rather than full, and the unpacking is allowed.
  struct Case {
    const char* name;
    uint64_t disk, bytes;
    bool room;
  } cases[] = {
      {"fits", 10, 10, true},
      {"short by a byte", 9, 10, false},
      {"a disk that tells nothing", 0, 10, true},
  };
  auto bare = UnpackRoomCheck(nullptr, &f.Probe);
  ASSERT_TRUE(bare);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Probe.Disk = c.disk;
    EXPECT_EQ(bare("/tmp/work/", c.bytes), c.room);
    EXPECT_EQ(f.Probe.Asked.back(), "/tmp/work/");
  }
  // With neither a guard nor a probe the result is empty, so a caller has to test it before
  // calling it.
  EXPECT_FALSE(UnpackRoomCheck(nullptr, nullptr));
}

}  // namespace
}  // namespace zavek
