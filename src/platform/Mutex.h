#pragma once
// The mutexes of the program's objects: std::mutex and std::recursive_mutex
// whose end the thread sanitizer is told of.
//
// libstdc++ gives both a trivial destructor, so nothing tells the sanitizer
// that a mutex has ended. It forgets the locks of a heap block when the block
// is freed, but a mutex in an object on the stack (a test's logger, a
// pipeline supervisor a test makes in a local) leaves its history at its
// address: the next mutex there, in another object of another test, inherits
// the lock orders of the first, and two objects that never met show as a
// lock-order inversion. In a sanitizer build the destructor says the mutex is
// gone; in every other build these are the standard types, nothing added.
//
//   TMutex FLock;                                 // a member, as std::mutex
//   std::lock_guard<std::mutex> hold(FLock);      // locked as one
//   std::unique_lock<std::mutex> wait(FLock);     // and waited on
//   FChanged.wait(wait, [&] { return FDone; });   // std::condition_variable
//
// A mutex that lives as long as the program (a global, a function's static)
// needs no wrapper.
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#define ZAVEK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZAVEK_THREAD_SANITIZER 1
#endif
#endif

#if defined(ZAVEK_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace zavek {

// Derived, not wrapped: a TMutex is the std::mutex that std::unique_lock and
// std::condition_variable take. Never freed through a pointer to the base.
class TMutex : public std::mutex {
 public:
  TMutex() = default;
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;
#if defined(ZAVEK_THREAD_SANITIZER)
  ~TMutex() { __tsan_mutex_destroy(static_cast<std::mutex*>(this), 0); }
#endif
};

class TRecursiveMutex : public std::recursive_mutex {
 public:
  TRecursiveMutex() = default;
  TRecursiveMutex(const TRecursiveMutex&) = delete;
  TRecursiveMutex& operator=(const TRecursiveMutex&) = delete;
#if defined(ZAVEK_THREAD_SANITIZER)
  ~TRecursiveMutex() { __tsan_mutex_destroy(static_cast<std::recursive_mutex*>(this), 0); }
#endif
};

}  // namespace zavek
