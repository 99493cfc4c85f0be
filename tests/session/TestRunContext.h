#pragma once
// A run context of a test's own: the program's parameters as they stand when
// it is made, copied, folders of its own at the program's output and service
// folders, and services of its own (those of a program with
// nothing above the session until the test fills them in). What the test
// changes in either stays with its run.
//
//   TTestRun run(&logger);
//   run.Params().MThreadsOFF = true;
//   run.Services().Integrity = &integrity;
//   SessionStart(tambrix, true, nullptr, run);
#include "services/AppParams.h"
#include "services/RunFolders.h"
#include "session/RunContext.h"

namespace zavek::testing {

class TTestRun : public TRunContext {
 public:
  explicit TTestRun(TLogger2* Logger = nullptr) : TTestRun(SessionServicesDefaults(), Logger) {}
  TTestRun(const TSessionServices& Services, TLogger2* Logger) : TTestRun(Services, Logger, ProgramFolders().Choice()) {}
  // At the output and service folders chosen.
  TTestRun(const TSessionServices& Services, TLogger2* Logger, TRunFolders::TChoice Folders)
      : TRunContext(GetAppParams().Snapshot(), std::move(Folders), Services) {
    SetLogger(Logger);
  }
};

}  // namespace zavek::testing
