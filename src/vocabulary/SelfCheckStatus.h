#pragma once
// The exit status of a program stopped because a built-in table failed its
// self-check: the program cannot work with a damaged table, so the check
// raises EProgramStop with this status and the entry point ends with it.

namespace zavek {

inline constexpr int SelfCheckExitCode = 3;

}  // namespace zavek
