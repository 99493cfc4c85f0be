#include "carriers/CarrierSession.h"

#include <atomic>

#include "platform/MessageQueue.h"

namespace zavek {

namespace {
std::atomic<ICarrierApplication*> gApp{nullptr};
std::atomic<TMessageQueue*> gMainQueue{nullptr};
}  // namespace

ICarrierApplication* CarrierApplication() { return gApp.load(); }
void SetCarrierApplication(ICarrierApplication* App) { gApp.store(App); }

void SetMainThreadQueue(TMessageQueue* Queue) { gMainQueue.store(Queue); }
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
