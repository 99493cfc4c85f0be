#pragma once
// The main window's commands around the CFG, without Qt: the CFG load with
// its trial load and its recent list of five, the comparison with reference
// metadata, the clearing of the current session and the mode of the date
// prefix for time values, and the metadata editor's mode. What they need of
// the window, the project and the dialogs is the narrow host below.
//
//   TMainWindowCommands commands(host);
//   if (commands.LoadCfg(path)) ...;
//   commands.CompareCfg();
//   commands.RunCfgEditorMode();
#include <optional>
#include <string>
#include <vector>

#include "services/AppParams.h"

namespace zavek {

class TMDProject;

class IMainWindowCommandsHost {
 public:
  virtual ~IMainWindowCommandsHost() = default;
  // The parameters file has named a CFG (the run parameters' ConfigLoaded).
  virtual bool ConfigLoaded() = 0;
  // Some carrier holds files and the left tree of the first page has rows.
  virtual bool HasLoadedFiles() = 0;
  // A new session; KeepFiles keeps the data files loaded before.
  virtual void NewSession(bool KeepFiles) = 0;
  virtual bool FileExists(const std::string& Path) = 0;
  // The CFG file name the project carries.
  virtual std::string ProjectCfgFile() = 0;
  virtual void SetProjectCfgFile(const std::string& Path) = 0;
  // A temporary project loads the file with its structure check, the log
  // off meanwhile; false when it fails.
  virtual bool TrialLoad(const std::string& Path) = 0;
  // The project loads the file and builds its model; false when refused.
  // Raises ExceptionCheckCFG when the CFG fails its check, anything else on
  // other failures.
  virtual bool Load(const std::string& Path) = 0;
  // The wizard status's CFG path ("" clears it).
  virtual void SetWizardCfgPath(const std::string& Path) = 0;
  // After a load: the session information records the CFG and its SHA-512
  // hash, the wizard status starts the ordinary work (smDefault3462) with no
  // task done yet.
  virtual void RecordLoadedCfg(const std::string& Path) = 0;
  // The caption and the actions follow the project.
  virtual void ProjectChanged() = 0;
  // The project emptied: its model, links, data sets and its CFG file name.
  virtual void CleanProject() = 0;

  // The CFG lock of the project.
  virtual void LockCfg() = 0;
  virtual void UnlockCfg() = 0;
  // "Загрузка эталонных метаданных": the reference file; none when cancelled.
  virtual std::optional<std::string> ChooseReferenceCfg() = 0;
  // Loads the reference and compares the project's metadata (loaded from
  // Current) with it, then shows the result window, each list headed by its
  // file's path; raises when the reference does not load.
  virtual void CompareWith(const std::string& Current, const std::string& Reference) = 0;
  // The window forgets the CFG it named: its caption and its reload.
  virtual void ForgetCurrentCfg() = 0;
  // The project's stored hash of its CFG file follows its file name.
  virtual void UpdateProjectCfgHash() = 0;
  // The project empties every collection (its data sets, links, lists).
  virtual void FullClearProject() = 0;
  // The window's handlers of the project's and the carriers' events, taken
  // off while the metadata editor works on the project (the window would
  // otherwise show the editor's half-made project) and bound again after.
  virtual void DetachWindowEvents() = 0;
  virtual void BindWindowEvents() = 0;
  // "Редактор метаданных" on the current project, modal; freed when it
  // returns, also when it raises.
  virtual void ShowMetadataEditor() = 0;

  // A yes/no question; true for "Да".
  virtual bool Confirm(const std::string& Text) = 0;
  virtual void ShowError(const std::string& Text) = 0;
  virtual void Log(const std::string& Text) = 0;
};

// What a load records in the project: the session information names the
// CFG with its SHA-512 hash (empty when the file does not read), and the
// wizard status starts the ordinary work (smDefault3462) with no task done
// yet.
void RecordLoadedCfg(TMDProject& Project, const std::string& Path);

class TMainWindowCommands {
 public:
  static constexpr size_t kRecentCfgs = 5;

  explicit TMainWindowCommands(IMainWindowCommandsHost& Host) : FHost(Host) {}

  // Loads a CFG into the current project (after a trial load); false when
  // it did not load, the previous CFG file name back then. A loaded CFG
  // starts a session of its own: the project knows the file and its hash,
  // so the session can be cleared and set up at once.
  bool LoadCfg(const std::string& Path);
  // "Перечитать": the project emptied and its CFG loaded again; false when
  // the project names no CFG (then nothing is emptied) or the load failed
  // (the project keeps the name, so a second try can follow).
  bool ReloadCfg();
  // The recent CFGs, the newest first; at most five, each once.
  const std::vector<std::string>& RecentCfgs() const { return FRecent; }
  void SetRecentCfgs(std::vector<std::string> Items);
  // The CFG path of the last load ("" before one).
  const std::string& CurrentCfg() const { return FCurrentCfg; }
  void SetCurrentCfg(const std::string& Path) { FCurrentCfg = Path; }

  // "Сверка метаданныx с эталонными": the reference file, the comparison,
  // the result window; a reference that does not load is reported and the
  // file is asked for again. The log entry is written on every way out.
  void CompareCfg();

  // "Очистить текущий сеанс": after "Да" a new session without the files.
  // True when it was cleared.
  bool ClearCurrentSession();

  // The metadata editor's mode (work-mode choice 4 and the first page's
  // editor button): the session and the project emptied, the CFG locked and
  // the window's events taken off while "Редактор метаданных" is open;
  // afterwards, also when the editor fails, the events bound again, the
  // project emptied again, the lock released and a new session begun. An
  // editor that failed is logged and told; false then.
  bool RunCfgEditorMode();

  // The mode of the date prefix for time values after a work-mode choice:
  // 0 when the operation modes add the date to the time and the work mode
  // is not apmZAVEKTORV, 2 otherwise.
  static int DatePrefixMode(bool FlagDateAddToTime, TAppMode Mode);
  // The project's date prefix set as DatePrefixMode says, for the run's
  // work mode.
  static void ApplyDatePrefixMode(TMDProject& Project, const TAppParams& Params);
  // A choice that sets a session up (a chapter's or a request's CFG,
  // carrier control) applies the date prefix, and the protocols tell the
  // information messages as the run's parameters say; other choices change
  // nothing.
  static void ApplyWorkModeChoice(int Code, TMDProject* Project, const TAppParams& Params);

 private:
  void Remember(const std::string& Path);

  IMainWindowCommandsHost& FHost;
  std::vector<std::string> FRecent;
  std::string FCurrentCfg;
};

}  // namespace zavek
