// The CFG watch of a project: the stored hash, the lock count and the
// reload questions.
#include <memory>

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/FileSystem.h"
#include "platform/Hash.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/ShellNotification.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "project/TrackTaskDialog.h"
#include "vocabulary/Exceptions.h"
#include "carriers/CarrierSession.h"
#include "services/AppINI.h"
#include "services/Dialogs.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// One watcher for the whole program, bound to the project that last asked
// for it; it delivers through the main thread's queue it was made on.
struct TProgramShell {
  std::unique_ptr<TShellNotification> Watch;
  TMessageQueue* Queue = nullptr;
  TMDProject* BoundTo = nullptr;
};
TProgramShell& ProgramShell() {
  static TProgramShell shell;
  return shell;
}

// The hash of a file as the watch keeps it; empty when it cannot be read.
std::string CfgFileHash(const std::string& FileName) {
  std::string hex, error;
  return HashFileHex(FileName, THashAlgorithm::Sha512, hex, error) ? hex : std::string();
}

// fStopCheckFile stays set while a question is on screen, whatever happens.
struct TStopCheckGuard {
  bool& Flag;
  explicit TStopCheckGuard(bool& flag) : Flag(flag) { Flag = true; }
  ~TStopCheckGuard() { Flag = false; }
};

// The two CFG questions: a warning with "Продолжить" (the default) and a
// second choice answering mrIgnore. True when the second was chosen.
bool AskCfgQuestion(const std::string& Title, const std::string& Text, const std::string& Other) {
  TTrackTaskDialog dlg;
  dlg.Message.Kind = tmkWarning;
  dlg.Message.Caption = "Предупреждение";
  dlg.Message.Title = Title;
  dlg.Message.Text = Text;
  dlg.AddButton("Продолжить", mrYes, true);
  dlg.AddButton(Other, mrIgnore, false);
  dlg.Execute();
  return dlg.ModalResult() == mrIgnore;
}

}  // namespace

void FreeProjectShell() {
  TProgramShell& shell = ProgramShell();
  shell.Watch.reset();
  shell.Queue = nullptr;
  shell.BoundTo = nullptr;
}

TShellNotification* TMDProject::Shell() {
  if (FNoWatch) return nullptr;
  TProgramShell& shell = ProgramShell();
  TMessageQueue* queue = MainThreadQueue();
  if (!queue) return nullptr;
  if (!shell.Watch || shell.Queue != queue) {
    shell.Watch = std::make_unique<TShellNotification>(*queue);
    shell.Queue = queue;
    shell.Watch->SetWatchEvents(NotificationEventBit(neFileChange) | NotificationEventBit(neFileDelete) |
                                NotificationEventBit(neFileRename));
  }
  if (shell.BoundTo != this) {
    shell.BoundTo = this;
    shell.Watch->OnFileUpdate = [this](TShellNotification&, const std::string& Path) { ShellFileUpdate(Path); };
    shell.Watch->OnFileDelete = [this](TShellNotification&, const std::string&) { ShellItemGone(); };
    shell.Watch->OnItemRename = [this](TShellNotification&, const std::string&, const std::string&) {
      ShellItemGone();
    };
  }
  return shell.Watch.get();
}

void TMDProject::UnbindShell() {
  TProgramShell& shell = ProgramShell();
  if (shell.BoundTo != this) return;
  shell.BoundTo = nullptr;
  shell.Watch->OnFileUpdate = nullptr;
  shell.Watch->OnFileDelete = nullptr;
  shell.Watch->OnItemRename = nullptr;
  shell.Watch->SetPath("");
}

void TMDProject::LockControlFile() {
  ++fLockCount;
  if (TShellNotification* shell = Shell()) shell->SetActive(false);
}

void TMDProject::UnLockControlFile() {
  if (fLockCount > 0) --fLockCount;
  if (fLockCount == 0 && !fStopCheckFile && !CheckDifferentHASH()) ReloadCFG(CurrentCfgFileName(), true);
}

void TMDProject::CheckLockCount() {
  if (fLockCount == 0 && CheckDifferentHASH()) return;
  fLockCount = 0;
  if (TShellNotification* shell = Shell()) {
    shell->SetPath(ExtractFilePath(FMetadataFileName));
    shell->SetActive(true);
  }
  if (!CheckDifferentHASH()) ReloadCFG(CurrentCfgFileName(), true);
}

void TMDProject::UpdateHASHForCFG() {
  FHashCfgFileInClass.clear();
  if (!IsExistingFile(FMetadataFileName)) return;
  TShellNotification* shell = Shell();
  // The watch must not see our own reading as a change of the file.
  if (shell) shell->SetPath("");
  FHashCfgFileInClass = CfgFileHash(FMetadataFileName);
  if (shell) shell->SetPath(ExtractFilePath(FMetadataFileName));
}

bool TMDProject::CheckDifferentHASH() {
  if (!IsExistingFile(FMetadataFileName) || FHashCfgFileInClass.empty()) return true;
  return CfgFileHash(FMetadataFileName) == FHashCfgFileInClass;
}

std::string TMDProject::CurrentCfgFileName() const {
  TMDProject* current = CurrentProject();
  return (current ? current : this)->FMetadataFileName;
}

void TMDProject::ShellFileUpdate(const std::string& Name) {
  if (fLockCount > 0) return;
  try {
    // The event's path is relative to the watched folder, which ends in a
    // delimiter, so the bare name is what a change of the CFG gives.
    if (Name == ExtractFileName(FMetadataFileName) && !CheckDifferentHASH()) ReloadCFG(FMetadataFileName, false);
  } catch (...) {
    // The watcher's event has no caller to tell; the session goes on with
    // the CFG it has.
    LogDroppedFailure(StrFormat("Сбой перезагрузки конфигурационного файла \"%s\".", FMetadataFileName.c_str()));
  }
}

void TMDProject::ShellItemGone() {
  if (fLockCount > 0) return;
  try {
    if (!FMetadataFileName.empty() && !IsExistingFile(FMetadataFileName)) ReloadDeletedCFG(FMetadataFileName);
  } catch (...) {
    LogDroppedFailure(StrFormat("Сбой обработки удаления конфигурационного файла \"%s\".",
                                FMetadataFileName.c_str()));
  }
}

bool TMDProject::ReloadCFG(const std::string& FileName, bool PrevSession) {
  TStopCheckGuard stop(fStopCheckFile);
  bool restart = AskCfgQuestion(
      "Конфигурационный файл изменён!",
      StrFormat(
      "%s сеанса контроля был изменён конфигурационный файл: %s.\r\n\r\nПродолжить сеанс с загруженной версией "
      "конфигурационного файла или перезапустить сеанс с новой версией файла (файлы данных будут отвязаны от "
      "наборов данных, параметры контроля будут установлены в значения по умолчанию)? ",
                PrevSession ? "После предыдущего" : "Во время текущего", FileName.c_str()),
      "Перезапустить");
  if (!restart) {
    // The changed file is accepted as the known state.
    UpdateHASHForCFG();
    return false;
  }
  try {
    return RestartWithCfg(FileName);
  } catch (const ExceptionCheckCFG& e) {
    SetMetadataFileName(FileName);
    UpdateHASHForCFG();
    ShowError(e.what(), true);
  } catch (const std::exception& e) {
    LogMsg(AppErrorInfo(MER_00006) + "\r\n" + e.what());
    SetMetadataFileName(FileName);
    UpdateHASHForCFG();
    ShowError(e.what(), false);
  }
  return false;
}

bool TMDProject::RestartWithCfg(const std::string& FileName) {
  {
    // Proves that the new file loads before anything of the session changes.
    TMDProject probe(FParams);
    probe.FNoWatch = true;
    probe.SetMetadataFileName(FileName);
    if (!probe.LoadMetadataTambrix(FileName, false, true)) return false;
  }
  if (IProjectApplication* app = ProjectApplication()) {
    bool keep = app->CarrierSessionHasFiles() && AskConfirmation("Обнаружены ранее загруженные файлы. Сохранить их?");
    app->NewSession(keep ? spNoFileDelete : spClearAll);
  }
  FMasterStep->SetPathCfg(FileName);
  if (!LoadMetadataTambrix(FileName, false, true)) return false;
  FSessionInfo->CFGName = FileName;
  FSessionInfo->HashValue = CfgFileHash(FileName);
  BuildMDTambrix();
  FMasterStep->StartMode = smDefault3462;
  FMasterStep->NumberOfCompletedTasks = 0;
  if (IProjectApplication* app = ProjectApplication()) app->SetLoadedCfgFileName(FileName);
  UpdateHASHForCFG();
  return true;
}

bool TMDProject::ReloadDeletedCFG(const std::string& FileName) {
  bool other = AskCfgQuestion(
      "Конфигурационный файл удалён!",
      StrFormat(
      "Во время настройки текущего сеанса контроля был удален конфигурационный файл: %s.\r\n\r\nПродолжить сеанс с "
      "загруженной версией конфигурационного файла или выбрать другой конфигурационный файл (файлы данных будут "
      "отвязаны от наборов данных, параметры контроля будут установлены в значения по умолчанию)?",
                FileName.c_str()),
      "Выбрать другой");
  if (!other) return false;
  if (TMessageQueue* main = MainThreadQueue()) main->Post(TMessage(kMsgChooseOtherCfg, std::pair<int, int>(0, 0)));
  return true;
}

}  // namespace zavek
