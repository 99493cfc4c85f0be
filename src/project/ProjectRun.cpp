// The control run of a project: preparation, start and the saving of the
// session's service files.
#include <array>

#include "Common/kernel/StrUtilsA.h"
#include "Common/system/Base64FileList.h"
#include "integrity/HashTool.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "project/ProjectTask.h"
#include "project/sessionside/SessionAdapters.h"
#include "project/sessionside/SessionFacade.h"
#include "project/SessionMetadata.h"
#include "project/WorkAnimate.h"
#include "integrity/EDocInventory.h"
#include "carriers/MasterFileLink.h"
#include "reports/TemplateReport.h"
#include "reports/TemplateSource.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "session/ControlSession.h"
#include "session/RunContext.h"

namespace zavek {

namespace {

// The animation is stopped however the work ends.
struct TAnimateGuard {
  // Tying start and stop to one object's lifetime also covers an exception leaving the block.
  explicit TAnimateGuard(const std::string& Caption) { StartWorkAnimate(Caption); }
  ~TAnimateGuard() { StopWorkAnimate(); }
};

}  // namespace

namespace {
// The function's static is one value for the whole process, so an override set through any project
// applies to all of them.
std::string& CfgCopyOverride() {
  static std::string name;
  return name;
}
}  // namespace

std::string TMDProject::CfgCopyFileName() {
  return CfgCopyOverride().empty() ? IncludeTrailingPathDelimiter(ProgramFolder()) + "mdata.dat" : CfgCopyOverride();
}

// An empty name drops the override, and CfgCopyFileName goes back to mdata.dat in the program
// folder.
void TMDProject::SetCfgCopyFileName(const std::string& FileName) { CfgCopyOverride() = FileName; }

// Writes into the metadata FMDTambrix holds at the moment, so PrepareRun calls it after
// LoadMetadata; values set before the load would go to the metadata being replaced. Without
// metadata it does nothing.
void TMDProject::InitSeansParam() {
  TMDOMetadata* md = FMDTambrix->Metadata();
  if (!md) return;
  TMDOSessionParams& sp = md->SessionParams();
  const TMDOperationModes& om = *FOperationModes;
  sp.ProtocolWarnOn = om.ProtocolWarnOn;
  sp.SetProtocolNesootvOn(om.ProtocolNesootvOn);
  sp.ProtocolHeader = om.ProtokolVar1;
  sp.ProtocolPIExist = om.ProtokolVar2;
  sp.ProtocolInformOn = om.ProtocolInformOn;
  sp.ProtocolDwnLst = om.ProtokolVar8;
  sp.ProtocolRuleChangedCount = om.ProtocolRuleChangedCount;
  sp.StartMode = FMasterStep->StartMode;
  // An empty list leaves the one in the loaded metadata as it is instead of wiping it.
  if (!om.ListRuleChanged.empty()) sp.ListRuleChanged = om.ListRuleChanged;
}

// Gives every data set of every loaded operation the same five flags. Like InitSeansParam it must
// follow the load, and it does nothing when the executor is absent or of another type.
void TMDProject::InitRunVars() {
  TMDOMetadata* md = FMDTambrix->Metadata();
  auto* exec = md ? dynamic_cast<TMDEOperations*>(md->OperationsExec()) : nullptr;
  if (!exec) return;
  const TMDOperationModes& om = *FOperationModes;
  // The order is positional: index 0 takes ProtokolVar3 and index 4 takes ProtokolVar7.
  const std::array<bool, 5> vars{om.ProtokolVar3, om.ProtokolVar4, om.ProtokolVar5, om.ProtokolVar6, om.ProtokolVar7};
  for (int i = 0; i < exec->Count(); ++i) {
    TMDEDataSets& sets = exec->Items(i)->DataSets();
    for (int d = 0; d < sets.Count(); ++d) sets.Items(d)->RunVars = vars;
  }
}

// Keeps one object per run context. Contexts are compared by address, so repeated calls in one run
// share the object that PrepareRun filled, while a different context replaces it and ends
// references returned earlier.
TOperationMetadata& TMDProject::OperationMetadata(TRunContext& Context) {
  if (!FOperationMetadata || &FOperationMetadata->Context() != &Context)
    FOperationMetadata = std::make_unique<TOperationMetadata>(*FMDTambrix, Context);
  return *FOperationMetadata;
}

// Turns the project into loaded metadata ready to start. A project already marked prepared returns
// true at once. The answer is false when the user declines, a task step fails or the setup around
// the task throws; failures are reported here and do not reach the caller.
bool TMDProject::PrepareRun(TRunContext& Context) {
  if (FIsPrepared) return true;
  const TAppParams& params = Context.Params();
  if (!params.Embedding && !FLinks->IsExistsEnabledLink()) {
    // A run without any enabled operation would check nothing: "Да" checks
    // them all, "Нет" declines the run.
    if (!AskConfirmation("Не выбрано ни одной операции для проверки! Проверить все?")) return false;
    // Virtual links are switched on as well, but RunLinks leaves them out later.
    for (int i = 0; i < FLinks->Count(); ++i)
      if (TMDDSLink* link = FLinks->GetItemLink(i)) link->EnabledLink = true;
  }
  bool result = true;
  try {
    TAnimateGuard animate("Формирование данных для обработки...");
    // The preparation asks the session's side about the metadata it loads:
    // unbound, that side would answer with the metadata of the last run,
    // which this load frees.
    TSessionFacadeScope bound(ProjectSessionFacade(Context), *FMDTambrix);
    // The lambda may capture the context by reference because RunProjectTask returns only after
    // the worker has ended. The steps depend on their order: the saved copy is what gets loaded,
    // the links and flags are then applied to the loaded metadata, and the readiness calculation
    // comes last to see all of it. An exception in one step skips the rest.
    std::vector<std::string> failures = RunProjectTask([this, &Context] {
      const std::string copy = CfgCopyFileName();
      SaveAsCFG(copy, true);
      KeepBuiltMetadata();
      if (!FMDTambrix->LoadMetadata(copy, true)) throw Exception("Не удалось загрузить " + copy);
      PrepareMDTambrixForRun(FMDTambrix.get(), Context.MTE());
      InitRunVars();
      InitSeansParam();
      InitFilesUnknown();
      OperationMetadata(Context).OperationsCanExecCalc_BeforeStart();
    });
    if (!failures.empty()) {
      result = false;
      ReportProjectTaskFailures("TMDProject.PrepareRun", failures);
    }
  } catch (const std::exception& e) {
    result = false;
    ReportProjectTaskFailures("TMDProject.PrepareRun", {e.what()});
  }
  // Set after a failure too, so the flag says that preparation was attempted; the returned value
  // tells whether it succeeded.
  FIsPrepared = true;
  return result;
}

// Keeps the order of FLinks, since PrepareMDTambrixForRun pairs the result with loaded operations
// by index. For example, enabled A, virtual B, disabled C and enabled D give A at 0 and D at 1.
std::vector<TMDDSLink*> TMDProject::RunLinks() const {
  std::vector<TMDDSLink*> links;
  for (int i = 0; i < FLinks->Count(); ++i)
    if (TMDDSLink* link = FLinks->GetItemLink(i); link && !link->IsVirtual && link->EnabledLink) links.push_back(link);
  return links;
}

// Applies the project's links to the operations loaded from the copy. It throws on missing
// metadata, which RunProjectTask turns into a reported failure.
void TMDProject::PrepareMDTambrixForRun(TMetadataTAMBRIX* MetadataTAMBRIX, TMTEParams& Pipeline) {
  if (!MetadataTAMBRIX) throw Exception("Неопределен экземпляр TMetadataTAMBRIX");
  TMDOMetadata* md = MetadataTAMBRIX->Metadata();
  if (!md) throw Exception("Неопределен экземпляр TMetadataTAMBRIX");
  // The user's own thread settings are the session's; defaults leave the
  // program's in force.
  if (!FSessionPatamsMTE->IsDefaultValue()) SaveToProgramMTE(*FSessionPatamsMTE, Pipeline);
  // The copy holds the enabled links alone, in order: those are the ones
  // its operations stand for.
  const std::vector<TMDDSLink*> links = RunLinks();
  auto* exec = dynamic_cast<TMDEOperations*>(md->OperationsExec());
  // Walks from the last link to the first: three links are handled as 2, 1, 0.
  for (int i = static_cast<int>(links.size()) - 1; i >= 0; --i) {
    // Link i is paired with operation i, so the link, operation and executor counts must agree
    // before indexing. With three links and two loaded operations the first pass throws, before
    // any link is prepared. With no links the loop body, and so this check, does not run.
    if (md->Operations().GetCount() != static_cast<int>(links.size()) || !exec || exec->Count() != md->Operations().GetCount())
      throw Exception("Ошибка! Загружен CFG файл с количеством операций отличным от количества подготовленных проектировщиком");
    links[static_cast<size_t>(i)]->PrepareMDTambrixForRun(*exec->Items(i));
    links[static_cast<size_t>(i)]->PrepareSharedFilesForRun(*exec->Items(i), links);
  }
  TMDOSessionParams& sp = md->SessionParams();
  sp.ProtocolWarnOn = FOperationModes->ProtocolWarnOn;
  sp.SetProtocolNesootvOn(FOperationModes->ProtocolNesootvOn);
  sp.ProtocolInformOn = FOperationModes->ProtocolInformOn;
  PrepareArchiveNameMatchesDirName();
}

void TMDProject::PrepareArchiveNameMatchesDirName() {
  if (TMDOMetadata* md = FMDTambrix->Metadata()) {
    // Counts the non-virtual data sets alone, because the loaded metadata is matched by that
    // position. Real, virtual, real in FListDS map entries 0 and 2 to loaded positions 0 and 1.
    int position = 0;
    for (int i = 0; i < FListDS->Count(); ++i) {
      TMDDatasetBase* ds = FListDS->GetDataset(i);
      if (!ds || ds->IsVirtual) continue;
      if (position < md->Datasets().GetCount()) md->Datasets().Items(position)->OwnerMD = ds;
      ++position;
    }
  }
  for (int i = 0; i < FListDS->Count(); ++i) {
    TMDDatasetBase* ds = FListDS->GetDataset(i);
    if (!ds) continue;
    // Reset first, so a result of an earlier run cannot linger. The flag then turns true on the
    // first match among the references of links whose data set 0 is this one, and the remaining
    // references are not examined.
    ds->ArchiveNameMatchesDirName = false;
    for (int l = 0; l < FLinks->Count(); ++l) {
      TMDDSLink* link = FLinks->GetItemLink(l);
      if (!link || link->GetDS(0) != ds) continue;
      for (int r = 0; r < link->CountDS() && !ds->ArchiveNameMatchesDirName; ++r)
        if (TMDDatasetURL* ref = link->GetDSURL(r); ref && !ref->IsDatasetBase())
          ds->ArchiveNameMatchesDirName = ref->CollectFilesMaster().CheckFilesNameMatchesArcName();
    }
  }
}

// Rebuilds the list of files that belong to the default link's external reference or to virtual
// references. Its count is added to the ready operations in Run, so such files alone are enough
// for a start.
void TMDProject::InitFilesUnknown() {
  TMDOMetadata* md = FMDTambrix->Metadata();
  if (!md) return;
  TMDEFileInfos& unknown = md->FilesUnknown();
  unknown.Init();
  auto addFiles = [&unknown](const TMDDatasetURL& ref) {
    const TMDCollectMasterFiles& files = ref.CollectFilesMaster();
    for (int i = 0; i < files.Count(); ++i)
      if (TMDMasterFileLink* link = files.GetItemFile(i))
        if (TMDFile* file = link->SourceObjFile()) FillFileAttrs(*unknown.Add()->Attrs(), *file);
  };
  if (const TMDDatasetURL* ref = FDefaultLink->GetDSURLbyName(kDefaultDataSetKO, kTypeDataSetKO)) addFiles(*ref);
  ForEachVirtualReference([&](const TMDDatasetBase&, const TMDDatasetURL& ref) { addFiles(ref); });
  // Trimmed once, after both sources have added their entries.
  unknown.ShrinkSize();
}

// Calls f for each pair of a virtual data set and a virtual reference pointing at its Id, grouped
// by data set in FListDS order. References that are themselves data set bases are skipped.
void TMDProject::ForEachVirtualReference(
    const std::function<void(const TMDDatasetBase&, const TMDDatasetURL&)>& f) const {
  for (int i = 0; i < FListDS->Count(); ++i) {
    const TMDDatasetBase* ds = FListDS->GetDataset(i);
    if (!ds || !ds->IsVirtual) continue;
    for (int l = 0; l < FLinks->Count(); ++l) {
      const TMDDSLink* link = FLinks->GetItemLink(l);
      if (!link || !link->IsVirtual) continue;
      for (int r = 0; r < link->CountDS(); ++r)
        if (const TMDDatasetURL* ref = link->GetDSURL(r);
            ref && ref->IsVirtual && !ref->IsDatasetBase() && ref->DatasetID == ds->Id())
          f(*ds, *ref);
    }
  }
}

// With WithPrepare false the caller must have run PrepareRun with this context beforehand. False
// comes back when preparation fails, nothing is ready or the session does not start.
bool TMDProject::Run(bool WithPrepare, TRunContext& Context) {
  if (Context.Folders().Session().empty()) Context.Folders().CreateSession(true);
  // Cleared so that the first CalcResult of this run saves its files instead of taking them as
  // already saved.
  fCalcResult = false;
  if (WithPrepare) {
    bool prepared = PrepareRun(Context);
    // PrepareRun leaves the flag set even on failure; clearing it makes the next Run prepare
    // afresh from the project's current state.
    FIsPrepared = false;
    if (!prepared) return false;
  }
  const TAppParams& params = Context.Params();
  TMDOMetadata* md = FMDTambrix->Metadata();
  // No executable operation and two unknown files give 2, so the run starts. Missing metadata
  // gives 0, which is why md needs no further check inside the branch below.
  int ready = md ? OperationMetadata(Context).OperationsCanExecCount() + md->FilesUnknown().Count() : 0;
  if (ready > 0) {
    // The facade's per-operation computations (the hash sums of the result
    // files above all) need this session's facade bound.
    bool started = StartBoundSession(*FMDTambrix, params.ControlSilens, FSessionFace.get(), Context);
    if (md->SessionParams().BreakRead) CalcResult(Context);
    FMasterStep->IsRunControl = true;
    return started;
  }
  const char* text =
      "Нет готовых для выполнения операций.\r\n(Возможные причины: не ко всем наборам операции привязаны файлы с "
      "данными).";
  // An embedding program gets no dialog; the reason goes to the log in both cases.
  if (!params.Embedding) ShowError(text);
  LogMsg(text);
  return false;
}

namespace {

std::string& InventoryFormsFolder() {
  static std::string folder;
  return folder;
}

// The session's inventory through the inventory template of the forms
// folder. A template that cannot be read costs the inventory alone: the
// output info and the hash list are still saved. (Start-up has reported
// a missing template already.)
void WriteSessionInventory(TMDProject& Project, const std::string& FilePath) {
  // The folder is joined to the file names as it stands, so one given to SetInventoryFormsFolder
  // must end with its own delimiter.
  const std::string forms = InventoryFormsFolder().empty() ? IncludeTrailingPathDelimiter(ProgramFolder()) + "Forms/"
                                                           : InventoryFormsFolder();
  TMDReport report;
  try {
    report.LoadReportTextFromFile(forms + "invtempled.dat");
    report.UserVariables().AddUserVariable("CSS", ReadWholeFile(forms + "invtempled_css.dat"));
  } catch (const std::exception& e) {
    LogMsg(e.what());
    return;
  }
  // Stands outside the try: a failure in writing the inventory, unlike one in reading the
  // template, goes up to the task in CalcResult and ends it.
  Project.SaveManualDocTo(FilePath, report);
}

}  // namespace

void TMDProject::CalcResult(const TRunContext& Run) {
  const TAppParams& Params = Run.Params();
  const TRunFolders& folders = Run.Folders();
  TMDOMetadata* md = FMDTambrix->Metadata();
  // After a save the next call only clears the flag and returns, and the call after that would
  // save again. A logical control error also skips the saving.
  if (fCalcResult || (md && md->SessionParams().ErrLogicalControl)) {
    fCalcResult = false;
    return;
  }
  {
    TAnimateGuard animate("Сохранение служебных файлов...");
    std::vector<std::string> failures = RunProjectTask([this, &Params, &folders] {
      const std::string dir = folders.Session().empty() ? std::string() : folders.SessionPath();
      // Leaving the lambda here is no failure: nothing is written or reported, and fCalcResult
      // still becomes true.
      if (dir.empty() || !DirectoryExists(dir)) return;
      IProjectApplication* app = ProjectApplication();
      if (TMDCarrierSession* carriers = app ? app->CarrierSession() : nullptr) carriers->SaveListQuery(dir);
      SaveModelToXmlFile(IncludeTrailingPathDelimiter(dir) + "Project.xml", *this, "TMDProject");
      WriteSessionInventory(*this, IncludeTrailingPathDelimiter(dir) + "attachED.html");
      SaveOutInfo(folders);
      // Comes last so that the files written above are already in the session folder when it is
      // listed with hashes.
      if (Params.AppMode() == apmZAVEKKO) SaveHInfo(folders);
    });
    ReportProjectTaskFailures("TMDProject.CalcResult", failures);
  }
  fCalcResult = true;
}

void SetInventoryFormsFolder(const std::string& Folder) { InventoryFormsFolder() = Folder; }

void TMDProject::SaveManualDocTo(const std::string& FilePath, TMDReport& Report) {
  Report.Resource().Clear();
  auto inventory = std::make_unique<TEDocList>();
  int year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  inventory->ListDateDay = StrFormat("%02d", day);
  inventory->ListDateMonth = std::string(MonthNameGenitive(month));
  inventory->ListDateYear = std::to_string(year);
  inventory->KOFullName = GetKOFullName();
  // Only the presence of files counts here, so a disabled link with files enters the inventory
  // too.
  for (int i = 0; i < FLinks->Count(); ++i)
    if (TMDDSLink* link = FLinks->GetItemLink(i); link && link->IsExistFileLink()) link->AddDocsToList(*inventory);
  if (FDefaultLink->IsExistFileLink()) FDefaultLink->AddDocsToList(*inventory);
  struct TClearAfter {
    TMDReport& R;
    // Runs also when saving throws, so the caller's report does not keep this inventory.
    ~TClearAfter() { R.Resource().Clear(); }
  } clear{Report};
  // The report takes ownership and the local pointer is empty afterwards, so the inventory has to
  // be complete by now.
  Report.Resource().Add(std::move(inventory));
  Report.SaveResultToFile(FilePath);
}

void TMDProject::LoadMetadataByCarrier(bool BasicMetadata) {
  std::string file;
  // A basic load reads the configured CFG directly, or whatever copy exists when no path is set.
  // Any other load first writes the project's current state to the copy.
  if (BasicMetadata && !FMasterStep->PathCfg().empty()) {
    file = FMasterStep->PathCfg();
  } else {
    file = CfgCopyFileName();
    if (!BasicMetadata) SaveAsCFG(file, true);
  }
  if (!FileExists(file)) return;
  // The load is the carrier's business; it leaves nothing in the log.
  struct TLogOff {
    // The member initializer runs before the constructor body, so it records the state from before
    // logging is switched off; a log that was already off stays off.
    bool Was = IsLogEnabled();
    TLogOff() { LogDisable(); }
    ~TLogOff() {
      if (Was) LogEnable();
    }
  } off;
  KeepBuiltMetadata();
  FMDTambrix->LoadMetadata(file, true);
}

void TMDProject::SaveHInfo(const TRunFolders& Folders, IFileHashTool* Tool) {
  if (Folders.Session().empty()) return;
  const std::string folder = Folders.SessionPath();
  const std::string file = folder + "HInfo.dat";
  TToolFileHashTool runTool(Folders.Temp());
  // The folder's list is written to the file, read back, extended with the carriers' files and
  // written over the same file.
  SaveFolderFileList(folder, file, 0, Tool ? *Tool : runTool);
  TFileHashList list;
  if (FileExists(file)) LoadStringListBase64(list, file);
  IProjectApplication* app = ProjectApplication();
  if (TMDCarrierSession* carriers = app ? app->CarrierSession() : nullptr) {
    TMDCollectCarrier& collect = carriers->CollectCarrier();
    for (int c = 0; c < collect.Count(); ++c) {
      const TMDCarrier& carrier = collect.GetItemCarrier(c);
      for (int i = 0; i < carrier.Count(); ++i)
        if (auto* f = dynamic_cast<TMDFile*>(carrier.Items(i))) {
          const std::string line = IncludeTrailingPathDelimiter(f->Path()) + f->Name() + "=" + f->HashCalc();
          int at = 0;
          // A negative result means the entry is not listed yet; inserting at the position found
          // keeps the list sorted for the next lookup and avoids duplicates.
          if (FindSortedPrefix(list, line, at, true) < 0) list.insert(list.begin() + at, line);
        }
    }
  }
  SaveStringListBase64(list, file);
}

// With AddToLog false the first file without a hash ends the search; with true every such file is
// logged before false is returned. Links without a source file are passed over, so a project with
// no files answers true.
bool TMDProject::CheckHashInSession(bool AddToLog) {
  bool result = true;
  for (int l = 0; l < FLinks->Count(); ++l) {
    TMDDSLink* link = FLinks->GetItemLink(l);
    if (!link) continue;
    for (int r = 0; r < link->CountDS(); ++r) {
      TMDDatasetURL* ref = link->GetDSURL(r);
      if (!ref || ref->IsDatasetBase()) continue;
      const TMDCollectMasterFiles& files = ref->CollectFilesMaster();
      for (int i = 0; i < files.Count(); ++i) {
        TMDMasterFileLink* fileLink = files.GetItemFile(i);
        TMDFile* file = fileLink ? fileLink->SourceObjFile() : nullptr;
        if (!file || !file->HashCalc().empty()) continue;
        if (!AddToLog) return false;
        LogMsg("файл \"" + file->FullName() + "\" не была посчитана хэш-сумма.");
        result = false;
      }
    }
  }
  return result;
}

}  // namespace zavek
