#include "session/BlockWorker.h"

#include <algorithm>

#include "datafiles/BufferLibrary.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/StrFormat.h"
#include "session/SessionWrap.h"
#include "vocabulary/Exceptions.h"
#include "services/SharedHelpers.h"

namespace zavek {

std::unique_ptr<TBufferWriter> WorkerWriterFor(const TBufferWriter& Session, int32_t BuffSize) {
  try {
    std::unique_ptr<TBufferWriter> w =
        NewBufferWriter(Session.FFieldSepStr.c_str(), Session.FRowSepStr.c_str(), BuffSize, std::string(), true);
    w->FFileName = Session.FFileName;
    w->FFileHndl = Session.FFileHndl;
    w->FAutoFlushBuffer = false;
    // The rows of a block stay until its save, however long they come out.
    w->SetGrowWhenFull(true);
    return w;
  } catch (...) {
    RaiseWrapped("Сбой подготовки выходных буферов Worker-a в TOperThreadWorker.BuffOutPrep().");
  }
}

int64_t FirstBlockBytes(int32_t WorkerIndex, int32_t BlockSize, uint64_t TotalFileBytes) {
  if (WorkerIndex < 0 || BlockSize <= 0) return 0;
  const uint64_t before = uint64_t(WorkerIndex) * uint64_t(BlockSize);
  if (TotalFileBytes <= before) return 0;
  return static_cast<int64_t>(std::min<uint64_t>(TotalFileBytes - before, uint64_t(BlockSize))) + 1;
}

TOperThreadWorker::TOperThreadWorker(std::unique_ptr<IBlockPass> Pass, int32_t InputSize, TFailedManager& Failed,
                                     std::string RejectedFolder)
    : TOperThreadWorker(InputSize, Failed, std::move(RejectedFolder)) {
  SetPass(std::move(Pass));
}

TOperThreadWorker::TOperThreadWorker(int32_t InputSize, TFailedManager& Failed, std::string RejectedFolder)
    : FFailed(Failed), FRejectedFolder(std::move(RejectedFolder)), FInputSize(InputSize) {
  try {
    FFBlockDscr.AllocateMemInBuf(InputSize + 1);
    FFBlockDscr.SetBuffLen(InputSize);
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadWorker.Create()\r\nСбой подготовки входного буфера ThreadWorker-a.");
  }
}

TOperThreadWorker::~TOperThreadWorker() = default;

TFailedBlockFileWriter& TOperThreadWorker::FailedXMLBlockWriter() {
  if (!fFailedXMLBlockWriter) fFailedXMLBlockWriter = std::make_unique<TFailedBlockFileWriter>(FRejectedFolder);
  return *fFailedXMLBlockWriter;
}

std::string TOperThreadWorker::WorkerMessage() const {
  std::lock_guard<std::mutex> g(FOTWSaveCritSect);
  return FWorkerMessage;
}

void TOperThreadWorker::SetWorkerMessage(const std::string& Value) {
  std::lock_guard<std::mutex> g(FOTWSaveCritSect);
  FWorkerMessage = Value;
}

std::string TOperThreadWorker::TakeoverMessage() const {
  std::lock_guard<std::mutex> g(FOTWSaveCritSect);
  return FTakeoverMessage;
}

void TOperThreadWorker::SetTakeoverMessage(const std::string& Value) {
  std::lock_guard<std::mutex> g(FOTWSaveCritSect);
  FTakeoverMessage = Value;
}

void TOperThreadWorker::SetIsSkipBLockException(bool Value) {
  FIsSkipBLockException.store(Value);
  if (!Value) SetWorkerMessage({});
}

void TOperThreadWorker::ClearFailureFlags() {
  FIsFindingStop.store(false);
  FIsHeaderError.store(false);
  FFailedAtHeader.store(false);
  FIsZavekException.store(false);
  SetIsSkipBLockException(false);
}

void TOperThreadWorker::Init(uint64_t ThreadNum) {
  try {
    FOwnerThreadNum.store(ThreadNum);
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadWorker.Init().");
  }
}

void TOperThreadWorker::Execute() {
  TOperThreadBlockDescriptor& d = FFBlockDscr;
  FIsFindingStop.store(false);
  try {
    TFailedBlockFileWriter& w = FailedXMLBlockWriter();
    if (FRunBreak && FRunBreak()) {
      // No block starts after the user's break: the worker's copy sees the
      // break, so the ordered save keeps only the blocks before it.
      FSP->SetBreakRead();
      throw Exception("Выполнение сеанса контроля прервано пользователем.");
    }
    d.ReadDeferredHead();
    FSP->ExecuteBlock(d, w);
    if (d.InDeprecatedZone()) {
      w.ClearRec();
      return;
    }
    const std::string name = d.FileInfo() ? d.FileInfo()->Attrs()->FullName() : std::string();
    const int32_t block = FileBlockNum();
    // Good and bad fragments are numbered as the visor numbers the file's
    // blocks, rejected ones included, the way the save step notes where each
    // block lies and the single-threaded run numbers them.
    const auto cut = static_cast<int32_t>(d.BlockNum);
    FFailed.AddGoodBlock(d.LastGoodRecId, name, cut);
    if (w.GetBadBlockEntry()) {
      FFailed.AddBadBlock(w, name, cut, d.FileIndex());
      w.ClearRec();
    }
    if (!w.CloseFile(false)) FFailed.AddFileInfo(w, block);
  } catch (...) {
    const std::string name = d.FileInfo() ? d.FileInfo()->Attrs()->FullName() : std::string();
    const int64_t size = d.FileInfo() ? d.FileInfo()->Attrs()->FileSize : 0;
    const std::string text = StrFormat("Ошибка в TOperThreadWorker.Execute() при обработке файла \"%s\" размером %s.",
                                       name.c_str(), FormatIntThousands(size).c_str());
    // The wrapped failure keeps its class: the computing thread and the
    // supervisor decide by it whether the run or only the file ends.
    try {
      throw;
    } catch (const EExceptionSkipBlock& e) {
      throw EExceptionSkipBlock(WrapMessage(text, e.what()), e.IsSignificantException());
    } catch (const EHeaderException& e) {
      throw EHeaderException(WrapMessage(text, e.what()));
    } catch (const EZavekException& e) {
      // A finding that stops the operation stays a finding: the control did
      // its job on the data, the program did not fail.
      FIsFindingStop.store(e.IsFinding());
      if (e.IsFinding()) throw EZavekException::Finding(WrapMessage(text, e.what()));
      throw EZavekException(WrapMessage(text, e.what()));
    } catch (const std::exception& e) {
      throw Exception(WrapMessage(text, e.what()));
    } catch (...) {
      throw Exception(WrapMessage(text, "Unknown exception"));
    }
  }
}

void TOperThreadWorker::SetFailure(bool IsSkipBlock, bool IsZavek, bool IsHeader, const std::string& Message) {
  FIsZavekException.store(IsZavek);
  FIsHeaderError.store(IsHeader);
  FIsSkipBLockException.store(IsSkipBlock);
  SetWorkerMessage(Message);
  if (IsSkipBlock) SetTakeoverMessage(Message);
  if (IsSkipBlock && FOnSkipFailure) {
    FAwaitsTakeover.store(true);
    FOnSkipFailure(*this);
  }
}

void TOperThreadWorker::SetPaused(bool Value) {
  try {
    if (State() == stExecuting) FSP->SetPaused(Value);
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadWorker.SetPaused().");
  }
}

void TOperThreadWorker::SetBreakRead() {
  try {
    // The parser stops at its next record; the block stays executing until
    // then. Its computing thread moves it on through the pool, which counts
    // the move and wakes a save pass waiting for the blocks in flight: set
    // here, behind the pool's back, the state left that wait asleep.
    if (State() == stExecuting) FSP->SetBreakRead();
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadWorker.SetBreakRead().");
  }
}

void TOperThreadWorker::OnEmpty() {
  FFBlockDscr.SetBuffLen(FInputSize);
  FSP->HoldRowsLimit(false);
}

void TOperThreadWorker::OnDeprecated() {
  FSP->HoldRowsLimit(true);
  SetWorkerMessage({});
  // A block that lost its validity is rejected whole: a failure of its own
  // is no longer the supervisor's to register.
  FAwaitsTakeover.store(false);
}

void TOperThreadWorker::WriteBadBlock() {
  // The block lost its validity: its bytes go whole to the rejected-block
  // file of its data file, in place of anything it wrote before.
  TOperThreadBlockDescriptor& d = FFBlockDscr;
  if (!d.FileInfo()) return;
  TFailedBlockFileWriter& w = FailedXMLBlockWriter();
  w.CloseFile(true);
  const TMDEFileAttributes& a = *d.FileInfo()->Attrs();
  const std::string full = a.FullName();
  const size_t slash = full.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  const int32_t block = FileBlockNum();
  FFailed.FailedDeleteFor(folder, full.substr(folder.size()), block);
  w.ResetFile();
  w.SetFileName(full);
  w.NumBlock = block;
  d.ReadDeferredHead();
  w.SaveBlock(d.BuffIn(), d.BuffLen(), d.BadSizeRejectData);
  if (d.IsLast) w.WriteDelimString(-1, pbEnd);
  if (!w.CloseFile(false)) FFailed.AddFileInfo(w, block);
}

void TOperThreadWorker::SaveData(bool SaveResults) {
  try {
    FSP->SaveData(FFBlockDscr, SaveResults, Owner());
  } catch (const EZavekException&) {
    FState.store(stExcepted);
    throw;
  } catch (...) {
    FState.store(stExcepted);
    WrapUnless<>("Ошибка в TOperThreadWorker.SaveData().");
  }
}

const char* TOperThreadWorker::StateAsString(TThreadObjectState State) {
  static const char* const kNames[] = {"stSuspended", "stEmpty",    "stBusy",     "stReady",     "stExecuting",
                                       "stDeprecated", "stDone",    "stExcepted", "stTerminated"};
  const int i = static_cast<int>(State);
  return i >= 0 && i < 9 ? kNames[i] : "";
}

}  // namespace zavek
