/*
 * Calculates hashes for the files of a set of carriers through a visible or hidden list, and ties
 * the results to the project's current step and the log. CalculateCarrierHashes gathers the files,
 * lets the carriers page choose among them, regroups the choice by carrier and hands it to a
 * TInputHash that lives for that call only. ShowCarrierHashesFor fills in the run's mode and
 * column flag, which the calculation reads, so it has to come first.
 */
#include "ui/presenters/integrity/CarrierHashCommand.h"

#include <vector>

#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "integrity/InputHash.h"
#include "logging/Logger2.h"
#include "platform/Calendar.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "ui/presenters/integrity/CarriersPage.h"

namespace zavek {

enumHashSumLEN TProjectHashCounter::HashSumLen() const {
  // Without a project the length falls back to 256.
  return FProject ? FProject->OperationModes().ParamCotrolLEN : hsLEN256;
}

TProjectHashCounter::TProjectHashCounter(TMDProject* Project)
    : FProject(Project), FIsWorkWithCarrier(Project && Project->MasterStep().IsWorkWithCarrier()) {}

bool TProjectHashCounter::IsWorkWithCarrier() const { return FIsWorkWithCarrier; }

void TProjectHashCounter::Settle() {
  if (!FProject) return;
  // The count reaches the project only here, together with the end of the control; without a
  // project nothing is written.
  FProject->MasterStep().NumberOfCompletedTasks = FCompleted.load();
  FProject->MasterStep().IsRunControl = false;
}

void ShowCarrierHashesFor(TCarrierHashRun& Run, TMDProject* Project, std::optional<enumSessionType> Running) {
  Run.CarrierMode = Project && Project->MasterStep().IsWorkWithCarrier();
  // Outside carrier mode the column needs a running session of a kind other than stLvlKO; with no
  // session it stays hidden.
  Run.ColInputVisible = Run.CarrierMode || (Running && *Running != stLvlKO);
}

std::function<void(bool Finished)> SessionLoggerCalcTimes(TLogger2* Logger) {
  if (!Logger) return {};
  // The raw pointer is captured, so the logger must outlive the returned function.
  return [Logger](bool Finished) {
    if (Finished) {
      Logger->HashSummCalcFinish = Now();
    } else {
      Logger->HashSummCalcStart = Now();
      // Clears the finish time of an earlier calculation, so it cannot be read as the end of this
      // one.
      Logger->HashSummCalcFinish = 0;
    }
  };
}

int CalculateCarrierHashes(const TAppParams& Params, TMDCollectCarrier& Carriers, const TCarrierHashRun& Run,
                           const std::function<int(TInputHash&)>& Show) {
  TMessageQueue* queue = Run.MainQueue ? Run.MainQueue : MainThreadQueue();
  // Returning here leaves the selection untouched, as does an empty choice further down.
  if (!queue || !Run.Project) return 0;
  std::vector<TMDFile*> all;
  for (int c = 0; c < Carriers.Count(); ++c) {
    TMDCarrier& carrier = Carriers.GetItemCarrier(c);
    for (int f = 0; f < carrier.Count(); ++f)
      if (TMDFile* file = carrier.GetItemFile(f); file && (!Run.LinkedOnly || file->IsLink())) all.push_back(file);
  }
  const TCarriersPagePresenter::THashChoice choice = TCarriersPagePresenter::ChooseHashFiles(all);
  if (choice.Tasks.empty()) return 0;
  // The list shows what is selected: the files chosen for want of a
  // selection are selected for the run and let go afterwards.
  std::vector<TMDFile*> selectedHere;
  for (TMDFile* file : choice.Tasks)
    if (!file->Selected()) {
      file->SetSelected(true);
      // Only files that were not selected before are noted, so the user's own selection survives
      // the clean-up.
      selectedHere.push_back(file);
    }
  std::vector<TInputHashCarrier> listed;
  // Walks the carriers again to group the chosen files in carrier order. With two carriers and
  // tasks only in the second, one group is listed.
  for (int c = 0; c < Carriers.Count(); ++c) {
    TMDCarrier& carrier = Carriers.GetItemCarrier(c);
    TInputHashCarrier item{carrier.OutDirectoryCDInf(), {}};
    for (int f = 0; f < carrier.Count(); ++f)
      if (TMDFile* file = carrier.GetItemFile(f))
        for (TMDFile* task : choice.Tasks)
          if (task == file) item.Files.push_back(file);
    if (!item.Files.empty()) listed.push_back(std::move(item));
  }
  TInputHash::TSettings settings;
  settings.IHMode = Run.CarrierMode ? smCheckCarriers : smCheckFiles;
  settings.ColInputVisible = Run.ColInputVisible;
  settings.Manager.Project = Run.Project;
  settings.Manager.MainQueue = queue;
  // The window shows "Распаковка архива..." while a member comes out.
  settings.Manager.ExtractNotify = queue;
  settings.Manager.ToolPath = Run.ToolPath;
  settings.Manager.TempFolder = Run.TempFolder;
  settings.Manager.CheckWorkPlace = Run.CheckWorkPlace;
  settings.Manager.RoomFor = Run.RoomFor;
  settings.Manager.MaxThreadHash = Params.MThreadsHashCalcCount;
  settings.Manager.MaxThreadArc = Params.MThreadsHashUnarcCount;
  // Both settings are needed: the error display has no effect while hash control is off.
  settings.ShowUnconfirmed = Params.HashControl && Params.HashCtrl_Err_Show;
  settings.MarkCalcTime = Run.MarkCalcTime;
  {
    // The list stops its tasks and waits for them before it goes.
    TInputHash list(std::move(listed), settings);
    // Declared after the list, so the caller hears of its end before the
    // list goes, on every way out.
    struct TRunningNote {
      const std::function<void(TInputHash*)>& Tell;
      ~TRunningNote() {
        if (Tell) Tell(nullptr);
      }
    } note{Run.Running};
    // Told after the note exists, so the closing nullptr follows even if this call or the showing
    // throws.
    if (Run.Running) Run.Running(&list);
    if (Show && !Run.Hidden)
      Show(list);
    else
      ShowInputHashHidden(list, true, 0, Show);
  }
  // Done after the inner block, when the list that shows the selection is already gone.
  for (TMDFile* file : selectedHere) file->SetSelected(false);
  // Counts the files chosen, not those whose hash was obtained.
  return static_cast<int>(choice.Tasks.size());
}

}  // namespace zavek
