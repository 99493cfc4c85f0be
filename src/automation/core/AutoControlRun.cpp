/*
 * Runs the current project for an automation client, reports the run's figures and lets another
 * thread break it off. Run raises a flag for its whole length; while it is up, SessionStage hands
 * the parameters of a beginning session to the stop object and takes them back when the session
 * ends. Stop and Running meet under one lock, so whichever comes second breaks the session. The
 * figures are read from the display of the metadata loaded at the moment of the call.
 */
#include "automation/core/AutoControlRun.h"

#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "automation/core/AutoObject.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "session/SessionSeams.h"
#include "reports/FillStatisticsError.h"

namespace zavek {

TMDProject& TAutoControlRun::Project() {
  auto* project = dynamic_cast<TMDAppProject*>(FApp.GetCurrProject());
  if (!project) throw EAutoFailure("Нет текущего проекта.");
  return project->Project();
}

// Looked up on each call and not kept: a run's preparation loads the structure anew, and a stored
// reference would outlive it.
TMDOMetadata& TAutoControlRun::Metadata() {
  TMDOMetadata* md = Project().MDTambrix().Metadata();
  if (!md) throw EAutoFailure("Метаданные не загружены.");
  return *md;
}

ISessionShow* TAutoControlRun::Display() { return Metadata().SessionParams().FSessionShow().get(); }

void TAutoRunStop::Stop() {
  std::lock_guard lock(FLock);
  // Set before the session is looked at, so a stop between sessions is remembered and Running
  // breaks the next one. Nothing here clears it: later sessions given to this object break too.
  FStopped = true;
  if (!FRunning) return;
  FRunning->BreakSession();
  FBroke = true;
}

bool TAutoRunStop::Broke() const {
  std::lock_guard lock(FLock);
  return FBroke;
}

void TAutoRunStop::Running(TMDOSessionParams* Params) {
  std::lock_guard lock(FLock);
  FRunning = Params;
  if (!FStopped || !FRunning) return;
  FRunning->BreakSession();
  FBroke = true;
}

TAutoControlRun::TAutoControlRun(TMDApplicationInit& app, TAutoRunStop* stop)
    : FApp(app), FParams(app.Run().Params()), FStop(stop) {}

bool TAutoControlRun::Run() {
  // The protocols follow the project's switches; a client sets them through
  // its run parameters, as the pre-run step of a window run under
  // automation takes them.
  TMDProject& project = Project();
  TMDOperationModes& modes = project.OperationModes();
  modes.ProtocolWarnOn = !FParams.ProtocolWarnOff;
  modes.ProtocolNesootvOn = !FParams.ProtocolNesOff;
  modes.ProtocolInformOn = FParams.ProtocolInformationOn;
  // The session's structure is loaded anew by the run's preparation: the
  // stop follows it from the session's first stage to its end.
  FInRun = true;
  bool result = false;
  try {
    result = project.Run(true, FApp.Run());
  } catch (...) {
    // Without this a throwing run would leave the stop holding the parameters of a session that is
    // over.
    EndRun();
    throw;
  }
  EndRun();
  return result;
}

void TAutoControlRun::EndRun() {
  FInRun = false;
  if (FStop) FStop->Running(nullptr);
}

void TAutoControlRun::SessionStage(bool begins, bool ends) {
  if (!FInRun || !FStop) return;
  // The end is tested first, so a stage with both flags set counts as an end.
  if (ends) {
    FStop->Running(nullptr);
  } else if (begins) {
    TMDOMetadata* md = Project().MDTambrix().Metadata();
    FStop->Running(md ? &md->SessionParams() : nullptr);
  }
}

int64_t TAutoControlRun::FullSize() {
  // A missing display gives 0, but a missing project or metadata still raises from Display.
  ISessionShow* show = Display();
  return show ? show->GetProgressFileSize() : 0;
}

int64_t TAutoControlRun::ProcessedSize() {
  ISessionShow* show = Display();
  return show ? show->GetProgressFileOffset() : 0;
}

int32_t TAutoControlRun::ProtocolPercent() {
  ISessionShow* show = Display();
  return show ? show->GetProtocolPercent() : 0;
}

std::string TAutoControlRun::ProtocolNameDM() { return Metadata().SessionParams().ProtocolNameDM; }

std::vector<std::string> TAutoControlRun::ProtocolNameDMApp() { return Metadata().SessionParams().ProtocolNameDMApp; }

void TAutoStatistics::ShowTreeStatistic(const std::string& fileName, TAppMode mode) {
  TFillStatisticsError statistics(FServices.MainQueue);
  const std::string failure = statistics.ShowTreeStatistic(fileName, mode);
  if (!failure.empty()) throw EAutoFailure(failure);
}

}  // namespace zavek
