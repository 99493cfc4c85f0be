#pragma once
// Starting outside programs. A program gets its arguments as a vector, each
// handed over exactly as given: no shell ever reads them, so blanks, quotes
// and shell characters inside an argument stay inside it.
#include <string>
#include <vector>

namespace zavek {

// Starts the program (an absolute or relative path; a bare name is looked up
// on PATH) with the arguments, waits for its end and returns its exit status
// (128 + the signal number when a signal ended it). Raises Exception with the
// system's text ("%d - %s") when it cannot be started or waited for.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zavek
