#pragma once
// Counts the program's heap allocations, for the benchmarks that report
// allocations per record or finding: read gAllocations before and after the
// timed loop. It replaces the global operators, so exactly one source file
// of a benchmark program includes it.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<uint64_t> gAllocations{0};

// The replaced operators pair malloc with free themselves; g++ cannot see
// that the delete it checks belongs to this new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The library's no-throw forms (std::stable_sort's scratch buffer) must come
// from the same heap as the frees above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
