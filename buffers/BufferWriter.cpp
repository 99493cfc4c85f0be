#include "buffers/BufferWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "buffers/SystemQueries.h"
#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/MemoryMap.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr const char kRecordOverflow[] = "Переполнение буфера записи.";

// The most one write call takes. A large buffer handed to the system in one
// call was measured to stall for seconds now and then (a 10 MB buffer on a
// loaded machine); pieces of 1 MB keep the cost even. The file gets the same
// bytes in the same order either way.
constexpr int64_t kWriteSlice = int64_t{1} << 20;

// Writes all n bytes at the handle's position, a slice at a time; false with
// errno set.
bool WriteAll(int fd, const char* p, int64_t n) {
  while (n > 0) {
    const int64_t slice = std::min(n, kWriteSlice);
    if (!WriteHandle(fd, p, static_cast<size_t>(slice))) return false;
    p += slice;
    n -= slice;
  }
  return true;
}

bool WriteAllAt(int fd, const char* p, int64_t n, int64_t offset) {
  while (n > 0) {
    const int64_t slice = std::min(n, kWriteSlice);
    if (!WriteHandleAt(fd, p, static_cast<size_t>(slice), offset)) return false;
    p += slice;
    n -= slice;
    offset += slice;
  }
  return true;
}

// Removes a file whose loss is no failure: a sibling already merged or given
// up, a target about to be written anew (opening it then says what is wrong).
void RemoveQuietly(const std::string& name) {
  std::string unused;
  (void)RemoveFileEntry(name, unused);
}

std::string SiblingFolder() {
  std::string folder = ProgramFolder() + "Temp/";
  // Normally made at start-up, so it is mostly there; where it cannot be
  // made, saving the sibling into it says why.
  bool taken = false;
  std::string unused;
  (void)MakeNewFolder(folder, taken, unused);
  return folder;
}

// Large pages where the buffer is swept end to end on every fill and flush;
// at least its first 2 MB keep small pages: a buffer that takes a few rows
// (a rarely used file, each of many workers' buffers) then clears and faults
// kilobytes on its first fill, not a whole large page.
void AdviseBufferPages(char* p, int64_t size) {
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + 2 * kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(size);
  if (from < end) AdviseLargePages(reinterpret_cast<void*>(from), end - from);
}

}  // namespace

BufferWriter::BufferWriter(const char* FieldSep, const char* RowSep, int32_t BuffSize, const std::string& FileName,
                           bool Rewrite) {
  try {
    if (BuffSize < kMinBuffSize)
      throw Exception(StrFormat("Запрошенный размер буфера %s меньше допустимого %s.",
                                keelson::FormatThousands(BuffSize).c_str(),
                                keelson::FormatThousands(kMinBuffSize).c_str()));
    FPosition = FPositionBlockPrev = 0;
    FFileHndl = kNoFileHandle;
    FAutoFlushBuffer = true;
    FBuffSize = BuffSize;
    char* p = MapAnonymousMemory(static_cast<size_t>(BuffSize));
    if (!p) keelson::RaiseLastOSError();
    FBuffer = p;
    AdviseBufferPages(p, BuffSize);
    FFieldSepStr = FieldSep ? FieldSep : "";
    FRowSepStr = RowSep ? RowSep : "";
    FRowSepLen = static_cast<int32_t>(FRowSepStr.size());
    FSeparatorsLen = static_cast<int32_t>(FFieldSepStr.size()) + FRowSepLen;
    FFillThreshold = FBuffSize - kFillReserve;
    if (!FileName.empty()) {
      OpenFile(FileName, Rewrite);
    } else {
      FOwnFile = false;
      InitFileOnly();
    }
  } catch (...) {
    Release();
    RaiseWrapped(StrFormat("Ошибка создания BufferWriter-а размером %s в TBufferWriter.Create().",
                           keelson::FormatThousands(BuffSize).c_str()));
  }
}

BufferWriter::~BufferWriter() {
  // Owners whose file matters have closed the writer; one left open here is
  // freed after a failure elsewhere, and keeps what it can.
  try {
    Close();
  } catch (...) {
    // Nothing can report from here; the failure that led here is reported.
  }
  Release();
}

void BufferWriter::Close() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (!FOwnFile || FFileHndl == kNoFileHandle) return;
  try {
    if (FAutoFlushBuffer)
      FlushBuffer(true);
    else
      MoveSiblings(false);
  } catch (...) {
    // The file is closed after a failed flush as well: nothing more goes
    // into a file that was reported short.
    FPosition = FPositionBlockPrev = 0;
    MoveSiblings(false);
    CloseOwnFile();
    throw;
  }
  if (const int err = CloseOwnFile())
    throw Exception(WrapMessage(StrFormat("Ошибка закрытия файла \"%s\".", FFileName.c_str()), keelson::ErrorMessage(err)));
}

int BufferWriter::CloseOwnFile() noexcept {
  if (!FOwnFile || FFileHndl == kNoFileHandle) return 0;
  const int fd = static_cast<int>(FFileHndl);
  FFileHndl = kNoFileHandle;
  FOwnFile = false;
  // The handle is gone whatever the closing says, so it is never closed twice.
  return CloseFileHandle(fd);
}

void BufferWriter::Release() noexcept {
  CloseOwnFile();
  // Siblings left now can never be merged: they are removed, not left behind.
  for (const std::string& name : FSiblings) RemoveQuietly(name);
  FSiblings.clear();
  if (FBuffer) UnmapMemory(FBuffer, static_cast<size_t>(FBuffSize));
  FBuffer = nullptr;
}

void BufferWriter::OpenFile(const std::string& name, bool rewrite) {
  FFileName = name;
  if (rewrite) RemoveQuietly(name);
  int fd = OpenFileHandle(name, TFileAccess::ReadWriteMade);
  if (fd < 0)
    throw Exception(WrapMessage(StrFormat("Ошибка открытия файла \"%s\".", name.c_str()), keelson::ErrorMessage(errno)));
  FFileHndl = static_cast<TFileHandle>(fd);
  FOwnFile = true;
  if (!rewrite && MoveHandleToEnd(fd) < 0)
    throw Exception(
        WrapMessage(StrFormat("Ошибка позиционирования на конец файла \"%s\".", name.c_str()), keelson::ErrorMessage(errno)));
}

void BufferWriter::InitFileOnly() {
  // A file the writer opened itself would otherwise stay open for good.
  CloseOwnFile();
  FOwnFile = false;
  FFileName.clear();
  FFileHndl = kNoFileHandle;
}

void BufferWriter::BufferRestart() {
  FPosition = FPositionBlockPrev = 0;
  MoveSiblings(false);
}

void BufferWriter::DeleteLastBlock(bool bBlockClear) {
  if (bBlockClear && FPosition > FPositionBlockPrev)
    std::memset(FBuffer + FPositionBlockPrev, 0, static_cast<size_t>(FPosition - FPositionBlockPrev));
  FPosition = FPositionBlockPrev;
}

void BufferWriter::PositionBlockFix() { FPositionBlockPrev = FPosition; }

bool BufferWriter::BufferIsFull() { return FSeparatorsLen + FPosition >= FFillThreshold; }

bool BufferWriter::IsEmpty() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FPosition <= 0 && FSiblings.empty();
}

// ---- appending ------------------------------------------------------------------

void BufferWriter::AppendOverflow(TAppendKind Kind, const char* First, int64_t FirstLen, const char* Second,
                                  int64_t SecondLen) {
  try {
    if (!FAutoFlushBuffer || FFileHndl == kNoFileHandle) {
      if (GrowFor(FirstLen + SecondLen)) {
        if (FirstLen > 0) std::memcpy(FBuffer + FPosition, First, static_cast<size_t>(FirstLen));
        FPosition += static_cast<int32_t>(FirstLen);
        if (SecondLen > 0) std::memcpy(FBuffer + FPosition, Second, static_cast<size_t>(SecondLen));
        FPosition += static_cast<int32_t>(SecondLen);
        return;
      }
      if (Kind == TAppendKind::akWrite) throw Exception("Переполнение буфера в TBufferWriter.Write().");
      throw Exception(kRecordOverflow);
    }
    FlushFull();
    // Each piece goes into the buffer when it fits, else straight to the
    // file; a separator after a long value is therefore never placed past
    // the buffer's end.
    AppendFlushing(First, FirstLen);
    AppendFlushing(Second, SecondLen);
  } catch (...) {
    if (Kind == TAppendKind::akWriteData) RaiseWrapped("Ошибка в TBufferWriter.WriteData().");
    if (Kind == TAppendKind::akWriteDataField) RaiseWrapped("Ошибка в TBufferWriter.WriteDataField().");
    throw;
  }
}

void BufferWriter::SetGrowWhenFull(bool Value) { FGrowWhenFull = Value; }

bool BufferWriter::GrowFor(int64_t n) {
  if (!FGrowWhenFull || n < 0) return false;
  // The appends keep one byte of room behind what they put.
  const int64_t least = int64_t{FPosition} + n + 1;
  if (least > kMaxGrownSize) return false;
  // Half as much again each time, so that a block's rows move a few times at
  // most; room beyond the fill threshold's reserve comes on top, so that the
  // grown buffer is not full at once.
  const int64_t size =
      std::min(std::max(least + 2 * int64_t{kFillReserve}, int64_t{FBuffSize} + FBuffSize / 2), kMaxGrownSize);
  std::lock_guard<std::recursive_mutex> guard(FLock);
  char* p = MapAnonymousMemory(static_cast<size_t>(size));
  if (!p) keelson::RaiseLastOSError();
  if (FPosition > 0) std::memcpy(p, FBuffer, static_cast<size_t>(FPosition));
  UnmapMemory(FBuffer, static_cast<size_t>(FBuffSize));
  FBuffer = p;
  FBuffSize = static_cast<int32_t>(size);
  FFillThreshold = FBuffSize - kFillReserve;
  AdviseBufferPages(p, size);
  return true;
}

void BufferWriter::FlushFull() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  try {
    if (!FSiblings.empty()) MoveSiblings(true);
    const int64_t end = MoveHandleToEnd(static_cast<int>(FFileHndl));
    if (end < 0) keelson::RaiseLastOSError();
    // A write that ends inside a page makes the next one start there, and
    // both then touch that page; ending every automatic flush on a page
    // boundary of the file keeps each page written once. The few bytes past
    // the boundary stay in the buffer and lead the next flush, so the file
    // gets the same bytes in the same order.
    constexpr int64_t kPage = 4096;
    const int64_t fileEnd = end + FPosition;
    int64_t put = fileEnd / kPage * kPage - end;
    if (put <= 0) put = FPosition;
    WriteToTarget(FBuffer, put);
    const int64_t carry = FPosition - put;
    if (carry > 0) std::memmove(FBuffer, FBuffer + put, static_cast<size_t>(carry));
    // The carried bytes were appended before the flush, as those written
    // to the file were: they belong to no open block.
    FPosition = FPositionBlockPrev = static_cast<int32_t>(carry);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка записи данных из буфера в файл \"%s\".", FFileName.c_str()));
  }
}

void BufferWriter::AppendFlushing(const char* p, int64_t n) {
  if (n <= 0) return;
  if (int64_t{FPosition} + n < FBuffSize) {
    std::memcpy(FBuffer + FPosition, p, static_cast<size_t>(n));
    FPosition += static_cast<int32_t>(n);
    return;
  }
  if (FPosition > 0) FlushBuffer(true);
  if (n < FBuffSize) {
    std::memcpy(FBuffer, p, static_cast<size_t>(n));
    FPosition = static_cast<int32_t>(n);
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(FLock);
  try {
    WriteToTarget(p, n);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка записи данных из буфера в файл \"%s\".", FFileName.c_str()));
  }
}

// ---- flushing and siblings ----------------------------------------------------

void BufferWriter::WriteToTarget(const char* p, int64_t n) {
  const int fd = static_cast<int>(FFileHndl);
  const int64_t end = MoveHandleToEnd(fd);
  if (end < 0) keelson::RaiseLastOSError();
  if (!WriteAll(fd, p, n)) {
    const int err = errno;
    if (SetHandleEnd(fd, end)) MoveHandleTo(fd, end);
    keelson::RaiseOSError(err);
  }
}

void BufferWriter::FlushBuffer(bool WriteToFile) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  try {
    // The siblings hold older content than the buffer, so they go first.
    if (!FSiblings.empty()) MoveSiblings(WriteToFile);
    if (FPosition > 0 && WriteToFile && FFileHndl != kNoFileHandle) WriteToTarget(FBuffer, FPosition);
    FPosition = FPositionBlockPrev = 0;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка записи данных из буфера в файл \"%s\".", FFileName.c_str()));
  }
}

void BufferWriter::SaveToFile(const std::string& SFileName) {
  if (FPosition <= 0) return;
  int fd = OpenFileHandle(SFileName, TFileAccess::WriteMadeEmpty);
  if (fd < 0) keelson::RaiseLastOSError();
  const bool ok = WriteAll(fd, FBuffer, FPosition);
  const int err = errno;
  CloseFileHandle(fd);
  if (!ok) keelson::RaiseOSError(err);
}

std::string BufferWriter::SiblingFileName(int32_t KindCode) {
  const std::string guid = NewGuidString();
  switch (KindCode) {
    case -1: return "BUFFER_" + guid + ".tmp";
    case 0: return guid + "_DS.tmp";
    case 1: return guid + "_KO.tmp";
    case 2: return guid + "_ST.tmp";
    default: return "UNKNOWN_" + guid + ".tmp";
  }
}

void BufferWriter::AddSibling(int32_t KindCode) {
  if (FPosition <= 0) return;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // Parking more would have to drop the buffer's content; the owner is told.
  if (static_cast<int32_t>(FSiblings.size()) >= kMaxSiblings)
    throw Exception(StrFormat("Превышено допустимое количество временных файлов (%d) в TBufferWriter.AddSibling().",
                              kMaxSiblings));
  const std::string name = SiblingFolder() + SiblingFileName(KindCode);
  try {
    SaveToFile(name);
  } catch (...) {
    RemoveQuietly(name);
    throw;
  }
  FSiblings.push_back(name);
  std::memset(FBuffer, 0, static_cast<size_t>(FPosition));
  FPosition = FPositionBlockPrev = 0;
}

std::vector<std::string> BufferWriter::Siblings() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FSiblings;
}

void BufferWriter::MoveSiblings(bool WriteToFile) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (!WriteToFile) {
    for (const std::string& name : FSiblings) RemoveQuietly(name);
    FSiblings.clear();
    return;
  }
  if (FSiblings.empty()) return;
  const int target = static_cast<int>(FFileHndl);
  const std::string mapFailure = StrFormat("Ошибка открытия файла для мапирования в память \"%s\".", FFileName.c_str());
  int64_t start = 0;
  if (FFileHndl == kNoFileHandle) throw Exception(WrapMessage(mapFailure, keelson::ErrorMessage(EBADF)));
  if (!HandleSize(target, start)) throw Exception(WrapMessage(mapFailure, keelson::ErrorMessage(errno)));
  std::vector<int64_t> sizes;
  int64_t total = start;
  for (const std::string& name : FSiblings) {
    int fd = OpenFileHandle(name, TFileAccess::Read);
    int64_t size = 0;
    if (fd < 0 || !HandleSize(fd, size)) {
      const int err = errno;
      if (fd >= 0) CloseFileHandle(fd);
      throw Exception(WrapMessage(
          StrFormat("Ошибка при определении размера файла \"%s\". Не удалось открыть файл.", name.c_str()),
          keelson::ErrorMessage(err)));
    }
    CloseFileHandle(fd);
    sizes.push_back(size);
    total += size;
  }
  // The merged bytes are copied through a mapped view: their space is taken
  // first, so that a full disk is this failure and not a fault at the copy.
  try {
    ReserveFileSpace(target, uint64_t(start), uint64_t(total - start));
  } catch (const ESystemError& e) {
    throw Exception(WrapMessage(mapFailure, keelson::ErrorMessage(int(e.Code()))));
  }
  int64_t offset = start;
  size_t merged = 0;
  try {
    for (; merged < FSiblings.size(); ++merged) {
      MoveSiblingDataToMainFile(target, FSiblings[merged], offset, sizes[merged]);
      RemoveQuietly(FSiblings[merged]);
      offset += sizes[merged];
    }
  } catch (...) {
    // The file keeps what was merged, in order, and nothing after it; the
    // siblings not merged stay for another flush.
    if (!SetHandleEnd(target, offset)) {
      // Nothing more can be done here; the failure below is what is reported.
    }
    FSiblings.erase(FSiblings.begin(), FSiblings.begin() + static_cast<int64_t>(merged));
    throw;
  }
  FSiblings.clear();
  MoveHandleToEnd(target);
}

void BufferWriter::MoveSiblingDataToMainFile(int target, const std::string& sibling, int64_t offset, int64_t size) {
  if (size <= 0) return;
  int fd = OpenFileHandle(sibling, TFileAccess::Read);
  char* src = fd < 0 ? nullptr : MapFileView(fd, 0, static_cast<size_t>(size), TFileViewAccess::ReadAtOnce);
  if (!src) {
    const int err = errno;
    if (fd >= 0) CloseFileHandle(fd);
    throw Exception(WrapMessage(StrFormat("Не удалось спроецировать блок tmp файла в память \"%s\".", sibling.c_str()),
                                keelson::ErrorMessage(err)));
  }
  const int64_t g = keelson::AllocationGranularity();
  const int64_t base = offset / g * g;
  const size_t viewLen = static_cast<size_t>(offset - base + size);
  char* dst = MapFileView(target, base, viewLen, TFileViewAccess::ReadWrite);
  bool ok = true;
  int err = 0;
  if (dst) {
    std::memcpy(dst + (offset - base), src, static_cast<size_t>(size));
    UnmapMemory(dst, viewLen);
  } else if (!WriteAllAt(target, src, size, offset)) {
    // A target the owner opened for writing only cannot be mapped; it is
    // written instead, and only when that fails too is the merge refused.
    ok = false;
    err = errno;
  }
  UnmapMemory(src, static_cast<size_t>(size));
  CloseFileHandle(fd);
  if (!ok)
    throw Exception(WrapMessage(StrFormat("Не удалось спроецировать блок файла в память \"%s\".", FFileName.c_str()),
                                keelson::ErrorMessage(err)));
}

}  // namespace zavek
