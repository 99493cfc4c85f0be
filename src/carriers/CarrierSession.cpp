#include "carriers/CarrierSession.h"

#include <atomic>

#include "platform/MessageQueue.h"

namespace zavek {

namespace {
std::atomic<ICarrierApplication*> gApp{nullptr};
std::atomic<TMessageQueue*> gMainQueue{nullptr};
}  // namespace

ICarrierApplication* CarrierApplication() { return gApp.load(); }
ICarrierApplication* SetCarrierApplication(ICarrierApplication* App) { return gApp.exchange(App); }

TMessageQueue* SetMainThreadQueue(TMessageQueue* Queue) { return gMainQueue.exchange(Queue); }
TMessageQueue* MainThreadQueue() { return gMainQueue.load(); }

void RunOnMainThread(const std::function<void()>& Call) {
  TMessageQueue* q = gMainQueue.load();
  if (!q || q->IsOwnerThread()) {
    Call();
    return;
  }
  // A stopped queue means the program is ending: nobody is left to show it.
  (void)q->Synchronize(Call);
}

}  // namespace zavek
