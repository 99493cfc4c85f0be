// The program with its file-system door behind a stand-in that fails one
// call: the n-th call (ZAVEK_FAIL_AT, counted from 1) fails with the error
// number ZAVEK_FAIL_CODE, the call itself not made. With ZAVEK_FAIL_CALLS
// set, the number of calls made and the call that failed are written to that
// file at the end, so that a run without a failure tells how many calls a
// session makes. A run that does not end within ZAVEK_FAIL_SECONDS (default
// 120) is killed by its alarm, and the test sees the signal as a hang.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FailingFiles.h"
#include "app/ProgramRun.h"
#include "platform/FileIO.h"

int main(int argc, char** argv) {
  const char* at = std::getenv("ZAVEK_FAIL_AT");
  const char* code = std::getenv("ZAVEK_FAIL_CODE");
  const char* seconds = std::getenv("ZAVEK_FAIL_SECONDS");
  ::alarm(seconds ? unsigned(std::atoi(seconds)) : 120u);
  int status = 0;
  long calls = 0;
  std::string failed;
  {
    zavek::TFailingFiles files(at ? std::atol(at) : 0, code ? std::atoi(code) : 5);
    status = zavek::ProgramMain(zavek::CommandLineArgs(argc, argv));
    calls = files.Calls();
    failed = files.Failed();
  }
  if (const char* report = std::getenv("ZAVEK_FAIL_CALLS"))
    zavek::WriteFileAtomic(report, std::to_string(calls) + "\n" + failed + "\n");
  return status;
}
