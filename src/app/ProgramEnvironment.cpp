#include "app/ProgramEnvironment.h"

#include <atomic>

#include "app/ProgramStartUp.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "metadata/cfg/MetadataDefault.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"
#include "session/MTEParams.h"

namespace zavek {

const char* const kWorkingDirs[8] = {"Temp/", "Out/", "Data/", "Metadata/", "Sprav/", "Statinfo/", "Forms/", "Forms/MDS/"};

namespace {

std::atomic<bool> gTempCleanUp{false};
// Prepared and not yet closed down: the close-down runs once per preparation.
std::atomic<bool> gEnvironmentUp{false};
std::string gStartFolder;

constexpr const char* kLogBusyText =
    "Журнал выполнения программы занят другим процессом (возможно другим пользователем). Для запуска создайте "
    "отдельную копию каталога с программой. ";

void SetProtocolDefaults(TAppParams& p) {
  p.ProtocolMainOff = true;
  p.ProtocolMainEnabled = true;
  p.ProtocolDeveloper = true;
  p.ProtocolDeveloperEnabled = true;
  p.ProtocolSPOff = true;
  p.ProtocolSPEnabled = true;
  p.ProtocolShowControl = false;
  p.ProtocolInformationOn = false;
  p.ProtocolInformationEnabled = true;
  p.RulesCheckRSCorrectOnly = true;
}

}  // namespace

void EnsureWorkingDirs() {
  const std::string root = ProgramFolder();
  for (const char* dir : kWorkingDirs) {
    if (DirectoryExists(root + dir)) continue;
    // A folder that cannot be made is refused with the system's text by the
    // check of the part that needs it (the session's output and temporary
    // folders, the log's folder).
    std::string error;
    (void)MakeFolders(root + dir, error);
  }
}

bool InitProgramEnvironment(const std::vector<std::string>& args, TExitCode* refusal) {
  auto refuse = [&](TExitCode code) {
    if (refusal) *refusal = code;
    return false;
  };
  try {
    gStartFolder = CurrentFolderOrEmpty();
    SetProgramFormatSettings();
    SetOutputDir(ProgramFolder() + "Out/");
    EnsureWorkingDirs();
    TAppParams& p = GetAppParams();
    SetProtocolDefaults(p);
    // Element texts of the program's own XML files lose their leading line
    // breaks; the parameters file switches this off while it loads.
    SyXmlParserOldBehavior.store(true);
    if (!p.ParseCommandLine(args)) return refuse(ecStartFailed);
    ProgramMTE().Renew(p, ProgramMTEEnvironment());
    if (!p.ControlSilens) AppINIRoot().Load();
    try {
      if (!p.LogContinue) DeleteLogFiles();
      LogStart();
    } catch (const EProgramAlreadyRunning& e) {
      LogMsg(WrapMessage(kLogBusyText, e.what()));
      return refuse(ecAlreadyRunning);
    } catch (const std::exception& e) {
      // A log that cannot be opened for another reason (a read-only folder,
      // a missing one, no rights) is not held by anyone: its own message
      // names the file and the system's reason, and the busy text would send
      // the user looking for a second copy that is not there.
      LogMsg(e.what());
      return refuse(ecStartFailed);
    }
    gEnvironmentUp.store(true);
    if (p.MetadataDef) p.MetadataDef = PrepareMetadataDefault(p, true, p.MetadataVer, ProgramFolder());
    return true;
  } catch (const EProgramStop&) {
    throw;
  } catch (const std::exception& e) {
    LogDeveloperInfo(WrapMessage(AppErrorInfo(MER_00005), e.what()), AppErrorText(MER_00005), true);
    return refuse(ecStartFailed);
  }
}

void DoneProgramEnvironment() {
  if (!gEnvironmentUp.exchange(false)) return;
  TAppParams& p = GetAppParams();
  try {
    if (p.ZavekINISave) AppINIRoot().Save();
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  if (gTempCleanUp.exchange(false)) ShellDeleteFolder(TempDir());
  try {
    LogStop();
  } catch (const std::exception& e) {
    LogText(e.what());
  }
}

void ResumeProgramLog(const std::string& SessionFolder) {
  const std::string log = GetLogFileName(true);
  if (!SessionFolder.empty() && FileExists(log)) {
    const TFilesResult r =
        Files().Copy(log, IncludeTrailingPathDelimiter(SessionFolder) + "zavek.log", TCopyMode::Overwrite);
    if (!r) LogText(StrFormat("Не удалось скопировать журнал \"%s\" в каталог сеанса \"%s\": %s", log.c_str(),
                              SessionFolder.c_str(), r.Text().c_str()));
  }
  try {
    LogStart();
    // The program's end closes the environment again: the log gets its
    // stop record then.
    gEnvironmentUp.store(true);
  } catch (const std::exception& e) {
    LogText(e.what());
  }
}

void SetTempFolderCleanUp(bool value) { gTempCleanUp.store(value); }
bool TempFolderCleanUp() { return gTempCleanUp.load(); }

const std::string& StartFolder() { return gStartFolder; }

}  // namespace zavek
