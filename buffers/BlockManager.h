#pragma once
// The bookkeeping of the mapped blocks of one reader: a fixed number of block
// descriptors, each free or describing one mapped block; a stack of the free
// ones; an index of the mapped blocks sorted by (file index, offset); a list
// of the mapped blocks in order of use, from whose tail the reader takes the
// block to replace; and the addresses of the permanent blocks that the
// replacement skips. Nothing on the path of a block request allocates:
// descriptors are made only when the block count changes.
#include <cstdint>
#include <memory>
#include <vector>

namespace zavek {

class TFileBufferManager;

struct FBBlockInfo {
  int32_t FileIndx = 0;
  int64_t Offset = 0;        // a multiple of the block size
  char* Address = nullptr;   // first byte of the mapped view; nullptr = free
  int64_t Length = 0;        // mapped length: a view is unmapped by its length
  bool Copy = false;         // the window is a private copy, not a mapped view
  FBBlockInfo* Prev = nullptr;  // towards the most recently used end
  FBBlockInfo* Next = nullptr;  // towards the least recently used end

  void Reset() { *this = FBBlockInfo{}; }
};

struct FBBlockIndx {
  int32_t FileIndx = 0;
  int64_t Offset = 0;
  FBBlockInfo* Info = nullptr;
};

// The owning table of descriptors.
class FBBlockInfos {
 public:
  void Init(size_t n);
  FBBlockInfo* Add();
  void Reset();
  void Clear() { FItems.clear(); }
  // Every descriptor with an address ends up before every free one.
  void Pack();
  void Del(int64_t i);
  // The highest index <= i whose descriptor has an address, or -1.
  int64_t LastUsedBlckIndex(int64_t i) const;

  size_t Count() const { return FItems.size(); }
  FBBlockInfo* operator[](size_t i) const { return FItems[i].get(); }
  void Truncate(size_t n) { FItems.resize(n); }

 private:
  std::vector<std::unique_ptr<FBBlockInfo>> FItems;
};

class FBBlockManager {
 public:
  FBBlockManager() = default;
  explicit FBBlockManager(TFileBufferManager* parent) : FParent(parent) {}
  FBBlockManager(const FBBlockManager&) = delete;
  FBBlockManager& operator=(const FBBlockManager&) = delete;

  void SetParent(TFileBufferManager* parent) { FParent = parent; }

  void Init(int32_t n);
  void ResetBLM();

  void EmptStackPsh(FBBlockInfo* info);
  FBBlockInfo* EmptStackPop();
  void EmptStackClr();
  void EmptStackRfr();

  // Takes a descriptor for a newly mapped block: it becomes the most recently
  // used one, enters the index, and its file's block count grows.
  FBBlockInfo* BlockInfoAdd(int32_t FileIndx, int64_t Offset, char* Address, int64_t Length);
  // Gives up the descriptor of a released block.
  void BlockInfoDel(FBBlockInfo* info);

  void BlockRelsDel(FBBlockInfo* info);
  void BlockRelsFst(FBBlockInfo* info);

  bool FindIndxByOffset(int32_t FileIndx, int64_t Offset, int64_t& position) const;
  void BlockIndxAdd(FBBlockInfo* info);
  void BlockIndxIns(FBBlockInfo* info, int64_t position);
  void BlockIndxDel(FBBlockInfo* info);

  // Adds or removes descriptors, releasing least recently used blocks that are
  // not permanent when it shrinks; never below the blocks still mapped.
  void BlockCountSet(uint64_t n);

  void PermBlckAdd(char* address);
  void PermBlckDel(char* address);
  bool IsPermanent(const char* address) const;

  // The descriptor of a mapped block by its address, searched from the least
  // recently used end (where released blocks are found); nullptr when none.
  FBBlockInfo* FindByAddress(const char* address) const;
  // The mapped block of (file, offset); nullptr when it is not mapped.
  FBBlockInfo* Find(int32_t FileIndx, int64_t Offset) const {
    int64_t pos;
    return FindIndxByOffset(FileIndx, Offset, pos) ? FIndex[static_cast<size_t>(pos)].Info : nullptr;
  }

  uint64_t BlockCount() const { return FBlockCount; }
  uint64_t MappedCount() const { return FMappedCount; }
  uint64_t UsableCount() const { return FUsableCount; }
  void SetUsableCount(uint64_t n) { FUsableCount = n; }
  uint64_t StackCount() const { return FStackCount; }
  uint64_t PermanentCount() const { return FPermanent.size(); }
  FBBlockInfo* Head() const { return FHead; }
  FBBlockInfo* Tail() const { return FTail; }
  const FBBlockIndx& IndexEntry(size_t i) const { return FIndex[i]; }
  const FBBlockInfos& Infos() const { return FInfos; }

 private:
  void ResizeIndexAndStack(uint64_t n);

  TFileBufferManager* FParent = nullptr;
  FBBlockInfos FInfos;
  std::vector<FBBlockInfo*> FStack;
  uint64_t FStackCount = 0;
  uint64_t FBlockCount = 0;
  uint64_t FMappedCount = 0;
  uint64_t FUsableCount = 0;
  FBBlockInfo* FHead = nullptr;
  FBBlockInfo* FTail = nullptr;
  std::vector<char*> FPermanent;
  std::vector<FBBlockIndx> FIndex;
};

}  // namespace zavek
