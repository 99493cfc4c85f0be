/*
 * Answers the progress window's questions about a session from the runner's metadata, session
 * parameters and logger, and passes its commands on to them. Metadata, parameters and operations
 * are fetched anew at each call, so answers follow the runner's present state; where one is
 * absent, the result is zero, false or empty. Bind comes first, then Run, which also notes the
 * error text that FailureText compares with afterwards. AfterFailure or AfterRun then settles the
 * session, and both work on the same session parameters that Break and SetPaused use.
 */
#include "ui/presenters/run/ProgressRunner.h"

#include "app/FileViewer.h"
#include "datafiles/MDEFileInfos.h"
#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Path.h"
#include "reports/FillStatisticsError.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/ControlSession.h"

namespace zavek {

// No logger is known until Bind, and the counters read zero up to then.
TRunnerProgressSession::TRunnerProgressSession(TOperationMetadata& Runner) : FRunner(&Runner) {}

void TRunnerProgressSession::Bind(TOperationMetadata* Runner, TLogger2* Logger) {
  // A null runner keeps the one given to the constructor, while the logger is replaced even by
  // null.
  if (Runner) FRunner = Runner;
  FLogger = Logger;
}

TMDOMetadata* TRunnerProgressSession::Metadata() const { return FRunner->Facade().Metadata(); }

TMDOSessionParams* TRunnerProgressSession::Params() const {
  TMDOMetadata* md = Metadata();
  return md ? &md->SessionParams() : nullptr;
}

// The cast yields null when the metadata holds another kind of operations object, and Operations
// then reports an empty list.
TMDEOperations* TRunnerProgressSession::Ops() const {
  TMDOMetadata* md = Metadata();
  return md ? dynamic_cast<TMDEOperations*>(md->OperationsExec()) : nullptr;
}

// Builds a snapshot for the window's rows: counts and sizes are copied, and later changes to the
// files do not reach it. The operation pointers remain the runner's own and serve as identities in
// later calls.
std::vector<TProgressOperation> TRunnerProgressSession::Operations() {
  std::vector<TProgressOperation> out;
  TMDEOperations* ops = Ops();
  if (!ops) return out;
  for (int32_t i = 0; i < ops->Count(); ++i) {
    TMDEOperation* op = ops->Items(i);
    TProgressOperation row;
    row.Operation = op;
    for (const auto& item : op->DataSetsKO()) {
      TProgressDataSet ds;
      // The metadata's texts are windows-1251; the window shows UTF-8.
      if (TMDODatasetKO* d = item->DataSetKO()) ds.Name = Cp1251ToUtf8(d->Name.empty() ? d->Id : d->Name);
      ds.FileCount = item->Files.Count();
      // A file without attributes is counted but adds no bytes: three files of 100, 200 and
      // unknown size give a count of 3 and a sum of 300.
      for (int32_t f = 0; f < item->Files.Count(); ++f)
        if (TMDEFileAttributes* a = item->Files[f]->Attrs()) ds.FileSizeSum += a->FileSize;
      row.DataSets.push_back(std::move(ds));
    }
    out.push_back(std::move(row));
  }
  return out;
}

bool TRunnerProgressSession::CanExec(TMDEOperation* Operation) { return Operation && Operation->CanExec(); }

bool TRunnerProgressSession::HasDataSets(TMDEOperation* Operation) {
  return Operation && Operation->DataSetsKO().Count() > 0;
}

// One data set with a file is enough; which of them it is, the window finds out from its own row
// counts.
bool TRunnerProgressSession::HasFiles(TMDEOperation* Operation) {
  if (!Operation) return false;
  for (const auto& item : Operation->DataSetsKO())
    if (item->Files.Count() > 0) return true;
  return false;
}

std::string TRunnerProgressSession::FileName(TMDEFileInfo* File) { return File && File->Attrs() ? File->Attrs()->FullName() : std::string(); }

int64_t TRunnerProgressSession::FileSize(TMDEFileInfo* File) {
  return File && File->Attrs() ? File->Attrs()->FileSize : 0;
}

// Zero can mean no rows yet or no current operation log; HasCurrentOperationLog tells the two
// apart.
int64_t TRunnerProgressSession::CurrentRecords() {
  TLogger2OperInfo* loi = FLogger ? FLogger->LOIAct() : nullptr;
  return loi ? loi->FDSKORowCount : 0;
}

bool TRunnerProgressSession::HasCurrentOperationLog() { return FLogger && FLogger->LOIAct(); }

// The validation counts its elements and its findings as the records and
// the rejected records of the operation's log.
int64_t TRunnerProgressSession::XmlElements() { return CurrentRecords(); }

int64_t TRunnerProgressSession::XmlErrors() {
  TLogger2OperInfo* loi = FLogger ? FLogger->LOIAct() : nullptr;
  return loi ? loi->FDSKORowErrCount : 0;
}

// The counts are selected by message prefix and the operation's ID. Significant ones gather two
// prefixes, empNesootvS and empPreduprS, and those warnings are not in Warnings, which asks for
// empPredupr alone.
TProgressOperationCounts TRunnerProgressSession::OperationCounts(TMDEOperation* Operation) {
  TProgressOperationCounts n;
  if (!FLogger || !Operation) return n;
  const TLoggerStatsInfos& s = FLogger->StatsInfos;
  n.Warnings = s.Stat02ErrorCountPrefixesByOperID(Operation->OperID, TenumErrorMsgPrefixes{empPredupr});
  n.Mismatches = s.Stat02ErrorCountPrefixesByOperID(Operation->OperID, TenumErrorMsgPrefixes{empNesootv});
  n.Significant =
      s.Stat02ErrorCountPrefixesByOperID(Operation->OperID, TenumErrorMsgPrefixes{empNesootvS, empPreduprS});
  return n;
}

// Uses the same two prefixes as Significant above but takes no operation. The window does not
// close by itself while this is above zero.
int64_t TRunnerProgressSession::SignificantReserved() {
  return FLogger ? FLogger->StatsInfos.Stat02CountErrorRSPrefixes(TenumErrorMsgPrefixes{empNesootvS, empPreduprS})
                 : 0;
}

int64_t TRunnerProgressSession::TotalMessages() { return FLogger ? FLogger->StatsInfos.Stat02ErrorCount() : 0; }

bool TRunnerProgressSession::BreakRead() {
  TMDOSessionParams* sp = Params();
  return sp && sp->BreakRead;
}

bool TRunnerProgressSession::BreakExecSns() {
  TMDOSessionParams* sp = Params();
  return sp && sp->BreakExecSns;
}

void TRunnerProgressSession::Break() {
  if (TMDOSessionParams* sp = Params()) sp->BreakSession();
}

void TRunnerProgressSession::SetPaused(bool Paused) {
  if (TMDOSessionParams* sp = Params()) sp->SetPaused(Paused);
}

// Without parameters the stage is mcUNKNOWN, for which the window has no stop question text.
enumModeControl TRunnerProgressSession::Stage() {
  TMDOSessionParams* sp = Params();
  return sp ? sp->ModeControlCurrent : mcUNKNOWN;
}

std::string TRunnerProgressSession::FailureText() {
  // The runner keeps the message of the session it gave up; the one of an
  // earlier session is not this session's.
  const std::string& info = FRunner->Facade().FSessionErrInfo;
  return info != FErrInfoBefore ? info : std::string();
}

bool TRunnerProgressSession::ProtocolsFormed() {
  // A broken session counts as having no protocols even when the status has reached soLCProtStop.
  return FRunner->Context().LogicControlStatus().load() == soLCProtStop && !BreakExecSns();
}

bool TRunnerProgressSession::AutoClose() {
  TMDOSessionParams* sp = Params();
  return sp && sp->AutoCloseControlProgressForm;
}

bool TRunnerProgressSession::CloseWhenDone() {
  const TAppParams& ap = FRunner->Context().Params();
  // NoStopMsg alone is not enough: one of the three unattended modes must be on as well, and none
  // of them closes the window without it.
  return ap.NoStopMsg && (ap.ExecAUTO || ap.ControlSilens || ap.Embedding);
}

void TRunnerProgressSession::Run(ISessionShow& Show) {
  // Must be taken before the run, which may write a new text into the same field.
  FErrInfoBefore = FRunner->Facade().FSessionErrInfo;
  FRunner->OperationsRun(&Show);
}

// Brings a session that failed into the same state as a broken one, so BreakRead, BreakExecSns and
// ProtocolsFormed answer accordingly from here on.
void TRunnerProgressSession::AfterFailure() {
  if (TMDOSessionParams* sp = Params()) {
    sp->BreakRead = true;
    sp->BreakExecSns = true;
  }
  // An operation cut short by the failure still has its log open; it gets its finish time first,
  // while it is the current one, and is then stopped.
  if (FLogger)
    if (TLogger2OperInfo* loi = FLogger->LOIAct()) {
      loi->OperationFinish = Now();
      FLogger->OperLogStop();
    }
}

void TRunnerProgressSession::AfterRun() {
  // A session of a project that ended without an error and was not broken
  // off leaves the project's service files and its entry in the list of
  // known sessions, which the sessions page shows.
  if (TMDOSessionParams* sp = Params(); sp && !sp->ErrLogicalControl && !sp->BreakExecSns && FRunner->fMDProject)
    FRunner->fMDProject->CalcResult(FRunner->Context());
  // Set for sessions outside a project too; a broken session turns the statistics view off.
  if (TMDOMetadata* md = Metadata()) md->ViewStatistic = !BreakExecSns();
}

void TRunnerProgressSession::SaveStatInfo() {
  TRunContext& run = FRunner->Context();
  TFillStatisticsError stat(run.Services().MainQueue);
  stat.SaveStatInfo(run.Params().AppMode(), run.Folders().SessionPath());
}

// A session still held by the stop question must not stay paused once its window is gone.
void TRunnerProgressSession::WindowClosed() {
  if (TMDOSessionParams* sp = Params()) sp->SetPaused(false);
}

// The main protocol comes first, followed by its appendices, whose names are taken relative to the
// main file's folder. If the main file is not there the list is empty, and the window then opens
// no viewer; the appendices are listed without such a check.
std::vector<std::string> TRunnerProgressSession::ProtocolFiles() {
  std::vector<std::string> out;
  TMDOSessionParams* sp = Params();
  if (!sp || sp->ProtocolNameDM.empty() || !FileExists(sp->ProtocolNameDM)) return out;
  out.push_back(sp->ProtocolNameDM);
  const std::string folder = ExtractFilePath(sp->ProtocolNameDM);
  for (const std::string& app : sp->ProtocolNameDMApp) out.push_back(folder + app);
  return out;
}

void TRunnerProgressSession::ShowProtocol(const std::vector<std::string>& Entries, TWindowHandle Parent) {
  ShowFilesInViewer(Entries, pcUNKNOWN, Parent);
}

void TRunnerProgressSession::ShowStatistics(TWindowHandle Parent) {
  const TRunContext& run = FRunner->Context();
  TFillStatisticsError stat(run.Services().MainQueue);
  // The name is appended as it stands, so the session path has to end with a separator.
  stat.ShowTreeStatistic(run.Folders().SessionPath() + "StatInfo.xml", run.Params().AppMode(), Parent);
}

}  // namespace zavek
