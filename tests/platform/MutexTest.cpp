#include "platform/Mutex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace zavek {
namespace {

// Two mutexes in a stack frame, taken one inside the other on a thread of
// their own; the frame's address is the same in every call from one place.
template <class TLock>
struct TPair {
  TLock A, B;
};

template <class TLock>
__attribute__((noinline)) std::uintptr_t TakeInOrder(bool BFirst) {
  TPair<TLock> pair;
  TLock& outer = BFirst ? pair.B : pair.A;
  TLock& inner = BFirst ? pair.A : pair.B;
  std::thread([&] {
    std::lock_guard<TLock> first(outer);
    std::lock_guard<TLock> second(inner);
  }).join();
  return reinterpret_cast<std::uintptr_t>(&pair);
}

// A mutex that ended leaves no lock order to the one that takes its address
// next. The thread sanitizer forgets a freed heap block's mutexes but not
// those of a stack frame, whose end only the destructor can tell: without
// it the second call of each pair below, taking the same two addresses the
// other way round, is reported as a lock-order inversion, and the report
// fails this program in the sanitizer build. In the other builds the calls
// only take the locks.
TEST(Mutex, AnEndedMutexLeavesNoLockOrderToTheOneAtItsAddress) {
  const bool plain = TakeInOrder<TMutex>(false) == TakeInOrder<TMutex>(true);
  const bool recursive = TakeInOrder<TRecursiveMutex>(false) == TakeInOrder<TRecursiveMutex>(true);
  if (!plain || !recursive) GTEST_SKIP() << "the frames of a pair did not share an address";
}

}  // namespace
}  // namespace zavek
