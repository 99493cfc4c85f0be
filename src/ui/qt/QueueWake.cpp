#include "ui/qt/QueueWake.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include "platform/MessageQueue.h"
#include "platform/ProgramLog.h"

namespace zavek {

TQtQueueWake::TQtQueueWake(TMessageQueue& Queue) : FQueue(Queue) {
  FQueue.BindToCurrentThread();
  if (FQueue.WakeHandle() >= 0) {
    FNotifier = new QSocketNotifier(FQueue.WakeHandle(), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    FQueue.SetWaitHook([this](std::chrono::milliseconds timeout) { Wait(timeout); });
  }
  QCoreApplication::instance()->installEventFilter(this);
  // Messages that came before the notifier did are drained at the first turn
  // of the loop.
  QTimer::singleShot(0, this, [this] { Drain(); });
}

TQtQueueWake::~TQtQueueWake() { FQueue.SetWaitHook({}); }

void TQtQueueWake::Drain() {
  FQueue.DrainWakeHandle();
  // Every wait of the owner looks at its queue and its condition again: the
  // innermost at once, the outer ones as soon as those inside them have
  // returned. Ending only the innermost would leave an outer wait whose
  // condition came true meanwhile to sleep out its whole step.
  for (QEventLoop* loop : FWaits) loop->quit();
  if (FInRun) {
    // The run in progress takes what came once it has returned.
    return;
  }
  FInRun = true;
  try {
    FQueue.ProcessMessages();
  } catch (...) {
    // A posted message's handler failed with nobody waiting for it.
    LogDroppedFailure("Ошибка обработки сообщения главного потока.");
  }
  FInRun = false;
  // What arrived while the run went on: its wake was drained meanwhile.
  if (FQueue.PendingCount() > 0) QTimer::singleShot(0, this, [this] { Drain(); });
}

void TQtQueueWake::Wait(std::chrono::milliseconds Timeout) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(Timeout.count(), 1 << 30)));
  const bool nested = !FWaits.empty();
  FWaits.push_back(&loop);
  loop.exec(nested ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  FWaits.pop_back();
  if (FWaits.empty() && !FDeferredCloses.empty()) {
    std::vector<QPointer<QWidget>> closes;
    closes.swap(FDeferredCloses);
    for (const QPointer<QWidget>& w : closes)
      if (w) QTimer::singleShot(0, w, [w] { w->close(); });
  }
}

bool TQtQueueWake::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Close && !FWaits.empty() && Watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(Watched);
    if (widget->isWindow()) {
      Event->ignore();
      if (std::find(FDeferredCloses.begin(), FDeferredCloses.end(), widget) == FDeferredCloses.end())
        FDeferredCloses.emplace_back(widget);
      return true;
    }
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace zavek
