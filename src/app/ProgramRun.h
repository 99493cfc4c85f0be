#pragma once
// The life of the program from entry to exit: the guards, the floating-point
// mode, the free-space check, the libraries, the run environment, exactly
// one start mode, and one clean-up that every exit passes through. Returns
// the exit status (ExitCodes.h).
//
//   int main(int argc, char** argv) { return zavek::ProgramMain(zavek::CommandLineArgs(argc, argv)); }
#include <string>
#include <vector>

namespace zavek {

// The parameters after the program's own name.
std::vector<std::string> CommandLineArgs(int argc, char** argv);
// Some parameter starts with "-" or "/" and the rest is the name, letter
// case ignored.
bool HasSwitch(const std::vector<std::string>& args, const char* name);

class ISessionWindow;

// SessionWindow: the window program's progress window, where a control
// session that is not silent shows itself (none: no window); the program's
// session services hold it while the program runs.
int ProgramMain(const std::vector<std::string>& args, ISessionWindow* SessionWindow = nullptr);

}  // namespace zavek
