#pragma once
// Long project work (run preparation, result saving) runs as one task on a
// thread of its own while the calling thread waits: the main thread in steps
// of 250 ms processing its queue, so windows stay alive and the task may
// still send work to it; any other thread simply waits.
#include <functional>
#include <string>
#include <vector>

namespace zavek {

// Runs the task and returns the messages of its failures (empty: it ended
// well). A failure never leaves the task.
std::vector<std::string> RunProjectTask(const std::function<void()>& Task);

// Logs each failure as "<Who>: <MER_00001 line>\r\n<message>" and shows
// "<Who>: " with the text of that error.
void ReportProjectTaskFailures(const std::string& Who, const std::vector<std::string>& Failures);

}  // namespace zavek
