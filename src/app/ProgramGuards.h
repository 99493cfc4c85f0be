#pragma once
// The guards of a running program. One installation runs once at a time: a
// lock file in the program's folder stands for the whole installation (two
// installations in two folders may run side by side; the lock is per
// folder, not per machine), and a second lock file, "Temp/_Lock.tmp", keeps
// a second user out of the folder. Both are flock locks, so they go with the
// process however it ends: a file left behind by a crash is no lock. The
// program also needs free space on its own file system, and keeps the
// machine from sleeping while it runs, where logind offers an inhibitor.
//
//   TProgramGuards guards(ProgramFolder());
//   if (guards.Acquire() != gaAcquired) return ecAlreadyRunning;   // told the user
//   ...
//   guards.Release();                                              // every exit
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/LockedFile.h"
#include "services/FileRoutines.h"

namespace zavek {

class TChildProcess;

// The installation's lock file, in the program folder.
inline constexpr const char* kInstanceLockName = "{91E43ACC-329A-47D0-92A3-704680D30158}.lock";
// The folder lock, in the program's "Temp/".
inline constexpr const char* kFolderLockName = "_Lock.tmp";
// The free space the program needs on its own file system.
inline constexpr int64_t kStartFreeSpaceNeed = kProgramKeepFreeSpace;

enum TGuardResult {
  gaAcquired,
  gaInstanceRunning,  // "Программа уже запущена."
  gaFolderHeld,       // "ЗаВеК из этой директории уже запущен под учетной записью другого пользователя."
};

class TProgramGuards {
 public:
  // programFolder ends with "/".
  explicit TProgramGuards(std::string programFolder);
  // Releases what is still held.
  ~TProgramGuards();
  TProgramGuards(const TProgramGuards&) = delete;
  TProgramGuards& operator=(const TProgramGuards&) = delete;

  // Takes the installation lock, then creates "Temp/" when missing and takes
  // the folder lock, writing "Lock" in UTF-16LE into it. A refusal shows its
  // information message and leaves nothing held. Other failures (a read-only
  // folder, no rights) raise with the lock file named over the system's reason.
  TGuardResult Acquire();
  // Called before a refusal's message, so that the message can be a window
  // (the window program makes its application there).
  void SetBeforeMessage(std::function<void()> Call) { FBeforeMessage = std::move(Call); }
  // Called after "Программа уже запущена.": the running program is brought
  // forward.
  void SetActivateRunning(std::function<void()> Call) { FActivateRunning = std::move(Call); }
  // Gives both locks back and removes "_Lock.tmp" while still holding it, so
  // the file never disappears under another holder. Safe to call twice.
  void Release() noexcept;

  std::string InstanceLockPath() const { return FFolder + kInstanceLockName; }
  std::string FolderLockPath() const { return FFolder + "Temp/" + kFolderLockName; }

 private:
  std::string FFolder;
  TLockedFile FInstance;
  TLockedFile FFolderLock;
  std::function<void()> FBeforeMessage;
  std::function<void()> FActivateRunning;
};

// Bytes free to the program on the file system of a folder.
using TFreeSpaceProbe = std::function<int64_t(const std::string& folder)>;
// The probe of the real file system.
int64_t ProgramFreeSpace(const std::string& folder);
// True when at least kStartFreeSpaceNeed bytes are free. Otherwise the error
// "Недостаточно свободного пространства на диске «%s» \r\n(необходимо не менее
// %dМб). Работа ЗаВеК прекращена." with the folder and 300 is shown and
// written to the log as an extended entry.
bool CheckStartFreeSpace(const std::string& folder, const TFreeSpaceProbe& probe = ProgramFreeSpace);

// Keeps the machine from sleeping or idling while it lives, through logind's
// inhibitor ("systemd-inhibit", which holds it while its command runs). Where
// logind does not run, or the inhibitor cannot be had, it does nothing: the
// program runs all the same. The command it holds the inhibitor with ends by
// itself when the program ends, also after a crash.
class TSleepInhibitor {
 public:
  TSleepInhibitor();
  ~TSleepInhibitor();
  TSleepInhibitor(const TSleepInhibitor&) = delete;
  TSleepInhibitor& operator=(const TSleepInhibitor&) = delete;
  bool Active() const;

 private:
  std::unique_ptr<TChildProcess> FHolder;
};

}  // namespace zavek
