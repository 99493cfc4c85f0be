#include "Common/propstream/LocalHeap.h"

#include <cstring>

namespace zavek {

void TLocalHeap::SetBlockSize(int32_t value) {
  if (value < 32) value = 32;
  FBlockSize = (value + 31) / 32 * 32;
}

void* TLocalHeap::GetMem(int32_t memSize) {
  if (memSize <= 0) return nullptr;
  if (!FBlocks.empty()) {
    TBlock& last = FBlocks.back();
    if (last.Size - last.Used >= memSize) {
      std::byte* p = last.Data.get() + last.Used;
      last.Used += memSize;
      FUsedMemory += memSize;
      return p;
    }
  }
  TBlock block;
  block.Size = memSize > FBlockSize ? (memSize + 4095) / 4096 * 4096 : FBlockSize;
  block.Data.reset(new std::byte[static_cast<size_t>(block.Size)]);
  std::memset(block.Data.get(), 0, static_cast<size_t>(block.Size));
  block.Used = memSize;
  std::byte* p = block.Data.get();
  FBlocks.push_back(std::move(block));
  FUsedMemory += memSize;
  return p;
}

void TLocalHeap::Clear() {
  for (auto it = FFinalizers.rbegin(); it != FFinalizers.rend(); ++it) it->Destroy(it->Object);
  FFinalizers.clear();
  FBlocks.clear();
  FUsedMemory = 0;
}

}  // namespace zavek
