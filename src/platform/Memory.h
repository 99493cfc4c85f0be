#pragma once
// How much memory the program may still take, for sizing buffers and worker
// counts.
#include <cstdint>

namespace zavek {

// Physical memory available for new allocations, in bytes (0 when unknown).
uint64_t AvailablePhysicalMemory();
// Address space the process can still take, in bytes.
uint64_t AvailableAddressSpace();

}  // namespace zavek
