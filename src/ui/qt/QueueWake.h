#pragma once
// The main thread's message queue served by the Qt event loop. A socket
// notifier on the queue's wake handle drains the queue as soon as a worker
// posts or sends to it, so that a worker's send-and-wait (a dialog, a tree
// change) is answered while the windows run; and the queue's owner-side
// wait hook is a local event loop that ends on the wake handle or after the
// wait's time-out, so a main-thread wait ("wait in 250 ms steps and keep
// processing messages") keeps painting, firing timers and taking the user's
// clicks (the stop button of a running control).
//
// One run at a time: the handlers of the queue's messages do not nest (a
// message handled while another one's dialog is open waits for it), and a
// wait inside a wait takes no user input. A window the user closes while
// the main thread waits would pull the ground from under the waiting code:
// the close is deferred until the outermost wait has ended.
#include <chrono>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QEventLoop;
class QSocketNotifier;

namespace zavek {

class TMessageQueue;

class TQtQueueWake final : public QObject {
 public:
  // Binds the queue to the calling thread (the GUI thread) and installs the
  // hook; the destructor takes the hook away again.
  explicit TQtQueueWake(TMessageQueue& Queue);
  ~TQtQueueWake() override;
  TQtQueueWake(const TQtQueueWake&) = delete;
  TQtQueueWake& operator=(const TQtQueueWake&) = delete;

  TMessageQueue& Queue() { return FQueue; }
  // The owner waits in the hook now.
  bool InWait() const { return !FWaits.empty(); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Drain();
  void Wait(std::chrono::milliseconds Timeout);

  TMessageQueue& FQueue;
  QSocketNotifier* FNotifier = nullptr;
  std::vector<QEventLoop*> FWaits;  // the hook's loops, innermost last
  std::vector<QPointer<QWidget>> FDeferredCloses;
  bool FInRun = false;
};

}  // namespace zavek
