#pragma once
// How much memory the program may still take, for sizing buffers and worker
// counts.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zavek {

// Physical memory available for new allocations, in bytes (0 when unknown).
uint64_t AvailablePhysicalMemory();
// Address space the process can still take, in bytes.
uint64_t AvailableAddressSpace();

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

}  // namespace zavek
