#pragma once
// How much memory the program may still take, for sizing buffers and worker
// counts; large buffers and the making of their pages present ahead of use.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Mutex.h"

namespace zavek {

// Physical memory available for new allocations, in bytes (0 when unknown).
uint64_t AvailablePhysicalMemory();
// Address space the process can still take, in bytes.
uint64_t AvailableAddressSpace();
// The size of a memory page, in bytes (4,096 where the system will not say).
size_t MemoryPageSize();

// A buffer of many megabytes that is filled and swept whole again and again
// (a block of input, an output buffer): taken straight from the system in
// large pages where the system gives them, so that its first fill faults a
// few large pages instead of thousands of small ones. It reads as zeros until
// written; nothing is cleared up front, so room never written costs nothing.
struct TLargeBufferFree {
  size_t Size = 0;
  void operator()(char* p) const;
};
using TLargeBuffer = std::unique_ptr<char[], TLargeBufferFree>;
// Throws std::bad_alloc when the system refuses the room.
TLargeBuffer AllocateLargeBuffer(size_t Size);

// Makes the pages of the first bytes of a fresh buffer present ahead of their
// first use, on a thread of its own, while the cores are idle: the first read
// of a file into a fresh buffer otherwise faults its pages inside the read,
// where every fault takes the process's address-space lock, and the workers
// reading their first blocks at once queue behind each other on it. Plain
// writes from the touching thread fault under a lock of the mapping alone.
// The touching writes zeros, which a fresh buffer already reads as: the
// buffer's owner calls Wait before any other use of those bytes, so that no
// zero lands on data written behind the touching.
//
//   TPrefault touch;
//   touch.Start(buffer.get(), bytes);   // returns at once
//   ...
//   touch.Wait();                       // then read into the buffer
class TPrefault {
 public:
  TPrefault() = default;
  // Waits for the touching: the buffer may go right after.
  ~TPrefault() { Wait(); }
  TPrefault(const TPrefault&) = delete;
  TPrefault& operator=(const TPrefault&) = delete;

  // Starts touching [Buffer, Buffer + Bytes), after waiting for a touching
  // started before. Nothing when Bytes is 0; when no thread can be had the
  // pages are left to fault on their first use.
  void Start(char* Buffer, size_t Bytes);
  // Returns once the touching is over (at once when none runs). Any thread
  // may call it, several at a time.
  void Wait() {
    if (fRunning.load(std::memory_order_acquire)) Join();
  }

 private:
  void Join();

  std::atomic<bool> fRunning{false};
  TMutex fJoinLock;
  std::thread fThread;
};

// Called on the touching thread before it touches; tests hold the touching
// back with it to show that nothing uses the buffer before it ends.
std::function<void()>& PrefaultStartHook();

}  // namespace zavek
