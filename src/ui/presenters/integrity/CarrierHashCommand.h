#pragma once
// "Рассчитать хэш-функцию" over the carriers of a session: the selected
// files, or every file when none is selected, damaged files left out; the
// calculation runs in the hash list (its window, or without one). The main
// window's command, the hidden control run and the automation's
// CalculateHASH all come here.
//
//   TProjectHashCounter counter(project);
//   CalculateCarrierHashes(params, session.CollectCarrier(), {&counter, queue, tool}, show);
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "integrity/HashSeams.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TAppParams;
class TInputHash;
class TLogger2;
class TMDCollectCarrier;
class TMDProject;
class TMessageQueue;

// The project's side of the hash tasks. The tasks count on their own
// threads; Settle writes the count into the project, on the main thread,
// once the calculation has ended.
class TProjectHashCounter final : public IHashProject {
 public:
  explicit TProjectHashCounter(TMDProject* Project);
  enumHashSumLEN HashSumLen() const override;
  void ResetCompletedTasks() override { FCompleted = 0; }
  void TaskCompleted() override { ++FCompleted; }
  bool IsWorkWithCarrier() const override;
  int Completed() const { return FCompleted.load(); }
  void Settle();

 private:
  TMDProject* FProject;
  // Read once: the tasks ask from their own threads.
  bool FIsWorkWithCarrier;
  std::atomic<int> FCompleted{0};
};

struct TCarrierHashRun {
  IHashProject* Project = nullptr;
  TMessageQueue* MainQueue = nullptr;  // none: the main thread's queue
  std::string ToolPath;                // "": the tool in the program folder
  std::string TempFolder;              // the run's service folder (required)
  // The check of the tool and the work folders; none: the hash manager's.
  std::function<bool()> CheckWorkPlace;
  // Only the files linked to a data set (the hidden control run); otherwise
  // the selection rule above.
  bool LinkedOnly = false;
  // No window first: the list runs alone and Show opens only when the run
  // parameters ask for the errors to be shown and some value is missing or
  // does not match.
  bool Hidden = false;
  // The files are checked against the carriers' inventory: a value typed
  // or stated that differs from the computed one refuses the carrier.
  bool CarrierMode = false;
  // "Соответствие" and "Ручной ввод значения хэш-функции" are shown.
  bool ColInputVisible = false;
  // The free-space check before a member is unpacked (see
  // THashManagerSetup::RoomFor); none: not checked.
  std::function<bool(const std::string& Folder, uint64_t Bytes)> RoomFor;
  // Told when a run starts (false) and when it ends (true): the session
  // logger's times of the calculation, for the protocol.
  std::function<void(bool Finished)> MarkCalcTime;
  // Told of the list while it runs (the window's "Остановить расчёт" stops
  // it), and of none once it is about to go.
  std::function<void(TInputHash*)> Running;
};

// How a run of the first page shows its list: a project that works on
// carriers checks them against their inventory; the stated values show
// there and in every session but the organisations' (Running: the kind the
// application object runs, none without one).
void ShowCarrierHashesFor(TCarrierHashRun& Run, TMDProject* Project, std::optional<enumSessionType> Running);

// The MarkCalcTime of a run that the session logger times for the protocol:
// its start now and its finish 0 as the run starts, its finish as it ends;
// none without a logger.
std::function<void(bool Finished)> SessionLoggerCalcTimes(TLogger2* Logger);

// Runs the calculation on the hash thread counts of the caller's run
// parameters; Show is the hash list's window over the selected files (none:
// the list runs without one). The number of files given a task.
int CalculateCarrierHashes(const TAppParams& Params, TMDCollectCarrier& Carriers, const TCarrierHashRun& Run,
                           const std::function<int(TInputHash&)>& Show = {});

}  // namespace zavek
