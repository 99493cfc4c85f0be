/*
 * Calculates hashes of files with an external tool, several at a time, unpacking archive members
 * first. A manager thread runs Loop, which takes files from two queues and starts one thread per
 * file within the limits for hashing and unpacking. A member that was unpacked passes from the
 * archive queue to the hash queue, and its copy is deleted after hashing. CritSection guards the
 * queues, the task lists, the task count and FWoken; an ended task moves to FEnded, where
 * JoinFinishedTasks joins its thread. FEvent, while reset, keeps Loop from starting more work
 * during an error dialog or a stop.
 */
#include "integrity/HashManager.h"

#include <algorithm>

#include "integrity/HashTool.h"
#include "archive/ArchiveManager.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/HostInfo.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "carriers/MDFile.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

// Both texts can be stored as a file's hash value, in place of a hash, to show why there is none.
constexpr const char* kAbortedByUser = "Операция прервана пользователем";
constexpr const char* kNoRoomToUnpack = "Не хватает места для распаковки";

// Read access is what hashing needs: a file on read-only media passes.
bool CanReadFile(const std::string& name) {
  // Opened as the hashing opens it: a pipe or a device is no file to hash.
  const int fd = OpenFileHandle(name, TFileAccess::Read);
  if (fd < 0) return false;
  CloseFileHandle(fd);
  return true;
}

// Compares addresses, not names: two objects for one file count as different. The caller holds
// CritSection.
template <class List>
bool Holds(const List& list, const TMDFile* f) {
  for (const auto* x : list)
    if (x == f) return true;
  return false;
}

}  // namespace

// One file's work and the thread doing it. The task lists own it through unique_ptr and pass it on
// by splice, so its address stays the same and the raw pointer held by its thread remains valid
// until the join.
struct THashManager::TTask {
  bool IsArc = false;
  TMDFile* MDFile = nullptr;
  int UniqIndex = 0;
  enumHashSumLEN HashSumLen = hsLEN256;
  std::string WorkDirPath;
  // Set from other threads; the hash tool call gets its address as the stop flag.
  std::atomic<bool> Terminated{false};
  std::atomic<bool> Done{false};
  // Set by AbortOperation once it has moved the task to FEnded itself; the task's end handler then
  // leaves the lists and queues alone.
  bool EndHandlerCleared = false;  // under CritSection
  std::unique_ptr<TArchiveManager> Arch;
  // For unpacking: 0 when the copy is ready, -1 when there is none, -2 after a stop or an
  // exception.
  int Result = -1;
  std::string ResultName;
  std::thread Thread;
};

THashManager::THashManager(THashManagerSetup setup) : FSetup(std::move(setup)) {
  if (FSetup.ToolPath.empty()) FSetup.ToolPath = ProgramFolder() + kHashToolName;
  // The task folders go under it and are removed up to it: without one they
  // would be made and removed beside whatever folder the process stands in.
  if (FSetup.TempFolder.empty()) throw Exception("Не указан служебный каталог для расчёта хэш-функции.");
  // A limit of 0 or less means the default: one hash task per processor, but a single unpacking.
  FMaxThreadHash = FSetup.MaxThreadHash > 0 ? FSetup.MaxThreadHash : ProcessorCount();
  FMaxThreadArc = FSetup.MaxThreadArc > 0 ? FSetup.MaxThreadArc : 1;
  FSetup.Project->ResetCompletedTasks();
}

THashManager::~THashManager() {
  if (FStarted) {
    // Only a calculation still under way is the user's break; one whose
    // stop event has run (the caller waits for that, not for the thread's
    // last steps) ended on its own.
    if (!FFinished && !FCalcEnded) AbortOperation();
    FTerminated = true;
    Wake();
    // Execute ends with a Synchronize on this queue, so the owner thread has to serve it until
    // FFinished; a plain join here would leave both threads waiting for each other.
    if (FSetup.MainQueue->IsOwnerThread()) FSetup.MainQueue->ProcessUntil([this] { return FFinished.load(); });
    FThread.join();
  }
  JoinFinishedTasks(true);
  for (const std::string& path : fListDirectoryArc) {
    // A failed or stopped unpacking leaves an empty name or a message here instead of a path;
    // neither has a folder part, so it is skipped.
    const std::string folder = ExtractFilePath(path);
    if (!folder.empty()) DeleteFolderChainUpTo(folder, FSetup.TempFolder);
  }
}

// A file without an archive name goes straight to hashing, any other to unpacking. hotClear
// refuses a file already waiting in that queue; one whose task has started is no longer in it and
// would be queued again.
void THashManager::AddTask(TMDFile* MD, bool hotClear) {
  std::lock_guard<std::mutex> lock(CritSection);
  std::vector<TMDFile*>& queue = MD->ArchFileName().empty() ? fListMDHash : fListMDArc;
  if (hotClear && Holds(queue, MD)) return;
  queue.push_back(MD);
}

void THashManager::Start() {
  if (FStarted.exchange(true)) return;
  FThread = std::thread([this] { Execute(); });
}

int THashManager::TaskCount() const {
  std::lock_guard<std::mutex> lock(CritSection);
  return fTaskCount;
}

// FWoken is set under the lock so that a wake arriving just before a wait begins is not lost: the
// waiter's condition is then already true.
void THashManager::Wake() {
  {
    std::lock_guard<std::mutex> lock(CritSection);
    FWoken = true;
  }
  FWake.notify_all();
}

// Counts the tasks at work apart from the lists, since AbortOperation empties the lists while
// their threads still run. Every TaskBegin needs its TaskEnd, or Loop and AbortOperation would
// wait for zero forever.
void THashManager::TaskBegin() {
  std::lock_guard<std::mutex> lock(CritSection);
  ++fTaskCount;
}

void THashManager::TaskEnd() {
  {
    std::lock_guard<std::mutex> lock(CritSection);
    --fTaskCount;
    FWoken = true;
  }
  FWake.notify_all();
  if (FSetup.MainQueue->IsOwnerThread()) return;
  // Lets a ProcessUntil on the main thread test its condition again, such as the zero count
  // AbortOperation waits for.
  FSetup.MainQueue->Wake();
}

void THashManager::Inc() {
  if (FSetup.Progress) FSetup.Progress->IncProgress(0);
}

void THashManager::Execute() {
  try {
    int total = 0;
    {
      std::lock_guard<std::mutex> lock(CritSection);
      // A task normally steps the progress once at its start and once at its end. A plain file has
      // one task, a member two (unpacking and hashing): 3 files and 2 members give 2 * 3 + 4 * 2 =
      // 14.
      total = 2 * int(fListMDHash.size()) + 4 * int(fListMDArc.size());
    }
    if (FSetup.Progress) FSetup.Progress->BeginProgress(total, "Расчёт хэш-функции  ");
    // When the check fails, nothing is started, but the closing steps below still run, so whoever
    // waits for the end is released.
    const bool placeOk = FSetup.CheckWorkPlace ? FSetup.CheckWorkPlace()
                                               : WaitFileAccessible(FSetup.ToolPath) && CheckProgramDirsWritable({"Temp"});
    if (placeOk) Loop();
  } catch (const std::exception& e) {
    ++FErrorCount;
    LogText(StrFormat("Ошибка расчёта хэш-суммы: %s", e.what()), true);
  }
  if (FTerminated) {
    // AbortOperation empties the lists before it sets FTerminated, and Loop may start a task in
    // between. Such a task is still listed here and has to be stopped before the join.
    std::lock_guard<std::mutex> lock(CritSection);
    for (auto* list : {&fTaskHash, &fTaskArc})
      for (auto& t : *list) {
        t->Terminated = true;
        if (t->Arch) t->Arch->Abort();
      }
  }
  JoinFinishedTasks(true);
  // Set after the join and before the handler, so that OnStopCalculate runs with no task thread
  // left and a destructor called from then on does not take the run for an interrupted one.
  FCalcEnded = true;
  (void)FSetup.MainQueue->Synchronize([this] {
    if (OnStopCalculate) OnStopCalculate(*this);
  });
  if (FSetup.Progress) FSetup.Progress->EndProgress();
  FEvent.SetEvent();
  // Set before the wake: the destructor's ProcessUntil tests this flag when it wakes.
  FFinished = true;
  FSetup.MainQueue->Wake();
}

// Starts tasks until nothing more can start, joins those that are done, then sleeps until woken or
// for 100 ms. The single | in the inner loop is deliberate in effect: both starters are called on
// each pass, whereas || would leave the unpacking slots empty as long as a hash task could be
// started.
void THashManager::Loop() {
  for (;;) {
    if (FTerminated) return;
    // A pass fills every free slot; a file missing at its turn leaves its
    // queue and the pass goes on.
    while (!FTerminated && (StartNextHash() | StartNextArc())) {
    }
    JoinFinishedTasks(false);
    {
      std::unique_lock<std::mutex> lock(CritSection);
      FWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return FWoken; });
      FWoken = false;
    }
    // Paused while a task's error dialog is open or a stop runs.
    while (!FEvent.WaitFor(std::chrono::milliseconds(100)))
      if (FTerminated) return;
    // The end is judged under one lock. EndUnArcTask puts a member into the hash queue and takes
    // its task off the list under the same lock, so there is no moment at which a member between
    // the two stages looks like finished work.
    std::lock_guard<std::mutex> lock(CritSection);
    if (fListMDHash.empty() && fListMDArc.empty() && fTaskHash.empty() && fTaskArc.empty() && fTaskCount == 0)
      return;
  }
}

// Returns false when no slot is free or nothing waits, and true when the queue moved on, even if
// the file was missing or its task failed to start; the pass in Loop relies on this.
bool THashManager::StartNextArc() {
  TMDFile* f = nullptr;
  {
    std::lock_guard<std::mutex> lock(CritSection);
    if (int(fTaskArc.size()) >= FMaxThreadArc || fListMDArc.empty()) return false;
    f = fListMDArc.front();
  }
  // Checked without the lock, so that ending tasks and AddTask are not held up by it.
  const bool exists = f->CheckExistsFile();
  {
    std::lock_guard<std::mutex> lock(CritSection);
    if (!fListMDArc.empty() && fListMDArc.front() == f) fListMDArc.erase(fListMDArc.begin());
  }
  if (!exists) {
    LogText(StrFormat("Не найден файл %s, расчёт хэш-функции не произведён", f->Name().c_str()), true);
    return true;
  }
  try {
    auto task = std::make_unique<TTask>();
    task->IsArc = true;
    task->MDFile = f;
    task->UniqIndex = f->ItemIndex();
    // A folder of its own for each unpacking keeps members of the same name apart.
    task->WorkDirPath = IncludeTrailingPathDelimiter(FSetup.TempFolder) + NewGUIDText() + "/";
    task->Arch = std::make_unique<TArchiveManager>();
    task->Arch->SetNotifyQueue(FSetup.ExtractNotify);
    // Each member's unpacking is counted from its size to its end.
    if (IArchiveProgress* bar = FSetup.ArchiveProgress)
      task->Arch->SetExtractProgress(
          {[bar](int64_t Max) { bar->ArchiveBegin(static_cast<uint64_t>(std::max<int64_t>(Max, 0))); },
           [bar](int64_t Done) { bar->ArchivePosition(static_cast<uint64_t>(std::max<int64_t>(Done, 0))); },
           [bar] { bar->ArchiveEnd(); }});
    StartTask(std::move(task));
  } catch (const std::exception& e) {
    LogText(StrFormat("Не распаковали файл %s\r\nОшибка %s", f->Name().c_str(), e.what()), true);
    f->SetArchIsNoValid(true);
    f->SetCorrupted(true);
  }
  return true;
}

// Looks at the file before the slots: a missing file leaves the queue even when all slots are
// taken, while an existing one stays at the front for a later pass.
bool THashManager::StartNextHash() {
  TMDFile* f = nullptr;
  {
    std::lock_guard<std::mutex> lock(CritSection);
    if (fListMDHash.empty()) return false;
    f = fListMDHash.front();
  }
  if (!f->CheckExistsFile()) {
    LogText(StrFormat("Не найден файл %s, расчёт хэш-функции не произведён", f->Name().c_str()), true);
    std::lock_guard<std::mutex> lock(CritSection);
    if (!fListMDHash.empty() && fListMDHash.front() == f) fListMDHash.erase(fListMDHash.begin());
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(CritSection);
    if (int(fTaskHash.size()) >= FMaxThreadHash) return false;
    fListMDHash.erase(fListMDHash.begin());
  }
  // A member reaches this queue only with its unpacked copy; one without it
  // would never be hashed, so it is dropped instead of blocking the queue.
  if (!f->ArchFileName().empty() && f->FileToUnArc().empty()) return true;
  auto task = std::make_unique<TTask>();
  task->MDFile = f;
  task->UniqIndex = f->ItemIndex();
  task->HashSumLen = FSetup.Project->HashSumLen();
  // Only the common folder; RunHashTask makes the task's own folder in it.
  task->WorkDirPath = FSetup.TempFolder;
  StartTask(std::move(task));
  return true;
}

void THashManager::StartTask(std::unique_ptr<TTask> task) {
  TTask* t = task.get();
  // A file's information is read when first asked for; asked here, before
  // any task thread, two tasks of one file never read it at once.
  if (t->MDFile) (void)t->MDFile->FullName();
  // Held until Thread is assigned. The new thread needs this lock to move its task to FEnded, so
  // JoinFinishedTasks cannot meet a task whose Thread is still empty.
  std::lock_guard<std::mutex> lock(CritSection);
  (t->IsArc ? fTaskArc : fTaskHash).push_back(std::move(task));
  t->Thread = std::thread([this, t] {
    if (t->IsArc)
      RunUnArcTask(*t);
    else
      RunHashTask(*t);
    if (t->IsArc)
      EndUnArcTask(*t);
    else
      EndHashTask(*t);
    // Set after the end handler, as the sign that a join will hardly have to wait.
    t->Done = true;
    Wake();
  });
}

// Hashes one file through the tool's list and result files. A stopped task or a file not found
// skips the work but still passes through TaskBegin and TaskEnd. Failures of the calculation are
// caught inside, so that the exchange files and the unpacked copy are removed after them too.
void THashManager::RunHashTask(TTask& t) {
  TaskBegin();
  TMDFile& f = *t.MDFile;
  if (!t.Terminated && !f.IsFileNotFound()) {
    const auto fail = [&f] {
      f.SetHashCalc("");
      f.SetIsErrorCalcHash(true);
      f.SetCorrupted(true);
      f.SetConfirmHash(false);
    };
    const std::string unavailable = StrFormat("Файл %s недоступен. Расчет ХЕШ-суммы невозможен.", f.FullName().c_str());
    try {
      Inc();
      THashToolCall call;
      call.ToolPath = FSetup.ToolPath;
      call.TaskFolder = NewHashTaskFolder(t.WorkDirPath);
      call.UniqIndex = t.UniqIndex;
      call.HashLen = t.HashSumLen;
      call.Stop = &t.Terminated;
      try {
        const bool inArc = !f.ArchFileName().empty();
        call.FileName = inArc ? f.FileToUnArc() : f.FullName();
        // Withdrawn until the new value has been compared, so a failed run does not keep an
        // earlier confirmation.
        f.SetConfirmHash(false);
        if (inArc && !f.FileToUnArc().empty() && !IsExistingFile(f.FileToUnArc()))
          throw ENoFileExist(StrFormat("Ошибка! Файл \"%s\" для вычисления хэш по заданному пути не найден!",
                                       call.FileName.c_str()));
        WriteHashToolList(call);
        if (!CanReadFile(call.FileName)) {
          f.SetIsNoAcessFile(true);
          f.SetCorrupted(true);
          throw Exception(StrFormat("Отказано в доступе к файлу %s", call.FileName.c_str()));
        }
        f.StartCalcInfo = TMDFile::eciHash;
        std::string value, hashedName;
        const bool ran = StartHashTool(call, value, &hashedName);
        f.StartCalcInfo = TMDFile::eciValue;
        // A value that arrives after a stop is dropped; an empty one from a finished run is
        // treated as a failure.
        if (ran && !t.Terminated) {
          if (value.empty()) throw Exception("Ошибка расчёта хэш-суммы для файла");
          f.SetHashCalc(value);
          // A value stated for the file must be met: confirming every computed
          // value would report a mismatching file as identical later on.
          f.SetConfirmHash(f.HashEntry().empty() || f.HashEntry() == value);
          LogText(StrFormat("Выполнен расчет значения хэш-функции файла \"%s\".\r\nЗначение хэш-функции (по алгоритму "
                            "ГОСТ Р 34.11-2012, длина хэш-кода %d бит): \"%s\".",
                            hashedName.c_str(), t.HashSumLen == hsLEN256 ? 256 : 512, value.c_str()),
                  true);
        }
        // Also reached when the tool did not run or the task was stopped; only an exception passes
        // it by.
        FSetup.Project->TaskCompleted();
      } catch (const std::exception& e) {
        fail();
        LogText(StrFormat("Ошибка расчёта хэш-суммы для файла %s, ошибка: %s", f.FullName().c_str(), e.what()), true);
        ShowTaskError(unavailable, true);
        Inc();
      }
      // The exchange files and every folder made for them go in every case.
      DeleteFileOrLog(HashToolListFile(call));
      DeleteFileOrLog(HashToolResultFile(call));
      DeleteFolderChainUpTo(call.TaskFolder, FSetup.TempFolder);
      if (!f.FileToUnArc().empty() && IsExistingFile(f.FileToUnArc())) {
        DeleteFileOrLog(f.FileToUnArc());
        DeleteFolderChainUpTo(ExtractFilePath(f.FileToUnArc()), FSetup.TempFolder);
        // The copy is gone, so the path must not outlive it: StartNextHash takes a path here as
        // proof of an unpacked copy.
        f.SetFileToUnArc("");
      }
    } catch (const std::exception& e) {
      // Failures outside the calculation end here, such as a task folder that could not be made or
      // a clean-up that threw. A hash already stored is cleared as well.
      ++FErrorCount;
      fail();
      LogText(e.what(), true);
      ShowTaskError(unavailable, true);
    }
  }
  if (!FTerminated && OnInvalidate) OnInvalidate(*this);
  TaskEnd();
  if (!t.Terminated) Inc();
}

// Unpacks one member into a folder of its own and leaves the outcome in Result and ResultName,
// from which EndUnArcTask decides whether the member goes on to hashing.
void THashManager::RunUnArcTask(TTask& t) {
  TMDFile& f = *t.MDFile;
  t.Result = -1;
  if (t.Terminated) {
    t.Result = -2;
    t.ResultName = kAbortedByUser;
    f.SetHashCalc("");
    // Leaves before TaskBegin, so there is no TaskEnd to make up for.
    return;
  }
  TaskBegin();
  Inc();
  std::string outDir;
  try {
    // The name as the archive listing gave it.
    const std::string& recorded = f.Name();
    const std::string inner = f.PathInArch();
    // Outside carrier mode the folder within the archive is put in front with no delimiter added:
    // "docs/" and "a.txt" give "docs/a.txt".
    const std::string member = FSetup.Project->IsWorkWithCarrier() || inner.empty() ? recorded : inner + recorded;
    const std::string archName = f.ArchiveToRead();
    if (FSetup.RoomFor) {
      // A member whose size the archive does not tell is unpacked anyway.
      int64_t size = -1;
      try {
        size = t.Arch->GetFileSize(archName, member);
      } catch (const std::exception&) {
        size = -1;
      }
      if (size >= 0 && !FSetup.RoomFor(t.WorkDirPath, static_cast<uint64_t>(size))) {
        // Result stays -1 here, so EndUnArcTask neither queues the member for hashing nor
        // overwrites this text.
        f.SetHashCalc(kNoRoomToUnpack);
        if (!t.Terminated) Inc();
        if (!FTerminated && OnInvalidate) OnInvalidate(*this);
        TaskEnd();
        return;
      }
    }
    outDir = t.WorkDirPath + NewGuidHex();
    f.SetCorrupted(false);
    if (FileExistsAndWritable(archName)) f.SetIsNoAcessFile(false);
    f.StartCalcInfo = TMDFile::eciArch;
    const std::string path = t.Arch->ExtractFile(archName, member, outDir);
    // The stop may have come while the last block was written; the member is then not passed on,
    // although the extraction returned.
    if (t.Terminated) {
      t.Result = -2;
      t.ResultName = kAbortedByUser;
      f.StartCalcInfo = TMDFile::eciNone;
    } else if (!path.empty()) {
      t.ResultName = path;
      t.Result = 0;
    } else {
      f.SetArchIsNoValid(true);
      DeleteFolderChainUpTo(outDir, FSetup.TempFolder);
      ++FErrorCount;
      LogText(StrFormat("Невозможно извлечь файл \"%s\" при выполнении TArchExtractThread.Execute().",
                        f.FullName().c_str()));
      t.Result = -1;
    }
  } catch (const EExtractAborted&) {
    // A stop is no fault of the archive: the file is not marked corrupted and the error count
    // stays as it was.
    DeleteFolderChainUpTo(outDir, FSetup.TempFolder);
    t.Result = -2;
    t.ResultName = kAbortedByUser;
  } catch (const std::exception& e) {
    if (!outDir.empty()) DeleteFolderChainUpTo(outDir, FSetup.TempFolder);
    // ResultName is still empty, so EndUnArcTask stores an empty hash for this result, not the
    // message of a stop.
    t.Result = -2;
    f.SetHashCalc("");
    f.SetArchIsNoValid(true);
    f.SetConfirmHash(false);
    ++FErrorCount;
    LogText(StrFormat("Ошибка извлечения файла %s, ошибка: %s", f.FullName().c_str(), e.what()), true);
    ShowTaskError(e.what(), false);
  }
  if (!t.Terminated) Inc();
  if (!FTerminated && OnInvalidate) OnInvalidate(*this);
  TaskEnd();
  f.StartCalcInfo = TMDFile::eciNone;
}

void THashManager::EndHashTask(TTask& t) {
  std::lock_guard<std::mutex> lock(CritSection);
  if (t.EndHandlerCleared) return;
  ++FCountHash;
  for (auto it = fTaskHash.begin(); it != fTaskHash.end(); ++it)
    if (it->get() == &t) {
      // A thread cannot join itself, so the task is handed to FEnded for the manager thread or the
      // destructor to join.
      FEnded.splice(FEnded.end(), fTaskHash, it);
      break;
    }
}

void THashManager::EndUnArcTask(TTask& t) {
  std::lock_guard<std::mutex> lock(CritSection);
  if (t.EndHandlerCleared) return;
  ++FCountArc;
  // Kept for the destructor, which removes the folders of copies that were never hashed.
  fListDirectoryArc.push_back(t.ResultName);
  auto it = fTaskArc.begin();
  while (it != fTaskArc.end() && it->get() != &t) ++it;
  if (it == fTaskArc.end()) return;
  if (!t.Terminated) {
    if (t.Result == -2) {
      t.MDFile->SetHashCalc(t.ResultName);
    } else if (t.Result == 0) {
      // The copy's path is set under the same lock; otherwise StartNextHash could take the member
      // without it and drop it.
      fListMDHash.push_back(t.MDFile);
      t.MDFile->SetFileToUnArc(t.ResultName);
    }
  }
  FEnded.splice(FEnded.end(), fTaskArc, it);
}

// Without all, joins only the tasks marked Done and returns. With all, also waits for tasks still
// running and repeats until both task lists are empty.
void THashManager::JoinFinishedTasks(bool all) {
  for (;;) {
    // The tasks are moved out first and joined without the lock, because an ending thread still
    // needs CritSection for its end handler and for Wake.
    std::list<std::unique_ptr<TTask>> done;
    bool left = false;
    {
      std::unique_lock<std::mutex> lock(CritSection);
      for (auto it = FEnded.begin(); it != FEnded.end();) {
        auto next = std::next(it);
        if (all || (*it)->Done) done.splice(done.end(), FEnded, it);
        it = next;
      }
      left = !fTaskHash.empty() || !fTaskArc.empty();
    }
    for (auto& t : done)
      if (t->Thread.joinable()) t->Thread.join();
    if (!all || !left) return;
    std::unique_lock<std::mutex> lock(CritSection);
    FWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return FWoken; });
    FWoken = false;
  }
}

void THashManager::ShowTaskError(const std::string& text, bool waitEvent) {
  // Static, so it is shared by all managers: one error dialog is open at a time.
  static std::mutex dialogLock;
  if (FTerminated) return;
  std::unique_lock<std::mutex> one(dialogLock);
  if (waitEvent) {
    // A stop that runs meanwhile keeps the event reset: the dialog is skipped.
    while (!FEvent.WaitFor(std::chrono::milliseconds(100)))
      if (FTerminated) return;
    // Holds Loop back while the dialog is open; tasks already running go on. With waitEvent false
    // the dialog does not pause anything.
    FEvent.ResetEvent();
  }
  const int result = ShowTimedTaskMessage("Ошибка", text, tmkError, tbIgnore | tbCancel, mrIgnore, 30);
  if (result == 3) {
    // Released before the stop, so that other tasks waiting to report an error are not held here.
    // FEvent stays reset, and those that wait for it leave once FTerminated is set.
    one.unlock();
    AbortOperation();
  } else if (waitEvent) {
    FEvent.SetEvent();
  }
}

// Stops the run from the main thread or from a task's error dialog. Listed tasks are flagged,
// their extractions aborted and their entries moved to FEnded, all under one lock, so no end
// handler can queue another member in between.
void THashManager::AbortOperation() {
  if (FTerminated) return;
  FEvent.ResetEvent();
  {
    std::lock_guard<std::mutex> lock(CritSection);
    LogText(StrFormat("Пользователь прервал выполнение расчёта хэш-сумм. В очереди на обработку было %d файлов, "
                      "распаковывалось архивов %d. Всего обработано %d файлов",
                      int(fListMDHash.size()), int(fTaskArc.size()), FCountArc.load() + FCountHash.load()));
    for (auto* list : {&fTaskHash, &fTaskArc}) {
      for (auto& t : *list) {
        t->EndHandlerCleared = true;
        t->Terminated = true;
        if (t->Arch) t->Arch->Abort();
      }
      FEnded.splice(FEnded.end(), *list);
    }
  }
  const bool onMain = FSetup.MainQueue->IsOwnerThread();
  // Waits for the running tasks only on the main thread, serving its queue meanwhile. A task's own
  // thread is part of the count, so waiting there would never reach zero.
  if (onMain) FSetup.MainQueue->ProcessUntil([this] { return TaskCount() == 0; });
  FTerminated = true;
  Wake();
  // From a task's thread the manager sets the event again once it has ended.
  if (onMain) FEvent.SetEvent();
}

}  // namespace zavek
