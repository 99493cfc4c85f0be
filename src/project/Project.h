#pragma once
// The root of a control project: what a user prepares for a control session,
// built from a loaded CFG, written back as CFG rows, kept as "Project.xml",
// watched for changes of its CFG file and run.
//
// The CFG watch: the project keeps the SHA-512 of its CFG file as loaded and
// watches the file's folder through the one program-wide watcher. Dialogs
// suspend the watch by a lock count (LockControlFile/UnLockControlFile in
// pairs); when the last lock goes, a change made meanwhile shows as a hash
// difference and the user is asked whether to go on or restart. All of it
// runs on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "project/DataSetList.h"
#include "project/MasterStepStatus.h"
#include "project/OperationModes.h"
#include "project/SessionInfo.h"
#include "project/SessionParamsMTE.h"
#include "project/base/MDObj.h"

namespace zavek {

class IProjectLinks;
class ISessionProject;
class TMetadataTAMBRIX;
class TMDDataSet;
class TOperationMetadata;
class TShellNotification;

// The main form's message that closes the active modal form and reopens the
// work-mode and CFG choice.
constexpr int kMsgChooseOtherCfg = 1035;

class TMDProject : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDProject();
  ~TMDProject() override;

  // ---- Owned parts
  TMDSessionPatamsMTE& SessionPatamsMTE() { return *FSessionPatamsMTE; }
  TMDMasterStepStatus& MasterStep() { return *FMasterStep; }
  TMDSessionInfo& SessionInfo() { return *FSessionInfo; }
  TMetadataTAMBRIX& MDTambrix() { return *FMDTambrix; }
  TMDOperationModes& OperationModes() { return *FOperationModes; }
  TMDDBWriteInfo& DBWriteInfo() { return *FDBWriteInfo; }
  // The requested and the external data sets; owned by the project but not
  // among its own children.
  TMDCollectDS& ListDS() { return *FListDS; }
  TMDCollectDSKO& ListDSKO() { return *FListDSKO; }

  // ---- Lookups
  int CountDataSet() const { return FListDS->Count(); }
  // The first requested data set with the identifier (exact); external data
  // sets are not searched.
  TMDDataSet* FindDS(const std::string& AValue) const;
  TMDDataSet* FindDSByMDName(const std::string& AValue) const;
  int FindDSIndexByMDName(const std::string& AValue) const;
  // "VDATASET" and the first three-digit number from 001 that no requested
  // data set carries as its name.
  std::string GenVirtualDSName() const;

  const std::string& MetadataFileName() const { return FMetadataFileName; }
  void SetMetadataFileName(const std::string& Value) {
    if (FMetadataFileName != Value) FMetadataFileName = Value;
  }
  // SHA-512 of the CFG file at load, 128 lower-case hex digits; empty when
  // none was taken.
  const std::string& HashCfgFileInClass() const { return FHashCfgFileInClass; }
  bool ForEditor = false;

  std::function<void(TMDProject&)> OnLoadCFGFile;
  std::function<void(TMDProject&)> OnBuildTambrix;

  // ---- Loading
  // Loads a CFG file into the facade for the editor or for a run. The run
  // parameter LogUndepSave is on for the duration and restored on every
  // path. An unreadable file gives false, or with OldChecker raises
  // TErrorLoadCFGException; a failed logical check passes on.
  bool LoadMetadataTambrix(const std::string& AFileName, bool ForDesigner, bool OldChecker);
  // Builds the project from the facade's loaded metadata.
  void BuildMDTambrix();

  // ---- Control run
  // The operation links as a run sees them (not owned); nullptr: none.
  IProjectLinks* Links = nullptr;
  // The session runner over the project's facade.
  TOperationMetadata& OperationMetadata() { return *FOperationMetadata; }
  // The project as the session sees it.
  ISessionProject& SessionFace() { return *FSessionFace; }
  // Writes the CFG copy, loads it and hands the run-time objects what the
  // project knows; runs once per run. False when the preparation failed
  // (logged and shown) or was declined.
  bool PrepareRun();
  bool Run(bool WithPrepare);
  // Saves the session's service files once per run; a second call in the
  // same run saves nothing, a third saves again.
  void CalcResult();
  // The loaded metadata's session parameters take the protocol switches.
  void InitSeansParam();
  // Every linked file has its computed hash; with AddToLog each one missing
  // is logged, else the first ends the walk.
  bool CheckHashInSession(bool AddToLog);
  // The project's CFG rows, regenerated on every read.
  TCfgRows ResultMetaData() const;
  // The rows as an 8-bit CFG file with CR LF line ends.
  void SaveAsCFG(const std::string& AFileName, bool WithoutDisabledLinks);
  // The folder of the executable's "mdata.dat".
  static std::string CfgCopyFileName();
  bool IsPrepared() const { return FIsPrepared; }
  bool IsCalcResult() const { return fCalcResult; }

  // ---- CFG watch
  void LockControlFile();
  void UnLockControlFile();
  void CheckLockCount();
  void UpdateHASHForCFG();
  // True when there is no difference to report: no file, no stored hash, or
  // an equal hash.
  bool CheckDifferentHASH();
  bool ReloadCFG(const std::string& FileName, bool PrevSession);
  bool ReloadDeletedCFG(const std::string& FileName);
  int LockCount() const { return fLockCount; }
  // The program-wide watcher bound to this project; nullptr when the program
  // has no main thread queue to deliver its events.
  TShellNotification* Shell();

  void Reset() override;
  void Clean();

 private:
  friend struct TMDProjectAccess;
  void ShellFileUpdate(const std::string& Name);
  void UnbindShell();
  std::string CurrentCfgFileName() const;
  void ShellItemGone();
  bool RestartWithCfg(const std::string& FileName);

  std::unique_ptr<TMDSessionPatamsMTE> FSessionPatamsMTE;
  std::unique_ptr<TMDMasterStepStatus> FMasterStep;
  std::unique_ptr<TMDSessionInfo> FSessionInfo;
  std::unique_ptr<TMetadataTAMBRIX> FMDTambrix;
  std::unique_ptr<TMDOperationModes> FOperationModes;
  std::unique_ptr<TMDDBWriteInfo> FDBWriteInfo;
  std::unique_ptr<TMDCollectDS> FListDS;
  std::unique_ptr<TMDCollectDSKO> FListDSKO;
  std::unique_ptr<TOperationMetadata> FOperationMetadata;
  std::unique_ptr<ISessionProject> FSessionFace;
  bool FIsPrepared = false;
  bool fCalcResult = false;
  std::string FMetadataFileName;
  std::string FHashCfgFileInClass;
  bool fStopCheckFile = false;
  int32_t fLockCount = 0;
  // A probe project that only proves a CFG loads never takes the watcher.
  bool FNoWatch = false;
};

// Frees the program-wide watcher (program end); the next Shell() makes a new
// one on the main thread queue then installed.
void FreeProjectShell();

}  // namespace zavek
