#include "app/ProgramStartUp.h"

#include "app/ApplicationInit.h"
#include "app/ApplicationProgress.h"
#include "app/FileViewer.h"
#include "app/MDAppProject.h"
#include "Common/strdll/StrDll.h"
#include "Common/system/Base64FileList.h"
#include "archive/ArchiveManager.h"
#include "logging/Logger2.h"
#include "logging/LoggerDelimiters.h"
#include "metadata/catalog/CatalogueStartup.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDIHist.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataRunSeams.h"
#include "datafiles/BufferLibrary.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/FormatSettings.h"
#include "project/ModelFiles.h"
#include "project/SessionParamsMTE.h"
#include "project/WorkAnimate.h"
#include "project/sessionside/SessionAdapters.h"
#include "vocabulary/RunVocabulary.h"
#include "carriers/CarrierClasses.h"
#include "carriers/CarrierSession.h"
#include "database/DBBlockDataWriter.h"
#include "database/DBStatementRunner.h"
#include "session/RunContext.h"
#include "session/SessionSeams.h"
#include "reports/SessionReports.h"
#include "reports/TableReport.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEOperations.h"
#include "index/IndexesManager.h"
#include "runtime/TableFileManager.h"
#include "services/RunFolders.h"
#include "services/AppParams.h"
#include "services/IniStore.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

// The hash sums of a session's result files come from the integrity tool
// beside the program; the facade hands the hash length through as the kind.
class TProgramFileHashTool final : public IFileHashTool {
 public:
  std::string CalcFileHashByTool(const std::string& filePath, uint8_t hashKind) override {
    return zavek::CalcFileHashByTool(filePath, static_cast<enumHashSumLEN>(hashKind));
  }
};

}  // namespace

bool ProgramLibrariesLoad() {
  InitMetadataCatalogues();
  InitMDIHist();
  // The control stages check themselves with the other built-in tables, not
  // first in a session's logger.
  ControlTehnologySteps();
  SetProgramFormatSettings();
  if (!BufferLibraryLoad()) {
    ShowTaskMessage("ZAVEK.exe - Системная ошибка",
                    "Не удается продолжить выполнение кода, поскольку система не обнаружила Keelson.dll. Для "
                    "устранения этой проблемы попробуйте переустановить программу.",
                    tmkError, tbOk);
    return false;
  }
  if (!BindCoverDllAtStartup()) {
    BufferLibraryFree();
    return false;
  }
  return true;
}

namespace {

class TProgramWaitIndicator final : public IMDWaitIndicator {
 public:
  void StartWait(const std::string& text) override { zavek::StartWait(text); }
  void StopWait() override { zavek::StopWait(); }
};

// The program's session services with the project's adapters and the table
// protocol they reach: all are the program's run's, and outlive every run.
struct TProgramSession {
  TSessionServices Services = SessionServicesDefaults();
  TProjectSessionAdapters Adapters;
  TSessionTableReport TableReport;
};

TProgramSession& ProgramSession() {
  static TProgramSession session;
  return session;
}

}  // namespace

void ProgramServicesInstall() {
  InitReservedErrors();
  // The model compiles rules and variables through the rule engine, the
  // reader builds the model through the section builders, the facade and the
  // comparison write CFG text through the writer, and loads and re-checks run
  // the checker.
  InstallExpressionEngine();
  InstallMDCreater();
  InstallMDSaver();
  InstallMDChecker();
  // A metadata load empties the pool of analytic-table files.
  InstallTableFiles();
  // The metadata prepares its operations through the run-time operations.
  InstallMDEOperations();
  // Files linked from archives are read through the one archive manager of
  // the process.
  static TArchiveManager archives;
  SetArchExtrsManager(&archives);
  // Its extractions are counted in the application object's progress.
  archives.SetExtractProgress(ApplicationExtractProgress(&MainThreadQueue, &ApplicationInitInstance));
  // Every logger file is written with the delimiters fixed here, so the
  // session logger comes after them.
  LoggerDelimitersLoad(ProgramFolder(), GetAppParams().AutoFile, GetAppParams().ZavekINISet);
  GlobalLogger2Create(ProgramFolders().Temp());
  // The control session reaches the integrity stages and the metadata
  // facade through the project's adapters.
  ProgramSession().Adapters.Install(SessionServices());
  // The project, its carriers and its session files are saved and read back
  // by class name, so every class they hold is known before the first save.
  RegisterProjectClasses();
  RegisterCarrierClasses();
  SetMDFileHashTool(std::make_shared<TProgramFileHashTool>());
  // The hash sums of a run with its window compute under the program's wait
  // animation, which shows only over a visible main window.
  SetMDWaitIndicator(std::make_shared<TProgramWaitIndicator>());
  // The protocols and the output info of a session, from the program's
  // "Forms/" templates.
  InstallSessionReports(SessionServices(), ProgramSession().TableReport);
  // A run loads its CFG into the control project, which writes the run's CFG copy.
  SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  // The inspection's database: the connection test of the database
  // description, the look-ups of the load model and the session's upload
  // (the run's tables, the block loads, the questions before a session).
  SetDBWriteSeam(DBWriterSeam());
  SetStatementRunnerFactory(DBWriterStatementRunnerFactory());
  static TDBUpload upload;
  SessionServices().DBUpload = &upload;
  // The installation's database settings: the Oracle driver, the share an
  // MS SQL Server reads the block files from, the PostgreSQL loader.
  try {
    ApplyDatabaseSettings(TIniStore::Load(ProgramFolder() + "zavek.ini"));
  } catch (const std::exception& e) {
    LogMsg(WrapMessage("Настройки БД из zavek.ini не прочитаны.", e.what()));
  }
}

TMTEEnvironment ProgramMTEEnvironment() { return {{}, &CurrentProjectMTEAutoFlags, 0}; }

TMTESettingsSlot& ProgramMTE() {
  static TMTESettingsSlot settings;
  return settings;
}

TSessionServices& SessionServices() { return ProgramSession().Services; }

void ProgramShutDown() {
  SetMDFileHashTool(nullptr);
  SetMDWaitIndicator(nullptr);
  SetArchExtrsManager(nullptr);
  // A session that failed part-way (a full disk) can leave index trees and
  // analytic-table files open; they use objects of the buffer library, so
  // they go before it, not at the process's exit after it.
  try {
    IndexesManager().CloseAll();
  } catch (const std::exception& e) {
    LogMsg(e.what());
  }
  TTableFileManagerPool::ClearAll();
  // The logger's agents and writers live in the buffer library.
  GlobalLogger2Free();
  UnbindCoverDll();
  BufferLibraryFree();
}

}  // namespace zavek
