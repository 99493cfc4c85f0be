#include "app/ProgramGuards.h"

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/HostInfo.h"
#include "platform/Process.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// A lock file that cannot be opened at all (a read-only folder, no rights) is
// held by nobody: the failure names the file and the system's reason.
TLockedFile::TOpenResult OpenLockFile(TLockedFile& file, const std::string& path) {
  try {
    return file.Open(path, true);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой открытия файла блокировки \"%s\".", path.c_str()));
  }
}

}  // namespace

TProgramGuards::TProgramGuards(std::string programFolder) : FFolder(std::move(programFolder)) {}

TProgramGuards::~TProgramGuards() { Release(); }

TGuardResult TProgramGuards::Acquire() {
  if (OpenLockFile(FInstance, InstanceLockPath()) == TLockedFile::orHeld) {
    if (FBeforeMessage) FBeforeMessage();
    ShowTaskMessage(TaskMessageCaption(tmkInformation), "Программа уже запущена.", tmkInformation, tbOk);
    if (FActivateRunning) FActivateRunning();
    return gaInstanceRunning;
  }
  std::string error;
  if (!MakeFolders(FFolder + "Temp/", error)) {
    FInstance.Close();
    throw Exception(error);
  }
  if (OpenLockFile(FFolderLock, FolderLockPath()) == TLockedFile::orHeld) {
    FInstance.Close();
    if (FBeforeMessage) FBeforeMessage();
    ShowTaskMessage(TaskMessageCaption(tmkInformation),
                    "ЗаВеК из этой директории уже запущен под учетной записью другого пользователя.", tmkInformation,
                    tbOk, TaskMessageCaption(tmkInformation));
    return gaFolderHeld;
  }
  // A file left by an earlier run is no lock: the one that holds it now is us.
  FFolderLock.Truncate();
  static constexpr char kLockText[] = {'L', 0, 'o', 0, 'c', 0, 'k', 0};
  FFolderLock.Write(kLockText, sizeof kLockText);
  return gaAcquired;
}

void TProgramGuards::Release() noexcept {
  if (FFolderLock.IsOpen()) {
    // A lock file that stays is no lock: the next run takes it over.
    std::string error;
    (void)RemoveFileEntry(FolderLockPath(), error);
    FFolderLock.Close();
  }
  // The installation lock file stays: removing it could let a third run lock
  // a new file while a second one still waits on the old.
  FInstance.Close();
}

int64_t ProgramFreeSpace(const std::string& folder) { return static_cast<int64_t>(FreeDiskSpace(folder)); }

bool CheckStartFreeSpace(const std::string& folder, const TFreeSpaceProbe& probe) {
  if (probe(folder) >= kStartFreeSpaceNeed) return true;
  std::string drive = folder;
  if (drive.size() > 1 && drive.back() == '/') drive.pop_back();
  const std::string text = StrFormat(
      "Недостаточно свободного пространства на диске «%s» \r\n(необходимо не менее %dМб). Работа ЗаВеК прекращена.",
      drive.c_str(), static_cast<int>(kStartFreeSpaceNeed / (1024 * 1024)));
  ShowError(text, true);
  return false;
}

namespace {

const char* const kInhibitTools[] = {"/usr/bin/systemd-inhibit", "/bin/systemd-inhibit"};
const char* const kTailTools[] = {"/usr/bin/tail", "/bin/tail"};

const char* FirstExisting(const char* const* paths, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (IsExistingFile(paths[i])) return paths[i];
  return nullptr;
}

}  // namespace

TSleepInhibitor::TSleepInhibitor() {
  // logind runs where systemd booted the machine; elsewhere (containers,
  // other init systems) there is nobody to ask.
  if (!DirectoryExists("/run/systemd/system")) return;
  const char* inhibit = FirstExisting(kInhibitTools, std::size(kInhibitTools));
  const char* tail = FirstExisting(kTailTools, std::size(kTailTools));
  if (!inhibit || !tail) return;
  try {
    // "tail --pid" ends when this process ends, however it ends, and with it
    // the inhibitor.
    FHolder = std::make_unique<TChildProcess>(
        inhibit, std::vector<std::string>{"--what=sleep:idle", "--who=ZAVEK", "--why=Контроль данных",
                                          "--mode=block", tail, StrFormat("--pid=%d", CurrentProcessId()),
                                          "-f", "/dev/null"});
    // Refused at once (no bus, no rights): the program runs without it.
    if (FHolder->WaitFor(100)) FHolder.reset();
  } catch (...) {
    // No inhibitor to start: the program runs without it.
    FHolder.reset();
  }
}

TSleepInhibitor::~TSleepInhibitor() = default;

bool TSleepInhibitor::Active() const { return FHolder && FHolder->Running(); }

}  // namespace zavek
