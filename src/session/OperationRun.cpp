#include "session/RunContext.h"
#include "session/OperationRun.h"

#include "services/ZavekLog.h"

#include "logging/Logger2.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"
#include "session/DBBlockWriter.h"
#include "session/SessionWrap.h"
#include "session/SingleThreadRun.h"

namespace zavek {

namespace {

std::string TypeCaption(const TMDEOperation& op) {
  return std::string(enumTypeOperationInfos[op.TypeOperation()].Note);
}

// Without kinds of run installed the session runs its operations
// single-threaded on the real parser, visor and validation.
ISessionRunKinds& RunKinds(TRunContext& c, std::unique_ptr<ISessionRunKinds>& own, TLogger2& logger) {
  if (c.Services().RunKinds) return *c.Services().RunKinds;
  if (!own) own = std::make_unique<TSessionRunKinds>(logger, c);
  return *own;
}

}  // namespace

TOperationRun::TOperationRun(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger,
                             TRunContext& Context)
    : FOperation(Operation),
      FMetadata(Metadata),
      FLogger(Logger),
      FContext(Context),
      FServices(Context.Services()) {}

ISessionShow* TOperationRun::Show() const { return FMetadata.SessionParams().FSessionShow().get(); }

bool TOperationRun::CanRunThreaded() const {
  const enumTypeOperation t = FOperation.TypeOperation();
  if (t != toSPLIT && t != toJOIN && t != toCONV) return false;
  const TMDEDataSets& dss = FOperation.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) {
    const TMDEDataSet* ds = dss.Items(i);
    if (ds->DataSet && ds->DataSet->Indexes().Count() > 0) return false;
  }
  return true;
}

void TOperationRun::Run() {
  TMDOSessionParams& sp = FMetadata.SessionParams();
  try {
    try {
      const TAppParams& ap = FContext.Params();
      FOperation.SetIsThreadMode(CanRunThreaded() && !ap.MThreadsOFF);
      const auto* ops = dynamic_cast<const TMDEOperations*>(FMetadata.OperationsExec());
      const bool threadWord = ap.MThreadsCntCount() == 0 && ap.MTWorkersCntCount() == 0;
      if (ISessionShow* show = Show())
        show->SetStatusText(StrFormat("Выполняется операция %d из %d в %s%s режиме...", ops ? ops->CurExecOper : 0,
                                      ops ? ops->CanExecCount : 0, threadWord ? "многопоточном " : "", "x64"),
                            1);
      const TMDOOperationModes& om = FMetadata.OperationModes();
      if (om.FlagXSDControl == fxsdSetOn) {
        sp.ModeControlCurrent = mcXSD_CONTROL;
        try {
          RunSAXParsing();
        } catch (...) {
          sp.ModeControlCurrent = mcCOMPLETE_COMPOSITION;
          throw;
        }
        sp.ModeControlCurrent = mcCOMPLETE_COMPOSITION;
      }
      bool logic = true;
      if (sp.BreakRead) {
        // An unattended run has no one to ask: the logical control is skipped.
        logic = FServices.Confirm &&
                FServices.Confirm("Контроль по XSD-схемам был прерван пользователем, осуществлять логический контроль?");
        if (logic) sp.BreakRead = false;
      }
      if (logic && om.FlagLogicControl == eflcSetOn) {
        if (FOperation.IsThreadMode())
          RunThreads();
        else
          RunSimple();
        if (om.FlagGenFile == fgfSetOn && ap.AppMode() != apmZAVEKKO && FServices.LoadTimeEstimate)
          FServices.LoadTimeEstimate(FOperation);
      }
    } catch (...) {
      if (FLogger.LAgent) FLogger.AgentGetInfo(*FLogger.LAgent, true);
      if (ISessionShow* show = Show()) show->RefreshCounters();
      throw;
    }
    if (FLogger.LAgent) FLogger.AgentGetInfo(*FLogger.LAgent, true);
    if (ISessionShow* show = Show()) show->RefreshCounters();
  } catch (...) {
    WrapUnless<EDBStructureError, EZavekException, EExceptionSkipBlock>(
        StrFormat("Сбой выполнения операции \"%s\" в TOperationRun.Run().", TypeCaption(FOperation).c_str()));
  }
}

void TOperationRun::TellNothingLoads(const char* Run) {
  // Told without a writer of its own: the run makes none.
  const TMDEDataSet* first = FOperation.DataSets().Count() > 0 ? FOperation.DataSets().Items(0) : nullptr;
  if (&DBUploadOf(FServices) == &NoDBUpload() || !first || !first->DataSet || !IsDBOutDirect(first->OutDirect()) ||
      FMetadata.DBWriteInfo().MetaDB_XML().empty())
    return;
  LogMsg(StrFormat("Операция \"%s\" выполняется %s: данные набора \"%s\" в БД не загружаются.",
                   TypeCaption(FOperation).c_str(), Run, Cp1251ToUtf8(first->DataSet->Id).c_str()));
}

void TOperationRun::RunSimple() {
  try {
    ISessionRunKinds& kinds = RunKinds(FContext, FOwnKinds, FLogger);
    // The single-threaded run loads its blocks as the pipeline does: the
    // run's database is prepared and finished around it in the same way.
    RunWithDB([] {}, [&] { kinds.RunSimple(FOperation, FMetadata); });
  } catch (...) {
    WrapUnless<EDBStructureError, EZavekException, EExceptionSkipBlock>(
        "Сбой выполнения однопоточных расчетов TOperationRun.RunSimple().");
  }
}

void TOperationRun::RunWithDB(const std::function<void()>& Ready, const std::function<void()>& Body) {
  // The control writer of the run; the run's computing threads (or the
  // single-threaded worker) make their own.
  std::unique_ptr<IDBBlockDataWriter> db =
      DBUploadOf(FServices).Create(false, FContext.Params().AppMode(), FContext.DBConnection(), FContext.Folders());
  const TMDEDataSets& dss = FOperation.DataSets();
  const TMDEDataSet* first = dss.Count() > 0 ? dss.Items(0) : nullptr;
  const std::string firstId = first && first->DataSet ? first->DataSet->Id : std::string();
  const bool toDB =
      db->CheckOperationModes(FMetadata) && first && IsDBOutDirect(first->OutDirect()) && db->CheckConnection();
  if (toDB) {
    db->Init(FMetadata, true);
    db->PrepareDB(FMetadata, FOperation);
  }
  // Tables the run has made or rows of its files go again when the run's
  // threads cannot be made (a full disk under their folders).
  try {
    Ready();
  } catch (...) {
    try {
      if (toDB) db->UndoRun(FMetadata, FOperation);
    } catch (const std::exception& e) {
      LogMsg(WrapMessage("Ошибка завершения загрузки в БД после сбоя операции.", e.what()));
    }
    throw;
  }
  // From the before-load script on, the prepared database is finished
  // whatever fails: the script itself (the user may stop there) or the run.
  auto afterLoad = [&] {
    if (!toDB) return;
    const auto* ops = dynamic_cast<const TMDEOperations*>(FMetadata.OperationsExec());
    db->ExecAdditionalScript(estAfterLoad, firstId, ops && ops->CurExecOper == ops->CanExecCount);
    db->UnPrepareDB(FMetadata, FOperation);
  };
  try {
    if (toDB) db->ExecAdditionalScript(estBeforeLoad, firstId, false);
    Body();
  } catch (...) {
    // The failure that ended the run is the one reported.
    try {
      if (toDB) db->UndoRun(FMetadata, FOperation);
      afterLoad();
    } catch (const std::exception& e) {
      LogMsg(WrapMessage("Ошибка завершения загрузки в БД после сбоя операции.", e.what()));
    }
    throw;
  }
  afterLoad();
}

void TOperationRun::RunSAXParsing() {
  TellNothingLoads("как контроль по XSD-схемам");
  try {
    RunKinds(FContext, FOwnKinds, FLogger).RunSAXParsing(FOperation, FMetadata);
  } catch (...) {
    WrapUnless<EZavekException>("Ошибка выполнения операции потокового SAX-парсинга TOperationRun.RunSAXParsing()");
  }
}

void TOperationRun::RunThreads() {
  try {
    ISessionRunKinds& kinds = RunKinds(FContext, FOwnKinds, FLogger);
    try {
      kinds.SVisorCreate(FOperation, FMetadata);
    } catch (...) {
      throw Exception("Ошибка созадения TOperThreadSVisor.CreateInst");
    }
    // The supervisor's freeing closes the result files and can fail (a full
    // disk): the thread mode goes all the same, and the cause stays with
    // the failure.
    auto freeAll = [&] {
      std::string failure;
      try {
        kinds.SVisorFree();
      } catch (const std::exception& e) {
        failure = e.what();
      }
      FOperation.SetIsThreadMode(false);
      if (!failure.empty()) throw Exception(WrapMessage("Ошибка уничтожения классов", failure));
    };
    try {
      RunWithDB([&] { kinds.SVisorInit(); }, [&] { kinds.SVisorRun(); });
    } catch (...) {
      // The failure that ended the run is the one reported; the freeing
      // after it fails at most for the same cause.
      try {
        freeAll();
      } catch (...) {
      }
      throw;
    }
    freeAll();
  } catch (...) {
    WrapUnless<EDBStructureError, EZavekException>(
        "Сбой выполнения многопоточных расчетов в TOperationRun.RunThreads().");
  }
}

void RunOperation(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context) {
  TOperationRun run(Operation, Metadata, Logger, Context);
  run.Run();
}

}  // namespace zavek
