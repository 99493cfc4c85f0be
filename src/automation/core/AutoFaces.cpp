#include "automation/core/AutoFaces.h"

#include "app/ApplicationInit.h"
#include "app/BatchMode.h"
#include "app/SessionTests.h"
#include "automation/core/AutoMetadataFaces.h"
#include "metadata/cfg/MetadataDefault.h"
#include "platform/FileIO.h"
#include "project/sessionside/SessionAdapters.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/MTEParams.h"
#include "session/RunContext.h"

namespace zavek {
namespace {

// One Boolean property over a field of the run parameters.
struct TAutoParamFlag {
  const char* Name;
  bool TAppParams::*Field;
};

constexpr TAutoParamFlag kParamFlags[] = {
    {"ModeSilent", &TAppParams::ModeSilent},
    {"ProtocolInitialValues", &TAppParams::ProtocolInitialValues},
    {"LogExtSave", &TAppParams::LogExtSave},
    {"NoStopMsg", &TAppParams::NoStopMsg},
    {"ControlSilens", &TAppParams::ControlSilens},
    {"ExecAUTO", &TAppParams::ExecAUTO},
    {"ProtocolInformationOn", &TAppParams::ProtocolInformationOn},
    {"ProtocolNesOff", &TAppParams::ProtocolNesOff},
    {"ProtocolWarnOff", &TAppParams::ProtocolWarnOff},
    {"MThreadsOFF", &TAppParams::MThreadsOFF},
    {"ProtocolDeveloper", &TAppParams::ProtocolDeveloper},
    {"ProtocolSpecificationOff", &TAppParams::ProtocolSPOff},
    {"LogUndepSave", &TAppParams::LogUndepSave},
    {"StatExtendedMessages", &TAppParams::StatExtendedMessages},
    {"MTWorkersCntON", &TAppParams::MTWorkersCntON},
    {"MThreadsCntON", &TAppParams::MThreadsCntON},
};

}  // namespace

TCAppParams::TCAppParams(TRunContext& run) : TAutoObject("CAppParams"), fAppParams(run.Params()) {
  for (const TAutoParamFlag& f : kParamFlags) {
    bool TAppParams::*field = f.Field;
    OnGet(f.Name, [this, field](const TAutoArgs&) { return TAutoValue(fAppParams.*field); });
    OnSet(f.Name, [this, field](const TAutoArgs&, const TAutoValue& v) { fAppParams.*field = AutoBool(v); });
  }
  OnGet("MThreadsCntCount", [this](const TAutoArgs&) { return TAutoValue(fAppParams.MThreadsCntCount()); });
  OnSet("MThreadsCntCount", [this](const TAutoArgs&, const TAutoValue& v) { fAppParams.SetMThreadsCntCount(AutoInt(v)); });
  OnGet("MTWorkersCntCount", [this](const TAutoArgs&) { return TAutoValue(fAppParams.MTWorkersCntCount()); });
  OnSet("MTWorkersCntCount", [this](const TAutoArgs&, const TAutoValue& v) { fAppParams.SetMTWorkersCntCount(AutoInt(v)); });
  // The run's pipeline settings are made anew when its parameters change,
  // so the flag reads and writes through to the settings as they now stand.
  OnGet("IsAutoThreadCount", [&run](const TAutoArgs&) { return TAutoValue(run.MTE().IsAutoThreadCount()); });
  OnSet("IsAutoThreadCount",
        [&run](const TAutoArgs&, const TAutoValue& v) { run.MTE().SetIsAutoThreadCount(AutoBool(v)); });
}

TCClassFixedError::TCClassFixedError(TClassFixedError& list) : TAutoObject("CClassFixedError"), fFixedError(list) {
  OnGet("Count", [this](const TAutoArgs&) { return TAutoValue(fFixedError.Count()); });
  OnGet("FixedError", [this](const TAutoArgs& a) { return TAutoValue(fFixedError.FixedError(AutoInt(a[0]))); });
  OnCall("ClearList", [this](const TAutoArgs&) { fFixedError.ClearList(); return TAutoValue(); });
  OnCall("Add", [this](const TAutoArgs& a) { fFixedError.Add(AutoText(a[0]), AutoText(a[1])); return TAutoValue(); });
  OnCall("Clear", [this](const TAutoArgs&) { fFixedError.Clear(); return TAutoValue(); });
  OnGet("Strings", [this](const TAutoArgs& a) { return TAutoValue(fFixedError.Strings(AutoInt(a[0]))); });
  OnGet("Text", [this](const TAutoArgs&) { return TAutoValue(fFixedError.Text()); });
}

TCAppAutoControl::TCAppAutoControl(TRunContext& Run, std::function<void()> NewSession,
                                   std::function<TMetadataTAMBRIX*()> ProjectFacade,
                                   std::function<void(bool Ended)> ProjectChange, TMDApplicationInit* App)
    : TAutoObject("CAppAutoControl"),
      fParams(Run.Params()),
      fFolders(Run.Folders()),
      fNewSession(std::move(NewSession)),
      fProjectFacade(std::move(ProjectFacade)),
      fProjectChange(std::move(ProjectChange)),
      fApp(App) {
  OnCall("AutoTestLoaded", [this](const TAutoArgs& a) { return TAutoValue(AutoTestLoaded(AutoText(a[0]))); });
  OnCall("AutoTestRun", [this](const TAutoArgs& a) {
    AutoTestRun(AutoBool(a[0]));
    return TAutoValue();
  });
  OnGet("PathToResult", [this](const TAutoArgs&) { return TAutoValue(fPathToResult); });
  OnSet("PathToResult", [this](const TAutoArgs&, const TAutoValue& v) { fPathToResult = AutoText(v); });
  OnGet("PathToSeans", [this](const TAutoArgs&) { return TAutoValue(fFolders.SessionPath()); });
}

bool TCAppAutoControl::AutoTestLoaded(const std::string& fileName) {
  if (fNewSession) fNewSession();
  // A root of its own for this file: the built-in parameters and texts,
  // then what the file holds.
  TMDAppINIRoot& root = AppINIRoot();
  root.Clear();
  root.CompleteDefaults();
  TAppParams& p = fParams;
  p.ZavekINIFile = fileName;
  root.LoadFromFile(fileName);
  if (p.ExecAUTO && !FileExists(ProgramFolder() + "Metadata/Default.cfg")) TMDApplicationInit::CheckTemplates(false);
  if (p.MetadataDef) PrepareMetadataDefault(p, true, p.MetadataVer, ProgramFolder());
  return true;
}

void TCAppAutoControl::AutoTestRun(bool ShowWindow) {
  // The run is the batch key's: its unattended rules hold for it.
  TExecAutoScope batch(fParams);
  // The set-up cleans the current project and loads it anew, and the
  // session binds its files: a window that drew its old rows meanwhile, or
  // read the project while the session changes it, would read freed
  // objects. It lets them go first and shows the project again at the end,
  // whichever way the run went.
  if (fProjectChange) fProjectChange(false);
  struct TShowAgain {
    const std::function<void(bool)>& Change;
    ~TShowAgain() {
      if (Change) Change(true);
    }
  } again{fProjectChange};
  RunBatchSession(
      ShowWindow,
      [](TMetadataTAMBRIX& Facade, bool Silent, TRunContext& Run) {
        // The hash sums of the result files follow this facade's metadata.
        return StartBoundSession(Facade, Silent, nullptr, Run);
      },
      nullptr, fProjectFacade ? fProjectFacade() : nullptr, fApp);
  // The client reads where the self-tests wrote their result.
  if (FileExists(TestResultFileName())) fPathToResult = TestResultFileName();
}

TAutoUnavailableObject::TAutoUnavailableObject(std::string_view className) : TAutoObject(className) {
  for (const TAutoMember* m : AutoMembersOf(Class().Interface)) {
    auto fail = [this](const TAutoArgs&) -> TAutoValue { RaiseAutoNoModel(*this); };
    if (m->Kind == kMethod) {
      OnCall(m->Name, fail);
      continue;
    }
    OnGet(m->Name, fail);
    if (m->Kind == kReadWrite) OnSet(m->Name, [this](const TAutoArgs&, const TAutoValue&) { RaiseAutoNoModel(*this); });
  }
}

}  // namespace zavek
