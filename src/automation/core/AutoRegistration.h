#pragma once
// Registration of the automation server with the user's session bus: a
// D-Bus service file under $XDG_DATA_HOME/dbus-1/services (by default
// ~/.local/share) names the program with "-Embedding", so that a client
// asking for org.zavek.ZAVEK has the bus start a server process. The
// machine-wide folders belong to the system's packaging; the registration
// switches act for the current user.
//
//   if (std::optional<int> status = HandleAutomationRegistration(args, exe)) return *status;
//   RefreshAutomationRegistration(exe);   // any other start
#include <optional>
#include <string>
#include <vector>

namespace zavek {

// The service file of the current user.
std::string AutomationServiceFile();
// The file's text for the executable.
std::string AutomationServiceText(const std::string& executable);
// "REGSERVER", "UNREGSERVER", "REGSERVERPERUSER", "UNREGSERVERPERUSER" (led
// by "-" or "/", any case): writes or removes the file and gives the exit
// status, 0 when done; nothing for any other start.
std::optional<int> HandleAutomationRegistration(const std::vector<std::string>& args, const std::string& executable);
// A start without a registration switch brings an existing file that names
// this executable up to date, and creates none. A file that names another
// program (a copy in another folder) stays as it is: the start says so on
// standard error, and only a registration switch hands the registration
// over. A failure is ignored.
void RefreshAutomationRegistration(const std::string& executable);
// Whether the user's registration names this executable.
bool AutomationRegisteredTo(const std::string& executable);

}  // namespace zavek
