// The main thread's queue under the Qt event loop: waits keep the windows
// alive, workers reach the GUI thread, and a window closed during a wait
// stays until the wait is over.
#include "ui/qt/QueueWake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "QtTestSupport.h"
#include "carriers/CarrierSession.h"
#include "platform/MessageQueue.h"
#include "platform/Seam.h"
#include "project/TrackTaskDialog.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/QtDialogPresenter.h"
#include "ui/qt/QtServices.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

TMessageQueue& Main() { return *MainThreadQueue(); }

TEST(QueueWake, ATimerFiresInsideAMainThreadWait) {
  bool fired = false;
  QTimer::singleShot(20, [&] { fired = true; });
  Main().ProcessMessagesFor(250ms);
  EXPECT_TRUE(fired);
}

// A worker's post ends the main thread's wait at once: the wait does not sit
// out its whole time.
TEST(QueueWake, AWorkersPostEndsTheWaitAndIsHandledOnTheGuiThread) {
  std::atomic<bool> handledOnGui{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    Main().Post(TMessage{0});  // a message nobody handles comes first
    EXPECT_TRUE(Main().Synchronize([&] {
      handledOnGui = QThread::currentThread() == qApp->thread();
      done = true;
    }));
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(Main().ProcessUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(handledOnGui);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
  // A send while the GUI thread runs its plain event loop, not a wait of the
  // queue: the wake handle's notifier answers it.
  std::atomic<bool> answered{false};
  std::thread other([&] { answered = Main().Synchronize([] {}); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 60000));
  other.join();
}

// A wait inside a wait (a message handled during the session's wait waits
// itself): what ends the inner wait also ends the outer one once the inner
// one is over, so an outer wait whose condition came true meanwhile looks at
// it again at once instead of sitting out its step. The outer step here is
// long; a rescue timer ends it if the wake never reaches it.
TEST(QueueWake, AnOuterWaitEndsOnceANestedWaitHasEnded) {
  // Whatever the loop still has to do from before ends a wait of its own.
  Main().ProcessMessagesFor(20ms);
  bool innerEnded = false;
  bool rescued = false;
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    rescued = true;
    Main().Wake();
  });
  rescue.start(60000);
  QTimer::singleShot(0, [&] {
    bool innerDone = false;
    // The outer wait's condition comes true while the inner one waits.
    QTimer::singleShot(10, [&] {
      innerDone = true;
      Main().Wake();
    });
    Main().ProcessUntil([&] { return innerDone; });
    innerEnded = true;
  });
  Main().WaitMessage(std::chrono::hours(1));
  EXPECT_TRUE(innerEnded);
  EXPECT_FALSE(rescued);
}

TEST(QueueWake, ATrackTaskDialogOfAWorkerShowsOnTheGuiThreadAndGivesTheLockBack) {
  test::TCurrentProject current;
  TQtDialogPresenter qt;
  TScopedInstall<DialogPresenter*> dialogs(&SetDialogPresenter, &qt);
  bool onGui = false;
  int lockWhileOpen = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    onGui = QThread::currentThread() == qApp->thread();
    lockWhileOpen = current.Project.LockCount();
    test::ClickButton(d, "customButton1");
  });
  std::atomic<bool> done{false};
  bool ran = false;
  int result = mrNone;
  std::thread worker([&] {
    TTrackTaskDialog dlg;
    dlg.Message.Kind = tmkConfirmation;
    dlg.Message.Text = "Продолжить загрузку?";
    dlg.AddButton("Продолжить", mrYes, true);
    dlg.AddButton("Перезапустить", mrIgnore, false);
    ran = dlg.Execute();
    result = dlg.ModalResult();
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onGui);
  EXPECT_EQ(result, mrIgnore);
  EXPECT_GE(lockWhileOpen, 1);
  EXPECT_EQ(current.Project.LockCount(), 0);
}

TEST(QueueWake, AWindowClosedDuringAWaitClosesOnceTheWaitIsOver) {
  QWidget window;
  window.show();
  bool visibleAfterClose = false;
  QTimer::singleShot(20, [&] {
    window.close();
    visibleAfterClose = window.isVisible();
  });
  Main().ProcessMessagesFor(120ms);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000));
}

// A stopped timer lets go of its tick at once, so nothing is left for an
// event loop that may never run again (a window closed at a program's end);
// one stopped by its own tick stays until that tick has returned.
TEST(QtScheduler, AStoppedTimerGoesAtOnceAndOneStoppedByItsTickAfterIt) {
  auto sentinel = std::make_shared<int>(0);
  TQtScheduler scheduler;
  const auto id = scheduler.Start(10ms, [sentinel] {});
  EXPECT_EQ(sentinel.use_count(), 2);
  scheduler.Stop(id);
  EXPECT_EQ(sentinel.use_count(), 1) << "the tick is kept by a timer waiting for an event loop";

  int ticks = 0;
  IScheduler::TTimerId self = 0;
  self = scheduler.Start(10ms, [&, sentinel] {
    ++ticks;
    scheduler.Stop(self);
    EXPECT_EQ(sentinel.use_count(), 2);  // the running tick is not freed under it
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(sentinel.use_count(), 1);
}

}  // namespace

}  // namespace zavek
