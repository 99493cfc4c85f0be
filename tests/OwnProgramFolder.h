#pragma once
// Every test process runs in a program folder of its own. The program finds
// its libraries, reference directories and default CFG beside its executable
// and writes its log, lock files and working folders there; tests run side by
// side (ctest -j), so each process gets a new folder with the program's files
// in it, its executable linked in, and runs from there: no two processes ever
// write in the same program folder.
#include <string>

namespace zavek::test {

// Makes the folder and re-executes the running executable from it (with the
// same arguments, the folder as working directory, the link as the program's
// name) unless this process already runs there; returns the folder once it
// does. A listing of the
// tests (--gtest_list_tests) stays where it is and gets "". Any failure to
// set the folder up ends the process with a message.
std::string EnterOwnProgramFolder(int argc, char** argv);

// Removes the folder EnterOwnProgramFolder returned, with everything the
// tests left in it.
void LeaveOwnProgramFolder(const std::string& folder);

}  // namespace zavek::test
