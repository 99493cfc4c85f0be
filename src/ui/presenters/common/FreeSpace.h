#pragma once
// The free-space guard of the program's own file system: once a second the
// free space goes to the status bar and the standing minimum (300 MiB) is
// checked; work that writes there (carriers, linking, unpacking, logical
// control) arms its condition with its sizes and asks for the result
// before it starts. A shortage asks the user to free space ("Повторить") or
// give the work up ("Прервать"), pausing a running control meanwhile; below
// the minimum the program closes.
//
// The ticks run on the window program's scheduler, on the main thread, so
// a check never waits for the main thread while holding anything: a result
// asked for while its condition is being checked (from inside its own
// dialog) is not checked a second time.
//
//   TFreeSpaceMonitor monitor(hooks);
//   monitor.SetCondition(fscLinking, false, {files, arch, total}, 0.0);
//   if (monitor.GetConditionResult(fscLinking) == ccrFalse) return;  // refused
//   // from a worker thread, before a member is unpacked:
//   if (!monitor.Allows(fscUnpack, false, {0, size, size}, 1.0)) return;
//   // a window whose work runs on its own, for as long as it is open:
//   auto stop = monitor.StopOnShortage([this] { AbortOperation(); });
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IScheduler;
class ISystemProbe;


// The conditions by number.
enum TFreeSpaceCondition : int {
  fscCarrier = 0,
  fscLinking = 1,
  fscCarrierArchives = 2,
  fscMinimum = 3,
  fscUnpack = 4,
  fscLogicalControl = 5,
};

struct TSizesForCheck {
  int64_t FilesSize = 0;      // files outside archives
  int64_t ArchFilesSize = 0;  // files inside archives, or the archive to unpack
  int64_t TotalFilesSize = 0;
};

// The question of a shortage on the folder's file system, answered with
// "Повторить" or "Прервать".
std::string FreeSpaceShortageText(const std::string& Folder);

class TFreeSpaceMonitor {
 public:
  static constexpr int64_t kMinimum = 314572800;  // 300 MiB
  static constexpr int kConditions = 6;

  struct THooks {
    ISystemProbe* Probe = nullptr;
    // The folder whose file system is watched: the program folder.
    std::string Folder;
    // The session type that chooses the factor of the session's sizes.
    std::function<enumSessionType()> SessionType;
    std::function<void(const std::string& Text)> ShowPanel;  // status panel 2
    // The stage of the running control session (mcNONE: none runs).
    std::function<enumModeControl()> ControlStage;
    // The logical control pauses at a shortage and goes on after it; the
    // other stages write little and run on.
    std::function<void(bool Pause)> PauseControl;
    // Below the minimum the running control is broken off: its pause
    // ends, it stops reading and ends its run.
    std::function<void()> StopControl;
    // Below the minimum the running archive extraction stops.
    std::function<void()> AbortExtraction;
    // Below the minimum: the message has been shown; every window closes
    // and the program ends.
    std::function<void()> TerminateWork;
  };

  explicit TFreeSpaceMonitor(THooks Hooks) : FHooks(std::move(Hooks)) {}
  ~TFreeSpaceMonitor();
  TFreeSpaceMonitor(const TFreeSpaceMonitor&) = delete;
  TFreeSpaceMonitor& operator=(const TFreeSpaceMonitor&) = delete;

  // Ticks every 1,000 ms on the scheduler until Stop or destruction.
  void Start(IScheduler& Scheduler);
  void Stop();
  // One tick: the panel, the minimum and every armed condition.
  void Tick();

  // Arms the condition; a number outside 0..5 raises.
  void SetCondition(int Num, bool CanIgnore, TSizesForCheck Sizes, double Multip);
  // Checks the armed conditions when this one has no result yet.
  enumCheckCondResult GetConditionResult(int Num);
  // Arms the condition and asks for its result on the main thread, from any
  // thread: false when the work is refused. Unpacking a member for a
  // control run or a hash task asks fscUnpack with the member's size as
  // ArchFilesSize and Multip 1.0.
  bool Allows(int Num, bool CanIgnore, TSizesForCheck Sizes, double Multip);
  // Whether the disk that holds Folder (or, while it is not made yet, its
  // nearest existing parent) has Bytes free, for work that writes outside
  // the watched folder's disk; a disk whose room cannot be read counts as
  // having it. A shortage is logged with the folder and the bytes missing.
  bool FolderHasRoom(const std::string& Folder, uint64_t Bytes) const;

  // Work that runs on its own (a hash window's operation) is stopped when
  // the program ends for lack of space: the stop is called on the main
  // thread, before the message. The token removes it.
  class TWorkStop {
   public:
    TWorkStop() = default;
    TWorkStop(TFreeSpaceMonitor& Monitor, std::function<void()> Stop);
    ~TWorkStop();
    TWorkStop(TWorkStop&& Other) noexcept;
    TWorkStop& operator=(TWorkStop&& Other) noexcept;

   private:
    void Release();
    TFreeSpaceMonitor* FMonitor = nullptr;
    int FId = 0;
  };
  [[nodiscard]] TWorkStop StopOnShortage(std::function<void()> Stop) { return TWorkStop(*this, std::move(Stop)); }
  bool Terminated() const { return FTerminated; }
  // The bytes the condition needs free.
  int64_t Need(int Num) const;
  // The largest archive member of the files being linked (condition 1).
  void SetMaxArchFileSize(int64_t Size) { FMaxArchFileSize = Size; }
  const std::string& PanelText() const { return FInfo; }

 private:
  struct TCondition {
    bool Critical = false;
    bool Marked = false;
    bool Checking = false;
    enumCheckCondResult Result = ccrNone;
    TSizesForCheck Sizes;
    double Multip = 1.0;
    bool CanIgnore = false;
  };
  void CheckConditions();
  void Check(int Num);
  uint64_t FreeBytes() const;
  bool LogicalControlRuns() const;
  void TerminateWork();

  THooks FHooks;
  std::array<TCondition, kConditions> FConditions{};
  int64_t FMaxArchFileSize = 0;
  std::string FInfo;
  IScheduler* FScheduler = nullptr;
  int FTimer = 0;
  bool FTerminated = false;
  std::vector<std::pair<int, std::function<void()>>> FWorkStops;
  int FNextWorkStop = 0;
};

// The room check of an archive member about to be unpacked into Folder: the
// monitor's unpacking condition (its question, its log line) when there is
// one, else the disk's own answer, where a disk that tells nothing of its
// room is tried.
std::function<bool(const std::string& Folder, uint64_t Bytes)> UnpackRoomCheck(TFreeSpaceMonitor* Monitor,
                                                                               ISystemProbe* Probe);

}  // namespace zavek
