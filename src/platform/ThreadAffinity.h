#pragma once
// Binding threads to processor cores. A mask has one bit per core, core 0 in
// bit 0; cores beyond 64 are out of reach of a mask and never bound.
#include <cstdint>
#include <thread>

#include "platform/SystemError.h"

namespace zavek {

// The cores the process may run on.
uint64_t ProcessAffinityMask();
// Binds the calling thread, or the given running thread, to the cores of the
// mask. False with the system's error when the system refuses (also for an
// empty mask: no core left to run on).
bool SetCurrentThreadAffinity(uint64_t mask, TSystemError& error);
bool SetThreadAffinity(std::thread& thread, uint64_t mask, TSystemError& error);
// The cores the calling thread may run on now.
uint64_t CurrentThreadAffinityMask();

}  // namespace zavek
