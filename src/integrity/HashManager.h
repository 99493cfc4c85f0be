#pragma once
// The hash calculation of delivered files: one manager thread keeps two
// queues (plain files, archive members), starts unpack tasks for the members
// and hash tasks for the files and unpacked copies up to its limits, and
// writes each file's outcome into its TMDFile. Each hash task runs the hash
// tool once (HashTool.h) in a folder of its own under the run's service folder.
// When everything is done, or after a stop, OnStopCalculate runs once on the
// main thread's queue.
//
//   THashManager manager(setup);          // suspended
//   manager.OnStopCalculate = [&](THashManager&) { ... };
//   for (TMDFile* f : files) manager.AddTask(f, false);
//   manager.Start();
//   mainQueue.ProcessUntil([&] { return stopped; });
//
// Each pass of the manager fills every free task slot, and the end of a task
// wakes it at once: the pace follows the tool, not a fixed pause.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "integrity/HashSeams.h"
#include "platform/Event.h"
#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "platform/Mutex.h"

namespace zavek {

class TMDFile;
class TArchiveManager;

// The unpacked copy of an archived file is missing.
class ENoFileExist : public Exception {
 public:
  using Exception::Exception;
};

struct THashManagerSetup {
  IHashProject* Project = nullptr;    // required
  IHashProgress* Progress = nullptr;  // optional
  IArchiveProgress* ArchiveProgress = nullptr;  // optional: each member's unpacking
  TMessageQueue* MainQueue = nullptr; // required: OnStopCalculate runs there
  // Told of every archive member's extraction, its start and end (the main
  // window's wait animation); none: nobody is told.
  TMessageQueue* ExtractNotify = nullptr;
  std::string ToolPath;               // "" = the tool in the program folder
  std::string TempFolder;             // required: the run's service folder
  // The run's thread counts (its MThreadsHashCalcCount and
  // MThreadsHashUnarcCount); 0 or less: one calculation per processor and
  // one unpacking.
  int MaxThreadHash = 0;
  int MaxThreadArc = 0;
  // The check of the tool and the work folders before the loop; empty: the
  // tool must be accessible and the program folder with "Temp" writable.
  std::function<bool()> CheckWorkPlace;
  // Whether the folder's disk holds that many bytes more: asked, on a task's
  // thread, before a member is unpacked; one that does not fit is left
  // unhashed with "Не хватает места для распаковки". None: not asked.
  std::function<bool(const std::string& Folder, uint64_t Bytes)> RoomFor;
};

class THashManager {
 public:
  using TNotify = std::function<void(THashManager&)>;

  // Suspended, with no failure counted. Resets the project's counter.
  // A setup without its TempFolder raises.
  explicit THashManager(THashManagerSetup setup);
  // Stops the run (as AbortOperation) when it still goes, waits for the
  // manager thread while the main queue keeps being processed when called
  // there, and removes the folders of unpacked copies never hashed.
  ~THashManager();
  THashManager(const THashManager&) = delete;
  THashManager& operator=(const THashManager&) = delete;

  // A member (ArchFileName set) goes to the archive queue, any other file to
  // the hash queue; with hotClear a file already waiting there is not added.
  void AddTask(TMDFile* MD, bool hotClear);
  void Start();
  // Stops the calculation: running tools are ended, their folders removed,
  // the counts logged. From the main thread it returns once every task has
  // ended (processing the main queue meanwhile); from a task's own dialog it
  // only starts the stop.
  void AbortOperation();

  // Raised on the task's thread at the end of every task while not stopped.
  TNotify OnInvalidate;
  // Raised once, on the main queue's thread, when the manager ends.
  TNotify OnStopCalculate;

  int TaskCount() const;
  bool Aborted() const { return TaskCount() == 0; }
  bool Terminated() const { return FTerminated.load(); }
  // The manager thread has ended.
  bool Finished() const { return FFinished.load(); }
  int MaxThreadHash() const { return FMaxThreadHash; }
  int MaxThreadArc() const { return FMaxThreadArc; }
  // Finished tasks whose end was counted.
  int CountHash() const { return FCountHash.load(); }
  int CountArc() const { return FCountArc.load(); }
  // The files this manager failed to hash or unpack so far: its own count,
  // so that two calculations (two runs, two windows) never add into each
  // other's.
  int ErrorCount() const { return FErrorCount.load(); }

 private:
  struct TTask;
  void Execute();
  void Loop();
  bool StartNextArc();
  bool StartNextHash();
  void StartTask(std::unique_ptr<TTask> task);
  void RunHashTask(TTask& task);
  void RunUnArcTask(TTask& task);
  void EndHashTask(TTask& task);
  void EndUnArcTask(TTask& task);
  void ShowTaskError(const std::string& text, bool waitEvent);
  void JoinFinishedTasks(bool all);
  void Wake();
  void TaskBegin();
  void TaskEnd();
  void Inc();

  THashManagerSetup FSetup;
  int FMaxThreadHash = 1;
  int FMaxThreadArc = 1;

  mutable TMutex CritSection;
  std::condition_variable FWake;
  bool FWoken = false;
  std::vector<TMDFile*> fListMDHash;
  std::vector<TMDFile*> fListMDArc;
  std::list<std::unique_ptr<TTask>> fTaskHash;
  std::list<std::unique_ptr<TTask>> fTaskArc;
  // Tasks that left their list; joined by the manager.
  std::list<std::unique_ptr<TTask>> FEnded;
  std::vector<std::string> fListDirectoryArc;
  int fTaskCount = 0;
  std::atomic<int> FCountHash{0};
  std::atomic<int> FCountArc{0};
  std::atomic<int> FErrorCount{0};

  TEvent FEvent{TEvent::Manual, true};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FFinished{false};
  // Every task has ended and the stop event is being raised: a manager let
  // go from that moment on has nothing left to break off.
  std::atomic<bool> FCalcEnded{false};
  std::thread FThread;
};

}  // namespace zavek
