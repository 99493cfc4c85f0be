#pragma once
// The block reader of the buffer library as the program sees it. The library
// Keelson implements it; the program obtains readers only through the
// library's factory "TFileBufferManagerCreate" (BufferLibrary.h), calls their
// virtual operations, sets the log hook and the block-release event, reads the
// file table FileInfos, and deletes them through the virtual destructor,
// which runs inside the library.
//
// A reader hands out direct pointers into memory-mapped windows (blocks) of
// its files, addressed by file index and byte offset. A pointer stays valid
// until its block is released (replacement, BlockRelease, ReleaseBlocks,
// Close, and FileSizeUp for a block shorter than the block size, which
// ends at the old end of the file); OnBlckDel announces each release. A reader has no lock:
// one thread at a time.
#include <cstdint>
#include <string>
#include <utility>

#include "datafiles/BufferTypes.h"
#include "datafiles/FileBufferFileInfos.h"

namespace zavek {

class TFileBufferManager {
 protected:
  int64_t FBufSize = 0;  // always a whole number of blocks
  int32_t FBlkSize = 0;
  TFileBufferReadMode FReadMod = fbmReadSequence;
  TFileBufferStatus FBufStat = fbsClose;
  TFileBufferOpenMode FOpenMod = fbomRead;
  TFileBifferBlockDelEvent FOnBlckDel;

 public:
  TFileBufferFileInfos FileInfos;  // one description per file index
  TLogMsgAdd LogMsgAdd = nullptr;

  TFileBufferManager() = default;
  TFileBufferManager(const TFileBufferManager&) = delete;
  TFileBufferManager& operator=(const TFileBufferManager&) = delete;
  virtual ~TFileBufferManager() = default;

  // Rounds to whole blocks and caps by free memory; allowed in every state.
  virtual void SetBuffSize(int64_t NewSize) = 0;
  // Only while closed.
  virtual void SetBlockSize(int32_t Value) = 0;
  // Only while closed; sets the mode's block and buffer sizes.
  virtual void SetReadMode(TFileBufferReadMode Value) = 0;
  // In read-write mode, creates the file when it does not exist.
  virtual void CreateDestFile(const std::string& FName) = 0;
  // Takes a new file set (names separated by line breaks) and opens.
  virtual void OpenFileName(const std::string& Files, TFileBufferOpenMode OpMode) = 0;
  // Takes one file the caller opened, read only; the caller keeps the handle.
  virtual void OpenFileHndl(TFileHandle FHndl, const std::string& FName) = 0;
  // Grows the current file to at least NewSize bytes (read-write mode); whole
  // blocks stay mapped.
  virtual void FileSizeUp(int64_t NewSize) = 0;
  // Makes the least recently used block one that may be released; false when
  // every mapped block is permanent.
  virtual bool SkipLastPermBlock() = 0;
  virtual void Open() = 0;
  // Releases every block and closes every file.
  virtual void Close() = 0;
  // The block at this address is never released by the replacement.
  virtual void PermBlckAdd(char* BPtr) = 0;
  virtual void PermBlckDel(char* BPtr) = 0;
  // Unmaps the block at this address.
  virtual void BlockRelease(char* BPtr) = 0;
  virtual void ReleaseBlocks(int32_t FIndx) = 0;
  // GetDataPtr(0, FOffset, DPtr, DLen).
  virtual void GetDataPtr(int64_t FOffset, char*& DPtr, int32_t& DLen) = 0;
  // The address of the byte at FOffset of file FIndx and the number of bytes
  // readable from there to the end of its block.
  virtual void GetDataPtr(int32_t FIndx, int64_t FOffset, char*& DPtr, int32_t& DLen) = 0;

  int64_t BuffSize() const { return FBufSize; }
  int32_t BlockSize() const { return FBlkSize; }
  TFileBufferReadMode ReadMode() const { return FReadMod; }
  TFileBufferStatus BuffStat() const { return FBufStat; }
  TFileBufferOpenMode OpenMode() const { return FOpenMod; }
  const TFileBifferBlockDelEvent& OnBlckDel() const { return FOnBlckDel; }
  void SetOnBlckDel(TFileBifferBlockDelEvent Value) { FOnBlckDel = std::move(Value); }
};

}  // namespace zavek
