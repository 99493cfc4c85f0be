#include "ui/presenters/mainwindow/MainWindowCommands.h"

#include <algorithm>

#include "platform/Hash.h"
#include "platform/StrFormat.h"
#include "services/AppINI.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "ui/presenters/mainwindow/MainWindow.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/presenters/run/ControlParams.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {
std::string CommandsTrimmed(const std::string& Text) {
  const char* blanks = " \t\r\n";
  const size_t first = Text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return Text.substr(first, Text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

void TMainWindowCommands::SetRecentCfgs(std::vector<std::string> Items) {
  FRecent.clear();
  for (std::string& item : Items)
    if (!item.empty() && std::find(FRecent.begin(), FRecent.end(), item) == FRecent.end() &&
        FRecent.size() < kRecentCfgs)
      FRecent.push_back(std::move(item));
}

void TMainWindowCommands::Remember(const std::string& Path) {
  std::erase(FRecent, Path);
  FRecent.insert(FRecent.begin(), Path);
  if (FRecent.size() > kRecentCfgs) FRecent.resize(kRecentCfgs);
}

bool TMainWindowCommands::LoadCfg(const std::string& Given) {
  const std::string path = CommandsTrimmed(Given);
  if (path.empty()) return false;
  Remember(path);
  const std::string previous = FHost.ProjectCfgFile();
  auto restore = [&] {
    FHost.SetWizardCfgPath("");
    FHost.SetProjectCfgFile(previous);
    FHost.ProjectChanged();
  };
  try {
    if (!FHost.FileExists(path))
      throw Exception(StrFormat("Не найден файл с необходимыми метаданными \"%s\".", path.c_str()));
    // Files loaded before are kept only when the user says so; a CFG the
    // parameters file named never asks.
    const bool keep = !FHost.ConfigLoaded() && FHost.HasLoadedFiles() &&
                      FHost.Confirm("Обнаружены ранее загруженные файлы. Сохранить их?");
    FHost.NewSession(keep);
    FHost.SetProjectCfgFile(path);
    // A CFG that does not load in a project of its own leaves the current
    // project as it was, its file name too.
    if (!FHost.TrialLoad(path)) {
      restore();
      return false;
    }
    FHost.SetWizardCfgPath(path);
    if (!FHost.Load(path)) {
      restore();
      return false;
    }
    FHost.RecordLoadedCfg(path);
    FCurrentCfg = path;
    FHost.ProjectChanged();
    return true;
  } catch (const ExceptionCheckCFG& e) {
    FHost.Log(e.what());
    FHost.ShowError(e.what());
  } catch (const std::exception& e) {
    FHost.Log(AppErrorInfo(MER_00006) + "\r\n" + e.what());
    FHost.ShowError(e.what());
  }
  restore();
  return false;
}

bool TMainWindowCommands::ReloadCfg() {
  // Emptying the project forgets its file name: it is taken first, or the
  // command would empty the project and load nothing.
  const std::string path = CommandsTrimmed(FHost.ProjectCfgFile());
  if (path.empty()) return false;
  FHost.CleanProject();
  FHost.SetProjectCfgFile(path);
  return LoadCfg(path);
}

void TMainWindowCommands::CompareCfg() {
  FHost.LockCfg();
  // The CFG the project carries is the one compared, whichever way it came
  // (the work-mode dialog loads without these commands).
  std::string current = FHost.ProjectCfgFile();
  if (current.empty()) current = FCurrentCfg;
  std::string reference;
  try {
    for (;;) {
      const std::optional<std::string> chosen = FHost.ChooseReferenceCfg();
      if (!chosen) {
        reference.clear();
        break;
      }
      reference = *chosen;
      try {
        FHost.CompareWith(current, reference);
        break;
      } catch (const std::exception& e) {
        FHost.Log(e.what());
        FHost.ShowError(StrFormat("Произошел сбой загрузки файла метаданных\r\n%s.\r\nПодробная информация размещена в %s.",
                                  reference.c_str(), "zavek.log"));
      }
    }
  } catch (...) {
    FHost.Log(StrFormat("Завершено сравнение метаданных \"%s\" и \"%s\"", current.c_str(), reference.c_str()));
    FHost.UnlockCfg();
    throw;
  }
  FHost.Log(StrFormat("Завершено сравнение метаданных \"%s\" и \"%s\"", current.c_str(), reference.c_str()));
  FHost.UnlockCfg();
}

bool TMainWindowCommands::ClearCurrentSession() {
  FHost.LockCfg();
  bool cleared = false;
  try {
    if (FHost.Confirm("Вы уверены, что хотите очистить текущий сеанс?")) {
      FHost.NewSession(false);
      cleared = true;
    }
  } catch (...) {
    FHost.UnlockCfg();
    throw;
  }
  FHost.UnlockCfg();
  return cleared;
}

bool TMainWindowCommands::RunCfgEditorMode() {
  // The editor builds its project from nothing: no CFG, no files, no links.
  FCurrentCfg.clear();
  FHost.ForgetCurrentCfg();
  FHost.NewSession(false);
  FHost.LockCfg();
  std::string failure;
  try {
    FHost.SetProjectCfgFile("");
    FHost.UpdateProjectCfgHash();
    FHost.FullClearProject();
    FHost.DetachWindowEvents();
    FHost.ProjectChanged();
    FHost.ShowMetadataEditor();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "?";
  }
  // Whatever the editor left in the project is not the session's: the
  // window follows the project again from an empty one.
  FHost.BindWindowEvents();
  FCurrentCfg.clear();
  FHost.ForgetCurrentCfg();
  FHost.SetProjectCfgFile("");
  FHost.UpdateProjectCfgHash();
  FHost.FullClearProject();
  FHost.ProjectChanged();
  FHost.UnlockCfg();
  FHost.LockCfg();
  FHost.NewSession(false);
  FHost.UnlockCfg();
  if (failure.empty()) return true;
  FHost.Log(mainwindow_show::UnhandledFailureText(failure));
  FHost.ShowError(failure);
  return false;
}

void RecordLoadedCfg(TMDProject& Project, const std::string& Path) {
  TMDSessionInfo& info = Project.SessionInfo();
  info.CFGName = Path;
  std::string hex, error;
  info.HashValue = HashFileHex(Path, THashAlgorithm::Sha512, hex, error) ? hex : std::string();
  Project.MasterStep().StartMode = smDefault3462;
  Project.MasterStep().NumberOfCompletedTasks = 0;
}

int TMainWindowCommands::DatePrefixMode(bool FlagDateAddToTime, TAppMode Mode) {
  return FlagDateAddToTime && Mode != apmZAVEKTORV ? 0 : 2;
}

void TMainWindowCommands::ApplyDatePrefixMode(TMDProject& Project, const TAppParams& Params) {
  ControlParamsDatePrefixMode() =
      static_cast<uint8_t>(DatePrefixMode(Project.OperationModes().FlagDateAddToTime, Params.AppMode()));
}

void TMainWindowCommands::ApplyWorkModeChoice(int Code, TMDProject* Project, const TAppParams& Params) {
  if (Code != wmrChapterCfg && Code != wmrRequestCfg && Code != wmrCarrierControl) return;
  if (!Project) return;
  ApplyDatePrefixMode(*Project, Params);
  Project->OperationModes().ProtocolInformOn = Params.ProtocolInformationOn;
}

}  // namespace zavek
