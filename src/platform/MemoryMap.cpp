#include "platform/MemoryMap.h"

#include <sys/mman.h>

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

}  // namespace zavek
