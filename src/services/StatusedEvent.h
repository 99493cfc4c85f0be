#pragma once
// Small shared objects: an event that tells its state without waiting on it,
// and the two notifiers through which the error-registration agents and the
// main window's data-set links report.
#include <atomic>
#include <functional>

#include "platform/Event.h"

namespace zavek {

enum TEventStatus { stReseted, stSeted };

// A manual-reset event whose Status mirrors its state. Workers of the control
// session read Status to learn whether the session is paused without waiting.
// Status changes just before the event does.
class TStatusedEvent : public TEvent {
 public:
  explicit TStatusedEvent(bool initialState)
      : TEvent(TEvent::Manual, initialState), FStatus(initialState ? stSeted : stReseted) {}
  void EventSet() {
    FStatus.store(stSeted);
    SetEvent();
  }
  void EventReset() {
    FStatus.store(stReseted);
    ResetEvent();
  }
  TEventStatus Status() const { return FStatus.load(); }

 private:
  std::atomic<TEventStatus> FStatus;
};

// Calls OnEvent with itself as the sender when one is assigned.
template <class Tag>
class TNotifier {
 public:
  std::function<void(TNotifier& sender)> OnEvent;
  void SendEvent() {
    if (OnEvent) OnEvent(*this);
  }
};
using TErrorNotifier = TNotifier<struct TErrorNotifierTag>;
using TDataLinkNotifier = TNotifier<struct TDataLinkNotifierTag>;

// The session pause event: set while no control session is paused; the
// worker pool waits on it.
TStatusedEvent& SessionPauseEvent();

}  // namespace zavek
