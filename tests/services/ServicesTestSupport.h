#pragma once
// Helpers of the services' tests: the run parameters put back after a test,
// the program's service folder moved for a test, a dialog presenter that
// records what it was shown, and reading a log file back as UTF-8.
#include <string>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"

namespace zavek {

// The switches the log and the dialogs read, restored when the test ends.
class TParamsGuard {
 public:
  TParamsGuard() : FExt(P().LogExtSave), FUndep(P().LogUndepSave), FAuto(P().ExecAUTO), FEmb(P().Embedding) {}
  ~TParamsGuard() {
    P().LogExtSave = FExt;
    P().LogUndepSave = FUndep;
    P().ExecAUTO = FAuto;
    P().Embedding = FEmb;
  }
  static TAppParams& P() { return GetAppParams(); }

 private:
  bool FExt, FUndep, FAuto, FEmb;
};

// The program's service folder at a folder of the test's own while the guard
// lives, so that a test sees whatever a tool puts there instead of the run's
// folder it was given.
class TProgramTempGuard {
 public:
  explicit TProgramTempGuard(const std::string& Folder) : FBefore(TempDir()) { SetTempDir(Folder); }
  ~TProgramTempGuard() { SetTempDir(FBefore); }
  TProgramTempGuard(const TProgramTempGuard&) = delete;
  TProgramTempGuard& operator=(const TProgramTempGuard&) = delete;

 private:
  std::string FBefore;
};

// Records the messages and answers with a fixed answer (or the default).
class TRecordingDialogs final : public DialogPresenter {
 public:
  explicit TRecordingDialogs(int answer = mrNone) : FAnswer(answer), FPrevious(&Dialogs()) { SetDialogPresenter(this); }
  ~TRecordingDialogs() override { SetDialogPresenter(FPrevious); }
  int ShowTaskMessage(const TTaskMessage& msg) override {
    Shown.push_back(msg);
    return FAnswer == mrNone ? DefaultAnswer(msg) : FAnswer;
  }
  std::vector<TTaskMessage> Shown;

 private:
  int FAnswer;
  DialogPresenter* FPrevious;
};

// A log file's windows-1251 bytes as UTF-8.
inline std::string ReadLogUtf8(const std::string& path) { return Cp1251ToUtf8(ReadWholeFile(path)); }

}  // namespace zavek
