#pragma once
// What the program reports about the machine it runs on: the operating
// system's name and release, the computer's name, the account it runs as and
// the processor count.
#include <cstdint>
#include <string>

namespace zavek {

// "Linux 6.1.0-18-amd64" (the kernel's name and release).
std::string OperatingSystemText();
// The computer's network name, at most 255 characters; empty when unknown.
std::string ComputerName();
// The real user id of the process, and its login name from the user
// database (empty when the database does not know the id).
uint32_t CurrentUserId();
std::string CurrentUserLogin();
// Processors this process may run on (at least 1): the processors its
// affinity allows (taskset, a container's limit), not all of the machine's.
// Threads are sized by it and the program log reports it.
int ProcessorCount();
// A debugger (or another tracer) is attached to this process.
bool IsUnderDebugger();
// The id of this process, as other programs name it.
int CurrentProcessId();
// A person may answer at the console: standard input is a terminal, not a
// file, a pipe or /dev/null.
bool StandardInputIsTerminal();
// The folder of the user's own settings (XDG_CONFIG_HOME, else ".config" in
// the home folder, else the user database's home), with a trailing '/';
// empty when none of them is known. Read anew at every call.
std::string UserConfigFolder();

}  // namespace zavek
