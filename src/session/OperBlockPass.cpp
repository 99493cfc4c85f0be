#include "session/RunContext.h"
#include "session/OperBlockPass.h"

#include <mutex>
#include <utility>

#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerDelimiters.h"
#include "logging/LoggerRunViews.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/ModelSupport.h"
#include "parsing/ControlTag.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "datafiles/BufferLibrary.h"
#include "vocabulary/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "runtime/MDETable.h"
#include "services/AppParams.h"
#include "session/BlockStartRecords.h"
#include "session/BlockWorker.h"
#include "session/FormatViolations.h"
#include "session/HeaderVars.h"
#include "session/MainDataSetKO.h"
#include "session/OperFVisorHost.h"
#include "session/OperRunParser.h"
#include "session/OperationOutput.h"
#include "session/RejectedFragmentLog.h"
#include "session/ServiceTags.h"

namespace zavek {

namespace {

bool HoldsRows(const TBufferWriter* w) { return w && w->FPosition > 0; }

// The logger gave the session's contexts and messages their statistics
// entries when it started; the copy made afterwards registers into the same
// entries.
void ShareStatIndexes(const TMDEDataSet& From, TMDEDataSet& To) {
  auto errors = [](TMDOErrors& f, TMDOErrors& t) {
    for (int32_t i = 0; i < f.GetCount() && i < t.GetCount(); ++i) t.Item(i)->StatIndex = f.Item(i)->StatIndex;
  };
  if (From.Context && To.Context) To.Context->StatIndex = From.Context->StatIndex;
  if (From.Instance.Context && To.Instance.Context) To.Instance.Context->StatIndex = From.Instance.Context->StatIndex;
  if (From.DataSet && To.DataSet) errors(From.DataSet->Errors(), To.DataSet->Errors());
  if (From.Instance.Instance && To.Instance.Instance) errors(From.Instance.Instance->Errors(), To.Instance.Instance->Errors());
}

}  // namespace

TOperBlockPass::TOperBlockPass(TMDOMetadata& Metadata, TMDEOperation& Operation, TOperFVisorHost& Host,
                               int32_t OutSize, int32_t LogSize)
    : fMainMetadata(Metadata),
      fMainOp(Operation),
      fLogger([&]() -> TLogger2& {
        auto* a = dynamic_cast<TLoggerAgent*>(Operation.FLAgent);
        if (!a || !a->Logger2()) throw Exception("Логер сеанса контроля не запущен.");
        return *a->Logger2();
      }()),
      fHost(&Host) {
  try {
    fMainView = dynamic_cast<TLoggerOperationView*>(dynamic_cast<TLoggerAgent&>(*Operation.FLAgent).OPI());
    fMetadata = Metadata.Duplicate();
    auto* ops = dynamic_cast<TMDEOperations*>(fMetadata->OperationsExec());
    if (!ops || Operation.NumbInSess < 0 || Operation.NumbInSess >= ops->Count())
      throw Exception("Операция не найдена в копии метаданных.");
    fOp = ops->Items(Operation.NumbInSess);
    fOp->SetIsThreadMode(Operation.IsThreadMode());
    fOp->ShareDepRecsInLog(Operation);
    fOp->Finish();
    fOp->FieldLinks().CalcNoRule();
    // The copy has no display of its own: the supervisor shows the progress.
    ops->ActiveOper = fOp;

    fView = std::make_unique<TLoggerOperationView>(*fOp);
    fAgent = fLogger.AgentNew(fMetadata.get(), fView.get());
    // The copy weighs the limit against the counts of the blocks saved
    // before it started: in its save turn it takes back what a single pass
    // would not have shown.
    fAgent->ShownRecords().SetKept(true);
    fAgent->DSValues = fView->DSValues();
    fOp->FLAgent = fAgent;

    // The writers take over the session's files; their rows wait for the
    // ordered save.
    TMDEDataSets& mine = fOp->DataSets();
    TMDEDataSets& main = Operation.DataSets();
    for (int32_t i = 0; i < mine.Count() && i < main.Count(); ++i) {
      TMDEDataSet& w = *mine.Items(i);
      TMDEDataSet& s = *main.Items(i);
      w.FLAgent = fAgent;
      ShareStatIndexes(s, w);
      // The tables share the session's record files: their rows wait for
      // the ordered save like the output rows.
      w.Tables().SetHoldRows(true);
      auto take = [&](const std::unique_ptr<TBufferWriter>& from, std::unique_ptr<TBufferWriter>& to) {
        to.reset();
        if (from) to = WorkerWriterFor(*from, OutSize);
      };
      take(s.BuffWrite, w.BuffWrite);
      take(s.BuffWriteBad, w.BuffWriteBad);
      take(s.BuffWriteExcl, w.BuffWriteExcl);
      take(s.BuffNegative, w.BuffNegative);
      w.FileSaveBadIsEmpty = w.FileSaveExlcIsEmpty = w.FileNegativeIsEmpty = true;
      w.BuffWriteLog = nullptr;
      if (s.BuffWriteLog) {
        fLogWriters.push_back(WorkerWriterFor(*s.BuffWriteLog, LogSize));
        w.BuffWriteLog = fLogWriters.back().get();
      }
    }
    // The negative records read the copy's first external record.
    mine.SourceKO = fOp->FirstDataSetKO();
    mine.SourceDelim = fOp->FirstDataSetKODelimFields();
    for (int32_t i = 0; fMainView && i < fView->DataSetKOCount() && i < fMainView->DataSetKOCount(); ++i) {
      TBufferWriter* from = fMainView->DataSetKO(i)->BuffWriteLogKO();
      if (!from) continue;
      fLogWriters.push_back(WorkerWriterFor(*from, LogSize));
      fView->DataSetKO(i)->BuffWriteLogKO() = fLogWriters.back().get();
    }
    fView->ToRunTime();
    // The copy's service-tag findings wait in its own buffer.
    fST = std::make_unique<TLogger2File>(std::string(), lptControlServiseTags, "ST");
    fST->SetBuffWrite(NewBufferWriter(L2FieldDelim().c_str(), L2RowDelim().c_str(), LogSize, std::string(), true));
    fST->BuffWrite()->SetGrowWhenFull(true);

    fParser = std::make_unique<TOperRunParser>(*fMetadata);
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadWorker.Create()");
  }
}

TOperBlockPass::~TOperBlockPass() {
  fParser.reset();
  fRejectedLog.reset();
  if (fOp) {
    // The writers leave the session's files to the session's writers.
    for (int32_t i = 0; i < fOp->DataSets().Count(); ++i) {
      TMDEDataSet& w = *fOp->DataSets().Items(i);
      for (auto* b : {&w.BuffWrite, &w.BuffWriteBad, &w.BuffWriteExcl, &w.BuffNegative}) b->reset();
      w.BuffWriteLog = nullptr;
    }
  }
  fLogWriters.clear();
  if (fAgent) fLogger.AgentDel(fAgent);
}

void TOperBlockPass::PrepareRun(TOperThreadBlockDescriptor& Block) {
  if (fInitDone || fOwnInitDone || fInitFailure) return;
  try {
    fParser->InitOwn(*fOp, *fAgent, Block);
    fOwnInitDone = true;
  } catch (...) {
    fInitFailure = std::current_exception();
  }
}

int32_t TOperBlockPass::OwnReaders() { return TFSmartParserOper::BReadersOf(*fOp); }

void TOperBlockPass::SetBuffCap(const TBuffCap& Cap) { fParser->Parser().BuffCap = Cap; }

void TOperBlockPass::PrepareBlock(TOperThreadBlockDescriptor& Block, bool NewFile) {
  // The failure of the preparation ahead comes where the preparation would
  // have failed itself; a later block prepares again, as it would have.
  if (fInitFailure) std::rethrow_exception(std::exchange(fInitFailure, nullptr));
  if (!fInitDone) {
    if (fOwnInitDone)
      fParser->InitShared();
    else
      fParser->Init(*fOp, *fAgent, Block);
    fParser->Parser().FSession = &fControl;
    fRowsInSess = fParser->Parser().RowsInSess();
    fInitDone = true;
  }
  TMDEDataSetKO& ko = MainKO(*fOp);
  ko.SetFileIndex(Block.FileIndex());
  // The worker's previous block was saved or dropped: its buffer starts
  // empty.
  ko.BuffWriteLogST = fST.get();
  if (TBufferWriter* st = fST->BuffWrite()) st->BufferRestart();
  // What the header of the file set on the session's external set.
  const auto takeHeaderFields = [&] {
    TMDEDataSetKO& main = MainKO(fMainOp);
    ko.FieldsUsed.clear();
    for (TMDEField* f : main.FieldsUsed) {
      int32_t at = -1;
      for (int32_t i = 0; f && at < 0 && i < main.Fields.Count(); ++i)
        if (main.Fields.Items(i) == f) at = i;
      ko.FieldsUsed.push_back(ko.Fields.Items(at));
    }
    ko.DBFFieldLens = main.DBFFieldLens;
  };
  if (NewFile) {
    takeHeaderFields();
    ko.FileFormat_Prep(Block.FileFmt());
    if (fParser->Format() != Block.FileFmt()) fParser->InitFF(Block.FileFmt());
    fParser->InitRead();
    fOp->LogStatELinkInit();
    if (TMDEFileInfo* file = Block.FileInfo()) {
      // Every worker that starts on the file computes the same list; the
      // worker with the file's first block tells it, once for the file.
      const std::string bad = fParser->FileFields(*file);
      if (!bad.empty() && Block.IsFirst)
        LogText(StrFormat("При обработке файла %s были обнаружены ошибки мапирования полей: (%s)",
                          Block.FileName().c_str(), MsgText(bad).c_str()));
    }
  }
  // The block is cut under the visor's lock: its header reader holds the
  // header of the block's file now, and only now.
  fParser->AttachRun(fHost ? &fHost->HeaderReader() : nullptr, nullptr);
  // The copy's header variables take the values of the block's file; the
  // ones it lacks are told with the file's first block, in its save turn.
  fHeaderVarsMissing.clear();
  if ((NewFile || Block.IsFirst) && Block.FileInfo()) {
    std::string missing = PrepareHeaderVARS(*fOp, *Block.FileInfo());
    if (Block.IsFirst) fHeaderVarsMissing = std::move(missing);
  }
  if (Block.IsFirst) {
    fParser->FirstBlock(fHost ? fHost->HeaderLen() : -1);
    // A DBF file's header is read by its first block, through the session's
    // header reader: its field list reaches this copy only now.
    takeHeaderFields();
  } else {
    fParser->SetFileOffset(Block.BlckOff);
    // A later block starts right behind a record's end, on its line: the
    // visor's line state, which the single-threaded parser has by itself.
    fParser->Parser().FStateNL = stnlNot;
    // Any block may hold the table's end: the table's service parameters
    // come from the file's header.
    if (Block.FileFmt() == ffXML && fHost && fHost->HeaderReader().FHeaderReaded)
      fHost->HeaderReader().SetParserInfo(fParser->Parser(), nullptr);
  }
  fParser->AttachRun(nullptr, nullptr);
}

void TOperBlockPass::ExecuteBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Rejected) {
  fParser->AttachRun(nullptr, &Rejected);
  fParsed = true;
  fParser->ExecuteBlock(Block.BuffIn(), Block.BuffLen(), Block.BlckOff, Block.IsLast);
}

void TOperBlockPass::SaveData(TOperThreadBlockDescriptor& Block, bool SaveResults, TOperThread* Thread) {
  const TMDOOperationModes& om = fMainMetadata.OperationModes();
  const TAppMode mode = fHost->Context().Params().AppMode();
  IDBBlockDataWriter* db = SaveResults && Thread ? Thread->DBBlockDataWriter() : nullptr;
  TMDEDataSets& mine = fOp->DataSets();
  TMDEDataSets& main = fMainOp.DataSets();
  TMDEFileInfo* file = Block.FileInfo();
  // The rows of the file saved before this block: the base of the block's
  // own row numbers, which count from its start.
  std::unique_ptr<TBlockStartRecords> start;
  if (file) start = std::make_unique<TBlockStartRecords>(fLogger, fMainView, Block.FileIndex(), file->FileInfoHDR());
  // Every block before this one is merged now: the records it counted as
  // shown are weighed against their counts before they are added up.
  fLogger.AgentTakeBackShown(*fAgent);
  if (file && fParsed)
    RegisterRejectedRecord(*fAgent, *fOp, Block, file->FileInfoHDR().FRowCount,
                           file->FileInfoHDR().FRowCountNL + Block.BadBlocksLinesCount);
  if (Block.Skipped.Pending) {
    if (Block.Skipped.FileIndex >= 0) MainKO(*fOp).SetFileIndex(Block.Skipped.FileIndex);
    RegisterFileFormatViolation(*fAgent, *fOp, (file ? file->FileInfoHDR().FRowCount : 0) + fParser->RowNumber(),
                                Block.Skipped.Detail, Block.Skipped.FullText);
    Block.Skipped = {};
  }
  for (int32_t i = 0; i < mine.Count() && i < main.Count(); ++i) {
    TMDEDataSet& w = *mine.Items(i);
    TMDEDataSet& s = *main.Items(i);
    // The block's logger records follow a record of where the block starts.
    if (start && HoldsRows(w.BuffWriteLog)) {
      start->DataSet(i, s, s.RowCountSaved);
      if (s.BuffWriteLog) s.BuffWriteLog->FlushBuffer(true);
    }
    if (w.BuffWriteLog) w.BuffWriteLog->FlushBuffer(true);
    // The database takes the block's rows before the buffers are flushed.
    if (db && BlockGoesToDB(*db, *fMetadata, *fOp)) {
      db->ExtractBlockData({*fMetadata, *fOp, Block});
      db->DBBlockInsert();
      Thread->SetUploadInfo(fLogger, mode);
    }
    const bool badRows = HoldsRows(w.BuffWriteBad.get());
    const TOutputKept kept = OutputRowsKept(w, om, mode);
    w.FlushOutBuffer(w.BuffWrite.get(), SaveResults && kept.Result);
    w.FlushOutBuffer(w.BuffWriteBad.get(), SaveResults && kept.Bad);
    // The rejected rows went to a connected database and leave the buffer:
    // the places in it that their findings recorded are forgotten.
    if (db && RejectedRowsWentToDB(*db, om, badRows, mode)) fAgent->StatInfo().ClearBadRowStat();
    w.FlushOutBuffer(w.BuffWriteExcl.get(), SaveResults && kept.Excl);
    w.FlushOutBuffer(w.BuffNegative.get(), SaveResults && kept.Negative);
    if (SaveResults)
      w.Tables().StoreHeldRows(TableBlock(Block));
    else
      w.Tables().DropHeldRows();
    if (SaveResults) {
      if (!w.FileSaveBadIsEmpty) s.FileSaveBadIsEmpty = false;
      if (!w.FileNegativeIsEmpty) s.FileNegativeIsEmpty = false;
      if (!w.FileSaveExlcIsEmpty) s.FileSaveExlcIsEmpty = false;
      s.RowCountSaved += w.RowCountSaved;
      s.RowCountBAD += w.RowCountBAD;
      s.RowCountEXCL += w.RowCountEXCL;
      s.RowCountSkiped += w.RowCountSkiped;
    }
    s.RowCount += w.RowCount;
    s.RowCountPassControl += w.RowCountPassControl;
    s.RowCountPassControlDSKO += w.RowCountPassControlDSKO;
    s.CountNesootvS += w.CountNesootvS;
    s.RowErrorCount += w.RowErrorCount;
    s.RowDSShowCount += w.RowDSShowCount;
    s.SetTypeOperationData(w.TypeOperationData());
  }
  // The main external set's records likewise; the lines of rejected
  // fragments count in the line numbers.
  std::unique_lock<TRunLock> koLog;
  if (fHost) koLog = std::unique_lock<TRunLock>(fHost->KOLogLock());
  ILoggerDataSetKO* myKO = fView->DSKOI_A();
  ILoggerDataSetKO* mainKO = fMainView ? fMainView->DSKOI_A() : nullptr;
  if (start && myKO && mainKO && (HoldsRows(myKO->BuffWriteLogKO()) || Block.BadBlocksLinesCount > 0)) {
    start->ExternalSet(Block.BadBlocksLinesCount);
    if (TBufferWriter* w = mainKO->BuffWriteLogKO()) w->FlushBuffer(true);
  }
  if (start && file && !fHeaderVarsMissing.empty()) {
    start->HeaderVars(file->Attrs()->FileName(), fHeaderVarsMissing);
    fHeaderVarsMissing.clear();
    if (TBufferWriter* w = mainKO ? mainKO->BuffWriteLogKO() : nullptr) w->FlushBuffer(true);
  }
  for (int32_t i = 0; i < fView->DataSetKOCount(); ++i)
    if (TBufferWriter* w = fView->DataSetKO(i)->BuffWriteLogKO()) w->FlushBuffer(true);
  if (koLog.owns_lock()) koLog.unlock();
  if (file && fParsed) {
    TMDEFileInfoHDR& h = file->FileInfoHDR();
    TServiceTagBlock st(fLogger, fMainView, *file, Block.FileFmt() == ffXML, h.FRowCount,
                        h.FRowCountNL + Block.BadBlocksLinesCount);
    const TFailedManager::TBlockRows rows = CountFileBlock(fLogger, h, Block.FileFmt() == ffXML,
                                                           Block.BadBlocksLinesCount, fParser->BlockLines(),
                                                           fParser->BlockRecords());
    if (TFailedManager* man = fHost ? fHost->FailedMan() : nullptr)
      man->AddBlockRows(file->Attrs()->FullName(), static_cast<int32_t>(Block.BlockNum), rows);
    st.Parsed(fParser->XMLControl(), h.FRowCount, Block.IsLast);
    st.Finish(*fAgent, fST->BuffWrite(), Block.IsLast);
  }
  // The records the block's joins read from their second sets count with
  // the external records read.
  if (TLogger2OperInfo* loi = fLogger.LOIAct()) loi->FDSKORowCount += fParser->TakeJoinRows();
  if (fLogger.LAgent_Row) fLogger.AgentGetInfo(*fLogger.LAgent_Row, true);
  fLogger.AgentGetInfo(*fAgent, true);
  fMainOp.TODMaxUpdate();
  fTableBlock = 0;
  fParsed = false;
  ClearThreadCounters();
}

int32_t TOperBlockPass::TableBlock(const TOperThreadBlockDescriptor& Block) {
  if (fTableBlock == 0) fTableBlock = fHost ? fHost->NextTableBlock() : static_cast<int32_t>(Block.BlockNum);
  return fTableBlock;
}

void TOperBlockPass::ClearThreadCounters() {
  TMDEDataSets& mine = fOp->DataSets();
  for (int32_t i = 0; i < mine.Count(); ++i) {
    TMDEDataSet& w = *mine.Items(i);
    w.RowCount = w.RowCountSaved = w.RowCountBAD = w.RowCountEXCL = w.RowCountSkiped = w.RowErrorCount = 0;
    w.CountNesootvS = w.RowDSShowCount = w.RowCountPassControl = w.RowCountPassControlDSKO = 0;
    w.FileSaveBadIsEmpty = w.FileSaveExlcIsEmpty = w.FileNegativeIsEmpty = true;
  }
}

void TOperBlockPass::RestartBuffers() {
  TMDEDataSets& mine = fOp->DataSets();
  for (int32_t i = 0; i < mine.Count(); ++i) {
    TMDEDataSet& w = *mine.Items(i);
    for (TBufferWriter* b : {w.BuffWrite.get(), w.BuffWriteBad.get(), w.BuffWriteExcl.get(), w.BuffNegative.get()})
      if (b) b->BufferRestart();
    w.Tables().DropHeldRows();
  }
  for (auto& b : fLogWriters) b->BufferRestart();
  if (fAgent) fAgent->ShownRecords().LogMoved();
  if (fST && fST->BuffWrite()) fST->BuffWrite()->BufferRestart();
  // A dropped block's second-set reads are not counted either.
  if (fInitDone) fParser->TakeJoinRows();
  fHeaderVarsMissing.clear();
  fParsed = false;
}

void TOperBlockPass::HoldRowsLimit(bool Hold) {
  if (fInitDone) fParser->Parser().SetRowsInSess(Hold ? 1 : fRowsInSess);
}

void TOperBlockPass::SetPaused(bool Value) {
  fMetadata->SessionParams().SetPaused(Value);
  if (Value)
    fControl.Pause();
  else
    fControl.Resume();
}

void TOperBlockPass::SetBreakRead() {
  fMetadata->SessionParams().BreakRead = true;
  fControl.Break.store(true);
  // A parser waiting in a pause wakes to see the break: whoever waits for
  // the block to end may be the one who would resume it.
  fControl.Running.SetEvent();
}

bool TOperBlockPass::BreakRead() const { return fControl.Break.load(); }

bool TOperBlockPass::TableEnded() const {
  const TMDControlTag* control = fParser->Parser().RecXMLControl();
  return control && control->TableTagInfo.TableEnd != 0;
}

void TOperBlockPass::RegisterFormatViolation(int32_t FileIndex, const std::string& FullText,
                                             const std::string& Detail) {
  // A block that failed while it was parsed is saved in its turn, when the
  // file's rows before it are known: the finding waits for that, so that it
  // stands at its row in the file, not in the block.
  TOperThreadBlockDescriptor* block = fParser->Parser().BlockDscr();
  if (fParsed && block) {
    block->Skipped = {true, FileIndex, FullText, Detail};
    return;
  }
  // A file that could not be begun never reached PrepareBlock: the finding
  // names the file of the block, not that of the worker's block before.
  if (FileIndex >= 0) MainKO(*fOp).SetFileIndex(FileIndex);
  RegisterFileFormatViolation(*fAgent, *fOp, fParser->RowNumber(), Detail, FullText);
}

void TOperBlockPass::CountFormatViolation() {
  if (fOp->DataSets().Count() > 0) ++fOp->DataSets().Items(0)->CountNesootvS;
}

IRejectedFragmentLog* TOperBlockPass::RejectedFragmentLog() {
  TOperThreadBlockDescriptor* d = fParser->Parser().BlockDscr();
  TMDEFileInfo* file = d ? d->FileInfo() : nullptr;
  if (!file) return nullptr;
  fRejectedLog = std::make_unique<TAgentRejectedFragmentLog>(*fAgent, fLogger, *file, MainKO(*fOp).Fields.Count());
  return fRejectedLog.get();
}

}  // namespace zavek
