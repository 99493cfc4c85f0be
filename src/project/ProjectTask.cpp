/*
 * Runs work on a separate thread and turns what it throws into messages for the log and the user.
 * The caller is held until the worker ends, which keeps the shared locals alive.
 */
#include "project/ProjectTask.h"

#include <atomic>
#include <exception>
#include <thread>

#include "platform/MessageQueue.h"
#include "carriers/CarrierSession.h"
#include "services/AppINI.h"
#include "services/Dialogs.h"
#include "services/ZavekLog.h"

namespace zavek {

std::vector<std::string> RunProjectTask(const std::function<void()>& Task) {
  std::vector<std::string> failures;
  std::atomic<bool> done{false};
  TMessageQueue* main = MainThreadQueue();
  std::thread worker([&] {
    try {
      Task();
    } catch (const std::exception& e) {
      failures.emplace_back(e.what());
    } catch (...) {
      failures.emplace_back("unknown failure");
    }
    done = true;
    // The flag is set before the wake, so the woken queue loop finds its condition already true.
    if (main) main->Wake();
  });
  if (main && main->IsOwnerThread()) main->ProcessUntil([&] { return done.load(); });
  worker.join();
  return failures;
}

void ReportProjectTaskFailures(const std::string& Who, const std::vector<std::string>& Failures) {
  for (const std::string& message : Failures) {
    LogMsg(Who + ": " + AppErrorInfo(MER_00001) + "\r\n" + message);
    ShowError(Who + ": " + AppErrorText(MER_00001));
  }
}

}  // namespace zavek
