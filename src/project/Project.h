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
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "project/DSLink.h"
#include "project/DataSetList.h"
#include "project/MasterStepStatus.h"
#include "project/OperationModes.h"
#include "project/SessionInfo.h"
#include "project/ProjectRoot.h"
#include "project/SessionParamsMTE.h"
#include "vocabulary/MDObj.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IFileHashTool;
class ISessionProject;
class TCommentedObject;
class TFLOutInfo;
class TMDEOperation;
class TMDReport;
class TMetadataTAMBRIX;
class TMDDataSet;
class TMDOMetadata;
class TMTEParams;
class TOperationMetadata;
class TRunContext;
class TRunFolders;
class TAppParams;
class TShellNotification;

// The names of the default link's placeholder data sets.
inline constexpr const char* kDefaultDataSetBase = "DEFAULT_DATASETBASE";
inline constexpr const char* kDefaultDataSetKO = "DEFAULT_DATASETKO";

// The folder (with its delimiter) whose "invtempled.dat" and
// "invtempled_css.dat" make the electronic-document inventory of a session,
// "attachED.html"; empty: the program's "Forms/".
void SetInventoryFormsFolder(const std::string& Folder);

// What the wizard shows of a project: epsEdit once it has a requested data
// set; epsFinished belongs to the wizard's pages, not to the project.
enum enumProjectStatus : uint8_t { epsNone, epsEdit, epsFinished };

// The main form's message that closes the active modal form and reopens the
// work-mode and CFG choice.
constexpr int kMsgChooseOtherCfg = 1035;

class TMDProject : public TMDObj, public IMDProjectRoot {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // Params: the run parameters the project is made for (start-up's, or those
  // of the run its owner works in), which must outlive it. Its metadata is
  // read for them, its CFG loads follow their switches and its new data sets
  // their work mode.
  explicit TMDProject(TAppParams& Params);
  ~TMDProject() override;

  TAppParams& RunParams() const { return FParams; }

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
  // The operation links; like the data-set lists, owned but not children.
  TMDCollectLinks& Links() const { return *FLinks; }
  // The operation for documents of arbitrary structure, with its
  // placeholder reference.
  TMDDSLink& DefaultLink() const { return *FDefaultLink; }
  // Lines the project file keeps as repeated "ItemLogMetadata" parameters.
  std::vector<std::string> ListLogMetadata;

  // ---- Lookups
  int CountDataSet() const { return FListDS->Count(); }
  int CountListLink() const { return FLinks->Count(); }
  TMDDatasetBase* GetDataset(int Index) const { return FListDS->GetDataset(Index); }
  TMDDSLink* GetDSLink(int Index) const {
    return Index < 0 || Index >= FLinks->Count() ? nullptr : FLinks->GetItemLink(Index);
  }
  // The supervised organisation as the session info names it: the name,
  // its registration number, the branch and the branch's number.
  std::string GetKOFullName() const;
  // At least one requested data set and at least one link.
  bool IsExistsMetadata() const { return CountDataSet() > 0 && CountListLink() > 0; }
  // No link has a file linked.
  bool IsEmpty() const { return FLinks->IsEmpty(); }
  enumProjectStatus StatusProject() const { return CountDataSet() > 0 ? epsEdit : epsNone; }
  // The code page of the files read through the reference, as the first
  // enabled link that holds it resolves it; pcNONE when none does.
  enumPageCode FindPageCodeForDSKOByUrl(const TMDDatasetURL* Value) const;
  // The express control needs the accounts and the demands, each with its
  // external data set holding linked files.
  bool EnabledExpressControl() const;
  // The row totals of the executed operations of the last session; true
  // when a data set has substantial non-conformities or skipped rows, or
  // when a closing conversion lost or gained rows.
  bool GetErrorStatInfo();
  int64_t StatRowErrCount() const { return fRowCountDS; }
  int64_t StatAllRowCount() const { return fRowCountDSKO; }
  // The first requested data set with the identifier (exact); external data
  // sets are not searched.
  TMDDataSet* FindDS(const std::string& AValue) const override;
  TMDDataSetKO* GetItemDSKOByID(const std::string& Id) const override;
  TMDDataSetKO* GetItemsDSKOByName(const std::string& MDName) const override;
  // Every view registered for field links follows the change.
  void UpdateFieldLinkView(TMDObj& Link, TViewUpdateAction Action) override;
  // The views of the requested data sets, the external ones, the field
  // links and the link charts.
  TControlView& ControlListDSBase() { return *fControlListDSBase; }
  TControlView& ControlListDSKO() { return *fControlListDSKO; }
  TControlView& ControlListFildsLink() { return *fControlListFildsLink; }
  TControlView& ControlOrgLink() { return *fControlOrgLink; }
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
  // Loads a CFG file into the facade for the editor or for a run. The
  // project's run parameter LogUndepSave is on for the duration and restored
  // on every path. An unreadable file gives false, or with OldChecker raises
  // TErrorLoadCFGException; a failed logical check passes on.
  bool LoadMetadataTambrix(const std::string& AFileName, bool ForDesigner, bool OldChecker);
  // Builds the project from the facade's loaded metadata.
  void BuildMDTambrix();
  // The facade's structure, when the project was built from it, is kept by
  // the project before the facade loads another: the project's objects
  // read their CFG comments from it.
  void KeepBuiltMetadata();

  // ---- Editing
  // An empty data set appended to the requested or the external ones; a
  // requested one writes where the project's work mode sends new data sets.
  TMDDatasetBase& AddNewDatasetBase();
  TMDDataSetKO& AddNewDatasetKO();
  // Links the external data set to the requested one it was made from (its
  // ParentDatasetId), in TargetLink or in a new link, with a field link for
  // every requested field the external set has by name. nullptr, and no new
  // link, when that requested data set is not in the project.
  TMDDSLink* AvtoCreateDSLink(TMDDataSetKO& DSKO, TMDDSLink* TargetLink);
  // Every disabled link goes, last first; a disabled default link is
  // emptied instead.
  void DeleteDisabledOperation();
  // Every data set becomes free; with AFull the data sets of every link are
  // taken into use again.
  void PrepareEnabledDS(bool AFull);
  void ClearPropEnabledDS();
  // Every link drops its field links.
  void ClearLinks();

  // ---- Control run
  // The session runner over the project's facade in the run's context; made
  // on first use, and again for another run's context.
  TOperationMetadata& OperationMetadata(TRunContext& Context);
  // The project as the session sees it.
  ISessionProject& SessionFace() { return *FSessionFace; }
  // Writes the CFG copy, loads it and hands the run-time objects what the
  // project knows; runs once per run. False when the preparation failed
  // (logged and shown) or was declined.
  bool PrepareRun(TRunContext& Context);
  bool Run(bool WithPrepare, TRunContext& Context);
  // Saves the session's service files once per run; a second call in the
  // same run saves nothing, a third saves again. The files go to the run's
  // session folder.
  void CalcResult(const TRunContext& Run);
  // The loaded metadata's session parameters take the protocol switches.
  void InitSeansParam();
  // Every run-time data set of the executed operations takes the operation
  // modes' switches 3 to 7 as its five run switches.
  void InitRunVars();
  // Each enabled link hands its run-time objects to the executed operation
  // at its position; a copy whose operations do not match the enabled links
  // raises. The project's own thread settings go into the run's pipeline
  // settings.
  void PrepareMDTambrixForRun(TMetadataTAMBRIX* MetadataTAMBRIX, TMTEParams& Pipeline);
  void PrepareArchiveNameMatchesDirName();
  // The facade loads the wizard's CFG (BasicMetadata) or the project's run
  // copy, written first when not BasicMetadata; the log stays quiet.
  void LoadMetadataByCarrier(bool BasicMetadata);
  // The loaded metadata's unknown files: those of the default link's
  // external placeholder and of the virtual operations.
  void InitFilesUnknown();
  // Every linked file has its computed hash; with AddToLog each one missing
  // is logged, else the first ends the walk.
  bool CheckHashInSession(bool AddToLog);
  // The project's CFG rows, regenerated on every read.
  TCfgRows ResultMetaData() const;
  // The rows as an 8-bit CFG file with CR LF line ends; with
  // WithoutDisabledLinks those of a copy of the project without its
  // disabled links.
  void SaveAsCFG(const std::string& AFileName, bool WithoutDisabledLinks);
  // The rows written to a temporary CFG and checked by a new facade with
  // the three switches; the file (in TempFolder, the run's service folder)
  // is deleted whatever happens.
  bool CheckCurrMetadata(bool WithoutExpressionControl, bool WithoutMessage, bool OldChecker,
                         const std::string& TempFolder);
  // The comment source of the file-settings section (the loaded
  // metadata's); none when not built from one.
  const TCommentedObject* CommentCfg() const { return fCommentCfg; }
  // The run copy: "mdata.dat" in the executable's folder, unless another
  // file was named (tests, whose processes share that folder); an empty name
  // brings the default back.
  static std::string CfgCopyFileName();
  static void SetCfgCopyFileName(const std::string& FileName);
  // The electronic-document inventory of today and the organisation: the
  // documents of every link with linked files, then of the default link,
  // written by the inventory Report into FilePath; the report's resources
  // are emptied before and after.
  void SaveManualDocTo(const std::string& FilePath, TMDReport& Report);
  // The files of the session folder and of the session's carriers with
  // their hashes in the folder's "HInfo.dat"; Tool computes the folder's
  // hashes (none: the program's integrity tool). Nothing while the run has
  // no session folder.
  void SaveHInfo(const TRunFolders& Folders, IFileHashTool* Tool = nullptr);

  // ---- Output info of a finished session
  // Completes the session folder's "OutInfo.xml" and adds the session to
  // "SessionsDSInfo.xml" beside the program; nothing without an
  // "OutInfo.xml" (or while the run has no session folder). The result
  // task of a run calls it.
  void SaveOutInfo(const TRunFolders& Folders);
  // The session's operations as "<external ids> -> <id>" items joined by
  // ";" (8-bit). When the records are all virtual it is rebuilt from the
  // session folder's "Project.xml", which may then change together with
  // OutInfo's count of data sets that did not pass.
  std::string GetOutInfoOperationsDescr(TFLOutInfo& OutInfo, const std::string& SessionFolder);
  // "<external ids> -> <first data set id>" of a run-time operation (8-bit).
  static std::string GetOperationDescr(TMDEOperation& Operation);
  // A record for the documents of arbitrary structure; false when the
  // default link has not both placeholders.
  bool AppendInfoDefaultLinkIntoOutinfoXML(TFLOutInfo* OutInfo);
  // Records for the files of the virtual data sets; false when there are none.
  bool AppendInfoVirtualLinksIntoOutinfoXML(TFLOutInfo& OutInfo);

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
  // The children, both name lists and every collection emptied.
  void FullClear();

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;

 private:
  friend struct TMDProjectAccess;
  // The non-virtual enabled links: the operations of a run copy.
  std::vector<TMDDSLink*> RunLinks() const;
  // Every virtual external reference of a virtual link that names a virtual
  // requested data set, with that data set.
  void ForEachVirtualReference(const std::function<void(const TMDDatasetBase&, const TMDDatasetURL&)>& f) const;
  // The rows with or without the disabled links.
  TCfgRows ResultRows(bool WithoutDisabledLinks) const;
  // The data sets of the class (requested or external) the rows write, each
  // once, in the order the links use them.
  std::vector<const TMDObj*> GetUsedDataSets(const std::string& ClassName, bool WithoutDisabledLinks) const;
  void ShellFileUpdate(const std::string& Name);
  void UnbindShell();
  std::string CurrentCfgFileName() const;
  void ShellItemGone();
  bool RestartWithCfg(const std::string& FileName);

  TAppParams& FParams;
  std::unique_ptr<TMDSessionPatamsMTE> FSessionPatamsMTE;
  std::unique_ptr<TMDMasterStepStatus> FMasterStep;
  std::unique_ptr<TMDSessionInfo> FSessionInfo;
  std::unique_ptr<TMetadataTAMBRIX> FMDTambrix;
  std::unique_ptr<TMDOperationModes> FOperationModes;
  std::unique_ptr<TMDDBWriteInfo> FDBWriteInfo;
  std::unique_ptr<TMDCollectDS> FListDS;
  std::unique_ptr<TMDCollectDSKO> FListDSKO;
  std::unique_ptr<TMDCollectLinks> FLinks;
  std::unique_ptr<TControlView> fControlListDSBase = std::make_unique<TControlView>();
  std::unique_ptr<TControlView> fControlListDSKO = std::make_unique<TControlView>();
  std::unique_ptr<TControlView> fControlListFildsLink = std::make_unique<TControlView>();
  std::unique_ptr<TControlView> fControlOrgLink = std::make_unique<TControlView>();
  std::unique_ptr<TMDDSLink> FDefaultLink;
  TDataSetsByName StrListForDS, StrListForDSKO;
  const TCommentedObject* fCommentCfg = nullptr;
  // The structures the project was built from, kept while it lives.
  const TMDOMetadata* FBuiltFrom = nullptr;
  std::vector<std::unique_ptr<TMDOMetadata>> FBuiltMetadata;
  std::unique_ptr<TOperationMetadata> FOperationMetadata;
  std::unique_ptr<ISessionProject> FSessionFace;
  bool FIsPrepared = false;
  bool fCalcResult = false;
  int64_t fRowCountDS = 0;
  int64_t fRowCountDSKO = 0;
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
