#include "platform/Memory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/MemoryMap.h"

namespace zavek {

size_t MemoryPageSize() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

namespace {

// The first number of the line "<key> <number> kB" of a /proc file, in bytes.
bool ReadProcKb(const char* file, std::string_view key, uint64_t& bytes) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    uint64_t kb = 0;
    bool any = false;
    for (char c : line.substr(key.size())) {
      if (c >= '0' && c <= '9') {
        kb = kb * 10 + uint64_t(c - '0');
        any = true;
      } else if (any) {
        break;
      }
    }
    bytes = kb * 1024;
    return any;
  }
  return false;
}

}  // namespace

uint64_t AvailablePhysicalMemory() {
  uint64_t bytes = 0;
  if (ReadProcKb("/proc/meminfo", "MemAvailable:", bytes)) return bytes;
  struct sysinfo si{};
  if (sysinfo(&si) != 0) return 0;
  return (uint64_t(si.freeram) + uint64_t(si.bufferram)) * si.mem_unit;
}

uint64_t AvailableAddressSpace() {
  // the user half of the x86-64 address space, or the process's own limit
  uint64_t total = uint64_t(1) << 47;
  struct rlimit rl{};
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < total) total = rl.rlim_cur;
  uint64_t used = 0;
  ReadProcKb("/proc/self/status", "VmSize:", used);
  return used < total ? total - used : 0;
}

void TLargeBufferFree::operator()(char* p) const {
  if (p) UnmapMemory(p, Size);
}

TLargeBuffer AllocateLargeBuffer(size_t Size) {
  // A whole number of large pages: the system then places the buffer on a
  // large-page boundary, and no end of it falls back to small pages (tried:
  // a last, partial large page in small pages costs the pipeline more system
  // time in its faults than it saves the cutting of blocks in clearing).
  constexpr size_t kLargePage = size_t(2) << 20;
  const size_t want = Size == 0 ? 1 : Size;
  // Rounding up must not wrap around to a smaller buffer.
  if (want > SIZE_MAX - kLargePage) throw std::bad_alloc();
  const size_t mapped = (want + kLargePage - 1) / kLargePage * kLargePage;
  char* p = MapAnonymousMemory(mapped);
  if (!p) throw std::bad_alloc();
  AdviseLargePages(p, mapped);
  return TLargeBuffer(p, TLargeBufferFree{mapped});
}

std::function<void()>& PrefaultStartHook() {
  static std::function<void()> hook;
  return hook;
}

void TPrefault::Start(char* Buffer, size_t Bytes) {
  Wait();
  if (!Buffer || Bytes == 0) return;
  const std::function<void()> hook = PrefaultStartHook();
  std::lock_guard<std::mutex> g(fJoinLock);
  // Set before the thread is there: a Wait from now on joins it.
  fRunning.store(true, std::memory_order_release);
  try {
    fThread = std::thread([Buffer, Bytes, hook] {
      if (hook) hook();
      // One write per small page: with large pages most of them find their
      // page present, and without they are what faults each page in.
      constexpr size_t kPage = 4096;
      volatile char* p = Buffer;
      for (size_t at = 0; at < Bytes; at += kPage) p[at] = 0;
      p[Bytes - 1] = 0;
    });
  } catch (const std::system_error&) {
    fRunning.store(false, std::memory_order_release);
  }
}

void TPrefault::Join() {
  std::lock_guard<std::mutex> g(fJoinLock);
  if (fThread.joinable()) fThread.join();
  fRunning.store(false, std::memory_order_release);
}

}  // namespace zavek
