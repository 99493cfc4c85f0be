/*
 * Converts between 64-bit core masks and the system's cpu_set_t; both setters go through Bind.
 */
#include "platform/ThreadAffinity.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>

namespace zavek {
namespace {

uint64_t MaskOf(const cpu_set_t& set) {
  uint64_t mask = 0;
  // Cores from 64 up are dropped: a set of cores 1 and 70 gives mask 2.
  for (int i = 0; i < 64; ++i)
    if (CPU_ISSET(i, &set)) mask |= uint64_t{1} << i;
  return mask;
}

bool Bind(pthread_t thread, uint64_t mask, TSystemError& error) {
  if (mask == 0) {
    error = SystemErrorRec(EINVAL);
    return false;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < 64; ++i)
    if (mask & (uint64_t{1} << i)) CPU_SET(i, &set);
  // The pthread call returns its error code instead of setting errno, so rc is passed on.
  const int rc = pthread_setaffinity_np(thread, sizeof set, &set);
  if (rc == 0) return true;
  error = SystemErrorRec(rc);
  return false;
}

}  // namespace

uint64_t ProcessAffinityMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A failed query gives 0, which Bind would refuse as a mask.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return MaskOf(set);
}

uint64_t CurrentThreadAffinityMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0) return 0;
  return MaskOf(set);
}

bool SetCurrentThreadAffinity(uint64_t mask, TSystemError& error) { return Bind(pthread_self(), mask, error); }

bool SetThreadAffinity(std::thread& thread, uint64_t mask, TSystemError& error) {
  return Bind(thread.native_handle(), mask, error);
}

}  // namespace zavek
