/*
 * Runs one control session from its folder and database check to its protocols. SessionStart
 * prepares the session folder, asks whether the upload may go ahead, chooses a window or a silent
 * display and builds a runner; OperationsRun then starts the logger, passes the integrity stages,
 * runs the operations and closes the session, in that order. The CanExec flag of an operation
 * carries the verdict from step to step: a stage clears it and the later steps pass the operation
 * by. A stop travels through two session flags, BreakExecSns for the stages and the protocols and
 * BreakRead for the operations. An EZavekException inside a stage or an operation costs that
 * operation alone, while what leaves those loops ends the session in the handlers of
 * OperationsRun.
 */
#include "session/ControlSession.h"

#include <chrono>
#include <set>

#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerRunViews.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/MDOTables.h"
#include "passes/FileBufferManagersWork.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEOperations.h"
#include "runtime/MDETable.h"
#include "runtime/TableFileManager.h"
#include "index/IndexesManager.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/ZavekLog.h"
#include "session/DBBlockWriter.h"
#include "session/InputCopy.h"
#include "session/LoadEstimate.h"
#include "session/OperationRun.h"
#include "session/PreIndexing.h"
#include "session/SessionShowNo.h"
#include "session/SplitOptimisation.h"

namespace zavek {

// Fills three hooks and leaves the rest of the services as their type makes them. A silent display
// is not optional: SessionStart raises an exception when it needs one and SilentShowNew is empty.
TSessionServices SessionServicesDefaults() {
  TSessionServices s;
  s.SilentShowNew = [] { return std::shared_ptr<ISessionShow>(std::make_shared<TSessionShowNo>()); };
  // An operation without metadata gets no estimate and raises no error.
  s.LoadTimeEstimate = [](TMDEOperation& op) {
    if (op.Metadata()) EstimateOperationLoadDuration(*op.Metadata(), op);
  };
  s.CopyInputFiles = [](TMDOMetadata& md, const std::string& SessionFolder) {
    // The cast gives null both for a missing operation list and for a list of another class; the
    // copy is then left out without a message.
    auto* ops = dynamic_cast<TMDEOperations*>(md.OperationsExec());
    ISessionShow* show = md.SessionParams().FSessionShow().get();
    if (ops && show) CopyInputFilesToResults(*ops, SessionFolder, *show);
  };
  return s;
}

namespace {

// Put into the start and finish lines of the stages, so that the log shows the resources on both
// sides of a stage.
std::string Res() { return GetSystemResourcesText(false); }

// Milliseconds of a steady clock cut to 32 bits, so the value wraps after about 49.7 days. Only
// differences mean something, and unsigned subtraction keeps them right over the wrap: from
// 4294967290 to 10 gives 16.
uint32_t TickCount() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string Trim(const std::string& s) { return std::string(TrimControl(s)); }

// The working folders, made where missing; the check after it tells what
// cannot be used.
void EnsureWorkingDirs(const TRunFolders& Folders) {
  std::string error;
  (void)MakeFolders(Folders.Output(), error);
  (void)MakeFolders(Folders.Temp(), error);
}

// The long form of a built-in error, used for the log and for the session's error text. An unknown
// code gives an empty string, so a caller can join it to its own text without a test.
std::string BuiltInErrorInfo(TMDAppINIErrorCode code) {
  const TMDAppINIError* e = AppINIRoot().Errors().GetErrByCode(code);
  return e ? e->GetInfo() : std::string();
}
// The short form of the same error, the one CheckOutputDirs shows to the user.
std::string BuiltInErrorText(TMDAppINIErrorCode code) {
  const TMDAppINIError* e = AppINIRoot().Errors().GetErrByCode(code);
  return e ? e->Text : std::string();
}

// The distinct names of the operation's data sets, quoted, in list order.
std::string DataSetNames(TMDEOperation& op) {
  // Sets are told apart by Id and not by name: the Ids A, B, A give two quoted names with a comma
  // between them, while two different Ids that share a name put that name in twice.
  std::string out;
  std::set<std::string> seen;
  TMDEDataSets& dss = op.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) {
    const TMDODataset* d = dss.Items(i)->DataSet;
    // insert() reports false in second when the Id is already in the set; an entry without a data
    // set is passed over before its Id is read.
    if (!d || !seen.insert(d->Id).second) continue;
    if (!out.empty()) out += ',';
    out += "\"" + Cp1251ToUtf8(d->Name) + "\"";  // model texts are 8-bit
  }
  return out;
}

// The pointer goes straight into "%s" formats, which read up to a terminating zero, so the Code
// texts of the table have to be zero-terminated.
const char* TypeCode(const TMDEOperation& op) { return enumTypeOperationInfos[op.TypeOperation()].Code.data(); }
std::string TypeCaption(const TMDEOperation& op) { return std::string(enumTypeOperationInfos[op.TypeOperation()].Note); }

// To be called from inside a catch handler: the bare throw raises the current exception again to
// learn its type, and with no exception in flight it would end the program.
std::string ExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Неизвестная ошибка.";
  }
}

// The kinds of the message tallies, in the order they are logged.
struct TTallyKind {
  // A pointer to a member of TOperationData, so that one loop in MakeTallies can walk the five
  // dictionaries; it is read as Data.*(k.Dict).
  TOperationData::TDict TOperationData::*Dict;
  // Word stands in the line of a single code, WordLower in the total line above those lines.
  const char* Word;
  const char* WordLower;
};
constexpr TTallyKind kTallyKinds[] = {
    {&TOperationData::NSDictionary, "НЕСООТВЕТСТВИЙ", "несоответствий"},
    {&TOperationData::NSSDictionary, "СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ", "существенных несоответствий"},
    {&TOperationData::PRDictionary, "ПРЕДУПРЕЖДЕНИЙ", "предупреждений"},
    {&TOperationData::SPRDictionary, "СУЩЕСТВЕННЫХ ПРЕДУПРЕЖДЕНИЙ", "существенных предупреждений"},
    {&TOperationData::INFDictionary, "ИНФОРМАЦИОННЫХ СООБЩЕНИЙ", "информационных сообщений"},
};

// Logs one total and then a line per code. A dictionary with code 7 counted 3 times and code 9
// counted 2 times gives a total of 5 and two lines; an empty one logs nothing.
void LogErrorTally(const TTallyKind& kind, const TOperationData::TDict& dict) {
  if (dict.empty()) return;
  int64_t total = 0;
  for (const auto& [code, item] : dict) total += item->Count();
  LogMsg(StrFormat("Всего выявлено %s: %lld из них:", kind.WordLower, static_cast<long long>(total)), true);
  for (const auto& [code, item] : dict)
    LogMsg(StrFormat("%lld %s с кодом %d", static_cast<long long>(item->Count()), kind.Word, item->ErrorCode()), true);
}

// The output-name templates of a data set: {Out}{Session}?DATATIME?_{Id}_{Type}_{N}
// with the run's ending.
void SetTemplates(TMDEDataSet& ds, const TMDEOperation& op, bool autoRun, const std::string& SessionFolder) {
  // SessionFolder is joined without a separator, so it must already end with one. An entry without
  // a data set leaves the Id empty, and two underscores then stand side by side.
  const std::string base = SessionFolder + "?DATATIME?_" + (ds.DataSet ? ds.DataSet->Id : "") +
                           "_" + std::string(enumTypeOperationInfos[op.TypeOperation()].CodeEN) + "_" +
                           std::to_string(op.NumbInSess);
  // An automatic run has no ?COMPNAME? mark. For the Id DS1, the type code X and the number 2 its
  // rejected-records template ends in ?DATATIME?_DS1_X_2_BAD.TXT, otherwise in
  // ?DATATIME?_DS1_X_2_?COMPNAME?_BAD.TXT. Both marks are left unfilled here.
  const std::string comp = autoRun ? "" : "_?COMPNAME?";
  ds.SetFileNameSaveTmpl(base + comp + ".TXT");
  ds.SetFileNameNegative(base + comp + "_NEGATIVE.TXT");
  ds.FileSaveBadNameTmpl = base + comp + "_BAD.TXT";
  ds.FileSaveExclNameTmpl = base + comp + "_EXCLUDE.TXT";
}

// The analytic tables' file managers are this session's: one that ends
// without its protocols (broken or failed) must not leave them to the next
// session, whose tables would find them by their keys and write no table
// files.
struct TSessionTableFiles {
  TSessionTableFiles() = default;
  // No copies: the destructor of a copy would clear the shared pool while the session still writes
  // its table files.
  TSessionTableFiles(const TSessionTableFiles&) = delete;
  TSessionTableFiles& operator=(const TSessionTableFiles&) = delete;
  ~TSessionTableFiles() {
    // The destructor may run while another exception unwinds the stack, and one leaving it would
    // end the program, so a failure goes to the log. After successful protocols the pool has
    // already been cleared in MakeProtocols and this is a second clearing.
    try {
      TTableFileManagerPool::ClearAll();
    } catch (...) {
      LogDroppedFailure("Ошибка при освобождении файлов аналитических таблиц сеанса.");
    }
  }
};

// Despite the name, fn gets a data set and not a file, and walks the set's Files itself. It may
// delete files there, since this loop holds an index over the sets alone.
template <class Fn>
void ForEachKOFile(TMDEOperation& op, Fn&& fn) {
  TMDEDataSetsKO& kos = op.DataSetsKO();
  for (int32_t k = 0; k < kos.Count(); ++k) fn(*kos.Items(k));
}

}  // namespace

// ---- Runner

TOperationMetadata::TOperationMetadata(TMetadataTAMBRIX& Facade, TRunContext& Context)
    : FMDTambrix(Facade),
      FServices(Context.Services()),
      FParams(Context.Params()),
      FLogger(Context.Logger() ? *Context.Logger() : GlobalLogger2Create(Context.Folders().Temp())),
      FContext(Context) {}

// The body runs before the members are destroyed, so the logger is stopped while the views still
// exist. FViews is null when the session did not reach StartSessionLogger, and the logger is then
// left alone.
TOperationMetadata::~TOperationMetadata() {
  // A session that ended on a database failure leaves the logger running;
  // its operation infos point into the views that go with the runner.
  if (FViews && FLogger.FMode != l2mStop) {
    // An exception must not leave a destructor, so a failed stop is logged.
    try {
      FLogger.Stop();
    } catch (const std::exception& e) {
      LogMsg(e.what());
    }
  }
}

// Fetches the metadata anew at each call instead of keeping a pointer. Ops and Show go through it
// and so raise the same exception when nothing is loaded.
TMDOMetadata& TOperationMetadata::MD() const {
  TMDOMetadata* md = FMDTambrix.Metadata();
  if (!md) throw Exception("Метаданные не загружены.");
  return *md;
}

// A missing list and a list of another class end in the same exception, because the cast turns
// both into null.
TMDEOperations& TOperationMetadata::Ops() const {
  auto* ops = dynamic_cast<TMDEOperations*>(MD().OperationsExec());
  if (!ops) throw Exception("Не подготовлен список операций.");
  return *ops;
}

// The display belongs to the session parameters, and SessionStart takes it away there at the end
// of the session; a reference got here must not be kept beyond that.
ISessionShow& TOperationMetadata::Show() const {
  ISessionShow* show = MD().SessionParams().FSessionShow().get();
  if (!show) throw Exception("Не определено отображение сеанса контроля.");
  return *show;
}

// Raises an exception before StartSessionLogger has made the views, or for an operation outside
// the session's list. The failure handler of RunOneOperation asks FViews directly, so that a
// missing view does not raise a second exception there.
TLoggerOperationView& TOperationMetadata::View(TMDEOperation& Op) const {
  TLoggerOperationView* v = FViews ? FViews->ViewOf(&Op) : nullptr;
  if (!v) throw Exception("Операция не найдена в списке операций логера.");
  return *v;
}

// Opens the logger's record of one operation under the given control mode. The callers close it
// with OperLogStop, or with OperLogStopGuarded after a failure in a stage.
void TOperationMetadata::OperLogStart(TMDEOperation& Op, enumModeControl MC) {
  TLoggerOperationView& v = View(Op);
  FLogger.OperLogStart(&v, MC);
  v.ToRunTime();
  // The main agent registers for the operation run on the main thread.
  if (FLogger.LAgent) {
    // The agent is one for the session and takes on the data set values of the operation just
    // opened, so the operation and its data sets are pointed at it at each start. Without a main
    // agent their own pointers stay as they were.
    FLogger.LAgent->DSValues = v.DSValues();
    Op.FLAgent = FLogger.LAgent;
    TMDEDataSets& dss = Op.DataSets();
    for (int32_t i = 0; i < dss.Count(); ++i) dss.Items(i)->FLAgent = FLogger.LAgent;
  }
}

// Meant for the catch handlers of the stages: an exception out of such a handler would leave the
// loop, and the remaining operations would go unchecked.
void TOperationMetadata::OperLogStopGuarded() {
  try {
    FLogger.OperLogStop();
  } catch (const std::exception& e) {
    LogMsg(e.what());
  }
}

// Does nothing without a main agent. The stages call it before they close the operation's record,
// on the failure path as well; keep that order.
void TOperationMetadata::AgentGetInfo() {
  if (FLogger.LAgent) FLogger.AgentGetInfo(*FLogger.LAgent, true);
}

// ---- File lists and executability

void TOperationMetadata::SetFilesChecked(bool Value) {
  // Marks the data files together with their OB and VO files, which are separate entries with
  // marks of their own. A file whose mark is false when the stage has ended is dropped by
  // DeleteUncheckedFiles.
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    if (!op.CanExec()) continue;
    ForEachKOFile(op, [&](TMDEDataSetKO& ko) {
      for (int32_t f = 0; f < ko.Files.Count(); ++f) {
        TMDEFileInfo& fi = *ko.Files[f];
        fi.Attrs()->Checked = Value;
        for (int32_t j = 0; j < fi.FilesOB().Count(); ++j) fi.FilesOB()[j]->Attrs()->Checked = Value;
        for (int32_t j = 0; j < fi.FilesVO().Count(); ++j) fi.FilesVO()[j]->Attrs()->Checked = Value;
      }
    });
  }
  // These files belong to no operation, so the loop above does not reach them;
  // DeleteUncheckedFiles does not remove them either.
  TMDEFileInfos& unknown = MD().FilesUnknown();
  for (int32_t f = 0; f < unknown.Count(); ++f) unknown[f]->Attrs()->Checked = Value;
}

void TOperationMetadata::DeleteUncheckedFiles() {
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    if (!op.CanExec()) continue;
    ForEachKOFile(op, [&](TMDEDataSetKO& ko) {
      // The index moves on only past a file that stays. With A, B, C and B unmarked, deleting
      // index 1 brings C to index 1, and the next pass looks at C; a plain ++f would jump over it.
      for (int32_t f = 0; f < ko.Files.Count();) {
        TMDEFileInfo& fi = *ko.Files[f];
        if (!fi.Attrs()->Checked) {
          // fi refers to the entry being deleted, so the pass has to end here, before the OB and
          // VO loops read it.
          ko.Files.Del(f);
          continue;
        }
        // The same walk as over the data files. The cast to void gives both branches one type,
        // which the conditional operator needs.
        for (int32_t j = 0; j < fi.FilesOB().Count();)
          fi.FilesOB()[j]->Attrs()->Checked ? void(++j) : fi.FilesOB().Del(j);
        for (int32_t j = 0; j < fi.FilesVO().Count();)
          fi.FilesVO()[j]->Attrs()->Checked ? void(++j) : fi.FilesVO().Del(j);
        ++f;
      }
    });
  }
}

// Drops the files whose settings do not have the logic control switched on, before the stages that
// read names and contents. It changes the file lists and not CanExec, so CanExecByFiles has to
// follow it.
void TOperationMetadata::ApplyFileLogicControl() {
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    if (!op.CanExec()) continue;
    ForEachKOFile(op, [&](TMDEDataSetKO& ko) {
      const TMDOFileSetting* fs = ko.DataSetKO() ? ko.DataSetKO()->FileSetting : nullptr;
      // Leaves the lambda and not the method: a set without settings keeps its files and the next
      // set is handled.
      if (!fs) return;
      if (fs->LogicControl != flcControlOn) {
        // Emptying one set is enough to exclude the whole operation at the next CanExecByFiles.
        ko.Files.Init();
        return;
      }
      // The constness is cast away just to reach the OB and VO accessors; the settings are read
      // here and not changed.
      auto* setting = const_cast<TMDOFileSetting*>(fs);
      const bool clearOB = setting->FileSettingsOB().LogicControl != flcControlOn;
      const bool clearVO = setting->FileSettingsVO().LogicControl != flcControlOn;
      for (int32_t f = 0; f < ko.Files.Count(); ++f) {
        if (clearOB) ko.Files[f]->FilesOB().Init();
        if (clearVO) ko.Files[f]->FilesVO().Init();
      }
    });
  }
}

// RunOperationSteps lowers the flag at its start and raises it after an unbroken end.
// MakeProtocols makes table reports for the sets with the flag up, so those of a failed or broken
// operation are left out.
void TOperationMetadata::SetDataSetsFinished(TMDEOperation& Op, bool Value) {
  TMDEDataSets& dss = Op.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) dss.Items(i)->FlagFinish = Value;
}

void TOperationMetadata::SetAllCanExec(bool Value) {
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) ops.Items(i)->SetCanExec(Value);
}

// Clears the flag and does not set it, so it has to come after SetAllCanExec, which would undo it.
void TOperationMetadata::CanExecByOperationType() {
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    const enumTypeOperation t = op.TypeOperation();
    if (t != toSPLIT && t != toJOIN && t != toCONV) op.SetCanExec(false);
  }
}

// One set without files excludes the operation; an operation with no such sets keeps its flag.
void TOperationMetadata::CanExecByFiles() {
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    if (!op.CanExec()) continue;
    TMDEDataSetsKO& kos = op.DataSetsKO();
    for (int32_t k = 0; k < kos.Count(); ++k) {
      op.SetCanExec(kos.Items(k)->Files.Count() > 0);
      // Needed for the result and not just for speed. With 2, 0 and 5 files in three sets the
      // second clears the flag, and without the break the third would set it again.
      if (!op.CanExec()) break;
    }
  }
}

void TOperationMetadata::CanExecByTypeOperationData() {
  if (!FServices.Facade) return;
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    if (!op.CanExec()) continue;
    // Calculated anew before the test, because the deletion of unmarked files has just changed the
    // lists the operation works on.
    FServices.Facade->TypeOperationDataCalc(op);
    if (!FServices.Facade->TypeOperationDataValid(op)) op.SetCanExec(false);
  }
}

void TOperationMetadata::OperationsCanExecCalc_BeforeStart() {
  try {
    // Starts from a full set, so that no verdict of an earlier run over the same operations lasts
    // into this one; the calls below then take operations away.
    SetAllCanExec(true);
    CanExecByOperationType();
    CanExecByFiles();
    if (FServices.Facade) FServices.Facade->TypeOperationsDataCalc();
  } catch (...) {
    LogMsg("Ошибка при вызове OperationsCanExecCalc_BeforeStart");
    throw;
  }
}

// Reads the flags as they stand, so its result holds for the moment of the call.
int32_t TOperationMetadata::OperationsCanExecCount() const {
  int32_t n = 0;
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) n += ops.Items(i)->CanExec() ? 1 : 0;
  return n;
}

// ---- Stages

bool TOperationMetadata::StageBreak() const {
  // A stop can come from the display or straight from the session parameters; a loop that tested
  // one of them would miss the other.
  return Show().GetBreakExecSns() || MD().SessionParams().BreakExecSns.load();
}

// Checks the files operation by operation and then, in a pass of its own, the files of unknown
// structure. A stop ends the stage without its finish line in the log.
void TOperationMetadata::PhysicalIntegrity() {
  try {
    LogMsg(StrFormat("Контроль физической целостности файлов. СТАРТ. %s", Res().c_str()));
    ISessionShow& show = Show();
    TMDEOperations& ops = Ops();
    for (int32_t i = 0; i < ops.Count(); ++i) {
      TMDEOperation& op = *ops.Items(i);
      if (!op.CanExec()) continue;
      if (StageBreak()) break;
      try {
        LogMsg(StrFormat("Контроль физической целостности файлов набора данных: %s", DataSetNames(op).c_str()));
        OperLogStart(op, mcPHYSICAL_INTEGRITY_FILES);
        if (FServices.Integrity) {
          // The service keeps this flag from call to call. Without the reset the unavailable files
          // of one operation would exclude the operations after it too.
          FServices.Integrity->SetFilesNotAvailable(false);
          FServices.Integrity->PhysicalIntegrityFiles(op, show, FServices.MainQueue);
          if (FServices.Integrity->FilesNotAvailable()) {
            op.SetCanExec(false);
            // Kept for the session as a whole: this stage lowers it and does not raise it again
            // for a later operation whose files are there.
            FLogger.AllFileAvailable = false;
          }
        }
        AgentGetInfo();
        FLogger.OperLogStop();
        if (StageBreak()) break;
      } catch (const EZavekException& e) {
        // The failure costs this operation alone and the loop goes on. An exception of another
        // type leaves the loop and ends the stage through the outer handler.
        op.SetCanExec(false);
        AgentGetInfo();
        LogMsg(WrapMessage(StrFormat("Сбой физического контроля файлов операции %s.", TypeCode(op)), e.what()));
        OperLogStopGuarded();
      }
    }
    // The pass below borrows an operation of the list, so an empty list ends the stage here;
    // Count() - 1 would otherwise be -1.
    if (StageBreak() || ops.Count() == 0) return;
    try {
      if (MD().FilesUnknown().Count() > 0)
        LogMsg("Контроль физической целостности файлов произвольных электронных документов", true);
      // The logger can open a record just for an operation, and files of unknown structure have
      // none. The last operation of the list lends its view, whether or not it can be executed.
      OperLogStart(*ops.Items(ops.Count() - 1), mcPHYSICAL_INTEGRITY_FILES);
      if (FServices.Integrity) FServices.Integrity->PhysicalIntegrityFilesUnknown(show, FServices.MainQueue);
      if (StageBreak()) return;
      AgentGetInfo();
      FLogger.OperLogStop();
    } catch (const EZavekException& e) {
      LogMsg(WrapMessage("Сбой физического контроля файлов с неизвестной структурой.", e.what()));
      OperLogStopGuarded();
    }
    LogMsg(StrFormat("Контроль физической целостности файлов. ФИНИШ. %s\r\n", Res().c_str()));
  } catch (...) {
    RaiseWrapped("Сбой выполнения этапа контроля физической целостности.");
  }
}

// The common loop of the two logical stages. Start and Finish are formats with two "%s", the set
// names and the resources, and OperationFailure has one, the type code; a text with other marks
// would make the format read arguments that are not there.
void TOperationMetadata::StageOverOperations(const TStageTexts& Texts, enumModeControl MC,
                                             const std::function<void(TMDEOperation&)>& Check) {
  TMDEOperations& ops = Ops();
  for (int32_t i = 0; i < ops.Count(); ++i) {
    TMDEOperation& op = *ops.Items(i);
    if (!op.CanExec()) continue;
    const std::string names = DataSetNames(op);
    try {
      LogMsg(StrFormat(Texts.Start, names.c_str(), Res().c_str()));
      OperLogStart(op, MC);
      Check(op);
      AgentGetInfo();
      FLogger.OperLogStop();
      LogMsg(StrFormat(Texts.Finish, names.c_str(), Res().c_str()));
    } catch (const EZavekException& e) {
      // Cleared first, so the operation is out of the later steps even if the logging below fails.
      op.SetCanExec(false);
      AgentGetInfo();
      LogMsg(WrapMessage(StrFormat(Texts.OperationFailure, TypeCode(op)), e.what()));
      OperLogStopGuarded();
    }
  }
}

void TOperationMetadata::LogicalIntegrityFiles() {
  static constexpr TStageTexts kTexts{
      "Контроль формата файлов, формата наименований файлов и состава параметров в наименованиях файлов набора "
      "данных %s. СТАРТ. %s",
      "Контроль формата файлов, формата наименований файлов и состава параметров в наименованиях файлов набора "
      "данных %s. ФИНИШ. %s",
      "Сбой логического контроля файлов операции %s."};
  try {
    ISessionShow& show = Show();
    StageOverOperations(kTexts, mcLOGICAL_INTEGRITY_FILES, [&](TMDEOperation& op) {
      // Without an integrity service the operation passes: its start and finish are still logged
      // and its flag stays.
      if (FServices.Integrity) FServices.Integrity->LogicalIntegrityFiles(op, show, FServices.MainQueue);
    });
  } catch (...) {
    RaiseWrapped("Сбой выполнения этапа контроля логической целостности файлов.");
  }
}

void TOperationMetadata::OperationLogicalIntegrity() {
  static constexpr TStageTexts kTexts{"Контроль описаний форматов предоставляемого набора данных %s. СТАРТ. %s",
                                      "Контроль описаний форматов предоставляемого набора данных %s. ФИНИШ. %s",
                                      "Сбой логического контроля описаний операции %s."};
  try {
    StageOverOperations(kTexts, mcLOGICAL_INTEGRITY, [&](TMDEOperation& op) {
      // This stage judges the descriptions, so the service gets the operation without the display
      // or the queue that the file checks receive.
      if (FServices.Integrity) FServices.Integrity->LogicalIntegrity(op);
    });
  } catch (...) {
    RaiseWrapped("Сбой выполнения этапа контроля логической целостности описаний.");
  }
}

// ---- The session

bool TOperationMetadata::CheckOutputDirs() {
  // Runs before the logger is started, so a refusal needs no logger to be stopped. The output
  // folder is tested first, and when both are unusable the message names that one.
  const TRunFolders& folders = FContext.Folders();
  EnsureWorkingDirs(folders);
  struct TDir {
    std::string Folder;
    TMDAppINIErrorCode Code;
  };
  for (const TDir& d : {TDir{Trim(folders.Output()), MER_00014}, TDir{Trim(folders.Temp()), MER_00015}}) {
    std::string error;
    if (CheckDirWritable(d.Folder, error)) continue;
    // The session ends before it begins: whoever started it must not take
    // that for a session that ran (a batch run's status and result file).
    FMDTambrix.FSessionErrInfo = WrapMessage(BuiltInErrorInfo(d.Code), error);
    LogMsg(FMDTambrix.FSessionErrInfo);
    const std::string text = BuiltInErrorText(d.Code);
    LogMsg(text, true);
    if (FServices.ShowError) FServices.ShowError("Ошибка", text);
    return false;
  }
  return true;
}

// The templates hold the session path and the operation's number in the session, so they are set
// again for each operation just before it runs.
void TOperationMetadata::SetOutputTemplates(TMDEOperation& Op) {
  TMDEDataSets& dss = Op.DataSets();
  const std::string session = FContext.Folders().SessionPath();
  for (int32_t i = 0; i < dss.Count(); ++i) SetTemplates(*dss.Items(i), Op, FParams.ExecAUTO, session);
}

// The report is made from the logger's statistics first and the dictionaries of Data are read
// after it. RunOneOperation comes here once for an operation it started, whether that ended well
// or by an exception.
void TOperationMetadata::MakeTallies(TOperationData& Data) {
  TErrorsReport::NewInstance().MakeReport(FLogger.StatsInfos);
  for (const TTallyKind& k : kTallyKinds) LogErrorTally(k, Data.*(k.Dict));
}

// Prepares, indexes, runs and closes one operation. A break is looked at between the steps, so the
// later work is left out while the operation's log record is still closed. An exception leaves
// that record open for RunOneOperation to close.
void TOperationMetadata::RunOperationSteps(TMDEOperation& Op, TOperationData& Data) {
  TMDOMetadata& md = MD();
  TMDOSessionParams& sp = md.SessionParams();
  TMDEOperations& ops = Ops();
  ISessionShow& show = Show();
  const std::string names = DataSetNames(Op);
  LogMsg(StrFormat("Контроль состава и формата представления электронной информации файлов набора данных %s. "
                   "Операция %s. СТАРТ. %s",
                   names.c_str(), TypeCode(Op), Res().c_str()));
  if (md.OperationModes().FlagReadHeaderInEnd == frheSetOn) {
    const TMDODatasetKO* first = Op.FirstDataSetKO();
    const std::string tag = first && first->FileSetting ? first->FileSetting->TableTagName() : std::string();
    LogMsg(StrFormat("Пользователем включена обработка полей заголовка после %s.", Cp1251ToUtf8(tag).c_str()));
  }
  // Cleared at the end of a full run; after an EZavekException RunOneOperation clears it.
  ops.ActiveOper = &Op;
  SetDataSetsFinished(Op, false);
  SetOutputTemplates(Op);
  OperLogStart(Op, mcCOMPLETE_COMPOSITION);
  if (TLogger2OperInfo* loi = FLogger.LOIAct()) {
    loi->OperationStart = Now();
    // The zero finish time replaces the value of an earlier run until the real one is written at
    // the end.
    loi->OperationFinish = 0;
    loi->FileNameKOListFill();
    View(Op).ToRunTime();
  }
  Op.Finish();
  Op.FieldLinks().CalcNoRule();
  if (!PreliminaryIndexing(Op, md, FLogger, FServices, FContext.Folders())) {
    // A file of a referenced set that could not be indexed leaves the
    // operation's look-ups incomplete: the run has not done its job.
    ++FMDTambrix.FOperationsFailed;
    show.SetCurrentOper(&Op);
  }
  // The flag may have changed during the indexing. The run is then skipped, but the steps that
  // close the record below still take place.
  if (!sp.BreakRead) {
    show.BeginOperation(&Op);
    show.SetTimerEnabled(true);
    auto afterRun = [&] {
      // The order counts: the indexes are closed and the pooled readers let go before the
      // temporary index files are deleted, since a file still open or mapped cannot be deleted on
      // every platform.
      show.SetTimerEnabled(false);
      show.EndOperation(&Op);
      IndexesManager().CloseAll();
      // A reader the passes left in the process-wide pool would keep its
      // files mapped into the next operation, also after a failed run.
      FileBufferManagers().Reset();
      DeleteTempIndexFiles(Op, FContext.Folders().Temp());
    };
    try {
      RunOperation(Op, md, FLogger, FContext);
    } catch (...) {
      // The clean-up is due on both paths. Left out here, a failed operation would hand its open
      // indexes and readers to the next one.
      afterRun();
      throw;
    }
    afterRun();
  }
  View(Op).ToRunTime();
  // Asked again because a break during the run leaves the tables incomplete; they are then not
  // saved.
  if (!sp.BreakRead) {
    TMDEDataSets& dss = Op.DataSets();
    bool anyTable = false;
    for (int32_t i = 0; i < dss.Count(); ++i) {
      TMDEDataSet& ds = *dss.Items(i);
      ds.Tables().SaveTablesData();
      anyTable = anyTable || ds.Tables().Count() > 0;
    }
    if (anyTable) LogMsg("Сформированы аналитические выборки в TXT формате.");
    // The count is found by the operation's statistics index, so each data set of the operation
    // gets the same number added to what it already holds.
    if (FParams.AppMode() == apmZAVEKKO)
      for (int32_t i = 0; i < dss.Count(); ++i)
        dss.Items(i)->CountNesootvS += FLogger.StatsInfos.Stat02InfoErrorCountErrorRSPrefixes(
            Op.StatIndex(), TReservedErrorKindSet{errDSKO_SIGNIFICANT_FORMAT_VIOLATION},
            TenumErrorMsgPrefixes{empNesootvS});
  }
  if (!sp.BreakRead && md.OperationModes().FlagHashSum == fhsSetOn && FServices.Facade)
    FServices.Facade->GetHashSummForDS(Op);
  // Written while the record is open, since LOIAct gives the info of the operation being logged;
  // the failure paths keep the same order.
  if (TLogger2OperInfo* loi = FLogger.LOIAct()) loi->OperationFinish = Now();
  FLogger.OperLogStop();
  Op.Finish();
  // A broken operation ends here: its sets stay unfinished and no finish line is logged.
  if (sp.BreakRead) return;
  SetDataSetsFinished(Op, true);
  LogMsg(StrFormat("Контроль состава и формата представления электронной информации файлов набора данных %s. "
                   "Операция %s. ФИНИШ. %s",
                   names.c_str(), TypeCode(Op), Res().c_str()));
  ops.ActiveOper = nullptr;
  (void)Data;
}

// Contains the failure of one operation. An EZavekException is logged and the loop of
// RunOperations goes on to the next; a refused database structure or another exception passes
// through after the tallies and ends the session.
void TOperationMetadata::RunOneOperation(int32_t Index, ISessionShow* Form) {
  TMDEOperations& ops = Ops();
  TMDEOperation& op = *ops.Items(Index);
  ISessionShow& show = Show();
  const std::string descr = fMDProject ? fMDProject->GetOperationDescr(op) : std::string();
  // Made before the CanExec test, so an operation that is not run has its entry in the report as
  // well.
  TOperationData& data = TErrorsReport::NewInstance().AddOperationData(op.OperID, descr);
  if (!op.CanExec()) {
    TErrorsReport::NewInstance().MakeReport(FLogger.StatsInfos);
    // The display is told of a beginning and an end although nothing runs, so that it passes over
    // this operation too. The operation is not counted in CurExecOper.
    show.BeginOperation(&op);
    if (Form) Form->RefreshCounters();
    show.EndOperation(&op);
    return;
  }
  // Counted at the start, so a failed operation is among those executed and an interrupted one has
  // to be taken off again in FinishSession.
  ++ops.CurExecOper;
  try {
    RunOperationSteps(op, data);
  } catch (const EDBStructureError&) {
    MakeTallies(data);
    throw;
  } catch (const EZavekException& e) {
    // An operation stopped by a finding of its data is reported in the
    // protocols; only a failure leaves the session's work undone.
    if (!e.IsFinding()) ++FMDTambrix.FOperationsFailed;
    // The files' codes and logger files set before the stop stay for the
    // protocols.
    if (TLoggerOperationView* v = FViews ? FViews->ViewOf(&op) : nullptr) v->ToRunTime();
    LogMsg(WrapMessage(StrFormat("Сбой операции %s.", TypeCaption(op).c_str()), e.what()));
    // A failing stop must not leave this handler, or it would end the session over an operation
    // whose failure is already dealt with.
    try {
      if (TLogger2OperInfo* loi = FLogger.LOIAct()) loi->OperationFinish = Now();
      FLogger.OperLogStop();
    } catch (const std::exception& e2) {
      LogMsg(e2.what());
    }
    ops.ActiveOper = nullptr;
  } catch (...) {
    MakeTallies(data);
    throw;
  }
  MakeTallies(data);
}

// The context is updated before the hook is called, so a hook that reads the status from there
// finds the new value.
void TOperationMetadata::SetStatus(TLogicControlStatus s) {
  FContext.LogicControlStatus().store(s);
  if (FServices.OnStage) FServices.OnStage(s);
}

// Makes the table reports first and the protocols after them. A failure tells the display that the
// session has stopped and passes on to OperationsRun.
void TOperationMetadata::MakeProtocols() {
  TMDOMetadata& md = MD();
  TMDOSessionParams& sp = md.SessionParams();
  ISessionShow& show = Show();
  FLogger.OperationsFinish = Now();
  SetStatus(soLCProtStart);
  TMDEOperations& ops = Ops();
  if (FServices.TableReport)
    for (int32_t i = 0; i < ops.Count(); ++i) {
      TMDEDataSets& dss = ops.Items(i)->DataSets();
      for (int32_t j = 0; j < dss.Count(); ++j) {
        TMDEDataSet& ds = *dss.Items(j);
        const enumOutDirect od = ds.OutDirect();
        // Needs both a finished operation and an output to a file or a table; the sets of a broken
        // or failed operation have the flag down.
        if (ds.FlagFinish && (od == odrFile || od == odrTable)) FServices.TableReport->MakeReport(ds);
      }
    }
  const bool autoRun = FParams.ExecAUTO;
  // The protocols take a while after the progress has ended: the wait
  // animation says what goes on, and stops however they end.
  struct TWait {
    // A reference to the service's own function and not a copy; the services outlast this local
    // object.
    const std::function<void(const std::string&)>& Show;
    explicit TWait(const std::function<void(const std::string&)>& Animation) : Show(Animation) {
      if (Show) Show("Идёт формирование протоколов...");
    }
    ~TWait() {
      if (Show) Show({});
    }
  } wait{FServices.WaitAnimation};
  try {
    LogMsg("ФОРМИРОВАНИЕ ПРОТОКОЛОВ");
    show.SetCaption("Формирование протоколов...");
    sp.ModeControlCurrent = mcMAKE_PROTOCOL;
    // A project supplies both the hash and the carrier flags of the logger. Without one, an
    // automatic run has the facade make its check and the logger's flags are not touched.
    if (fMDProject) {
      FLogger.ISHashCalculated = fMDProject->CheckHashInSession(true);
      FLogger.IsCarrierContSess = fMDProject->IsWorkWithCarrier();
    } else if (autoRun && FServices.Facade) {
      FServices.Facade->CheckHashInSession();
    }
    // The logger outlives the session: it holds the protocols' maker only
    // while it makes them.
    std::unique_ptr<ILogger2Reports> reports =
        FServices.ReportsNew ? FServices.ReportsNew(FLogger, FContext.Folders().SessionPath()) : nullptr;
    // The logger holds a bare pointer to an object that ends with this block, so it is taken back
    // on both paths; left there it would dangle. Without a ReportsNew service the pointer is null
    // and ReportMake is called all the same.
    FLogger.SetReports(reports.get());
    try {
      FLogger.ReportMake();
    } catch (...) {
      FLogger.SetReports(nullptr);
      throw;
    }
    FLogger.SetReports(nullptr);
    // The table files are released once the protocols are made. When the making fails this line is
    // skipped, and the guard object in OperationsRun does it.
    TTableFileManagerPool::ClearAll();
  } catch (...) {
    show.StopSession(sp.BreakRead);
    throw;
  }
  show.StopSession(sp.BreakRead);
  if (sp.BreakRead) {
    show.SetCaption("Формирование протоколов прервано");
    LogMsg("Формирование протоколов прервано.");
  } else {
    show.SetCaption("Протоколы сформированы");
    LogMsg("ПРОТОКОЛЫ СФОРМИРОВАНЫ.");
    if (FParams.AppMode() == apmZAVEKKO &&
        ((fMDProject && !FLogger.ISHashCalculated) || (!fMDProject && autoRun && FServices.Facade)))
      LogMsg("Создание носителя невозможно. Не была посчитана хэш-сумма.");
  }
  // Reached after a broken making of the protocols too, but not after an exception.
  SetStatus(soLCProtStop);
}

// The two nested try blocks have separate tasks: the inner one sorts the failures by kind and
// turns most of them into a reported end, the outer one settles the working time for an exception
// that still leaves.
void TOperationMetadata::OperationsRun(ISessionShow* Form) {
  TMDOMetadata& md = MD();
  ISessionApplication* app = FServices.Application;
  LogMsg(" СТАРТ сеанса контроля TOperationMetadata.OperationsRun.");
  md.ViewStatistic = false;
  FMDTambrix.FOperationsFailed = 0;
  SetStatus(soLCPrepare);
  if (app) app->SetStatus(sasSessionStarted);
  if (!CheckOutputDirs()) return;
  // Tells EndFailedSession whether FinishSession already got as far as stopping the logger, so
  // that it is not stopped twice.
  FLoggerStopped = false;
  // Declared ahead of the try blocks, so it outlives their handlers: the table files are released
  // after a failed session has stopped its logger.
  TSessionTableFiles tableFiles;
  try {
    try {
      // A session without its operations or its display fails before its
      // logger starts.
      TMDEOperations& ops = Ops();
      ISessionShow& show = Show();
      StartSessionLogger(ops);
      RunIntegrityStages(ops);
      RunOperations(ops, Form);
      FinishSession(ops, show);
    } catch (const EDBStructureError& e) {
      // The upload refused under its own text: the log and the application
      // are told here, whatever shows the session.
      LogMsg(e.what());
      SetStatus(soLCUnknown);
      if (app) {
        app->SetStatus(sasDBStructure);
        app->AddDBError(e.what(), "EDBStructureError");
      }
      // Passed on to SessionStart, which turns it into a false result without logging it again.
      throw;
    } catch (const ESQLBDException& e) {
      // A failure of the database ends the session as failed, under the
      // database's own texts: it is no program error.
      SetStatus(soLCUnknown);
      if (app) app->AddDBError(e.what(), "ESQLBDException");
      EndFailedSession(e.what(), true);
    } catch (...) {
      // ExceptionText raises the current exception again, so it has to be called here, inside the
      // handler.
      EndFailedSession(ExceptionText());
    }
  } catch (...) {
    FMDTambrix.FSessionWorkTime = static_cast<uint32_t>(TickCount()) - FMDTambrix.FSessionWorkTime;
    throw;
  }
  // FSessionWorkTime serves twice. RunOperations stores the starting tick in it and the
  // subtraction turns that into a duration: a start at 5000 and an end at 12500 leave 7500 ms.
  FMDTambrix.FSessionWorkTime = static_cast<uint32_t>(TickCount()) - FMDTambrix.FSessionWorkTime;
}

void TOperationMetadata::StartSessionLogger(TMDEOperations& ops) {
  TMDOMetadata& md = MD();
  TMDOSessionParams& sp = md.SessionParams();
  // Made before the logger starts, which takes a bare pointer to it; the runner owns the views and
  // stops the logger before they go.
  FViews = std::make_unique<TLoggerOperationListView>(ops);
  // Each operation gets its own run identifier as the logger starts: its
  // statistics, error report and logger files are found by it, and two
  // operations of one kind over the same data sets are told apart by it.
  ops.StatOperID_Set();
  FLogger.Start(&md, FViews.get());
  // Has to precede the integrity stages, which pass over operations without the flag.
  OperationsCanExecCalc_BeforeStart();
  // Can only lower the flag: the protocol stays wanted when it was wanted before and the facade
  // has a calculated hash.
  if (sp.ProtocolPIExist) sp.ProtocolPIExist = FServices.Facade && FServices.Facade->AnyHashCalculated();
  TErrorsReport::NewInstance().ClearReport();
  // The flag is read after the last stage and would exclude every operation, so a value left by an
  // earlier session has to go.
  if (FServices.Integrity) FServices.Integrity->SetSessionStop(false);
}

// Narrows the session down to what can be run. Both file stages go the same way: mark the files,
// check them, delete those left unmarked and work out CanExec again from what remains.
void TOperationMetadata::RunIntegrityStages(TMDEOperations& ops) {
  TMDOSessionParams& sp = MD().SessionParams();
  // Stage 1.
  sp.ModeControlCurrent = mcPHYSICAL_INTEGRITY_FILES;
  SetFilesChecked(true);
  PhysicalIntegrity();
  DeleteUncheckedFiles();
  CanExecByTypeOperationData();
  // Comes before CanExecByFiles, so that one calculation takes in both the deleted files and the
  // lists emptied by the settings.
  ApplyFileLogicControl();
  CanExecByFiles();
  LogControlSettings();
  // Stage 2.
  sp.ModeControlCurrent = mcLOGICAL_INTEGRITY_FILES;
  SetFilesChecked(true);
  LogicalIntegrityFiles();
  DeleteUncheckedFiles();
  CanExecByFiles();
  // Stage 3.
  sp.ModeControlCurrent = mcLOGICAL_INTEGRITY;
  // No files are deleted after this stage: it looks at the descriptions of the sets and not at
  // their files.
  OperationLogicalIntegrity();
  // A file-name mask that could not be used leaves every data file of
  // the session unparsed.
  if (FServices.Integrity && FServices.Integrity->SessionStop())
    for (int32_t i = 0; i < ops.Count(); ++i) ops.Items(i)->SetCanExec(false);
}

void TOperationMetadata::LogControlSettings() {
  TMDOMetadata& md = MD();
  const TMDOSessionParams& sp = md.SessionParams();
  const TMDOOperationModes& om = md.OperationModes();
  // Opens the logical control in the log; the matching finish line is written at the end of
  // RunOperations, so the pair encloses the later stages and the operations.
  LogMsg(StrFormat("Контроль логической целостности электронной информации. СТАРТ. %s", Res().c_str()), true);
  auto onOff = [](bool on, const char* yes, const char* no) { return on ? yes : no; };
  LogMsg(StrFormat("%s формирование файла с отклонёнными записями",
                   onOff(om.FlagBadFile == fbfSetOn, "Включено", "Отключено")),
         true);
  LogMsg(StrFormat("%s формирование файла с Negative записями",
                   onOff(om.FlagNegativeFile == fngSetOn, "Включено", "Отключено")),
         true);
  LogMsg(StrFormat("%s вывод в протокол предупреждений", onOff(sp.ProtocolWarnOn, "Включен", "Отключен")), true);
  LogMsg(StrFormat("%s вывод в протокол несоответствий", onOff(sp.ProtocolNesootvOn(), "Включен", "Отключен")), true);
  LogMsg(StrFormat("%s вывод в протокол информации", onOff(sp.ProtocolInformOn, "Включен", "Отключен")), true);
  // A limit of 100 reads "100 сообщений"; zero or a negative number means no limit and reads "все
  // сообщения".
  const std::string limit =
      om.ErrorLimit > 0 ? std::to_string(om.ErrorLimit) + " сообщений" : std::string("все сообщения");
  LogMsg(StrFormat("Установлен параметр протоколирования \"Показывать %s каждого вида\"", limit.c_str()), true);
}

void TOperationMetadata::RunOperations(TMDEOperations& ops, ISessionShow* Form) {
  TMDOMetadata& md = MD();
  TMDOSessionParams& sp = md.SessionParams();
  ISessionApplication* app = FServices.Application;
  IndexesManager().Init();
  FLogger.OperationsStart = Now();
  SplitOptimizationRun(&md, FParams.SplitOptim);
  // Counted here, when the integrity stages have already taken out the operations that cannot run.
  ops.CanExecCount += OperationsCanExecCount();
  SetStatus(soLCExecute);
  // A gate that ends without opening breaks the session off before its
  // first operation, as its stop button would.
  if (FParams.Embedding && app && !app->WaitStarted([&sp] { return sp.BreakExecSns.load(); }))
    sp.BreakSession();
  // Taken after the gate has opened, so the wait for the host application is not part of the
  // working time.
  FMDTambrix.FSessionWorkTime = static_cast<uint32_t>(TickCount());
  // The break is tested before each operation. One asked for during an operation lets that
  // operation close its record and starts no further one.
  for (int32_t i = 0; i < ops.Count() && !sp.BreakRead; ++i) RunOneOperation(i, Form);
  LogMsg(StrFormat("Контроль логической целостности электронной информации. ФИНИШ. %s\r\n", Res().c_str()), true);
}

void TOperationMetadata::FinishSession(TMDEOperations& ops, ISessionShow& show) {
  TMDOMetadata& md = MD();
  TMDOSessionParams& sp = md.SessionParams();
  ISessionApplication* app = FServices.Application;
  SetStatus(soLCDone);
  if (!sp.BreakRead) md.ViewStatistic = true;
  // CurExecOper includes the operation that a break interrupted. A break in the third gives 3 - 1
  // = 2; a break before the first gives -1, and the test below then shows no text.
  const int32_t executed = ops.CurExecOper - (sp.BreakRead ? 1 : 0);
  if (executed > 0) show.SetStatusText(StrFormat("Всего выполнено операций: %d", executed), 1);
  IndexesManager().Init();
  // A broken session makes no protocols, but its logger is still stopped below.
  if (!sp.BreakExecSns) MakeProtocols();
  if (FParams.LogStatSave)
    FLogger.StatsInfos.SaveToFile(FContext.Folders().SessionPath() + "ProtocolStatInfo.txt");
  // Counted before the stop: the statistics go with the logger.
  const bool significant =
      FLogger.StatsInfos.Stat02CountErrorRSPrefixes(TenumErrorMsgPrefixes{empNesootvS, empPreduprS}) > 0;
  // Comes after the protocols, the saved statistics and the count of significant messages, which
  // all read the logger's data.
  FLogger.Stop();
  FLoggerStopped = true;
  show.ProgressDone();
  if (!sp.BreakExecSns && !significant && FParams.AppMode() == apmZAVEKKO && sp.CopyInDataToOUT &&
      FServices.CopyInputFiles) {
    // The session's work is done at this point, so a failed copy is logged and does not make the
    // session a failed one.
    try {
      FServices.CopyInputFiles(md, FContext.Folders().SessionPath());
    } catch (const std::exception& e) {
      LogMsg(e.what());
    }
  }
  if (sp.BreakExecSns)
    LogMsg(SessionBrokenText);
  else
    LogMsg(StrFormat("Выполнение сеанса контроля завершено. %s", Res().c_str()));
  if (app) {
    app->SetStatus(sasSessionEnded);
    app->SetStarted(false);
  }
}

// Reports a failure that ended the session and closes what it left open. It runs inside the
// handlers of OperationsRun and returns normally, so SessionStart sees no exception from such a
// session; the failure stands in FSessionErrInfo.
void TOperationMetadata::EndFailedSession(const std::string& Inner, bool DatabaseFailure) {
  TMDOSessionParams& sp = MD().SessionParams();
  ISessionApplication* app = FServices.Application;
  // A failed run ends too: the next one waits at its gate again.
  if (app) {
    app->SetStatus(sasSessionFailed);
    app->SetStarted(false);
  }
  // A database failure is logged with the database's own text; other failures go to the
  // developer's log with the built-in text of a program error.
  if (DatabaseFailure) {
    FMDTambrix.FSessionErrInfo = "TOperationMetadata.OperationsRun: " + Inner;
    LogMsg(FMDTambrix.FSessionErrInfo);
  } else {
    FMDTambrix.FSessionErrInfo = "TOperationMetadata.OperationsRun: " + BuiltInErrorInfo(MER_00001) + "\r\n" + Inner;
    LogDeveloperInfo(FMDTambrix.FSessionErrInfo, "TOperationMetadata.OperationsRun: " + BuiltInErrorText(MER_00001),
                     FParams.AlwaysShowSignMsgs());
  }
  try {
    // The failure may have come in the middle of an operation, whose record is closed before the
    // logger itself stops.
    if (TLogger2OperInfo* loi = FLogger.LOIAct()) {
      loi->OperationFinish = Now();
      FLogger.OperLogStop();
    }
    sp.ErrLogicalControl = true;
    // A failure after the stop in FinishSession, in the display for example, finds the logger
    // already stopped.
    if (!FLoggerStopped) {
      FLogger.Stop();
      FLoggerStopped = true;
    }
    // The program goes on after a failure of the database: the user may
    // mend the connection and run again.
    if (!DatabaseFailure && !FParams.Embedding && app) app->Terminate();
  } catch (const std::exception& e) {
    LogMsg(e.what());
  }
}

// ---- Session start

bool SessionStart(TMetadataTAMBRIX& Facade, bool Silent, ISessionProject* Project, TRunContext& Context) {
  // May be null. The connection test and the final clean-up ask for it, and the session itself
  // turns a null into an exception that is logged.
  TMDOMetadata* md = Facade.Metadata();
  const TAppParams& ap = Context.Params();
  TSessionServices& Services = Context.Services();
  TLogger2* Logger = Context.Logger();
  // The session's own view of the database connection, from the state of
  // its run's connection, which the connection test below updates. Neither
  // the session folder nor the connection test stops the session here: the
  // session's own check of its output folders refuses a folder it cannot
  // use, and without a connection nothing is uploaded. A failure of either
  // goes to the log with the system's message.
  TDbConnectionState& connection = Context.DBConnection();
  // Starts from the recorded state; a test that raises an exception leaves this value as it is.
  bool connectedToDB = connection.Connected();
  bool folderReady = false;
  try {
    TRunFolders& folders = Context.Folders();
    // A folder chosen before this call is kept.
    if (folders.Session().empty()) folders.CreateSession(false);
    const std::string sessionDir = folders.SessionPath();
    if (!Facade.FileNameLoaded().empty())
      Files().Copy(Facade.FileNameLoaded(), sessionDir + "WorkMetadata.cfg", TCopyMode::SkipExisting).Check();
    if (Facade.FileNameLoaded().empty())
      LogMsg(StrFormat("Выбранный CFG-файл не был скопирован в папку \"%s\"", sessionDir.c_str()));
    if (!FileExists(sessionDir + "WorkMetadata.cfg"))
      LogMsg(StrFormat("Не найден файл \"%s\"", (sessionDir + "WorkMetadata.cfg").c_str()));
    // Reached when no step above raised an exception. A missing WorkMetadata.cfg is just logged
    // and does not hold back the connection test.
    folderReady = true;
  } catch (...) {
    LogDroppedFailure("Сбой подготовки сеансового каталога в TMetadataTAMBRIX.SessionStart().");
  }
  try {
    // Without the upload the connection test raises, and the flag stays.
    if (folderReady && md && md->GetOutDirectForDB()) connectedToDB = md->DBWriteInfo().GetCheckConnect(connection);
  } catch (...) {
    LogDroppedFailure("Сбой проверки подключения к базе данных в TMetadataTAMBRIX.SessionStart().");
  }
  std::string dbRefusal;
  // The conditions of the upload are checked for a connected database only; without a connection
  // the session goes on and nothing is refused.
  if (connectedToDB && !DBUploadOf(Services).CheckDBImportCondition(Facade, connection, Context.Folders(), dbRefusal)) {
    // A refusal nobody answered (a name the upload cannot use, tables an
    // unattended run would re-create) says why, in the log and to the
    // application; the stage of an earlier run no longer stands.
    Context.LogicControlStatus().store(soLCUnknown);
    if (Services.OnStage) Services.OnStage(soLCUnknown);
    if (!dbRefusal.empty()) LogMsg(dbRefusal);
    if (Services.Application) {
      Services.Application->SetStatus(sasDBStructure);
      if (!dbRefusal.empty()) Services.Application->AddDBError(dbRefusal, "EDBStructureError");
    }
    return false;
  }
  // The wish for silence holds only if the parameters are in silent mode and do not ask for the
  // form. With Silent true and ModeSilent false a window is used, provided the services have one.
  if (!ap.ModeSilent || ap.LogicControlShowFormTrue) Silent = false;
  bool result = false;
  std::shared_ptr<ISessionShow> kept;
  try {
    if (!md) throw Exception("Метаданные не загружены.");
    TMDOSessionParams& sp = md->SessionParams();
    // The flags of the last session were cleared at its end, so a break set
    // now was asked for while this session was being prepared (a stop signal
    // of a batch run): it holds, and the session stops at its first step as
    // on a stop while it runs.
    const bool stopAsked = sp.BreakExecSns;
    // Both flags take the same value: the operation loop tests BreakRead, the stages and the final
    // result test BreakExecSns.
    sp.BreakRead = stopAsked;
    sp.BreakExecSns = stopAsked;
    TOperationMetadata runner(Facade, Context);
    runner.fMDProject = Project;
    if (!Silent && Services.Window) {
      std::shared_ptr<ISessionShow> window = Services.Window->Create(runner);
      // Stored before the session can run, because the runner looks its display up in the session
      // parameters.
      sp.SetFSessionShow(window);
      // The runner's constructor makes the global logger when the context has none, so asking for
      // it here relies on the runner being built first.
      window->Prepare(&runner, Logger ? Logger : GlobalLogger2());
      window->ShowModal();
      // Keeps the window alive beyond the runner, which ends with this block, and beyond the
      // release of the display below; the last line but one lets it go.
      kept = window;
    } else {
      if (!Services.SilentShowNew) throw Exception("Отображение сеанса контроля без окна не подключено.");
      sp.SetFSessionShow(Services.SilentShowNew());
      runner.OperationsRun(nullptr);
    }
    // True means that no break was asked for. Failed operations are counted in FOperationsFailed,
    // and a session that failed inside OperationsRun is known by FSessionErrInfo.
    result = !sp.BreakExecSns;
  } catch (const EDBStructureError&) {
    // The upload refused under its own text, which the session has logged
    // and told the application: no program error.
    result = false;
  } catch (const std::exception& e) {
    LogDeveloperInfo("SessionStart: " + BuiltInErrorInfo(MER_00001) + "\r\n" + e.what(),
                     "SessionStart: " + BuiltInErrorText(MER_00001), ap.AlwaysShowSignMsgs());
    result = false;
  }
  // Done after success and failure alike: the next session must find neither this display nor a
  // break meant for this session.
  if (md) {
    TMDOSessionParams& sp = md->SessionParams();
    sp.SetFSessionShow(nullptr);
    sp.BreakRead = false;
    sp.BreakExecSns = false;
  }
  kept.reset();
  return result;
}

}  // namespace zavek
