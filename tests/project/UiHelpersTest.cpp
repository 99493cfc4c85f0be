#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ProjectTestSupport.h"
#include "platform/Seam.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/TrackTaskDialog.h"
#include "services/AppParams.h"
#include "project/WorkAnimate.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

TEST(WorkAnimate, ThePanelWidensForLongCaptions) {
  struct Case {
    int caption, panel;
  };
  for (const Case& c : {Case{0, 225}, Case{175, 225}, Case{176, 251}, Case{300, 375}}) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(WorkAnimatePanelWidth(c.caption), c.panel);
  }
  EXPECT_EQ(ElapsedText(3723999), "01:02:03");
}

// Records what the animation drew, all on the main thread.
struct TRecordingHook final : IWorkAnimateHook {
  bool Can = true;
  int Shown = 0, Hidden = 0, Width = 0;
  std::vector<std::string> Captions;
  std::thread::id Main = std::this_thread::get_id();
  bool OffMain = false;
  // A panel shown while the last one is still up.
  bool Overlapped = false;
  void Check() { OffMain |= std::this_thread::get_id() != Main; }
  bool CanAnimate() override { return Check(), Can; }
  void ShowPanel() override { Check(), Overlapped |= Shown > Hidden, ++Shown; }
  int CaptionWidth(const std::string& c) override { return Check(), static_cast<int>(c.size()) * 10; }
  void SetPanelWidth(int w) override { Check(), Width = w; }
  void DrawFrame(const std::string& c, const std::string&, int) override { Check(), Captions.push_back(c); }
  void HidePanel() override { Check(), ++Hidden; }
};

struct THookGuard {
  explicit THookGuard(IWorkAnimateHook* h) : Hook(&SetWorkAnimateHook, h) {}
  ~THookGuard() { StopWorkAnimate(); }
  TScopedInstall<IWorkAnimateHook*> Hook;
};

TEST(WorkAnimate, OneAnimationWhoseCaptionASecondStartChanges) {
  TMainThreadGuard main;
  TRecordingHook hook;
  THookGuard guard(&hook);
  StartWorkAnimate(std::string(30, 'a'));  // 300 px
  StartWorkAnimate("second");
  main.Queue.ProcessMessagesFor(350ms);
  ASSERT_TRUE(IsWorkAnimateRunning());
  StopWorkAnimate();
  EXPECT_FALSE(IsWorkAnimateRunning());
  EXPECT_EQ(hook.Shown, 1);
  EXPECT_EQ(hook.Hidden, 1);
  ASSERT_GE(hook.Captions.size(), 2u);
  EXPECT_EQ(hook.Captions.back(), "second");
  EXPECT_FALSE(hook.OffMain);
}

// Runs Body as the program's main thread on a thread of its own, so that a
// deadlock fails the test at once instead of hanging the whole binary.
void RunAsMainThreadWithin(TMainThreadGuard& Main, TRecordingHook& Hook, const std::function<void()>& Body) {
  std::promise<void> ended;
  std::future<void> done = ended.get_future();
  std::thread main([&] {
    Main.Queue.BindToCurrentThread();
    Hook.Main = std::this_thread::get_id();
    Body();
    ended.set_value();
  });
  if (done.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "starting and stopping the animation deadlocked";
    std::fflush(stdout);
    std::_Exit(1);
  }
  main.join();
  Main.Queue.BindToCurrentThread();
  Hook.Main = std::this_thread::get_id();
}

// A stop serves the main queue while the animation winds down; a start or a
// stop waiting in that queue (a queued message, a nested extraction) must
// neither wait for the stop forever nor be lost, and takes effect after it.
TEST(WorkAnimate, AStopServingTheQueueAppliesQueuedStartsAndStopsInOrder) {
  struct Case {
    const char* queued;  // 's' start "b", 'x' stop
    bool running;  // after the stop and the queued messages
    int shown;
  };
  for (const Case& c : {Case{"s", true, 2}, Case{"x", false, 1}, Case{"sx", false, 1}, Case{"xs", true, 2}}) {
    SCOPED_TRACE(c.queued);
    TMainThreadGuard main;
    TRecordingHook hook;
    THookGuard guard(&hook);
    bool running = false;
    RunAsMainThreadWithin(main, hook, [&] {
      StartWorkAnimate("a");
      main.Queue.ProcessMessagesFor(150ms);
      for (const char* q = c.queued; *q; ++q) {
        TMessage m;
        m.Call = *q == 's' ? std::function<void()>([] { StartWorkAnimate("b"); }) : [] { StopWorkAnimate(); };
        ASSERT_TRUE(main.Queue.Post(std::move(m)));
      }
      StopWorkAnimate();
      main.Queue.ProcessMessagesFor(150ms);
      running = IsWorkAnimateRunning();
      StopWorkAnimate();
    });
    EXPECT_EQ(running, c.running);
    EXPECT_EQ(hook.Shown, c.shown);
    EXPECT_EQ(hook.Hidden, hook.Shown);
    EXPECT_FALSE(hook.Overlapped);
    if (c.running) {
      EXPECT_EQ(hook.Captions.back(), "b");
    }
    EXPECT_FALSE(hook.OffMain);
  }
}

// A start on another thread waits for the main thread (is there an active
// form? show the panel); a stop arriving on the main thread meanwhile must
// serve it, and the two apply in the order they came.
TEST(WorkAnimate, AStopOnTheMainThreadServesAStartWaitingForIt) {
  TMainThreadGuard main;
  TRecordingHook hook;
  THookGuard guard(&hook);
  bool running = true;
  RunAsMainThreadWithin(main, hook, [&] {
    std::thread other([] { StartWorkAnimate("other"); });
    while (main.Queue.PendingCount() == 0) std::this_thread::sleep_for(1ms);
    StopWorkAnimate();
    running = IsWorkAnimateRunning();
    other.join();
    main.Queue.ProcessMessages();
  });
  EXPECT_FALSE(running);
  EXPECT_EQ(hook.Shown, hook.Hidden);
  EXPECT_FALSE(hook.Overlapped);
  EXPECT_FALSE(hook.OffMain);
}

// The wait of long work shows only over a main form the probe finds shown
// as the program's own (the window program's probe also answers no for an
// embedded program); stopping it is harmless whatever the start found.
TEST(WorkAnimate, TheWaitShowsOnlyOverAVisibleMainFormOfItsOwn) {
  static bool visible = false;
  struct Case {
    bool probe, visible, shown;
  };
  const Case cases[] = {
      {false, false, false},  // no main form
      {true, false, false},   // a hidden one
      {true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.probe << c.visible);
    TMainThreadGuard main;
    TRecordingHook hook;
    THookGuard guard(&hook);
    visible = c.visible;
    TScopedInstall<TMainFormShownProbe> probe(&SetMainFormShownProbe,
                                              c.probe ? TMainFormShownProbe([] { return visible; }) : nullptr);
    StartWait("Загрузка...");
    EXPECT_EQ(IsWorkAnimateRunning(), c.shown);
    StopWait();
    EXPECT_FALSE(IsWorkAnimateRunning());
    EXPECT_EQ(hook.Shown, c.shown ? 1 : 0);
  }
}

// The project's field-link views follow a change of a link; the project and
// the carrier session each keep their lists apart.
TEST(ControlView, TheProjectTellsItsFieldLinkViews) {
  TTestProject project;
  std::vector<TActUpdate> heard, other;
  int view = 0, otherView = 0;
  project.ControlListFildsLink().AppendControlItem(&view, [&](TMDObj*, TActUpdate a) { heard.push_back(a); }, {},
                                                   nullptr);
  project.ControlListDSBase().AppendControlItem(&otherView, [&](TMDObj*, TActUpdate a) { other.push_back(a); }, {},
                                                nullptr);
  TMDObj link;
  IMDProjectRoot& root = project;
  root.UpdateFieldLinkView(link, auDel);
  root.UpdateFieldLinkView(link, auEdit);
  EXPECT_EQ(heard, (std::vector<TActUpdate>{auDel, auEdit}));
  EXPECT_TRUE(other.empty());

  TMDCarrierSession session;
  session.ControlQuery().AppendControlItem(&view, [&](TMDObj*, TActUpdate a) { other.push_back(a); }, {}, nullptr);
  session.ControlConstraintList().Update(&link, nullptr, auAdd);
  EXPECT_TRUE(other.empty());
  session.ControlQuery().Update(&link, nullptr, auAdd);
  EXPECT_EQ(other, (std::vector<TActUpdate>{auAdd}));
}

TEST(WorkAnimate, NothingStartsWithoutAHookOrAnActiveForm) {
  TMainThreadGuard main;
  StartWorkAnimate("no hook");
  EXPECT_FALSE(IsWorkAnimateRunning());
  TRecordingHook hook;
  hook.Can = false;
  THookGuard guard(&hook);
  StartWorkAnimate("no form");
  EXPECT_FALSE(IsWorkAnimateRunning());
  EXPECT_EQ(hook.Shown, 0);
}

// A presenter that answers on the main thread only, or fails.
struct TThreadCheckingPresenter final : DialogPresenter {
  std::thread::id Main = std::this_thread::get_id();
  bool Throw = false;
  int LockSeen = -1;
  TMDProject* Project = nullptr;
  explicit TThreadCheckingPresenter(TMDProject* p) : Project(p) {}
  TScopedInstall<DialogPresenter*> Installed{&SetDialogPresenter, this};
  int ShowTaskMessage(const TTaskMessage&) override {
    EXPECT_EQ(std::this_thread::get_id(), Main);
    LockSeen = Project->LockCount();
    if (Throw) throw std::runtime_error("presenter failed");
    return mrIgnore;
  }
};

TEST(TrackTaskDialog, RunsOnTheMainThreadUnderTheControlFileLock) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the presenter throws" : "answered");
    TMainThreadGuard main;
    TTestProject project;
    TFakeProjectApplication app(&project);
    TThreadCheckingPresenter presenter(&project);
    presenter.Throw = fails;
    project.LockControlFile();  // a lock held outside stays held
    TTrackTaskDialog dlg;
    dlg.AddButton("Продолжить", mrYes, true);
    dlg.AddButton("Перезапустить", mrIgnore, false);
    std::atomic<bool> done{false};
    bool threw = false, ran = false;
    std::thread worker([&] {
      try {
        ran = dlg.Execute();
      } catch (const std::exception&) {
        threw = true;
      }
      done = true;
      main.Queue.Wake();
    });
    main.Queue.ProcessUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(presenter.LockSeen, 2);
    EXPECT_EQ(project.LockCount(), 1);
    EXPECT_EQ(threw, fails);
    if (!fails) {
      EXPECT_TRUE(ran);
      ASSERT_NE(dlg.Button(), nullptr);
      EXPECT_EQ(dlg.Button()->Caption, "Перезапустить");
    }
  }
}

}  // namespace
}  // namespace zavek
