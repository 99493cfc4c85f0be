/*
 * Shows files through a viewer library that is bound on first use, and runs outside tools so that
 * they can be broken off. A viewer request picks an owner window, locks the current project's
 * control file, passes the list of texts to the library and frees its form afterwards. Archived
 * files are first unpacked into a temporary folder that is deleted once the viewer call returns.
 * The hash call and the process wait share one closing flag, which ends the wait early once it is
 * set.
 */
#include "app/FileViewer.h"

#include "integrity/HashTool.h"
#include "archive/ArchiveManager.h"
#include "carriers/CarrierSession.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/Process.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "services/AppINI.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The current project's control file stays locked while the viewer is open,
// so the CFG watch does not ask about a change in the middle of a look.
class TViewerControlFileLock {
 public:
  // The project pointer is taken once, so the unlock goes to the same project that was locked even
  // if another becomes current meanwhile. Without a current project both steps do nothing.
  TViewerControlFileLock() : FProject(CurrentProject()) {
    if (FProject) FProject->LockControlFile();
  }
  // Nothing may leave this destructor: it also runs while another exception unwinds, and a second
  // one would end the program. A failed unlock is therefore only logged.
  ~TViewerControlFileLock() {
    try {
      if (FProject) FProject->UnLockControlFile();
    } catch (...) {
      LogDroppedFailure("Ошибка в методе TMDProject.UnLockControlFile().");
    }
  }
  TViewerControlFileLock(const TViewerControlFileLock&) = delete;
  TViewerControlFileLock& operator=(const TViewerControlFileLock&) = delete;

 private:
  TMDProject* FProject;
};

}  // namespace

std::atomic<bool>& ProgramClosing() {
  // A function-local static is built on first use and lives until the program ends, so a pointer
  // to it, as the hash call keeps, stays valid.
  static std::atomic<bool> closing{false};
  return closing;
}

std::string ViewerParam(const std::string& key, const std::string& value) { return key + '\x1D' + value; }

TViewerBinding::TViewerBinding(std::string path) : FPath(std::move(path)) {}

void TViewerBinding::Bind() {
  // All three entries are tested, because a failed bind clears only FShowFiles and that alone must
  // force another attempt.
  if (FShowFiles && FFreeForm && FGetHandleWindow) return;
  // After a bind that failed on a missing entry the library may still be loaded; then only the
  // lookups are repeated.
  if (!FLibrary.IsLoaded()) FLibrary = LoadDllWithRestore(FPath, true);
  FShowFiles = FLibrary.SymbolAs<TViewerShowFiles>("ShowFiles");
  FGetHandleWindow = FLibrary.SymbolAs<TViewerGetHandleWindow>("GetHandleWindow");
  FFreeForm = FLibrary.SymbolAs<TViewerFreeForm>("FreeForm");
  if (!FShowFiles || !FGetHandleWindow || !FFreeForm) {
    const std::string error = FLibrary.IsLoaded() ? FLibrary.ErrorText() : StrFormat("%s", FPath.c_str());
    FShowFiles = nullptr;
    throw Exception(error);
  }
}

bool TViewerBinding::ShowFiles(uintptr_t owner, const std::vector<std::string>& params, enumPageCode pageCode) {
  Bind();
  // These pointers refer to the strings in params, so they hold only for this call, and params
  // must not change while the viewer runs.
  std::vector<const char*> texts;
  texts.reserve(params.size());
  for (const std::string& p : params) texts.push_back(p.c_str());
  // The destructor calls FreeForm after the return value below has been computed, and also when
  // ShowFiles raises.
  struct TFree {
    TViewerFreeForm Free;
    ~TFree() { Free(); }
  } freeForm{FFreeForm};
  // The library reports success as 0, which becomes true here.
  return FShowFiles(0, owner, texts.data(), static_cast<int>(texts.size()), static_cast<int>(pageCode)) == 0;
}

IViewerOwners* TViewerBinding::SetOwners(IViewerOwners* owners) {
  IViewerOwners* before = FOwners;
  FOwners = owners;
  return before;
}

uintptr_t TViewerBinding::OwnerFor(uintptr_t given) const {
  if (given || !FOwners) return given;
  if (const uintptr_t main = FOwners->MainForm()) return main;
  return FOwners->ControlProgressWindow();
}

void TViewerBinding::Release() noexcept {
  // FreeForm is code inside the library, so it has to run before the unload. Clearing the pointers
  // makes a later Bind load the library and look them up again.
  if (FFreeForm) FFreeForm();
  FShowFiles = nullptr;
  FFreeForm = nullptr;
  FGetHandleWindow = nullptr;
  FLibrary.Unload();
}

TViewerBinding& ProgramViewer() {
  static TViewerBinding viewer(ProgramFolder() + "liblantern.so");
  return viewer;
}

bool ShowFilesInViewer(const std::vector<std::string>& params, enumPageCode pageCode, uintptr_t owner,
                       TViewerBinding& viewer) {
  try {
    // The window is settled before the lock is taken, so a request with no window never touches
    // the project.
    const uintptr_t window = viewer.OwnerFor(owner);
    if (!window) throw Exception("Отсутствует TApplication.MainForm, просмотр протоколов не доступен.");
    // Declared inside the try block, so the control file is unlocked before the handler shows its
    // error.
    TViewerControlFileLock lock;
    return viewer.ShowFiles(window, params, pageCode);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
}

std::vector<std::string> ProtocolViewerFiles(const std::string& Protocol, const std::vector<std::string>& Appendices) {
  const std::string key = std::string("FILENAME") + '\x1D';
  std::vector<std::string> list{key + Protocol};
  // For "/p/Out/a.txt" rfind gives 6 and the folder is "/p/Out/". Without a slash npos + 1 wraps
  // to 0, the folder is empty and the appendix names stay as given.
  const std::string folder = Protocol.substr(0, Protocol.rfind('/') + 1);
  for (const std::string& app : Appendices) list.push_back(key + folder + app);
  return list;
}

bool ShowArchivedFile(const std::string& name, const std::string& archive, const std::string& folderInArchive,
                      enumPageCode pageCode, const std::string& extra1, const std::string& extra2, uintptr_t owner,
                      TViewerBinding& viewer) {
  if (!AskConfirmation(StrFormat("Файл \"%s\" находится внутри архива \"%s\". Распаковать его для просмотра во "
                                 "временный каталог?",
                                 name.c_str(), archive.c_str())))
    return false;
  const std::string member = folderInArchive.empty() ? name : folderInArchive + "/" + name;
  // A folder of its own below "Temp/", so the clean-up never touches more.
  const std::string folder = TempDir() + NewGuidHex() + "/";
  std::string extracted;
  try {
    TArchiveManager manager;
    // The main window shows its wait animation while the member comes out.
    manager.SetNotifyQueue(MainThreadQueue());
    extracted = manager.ExtractFile(archive, member, folder);
  } catch (const std::exception& e) {
    ShowTaskMessage(TaskMessageCaption(tmkError),
                    StrFormat("Не возможно извлечь файл \"%s\" из архива \"%s\"\r\nОшибка %s", name.c_str(),
                              archive.c_str(), e.what()),
                    tmkError, tbOk, "Ошибка извления файла");
    LogMsg(StrFormat("Невозможно извлечь файл \"%s\" при выполнении ShowFile(). Произошла ошибка: %s", name.c_str(),
                     e.what()));
    extracted.clear();
  }
  // Reached after an exception, which cleared the path, and also when the extraction returned an
  // empty one. The folder goes in both cases, as it may already exist.
  if (extracted.empty()) {
    ShellDeleteFolder(folder);
    ShowWarning(StrFormat("Не удалось распаковать файл \"%s\".", name.c_str()));
    return false;
  }
  std::vector<std::string> params{ViewerParam("FILENAME", extracted)};
  if (!extra1.empty()) params.push_back(extra1);
  if (!extra2.empty()) params.push_back(extra2);
  // The result can be ignored, since a failure has already been shown; the folder is removed
  // either way.
  ShowFilesInViewer(params, pageCode, owner, viewer);
  ShellDeleteFolder(folder);
  return false;
}

std::string CalcFileHashByTool(const std::string& filePath, enumHashSumLEN len, const std::string& toolPath) {
  THashToolCall call;
  call.ToolPath = toolPath.empty() ? ProgramFolder() + kHashToolName : toolPath;
  // Checked outside the try block, so a missing tool reaches the caller as an exception instead of
  // turning into an empty value.
  if (!FileExists(call.ToolPath)) throw Exception(StrFormat("Ошибка! Файл \"%s\" не найден!", call.ToolPath.c_str()));
  call.FileName = filePath;
  call.HashLen = len;
  call.Stop = &ProgramClosing();
  std::string value;
  try {
    call.TaskFolder = NewHashTaskFolder(TempDir());
    if (!RunHashTool(call, value)) value.clear();
  } catch (const std::exception& e) {
    LogDeveloperInfo(WrapMessage(AppErrorInfo(MER_00004), e.what()), AppErrorText(MER_00004), true);
    value.clear();
  }
  // The folder name stays empty when creating the folder failed; then there is nothing to delete.
  if (!call.TaskFolder.empty()) ShellDeleteFolder(call.TaskFolder);
  return value;
}

bool RunProcessWaitCancellable(const std::string& program, const std::vector<std::string>& arguments) {
  std::unique_ptr<TChildProcess> child;
  try {
    child = std::make_unique<TChildProcess>(program, arguments);
  } catch (const std::exception& e) {
    throw Exception(StrFormat("Сбой выполнения строки \"%s\". %s", program.c_str(), e.what()));
  }
  // The flag is read only after a wait of 200 ms that found the child still running, so closing is
  // noticed within about that time and a child that has ended is not killed.
  while (!child->WaitFor(200)) {
    if (ProgramClosing().load()) {
      child->Kill(kHashToolStopCode);
      break;
    }
  }
  // The child's exit code is not looked at: true says only that the wait is over.
  return true;
}

}  // namespace zavek
