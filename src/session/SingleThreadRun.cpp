#include "session/RunContext.h"
#include "session/SingleThreadRun.h"

#include <algorithm>

#include "Common/system/SystemInfo.h"
#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerStats.h"
#include "datafiles/BufferWriter.h"
#include "runtime/MDEDataSet.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "platform/Calendar.h"
#include "platform/MessageQueue.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/MTEParams.h"
#include "session/DBBlockWriter.h"
#include "session/FormatViolations.h"
#include "session/OperRunParts.h"
#include "session/OperationOutput.h"
#include "session/Pipeline.h"
#include "session/SessionWrap.h"
#include "session/XsdHost.h"

namespace zavek {

TSimpleRunParts& SimpleRunParts() {
  static TSimpleRunParts parts = [] {
    TSimpleRunParts p;
    InstallOperRunParts(p);
    return p;
  }();
  return parts;
}

namespace {

}  // namespace

TOperSimpleWorker::TOperSimpleWorker(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger,
                                     TRunContext& Context, TSimpleRunParts& Parts)
    : FOperation(Operation),
      FMetadata(Metadata),
      FLogger(Logger),
      FContext(Context),
      FServices(Context.Services()),
      FParts(Parts) {}

TOperSimpleWorker::~TOperSimpleWorker() = default;

ISessionShow* TOperSimpleWorker::Show() const { return FMetadata.SessionParams().FSessionShow().get(); }

TOperThreadBlockDescriptor& TOperSimpleWorker::GetBlockDscr() {
  if (!FFBlockDscr) FFBlockDscr = std::make_unique<TOperThreadBlockDescriptor>();
  return *FFBlockDscr;
}

void TOperSimpleWorker::FlushOutputBuffers(bool PrevFileFailed) {
  const TAppMode mode = FContext.Params().AppMode();
  if (mode != apmZAVEKOLM && mode != apmZAVEKTORV) return;
  // The negative rows are not held per file: their writer flushes itself.
  FlushOperationOutput(FOperation, FMetadata.OperationModes(), !PrevFileFailed, false, mode);
}

void TOperSimpleWorker::RegisterFileFailure(const std::string& ErrorText, int64_t Row) {
  // The decision-maker's text has no technical part: its place stays empty.
  RegisterFileFormatViolation(*FLogger.LAgent, FOperation, Row, "", ErrorText);
}

void TOperSimpleWorker::DeleteExtractedFiles() {
  TMDEDataSetsKO& kos = FOperation.DataSetsKO();
  for (int32_t k = 0; k < kos.Count(); ++k) {
    TMDEFileInfos& files = kos.Items(k)->Files;
    for (int32_t i = 0; i < files.Count(); ++i) {
      TMDEFileAttributes& a = *files[i]->Attrs();
      if (a.TempFileName.empty()) continue;
      std::string error;
      if (!DeleteFileIfExists(a.TempFileName, error))
        throw Exception(StrFormat("Не удалось удалить файл \"%s\".", a.TempFileName.c_str()));
      a.TempFileName.clear();
    }
  }
}

void TOperSimpleWorker::Run() {
  if (!FParts.ParserNew || !FParts.VisorNew) throw Exception("Однопоточный расчет не подключен.");
  if (!FLogger.LAgent) throw Exception("Логер сеанса контроля не запущен.");
  if (FOperation.DataSetsKO().Count() == 0) return;
  TMDOSessionParams& sp = FMetadata.SessionParams();
  TMDEDataSetKO& ko = *FOperation.DataSetsKO().Items(0);
  TOperThreadBlockDescriptor& d = GetBlockDscr();
  const int32_t testBlock = FContext.MTE().TestBlockSize();
  int32_t bufSize = testBlock > 0 ? testBlock : FParts.InputBufferSize;
  // The run's working writer: the rows of each block go to the database
  // before the block's rows are flushed to the files, as in the pipeline.
  std::unique_ptr<IDBBlockDataWriter> db;
  if (&DBUploadOf(FServices) != &NoDBUpload())
    db = NewThreadDBWriter(DBUploadOf(FServices), FMetadata, FOperation, FContext);
  TMDEDataSet* loaded = db && BlockGoesToDB(*db, FMetadata, FOperation) ? FOperation.DataSets().Items(0) : nullptr;
  // A block's rows must all stay in the buffers until they are loaded: a
  // buffer that wrote part of them to its file on its own would keep them
  // from the database. The blocks are cut small enough for their rows to
  // fit, and a block whose rows still do not fails with the buffer's text.
  if (loaded) bufSize = std::min(bufSize, std::max(FParts.OutputBufferSize / 4, 64 * 1024));
  // The visor may look one byte past the block.
  d.AllocateMemInBuf(bufSize + 1);
  FSP = FParts.ParserNew(FMetadata);
  std::unique_ptr<ISimpleRunVisor> visor = FParts.VisorNew(FMetadata, FOperation, *FLogger.LAgent, FContext);
  ISessionShow* show = Show();
  TMessageQueue* queue = FServices.MainQueue;

  FSP->Init(FOperation, *FLogger.LAgent, d);
  FSP->Attach(*visor);
  FOperation.BuffOutPrep(FMetadata.OperationModes(), FParts.OutputBufferSize);
  FSP->PoolBuffersCap(FServices.FreeAddressSpace ? FServices.FreeAddressSpace() : FreeVirtualMemory());
  if (loaded)
    for (TBufferWriter* w : {loaded->BuffWrite.get(), loaded->BuffWriteBad.get(), loaded->BuffWriteExcl.get()})
      if (w) w->FAutoFlushBuffer = false;
  // Loads the block just parsed and flushes every buffer to its file, so
  // that the next block's rows start in empty buffers.
  auto loadBlock = [&] {
    if (!loaded) return;
    const bool badRows = loaded->BuffWriteBad && !loaded->BuffWriteBad->IsEmpty();
    db->ExtractBlockData({FMetadata, FOperation, d});
    db->DBBlockInsert();
    AddUploadInfo(*db, FLogger, FContext.Params().AppMode());
    FlushOutputBuffers(false);
    // The rejected rows went to a connected database and left the buffer:
    // the places in it that their findings recorded are forgotten.
    if (RejectedRowsWentToDB(*db, FMetadata.OperationModes(), badRows, FContext.Params().AppMode())) FLogger.LAgent->StatInfo().ClearBadRowStat();
  };
  FOperation.FStartTime = Now();
  int64_t total = 0;
  for (int32_t i = 0; i < ko.Files.Count(); ++i) total += ko.Files[i]->Attrs()->FileSize;
  if (show) show->SetFileProgress(total, 0, FOperation.FStartTime, 0);

  // The records the joins read from their second sets count with the
  // external records read: after every block, and once more when the run
  // closes (whatever a failed block read).
  auto countJoinRows = [&] {
    if (TLogger2OperInfo* loi = FLogger.LOIAct()) loi->FDSKORowCount += FSP->TakeJoinRows();
  };
  // Once, whether the run ends, breaks or fails.
  bool closed = false;
  auto close = [&] {
    if (closed) return;
    closed = true;
    // What a failed block left in the buffers is written as before.
    if (loaded)
      for (TBufferWriter* w : {loaded->BuffWrite.get(), loaded->BuffWriteBad.get(), loaded->BuffWriteExcl.get()})
        if (w) w->FAutoFlushBuffer = true;
    d.SetBuffLen(0);
    countJoinRows();
    FSP->OperReset();
    FOperation.BuffOutFree();
    visor.reset();
  };
  try {
    bool prevFailed = false;
    for (int32_t i = 0; i < ko.Files.Count(); ++i) {
      while (sp.Paused() && queue && !queue->IsStopped()) queue->ProcessMessagesFor(TMessageQueue::WaitStep);
      TMDEFileInfo& file = *ko.Files[i];
      FSP->SetRowNumber(0);
      FlushOutputBuffers(prevFailed);
      if (i == 0 || prevFailed) visor->Open();
      std::string errorText;
      int64_t errorRow = 0;
      if (sp.FileProcessingMode != fpmSequence) ko.SetFileIndex(i);
      const enumFormatFile fmt = file.Attrs()->FileFmt();
      if (FSP->Format() != fmt) FSP->InitFF(fmt);
      FSP->InitRead();
      FOperation.LogStatELinkInit();
      d.SetFileInfo(&file);
      d.SetFileIndex(i - 1);
      bool first = true;
      int32_t prevIndex = -1;
      while (errorText.empty()) {
        if (sp.BreakRead) {
          if (show) show->FileDone(&FOperation, &file);
          if (sp.FileProcessingMode == fpmSequence) FSP->SequentialFileDone();
          visor->FileBroken(file);
          close();
          return;
        }
        d.SetBuffLen(bufSize);
        bool parsing = false;
        try {
          if (!visor->GetBlock(d)) {
            errorText = "Не удалось получить блок данных в файле " + file.Attrs()->FullName();
            break;
          }
          ko.SetFileIndex(d.FileIndex());
          if (first) {
            file.FTotalBlockCounter = 0;
            file.FNextForSavingdBlockNum = 1;
            if (show) show->AddFileRow(&FOperation, &file);
          }
          if (first || d.FileIndex() > prevIndex) ko.FileFormat_Prep(d.FileFmt());
          ++file.FTotalBlockCounter;
          if (FSP->Format() != d.FileFmt()) FSP->InitFF(d.FileFmt());
          // The fields taken from the file take its values once its header
          // is read, as a worker takes them with the file's first block.
          if (first) FSP->FileFields(file);
          if (first)
            FSP->FirstBlock(visor->HeaderLen());
          else
            FSP->SetFileOffset(d.BlckOff);
          visor->BlockStart(d);
          parsing = true;
          FSP->ExecuteBlock(d.BuffIn(), d.BuffLen(), d.BlckOff, d.IsLast);
          parsing = false;
          visor->BlockParsed(FSP->XMLControl());
          visor->BlockDone(d, FSP->BlockRecords(), FSP->BlockLines());
          countJoinRows();
          loadBlock();
        } catch (const EExceptionSkipBlock& e) {
          errorText = e.what();
          // A block that failed part-way keeps the records it read before,
          // and the failure stands at its row in the file.
          errorRow = (parsing ? visor->BlockFailed(d, FSP->BlockRecords()) : 0) + FSP->RowNumber();
          break;
        } catch (const EHeaderException&) {
          // A header finding abandoned the file (the visor has closed it);
          // the finding says why, and the run goes on with the next file.
          break;
        }
        ko.FProcessedFileSizeSum += d.RealSizeBuff();
        if (show) show->SetFileProgress(total, ko.FProcessedFileSizeSum, 0, 0);
        if (queue) queue->ProcessMessages();
        prevIndex = d.FileIndex();
        first = false;
        if (d.IsLast) break;
      }
      if (!errorText.empty()) RegisterFileFailure(errorText, errorRow);
      if (show) show->FileDone(&FOperation, &file);
      if (sp.FileProcessingMode == fpmSequence) FSP->SequentialFileDone();
      if (file.Attrs()->UseArchExtrsManager && !file.Attrs()->TempFileName.empty()) {
        DeleteFileOrLog(file.Attrs()->TempFileName);
      }
      visor->FileDone(file);
      prevFailed = !errorText.empty();
    }
  } catch (...) {
    // The failure that ended the run is the one reported; the closing
    // after it fails at most for the same cause.
    try {
      close();
    } catch (...) {
    }
    throw;
  }
  close();
  DeleteExtractedFiles();
}

void TOperSimpleWorker::Execute() {
  try {
    Run();
  } catch (const EExceptionSkipBlock&) {
    // A skipped block that reaches the run ends it quietly.
  } catch (...) {
    WrapUnless<EZavekException>(
        StrFormat("Сбой операции \"%s\" в методе TOperSimpleWorker.Execute().",
                  std::string(enumTypeOperationInfos[FOperation.TypeOperation()].Note).c_str()));
  }
}

// ---- Kinds of run

TSessionRunKinds::TSessionRunKinds(TLogger2& Logger, TRunContext& Context)
    : FLogger(Logger), FContext(Context), FOwnPipeline(std::make_unique<TPipelineRunKinds>(Context, PipelineParts(), &Logger)) {
  Pipeline = FOwnPipeline.get();
}

TSessionRunKinds::~TSessionRunKinds() = default;

void TSessionRunKinds::RunSimple(TMDEOperation& Operation, TMDOMetadata& Metadata) {
  TOperSimpleWorker worker(Operation, Metadata, FLogger, FContext);
  worker.Execute();
}

ISessionRunKinds& TSessionRunKinds::PipelineOrRaise() {
  if (!Pipeline) throw Exception("Многопоточный расчет не подключен.");
  return *Pipeline;
}

void TSessionRunKinds::SVisorCreate(TMDEOperation& Operation, TMDOMetadata& Metadata) {
  PipelineOrRaise().SVisorCreate(Operation, Metadata);
}
void TSessionRunKinds::SVisorInit() { PipelineOrRaise().SVisorInit(); }
void TSessionRunKinds::SVisorRun() { PipelineOrRaise().SVisorRun(); }
void TSessionRunKinds::SVisorFree() {
  if (Pipeline) Pipeline->SVisorFree();
}
void TSessionRunKinds::RunSAXParsing(TMDEOperation& Operation, TMDOMetadata& Metadata) {
  if (Pipeline)
    Pipeline->RunSAXParsing(Operation, Metadata);
  else
    RunXsdValidation(Operation, Metadata, FLogger, FContext);
}

}  // namespace zavek
