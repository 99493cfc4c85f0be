#include "ui/presenters/run/MainWindowHiddenHost.h"

#include <cstdio>
#include <vector>

#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "logging/Logger2.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/AsciiCase.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "project/SessionMetadata.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "ui/presenters/integrity/CarrierHashCommand.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"

namespace zavek {

namespace {

// The references a file of the job may go to: those the linking page shows,
// without the placeholders and the virtual ones.
std::vector<TMDDatasetURL*> HiddenRunReferences(TMDProject* Project) {
  std::vector<TMDDatasetURL*> refs;
  if (!Project) return refs;
  TLinkingMainRows rows;
  rows.Fill(Project);
  for (const TLinkingTreeRows::TNode* top : rows.Top()) {
    auto* ref = static_cast<TMDDatasetURL*>(top->Object);
    if (!ref || ref->IsVirtual || !ref->GetDataset()) continue;
    if (dynamic_cast<const TMDDatasetKOURLFake*>(ref) || dynamic_cast<const TMDVirtualDatasetKOURL*>(ref)) continue;
    refs.push_back(ref);
  }
  return refs;
}

}  // namespace

TMainWindowHiddenHost::TMainWindowHiddenHost(IProjectApplication& Window, TMDApplicationInit* App, TAppParams& Params,
                                             std::string JobFolder, THooks Hooks)
    : FWindow(Window), FApp(App), FParams(Params), FJobFolder(std::move(JobFolder)), FHooks(std::move(Hooks)) {}

TMainWindowHiddenHost::~TMainWindowHiddenHost() = default;

std::string TMainWindowHiddenHost::Resolve(const std::string& Path) const {
  if (Path.empty() || IsAbsolutePath(Path) || FJobFolder.empty()) return Path;
  return ExpandPath(IncludeTrailingPathDelimiter(FJobFolder), Path);
}

void TMainWindowHiddenHost::NewSession() {
  FCarrier = nullptr;
  FWindow.NewSession(spClearAll);
}

// The job's files are read: a pipe, a device or a folder is no file of it,
// and opening a pipe would wait for a writer.
bool TMainWindowHiddenHost::FileExists(const std::string& Path) { return IsRegularFile(Resolve(Path)); }

std::string TMainWindowHiddenHost::DefaultCfg() { return ProgramFolder() + "Metadata/Default.cfg"; }

bool TMainWindowHiddenHost::LoadCfg(const std::string& Path, std::string& Error) {
  TMDApplicationInit* app = FApp;
  if (!app) {
    Error = "Нет объекта приложения.";
    return false;
  }
  try {
    IAppProject* project = app->GetCurrProject();
    project->Clean();
    if (!project->LoadMetadataTambrix(Resolve(Path))) {
      Error = Resolve(Path);
      return false;
    }
    project->BuildMDTambrix();
    FWindow.SetLoadedCfgFileName(Resolve(Path));
    return FWindow.CurrentProject() != nullptr;
  } catch (const std::exception& e) {
    Error = e.what();
    return false;
  }
}

void TMainWindowHiddenHost::ApplyBatchSettings(const THiddenRunProtocolSwitches& Switches) {
  TMDProject* project = FWindow.CurrentProject();
  if (!project) return;
  // The run writes its CFG copy from the project and takes its session's
  // protocol switches from the project's operation modes: the switches go
  // there, and to the loaded metadata for what reads it before the run.
  TMDOperationModes& om = project->OperationModes();
  om.ProtocolWarnOn = Switches.WarnOn;
  om.ProtocolNesootvOn = Switches.NesootvOn;
  om.ProtokolVar1 = true;   // the header
  om.ProtokolVar2 = false;  // the physical-integrity part
  om.ProtokolVar8 = true;   // the list of downloads
  if (TMDOMetadata* md = project->MDTambrix().Metadata()) {
    TMDOSessionParams& sp = md->SessionParams();
    sp.UsingVersion = uvDECISION_MAKING;
    sp.ProtocolWarnOn = Switches.WarnOn;
    sp.SetProtocolNesootvOn(Switches.NesootvOn);
    sp.ProtocolHeader = true;
    sp.ProtocolPIExist = false;
    sp.ProtocolDwnLst = true;
  }
}

bool TMainWindowHiddenHost::AddAndLink(int, const THiddenRunItem& Item) {
  TMDCarrierSession* session = FWindow.CarrierSession();
  if (!session) return false;
  const std::string path = Resolve(Item.Path);
  TMDCollectCarrier& carriers = session->CollectCarrier();
  if (!FCarrier) FCarrier = &carriers.AddCarrier("", "", ExtractFilePath(path), false, false, "", nullptr);
  // A missing file has been logged and fails the run; it links nowhere.
  if (!IsExistingFile(path)) return true;
  TMDFile* file = FCarrier->GetFileByFullName(path);
  if (!file) {
    int64_t size = 0;
    try {
      size = FileSizeByName(path);
    } catch (const std::exception&) {
    }
    file = FCarrier->AddFile(path, "", "", true, size, FCarrier->OutDirectoryCDInf(), "", false);
  }
  if (!file) return false;
  if (!Item.HashEntry.empty()) file->SetHashEntry(AsciiUpperCopy(Item.HashEntry));
  if (file->IsLink()) return true;
  // The one data set that accepts the file's name takes it; when several
  // (or none) do, the job's data set does.
  const std::vector<TMDDatasetURL*> refs = HiddenRunReferences(FWindow.CurrentProject());
  TMDDatasetURL* target = nullptr;
  bool several = false;
  for (TMDDatasetURL* ref : refs) {
    if (!CheckFile(*ref->GetDataset(), *file)) continue;
    if (target && !AsciiSameText(target->DatasetID, ref->DatasetID)) several = true;
    if (!target) target = ref;
  }
  if (several || !target) {
    target = nullptr;
    for (TMDDatasetURL* ref : refs)
      if (AsciiSameText(ref->DatasetID, Item.DataSet)) {
        target = ref;
        break;
      }
  }
  if (!target) return false;
  file->GetCheckInterval();
  target->CollectFilesMaster().AddFile(file, nullptr);
  FCarrier->UpdateCountLink();
  LogText(StrFormat(linking_texts::kFileLinked, file->FullName().c_str(), target->Caption().c_str()));
  return true;
}

void TMainWindowHiddenHost::ComputeHashes() {
  // Without an application object no CFG loaded, so no file is linked and
  // there is nothing to hash, nor a run whose service folder would hold it.
  TMDCarrierSession* session = FWindow.CarrierSession();
  if (!session || !FApp) return;
  TProjectHashCounter counter(FWindow.CurrentProject());
  TCarrierHashRun run;
  run.Project = &counter;
  run.MainQueue = FHooks.MainQueue;
  run.ToolPath = FHooks.HashTool;
  run.TempFolder = FApp->Run().Folders().Temp();
  run.LinkedOnly = true;
  run.Hidden = true;
  // The hidden run's protocol tells when the values were computed too.
  run.MarkCalcTime = SessionLoggerCalcTimes(GlobalLogger2());
  CalculateCarrierHashes(FParams, session->CollectCarrier(), run, FHooks.ShowHashErrors);
  counter.Settle();
}

bool TMainWindowHiddenHost::RunControl() {
  if (FHooks.RunControl) return FHooks.RunControl();
  // The window builds this host over its project alone: the run goes on in
  // the context of the application object that owns the project.
  TMDProject* project = FWindow.CurrentProject();
  return project && FApp && project->Run(true, FApp->Run());
}

void TMainWindowHiddenHost::Console(const std::string& Text) {
  if (FHooks.Console) {
    FHooks.Console(Text);
    return;
  }
  std::printf("%s\n", Text.c_str());
  std::fflush(stdout);
}

}  // namespace zavek
