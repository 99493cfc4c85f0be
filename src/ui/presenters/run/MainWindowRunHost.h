#pragma once
// The main window's side of the control run: the run's host over the
// application object, its current project and carriers, with the few things
// only the window has (its folder watches, its pages, the free-space guard,
// the dialogs) given as hooks, so the run from the control page and the
// batch load from an XML job use one host.
//
//   TMainWindowRunHost host(app, project, params, window.RunSide());
//   RunLogicControl(host);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/presenters/common/FreeSpace.h"
#include "ui/presenters/run/ControlRun.h"

namespace zavek {

class TMDApplicationInit;
class TMDFile;
class TMDProject;

// The files a run will read: every file linked to an external data set of
// an enabled link or the default link, each once, in link order.
std::vector<TMDFile*> ControlRunLinkedFiles(TMDProject& Project);
// Every linked file has a usable hash: none empty, none corrupted, none the
// text a stopped calculation leaves.
bool ControlRunAllHashCalculated(TMDProject& Project);
// The sizes condition 5 of the free-space guard is armed with: archive
// members apart from plain files, and the largest member.
struct TControlRunSizes {
  TSizesForCheck Sizes;
  int64_t MaxArchFileSize = 0;
};
TControlRunSizes ControlRunSizes(TMDProject& Project);
// "Из %d записей … сессию "%s" …" with the project's counters and the folder
// of the main protocol.
std::string ControlRunUploadText(int64_t AllRows, int64_t ErrorRows, const std::string& ProtocolNameDM);

class TMainWindowRunHost final : public IControlRunHost {
 public:
  // The window's part; a hook left empty does nothing (a run without that
  // part of the window), the free-space hook passes and the dialog hook
  // starts.
  struct TWindowSide {
    std::function<void(bool On)> SetWatches;
    std::function<void()> RefreshSessions;
    std::function<void()> ShowControlPage;
    std::function<bool(const TControlRunSizes& Sizes)> FreeSpaceForControl;
    // "Параметры контроля"; 1 starts the run.
    std::function<int()> ControlParams;
    std::function<void()> ShowUploadResult;
    // "Завершить работу": the window closes with OK.
    std::function<void()> WorkEnd;
    bool ShowDialogLogicControl = true;
  };

  // Params: the run's parameters, which outlive the host.
  TMainWindowRunHost(TMDApplicationInit& App, TMDProject& Project, const TAppParams& Params, TWindowSide Side);

  TAppMode Mode() override;
  bool Embedding() override;
  bool ModeSilent() override;
  bool ControlSilens() override;
  bool AlwaysShowSignMsgs() override;
  bool ProgramDirsWritable() override;
  bool ReferenceFileAccessible(const std::string& RelativePath) override;
  void LockControlFile() override;
  void UnlockControlFile() override;
  void WatchersOff() override;
  void WatchersOn() override;
  void RefreshSessions() override;
  bool CarrierCheckApplies() override;
  bool AllHashCalculated() override;
  void PrepareArchiveNames() override;
  std::vector<std::string> ClashingArchives() override;
  void LogCarrierClashes() override;
  bool InventoryTemplateED() override;
  bool InventoryTemplateExpansion() override;
  bool ProtocolTemplatesExist() override;
  std::string ErrorListText() override;
  void ClearErrorList() override;
  void ClearCorruptedMarks() override;
  bool HasFilesToControl() override;
  bool FreeSpaceForControl() override;
  void CreateSessionFolder() override;
  bool ShowDialogLogicControl() override { return FSide.ShowDialogLogicControl; }
  int ControlParams() override;
  bool WritesToDB() override;
  int AppStatus() override;
  void LogDBConnectFailure() override;
  bool UploadFlagFromProject() override;
  void Run() override;
  bool WorkAsKO() override;
  void ShowControlPage() override;
  bool SubstantialDiscrepancies() override;
  void WorkEnd() override;
  std::string UploadText() override;
  void ShowUploadResult() override;
  void ClearUploadInfo() override;
  void Log(const std::string& Text) override;
  // Whether the project's run was reached and ended well (the hidden run's
  // exit status); false when a check before it stopped the run.
  bool RunSucceeded() const { return FRunSucceeded; }

 private:
  // A template of "Forms" that is there and loads; else its cause goes to
  // the error list.
  bool FormTemplate(const char* Name);
  TMDApplicationInit& FApp;
  TMDProject& FProject;
  const TAppParams& FParams;
  TWindowSide FSide;
  bool FRunSucceeded = false;
};

}  // namespace zavek
