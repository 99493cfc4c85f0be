#pragma once
// The buffer library's block reader. Each file of the set is read through
// memory-mapped windows (blocks) of a fixed, aligned size, mapped on demand;
// at most a buffer's worth of blocks is mapped at a time, and when the buffer
// is full the least recently used block that is not permanent goes first. In
// read-write mode missing files are created and a file grows when a caller
// asks for an offset beyond its end (the program's index files work so).
//
// Sequential mode keeps one large block; random mode keeps as many smaller
// blocks as 75% of the free physical memory allows. A read-only sequential
// reader fills its window with one read into a private buffer that it reuses
// instead of mapping the file: every byte of such a window is read once, and
// user access to freshly mapped file pages costs far more than the copy (it
// reached a fifth of the speed of read(2) on the machines measured). The
// window behaves the same to callers: valid until the block is released. The
// buffer outlives its reader: the thread keeps the last one for its next
// reader (one a thread, never shared between threads), so a parse of many
// files maps and zeroes no fresh window per file.
#include <cstdint>
#include <string>
#include <vector>

#include "buffers/BlockManager.h"
#include "datafiles/FileBufferManager.h"

namespace zavek {

class FileBuffManager final : public TFileBufferManager {
 public:
  // Block size of the sequential and the random mode, before rounding to the
  // allocation granularity.
  static constexpr int32_t kSequenceBlockSize = 10000000;
  static constexpr int32_t kRandomBlockSize = 1000000;
  // The largest block: 10,000,000 rounded down to the granularity.
  static int32_t MaxBlockSize();
  // The most a reader's file may grow by in one step, before rounding.
  static constexpr int64_t kMaxGrowStep = 1000000000;

  FileBuffManager(const std::string& FileNames, TFileBufferOpenMode OpenMode);
  ~FileBuffManager() override;

  void SetBuffSize(int64_t NewSize) override;
  void SetBlockSize(int32_t Value) override;
  void SetReadMode(TFileBufferReadMode Value) override;
  void CreateDestFile(const std::string& FName) override;
  void OpenFileName(const std::string& Files, TFileBufferOpenMode OpMode) override;
  void OpenFileHndl(TFileHandle FHndl, const std::string& FName) override;
  void FileSizeUp(int64_t NewSize) override;
  bool SkipLastPermBlock() override;
  void Open() override;
  void Close() override;
  void PermBlckAdd(char* BPtr) override;
  void PermBlckDel(char* BPtr) override;
  // Announces the release, unmaps the block and forgets it, so that the
  // address is never handed out again.
  void BlockRelease(char* BPtr) override;
  void ReleaseBlocks(int32_t FIndx) override;
  void GetDataPtr(int64_t FOffset, char*& DPtr, int32_t& DLen) override;
  void GetDataPtr(int32_t FIndx, int64_t FOffset, char*& DPtr, int32_t& DLen) override;

  const FBBlockManager& Blocks() const { return FBlocks; }

 private:
  void SetFilesText(const std::string& FileNames);
  void OpenFName(int32_t FIndx);
  void OpenFMapp(int32_t FIndx);
  // OnBlckDel, unmap, drop the descriptor.
  void ReleaseBlock(FBBlockInfo* block);
  void MapBlock(int32_t FIndx, TFileBufferFileInfo& file, int64_t base, int64_t len, char*& address);
  bool CopiesBlocks() const { return FOpenMod == fbomRead && FReadMod == fbmReadSequence; }
  // A private window buffer of FBlkSize bytes; nullptr with errno when none.
  char* TakeBuffer();
  void GiveBuffer(char* buffer);
  void FreeSpareBuffers();
  void LogWarning(const std::string& text) const;
  std::string MemoryState() const;

  FBBlockManager FBlocks;
  std::vector<char*> FSpareBuffers;  // window buffers of FSpareSize bytes not in use
  int64_t FSpareSize = 0;
};

}  // namespace zavek
