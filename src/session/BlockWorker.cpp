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

int32_t HolderCount(int32_t Threads, int32_t Workers, int32_t BlockSize, uint64_t TotalFileBytes) {
  if (Threads < 2 || Workers < 1 || BlockSize <= 0) return 0;
  const uint64_t blocks = TotalFileBytes / uint64_t(BlockSize) + (TotalFileBytes % uint64_t(BlockSize) != 0);
  const int64_t beyond = static_cast<int64_t>(std::min<uint64_t>(blocks, uint64_t{1} << 30)) - Workers;
  return static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(beyond, 2 * int64_t{Threads} - Workers), 0, Workers));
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

TOperThreadWorker::TOperThreadWorker(THolderTag, TFailedManager& Failed, std::string RejectedFolder)
    : FIsHolder(true), FFailed(Failed), FRejectedFolder(std::move(RejectedFolder)), FInputSize(0) {}

std::unique_ptr<TOperThreadWorker> TOperThreadWorker::Holder(TFailedManager& Failed, std::string RejectedFolder) {
  return std::unique_ptr<TOperThreadWorker>(new TOperThreadWorker(THolderTag{}, Failed, std::move(RejectedFolder)));
}

TOperThreadWorker::~TOperThreadWorker() = default;

void TOperThreadWorker::SetSource(std::shared_ptr<const TFileByteStream> File, int64_t Offset) {
  FSource = std::move(File);
  FSourceOffset = Offset;
}

bool TOperThreadWorker::CanBeHeld() const {
  // A block that failed, or whose failure is still to be handled, stays
  // with its worker, and so does one whose bytes could not be read again
  // (converted, or cut from the start).
  return !FIsHolder && FSource && State() == stDone && !FIsSkipBLockException.load() && !FIsHeaderError.load() &&
         !FIsZavekException.load() && !FAwaitsTakeover.load() && !FFBlockDscr.HeadDeferred();
}

// Every fact of the block that its save, its release or its rejection reads
// is handed over below: a field added to the descriptor changes its size and
// must be handed over too.
static_assert(sizeof(TOperThreadBlockDescriptor) == 496, "a new descriptor field is not handed over");

void TOperThreadWorker::HandOverTo(IPoolWorker& Target) {
  auto& h = static_cast<TOperThreadWorker&>(Target);
  // The pass keeps the block's rows, counters and parser state; the holder's
  // pass, which holds no block, comes back in its place. The file it was
  // last prepared for is that of the holder's last block.
  std::swap(FSP, h.FSP);
  FPassFile = h.PassFileIndex();
  h.FPassFile = kFileOfBlock;
  // What the save reads of the block is copied into the holder's
  // descriptor; the bytes stay behind, the holder reads them again from the
  // file should it need them.
  const TOperThreadBlockDescriptor& from = FFBlockDscr;
  TOperThreadBlockDescriptor& to = h.FFBlockDscr;
  to.BlckOff = from.BlckOff;
  to.IsFirst = from.IsFirst;
  to.IsLast = from.IsLast;
  to.RowDelim = from.RowDelim;
  to.RowStart = from.RowStart;
  to.CommentStart = from.CommentStart;
  to.CommentClose = from.CommentClose;
  to.TableDelimLen = from.TableDelimLen;
  to.RowDelimLen = from.RowDelimLen;
  to.BlockNum = from.BlockNum;
  to.BlockStartsFromBad = from.BlockStartsFromBad;
  to.BadStartsFromBlock = from.BadStartsFromBlock;
  to.BadSizeRejectData = from.BadSizeRejectData;
  to.TableDelim = from.TableDelim;
  to.EndOfTable = from.EndOfTable;
  to.BadBlocksLinesCount = from.BadBlocksLinesCount;
  to.LastGoodRecId = from.LastGoodRecId;
  to.RejectedTail = from.RejectedTail;
  to.RejectedRows = from.RejectedRows;
  to.Skipped = from.Skipped;
  to.SetFileInfo(from.FileInfo());
  to.SetFileIndex(from.FileIndex());
  to.SetEncoding(from.Encoding());
  to.SetBuffLen(from.BuffLen());
  to.SetFictive(from.Fictive());
  to.DropDeferredHead();
  h.FSP->Rebind(to);
  FSP->Rebind(FFBlockDscr);
  h.SetSource(std::move(FSource), FSourceOffset);
  FSource.reset();
  h.FFileBlockNum.store(FFileBlockNum.load());
  h.FReadyOTWNum = FReadyOTWNum;
  h.fOwner.store(fOwner.load());
  h.FOwnerThreadNum.store(FOwnerThreadNum.exchange(0));
}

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
  if (FIsHolder && FSource) {
    // The block's bytes stayed with the worker that parsed it: they are
    // read again, into a buffer of the holder's own.
    const int32_t len = d.BuffLen();
    d.AllocateMemInBuf(len + 1);
    d.SetBuffLen(len);
    d.DeferHead(FSource, FSourceOffset);
  }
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
