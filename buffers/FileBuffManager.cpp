#include "buffers/FileBuffManager.h"

#include <algorithm>
#include <cerrno>

#include "buffers/SystemQueries.h"
#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "platform/MemoryMap.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

using keelson::AllocationGranularity;

constexpr const char kBadOffset[] = "Запрос данных по некорректному смещению.";
constexpr const char kNoBlockAddress[] = "Сбой сохранения блоков. Не определен адрес блока. Странная ошибка.";
constexpr const char kBlockAllocFailure[] = "Сбой выделения памяти для блока данных.";

long long LL(int64_t v) { return static_cast<long long>(v); }

// Reads the whole window; a file that became shorter meanwhile is a failure,
// never a window with bytes that were not read.
void ReadWindow(int fd, char* buffer, int64_t len, int64_t offset) {
  if (!ReadHandleAtWhole(fd, buffer, static_cast<size_t>(len), offset)) keelson::RaiseLastOSError();
}

// Reserves the bytes [offset, offset + length) of the file; false when the
// file system has no room for them.
bool TryReserve(int fd, int64_t offset, int64_t length) {
  try {
    ReserveFileSpace(fd, uint64_t(offset), uint64_t(length));
    return true;
  } catch (const ESystemError& e) {
    if (e.Code() != ENOSPC) throw;
    return false;
  }
}

// The free space of the file system that holds the file, for a message; -1
// when it cannot be learnt.
int64_t FreeSpaceOf(int fd) {
  try {
    return int64_t(FreeDiskSpace(fd));
  } catch (const ESystemError&) {
    return -1;
  }
}

// The window buffer a thread's last sequential reader left behind, for the
// next reader on that thread: a parse opens a reader per file, and a fresh
// buffer costs a mapping, its first-touch faults and the zeroing of every
// large page before the first byte is read. Only this thread touches it, so
// it needs no lock; it goes when the thread ends. One buffer is kept at most,
// so an idle thread holds no more than one window.
class TThreadSpareWindow {
 public:
  TThreadSpareWindow() = default;
  TThreadSpareWindow(const TThreadSpareWindow&) = delete;
  TThreadSpareWindow& operator=(const TThreadSpareWindow&) = delete;
  ~TThreadSpareWindow() {
    if (FBuffer) UnmapMemory(FBuffer, static_cast<size_t>(FSize));
  }

  // The kept buffer when it has this size (it is no longer kept), else nullptr.
  char* Take(int64_t size) {
    if (!FBuffer || FSize != size) return nullptr;
    char* buffer = FBuffer;
    FBuffer = nullptr;
    return buffer;
  }
  // Keeps the buffer when none is kept; false when the caller must free it.
  bool Keep(char* buffer, int64_t size) {
    if (FBuffer) return false;
    FBuffer = buffer;
    FSize = size;
    return true;
  }

 private:
  char* FBuffer = nullptr;
  int64_t FSize = 0;
};

TThreadSpareWindow& ThreadSpareWindow() {
  thread_local TThreadSpareWindow spare;
  return spare;
}

}  // namespace

int32_t FileBuffManager::MaxBlockSize() {
  const int32_t g = AllocationGranularity();
  return kSequenceBlockSize / g * g;
}

FileBuffManager::FileBuffManager(const std::string& FileNames, TFileBufferOpenMode OpenMode) : FBlocks(this) {
  FBlkSize = 0;
  FBufStat = fbsClose;
  FOpenMod = OpenMode;
  SetReadMode(fbmReadSequence);
  FileInfos.Init();
  if (!FileNames.empty()) SetFilesText(FileNames);
}

FileBuffManager::~FileBuffManager() {
  try {
    Close();
  } catch (...) {
    // Nobody to tell: the views and descriptors go with the process anyway.
  }
  FreeSpareBuffers();
  FileInfos.Init();
}

void FileBuffManager::SetFilesText(const std::string& FileNames) {
  TProcessFileInfos names;
  names.PrepByFiles(FileNames);
  names.Check(FOpenMod);
  FileInfos.PrepByFiles(names);
}

// ---- sizes and modes ----------------------------------------------------------

void FileBuffManager::SetReadMode(TFileBufferReadMode Value) {
  if (FBufStat != fbsClose) throw Exception("Запрещено менять режим чтения после инициализации BufferManager.");
  FReadMod = Value;
  if (Value == fbmReadRundom) {
    SetBlockSize(kRandomBlockSize);
    SetBuffSize(static_cast<int64_t>(FreeVirtualMemory()));
  } else {
    SetBlockSize(kSequenceBlockSize);
    SetBuffSize(FBlkSize);
  }
}

void FileBuffManager::SetBlockSize(int32_t Value) {
  try {
    // Blocks mapped by requests on a closed reader still carry the old size.
    if (FBufStat != fbsClose || FBlocks.MappedCount() > 0)
      throw Exception("Запрещено менять размер блока после инициализации BufferManager.");
    const int32_t g = AllocationGranularity();
    int32_t v = std::max(Value, g) / g * g;
    FBlkSize = std::min(v, MaxBlockSize());
    if (FSpareSize != FBlkSize) FreeSpareBuffers();
    if (FBufSize < FBlkSize) FBufSize = FBlkSize;
    SetBuffSize(FBufSize);
  } catch (...) {
    RaiseWrapped("Ошибка в FileBuffManager.SetBlockSize().");
  }
}

void FileBuffManager::SetBuffSize(int64_t NewSize) {
  try {
    if (NewSize <= 0) throw Exception(StrFormat("Некорректный размер буфера %lld.", LL(NewSize)));
    const int64_t blk = FBlkSize;
    int64_t size = std::max(NewSize, blk) / blk * blk;
    const int64_t avail = ScaleTrunc(static_cast<int64_t>(FreePhysMemory()), 0.75);
    if (size > avail) {
      size = avail / blk * blk;
      if (size <= 0)
        throw Exception(StrFormat(
            "Недостаточно памяти для выделения буфера под BufferManager (NewBuffSize %lld AvailableMem %lld).",
            LL(NewSize), LL(avail)));
    }
    FBlocks.BlockCountSet(static_cast<uint64_t>(size / blk));
    // The bookkeeping keeps the blocks still mapped and stays within the
    // blocks that could be mapped, so the size follows its count.
    FBufSize = static_cast<int64_t>(FBlocks.BlockCount()) * blk;
  } catch (...) {
    RaiseWrapped("Ошибка изменения размера буфера в FileBuffManager.SetBuffSize().");
  }
}

// ---- files ----------------------------------------------------------------------

void FileBuffManager::CreateDestFile(const std::string& FName) {
  if (FOpenMod != fbomReadWrite) return;
  if (FileKindOf(FName) != TFileKind::None) return;
  int fd = OpenFileHandle(FName, TFileAccess::WriteMade);
  if (fd < 0) {
    throw Exception(WrapMessage(StrFormat("Ошибка создания файла \"%s\" в FileBuffManager.CreateDestFile().", FName.c_str()),
                                keelson::ErrorMessage(errno)));
  }
  CloseFileHandle(fd);
}

void FileBuffManager::OpenFileName(const std::string& Files, TFileBufferOpenMode OpMode) {
  try {
    Close();
    if (Files.empty()) throw Exception("Имя файла (файлов) не определено.");
    FOpenMod = OpMode;
    SetFilesText(Files);
    FBufStat = fbsOpen;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка открытия буфера на файл(ы) \"%s\" в FileBuffManager.OpenFileName().", Files.c_str()));
  }
}

void FileBuffManager::OpenFileHndl(TFileHandle FHndl, const std::string& FName) {
  try {
    Close();
    if (FHndl == kNoFileHandle || FHndl == kInvalidFileHandle) throw Exception("Некорректный FileHandle.");
    FOpenMod = fbomRead;
    FileInfos.PrepByFileHandle(FHndl, FName);
    OpenFMapp(0);
    FBufStat = fbsOpen;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка открытия буфера по FileHandle для файла \"%s\" в FileBuffManager.OpenFileHndl().",
                           FName.c_str()));
  }
}

void FileBuffManager::Open() {
  try {
    if (FileInfos.Count() == 0) throw Exception("Не указан читаемый файл (файлы).");
    Close();
    FBufStat = fbsOpen;
  } catch (...) {
    RaiseWrapped("Ошибка открытия BufferManager-а в FileBuffManager.Open().");
  }
}

void FileBuffManager::Close() {
  // Also on a closed reader: requests made before opening may have mapped
  // blocks, which must not outlive it.
  try {
    FBufStat = fbsClose;
    for (FBBlockInfo* b = FBlocks.Head(); b;) {
      FBBlockInfo* next = b->Next;
      if (!b->Address) throw Exception(kNoBlockAddress);
      ReleaseBlock(b);
      b = next;
    }
    FileInfos.CloseFiles();
    FBlocks.ResetBLM();
  } catch (...) {
    RaiseWrapped("Ошибка освобождения буферов файлов в FileBuffManager.Close().");
  }
}

void FileBuffManager::OpenFName(int32_t FIndx) {
  TFileBufferFileInfo& file = *FileInfos.Items[static_cast<size_t>(FIndx)];
  try {
    file.CloseFile();
    CreateDestFile(file.FileName);
    int fd = OpenFileHandle(file.FileName, FOpenMod == fbomReadWrite ? TFileAccess::ReadWrite : TFileAccess::Read);
    if (fd < 0) keelson::RaiseLastOSError();
    file.FileHndl = static_cast<TFileHandle>(fd);
    file.FAuClose = true;
    if (!HandleSize(fd, file.FileSize)) throw Exception("Ошибка определения размера файла.");
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка открытия файла \"%s\" в FileBuffManager.OpenFName().", file.FileName.c_str()));
  }
}

void FileBuffManager::OpenFMapp(int32_t FIndx) {
  TFileBufferFileInfo& file = *FileInfos.Items[static_cast<size_t>(FIndx)];
  try {
    if (file.FileHndl == kNoFileHandle || file.FileHndl == kInvalidFileHandle ||
        !IsOpenHandle(static_cast<int>(file.FileHndl)))
      throw Exception("Получен неверный хэндла файла.");
    if (file.FileSize == 0) return;
    int fd = DuplicateFileHandle(static_cast<int>(file.FileHndl));
    if (fd < 0) keelson::RaiseLastOSError();
    file.FMapHndl = static_cast<TFileHandle>(fd);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка создания отображения в память файла \"%s\" в FileBuffManager.OpenFMapp().",
                           file.FileName.c_str()));
  }
}

void FileBuffManager::FileSizeUp(int64_t NewSize) {
  if (FOpenMod == fbomRead) return;
  const int32_t cur_index = FileInfos.IndexCur;
  if (cur_index < 0 || cur_index >= FileInfos.Count()) return;
  TFileBufferFileInfo& file = *FileInfos.Items[static_cast<size_t>(cur_index)];
  try {
    // The size on disk counts, so a file not yet open is opened first.
    if (file.FileHndl == kNoFileHandle) OpenFName(cur_index);
    const int64_t cur = file.FileSize;
    if (cur >= NewSize) return;
    const int64_t b = FBlkSize;
    const int64_t need = NewSize - cur;
    const int64_t least = need - need % b + b;
    int64_t inc = std::max(least, cur - cur % b + b);
    inc = std::min(inc, kMaxGrowStep / b * b + b);
    if (cur + inc < NewSize)
      throw Exception(StrFormat("Из текущего размера %s исчисленным приращением %s не получить искомые %s.",
                                keelson::FormatThousands(cur).c_str(), keelson::FormatThousands(inc).c_str(),
                                keelson::FormatThousands(NewSize).c_str()));
    // A mapped block of the old last part is shorter than a block: it is
    // mapped again whole at its next request. Whole blocks stay mapped, so a
    // file that grows step by step (an index) keeps its working set.
    for (FBBlockInfo* b = FBlocks.Head(); b;) {
      FBBlockInfo* next = b->Next;
      if (b->FileIndx == cur_index && b->Length < FBlkSize) ReleaseBlock(b);
      b = next;
    }
    // The space is taken now, not at the first touch of a mapped page: on a
    // full disk that touch would kill the process. A step ahead that does not
    // fit falls back to what the request itself needs.
    const int fd = static_cast<int>(file.FileHndl);
    if (!TryReserve(fd, cur, inc)) {
      if (inc > least && TryReserve(fd, cur, least))
        inc = least;
      else
        throw Exception(WrapMessage(
            StrFormat("Недостаточно места на диске: файлу нужно еще %s байт, свободно %s байт.",
                      keelson::FormatThousands(least).c_str(), keelson::FormatThousands(FreeSpaceOf(fd)).c_str()),
            keelson::ErrorText(ENOSPC)));
    }
    file.FileSize += inc;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка увеличения размера файла \"%s\" в FileBuffManager.FileSizeUp().", file.FileName.c_str()));
  }
}

// ---- blocks ---------------------------------------------------------------------

bool FileBuffManager::SkipLastPermBlock() {
  FBBlockInfo* start = FBlocks.Tail();
  if (FBlocks.MappedCount() == 0 || !start || !start->Address || FBlocks.PermanentCount() == 0) return true;
  while (FBlocks.IsPermanent(FBlocks.Tail()->Address)) {
    FBBlockInfo* tail = FBlocks.Tail();
    FBlocks.BlockRelsDel(tail);
    FBlocks.BlockRelsFst(tail);
    if (FBlocks.Tail() == start) return false;
  }
  return true;
}

void FileBuffManager::PermBlckAdd(char* BPtr) { FBlocks.PermBlckAdd(BPtr); }

void FileBuffManager::PermBlckDel(char* BPtr) { FBlocks.PermBlckDel(BPtr); }

char* FileBuffManager::TakeBuffer() {
  if (!FSpareBuffers.empty()) {
    char* buffer = FSpareBuffers.back();
    FSpareBuffers.pop_back();
    return buffer;
  }
  FSpareSize = FBlkSize;
  if (char* kept = ThreadSpareWindow().Take(FSpareSize)) return kept;
  char* p = MapAnonymousMemory(static_cast<size_t>(FSpareSize));
  if (p) AdviseLargePages(p, static_cast<size_t>(FSpareSize));  // fewer page-table walks over the window
  return p;
}

void FileBuffManager::GiveBuffer(char* buffer) {
  if (FSpareBuffers.size() < FBlocks.BlockCount())
    FSpareBuffers.push_back(buffer);
  else
    UnmapMemory(buffer, static_cast<size_t>(FSpareSize));
}

void FileBuffManager::FreeSpareBuffers() {
  for (char* buffer : FSpareBuffers)
    if (!ThreadSpareWindow().Keep(buffer, FSpareSize)) UnmapMemory(buffer, static_cast<size_t>(FSpareSize));
  FSpareBuffers.clear();
}

void FileBuffManager::ReleaseBlock(FBBlockInfo* block) {
  if (FOnBlckDel) FOnBlckDel(block->FileIndx, block->Offset, block->Address);
  try {
    if (block->Copy)
      GiveBuffer(block->Address);
    else if (!UnmapMemory(block->Address, static_cast<size_t>(block->Length)))
      keelson::RaiseLastOSError();
  } catch (...) {
    RaiseWrapped("Ошибка освобождения блока памяти в TFileBufferManager.FileBuffManager().");
  }
  FBlocks.BlockInfoDel(block);
}

void FileBuffManager::BlockRelease(char* BPtr) {
  if (!BPtr) return;
  FBBlockInfo* block = FBlocks.FindByAddress(BPtr);
  if (!block) {
    try {
      keelson::RaiseOSError(EINVAL);
    } catch (...) {
      RaiseWrapped("Ошибка освобождения блока памяти в TFileBufferManager.FileBuffManager().");
    }
  }
  ReleaseBlock(block);
}

void FileBuffManager::ReleaseBlocks(int32_t FIndx) {
  try {
    for (FBBlockInfo* b = FBlocks.Head(); b;) {
      FBBlockInfo* next = b->Next;
      if (!b->Address) throw Exception(kNoBlockAddress);
      if (b->FileIndx == FIndx) ReleaseBlock(b);
      b = next;
    }
  } catch (...) {
    RaiseWrapped("Ошибка освобождения блока памяти в FileBuffManager.BlockRelease().");
  }
}

void FileBuffManager::LogWarning(const std::string& text) const {
  if (LogMsgAdd) LogMsgAdd(text, false, llBoth);
}

std::string FileBuffManager::MemoryState() const {
  return StrFormat("AvailVirtual: %lld  BlockSize: %d  BuffSize: %lld  BlocksCnt: %llu PermBlocksCnt: %llu",
                   LL(static_cast<int64_t>(FreeVirtualMemory())), FBlkSize, LL(FBufSize),
                   static_cast<unsigned long long>(FBlocks.UsableCount()),
                   static_cast<unsigned long long>(FBlocks.PermanentCount()));
}

void FileBuffManager::MapBlock(int32_t FIndx, TFileBufferFileInfo& file, int64_t base, int64_t len, char*& address) {
  while (true) {
    if (FBlocks.MappedCount() >= FBlocks.UsableCount()) {
      if (SkipLastPermBlock()) {
        ReleaseBlock(FBlocks.Tail());
      } else {
        LogWarning("Невозможно освободить блок памяти, все блоки являются перманентыми.\r\n(" + MemoryState() + ")");
        // Every descriptor holds a permanent block: there is none to take.
        if (FBlocks.StackCount() == 0) throw Exception(kBlockAllocFailure);
      }
    }
    if (file.FileHndl == kNoFileHandle) OpenFName(FIndx);
    if (file.FMapHndl == kNoFileHandle) OpenFMapp(FIndx);
    const int fd = static_cast<int>(file.FMapHndl);
    if (CopiesBlocks()) {
      if (char* buffer = TakeBuffer()) {
        try {
          ReadWindow(fd, buffer, len, base);
          FBlocks.BlockInfoAdd(FIndx, base, buffer, len)->Copy = true;
        } catch (...) {
          GiveBuffer(buffer);
          throw;
        }
        address = buffer;
        return;
      }
    } else {
      const TFileViewAccess access = FOpenMod == fbomReadWrite ? TFileViewAccess::ReadWrite : TFileViewAccess::Read;
      if (char* view = MapFileView(fd, base, static_cast<size_t>(len), access)) {
        try {
          FBlocks.BlockInfoAdd(FIndx, base, view, len);
        } catch (...) {
          UnmapMemory(view, static_cast<size_t>(len));
          throw;
        }
        address = view;
        return;
      }
    }
    const int err = errno;
    if (FBlocks.MappedCount() > FBlocks.PermanentCount()) {
      FBlocks.SetUsableCount(FBlocks.MappedCount());
      LogWarning("Невозможно выделить очередной блок памяти. Увеличение буфера остановлено.\r\n(" + MemoryState() +
                 StrFormat(" FileName: \"%s\".)\r\n", file.FileName.c_str()) + keelson::ErrorText(err));
      continue;
    }
    throw Exception(WrapMessage(kBlockAllocFailure, keelson::ErrorText(err)));
  }
}

void FileBuffManager::GetDataPtr(int64_t FOffset, char*& DPtr, int32_t& DLen) { GetDataPtr(0, FOffset, DPtr, DLen); }

void FileBuffManager::GetDataPtr(int32_t FIndx, int64_t FOffset, char*& DPtr, int32_t& DLen) {
  if (FIndx < FileInfos.IndexLow || FIndx > FileInfos.IndexHig)
    throw Exception(StrFormat("Некорректный индекс файла [%d] при фактических границах [%d..%d] в FileBuffManager.GetDataPtr().",
                              FIndx, FileInfos.IndexLow, FileInfos.IndexHig));
  FileInfos.IndexCur = FIndx;
  TFileBufferFileInfo& file = *FileInfos.Items[static_cast<size_t>(FIndx)];
  try {
    if (FOffset < 0) throw Exception(kBadOffset);
    if (FOffset >= file.FileSize) {
      if (FOpenMod != fbomReadWrite) throw Exception(kBadOffset);
      FileSizeUp(FOffset + 1);
    }
    const int64_t base = FOffset - FOffset % FBlkSize;
    if (FBBlockInfo* hit = FBlocks.Find(FIndx, base)) {
      if (hit != FBlocks.Head()) {
        FBlocks.BlockRelsDel(hit);
        FBlocks.BlockRelsFst(hit);
      }
      DPtr = hit->Address + (FOffset - base);
      DLen = static_cast<int32_t>(hit->Length - (FOffset - base));
      return;
    }
    const int64_t len = std::min<int64_t>(FBlkSize, file.FileSize - base);
    char* address = nullptr;
    MapBlock(FIndx, file, base, len, address);
    DPtr = address + (FOffset - base);
    DLen = static_cast<int32_t>(len - (FOffset - base));
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в FileBuffManager.GetDataPtr() при получении данных из файла \"%s\" по смещению %lld.",
                           file.FileName.c_str(), LL(FOffset)));
  }
}

}  // namespace zavek
