#pragma once
// One program runs from a folder at a time; a second start that finds it
// running tells the user so and brings the running program's window
// forward. The running program listens on a local socket named after its
// folder and its user; the second start connects and asks it to come
// forward, and the running program restores its main window from the task
// bar and raises it (with the modal dialog it may be showing).
//
//   TRunningInstanceBeacon beacon(window, ProgramFolder());  // the running one
//   AskRunningInstanceForward(ProgramFolder());              // a second start
#include <memory>
#include <string>

class QLocalServer;
class QWidget;

namespace zavek {

// The socket's name: the same for every start from the folder by the user.
std::string RunningInstanceSocketName(const std::string& ProgramFolder);

class TRunningInstanceBeacon {
 public:
  TRunningInstanceBeacon(QWidget& Window, const std::string& ProgramFolder);
  ~TRunningInstanceBeacon();
  TRunningInstanceBeacon(const TRunningInstanceBeacon&) = delete;
  TRunningInstanceBeacon& operator=(const TRunningInstanceBeacon&) = delete;
  bool Listening() const;

 private:
  std::unique_ptr<QLocalServer> FServer;
};

// Restores the window from minimised and raises it over the others.
void BringWindowForward(QWidget& Window);

// Asks the program running from the folder to come forward; false when no
// one listens there.
bool AskRunningInstanceForward(const std::string& ProgramFolder);

}  // namespace zavek
