#pragma once
// The automation objects over the run parameters, the database error list
// and the self-test control, and the stand-in object of a class whose model
// this build does not wrap yet.
#include <functional>
#include <string>

#include "automation/core/AutoObject.h"

namespace zavek {

class TAppParams;
class TMDApplicationInit;
class TMetadataTAMBRIX;
class TRunContext;
class TRunFolders;

// IAppParams over a run's parameters and pipeline settings: 19 properties,
// each read and written.
class TCAppParams final : public TAutoObject {
 public:
  explicit TCAppParams(TRunContext& run);

 private:
  TAppParams& fAppParams;
};

// IClassFixedError over the application object's list.
class TCClassFixedError final : public TAutoObject {
 public:
  explicit TCClassFixedError(TClassFixedError& list);

 private:
  TClassFixedError& fFixedError;
};

// IAppAutoControl: a batch description loaded from a parameters file and
// run as the batch key runs it, the text a client keeps, and the session
// folder. NewSession: the application object's new session that clears
// everything (none for an object a class factory made). ProjectFacade: the
// metadata facade of the application object's current project, which the
// run works on so that the client finds the run's metadata and protocols
// in its project afterwards (none: the run has a facade of its own).
// ProjectChange: told before the run cleans the current project (false),
// so that what shows or wraps its objects lets them go until the run has
// ended (true). App: the served application object, whose current project
// the set-up loads the CFG into. Run: the run whose parameters the set-up
// names the parameters file in and reads its switches from, and whose
// session folder it answers (that of the application object the client is
// served by).
class TCAppAutoControl final : public TAutoObject {
 public:
  explicit TCAppAutoControl(TRunContext& Run, std::function<void()> NewSession = {},
                            std::function<TMetadataTAMBRIX*()> ProjectFacade = {},
                            std::function<void(bool Ended)> ProjectChange = {}, TMDApplicationInit* App = nullptr);
  // Prepares the run of the parameters file; true.
  bool AutoTestLoaded(const std::string& fileName);
  // The batch session of the loaded parameters file; ShowWindow shows the
  // progress window in a silent run too. As a batch run does, it closes the
  // program's environment at its end.
  void AutoTestRun(bool ShowWindow);

 private:
  TAppParams& fParams;
  TRunFolders& fFolders;
  std::function<void()> fNewSession;
  std::function<TMetadataTAMBRIX*()> fProjectFacade;
  std::function<void(bool Ended)> fProjectChange;
  TMDApplicationInit* fApp = nullptr;
  std::string fPathToResult;
};

// An object the class factory made of a class whose objects stand for the
// program's data (a data set, a table...): nothing stands behind it, so a
// client can hold it and each of its members fails.
class TAutoUnavailableObject final : public TAutoObject {
 public:
  explicit TAutoUnavailableObject(std::string_view className);
};

}  // namespace zavek
