#pragma once
// The control run of the main window's control page: the checks that must
// pass before a run, in their fixed order and with their messages, the run
// itself, the questions after it and the clean-up that every exit from the
// lock on passes through. What it needs of the main window, the project and
// the application is the narrow host below, so the order is tested with a
// fake and the main window implements the host.
//
//   TMainWindowRunHost host(window);   // the main window's side
//   RunLogicControl(host);
#include <cstdint>
#include <string>
#include <vector>

#include "services/AppParams.h"

namespace zavek {

class IControlRunHost {
 public:
  virtual ~IControlRunHost() = default;
  virtual TAppMode Mode() = 0;
  virtual bool Embedding() = 0;
  virtual bool ModeSilent() = 0;
  virtual bool ControlSilens() = 0;
  virtual bool AlwaysShowSignMsgs() = 0;

  // "Out" and "Temp" writable, with the user's retry; false: given up.
  virtual bool ProgramDirsWritable() = 0;
  // A reference file of "Sprav" that exists can be opened, with the user's
  // retry; false: stopped.
  virtual bool ReferenceFileAccessible(const std::string& RelativePath) = 0;
  // The project's CFG lock and the folder watchers.
  virtual void LockControlFile() = 0;
  virtual void UnlockControlFile() = 0;
  virtual void WatchersOff() = 0;
  virtual void WatchersOn() = 0;
  virtual void RefreshSessions() = 0;

  // The carrier pre-check applies (ПЛ, not a carrier check by inventory).
  virtual bool CarrierCheckApplies() = 0;
  virtual bool AllHashCalculated() = 0;
  // Marks the clashes; then the archive paths of the marked files in the
  // projects' order (every clashing file).
  virtual void PrepareArchiveNames() = 0;
  virtual std::vector<std::string> ClashingArchives() = 0;
  // The per-carrier entries of the log.
  virtual void LogCarrierClashes() = 0;

  // The inventory templates and the protocol templates; false: the cause is
  // in the error list.
  virtual bool InventoryTemplateED() = 0;
  virtual bool InventoryTemplateExpansion() = 0;
  virtual bool ProtocolTemplatesExist() = 0;
  virtual std::string ErrorListText() = 0;
  virtual void ClearErrorList() = 0;

  virtual void ClearCorruptedMarks() = 0;
  virtual bool HasFilesToControl() = 0;
  // The free-space condition of the logical control; false: refused (the
  // monitor has told the user).
  virtual bool FreeSpaceForControl() = 0;
  virtual void CreateSessionFolder() = 0;
  virtual bool ShowDialogLogicControl() = 0;
  // "Параметры контроля": 1 starts the run.
  virtual int ControlParams() = 0;
  virtual bool WritesToDB() = 0;
  virtual int AppStatus() = 0;
  // "Ошибка подключения к БД. Подключение к БД по реквизитам: …" with the
  // password masked.
  virtual void LogDBConnectFailure() = 0;
  virtual bool UploadFlagFromProject() = 0;
  // The project's run; raises ESQLBDException, TErrorLoadXMLException or
  // anything else.
  virtual void Run() = 0;
  virtual bool WorkAsKO() = 0;
  virtual void ShowControlPage() = 0;
  virtual bool SubstantialDiscrepancies() = 0;
  virtual void WorkEnd() = 0;
  // "Из %d записей …" of the run.
  virtual std::string UploadText() = 0;
  virtual void ShowUploadResult() = 0;
  virtual void ClearUploadInfo() = 0;
  virtual void Log(const std::string& Text) = 0;
};

// The two lists of the clash message for the archives' paths: the data-file
// names and the archive paths, quoted and comma-separated, the eighth and
// later replaced by "...".
struct TArchiveClashLists {
  std::string DataFiles;
  std::string Archives;
};
TArchiveClashLists ArchiveClashLists(const std::vector<std::string>& ArchivePaths);

// The run from the control page; any failure other than the two the run
// reports itself leaves it after the clean-up.
void RunLogicControl(IControlRunHost& Host);

}  // namespace zavek
