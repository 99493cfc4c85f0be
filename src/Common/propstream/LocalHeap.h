#pragma once
// A bump allocator for many small pieces that live and die together: pieces
// come zero-filled from large blocks, one after another without alignment,
// and are released only all at once. No bookkeeping per piece, no reuse.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zavek {

class TLocalHeap {
 public:
  TLocalHeap() = default;
  ~TLocalHeap() { Clear(); }
  TLocalHeap(const TLocalHeap&) = delete;
  TLocalHeap& operator=(const TLocalHeap&) = delete;

  int32_t BlockSize() const { return FBlockSize; }
  // Below 32 becomes 32; other sizes are rounded up to a multiple of 32.
  void SetBlockSize(int32_t value);

  // A zero-filled piece of memSize bytes, or nullptr for a size of 0 or less.
  // The piece lives until Clear or the heap's end.
  void* GetMem(int32_t memSize);

  // Builds a T in a piece of the heap. Its destructor runs at Clear; the
  // memory stays in the heap until then.
  template <class T, class... Args>
  T* CreateObject(Args&&... args);

  void Clear();
  int32_t UsedMemory() const { return FUsedMemory; }
  // Block size times the number of blocks.
  int64_t AllocatedMemory() const { return static_cast<int64_t>(FBlockSize) * static_cast<int64_t>(FBlocks.size()); }
  size_t BlockCount() const { return FBlocks.size(); }
  // The size of block i; for tests and statistics.
  int32_t BlockBytes(size_t i) const { return FBlocks[i].Size; }

 private:
  struct TBlock {
    int32_t Size = 0;
    int32_t Used = 0;
    std::unique_ptr<std::byte[]> Data;
  };
  struct TFinalizer {
    void* Object;
    void (*Destroy)(void*);
  };

  int32_t FUsedMemory = 0;
  std::vector<TBlock> FBlocks;
  int32_t FBlockSize = 8192;
  std::vector<TFinalizer> FFinalizers;
};

template <class T, class... Args>
T* TLocalHeap::CreateObject(Args&&... args) {
  void* p = GetMem(static_cast<int32_t>(sizeof(T)));
  // Pieces are packed without alignment; objects need theirs.
  if (reinterpret_cast<uintptr_t>(p) % alignof(T) != 0) {
    p = GetMem(static_cast<int32_t>(sizeof(T) + alignof(T)));
    p = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + alignof(T) - 1) & ~(uintptr_t{alignof(T)} - 1));
  }
  T* obj = new (p) T(std::forward<Args>(args)...);
  if constexpr (!std::is_trivially_destructible_v<T>)
    FFinalizers.push_back({obj, [](void* o) { static_cast<T*>(o)->~T(); }});
  return obj;
}

}  // namespace zavek
