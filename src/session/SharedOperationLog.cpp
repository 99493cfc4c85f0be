/*
 * Moves a logger agent onto a private view of the running operation for this object's lifetime,
 * with that view writing through the writers of the view the agent held before. The constructor
 * borrows writers and file codes, then redirects the agent and possibly the row agent; the
 * destructor puts them back. A null fOwn means no swap took place.
 */
#include "session/SharedOperationLog.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerRunViews.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"

namespace zavek {

TSharedOperationLog::TSharedOperationLog(TLoggerAgent& Agent, TMDEOperation& Operation) : fAgent(Agent) {
  auto* shared = dynamic_cast<TLoggerOperationView*>(Agent.OPI());
  if (!shared || &shared->RunTime() == &Operation) return;
  fShared = shared;
  fOwn = std::make_unique<TLoggerOperationView>(Operation);
  // The external sets' writers, file codes and per-file logger files.
  for (int32_t i = 0; i < fOwn->DataSetKOCount() && i < shared->DataSetKOCount(); ++i) {
    ILoggerDataSetKO& mine = *fOwn->DataSetKO(i);
    ILoggerDataSetKO& theirs = *shared->DataSetKO(i);
    // Sets are paired by position, so one that stands at another index in the shared view borrows
    // nothing.
    if (mine.Id() != theirs.Id()) continue;
    fLentKO.emplace_back(&fOwn->DataSetKOView(i)->RunTime(), mine.BuffWriteLogKO());
    mine.BuffWriteLogKO() = theirs.BuffWriteLogKO();
    std::vector<TLoggerKOFile>& files = mine.Files();
    const std::vector<TLoggerKOFile>& known = theirs.Files();
    for (size_t f = 0; f < files.size() && f < known.size(); ++f) {
      if (files[f].NameFull != known[f].NameFull) continue;
      files[f].FileNameCode = known[f].FileNameCode;
      files[f].Log2FileST = known[f].Log2FileST;
      files[f].Log2FileXSD = known[f].Log2FileXSD;
    }
  }
  for (int32_t i = 0; i < fOwn->DataSetCount() && i < shared->DataSetCount(); ++i) {
    TMDEDataSet& ds = fOwn->DataSetView(i)->RunTime();
    ILoggerDataSet& theirs = *shared->DataSet(i);
    // Only a data set without a writer borrows one, which is why the destructor can reset it to
    // null without a saved value.
    if (ds.BuffWriteLog || !theirs.BuffWriteLog() || fOwn->DataSet(i)->IdMDEDS() != theirs.IdMDEDS()) continue;
    ds.BuffWriteLog = theirs.BuffWriteLog();
    fLent.push_back(&ds);
  }
  fOwn->ToRunTime();
  fSavedValues = Agent.DSValues;
  Agent.DSValues = fOwn->DSValues();
  Agent.SetOPI(fOwn.get());
  if (Agent.Logger2() && Agent.Logger2()->LAgent_Row && Agent.Logger2()->LAgent_Row->OPI() == shared) {
    fRowAgent = Agent.Logger2()->LAgent_Row;
    fRowAgent->SetOPI(fOwn.get());
  }
}

TSharedOperationLog::~TSharedOperationLog() {
  if (!fOwn) return;
  // The data-set counters went to the operation's own data sets as its
  // findings were filed; the writers it took go back.
  for (TMDEDataSet* ds : fLent) ds->BuffWriteLog = nullptr;
  for (auto& [ko, own] : fLentKO) ko->BuffWriteLogKO = own;
  // fOwn is freed after this body, so an agent still on it must leave first; one given another
  // view meanwhile keeps that.
  if (fAgent.OPI() == fOwn.get()) {
    fAgent.SetOPI(fShared);
    fAgent.DSValues = fSavedValues;
  }
  if (fRowAgent && fRowAgent->OPI() == fOwn.get()) fRowAgent->SetOPI(fShared);
}

}  // namespace zavek
