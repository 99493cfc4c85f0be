/*
 * Compares the free space of the watched disk with what each kind of work needs. Work arms a
 * condition through SetCondition and reads its outcome through GetConditionResult; Allows does
 * both on the main thread. Checking passes through CheckConditions to Check, which may hold a
 * dialog open while timer ticks go on, so the Marked and Checking flags keep a condition from
 * being checked inside itself. A shortage of the standing minimum leads to TerminateWork, which
 * stops running work before it shows the message.
 */
#include "ui/presenters/common/FreeSpace.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>

#include "carriers/CarrierSession.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "services/Dialogs.h"
#include "services/SharedHelpers.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

// Indexed by condition number, so the order must follow TFreeSpaceCondition; the empty entry
// belongs to fscMinimum.
constexpr const char* kFreeSpaceLogTexts[TFreeSpaceMonitor::kConditions] = {
    "Формирование носителя не может быть завершено. ",
    "Связь файлов электронной информации и наборов данных не может быть выполнена. ",
    "Формирование носителя не может быть завершено. ",
    "",
    "Разархивирование файла не может быть выполнено. ",
    "Логический контроль не может быть выполнен. ",
};

// The nearest integer, a half going to the even neighbour.
int64_t FreeSpaceRound(double Value) {
  // nearbyint obeys the current rounding mode, so the mode is set for this one call and then put
  // back: 2.5 gives 2 and 3.5 gives 4.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(Value);
  std::fesetround(mode);
  return static_cast<int64_t>(r);
}

}  // namespace

TFreeSpaceMonitor::~TFreeSpaceMonitor() { Stop(); }

void TFreeSpaceMonitor::Start(IScheduler& Scheduler) {
  // Ends an earlier timer first, so a second Start does not leave two of them ticking.
  Stop();
  FScheduler = &Scheduler;
  FTimer = Scheduler.Start(std::chrono::milliseconds(1000), [this] { Tick(); });
}

void TFreeSpaceMonitor::Stop() {
  if (FScheduler) FScheduler->Stop(FTimer);
  FScheduler = nullptr;
}

uint64_t TFreeSpaceMonitor::FreeBytes() const {
  // Without a probe the answer is 0, which Check takes as a full disk.
  return FHooks.Probe ? FHooks.Probe->FreeDiskSpace(FHooks.Folder) : 0;
}

void TFreeSpaceMonitor::Tick() {
  if (FTerminated) return;
  FInfo = FormatByteSize(static_cast<int64_t>(FreeBytes()));
  if (FHooks.ShowPanel) FHooks.ShowPanel(FInfo);
  // Check disarms a condition when it finishes, so the minimum is armed anew on each tick.
  SetCondition(fscMinimum, false, {}, 1.0);
  CheckConditions();
  if (FConditions[fscMinimum].Result == ccrFalse) TerminateWork();
}

void TFreeSpaceMonitor::TerminateWork() {
  // Set before the message is shown, so a tick that arrives while it is open returns at once.
  FTerminated = true;
  Stop();
  // What writes on its own is stopped first, so that nothing goes on
  // filling the disk behind the message.
  if (FHooks.AbortExtraction) FHooks.AbortExtraction();
  // Runs over a copy, because a stop may destroy its token, and that erases an entry from
  // FWorkStops.
  for (auto stops = FWorkStops; auto& s : stops)
    if (s.second) s.second();
  // A run broken off at any stage: the program is about to end under it.
  if (FHooks.StopControl) FHooks.StopControl();
  const std::string text = "Недостаточно свободного пространства на диске «" + FHooks.Folder +
                           "» \r\n(необходимо не менее " + std::to_string(kMinimum / 1048576) +
                           "Мб). Работа ЗаВеК прекращена.";
  LogText(text);
  ShowTaskMessage("Ошибка", text, tmkError, tbOk);
  if (FHooks.TerminateWork) FHooks.TerminateWork();
}

bool TFreeSpaceMonitor::LogicalControlRuns() const {
  return FHooks.ControlStage && FHooks.ControlStage() == mcLOGICAL_INTEGRITY;
}

bool TFreeSpaceMonitor::Allows(int Num, bool CanIgnore, TSizesForCheck Sizes, double Multip) {
  bool allowed = true;
  // The lambda holds references to this call's locals, so it must have finished before
  // RunOnMainThread returns.
  RunOnMainThread([&] {
    SetCondition(Num, CanIgnore, Sizes, Multip);
    allowed = GetConditionResult(Num) != ccrFalse;
  });
  return allowed;
}

bool TFreeSpaceMonitor::FolderHasRoom(const std::string& Folder, uint64_t Bytes) const {
  if (!FHooks.Probe || Folder.empty()) return true;
  // The disk is the one of the nearest folder that already exists.
  std::string at = Folder;
  // Climbs one folder at a time, from "/a/b/c" to "/a/b" and so on, and stops at a root, whose
  // parent is empty or itself.
  while (FilesKindOf(at) == TFileKind::None) {
    const std::string parent = ExtractFileDir(at);
    if (parent.empty() || parent == at) break;
    at = parent;
  }
  const uint64_t free = FHooks.Probe->FreeDiskSpace(at);
  // Here 0 means the room could not be read, and the work is let through. With 300 bytes free and
  // 500 asked, the log names 200.
  if (free == 0 || free >= Bytes) return true;
  LogText("На диске " + Folder + " недостаточно свободного места. Требуется освободить не менее " +
          std::to_string(Bytes - free) + " байт для выполнения операции.");
  return false;
}

std::function<bool(const std::string& Folder, uint64_t Bytes)> UnpackRoomCheck(TFreeSpaceMonitor* Monitor,
                                                                               ISystemProbe* Probe) {
  // The returned function keeps a bare pointer, so the monitor or probe must outlive it. With a
  // monitor the folder argument is ignored and the watched disk is checked, the standing minimum
  // included. With neither, the function is empty and must be tested before it is called.
  if (Monitor)
    return [Monitor](const std::string&, uint64_t Bytes) {
      const auto size = static_cast<int64_t>(Bytes);
      return Monitor->Allows(fscUnpack, false, {0, size, size}, 1.0);
    };
  if (Probe)
    return [Probe](const std::string& Folder, uint64_t Bytes) {
      const uint64_t free = Probe->FreeDiskSpace(Folder);
      return free == 0 || free >= Bytes;
    };
  return {};
}

TFreeSpaceMonitor::TWorkStop::TWorkStop(TFreeSpaceMonitor& Monitor, std::function<void()> Stop)
    : FMonitor(&Monitor), FId(++Monitor.FNextWorkStop) {
  Monitor.FWorkStops.emplace_back(FId, std::move(Stop));
}

TFreeSpaceMonitor::TWorkStop::~TWorkStop() { Release(); }

void TFreeSpaceMonitor::TWorkStop::Release() {
  if (!FMonitor) return;
  // Reaches into the monitor, which therefore must outlive its tokens; a moved-from token has no
  // monitor and does nothing.
  std::erase_if(FMonitor->FWorkStops, [this](const auto& s) { return s.first == FId; });
  FMonitor = nullptr;
}

TFreeSpaceMonitor::TWorkStop::TWorkStop(TWorkStop&& Other) noexcept
    : FMonitor(std::exchange(Other.FMonitor, nullptr)), FId(Other.FId) {}

TFreeSpaceMonitor::TWorkStop& TFreeSpaceMonitor::TWorkStop::operator=(TWorkStop&& Other) noexcept {
  if (this != &Other) {
    Release();
    FMonitor = std::exchange(Other.FMonitor, nullptr);
    FId = Other.FId;
  }
  return *this;
}

std::string FreeSpaceShortageText(const std::string& Folder) {
  return "Недостаточно свободного пространства на диске \"" + Folder +
         "\". Увеличьте размер свободного пространства либо отмените выполнение текущей операции.";
}

void TFreeSpaceMonitor::SetCondition(int Num, bool CanIgnore, TSizesForCheck Sizes, double Multip) {
  if (Num < 0 || Num >= kConditions) throw std::out_of_range("Индекс списка вне границ (" + std::to_string(Num) + ")");
  TCondition& c = FConditions[static_cast<size_t>(Num)];
  c.Critical = Num == fscMinimum;
  c.Marked = true;
  c.Sizes = Sizes;
  c.Multip = Multip;
  c.CanIgnore = CanIgnore;
  // Dropping the old result makes the next GetConditionResult measure the disk again.
  c.Result = ccrNone;
}

enumCheckCondResult TFreeSpaceMonitor::GetConditionResult(int Num) {
  if (Num < 0 || Num >= kConditions) throw std::out_of_range("Индекс списка вне границ (" + std::to_string(Num) + ")");
  // Checks every armed condition, not just this one. A result already reached is returned as it is
  // until the condition is armed again.
  if (FConditions[static_cast<size_t>(Num)].Result == ccrNone) CheckConditions();
  return FConditions[static_cast<size_t>(Num)].Result;
}

int64_t TFreeSpaceMonitor::Need(int Num) const {
  const TCondition& c = FConditions[static_cast<size_t>(Num)];
  double k = 1.0;
  // Multip only switches the factor on: 1.0 keeps the sizes whole, and another value selects 0.4
  // for stLvlKO or else 0.6. For fscCarrierArchives with 1000 bytes and factor 0.6, the need is
  // 1000 * 1.6 + 314572800 = 314574400.
  if (c.Multip != 1.0) k = FHooks.SessionType && FHooks.SessionType() == stLvlKO ? 0.4 : 0.6;
  const TSizesForCheck& s = c.Sizes;
  switch (Num) {
    case fscCarrier:
      return FreeSpaceRound(static_cast<double>(s.FilesSize) * k) + kMinimum;
    case fscLinking:
      return FreeSpaceRound(static_cast<double>(s.TotalFilesSize) * k) + FMaxArchFileSize + kMinimum;
    case fscCarrierArchives:
      return FreeSpaceRound(static_cast<double>(s.ArchFilesSize) * (k + 1)) + kMinimum;
    case fscUnpack:
      return s.ArchFilesSize + kMinimum;
    case fscLogicalControl:
      return FreeSpaceRound(static_cast<double>(s.ArchFilesSize) * (k + 1)) +
             FreeSpaceRound(static_cast<double>(s.FilesSize) * k) + kMinimum;
    default:
      return kMinimum;
  }
}

void TFreeSpaceMonitor::CheckConditions() {
  for (int n = 0; n < kConditions; ++n)
    if (FConditions[static_cast<size_t>(n)].Marked && !FConditions[static_cast<size_t>(n)].Checking) Check(n);
  // The largest member counts for one pass only, so it has to be set again before each linking
  // check.
  FMaxArchFileSize = 0;
}

void TFreeSpaceMonitor::Check(int Num) {
  TCondition& c = FConditions[static_cast<size_t>(Num)];
  c.Checking = true;
  const int64_t need = Need(Num);
  const std::string text = FreeSpaceShortageText(FHooks.Folder);
  bool retried = false;
  bool paused = false;
  // Every way out goes through here, so the condition is disarmed and a control paused by this
  // check resumes.
  const auto finish = [&](enumCheckCondResult Result) {
    c.Result = Result;
    c.Marked = false;
    c.Checking = false;
    if (paused && FHooks.PauseControl) FHooks.PauseControl(false);
  };
  // Free space is read again after each answer, so the loop ends by itself once the user has freed
  // enough.
  for (uint64_t free = FreeBytes(); static_cast<int64_t>(free) < need; free = FreeBytes()) {
    LogText(std::string(kFreeSpaceLogTexts[Num]) + "На диске " + FHooks.Folder +
            " недостаточно свободного места. Требуется освободить не менее " +
            std::to_string(need - static_cast<int64_t>(free)) + " байт для выполнения операции.");
    if (!paused && FHooks.PauseControl && LogicalControlRuns()) {
      FHooks.PauseControl(true);
      paused = true;
    }
    // The minimum is not open to question: it fails at once and leaves the message to
    // TerminateWork.
    if (c.Critical) return finish(ccrFalse);
    const int answer = ShowTaskMessage("Ошибка", text, tmkError, tbAbort | tbRetry);
    if (answer == mrAbort) {
      LogText("Операция прервана.");
      return finish(ccrFalse);
    }
    if (answer == mrRetry) {
      retried = true;
      // An ignorable condition passes on a retry even if the space is still short; the others are
      // measured again.
      if (c.CanIgnore) break;
    }
  }
  if (retried && Num != fscMinimum) LogText("Выполнение операции продолжено.");
  finish(ccrTrue);
}

}  // namespace zavek
