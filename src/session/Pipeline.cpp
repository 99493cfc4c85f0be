#include "session/RunContext.h"
#include "session/Pipeline.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "Common/system/SystemInfo.h"
#include "index/IndexesManager.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "passes/SmartParserOper.h"
#include "platform/Calendar.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "session/DBBlockWriter.h"
#include "session/MTEParams.h"
#include "session/OperRunParts.h"
#include "session/OperationOutput.h"
#include "session/XsdHost.h"
#include "session/SessionWrap.h"

namespace zavek {

namespace {

// The address space kept for each worker's block when the buffer caps are
// shared out.
constexpr int64_t kBlockReserve = 10'000'000;

uint64_t SplitNumber(const TMessage& m) { return m.Data.has_value() ? m.Get<uint64_t>() : 0; }

std::string TrimRight(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return TrimRight(s.substr(b));
}

}  // namespace

TOperThreadSVisor::TOperThreadSVisor(TMDEFileInfos& Files, IFVisorHost& VisorHost, TBlockPassNew PassNew,
                                     TPipelineSettings Settings, TPipelineControl Control)
    : FFiles(Files), FPassNew(std::move(PassNew)), FSettings(std::move(Settings)), FControl(Control) {
  FQueue.SetHandler([this](TMessage& m) { Handle(m); });
  FOTFVisor = std::make_unique<TOperThreadFVisor>(Files, VisorHost, FSettings.TempFolder);
  // The reader cuts blocks from their ends; each computing thread reads its
  // own block's bytes, so that reading scales with the threads.
  FOTFVisor->SetDeferHeads(true);
  const int32_t cores = FOTHPool.LogicalProcessors;
  if (!FSettings.ReadOff) FTWReader = std::make_unique<TThreadWorkerReader>(*this, FSettings.ServiceMask, cores);
  if (!FSettings.WriteOff) FTWWriter = std::make_unique<TThreadWorkerWriter>(*this, FSettings.ServiceMask, cores);
  if (!FSettings.StartOff) FTWStarter = std::make_unique<TThreadWorkerStarter>(*this, FSettings.ServiceMask, cores);
}

TOperThreadSVisor::~TOperThreadSVisor() {
  // Every thread ends before the workers and the visor they use go.
  try {
    if (FTWReader) FTWReader->Stop();
    if (FTWWriter) FTWWriter->Stop();
    if (FTWStarter) FTWStarter->Stop();
    FOTHPool.DestroyThreads();
  } catch (...) {
    LogDroppedFailure("Ошибка при остановке потоков супервизора TOperThreadSVisor.");
  }
  FQueue.Stop();
}

void TOperThreadSVisor::Init() {
  // Making a worker copies the operation's metadata; with many workers that
  // takes a while, which the animation shows worker by worker.
  struct TWait {
    const std::function<void(const std::string&)>& Show;
    ~TWait() {
      if (Show) Show({});
    }
  } wait{FControl.WaitAnimation};
  try {
    const int32_t workers = std::max(1, FSettings.Workers);
    LogText("Запуск тиражирования модели");
    // The buffers come first: their pages are made present, each on a thread
    // of its own, while the passes (each a copy of the operation's metadata)
    // are made and prepared, rather than behind the making of each pass, or
    // by the first read of each worker, all at once and under the
    // address-space lock. The first block's read waits for the first buffer.
    for (int32_t i = 0; i < workers; ++i) {
      FWorkers.push_back(
          std::make_unique<TOperThreadWorker>(FSettings.BlockSize, FOTFVisor->FailedMan(), FSettings.RejectedFolder));
      FWorkers.back()->FBlockDscr().PrefaultInBuf(
          FirstBlockBytes(i, FSettings.BlockSize, FOTFVisor->TotalFileSizeSum()));
    }
    const int32_t holders = HolderCount(std::max(1, FSettings.Threads), workers, FSettings.BlockSize,
                                        FOTFVisor->TotalFileSizeSum());
    for (int32_t i = 0; i < holders; ++i)
      FWorkers.push_back(TOperThreadWorker::Holder(FOTFVisor->FailedMan(), FSettings.RejectedFolder));
    for (int32_t i = 0; i < workers + holders; ++i) {
      if (wait.Show && i < workers) wait.Show(StrFormat("Создание потока №%d", i + 1));
      FWorkers[static_cast<size_t>(i)]->SetPass(FPassNew(i));
    }
    std::vector<IPoolWorker*> list;
    for (auto& w : FWorkers) {
      w->SetRunBreak([this] { return BreakRead(); });
      w->SetOnSkipFailure([this](TOperThreadWorker& f) { AbandonAtFailure(f); });
      list.push_back(w.get());
    }
    PrepareWorkers();
    FOTWPool.Init(std::move(list));
    FOTHPool.Init(std::max(1, FSettings.Threads), FTWWriter ? &FTWWriter->Queue() : nullptr, FOTWPool,
                  FControl.DBWriterNew);
    MemoryBuffSizesSet();
  } catch (...) {
    RaiseWrapped("Сбой подготовки операции к выполнению.");
  }
}

// Each pass prepares its own parser and buffers; one after the other, in the
// cutting of each worker's first block, these preparations held the cutting
// and every worker behind it back. They run at once here, each on a thread of
// its own; a pass whose thread cannot be had prepares with its first block.
void TOperThreadSVisor::PrepareWorkers() {
  if (FWorkers.size() < 2) return;
  std::vector<std::thread> threads;
  threads.reserve(FWorkers.size());
  for (auto& w : FWorkers) {
    TOperThreadWorker* worker = w.get();
    try {
      threads.emplace_back([worker] { worker->Pass().PrepareRun(worker->FBlockDscr()); });
    } catch (...) {
      // The threads made so far are joined below; the other workers prepare
      // themselves with their first block.
      LogDroppedFailure("Не удалось создать поток подготовки обработчика.");
      break;
    }
  }
  for (std::thread& t : threads) t.join();
}

// The workers open their readers and index files with their first block,
// after this preparation: the count takes them in beside what is open now,
// and each worker applies the cap to what it opens.
void TOperThreadSVisor::MemoryBuffSizesSet() {
  TFileBufferManagersWork& pool = FileBufferManagers();
  TIndexesManager& indexes = IndexesManager();
  int64_t n = pool.Count() + indexes.Count() + OpenBTrees().Count();
  if (FControl.Operation) n += TFSmartParserOper::PoolReadersToAdd(*FControl.Operation, pool);
  for (auto& w : FWorkers) n += w->Pass().OwnReaders();
  if (n == 0) return;
  const auto buffers = std::count_if(FWorkers.begin(), FWorkers.end(), [](const auto& w) { return !w->IsHolder(); });
  const int64_t k = std::min<int64_t>(FFiles.Count(), static_cast<int64_t>(buffers));
  const uint64_t free = FControl.FreeAddressSpace ? FControl.FreeAddressSpace() : FreeVirtualMemory();
  const int64_t space = static_cast<int64_t>(std::min<uint64_t>(free, uint64_t{1} << 62));
  FBuffCap.Active = true;
  FBuffCap.Limit = ScaleTrunc(space - k * kBlockReserve, 0.75) / n;
  for (int32_t i = 0; i < pool.Count(); ++i) FBuffCap.Apply(*pool.Items(i));
  for (int32_t i = 0; i < indexes.Count(); ++i)
    if (TBTree* tree = indexes.GetItems(i)->IndexBT.get()) FBuffCap.Apply(*tree);
  for (TBTree* tree : OpenBTrees().Items()) FBuffCap.Apply(*tree);
  for (auto& w : FWorkers) w->Pass().SetBuffCap(FBuffCap);
}

TMDEFileInfo* TOperThreadSVisor::File(int32_t Index) {
  return Index >= 0 && Index < FFiles.Count() ? FFiles[Index] : nullptr;
}

// ---- What the pools and the service threads ask

// After a break no block is cut any more, and a save pass must not wait for
// workers to be filled.
bool TOperThreadSVisor::HasNextInfo() {
  return !FBreak.load() && !FCutStopped.load() && !BreakRead() && FOTFVisor->HasNextInfo();
}

bool TOperThreadSVisor::HasNextFile() { return HasNextInfo(); }

void TOperThreadSVisor::SignalWork() {
  if (FTWReader) FTWReader->Kick();
  if (FTWStarter) FTWStarter->Kick();
  FQueue.Wake();
}

int32_t TOperThreadSVisor::NextForSavingBlockNum(int32_t FileIndex) {
  TMDEFileInfo* f = File(FileIndex);
  return f ? static_cast<int32_t>(f->FNextForSavingdBlockNum) : 0;
}

void TOperThreadSVisor::SetNextForSavingBlockNum(int32_t FileIndex, int32_t Value) {
  if (TMDEFileInfo* f = File(FileIndex)) f->FNextForSavingdBlockNum = Value;
}

bool TOperThreadSVisor::IsAbandonedFile(int32_t FileIndex) {
  std::lock_guard<std::mutex> g(FIgnoredLock);
  return IsAbandonedLocked(FileIndex);
}

int32_t TOperThreadSVisor::AbandonedAtBlock(int32_t FileIndex) {
  std::lock_guard<std::mutex> g(FIgnoredLock);
  const auto at = FAbandonedAt.find(FileIndex);
  return at == FAbandonedAt.end() ? TThreadWorkerPool::kNoBlockNum : at->second;
}

bool TOperThreadSVisor::IsAbandonedLocked(int32_t FileIndex) const {
  const std::vector<int32_t>& v = FOTFVisor->FilesIndIgnored();
  return std::find(v.begin(), v.end(), FileIndex) != v.end();
}

void TOperThreadSVisor::FileSaveTurn(int32_t FileIndex) { FOTFVisor->Host().ReleaseFileFindings(FileIndex); }

void TOperThreadSVisor::WaitWhilePaused() { SessionPauseEvent().Wait(); }

void TOperThreadSVisor::BlockSaved() {
  FQueue.Post(TMessage(kMsgProgress));
  SignalWork();
}

void TOperThreadSVisor::FileFinished(IPoolWorker& LastBlock) {
  auto& w = static_cast<TOperThreadWorker&>(LastBlock);
  TOperThreadBlockDescriptor& d = w.FBlockDscr();
  TFailedManager& m = FOTFVisor->FailedMan();
  if (IRejectedFragmentLog* sink = w.Pass().RejectedFragmentLog()) m.AddErrorToLog(*sink);
  w.FailedXMLBlockWriter().SetCanFlush(false);
  if (d.FileInfo()) m.Concat(d.FileInfo()->Attrs()->FullName());
  FQueue.Post(TMessage(kMsgFileFinished, d.FileIndex()));
  FQueue.Post(TMessage(kMsgProgress));
}

void TOperThreadSVisor::WorkerFailed(uint64_t OwnerThreadNum) {
  // Posted, not sent: the save pass holds the pool's save lock, and on the
  // reader or the writer thread a send would wait for a supervisor that may
  // itself be waiting for that lock (a save pass of its own). The failed
  // worker keeps its state, message and number until the run ends, so the
  // report reads them whenever it is handled.
  FQueue.Post(TMessage(kMsgWorkerFailed, OwnerThreadNum));
}

void TOperThreadSVisor::ReleaseThread(TOperThread& Thread) { FOTHPool.SetOTHState(Thread, stEmpty); }

// ---- Filling a worker

TOperThreadWorker* TOperThreadSVisor::PrepareEmptyOTW(bool WithLock) {
  std::lock_guard<std::mutex> cut(FCutLock);
  if (FCutStopped.load() || (!FOTFVisor->HasInfo() && !HasNextInfo())) return nullptr;
  // The cut of a file's start reads what the blocks of the files before it
  // gave (the operation's data type, which the header reading weighs): the
  // next file is not begun while blocks wait held for their turn, so that
  // holders let the cutting run no further ahead of the save than the
  // workers do.
  if (!FOTFVisor->HasInfo() && FOTWPool.HeldOTWCount() > 0) return nullptr;
  IPoolWorker* pw = FOTWPool.GetEmptyOTW(true);
  if (!pw) return nullptr;
  auto& w = static_cast<TOperThreadWorker&>(*pw);
  TOperThreadBlockDescriptor& d = w.FBlockDscr();
  try {
    w.Pass().SetRowNumber(0);
    TFailedBlockFileWriter& fw = w.FailedXMLBlockWriter();
    fw.InitBuffer();
    fw.ResetFile();
    const int32_t prevFile = w.PassFileIndex();
    w.PassFollowsBlock();
    w.SetSource(nullptr, 0);
    d.SetBuffLen(w.InputSize());
    const bool got = FOTFVisor->GetBlock(d, fw, &w);
    int64_t sourceAt = 0;
    std::shared_ptr<const TFileByteStream> source = FOTFVisor->TakeDeferredFile(sourceAt);
    if (d.HeadDeferred() && !d.IsFirst) w.SetSource(std::move(source), sourceAt);
    TMDEFileInfo* file = d.FileInfo();
    if (!got && d.BuffLen() == 0) {
      if (!file) {
        FOTWPool.SetOTWState(w, stEmpty);
        return nullptr;
      }
      const std::string noBlock = StrFormat(
          "Ошибка в TThreadWorkerPool.PrepareEmptyOTW(). Не удалось получить блок данных в файле %s.",
          d.FileName().c_str());
      if (d.IsFirst) {
        w.SetFileBlockNum(0);
        throw EExceptionSkipBlock(noBlock, true, &w);
      }
      if (!d.IsLast) {
        // The file could not be read on: it ends with this block.
        EndFileAt(w);
        if (IsAbandonedFile(d.FileIndex())) {
          RejectAbandonedBlock(w);
          return &w;
        }
        throw EExceptionSkipBlock(noBlock, true, &w);
      }
      if (file->FTableAbnormalyEnd.load()) {
        FOTWPool.SetOTWState(w, stReady);
        return &w;
      }
    }
    if (d.IsFirst) {
      file->FTableAbnormalyEnd.store(false);
      file->FTotalBlockCounter = 0;
      file->FNextForSavingdBlockNum = 1;
      FQueue.Post(TMessage(kMsgFileStarted, d.FileIndex()));
    }
    const bool newFile = d.IsFirst || d.FileIndex() > prevFile;
    w.SetFileBlockNum(static_cast<int32_t>(++file->FTotalBlockCounter));
    if (IsAbandonedFile(d.FileIndex())) {
      RejectAbandonedBlock(w);
      return &w;
    }
    w.Pass().PrepareBlock(d, newFile);
    if (!WithLock) FOTWPool.SetOTWState(w, stReady);
    return &w;
  } catch (const EZavekException&) {
    // The operation stops here: nothing more is cut, and the run ends once
    // the blocks in flight, all cut before this one, are saved.
    FCutStop = std::current_exception();
    FCutStopped.store(true);
    FOTWPool.SetOTWState(w, stEmpty);
    // A save pass that met this worker while it was being filled stopped
    // there; the blocks waiting behind it need one more.
    if (FTWWriter)
      FTWWriter->Queue().Post(TMessage(kMsgBlockFailed, uint64_t{0}));
    else
      FOTWPool.ThreadWorkersSave(&FOTHPool.EmptyOTHCount());
    SignalWork();
    return nullptr;
  } catch (const EExceptionSkipBlock&) {
    if (!d.IsFirst && w.FileBlockNum() == TThreadWorkerPool::kNoBlockNum && d.FileInfo()) EndFileAt(w);
    throw;
  } catch (const EHeaderException&) {
    w.SetFailedAtHeader();
    FOTWPool.SetOTWState(w, stExcepted);
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TThreadWorkerPool.PrepareEmptyOTW().");
  }
}

// A block after the first that could not be had takes the next place in its
// file's save order and ends the file there: the file's earlier blocks are
// saved before it, and saving it finishes the file. Unnumbered it would never
// follow them, and the run would wait for it.
void TOperThreadSVisor::EndFileAt(TOperThreadWorker& W) {
  TOperThreadBlockDescriptor& d = W.FBlockDscr();
  W.SetFileBlockNum(static_cast<int32_t>(++d.FileInfo()->FTotalBlockCounter));
  d.IsLast = true;
}

// The rest of an abandoned file is not parsed: each block goes whole to the
// rejected-block file and takes its turn in the save order without output.
void TOperThreadSVisor::RejectAbandonedBlock(TOperThreadWorker& W) {
  FOTWPool.SetOTWStateRejected(W);
  if (FTWWriter)
    FTWWriter->Queue().Post(TMessage(kMsgBlockFailed, uint64_t{0}));
  else
    FOTWPool.ThreadWorkersSave(&FOTHPool.EmptyOTHCount());
}

// ---- Messages

void TOperThreadSVisor::TakeFailureOf(uint64_t OwnerThreadNum, TServiceThread* Fallback) {
  if (OwnerThreadNum != 0) {
    if (auto* w = static_cast<TOperThreadWorker*>(FOTWPool.OTWByThreadNum(OwnerThreadNum))) {
      FIsZavekException = w->IsZavekException();
      FIsFindingStop = FIsZavekException && w->IsFindingStop();
      FIsDatabaseException = false;
      FExceptionMessage = w->WorkerMessage();
    }
  } else if (Fallback) {
    FIsZavekException = Fallback->IsZavekException();
    FIsFindingStop = false;
    FIsDatabaseException = Fallback->IsDatabaseException();
    FExceptionMessage = Fallback->ExceptionMessage();
  }
  FBreakOnException = true;
}

void TOperThreadSVisor::AbandonAtFailure(TOperThreadWorker& Worker) {
  std::lock_guard<std::mutex> g(FIgnoredLock);
  const int32_t file = Worker.FileIndex();
  const int32_t block = Worker.FileBlockNum();
  const auto at = FAbandonedAt.find(file);
  if (at != FAbandonedAt.end() && at->second < block) {
    // An earlier block of the file failed already: this one is rejected
    // whole like the file's other later blocks, and is not registered.
    FOTWPool.SetOTWStateDeprecated(Worker, true);
    Worker.SetAwaitsTakeover(false);
    return;
  }
  if (at == FAbandonedAt.end()) FOTFVisor->FilesIndIgnored().push_back(file);
  FAbandonedAt[file] = block;
  // The later blocks of the file lose their validity before any save pass
  // can meet the failed block; the earlier ones keep their results.
  FOTWPool.SetDeprecatedOTWPool(Worker);
  FOTWPool.ClearBadIndex();
}

void TOperThreadSVisor::AbandonFile(TOperThreadWorker& Worker) {
  {
    std::lock_guard<std::mutex> g(FIgnoredLock);
    const int32_t file = Worker.FileIndex();
    const auto [at, added] = FAbandonedAt.emplace(file, Worker.FileBlockNum());
    if (added)
      FOTFVisor->FilesIndIgnored().push_back(file);
    else
      at->second = std::min(at->second, Worker.FileBlockNum());
  }
  // A block that could not be had waits in its filling state; it too is
  // not given out again before the reaction.
  Worker.SetAwaitsTakeover(true);
  FOTWPool.PushFailedOTW(Worker);
}

void TOperThreadSVisor::Handle(TMessage& m) {
  switch (m.Kind) {
    case kMsgBlockDone: {
      TOperThread* t = m.Get<TOperThread*>();
      if (FTWWriter) {
        FTWWriter->Queue().Post(TMessage(kMsgBlockDone, t));
        break;
      }
      FOTHPool.SetOTHState(*t, stEmpty);
      FOTWPool.ThreadWorkersSave(nullptr);
      SignalWork();
      break;
    }
    case kMsgBlockFailed: {
      TOperThread* t = FOTHPool.OperThreadByNum(SplitNumber(m));
      if (!t) break;
      if (t->FOTW()) {
        if (FTWWriter)
          FTWWriter->Queue().Post(TMessage(kMsgBlockFailed, uint64_t{0}));
        else
          FOTWPool.ThreadWorkersSave(&FOTHPool.EmptyOTHCount());
      } else {
        fFIsSkipBlockException = t->FIsSkipBlockException;
        FIsZavekException = t->FIsZavekException;
        FIsFindingStop = false;
        FIsDatabaseException = false;
        FExceptionMessage = t->FExceptionMessage;
        FBreakOnException = true;
      }
      FOTHPool.PushExceptedOTH(*t);
      break;
    }
    case kMsgBlockSkipped: {
      // What failed travels in the report: by now a save pass may have let
      // the thread go, and the thread may run another block.
      const TSkipReport r = m.Get<TSkipReport>();
      auto* tw = r.Worker ? dynamic_cast<TOperThreadWorker*>(r.Worker) : nullptr;
      if (r.Thread) FOTHPool.PushExceptedOTH(*r.Thread);
      // A worker deprecated since its failure (an earlier block of its file
      // failed too) has nothing to take over.
      if (tw && tw->AwaitsTakeover()) AbandonFile(*tw);
      if (!r.Thread && FTWReader && FTWReader->IsSkipBlockException()) {
        FExceptionMessage = FTWReader->ExceptionMessage();
        if (TOperThreadWorker* failed = FTWReader->FailedOTW()) AbandonFile(*failed);
        FTWReader->SetIsSkipBlockException(false);
      } else if (r.Thread && FTWWriter && FTWWriter->IsSkipBlockException()) {
        FExceptionMessage = FTWWriter->ExceptionMessage();
        FTWWriter->SetIsSkipBlockException(false);
      } else if (tw) {
        FExceptionMessage = tw->WorkerMessage();
        // Taking the failure over empties the worker's message: such a
        // failure is counted, not registered.
        tw->SetWorkerMessage({});
        tw->SetTakeoverMessage({});
      }
      // The kind of the report says what failed: a worker's flag may have
      // been cleared by a save pass since.
      fFIsSkipBlockException = true;
      FBreakOnException = true;
      break;
    }
    case kMsgWriterStarted:
      FTWWStarted = true;
      break;
    case kMsgWriterFailed:
      TakeFailureOf(SplitNumber(m), FTWWriter.get());
      break;
    case kMsgWorkerFailed:
      TakeFailureOf(SplitNumber(m), FTWWriter.get());
      break;
    case kMsgReaderFailed:
      TakeFailureOf(0, FTWReader.get());
      break;
    case kMsgStarterFailed:
      TakeFailureOf(0, FTWStarter.get());
      break;
    case kMsgProgress:
      if (FControl.Show)
        FControl.Show->SetFileProgress(static_cast<int64_t>(FOTFVisor->TotalFileSizeSum()), FProcessed.load(), 0,
                                       FOTFVisor->RejectedFileSizeSum());
      break;
    case kMsgFileStarted:
      if (FControl.Show) FControl.Show->AddFileRow(FControl.Operation, File(m.Get<int32_t>()));
      break;
    case kMsgFileFinished:
      if (FControl.Show) FControl.Show->FileDone(FControl.Operation, File(m.Get<int32_t>()));
      break;
    default:
      break;
  }
}

// ---- The loop

void TOperThreadSVisor::RegisterSkipBlock(TOperThreadWorker& Worker) {
  if (FOTFVisor->IsOperationStopExec()) return;
  const std::string message = Trim(Worker.TakeoverMessage());
  if (message.empty()) {
    Worker.Pass().CountFormatViolation();
    return;
  }
  std::string full = message, detail;
  const size_t star = message.rfind('*');
  if (star != std::string::npos && star > 0 && message[star - 1] == '*') {
    full = message.substr(0, star - 1) + message.substr(star + 1);
    detail = "\r\n\t" + TrimRight(message.substr(star + 1));
  }
  Worker.Pass().RegisterFormatViolation(Worker.FileIndex(), full, detail);
}

void TOperThreadSVisor::ReactToFailure() {
  FBreakOnException = false;
  while (TOperThread* t = FOTHPool.PopExceptedOTH())
    if (t->State() == stExcepted) FOTHPool.SetOTHState(*t, stEmpty);
  if (!fFIsSkipBlockException) {
    // A stop by a finding in the data ends the operation as it does in the
    // single-threaded run: reported, but no failure of the run.
    if (FIsZavekException && FIsFindingStop) throw EZavekException::Finding(FExceptionMessage);
    if (FIsZavekException) throw EZavekException(FExceptionMessage);
    // A block's load that failed on the writer's thread stays a failure of
    // the database.
    if (FIsDatabaseException) throw ESQLBDException(FExceptionMessage);
    throw Exception(FExceptionMessage);
  }
  while (IPoolWorker* pw = FOTWPool.PopFailedOTW()) {
    auto* w = static_cast<TOperThreadWorker*>(pw);
    // A worker deprecated since it was taken over lost its turn to an
    // earlier failure of its file; it is not registered.
    if (w->AwaitsTakeover()) {
      RegisterSkipBlock(*w);
      // A block that could not be had is still in its filling state; a
      // block that failed on a computing thread was dealt with when it
      // failed.
      if (w->State() == stBusy) FOTWPool.SetDeprecatedOTWPool(*w);
      w->SetAwaitsTakeover(false);
    }
    if (FTWWriter)
      FTWWriter->Queue().Post(TMessage(kMsgBlockFailed, uint64_t{0}));
    else
      FOTWPool.ThreadWorkersSave(&FOTHPool.EmptyOTHCount());
  }
  FOTWPool.ClearBadIndex();
  if (FTWStarter) FTWStarter->Event().EventSet();
  if (FTWReader) {
    FTWReader->SetState(stDone);
    FTWReader->Event().EventSet();
  }
  if (FTWWriter) {
    FTWWriter->SetState(stDone);
    FTWWriter->Event().EventSet();
  }
  fFIsSkipBlockException = false;
  SignalWork();
}

void TOperThreadSVisor::PausePipeline() {
  FOTHPool.PauseThreads();
  for (TServiceThread* s : {static_cast<TServiceThread*>(FTWReader.get()), static_cast<TServiceThread*>(FTWStarter.get()),
                            static_cast<TServiceThread*>(FTWWriter.get())})
    if (s) s->Event().ResetEvent();  // the recorded status stays for the resume
}

void TOperThreadSVisor::ResumePipeLine() {
  FOTHPool.ResumeThreads();
  for (TServiceThread* s : {static_cast<TServiceThread*>(FTWWriter.get()), static_cast<TServiceThread*>(FTWStarter.get()),
                            static_cast<TServiceThread*>(FTWReader.get())})
    if (s && s->Event().Status() == stSeted) s->Event().SetEvent();
}

void TOperThreadSVisor::StopAll() {
  FBreak.store(true);
  if (FTWStarter) FTWStarter->Stop();
  if (FTWReader) FTWReader->Stop();
  FOTHPool.StopThreads();
  if (FTWWriter) FTWWriter->Stop();
}

void TOperThreadSVisor::Run() {
  try {
    if (FTWReader) FTWReader->Start();
    if (FTWWriter) {
      FTWWriter->Start();
      // Thread messages go to the writer only once it has announced itself.
      while (!FTWWStarted && !FTWWriter->Finished()) {
        if (FQueue.WaitMessage(TMessageQueue::WaitStep)) FQueue.ProcessMessages();
      }
    }
    if (FControl.Show) FControl.Show->SetFileProgress(0, 0, Now(), 0);
    TMessageQueue* main = FControl.MainQueue != &FQueue ? FControl.MainQueue : nullptr;
    while (HasNextInfo() || FOTWPool.WorkingOTWCount() > 0 || FBreakOnException || FOTWPool.HasFailedOTW()) {
      bool worked = false;
      const bool p = Paused();
      if (p && !FSleeping) {
        FSleeping = true;
        PausePipeline();
      } else if (!p && FSleeping) {
        FSleeping = false;
        ResumePipeLine();
      }
      if (p) {
        if (FQueue.WaitMessage(TMessageQueue::WaitStep)) FQueue.ProcessMessages();
        if (main) main->ProcessMessages();
        continue;
      }
      if (BreakRead()) {
        StopAll();
        return;
      }
      if (FBreakOnException) ReactToFailure();
      if (!FTWReader && HasNextInfo() && FOTWPool.EmptyOTWCount() > 0) {
        try {
          worked = PrepareEmptyOTW(false) != nullptr;
        } catch (const EExceptionSkipBlock& e) {
          if (auto* w = e.OTW()) {
            w->SetWorkerMessage(e.what());
            w->SetTakeoverMessage(e.what());
            AbandonFile(*w);
          }
          FBreakOnException = true;
          fFIsSkipBlockException = true;
          FExceptionMessage = e.what();
          continue;
        } catch (const EHeaderException&) {
          // A header finding abandoned the file, as it does with the reader
          // thread: the visor has closed it, and its worker is released in
          // its turn.
          FOTWPool.ThreadWorkersSave(nullptr);
          continue;
        }
      }
      // A starter that has ended (after a failure) leaves the pairing to the
      // loop.
      if (!FTWStarter || FTWStarter->Finished()) {
        if (FOTHPool.EmptyOTHCount() > 0 && FOTWPool.ReadyOTWCount() > 0) {
          FOTHPool.StartNewThread();
          worked = true;
        }
      } else if (!FTWStarter->Started()) {
        FTWStarter->Start();
      }
      if (!worked && FQueue.PendingCount() == 0) (void)FQueue.WaitMessage(TMessageQueue::WaitStep);
      FQueue.ProcessMessages();
      if (main) main->ProcessMessages();
      if (!FTWWriter && !HasNextInfo() && FOTWPool.WorkingOTWCount() == 0 && FOTHPool.EmptyOTHCount() > 0)
        FOTHPool.StopEmptyThreads();
    }
    // Findings whose turn never came (a break dropped the blocks before
    // them) still go out, last.
    FOTFVisor->Host().ReleaseHeldFindings();
    if (FCutStopped.load()) std::rethrow_exception(FCutStop);
  } catch (...) {
    // Nothing may be left running on the failed run's workers.
    try {
      StopAll();
    } catch (...) {
      LogDroppedFailure("Ошибка при остановке потоков после сбоя супервизора.");
    }
    WrapUnless<>("Ошибка в ходе выполнения основного рабочего цикла супервизора. ");
  }
}

// ---- The parts the session installs

TPipelineParts& PipelineParts() {
  static TPipelineParts parts = [] {
    TPipelineParts p;
    InstallOperPipelineParts(p);
    return p;
  }();
  return parts;
}

TPipelineRunKinds::TPipelineRunKinds(TRunContext& Context, TPipelineParts& Parts, TLogger2* Logger)
    : FParts(Parts), FContext(Context), FServices(Context.Services()), FLogger(Logger) {}

TPipelineRunKinds::~TPipelineRunKinds() = default;

TPipelineSettings TPipelineRunKinds::SettingsFor(TMTEParams& mte, const TAppParams& ap, TMDEOperation& Operation,
                                                 TMDOMetadata& Metadata) {
  mte.RestoreThreadsCount();
  mte.Init(&Metadata, &Operation);
  TPipelineSettings s;
  if (mte.IsShortedThreadWorkerCount())
    s.Workers = mte.ThreadWorkerCount();
  else if (ap.MTWorkersCntON)
    s.Workers = ap.MTWorkersCntCount();
  else
    s.Workers = mte.IsAutofThreadWorkerCount() ? mte.ThreadWorkerCountDef() : mte.ThreadWorkerCount();
  if (mte.IsShortedThreadCount())
    s.Threads = mte.ThreadCount();
  else if (ap.MThreadsCntON)
    s.Threads = ap.MThreadsCntCount();
  else
    s.Threads = mte.IsAutoThreadCount() ? mte.ThreadCountDef() : mte.ThreadCount();
  s.BlockSize = static_cast<int32_t>(mte.BuffSizeIn());
  s.ReadOff = ap.MTAsynchReadOFF;
  s.WriteOff = ap.MTAsynchWriteOFF;
  s.StartOff = ap.MTAsynchStartOFF;
  if (ap.MTSTCpuAffMaskON)
    s.ServiceMask = static_cast<uint32_t>(ap.MTSTCpuAffMask);
  else if (!mte.IsAutofMTSTCpuAffMask())
    s.ServiceMask = static_cast<uint32_t>(mte.MTSTCpuAffMask());
  return s;
}

void TPipelineRunKinds::RunSimple(TMDEOperation&, TMDOMetadata&) {
  // The single-threaded run is the session's own kind of run, not the
  // pipeline's.
  throw Exception("Однопоточный расчет не подключен.");
}

void TPipelineRunKinds::SVisorCreate(TMDEOperation& Operation, TMDOMetadata& Metadata) {
  if (!FParts.PassNew || !FParts.VisorHostNew) throw Exception("Многопоточный расчет не подключен.");
  FOperation = &Operation;
  FMetadata = &Metadata;
  FVisorHost = FParts.VisorHostNew(Metadata, Operation, FContext);
}

void TPipelineRunKinds::SVisorInit() {
  if (!FOperation || FOperation->DataSetsKO().Count() == 0) return;
  TMDEOperation& op = *FOperation;
  TMDOMetadata& md = *FMetadata;
  TMDOSessionParams& sp = md.SessionParams();
  TPipelineControl control;
  control.Paused = [&sp] { return sp.Paused(); };
  control.BreakRead = [&sp] { return sp.BreakRead.load(); };
  control.Show = sp.FSessionShow().get();
  control.Operation = &op;
  control.MainQueue = FServices.MainQueue;
  control.WaitAnimation = FServices.WaitAnimation;
  control.FreeAddressSpace = FServices.FreeAddressSpace;
  IDBUpload& upload = DBUploadOf(FServices);
  TRunContext& run = FContext;
  control.DBWriterNew = [&upload, &md, &op, &run] { return NewThreadDBWriter(upload, md, op, run); };
  TPipelineParts& parts = FParts;
  IFVisorHost& host = *FVisorHost;
  TPipelineSettings settings = SettingsFor(FContext.MTE(), FContext.Params(), op, md);
  settings.RejectedFolder = FContext.Folders().SessionPath();
  settings.TempFolder = FContext.Folders().Temp();
  FSVisor = std::make_unique<TOperThreadSVisor>(
      op.DataSetsKO().Items(0)->Files, host,
      [&parts, &md, &op, &host](int32_t i) { return parts.PassNew(md, op, host, i); }, std::move(settings), control);
  op.BuffOutPrep(md.OperationModes(), kBuffOutSizePipeline);
  // What the session's writers hold (the header rows) goes first: the
  // workers append behind it.
  FlushOperationOutput(op, md.OperationModes(), true, true, FContext.Params().AppMode());
  FSVisor->Init();
}

void TPipelineRunKinds::SVisorRun() {
  if (!FSVisor) return;
  try {
    FSVisor->Run();
  } catch (const EZavekException& e) {
    // A stop met while cutting held the session's break back until the
    // blocks before it were saved; now the reading ends as it would have.
    // A finding that stopped a worker's block set the break on the worker's
    // own copy of the session: it reaches the session now, as it does in
    // the single-threaded run.
    if ((FSVisor->CutStopped() || e.IsFinding()) && FMetadata) FMetadata->SessionParams().BreakRead = true;
    throw;
  }
}

void TPipelineRunKinds::SVisorFree() {
  // Freed once, even when closing the result files fails.
  TMDEOperation* operation = std::exchange(FOperation, nullptr);
  FMetadata = nullptr;
  try {
    // The threads and the workers go before the result files are closed:
    // the workers' writers write through the files' handles.
    FSVisor.reset();
    FVisorHost.reset();
    try {
      if (operation) operation->BuffOutFree();
    } catch (...) {
      RaiseWrapped("Ошибка в методе TOperThreadSVisor.Reset()");
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TOperThreadSVisor.Destroy().");
  }
}

void TPipelineRunKinds::RunSAXParsing(TMDEOperation& Operation, TMDOMetadata& Metadata) {
  if (!FLogger) throw Exception("Проверка XML по XSD не подключена.");
  RunXsdValidation(Operation, Metadata, *FLogger, FContext);
}

}  // namespace zavek
