/*
 * Maps the four priority levels to Linux scheduling policies and nice values, and back. Reading
 * checks the policy first and looks at the nice value only when the policy is neither idle nor
 * real-time.
 */
#include "platform/ProcessPriority.h"

#include <sched.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace zavek {
namespace {

constexpr int kHighNice = -10;

std::string PrioritySystemError() { return std::strerror(errno); }

}  // namespace

TProcessPriority GetProcessPriority() {
  const int policy = sched_getscheduler(0);
  if (policy == SCHED_IDLE) return ppIdle;
  if (policy == SCHED_FIFO || policy == SCHED_RR) return ppRealTime;
  // getpriority can return -1 as a real nice value, so only errno, cleared beforehand, tells a
  // failure from nice -1, which counts as ppHigh.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  return errno == 0 && nice < 0 ? ppHigh : ppNormal;
}

bool SetProcessPriority(TProcessPriority Priority, std::string& Error) {
  sched_param param{};
  if (Priority == ppRealTime) {
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (sched_setscheduler(0, SCHED_RR, &param) != 0) {
      Error = PrioritySystemError();
      return false;
    }
    return true;
  }
  // param keeps priority 0 here, the only value these two policies accept.
  const int policy = Priority == ppIdle ? SCHED_IDLE : SCHED_OTHER;
  const int nice = Priority == ppHigh ? kHighNice : 0;
  // The nice value first: when raising it is refused, the class stays too.
  if (Priority != ppIdle && setpriority(PRIO_PROCESS, 0, nice) != 0) {
    Error = PrioritySystemError();
    return false;
  }
  if (sched_setscheduler(0, policy, &param) != 0) {
    Error = PrioritySystemError();
    return false;
  }
  return true;
}

}  // namespace zavek
