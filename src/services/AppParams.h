#pragma once
// The run parameters: how this run of the program behaves. Start-up fills
// the program's instance (GetAppParams, the start-up shim: only start-up and
// these services reach it by name): it sets the protocol defaults, parses the
// command line into it and validates the result. Everything after start-up
// reads the parameters of its run context (session/RunContext.h), which
// hands them down as a const TAppParams&; a second run in the same process
// works on a Snapshot of its own.
//
//   TAppParams& p = GetAppParams();
//   if (!p.ParseCommandLine(args)) return StopStart();   // message shown and logged
//   TAppParams own = p.Snapshot();                       // the values, no listeners
//
// Worker threads of a control session read the members without locking:
// nothing changes them while a session runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vocabulary/AppExecKey.h"

namespace zavek {

enum TAppMode { apmZAVEKKO, apmZAVEKOLM, apmZAVEKTORV };

class TAppParams {
 public:
  TAppParams() = default;
  TAppParams& operator=(const TAppParams&) = delete;

  // A copy of the values (keys, switches, mode, counts) that shares nothing
  // with this object: no listeners (OnChangeMode, OnThreadCountsChanged) and
  // an update counter at 0, so that a change on either side reaches neither
  // the other nor its windows. The state of the database connection is no
  // parameter: each run context keeps its own (services/DbConnectionState.h).
  TAppParams Snapshot() const;

  // ---- Update counter: the main window's action-update handlers stay idle
  // while it is above 0.
  void BeginUpdate() { ++fUpdateCount; }
  // Raises "Лишний вызов метода TAppParams.EndUpdate" when the counter is 0.
  void EndUpdate();
  bool IsZerro() const { return fUpdateCount == 0; }

  // ---- Command line
  // Parses the parameters (without the program's own name) in order, then
  // returns ValidateCommandLineKeys. A parameter that is not a key is
  // ignored; a key that takes a value takes the next parameter when that is
  // not itself a key.
  bool ParseCommandLine(const std::vector<std::string>& params);
  // Checks the combination and values of the keys. The first failing check
  // shows its message ("Ошибка", "ОК"), hands it to the log as an extended
  // entry and ends the validation; False means the start must stop.
  bool ValidateCommandLineKeys();

  // ---- Properties with side effects
  TAppMode AppMode() const { return fAppMode; }
  // Stores the mode, then tells OnChangeMode.
  void SetAppMode(TAppMode value);
  std::function<void(TAppParams& sender)> OnChangeMode;

  bool Console() const { return fConsole; }
  // True attaches the program's console (standard output) for the echo of
  // every log entry; False changes nothing.
  void SetConsole(bool value);
  // Whether the program waits for Enter before it ends: only an interactive
  // run with a console does; a batch run ("-AUTO", "-CONSILENS", automation)
  // never waits for a person.
  bool ConsoleWaitsAtExit() const;

  int32_t MThreadsCntCount() const { return fMThreadsCntCount; }
  int32_t MTWorkersCntCount() const { return fMTWorkersCntCount; }
  // Store the count and hand it to the worker-thread parameters object
  // (OnThreadCountsChanged) when one is installed.
  void SetMThreadsCntCount(int32_t value);
  void SetMTWorkersCntCount(int32_t value);
  std::function<void(TAppParams& sender)> OnThreadCountsChanged;

  // False exactly when (ExecAUTO or Embedding) and (NoStopMsg or ModeSilent):
  // final and blocking messages are shown only when True.
  bool AlwaysShowSignMsgs() const { return !((ExecAUTO || Embedding) && (NoStopMsg || ModeSilent)); }
  // No person answers: batch, hidden and automation runs.
  bool IsUnattended() const { return ExecAUTO || ControlSilens || Embedding; }

  // ---- Start modes and key-driven switches
  bool Embedding = false;
  bool ExecAUTO = false;
  bool ModeSilent = false;
  bool NoStopMsg = false;
  // "-DBRECREATE": an unattended run may re-create tables of the target
  // database that hold rows.
  bool DBRecreate = false;
  bool ControlSilens = false;
  bool LogExtSave = false;
  bool LogUndepSave = false;
  bool MThreadsOFF = false;
  bool ProtocolMainOff = true;
  bool ProtocolMainEnabled = true;
  bool ProtocolSPOff = true;
  bool ProtocolSPEnabled = true;
  bool ProtocolDeveloper = true;
  bool ProtocolDeveloperEnabled = true;
  bool ProtocolInformationOn = false;
  bool ProtocolInformationEnabled = true;
  bool ProtocolWarnOff = false;
  bool ProtocolNesOff = false;
  bool ProtocolShowControl = false;
  bool ProtocolInitialValues = false;
  bool RulesCheckRSCorrectOnly = true;
  bool DTNormalizeFull = false;  // nothing reads it
  bool StatExtendedMessages = false;
  bool ReadEndFileForHeader = false;
  bool isCfgEdit = false;
  std::string CfgNameToEdit;
  bool choose_window_open = false;
  bool AutoFile = false;
  std::string AutoPath;
  bool Debug = false;
  // The "-SM" keys that directly follow "-DEBUG": one memory-display window
  // each, opened by start-up.
  int DebugShowMemoryCount = 0;
  std::string PathToTest;  // folder of the loaded parameters file; nothing reads it

  bool MetadataDef = false;
  std::string MetadataVer;  // windows-1251
  bool ZavekINISet = false;
  std::string ZavekINIFile;
  bool ZavekINISave = false;
  bool LogContinue = false;
  bool LogStatSave = false;
  bool LogUnlimRecs = false;
  bool ServiceFuncs = false, InterfEXT = false, MThreadsLog = false;  // nothing reads them
  bool SplitOptim = false;
  bool MThreadsCntON = false, MTWorkersCntON = false;
  bool MTInBuffSizeON = false;
  int32_t MTInBuffSize = 0;  // MB
  bool MTAsynchReadOFF = false, MTAsynchWriteOFF = false, MTAsynchStartOFF = false;
  bool MTWTCpuAffMaskON = false;
  int32_t MTWTCpuAffMask = 0;
  bool MTSTCpuAffMaskON = false;
  int32_t MTSTCpuAffMask = 0;
  bool MThreadsHashUnarcCntON = false;
  int32_t MThreadsHashUnarcCount = 0;
  bool MThreadsHashCalcCntON = false;
  int32_t MThreadsHashCalcCount = 0;
  bool ConfigLoaded = false;
  // The CFG file chosen on the command line ("-3462LOAD", "-4927LOAD"),
  // loaded at start by the application object.
  std::string ConfigFileToLoad;
  bool HashControl = false, HashCtrl_Err_Show = false, LogicControlShowFormTrue = false;

 private:
  // Only Snapshot copies: a plain copy would take the listeners along.
  TAppParams(const TAppParams&) = default;
  void ApplyKey(enumAppExecKey key, const std::string* value);

  int32_t fUpdateCount = 0;
  TAppMode fAppMode = apmZAVEKKO;
  bool fConsole = false;
  int32_t fMThreadsCntCount = 0;
  int32_t fMTWorkersCntCount = 0;
};

// The one instance, created on first call.
TAppParams& GetAppParams();

// Runs the loaders that read Params as an unattended run does (no
// questions) for the scope's life, and puts the earlier setting back on
// every path.
class TExecAutoScope {
 public:
  explicit TExecAutoScope(TAppParams& Params) : FParams(Params), FOld(Params.ExecAUTO) { Params.ExecAUTO = true; }
  ~TExecAutoScope() { FParams.ExecAUTO = FOld; }
  TExecAutoScope(const TExecAutoScope&) = delete;
  TExecAutoScope& operator=(const TExecAutoScope&) = delete;

 private:
  TAppParams& FParams;
  bool FOld;
};

// A command-line number: decimal, or hexadecimal after "$" or "0x"; text that
// is not a number gives 0.
int32_t AppParamNumber(const std::string& text);

}  // namespace zavek
