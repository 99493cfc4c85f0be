#include "automation/core/ZavekAppFace.h"

#include <atomic>

#include "app/ApplicationInit.h"
#include "app/ApplicationProgress.h"
#include "automation/core/AutoMetadataFaces.h"
#include "automation/core/AutoServer.h"
#include "app/FileViewer.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "carriers/CarrierSession.h"
#include "integrity/CarrierHash.h"
#include "logging/Logger2.h"
#include "project/MasterStepStatus.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/StrFormat.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "session/ControlSession.h"
#include "session/MTEParams.h"
#include "ui/presenters/integrity/CarrierHashCommand.h"

namespace zavek {
namespace {

// The automation work modes and the run parameters' modes.
int32_t AutoWorkModeOf(TAppMode mode) {
  switch (mode) {
    case apmZAVEKKO: return 3;
    case apmZAVEKOLM: return 2;
    default: return 1;
  }
}

constexpr int32_t kSpClearAll = 0;

}  // namespace

// ---- ILogicControl

std::vector<std::string> TCLogicControl::ProtocolViewerList(const std::string& protocolDM,
                                                            const std::vector<std::string>& appendices) {
  return ProtocolViewerFiles(protocolDM, appendices);
}

TCLogicControl::TCLogicControl(TCZavekApp& app) : TAutoObject("LogicControl"), fApp(app) {
  OnCall("Start", [this](const TAutoArgs&) {
    fApp.RefuseDuringRun("Start");
    IAutoControlRun& run = AutoSeam(fApp.Seams().ControlRun, "ILogicControl.Start");
    // A session folder holds one run: a second would fail on the first
    // one's protocols and overwrite its statistics.
    TRunFolders& folders = fApp.App().Run().Folders();
    const std::string ran = folders.Session();
    if (!ran.empty() && ran == fApp.RanSessionDir())
      throw EAutoFailure("Контроль данных в сеансе \"" + folders.Output() + ran +
                         "\" уже выполнен: для нового контроля вызовите NewSession.");
    folders.CreateSession(false);
    fApp.SetRanSessionDir(folders.Session());
    fApp.SetRunActive(true);
    bool result = false;
    try {
      result = run.Run();
    } catch (...) {
      fApp.SetRunActive(false);
      throw;
    }
    fApp.SetRunActive(false);
    return TAutoValue(result);
  });
  // The application's run is fixed for its lifetime, so the bus thread may
  // reach it while the main thread is busy.
  OnGetAnyThread("Status", [this](const TAutoArgs&) {
    return TAutoValue(int32_t{fApp.App().Run().LogicControlStatus().load()});
  });
  OnGet("PathToReport", [this](const TAutoArgs&) { return TAutoValue(fApp.App().Run().Folders().SessionPath()); });
  OnGet("FullSize", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fApp.Seams().ControlRun, "ILogicControl.FullSize").FullSize());
  });
  OnGet("ProcessedSize", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fApp.Seams().ControlRun, "ILogicControl.ProcessedSize").ProcessedSize());
  });
  OnGet("ProtocolPercent", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fApp.Seams().ControlRun, "ILogicControl.ProtocolPercent").ProtocolPercent());
  });
  OnCall("Orrery", [this](const TAutoArgs&) {
    IAutoStatistics& stats = AutoSeam(fApp.Seams().Statistics, "ILogicControl.Orrery");
    // Without a file name the viewer shows the current session's saved
    // statistics.
    TRunContext& served = fApp.App().Run();
    stats.ShowTreeStatistic(served.Folders().SessionPath() + "StatInfo.xml", served.Params().AppMode());
    return TAutoValue();
  });
  OnCall("ShowProtocol", [this](const TAutoArgs&) {
    IAutoControlRun& run = AutoSeam(fApp.Seams().ControlRun, "ILogicControl.ShowProtocol");
    const std::string dm = run.ProtocolNameDM();
    if (dm.empty() || !EntryExists(dm)) return TAutoValue();
    // The viewer opens over the main window or the run's progress window;
    // the user has been told why when it could not, and the client hears
    // of it too.
    if (!ShowFilesInViewer(ProtocolViewerList(dm, run.ProtocolNameDMApp()), pcUNKNOWN))
      throw EAutoFailure(StrFormat("Протокол контроля \"%s\" не открыт в просмотрщике.", dm.c_str()));
    return TAutoValue();
  });
  OnGet("Started", [this](const TAutoArgs&) { return TAutoValue(fStarted); });
  OnSet("Started", [this](const TAutoArgs&, const TAutoValue& v) { fStarted = AutoBool(v); });
  OnCall("CreateDirectorySession", [this](const TAutoArgs&) {
    fApp.RefuseDuringRun("CreateDirectorySession");
    fApp.App().Run().Folders().CreateSession(false);
    return TAutoValue();
  });
}

// ---- IZavekApp

void TCZavekApp::BatchRunChange(bool Ended) {
  if (fSeams.Project) fSeams.Project->Forget();
  // While the run goes the window is in an update: it follows no model
  // event until the end, when it shows the project the run left.
  if (!Ended) {
    fApp.BeginUpdate();
    if (fSeams.MainWindow && fSeams.MainWindow->Visible()) fSeams.MainWindow->ClearTrees();
    return;
  }
  fApp.EndUpdate();
  if (fSeams.MainWindow && fSeams.MainWindow->Visible()) fSeams.MainWindow->RefreshTrees();
}

TCZavekApp::TCZavekApp(TMDApplicationInit& app, TAutoSeams seams)
    : TAutoObject("ZavekApp"), fApp(app), fSeams(std::move(seams)) {
  OnCall("Show", [this](const TAutoArgs&) { AutoSeam(fSeams.MainWindow, "IZavekApp.Show").Show(); return TAutoValue(); });
  OnCall("Hide", [this](const TAutoArgs&) { AutoSeam(fSeams.MainWindow, "IZavekApp.Hide").Hide(); return TAutoValue(); });
  OnCall("LinksAuto", [this](const TAutoArgs&) {
    AutoSeam(fSeams.MainWindow, "IZavekApp.LinksAuto").LinksAuto();
    return TAutoValue();
  });
  OnGet("WorkMode", [this](const TAutoArgs&) { return TAutoValue(AutoWorkModeOf(fApp.Run().Params().AppMode())); });
  OnSet("WorkMode", [this](const TAutoArgs&, const TAutoValue& v) {
    RefuseDuringRun("WorkMode");
    switch (AutoInt(v)) {
      case 1: fApp.Run().Params().SetAppMode(apmZAVEKTORV); break;
      case 2: fApp.Run().Params().SetAppMode(apmZAVEKOLM); break;
      case 3: fApp.Run().Params().SetAppMode(apmZAVEKKO); break;
      default: break;  // the mode stays, but a visible window is still renewed
    }
    if (fSeams.MainWindow && fSeams.MainWindow->Visible()) {
      // The wizard's start mode outlives the new initialisation.
      auto* before = dynamic_cast<TMDAppProject*>(fApp.GetCurrProject());
      const enumStartMode mode = before ? before->Project().MasterStep().StartMode : smNone;
      fApp.Init(false);
      if (auto* after = dynamic_cast<TMDAppProject*>(fApp.GetCurrProject()); after && before)
        after->Project().MasterStep().StartMode = mode;
      fSeams.MainWindow->Reinitialise();
    }
  });
  OnCall("LoadCFGFile", [this](const TAutoArgs& a) {
    const std::string& file = AutoText(a[0]);
    if (file.empty()) return TAutoValue(false);
    // A run waiting at its gate, or showing progress, serves calls: the CFG
    // it works on stays until it ends. The member reports no failure: the
    // log says why it answered false.
    if (RunActive()) {
      LogMsg("Файл CFG не загружен: идёт контроль данных, \"LoadCFGFile\" недоступно до его окончания: " + file);
      return TAutoValue(false);
    }
    IAppProject* project = fApp.GetCurrProject();
    if (!project) return TAutoValue(false);
    if (!project->LoadMetadataTambrix(file)) {
      // A refused CFG is no loaded CFG, whatever project stays current.
      LogMsg("Файл CFG не загружен: " + file);
      return TAutoValue(false);
    }
    project->BuildMDTambrix();
    if (fSeams.Project) fSeams.Project->Forget();
    fApp.SetStatus(soUnknown);
    if (fSeams.MainWindow && fSeams.MainWindow->Visible()) fSeams.MainWindow->RefreshTrees();
    return TAutoValue(true);
  });
  OnCall("SelectFolder", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fSeams.MainWindow, "IZavekApp.SelectFolder").SelectFolder());
  });
  OnCall("CalculateHASH", [this](const TAutoArgs& a) {
    RefuseDuringRun("CalculateHASH");
    if (AutoBool(a[0])) CalculateHashes();
    return TAutoValue();
  });
  OnCall("NewSession", [this](const TAutoArgs& a) {
    NewSession(AutoInt(a[0]));
    return TAutoValue();
  });
  OnGet("LogicControl", [this](const TAutoArgs&) { return TAutoValue(TAutoObjectPtr(LogicControl())); });
  OnCall("CfgFileName", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fSeams.Project, "IZavekApp.CfgFileName").CfgFileName());
  });
  OnGet("DataSetsCount", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fSeams.Project, "IZavekApp.DataSetsCount").DataSetsCount());
  });
  OnGet("ItemDataSet", [this](const TAutoArgs& a) {
    return TAutoValue(AutoSeam(fSeams.Project, "IZavekApp.ItemDataSet").ItemDataSet(AutoInt(a[0])));
  });
  OnGet("Status", [this](const TAutoArgs&) { return TAutoValue(fApp.Status()); });
  OnCall("AppParam", [this](const TAutoArgs&) {
    if (!fAppParams) fAppParams = std::make_shared<TCAppParams>(fApp.Run());
    return TAutoValue(TAutoObjectPtr(fAppParams));
  });
  OnCall("MDBDataBase", [this](const TAutoArgs&) {
    if (!fMDBDataBase) fMDBDataBase = AutoSeam(fSeams.Database, "IZavekApp.MDBDataBase").MDBDataBase();
    return TAutoValue(fMDBDataBase);
  });
  OnCall("BeginUpdate", [this](const TAutoArgs&) { fApp.BeginUpdate(); return TAutoValue(); });
  OnCall("EndUpdate", [this](const TAutoArgs&) { fApp.EndUpdate(); return TAutoValue(); });
  OnCall("Handle", [this](const TAutoArgs&) {
    return TAutoValue(static_cast<int32_t>(fSeams.MainWindow ? fSeams.MainWindow->Handle() : 0));
  });
  OnCall("PrepareTables", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fSeams.Database, "IZavekApp.PrepareTables").PrepareTables());
  });
  OnCall("ErrorListFromBD", [this](const TAutoArgs&) {
    if (!fErrorList) fErrorList = std::make_shared<TCClassFixedError>(fApp.ErrorListFromBD());
    return TAutoValue(TAutoObjectPtr(fErrorList));
  });
  OnCall("MDProject", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fSeams.Project, "IZavekApp.MDProject").MDProject());
  });
  OnGet("CloseReqFlag", [this](const TAutoArgs&) { return TAutoValue(fApp.CloseRequest()); });
  OnSet("CloseReqFlag", [this](const TAutoArgs&, const TAutoValue& v) { fApp.SetCloseRequest(AutoBool(v)); });
  OnGet("StyleName", [this](const TAutoArgs&) {
    return TAutoValue(AutoSeam(fSeams.Styles, "IZavekApp.StyleName").Active());
  });
  OnSet("StyleName", [this](const TAutoArgs&, const TAutoValue& v) {
    AutoSeam(fSeams.Styles, "IZavekApp.StyleName").SetActive(AutoText(v));
  });
  OnCall("ClearEvents", [this](const TAutoArgs&) {
    // The window's handlers on the model go too; progress and updates stay.
    fSeams.OnNewSession = nullptr;
    fApp.ClearEvents();
    return TAutoValue();
  });
  OnCall("AutoTest", [this](const TAutoArgs&) {
    if (!fAutoTest)
      fAutoTest = std::make_shared<TCAppAutoControl>(fApp.Run(), [this] { NewSession(kSpClearAll); },
                                                     [this] { return ProjectFacade(); },
                                                     [this](bool Ended) { BatchRunChange(Ended); }, &fApp);
    return TAutoValue(TAutoObjectPtr(fAutoTest));
  });
  OnGet("CurrentDir", [](const TAutoArgs&) {
    return TAutoValue(CurrentFolderOrEmpty());
  });
  OnSet("CurrentDir", [](const TAutoArgs&, const TAutoValue& v) {
    (void)Files().SetCurrentFolder(AutoText(v));  // a folder that cannot be entered leaves the current one
  });
  OnGet("TmpDir", [this](const TAutoArgs&) { return TAutoValue(fApp.Run().Folders().Temp()); });
  OnCall("ApplyParams", [this](const TAutoArgs&) {
    // The worker threads' settings are made anew: a running control reads
    // the ones it started with.
    RefuseDuringRun("ApplyParams");
    TAppParams& params = fApp.Run().Params();
    params.ValidateCommandLineKeys();
    // What the client set reaches every part that reads it: the parameters
    // file's lists are whole again, the worker threads' settings follow the
    // new run parameters, and the current project's protocol switches too.
    AppINIRoot().CompleteDefaults();
    fApp.Run().RenewMTE(ProgramMTEEnvironment());
    if (auto* current = dynamic_cast<TMDAppProject*>(fApp.GetCurrProject())) {
      TMDOperationModes& modes = current->Project().OperationModes();
      modes.ProtocolWarnOn = !params.ProtocolWarnOff;
      modes.ProtocolNesootvOn = !params.ProtocolNesOff;
      modes.ProtocolInformOn = params.ProtocolInformationOn;
    }
    return TAutoValue();
  });
}

TMetadataTAMBRIX* TCZavekApp::ProjectFacade() {
  IAppProject* project = fApp.GetCurrProject();
  return project ? project->MetadataFacade() : nullptr;
}

std::shared_ptr<TCLogicControl> TCZavekApp::LogicControl() {
  if (!fILogic) fILogic = std::make_shared<TCLogicControl>(*this);
  return fILogic;
}

void TCZavekApp::RefuseDuringRun(std::string_view member) const {
  if (fRunActive)
    throw EAutoFailure("Идёт контроль данных: \"" + std::string(member) + "\" недоступно до его окончания.");
}

void TCZavekApp::CalculateHashes() {
  auto* current = dynamic_cast<TMDAppProject*>(fApp.GetCurrProject());
  if (!current) throw EAutoFailure("Нет текущего проекта.");
  TMDProject& project = current->Project();
  TMDOperationModes& modes = project.OperationModes();
  if (modes.ParamCotrolHASH == hsNONE || modes.ParamCotrolHASH == hsUNKNOWN) modes.ParamCotrolHASH = hsGOST2012;
  TProjectHashCounter hashProject(&project);
  THashManagerSetup setup;
  setup.Project = &hashProject;
  setup.MainQueue = MainThreadQueue();
  const TAppParams& params = fApp.Run().Params();
  setup.TempFolder = fApp.Run().Folders().Temp();
  setup.MaxThreadHash = params.MThreadsHashCalcCount;
  setup.MaxThreadArc = params.MThreadsHashUnarcCount;
  if (fSeams.PrepareHashSetup) fSeams.PrepareHashSetup(setup);
  if (!setup.MainQueue) throw EAutoFailure("Нет очереди сообщений главного потока для расчёта хэш-функции.");
  // Without the window the run is counted in the main window's status bar,
  // through the application object's progress.
  std::shared_ptr<IHashProgress> progress;
  if (!setup.Progress) {
    progress = ApplicationHashProgress([queue = setup.MainQueue] { return queue; }, [this] { return &fApp; });
    setup.Progress = progress.get();
  }
  int failed = 0;
  try {
    failed = CalculateFileHashes(CarrierHashFiles(fApp.CarrierSession().CollectCarrier()), setup);
  } catch (const EAutoFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw EAutoFailure(e.what());
  }
  hashProject.Settle();
  if (fSeams.MainWindow && fSeams.MainWindow->Visible() && UpdateNestingCount() == 0) fSeams.MainWindow->RefreshTrees();
  if (failed > 0) throw EAutoFailure(CarrierHashFailureText());
}

void TCZavekApp::NewSession(int32_t clearParam) {
  RefuseDuringRun("NewSession");
  const bool clearAll = clearParam == kSpClearAll;
  std::string failure;
  try {
    if (clearAll) fApp.BeginUpdate();
    fApp.Run().Folders().ClearSession();
    if (fMDBDataBase && fSeams.Database) fSeams.Database->CloseConnection();
    // The values a client forced in the session before (SetBaseDateFormat
    // and the like) go back to the parameters file's own.
    AppINIRoot().Params().ClearValues();
    if (auto* current = dynamic_cast<TMDAppProject*>(fApp.GetCurrProject())) {
      TMDOperationModes& modes = current->Project().OperationModes();
      // The warnings switch follows the run parameters again when the
      // client's next run starts (the control run sets all three).
      modes.ListRuleChanged.clear();
      modes.ProtocolRuleChangedCount = 0;
    }
    // The window's rows name the project's links and the carriers' files:
    // they go before those do, and the window shows the emptied session
    // below.
    if (fSeams.MainWindow) fSeams.MainWindow->ClearTrees();
    if (IAppProject* project = fApp.GetCurrProject()) project->Clean();
    if (fSeams.Project) fSeams.Project->Forget();
    // The files added to the carriers go with the project that bound them;
    // a session that keeps its files keeps its carriers.
    if (clearAll) fApp.ClearCarrierSession();
    fApp.ErrorListFromBD().Clear();
    // The session objects go: clients holding their paths are told so, and
    // the next access makes new ones.
    if (fILogic) fILogic->Drop();
    fILogic.reset();
    if (fMDBDataBase) fMDBDataBase->Drop();
    fMDBDataBase.reset();
    // The registration agents of the session before find nothing to
    // register in the next one.
    if (TLogger2* logger = GlobalLogger2()) logger->AgentsClear();
    if (fSeams.OnNewSession) fSeams.OnNewSession(!clearAll);
    if (fSeams.MainWindow && fSeams.MainWindow->Visible()) fSeams.MainWindow->RefreshTrees();
    fApp.SetStatus(soUnknown);
    if (clearAll) {
      const std::string temp = fApp.Run().Folders().Temp();
      if (EntryExists(temp)) {
        ShellDeleteFolder(temp);
        Files().MakeFolders(temp).Check();
      }
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The log starts over in every case; its file stays, so the lines of the
  // session before are still there to read.
  TZavekLog& log = TZavekLog::Program();
  if (log.IsLogEnabled()) {
    log.LogStop();
    log.LogStart();
  }
  if (clearAll) fApp.EndUpdate();
  if (!failure.empty()) throw EAutoFailure(failure);
}

}  // namespace zavek

namespace zavek {

void InstallAutoClasses(TAutoServer& server, std::function<std::shared_ptr<TCZavekApp>()> root) {
  for (const TAutoClass& c : AutoClasses()) {
    std::string name = c.Name;
    if (name == "ZavekApp") continue;
    TAutoServer::TClassMaker maker;
    if (name == "CAppParams")
      maker = [root] { return TAutoObjectPtr(std::make_shared<TCAppParams>(root()->App().Run())); };
    else if (name == "LogicControl") maker = [root] { return TAutoObjectPtr(std::make_shared<TCLogicControl>(*root())); };
    else if (name == "CClassFixedError")
      maker = [root] { return TAutoObjectPtr(std::make_shared<TCClassFixedError>(root()->App().ErrorListFromBD())); };
    else if (name == "CAppAutoControl")
      maker = [root] {
        return TAutoObjectPtr(std::make_shared<TCAppAutoControl>(root()->App().Run(), std::function<void()>{},
                                                                 [root] { return root()->ProjectFacade(); }));
      };
    else
      maker = [root, name] {
        if (TAutoObjectPtr made = MakeAutoMetadataObject(name, root()->App().Run().Params())) return made;
        return TAutoObjectPtr(std::make_shared<TAutoUnavailableObject>(name));
      };
    server.SetClassMaker(name, std::move(maker));
  }
}

}  // namespace zavek
