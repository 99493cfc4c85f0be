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

int ProgramMain(const std::vector<std::string>& args);

}  // namespace zavek
