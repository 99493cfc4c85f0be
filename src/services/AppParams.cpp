/*
 * Turns the command line into the run parameters and checks that they fit together.
 * ParseCommandLine recognises the keys, pairs a key with its value where it takes one and passes
 * both to ApplyKey, which stores them in the members. ValidateCommandLineKeys then looks at the
 * finished set and decides whether the start goes on, so it has to run after the last key is
 * applied. Changes of the mode and of the thread counts go through setters that tell a listener,
 * while Snapshot gives a copy without listeners.
 */
#include "services/AppParams.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "Common/kernel/StrUtilsA.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

// The keys that take the following parameter as their value.
constexpr enumAppExecKey kKeysWithValue[] = {aekMetadataDef,    aekZavekINI,      aekMThreadsCnt, aekMTWorkersCnt,
                                             aekMTInBuffSize,   aekMTWTCpuAffMask, aekMTSTCpuAffMask, aekCFGEdit,
                                             aekHashUnarcCnt,   aekHashCalcCnt,   aekAutoFile};

// A key whose case in ApplyKey reads text or number must be listed in kKeysWithValue. Otherwise it
// gets a null value, and the parameter after it is parsed on its own and ignored as no key.
bool TakesValue(enumAppExecKey key) {
  return std::find(std::begin(kKeysWithValue), std::end(kKeysWithValue), key) != std::end(kKeysWithValue);
}

// The enum value is the row index, so enumAppExecKeyInfos has to keep the order of the enum. The
// pointer refers to the table's own text and is not to be freed.
const char* KeyText(enumAppExecKey key) { return enumAppExecKeyInfos[key].Code.data(); }

}  // namespace

int32_t AppParamNumber(const std::string& text) {
  int32_t value = 0;
  // A result of 0 can mean the text "0" or text that is no number. The checks of counts, sizes and
  // masks refuse both alike, since they demand a value above 0.
  return TryStrToIntA(text, value) ? value : 0;
}

void TAppParams::EndUpdate() {
  // The test comes before the decrement, so an unpaired call leaves the counter at 0 and never
  // makes it negative.
  if (fUpdateCount == 0) throw Exception("Лишний вызов метода TAppParams.EndUpdate");
  --fUpdateCount;
}

TAppParams TAppParams::Snapshot() const {
  // The copy constructor takes the listeners and the counter along, so they are reset below. A
  // snapshot taken between BeginUpdate and EndUpdate would otherwise start above 0 with no
  // EndUpdate of its own to follow.
  TAppParams copy(*this);
  copy.OnChangeMode = nullptr;
  copy.OnThreadCountsChanged = nullptr;
  copy.fUpdateCount = 0;
  return copy;
}

void TAppParams::SetAppMode(TAppMode value) {
  fAppMode = value;
  // The mode is stored first, so the listener already reads the new one. It is called even when
  // the value has not changed.
  if (OnChangeMode) OnChangeMode(*this);
}

void TAppParams::SetConsole(bool value) {
  // The program's standard output is its console: it is "allocated" when
  // there is one to write to.
  if (value) fConsole = true;
}

// With standard input redirected from a file or a pipe there is no terminal to press Enter on, so
// the program does not wait.
bool TAppParams::ConsoleWaitsAtExit() const { return fConsole && !IsUnattended() && StandardInputIsTerminal(); }

void TAppParams::SetMThreadsCntCount(int32_t value) {
  fMThreadsCntCount = value;
  // The listener receives the whole object, not the count that changed, and must read both counts
  // itself. It can see one new count beside an old one.
  if (OnThreadCountsChanged) OnThreadCountsChanged(*this);
}

void TAppParams::SetMTWorkersCntCount(int32_t value) {
  fMTWorkersCntCount = value;
  if (OnThreadCountsChanged) OnThreadCountsChanged(*this);
}

// A null value means that none was given and acts as empty text and the number 0, except for the
// two affinity masks, which test the pointer itself. A repeated key overwrites what the earlier
// one stored.
void TAppParams::ApplyKey(enumAppExecKey key, const std::string* value) {
  const std::string text = value ? *value : std::string();
  const int32_t number = AppParamNumber(text);
  switch (key) {
    case aekMetadataDef: MetadataDef = true; MetadataVer = text; break;
    case aekZavekINI: ZavekINISet = true; ZavekINIFile = text; break;
    case aekZavekINISave: ZavekINISave = true; break;
    case aekExecAUTO: ExecAUTO = true; break;
    case aekNoStopMsg: NoStopMsg = true; break;
    case aekModeSilent: ModeSilent = true; break;
    case aekLogContinue: LogContinue = true; break;
    case aekLogStatSave: LogStatSave = true; break;
    case aekLogExtSave: LogExtSave = true; break;
    case aekServiseFunc: ServiceFuncs = true; break;
    case aekSplitOptim: SplitOptim = true; break;
    case aekInterfEXT: InterfEXT = true; break;
    case aekMThreadsOff:
      MThreadsOFF = false;
      MThreadsCntON = true;
      // Both counts are set to 1 through the setters, so the listener runs twice, the first time
      // with the old worker count. A later thread count key still overrides this: with 4 threads
      // and the workers left at 1, validation refuses the start because 1 < 4.
      SetMThreadsCntCount(1);
      MTWorkersCntON = true;
      SetMTWorkersCntCount(1);
      break;
    case aekMThreadsLog: MThreadsLog = true; break;
    case aekMThreadsCnt: MThreadsCntON = true; SetMThreadsCntCount(number); break;
    case aekMTWorkersCnt: MTWorkersCntON = true; SetMTWorkersCntCount(number); break;
    case aekMTInBuffSize: MTInBuffSizeON = true; MTInBuffSize = number; break;
    case aekMTAsynchReadOff: MTAsynchReadOFF = true; break;
    case aekMTAsynchWriteOff: MTAsynchWriteOFF = true; break;
    case aekMTAsynchStartOff: MTAsynchStartOFF = true; break;
    case aekMTWTCpuAffMask:
      // Without a value the switch stays off and validation skips the mask, whereas a count key
      // without a value is switched on with 0 and refused.
      if (value) { MTWTCpuAffMaskON = true; MTWTCpuAffMask = number; }
      break;
    case aekMTSTCpuAffMask:
      if (value) { MTSTCpuAffMaskON = true; MTSTCpuAffMask = number; }
      break;
    case aekProtDisableWarn: ProtocolWarnOff = true; break;
    case aekProtDisableNes: ProtocolNesOff = true; break;
    case aekLogUnDepersSave: LogUndepSave = true; break;
    case aekLogControlSilens: ControlSilens = true; break;
    // The two load keys write the same member, so the last one given wins. Only the path is
    // recorded here. It is joined without a separator, which relies on ProgramFolder() ending with
    // one.
    case aek3462Load: ConfigFileToLoad = ProgramFolder() + "Metadata/KO/Default.cfg"; ConfigLoaded = true; break;
    case aek4927Load: ConfigFileToLoad = ProgramFolder() + "Metadata/KO/4927U.cfg"; ConfigLoaded = true; break;
    case aekLogUnlimRecs: LogUnlimRecs = true; break;
    case aekConsole: SetConsole(true); break;
    case aekProtocolInitValues: ProtocolInitialValues = true; break;
    case aekProtocolShowControl: ProtocolShowControl = true; break;
    case aekProtocolSP: ProtocolSPOff = false; ProtocolSPEnabled = false; break;
    case aekProtocolDeveloper: ProtocolDeveloper = false; ProtocolDeveloperEnabled = false; break;
    case aekProtocolInformation: ProtocolInformationOn = true; ProtocolInformationEnabled = false; break;
    case aekRulesCheckRSCorrectOnly: RulesCheckRSCorrectOnly = false; break;
    case aekProtocolMain: ProtocolMainOff = false; ProtocolMainEnabled = false; break;
    case aekNormalizeDT: DTNormalizeFull = true; break;
    case aekCFGEdit: isCfgEdit = true; CfgNameToEdit = text; break;
    case aekChooseWindowOpen: choose_window_open = true; break;
    case aekHashUnarcCnt: MThreadsHashUnarcCntON = true; MThreadsHashUnarcCount = number; break;
    case aekHashCalcCnt: MThreadsHashCalcCntON = true; MThreadsHashCalcCount = number; break;
    case aekAutoFile: AutoFile = true; AutoPath = text; break;
    case aekDebug: Debug = true; break;
    case aekStatExtendedMsgs: StatExtendedMessages = true; break;
    case aekReadHeaderFromEndFile: ReadEndFileForHeader = true; break;
    case aekDBRecreate: DBRecreate = true; break;
    case aekSHOWMEMORY:  // only right after "-DEBUG" (consumed there)
    case aekUNKNOWN: break;
  }
}

bool TAppParams::ParseCommandLine(const std::vector<std::string>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    const enumAppExecKey key = StrToAppExecKey(params[i]);
    if (key == aekUNKNOWN) continue;
    const std::string* value = nullptr;
    // The next parameter is taken only when it is not itself a key, so a forgotten value does not
    // swallow the key that follows. Advancing i here keeps the value from being parsed again as a
    // parameter.
    if (TakesValue(key) && i + 1 < params.size() && StrToAppExecKey(params[i + 1]) == aekUNKNOWN) value = &params[++i];
    ApplyKey(key, value);
    // "-DEBUG -SM -SM" gives a count of 2 and leaves i on the second "-SM". An "-SM" anywhere else
    // reaches ApplyKey and does nothing.
    if (key == aekDebug)
      while (i + 1 < params.size() && StrToAppExecKey(params[i + 1]) == aekSHOWMEMORY) {
        ++DebugShowMemoryCount;
        ++i;
      }
  }
  return ValidateCommandLineKeys();
}

bool TAppParams::ValidateCommandLineKeys() {
  // The first failing check ends the validation, so a start shows at most one
  // of these messages.
  auto refuse = [](const std::string& message, bool result) {
    // The result passed in decides the start: true goes on with the offending switch cleared,
    // false stops it.
    ShowError(message, true, tbOk);
    return result;
  };
  // Under Embedding the parameters file is not required, so this check and the next let such a run
  // pass without one.
  if (ExecAUTO && !Embedding && !ZavekINISet) {
    ExecAUTO = false;
    return refuse(StrFormat("Ключ \"%s\". Не указан файл с параметрами инициализации.", KeyText(aekExecAUTO)), true);
  }
  if (ControlSilens && !Embedding && !ZavekINISet) {
    ControlSilens = false;
    return refuse(StrFormat("Ключ \"%s\". Не указан файл с параметрами инициализации.", KeyText(aekLogControlSilens)),
                  true);
  }
  if (ZavekINISet && ZavekINIFile.empty()) {
    ZavekINISet = false;
    return refuse(StrFormat("Ключ \"%s\". Не указан файл с параметрами инициализации. Будет использован файл по "
                            "умолчанию.",
                            KeyText(aekZavekINI)),
                  true);
  }
  // The file is used only by the two unattended modes, so here its name is dropped along with the
  // switch.
  if (ZavekINISet && !ExecAUTO && !ControlSilens) {
    ZavekINISet = false;
    ZavekINIFile.clear();
    return refuse(StrFormat("Ключ \"%s\". Не заданы дополнительные параметры запуска -AUTO или -CONSILENS.",
                            KeyText(aekZavekINI)),
                  true);
  }
  if (ZavekINISet && !FileExists(ZavekINIFile)) {
    // A batch run asked for a file that is not there: it stops rather than
    // run a session on parameters the caller never meant.
    const std::string file = ZavekINIFile;
    // The name was copied to a local first because the member is cleared before the message that
    // quotes it is built.
    ZavekINISet = false;
    ZavekINIFile.clear();
    return refuse(StrFormat("Ключ \"%s\". Указанный файл с параметрами инициализации \"%s\" не найден. Будет "
                            "использован файл по умолчанию.",
                            KeyText(aekZavekINI), file.c_str()),
                  false);
  }
  if (MThreadsCntON && fMThreadsCntCount <= 0) {
    MThreadsCntON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указано число параллельно исполняемых потоков. Должно быть "
                            "больше нуля.",
                            KeyText(aekMThreadsCnt)),
                  false);
  }
  if (MTWorkersCntON && fMTWorkersCntCount <= 0) {
    MTWorkersCntON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указано количество создаваемых ThreadWorker-ров (%d), которое "
                            "должно быть больше нуля.",
                            KeyText(aekMTWorkersCnt), fMTWorkersCntCount),
                  false);
  }
  // Both counts are known to be positive by now. They are compared only when both were set by
  // keys: 4 threads with 2 workers is refused, 4 with 4 passes.
  if (MTWorkersCntON && MThreadsCntON && fMTWorkersCntCount < fMThreadsCntCount) {
    MTWorkersCntON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указано количество создаваемых ThreadWorker-ров (%d), которое "
                            "должно быть не менее указанного количества одновременно исполняемых потоков (%d).",
                            KeyText(aekMTWorkersCnt), fMTWorkersCntCount, fMThreadsCntCount),
                  false);
  }
  if (MThreadsHashUnarcCntON && MThreadsHashUnarcCount <= 0) {
    MThreadsHashUnarcCntON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указано количество создаваемых потоков разархивации (%d), "
                            "которое должно быть больше нуля.",
                            KeyText(aekHashUnarcCnt), MThreadsHashUnarcCount),
                  false);
  }
  if (MThreadsHashCalcCntON && MThreadsHashCalcCount <= 0) {
    MThreadsHashCalcCntON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указано количество создаваемых потоков вычисления хэш-сумм "
                            "(%d), которое должно быть больше нуля.",
                            KeyText(aekHashCalcCnt), MThreadsHashCalcCount),
                  false);
  }
  if (MTInBuffSizeON && MTInBuffSize <= 0) {
    MTInBuffSizeON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указан размер входных буферов (Мбайт), используемых в "
                            "ThreadWorker-рах, который должен быть больше нуля.",
                            KeyText(aekMTInBuffSize)),
                  false);
  }
  // The mask is a signed 32-bit number, so a value with the top bit set is negative and is refused
  // like 0.
  if (MTWTCpuAffMaskON && MTWTCpuAffMask <= 0) {
    MTWTCpuAffMaskON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указана маска привязки рабочих потоков к ядрам процессора. "
                            "Должна задаваться натуральным числом.",
                            KeyText(aekMTWTCpuAffMask)),
                  false);
  }
  if (MTSTCpuAffMaskON && MTSTCpuAffMask <= 0) {
    MTSTCpuAffMaskON = false;
    return refuse(StrFormat("Ключ \"%s\". Некорректно указана маска привязки сервисных (управляющих) потоков к "
                            "ядрам процессора. Должна задаваться натуральным числом.",
                            KeyText(aekMTSTCpuAffMask)),
                  false);
  }
  return true;
}

TAppParams& GetAppParams() {
  // The object is never deleted, so code that runs during static destruction can still use it. The
  // language makes the first call thread-safe, but not later writes to the members.
  static TAppParams* instance = new TAppParams();  // lives to the end of the process: logged-to from exit paths
  return *instance;
}

}  // namespace zavek
