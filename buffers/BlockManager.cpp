/*
 * Keeps the books on which file blocks are mapped, over a pool of descriptors with a set size.
 * FBBlockInfos owns the descriptors, and FBBlockManager points to them from a stack of free ones,
 * an index sorted by file and offset, and a linked list running from FHead to FTail. BlockInfoAdd
 * moves a descriptor from the stack into the index and the list, and BlockInfoDel takes it back. A
 * null Address marks a descriptor as free, and FMappedCount is the number of index entries in use,
 * so both must change in step with the rest.
 */
#include "buffers/BlockManager.h"

#include <algorithm>

#include "datafiles/FileBufferManager.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

// ---- FBBlockInfos -------------------------------------------------------------

void FBBlockInfos::Init(size_t n) {
  // Each descriptor has its own allocation, so pointers to it survive growth and reordering of the
  // vector. Clearing destroys them all, so the manager must rebuild its stack, index and list
  // afterwards.
  FItems.clear();
  FItems.reserve(n);
  for (size_t i = 0; i < n; ++i) FItems.push_back(std::make_unique<FBBlockInfo>());
}

FBBlockInfo* FBBlockInfos::Add() {
  FItems.push_back(std::make_unique<FBBlockInfo>());
  return FItems.back().get();
}

void FBBlockInfos::Reset() {
  for (auto& item : FItems) item->Reset();
}

// Gathers used descriptors at the front by swapping, without keeping their order: [A, -, B, -, C]
// becomes [A, C, B, -, -]. Only the owning pointers move. The empty check keeps size() - 1 from
// wrapping.
void FBBlockInfos::Pack() {
  if (FItems.empty()) return;
  size_t i = 0, j = FItems.size() - 1;
  while (true) {
    while (i < j && FItems[i]->Address) ++i;
    while (i < j && !FItems[j]->Address) --j;
    if (i >= j) break;
    std::swap(FItems[i], FItems[j]);
  }
}

void FBBlockInfos::Del(int64_t i) {
  if (i < 0 || static_cast<size_t>(i) >= FItems.size())
    throw Exception(StrFormat("Некорректный индекс блока %lld.", static_cast<long long>(i)));
  FItems.erase(FItems.begin() + i);
}

// Searches downwards from i, cut to the last index; a negative i or no used block gives -1.
int64_t FBBlockInfos::LastUsedBlckIndex(int64_t i) const {
  if (FItems.empty()) return -1;
  i = std::min<int64_t>(i, static_cast<int64_t>(FItems.size()) - 1);
  for (; i >= 0; --i)
    if (FItems[static_cast<size_t>(i)]->Address) return i;
  return -1;
}

// ---- FBBlockManager -----------------------------------------------------------

void FBBlockManager::Init(int32_t n) {
  FBlockCount = n > 0 ? static_cast<uint64_t>(n) : 0;
  FInfos.Init(FBlockCount);
  FIndex.assign(FBlockCount, FBBlockIndx{});
  FStack.assign(FBlockCount, nullptr);
  ResetBLM();
}

void FBBlockManager::ResetBLM() {
  FMappedCount = 0;
  FUsableCount = FBlockCount;
  // Must precede EmptStackRfr, which takes only descriptors with a null Address as free.
  FInfos.Reset();
  std::fill(FIndex.begin(), FIndex.end(), FBBlockIndx{});
  EmptStackRfr();
  FHead = FTail = nullptr;
  FPermanent.clear();
}

void FBBlockManager::EmptStackPsh(FBBlockInfo* info) {
  if (FStackCount >= FStack.size()) FStack.resize(FStackCount + 1);
  FStack[FStackCount++] = info;
}

FBBlockInfo* FBBlockManager::EmptStackPop() {
  if (FStackCount == 0) return nullptr;
  FBBlockInfo* info = FStack[--FStackCount];
  FStack[FStackCount] = nullptr;
  return info;
}

void FBBlockManager::EmptStackClr() {
  std::fill(FStack.begin(), FStack.end(), nullptr);
  FStackCount = 0;
}

void FBBlockManager::EmptStackRfr() {
  EmptStackClr();
  // Pushed from the end, so the lowest free index is popped first: with three free, 2, 1, 0 go in
  // and 0 comes out.
  for (size_t i = FInfos.Count(); i-- > 0;)
    if (!FInfos[i]->Address) EmptStackPsh(FInfos[i]);
}

// Address must not be null, or Pack and EmptStackRfr would take the block for a free one. Nothing
// is evicted here: with no free descriptor the call throws.
FBBlockInfo* FBBlockManager::BlockInfoAdd(int32_t FileIndx, int64_t Offset, char* Address, int64_t Length) {
  FBBlockInfo* info = EmptStackPop();
  if (!info) throw Exception("Сбой выделения памяти для блока данных.");
  info->FileIndx = FileIndx;
  info->Offset = Offset;
  info->Address = Address;
  info->Length = Length;
  try {
    // Throws on a file and offset already indexed; the descriptor then goes back to the stack.
    // FMappedCount rises only afterwards, because the insertion uses it as the end of the used
    // entries.
    BlockIndxAdd(info);
  } catch (...) {
    info->Reset();
    EmptStackPsh(info);
    throw;
  }
  ++FMappedCount;
  BlockRelsFst(info);
  if (FParent && FileIndx >= 0 && FileIndx < FParent->FileInfos.Count())
    FParent->FileInfos.Items[static_cast<size_t>(FileIndx)]->BlockInc();
  return info;
}

void FBBlockManager::BlockInfoDel(FBBlockInfo* info) {
  try {
    BlockRelsDel(info);
    std::exception_ptr closeFailure;
    if (FParent && info->FileIndx >= 0 && info->FileIndx < FParent->FileInfos.Count()) {
      try {
        FParent->FileInfos.Items[static_cast<size_t>(info->FileIndx)]->BlockDec(FParent->FileInfos.IndexCur);
      } catch (...) {
        // The descriptor is given back all the same; the failure is reported
        // once the bookkeeping is whole again.
        closeFailure = std::current_exception();
      }
    }
    // The index entry is found by FileIndx and Offset, so this precedes Reset, and FMappedCount
    // must still include the block.
    BlockIndxDel(info);
    info->Reset();
    EmptStackPsh(info);
    --FMappedCount;
    // The block is already gone when this failure reaches the caller, so the deletion must not be
    // repeated.
    if (closeFailure) std::rethrow_exception(closeFailure);
  } catch (...) {
    RaiseWrapped("Ошибка при удалении информации блоке из списка в FBBlockManager::BlockInfoDel().");
  }
}

// An end of the list moves only if it is this block, so an unlinked descriptor changes nothing.
void FBBlockManager::BlockRelsDel(FBBlockInfo* info) {
  if (info->Prev)
    info->Prev->Next = info->Next;
  else if (FHead == info)
    FHead = info->Next;
  if (info->Next)
    info->Next->Prev = info->Prev;
  else if (FTail == info)
    FTail = info->Prev;
  info->Prev = info->Next = nullptr;
}

// The block must be unlinked first, or its old neighbours would keep pointing to it.
void FBBlockManager::BlockRelsFst(FBBlockInfo* info) {
  info->Prev = nullptr;
  info->Next = FHead;
  if (FHead) FHead->Prev = info;
  FHead = info;
  if (!FTail) FTail = info;
}

// Binary search over the used entries; if nothing is found, position is where the key belongs.
// With (0,0), (0,4096), (1,0), a search for (0,8192) gives false and 2.
bool FBBlockManager::FindIndxByOffset(int32_t FileIndx, int64_t Offset, int64_t& position) const {
  int64_t lo = 0, hi = static_cast<int64_t>(FMappedCount) - 1;
  bool found = false;
  while (lo <= hi) {
    int64_t mid = (lo + hi) / 2;
    const FBBlockIndx& e = FIndex[static_cast<size_t>(mid)];
    if (e.FileIndx < FileIndx || (e.FileIndx == FileIndx && e.Offset < Offset)) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (e.FileIndx == FileIndx && e.Offset == Offset) {
        found = true;
        // With hi at mid - 1 this ends the loop and leaves position on the match.
        lo = mid;
      }
    }
  }
  position = lo;
  return found;
}

void FBBlockManager::BlockIndxAdd(FBBlockInfo* info) {
  int64_t position;
  if (FindIndxByOffset(info->FileIndx, info->Offset, position))
    throw Exception("Указанный индекс уже присутствует в списке индексов.");
  BlockIndxIns(info, position);
}

// Needs a spare slot at the end. With 3 entries and position 1, entries 1 and 2 move to 2 and 3,
// last one first since the ranges overlap. The caller raises FMappedCount.
void FBBlockManager::BlockIndxIns(FBBlockInfo* info, int64_t position) {
  const uint64_t pos = static_cast<uint64_t>(position);
  if (FMappedCount >= FIndex.size())
    throw Exception(StrFormat("Обнаружена попытка сдвинуть блоки за границы массива. FCount: %llu, FCapacity: %llu.",
                              static_cast<unsigned long long>(FMappedCount),
                              static_cast<unsigned long long>(FBlockCount)));
  if (pos < FMappedCount)
    std::move_backward(FIndex.begin() + position, FIndex.begin() + static_cast<int64_t>(FMappedCount),
                       FIndex.begin() + static_cast<int64_t>(FMappedCount) + 1);
  FIndex[pos] = FBBlockIndx{info->FileIndx, info->Offset, info};
}

void FBBlockManager::BlockIndxDel(FBBlockInfo* info) {
  int64_t position;
  if (!FindIndxByOffset(info->FileIndx, info->Offset, position))
    throw Exception("Блок с указанным смещением не найден в индексе.");
  auto used = FIndex.begin() + static_cast<int64_t>(FMappedCount);
  // Closes the gap, then blanks the last used slot so no stale pointer stays there; the caller
  // lowers FMappedCount.
  std::move(FIndex.begin() + position + 1, used, FIndex.begin() + position);
  *(used - 1) = FBBlockIndx{};
}

void FBBlockManager::ResizeIndexAndStack(uint64_t n) {
  FIndex.resize(n, FBBlockIndx{});
  FStack.resize(n, nullptr);
  if (FStackCount > n) FStackCount = n;
}

void FBBlockManager::BlockCountSet(uint64_t n) {
  try {
    if (n == 0) throw Exception(StrFormat("Некорректное количество блоков %llu.", static_cast<unsigned long long>(n)));
    if (n == FBlockCount) return;
    // With nothing mapped the pool is simply rebuilt, which also empties the permanent list.
    if (FMappedCount == 0) {
      FBlockCount = n;
      FInfos.Init(n);
      FIndex.assign(n, FBBlockIndx{});
      FStack.assign(n, nullptr);
      ResetBLM();
      return;
    }
    // A lower usable count caps the request: 100 blocks, 60 usable and 80 asked for gives 60, so
    // this case can only shrink the pool.
    if (FUsableCount < FBlockCount) n = std::min(n, FUsableCount);
    if (FPermanent.size() > n)
      throw Exception(StrFormat("Количество перманентных блоков %llu превышает общее количество блоков %llu.",
                                static_cast<unsigned long long>(FPermanent.size()),
                                static_cast<unsigned long long>(n)));
    if (n > FBlockCount) {
      ResizeIndexAndStack(n);
      for (uint64_t i = FBlockCount; i < n; ++i) EmptStackPsh(FInfos.Add());
    } else if (n < FBlockCount) {
      // Releases from the tail until enough blocks are gone or SkipLastPermBlock returns false.
      while (FMappedCount > n && FTail) {
        if (!FParent || !FParent->SkipLastPermBlock()) break;
        // The reader announces the release, unmaps the block and gives its
        // descriptor back (BlockInfoDel).
        FParent->BlockRelease(FTail->Address);
      }
      // Blocks still mapped raise the target: if 10 were asked for and 12 remain, the count
      // becomes 12.
      if (FMappedCount > n) n = FMappedCount;
      // Moves the used descriptors below n, so that cutting the end destroys only free ones.
      FInfos.Pack();
      ResizeIndexAndStack(n);
      // The stack may point to descriptors about to be destroyed, so it is emptied first and
      // refilled from the survivors.
      EmptStackClr();
      for (size_t i = FInfos.Count(); i-- > n;) {
        if (FInfos[i]->Address) throw Exception("Обнаружено удаление непустого блока.");
      }
      FInfos.Truncate(n);
      for (size_t i = FInfos.Count(); i-- > 0;)
        if (!FInfos[i]->Address) EmptStackPsh(FInfos[i]);
    }
    FBlockCount = FUsableCount = n;
  } catch (...) {
    RaiseWrapped("Ошибка изменения количества блоков в FBBlockManager::BlockCountSet().");
  }
}

void FBBlockManager::PermBlckAdd(char* address) {
  // Each address is held once, so the size compared in BlockCountSet counts distinct blocks and
  // one PermBlckDel undoes repeated adds.
  if (!IsPermanent(address)) FPermanent.push_back(address);
}

void FBBlockManager::PermBlckDel(char* address) {
  FPermanent.erase(std::remove(FPermanent.begin(), FPermanent.end(), address), FPermanent.end());
}

bool FBBlockManager::IsPermanent(const char* address) const {
  return std::find(FPermanent.begin(), FPermanent.end(), address) != FPermanent.end();
}

// Walks the list from the tail, so the cost grows with the number of mapped blocks; an unknown
// address gives null.
FBBlockInfo* FBBlockManager::FindByAddress(const char* address) const {
  for (FBBlockInfo* b = FTail; b; b = b->Prev)
    if (b->Address == address) return b;
  return nullptr;
}

}  // namespace zavek
