#include "buffers/SystemQueries.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"

namespace zavek::keelson {
namespace {

// A value in kB from a "Name: value kB" line of a /proc file; -1 when absent.
int64_t ProcValueKb(const char* path, const char* name) {
  FILE* f = std::fopen(path, "re");
  if (!f) return -1;
  char line[256];
  const size_t n = std::strlen(name);
  int64_t value = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
      long long v = 0;
      if (std::sscanf(line + n + 1, "%lld", &v) == 1) value = v;
      break;
    }
  }
  std::fclose(f);
  return value;
}

}  // namespace

int64_t FreePhysMemory() {
  int64_t kb = ProcValueKb("/proc/meminfo", "MemAvailable");
  if (kb >= 0) return kb * 1024;
  struct sysinfo si;
  if (::sysinfo(&si) != 0) return 0;
  return static_cast<int64_t>(si.freeram + si.bufferram) * si.mem_unit;
}

int64_t FreeVirtualMemory() {
  // The user half of the 48-bit address space of x86-64, or a lower limit.
  int64_t limit = int64_t{1} << 47;
  struct rlimit rl;
  if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && static_cast<int64_t>(rl.rlim_cur) < limit)
    limit = static_cast<int64_t>(rl.rlim_cur);
  int64_t usedKb = ProcValueKb("/proc/self/status", "VmSize");
  int64_t used = usedKb > 0 ? usedKb * 1024 : 0;
  return limit > used ? limit - used : 0;
}

int64_t ScaleTrunc(int64_t value, double factor) {
  return static_cast<int64_t>(std::trunc(static_cast<double>(value) * factor));
}

std::string NewGuidString() {
  uuid_t id;
  uuid_generate(id);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(32);
  for (unsigned char b : id) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::string FormatThousands(int64_t value) {
  const std::string sep = Cp1251ToUtf8(std::string(1, FormatSettings().ThousandSeparator));
  const bool negative = value < 0;
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

int32_t AllocationGranularity() {
  static const int32_t g = [] {
    long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) page = 4096;
    return static_cast<int32_t>(65536 % page == 0 ? 65536 : page);
  }();
  return g;
}

int OpenFileDescriptor(const char* path, int flags, int mode) {
  int fd = ::open(path, flags | O_CLOEXEC, mode);
  if (fd == 0) {
    // Descriptor 0 was free (standard input closed): move the file off it.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    int err = errno;
    ::close(fd);
    errno = err;
    fd = moved;
  }
  return fd;
}

}  // namespace zavek::keelson
