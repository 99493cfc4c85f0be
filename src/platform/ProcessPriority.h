#pragma once
// The priority of the running program as the settings offer it: low,
// normal, high and real time. On Linux they are the idle scheduling class,
// the normal class at nice 0, the normal class at nice -10, and the
// round-robin real-time class. The two upper ones need the privilege to
// raise priorities (CAP_SYS_NICE or a matching RLIMIT_NICE/RLIMIT_RTPRIO); a
// process without it is refused with the system's reason, never silently
// left where it was.
//
// The setting applies to the calling thread, which is the windows' thread;
// threads made afterwards inherit it, which is how the program's worker
// threads get it.
#include <string>

namespace zavek {

enum TProcessPriority { ppIdle, ppNormal, ppHigh, ppRealTime };

TProcessPriority GetProcessPriority();
// False with the system's reason in error; nothing changed then.
bool SetProcessPriority(TProcessPriority Priority, std::string& Error);

}  // namespace zavek
