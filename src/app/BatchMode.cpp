#include "app/BatchMode.h"


#include "app/ApplicationInit.h"
#include "app/ProgramEnvironment.h"
#include "app/ProgramStartUp.h"
#include "app/SessionTests.h"
#include "archive/ArchiveManager.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/AsciiCase.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/StopSignals.h"
#include "platform/StrFormat.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "session/ControlSession.h"

namespace zavek {

namespace {

// A stop signal that came before the session began: the session is not
// started at all.
class EBatchStopped : public std::exception {};

// The text of a parameter read as a Boolean: "True" (any case) or a number
// other than 0.
bool ParamAsBool(TMDAppINIParamCode code) {
  const TMDAppINIParam* p = AppINIRoot().Params().GetParamByCode(code);
  if (!p) return false;
  if (AsciiSameText(p->ValS, "true")) return true;
  if (AsciiSameText(p->ValS, "false") || p->ValS.empty()) return false;
  return AppParamNumber(p->ValS) != 0;
}

// The application object of the set-up: the one a served program gives,
// else the published one in an automation start, otherwise one of its own
// for the time of the set-up.
class TSetUpApplication {
 public:
  explicit TSetUpApplication(TMDApplicationInit* App) {
    if (App) {
      FApp = App;
    } else if (GetAppParams().Embedding && ApplicationInitInstance()) {
      FApp = ApplicationInitInstance();
    } else {
      FOwn = std::make_unique<TMDApplicationInit>();
      FApp = FOwn.get();
    }
  }
  TMDApplicationInit& operator*() const { return *FApp; }
  TMDApplicationInit* operator->() const { return FApp; }

 private:
  std::unique_ptr<TMDApplicationInit> FOwn;
  TMDApplicationInit* FApp = nullptr;
};

// A path named in the parameters file: a relative one is read against the
// parameters file's own folder, so that a delivery and its parameters move
// together and the run works from any current folder.
std::string ParamsFilePath(const std::string& name) {
  if (name.empty() || IsAbsolutePath(name)) return name;
  std::string start = StartFolder();
  if (start.empty()) Files().CurrentFolder(start).Check();
  const std::string folder = ExpandPath(start, ExtractFilePath(GetAppParams().ZavekINIFile));
  return ExpandPath(folder, name);
}

// The output folder the parameters file names, when it names one.
void SetOutputDirFromParams() {
  const TMDAppINIParam* out = AppINIRoot().Params().GetParamByCode(MPR_DIRECTORY_OUT);
  if (out && !out->ValS.empty()) SetOutputDir(ParamsFilePath(out->ValS));
}

TMDEOperations* ExecOperations(TMetadataTAMBRIX& md) {
  return md.Metadata() ? dynamic_cast<TMDEOperations*>(md.Metadata()->OperationsExec()) : nullptr;
}

}  // namespace

bool TAppAutoInit::AppAutoInit() {
  try {
    return Prepare() && FMD->Metadata() != nullptr;
  } catch (const EBatchCfgLoad& e) {
    throw EBatchCfgLoad(WrapMessage("Сбой чтения конфигурационного файла.", e.what()));
  } catch (const std::exception& e) {
    throw Exception(WrapMessage("Сбой инициализации пакетного режима.", e.what()));
  }
}

bool TAppAutoInit::Prepare() {
  FDSKOI.clear();
  LogMsg("СТАРТ инициализации сеанса контроля в пакетном режиме.");
  const TMDAppINIParam* cfg = AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
  if (!cfg || !cfg->FIsSetted) throw Exception("Не указан файл метаданных для сеанса контроля в пакетном режиме.");
  const std::string cfgFile = ParamsFilePath(cfg->ValS);
  // The files a batch run reads are regular files: a pipe, a device or a
  // folder named here is refused as a file that is not there.
  if (!RegularFileExists(cfgFile)) throw Exception(StrFormat("Файл не найден \"%s\".", cfgFile.c_str()));
  {
    TSetUpApplication app(FApp);
    app->Init(false);
    IAppProject* project = app->GetCurrProject();
    project->Clean();
    bool loaded = false;
    try {
      loaded = project->LoadMetadataTambrix(cfgFile);
    } catch (const std::exception& e) {
      throw EBatchCfgLoad(e.what());
    }
    if (!loaded) return false;
    project->BuildMDTambrix();
    // The session runs on the project's copy of the CFG and names the file
    // the parameters file gave.
    const std::string copy = ProgramFolder() + "mdata.dat";
    project->SaveAsCFG(copy);
    // A session on the project's own facade replaces the structure the
    // project was just built from; the project keeps that one.
    if (FMD == project->MetadataFacade()) project->KeepBuiltMetadata();
    bool read = false;
    try {
      read = FMD->LoadMetadata(copy, true);
    } catch (const std::exception& e) {
      throw EBatchCfgLoad(e.what());
    }
    // A copy the facade refused leaves no session to run, even where the
    // reader kept what it had read before it stopped.
    if (!read) return false;
    FMD->SetFileNameLoaded(cfgFile);
  }
  LinkFiles();
  SetSessionParams();
  LogMsg("ФИНИШ инициализации сеанса контроля в пакетном режиме.");
  return true;
}

void TAppAutoInit::LinkFiles() {
  TMDSesINIOperations* entries = AppINIRoot().Operations();
  TMDEOperations* ops = ExecOperations(*FMD);
  if (!entries || !ops) return;
  for (int i = 0; i < entries->Count(); ++i) {
    auto* entry = dynamic_cast<TMDSesINIOperation*>(entries->Items(i));
    if (!entry) continue;
    TMDEOperation* op = ops->ODSByNPP(entry->NPP);
    if (!op) {
      LogMsg(StrFormat("Операция с порядковым номером \"%d\" в сеансе не найдена.", entry->NPP));
      continue;
    }
    for (int j = 0; j < entry->Count(); ++j) {
      auto* dsEntry = dynamic_cast<TMDSesINIDataSetKO*>(entry->Items(j));
      if (!dsEntry) continue;
      TMDEDataSetKO* ds = FindDataSetKO(*op, dsEntry->DSKOID);
      if (!ds) {
        LogMsg(StrFormat("В операции с порядковым номером \"%d\" описание внешнего набора данных с идентификатором "
                         "\"%s\" не найдено.",
                         entry->NPP, dsEntry->DSKOID.c_str()),
               true);
        continue;
      }
      if (TMDSesINIArchives* archives = dsEntry->GetArchives()) LinkArchives(*ds, *archives);
      if (auto* files = dsEntry->Child<TMDSesINIFiles>()) LinkPlainFiles(*ds, *files);
    }
  }
}

void TAppAutoInit::LinkArchives(TMDEDataSetKO& DataSet, TMDSesINIArchives& Archives) {
  const bool checkExists = ParamAsBool(MPR_CHECK_FILEEXISTS);
  for (int i = 0; i < Archives.Count(); ++i) {
    auto* arch = dynamic_cast<TMDSesINIArchive*>(Archives.Items(i));
    if (!arch) continue;
    arch->ArchName = ParamsFilePath(arch->ArchName);
    if (checkExists && !RegularFileExists(arch->ArchName))
      throw Exception(StrFormat("Архивный файл \"%s\" не существует.", arch->ArchName.c_str()));
    auto* files = arch->Child<TMDSesINIFiles>();
    if (!files) continue;
    // A compressed tar is listed straight from its stream: nothing is
    // unpacked before the session reads the members it names, one by one,
    // into "Temp", which then goes at the end of the run.
    if (CheckExtType(arch->ArchName) == aeTarGZ) SetTempFolderCleanUp(true);
    TArchiveManager manager;
    std::unique_ptr<TArcEntryList> list = manager.ListMembers(arch->ArchName);
    if (!list) throw Exception("Не найдено ни одного годного архиватора, необходимого для данного теста.");
    for (int j = 0; j < files->Count(); ++j) {
      auto* file = dynamic_cast<TMDSesINIFile*>(files->Items(j));
      if (!file) continue;
      // A member named outside the archive's folder is refused before the
      // session reads it.
      CheckArchiveMemberName(file->FileName);
      TMDEFileInfo* info = DataSet.Files.Add();
      TMDEFileAttributes& a = *info->Attrs();
      a.SetFullName(file->FileName);
      // The member is looked up by its folder in the archive and its name.
      a.PathInArch = ExtractFilePath(file->FileName);
      a.ArchFullName = arch->ArchName;
      a.ArchGUID = arch->FArchGUID;
      a.UseArchExtrsManager = true;
      const TArcEntry* found = nullptr;
      for (const TArcEntry& e : *list)
        if (e.Name == file->FileName) {
          found = &e;
          break;
        }
      if (!found)
        throw Exception(StrFormat("Файл \"%s\" не найден в архиве \"%s\".", file->FileName.c_str(),
                                  arch->ArchName.c_str()));
      a.FileSize = found->Size;
      a.Prep();
    }
  }
}

void TAppAutoInit::LinkPlainFiles(TMDEDataSetKO& DataSet, TMDSesINIFiles& Files) {
  const bool checkExists = ParamAsBool(MPR_CHECK_FILEEXISTS);
  auto check = [&](const std::string& name, const char* text) {
    if (checkExists && !RegularFileExists(name)) throw Exception(StrFormat(text, name.c_str()));
  };
  for (int i = 0; i < Files.Count(); ++i) {
    auto* file = dynamic_cast<TMDSesINIFile*>(Files.Items(i));
    if (!file) continue;
    file->FileName = ParamsFilePath(file->FileName);
    check(file->FileName, "Указанный как основной файл \"%s\" не существует.");
    TMDEFileInfo* info = DataSet.Files.Add();
    info->Attrs()->SetFullName(file->FileName);
    info->Attrs()->Prep();
    for (int k = 0; k < file->GetFilesOB().Count(); ++k) {
      auto* ob = dynamic_cast<TMDSesINIFile*>(file->GetFilesOB().Items(k));
      if (!ob) continue;
      ob->FileName = ParamsFilePath(ob->FileName);
      check(ob->FileName, "Указанный как обязательный Файл \"%s\" не существует.");
      TMDEFileAttributes* a = info->FilesOB().Add()->Attrs();
      a->SetFullName(ob->FileName);
      a->Prep();
    }
    for (int k = 0; k < file->GetFilesVO().Count(); ++k) {
      auto* vo = dynamic_cast<TMDSesINIFile*>(file->GetFilesVO().Items(k));
      if (!vo) continue;
      vo->FileName = ParamsFilePath(vo->FileName);
      check(vo->FileName, "Указанный как возможный Файл \"%s\" не существует.");
      TMDEFileAttributes* a = info->FilesVO().Add()->Attrs();
      a->SetFullName(vo->FileName);
      a->Prep();
    }
  }
}

void TAppAutoInit::SetSessionParams() {
  const TAppParams& p = GetAppParams();
  TMDOSessionParams& sp = FMD->Metadata()->SessionParams();
  sp.UsingVersion = uvDECISION_MAKING;
  sp.ProtocolWarnOn = !p.ProtocolWarnOff;
  sp.SetProtocolNesootvOn(!p.ProtocolNesOff);
  sp.ProtocolInformOn = p.ProtocolInformationOn;
  sp.ProtocolHeader = true;
  sp.ProtocolPIExist = false;
  sp.ProtocolDwnLst = true;
  const bool addDate = FMD->Metadata()->OperationModes().FlagAddDateToTime == efdaSetOn;
  GlobalDateOraclePrefix() = addDate ? "01.01.1900" : "";
  GlobalDateMSSQLPrefix() = addDate ? "01.01.1900" : "";
}

TMDEDataSetKO* TAppAutoInit::FindDataSetKO(TMDEOperation& Operation, const std::string& Id) {
  try {
    TMDEDataSetKO* last = nullptr;
    for (const auto& item : Operation.DataSetsKO()) {
      TMDEDataSetKO* ds = item.get();
      if (!ds->DataSetKO() || !AsciiSameText(ds->DataSetKO()->Id, Id)) continue;
      last = ds;
      if (std::find(FDSKOI.begin(), FDSKOI.end(), ds) == FDSKOI.end()) {
        FDSKOI.push_back(ds);
        return ds;
      }
    }
    return last;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска DSKOInfo для \"%s\".", Id.c_str()));
  }
}

bool RunAppAutoInit(TMetadataTAMBRIX& Facade, TMDApplicationInit* App) {
  TAppAutoInit init;
  init.Init(Facade, App);
  return init.AppAutoInit();
}

void ShowBatchError(const std::string& Text) {
  LogMsg(WrapMessage(AppErrorInfo(MER_00016), Text));
  if (GetAppParams().AlwaysShowSignMsgs()) ShowError(WrapMessage(AppErrorText(MER_00016), Text));
}

bool StartControlSession(TMetadataTAMBRIX& Facade, bool Silent, TRunContext& Run) {
  return SessionStart(Facade, Silent, nullptr, Run);
}

TExitCode RunBatchSession(bool ForceWindow, const TBatchSessionStart& Start, TStopSignals* Signals,
                          TMetadataTAMBRIX* Facade, TMDApplicationInit* App) {
  const TAppParams& p = GetAppParams();
  DiscardTestResult();
  std::unique_ptr<TMetadataTAMBRIX> own;
  if (!Facade) own = std::make_unique<TMetadataTAMBRIX>(GetAppParams());
  TMetadataTAMBRIX& facade = Facade ? *Facade : *own;
  // A facade that outlives its runs still holds what the last one left: this
  // run's result file and status tell of this run alone.
  facade.FSessionErrInfo.clear();
  facade.FOperationsFailed = 0;
  // A stop signal breaks the session as a user's stop does, through the
  // session parameters of the metadata the session runs on; until that
  // metadata is prepared the request is only remembered.
  std::atomic<TMDOMetadata*> running{nullptr};
  TStopSignalHandler onStop(Signals, [&running] {
    if (TMDOMetadata* md = running.load()) md->SessionParams().BreakSession();
  });
  auto stopRequested = [Signals] { return Signals && Signals->Requested(); };
  bool done = false;
  try {
    SetOutputDirFromParams();
    CreateSessionDirectory(true);
    if (RunAppAutoInit(facade, App)) {
      running.store(facade.Metadata());
      if (stopRequested()) throw EBatchStopped();
      // A run that is not silent shows its progress in the progress window,
      // which the window program gives through the session's seam; a
      // program without windows runs the session without it and says so.
      if ((!p.ModeSilent || ForceWindow) && !SessionServices().Window)
        ShowInformation("Окно хода контроля в этой сборке отсутствует: сеанс контроля выполняется без него.");
      // A session that ended on an error has left its information, and an
      // operation that broke off has left its count: the run did not do its
      // job, whatever the engine's own result says.
      // An automation client that asks for the window gets it, "-SILENT" or
      // not; the session itself shows it whenever "-SILENT" is off.
      TRunContext programRun(GetAppParams(), SessionServices(), ProgramMTE(), ProgramFolders());
      TRunContext& run = App ? App->Run() : programRun;
      done = Start(facade, !ForceWindow, run) && facade.FSessionErrInfo.empty() && facade.FOperationsFailed == 0;
    }
  } catch (const EBatchCfgLoad& e) {
    // The result file tells why no session ran, as for every other failure.
    facade.FSessionErrInfo = WrapMessage(AppErrorText(MER_00016), e.what());
    ShowBatchError(e.what());
  } catch (const EBatchStopped&) {
    LogMsg(SessionBrokenText);
  } catch (const std::exception& e) {
    facade.FSessionErrInfo = WrapMessage(AppErrorText(MER_00016), e.what());
    ShowBatchError(e.what());
  }
  running.store(nullptr);
  TExitCode status = done ? ecSuccess : ecBatchFailed;
  if (stopRequested()) {
    // Whatever the session reached, it is not the whole run: the result
    // file says so, and the status tells the stop from a failure.
    if (facade.FSessionErrInfo.empty()) facade.FSessionErrInfo = SessionBrokenText;
    status = ecStopped;
  }
  try {
    // A session folder that could not be made is named nowhere: a driver
    // would take the output folder, or a folder that is not there, for the
    // run's result.
    const std::string session = CurrentSessionDir();
    if (AppINIRoot().GetTestsExists()) RunSessionTests(session.empty() ? "" : OutputDir() + session, facade);
  } catch (const std::exception& e) {
    // The result file is missing, so the driver must learn it from the
    // status; the environment is closed down all the same.
    LogMsg(e.what());
    status = ecSelfTestFailed;
  }
  const std::string sessionFolder = CurrentSessionDir().empty() ? std::string() : OutputDir() + CurrentSessionDir();
  DoneProgramEnvironment();
  // The automation server lives on after the run: the client finds the
  // run's log in its session folder, and the log goes on for what follows.
  if (p.Embedding) ResumeProgramLog(sessionFolder);
  return status;
}

}  // namespace zavek
