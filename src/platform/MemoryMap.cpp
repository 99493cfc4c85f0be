#include "platform/MemoryMap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zavek {

char* MapAnonymousMemory(size_t length) {
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

void AdviseLargePages(void* p, size_t length) { ::madvise(p, length, MADV_HUGEPAGE); }

char* MapFileView(int handle, int64_t offset, size_t length, TFileViewAccess access) {
  int prot = PROT_READ;
  int flags = MAP_SHARED;
  switch (access) {
    case TFileViewAccess::Read: break;
    case TFileViewAccess::ReadWrite: prot |= PROT_WRITE; break;
    case TFileViewAccess::ReadAtOnce: flags = MAP_PRIVATE | MAP_POPULATE; break;
  }
  void* p = ::mmap(nullptr, length, prot, flags, handle, static_cast<off_t>(offset));
  return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

bool UnmapMemory(void* p, size_t length) { return ::munmap(p, length) == 0; }

void ReleaseViewPages(const void* p, size_t length) {
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + length) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void PrefaultViewPages(const void* p, size_t length) {
#ifdef MADV_POPULATE_READ
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(p) + length;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_READ);
#else
  (void)p;
  (void)length;
#endif
}

}  // namespace zavek
