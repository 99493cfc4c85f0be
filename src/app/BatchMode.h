#pragma once
// The batch run ("-AUTO -INI <file>"): one whole control session without a
// person. The parameters file names the CFG and the data files of each
// external data set per operation (directly or inside archives); the CFG is
// loaded into the current project, the project's copy of it into the
// session's metadata facade (in an automation client's run the facade of
// its current project, which keeps what the run leaves), the files are
// linked, the session runs, the self-test block writes its result file, and
// the environment is closed down.
//
//   return RunBatchSession(/*ForceWindow=*/false);   // the exit status
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ExitCodes.h"
#include "platform/Exception.h"

namespace zavek {

class IAppProject;
class TMDApplicationInit;
class TMDEDataSetKO;
class TMDEOperation;
class TRunContext;
class TMetadataTAMBRIX;
class TStopSignals;

// A failure while reading the CFG: the project's loader or the facade's.
class EBatchCfgLoad : public Exception {
 public:
  using Exception::Exception;
};

// Turns the parameters file into a prepared session of the facade.
class TAppAutoInit {
 public:
  TAppAutoInit() = default;
  // App: the application object whose current project takes the CFG; none:
  // in an automation start the process-wide one, else one of its own.
  void Init(TMetadataTAMBRIX& MData, TMDApplicationInit* App = nullptr) {
    FMD = &MData;
    FApp = App;
  }
  // True when the session is prepared; false when the project refused the
  // CFG. Raises on every other failure, wrapped in "Сбой инициализации
  // пакетного режима." (or, for a CFG that could not be read, "Сбой чтения
  // конфигурационного файла." as EBatchCfgLoad).
  bool AppAutoInit();
  // The n-th entry of an identifier binds the n-th external data set of that
  // identifier (letter case ignored); surplus entries add to the last one.
  TMDEDataSetKO* FindDataSetKO(TMDEOperation& Operation, const std::string& Id);

 private:
  // False when the project or the facade refused the CFG.
  bool Prepare();
  void LinkFiles();
  void LinkArchives(TMDEDataSetKO& DataSet, class TMDSesINIArchives& Archives);
  void LinkPlainFiles(TMDEDataSetKO& DataSet, class TMDSesINIFiles& Files);
  void SetSessionParams();

  TMetadataTAMBRIX* FMD = nullptr;
  TMDApplicationInit* FApp = nullptr;
  std::vector<TMDEDataSetKO*> FDSKOI;
};

// Runs TAppAutoInit on the facade; exceptions pass through.
bool RunAppAutoInit(TMetadataTAMBRIX& Facade, TMDApplicationInit* App = nullptr);

// Logs "%s\r\n%s" with the information line of MER_00016 and the text, and
// shows the error when final messages are shown at all (never with "-AUTO"
// and "-NOSTOP" or "-SILENT").
void ShowBatchError(const std::string& Text);

// The session of a prepared facade in the run's context: true when it ran
// to its end. Silent runs without the progress window.
using TBatchSessionStart = std::function<bool(TMetadataTAMBRIX& Facade, bool Silent, TRunContext& Run)>;
// The control session of the program.
bool StartControlSession(TMetadataTAMBRIX& Facade, bool Silent, TRunContext& Run);

// The whole batch run: ecSuccess when the session was prepared and ran to
// its end, ecBatchFailed for every failure of set-up or session (reported),
// ecStopped when a stop signal broke it off (the session then stops as on a
// user's stop, and the self-test result says so), ecSelfTestFailed when the
// self-test block could not write its result. The result file of an earlier
// run is removed before the session begins. The close-down of the
// environment runs in every case, after a failed self-test block too.
// Facade: the one the session runs on and leaves its metadata, protocols
// and error information in for its caller (an automation client's current
// project); none gives the run a facade of its own. App: the application
// object whose current project the set-up loads the CFG into (a served
// program's own, the owner of Facade); none: in an automation start the
// process-wide one, else one of the set-up's own. The session runs in App's
// run context, else in the program's.
TExitCode RunBatchSession(bool ForceWindow, const TBatchSessionStart& Start = StartControlSession,
                          TStopSignals* Signals = nullptr, TMetadataTAMBRIX* Facade = nullptr,
                          TMDApplicationInit* App = nullptr);

}  // namespace zavek
