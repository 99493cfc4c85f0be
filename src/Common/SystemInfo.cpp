#include "Common/SystemInfo.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>

#include "platform/StrFormat.h"

namespace zavek {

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

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) close(FFd);
  }
  int Get() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

ESystemError::ESystemError(const TSystemError& error)
    : Exception(StrFormat("%u - %s", error.Code, error.Text.c_str())), FCode(error.Code) {}

std::string NewGuidString() {
  uuid_t id;
  uuid_generate_random(id);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(32);
  for (unsigned char b : id) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

int64_t GetFileSizeByName(const std::string& fileName) {
  struct statx st{};
  if (statx(AT_FDCWD, fileName.c_str(), AT_STATX_SYNC_AS_STAT, STATX_SIZE, &st) != 0) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) return -1;
    try {
      throw ESystemError(SystemErrorRec(code));
    } catch (...) {
      RaiseWrapped(StrFormat("Сбой чтения размера файла (%s).", fileName.c_str()));
    }
  }
  return int64_t(st.stx_size);
}

uint64_t FreePhysMemory() {
  uint64_t bytes = 0;
  if (ReadProcKb("/proc/meminfo", "MemAvailable:", bytes)) return bytes;
  struct sysinfo si{};
  if (sysinfo(&si) != 0) return 0;
  return (uint64_t(si.freeram) + uint64_t(si.bufferram)) * si.mem_unit;
}

uint64_t FreeVirtualMemory() {
  // the user half of the x86-64 address space, or the process's own limit
  uint64_t total = uint64_t(1) << 47;
  struct rlimit rl{};
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < total) total = rl.rlim_cur;
  uint64_t used = 0;
  ReadProcKb("/proc/self/status", "VmSize:", used);
  return used < total ? total - used : 0;
}

int64_t ScaleTrunc(int64_t value, double factor) {
  const long double r = std::trunc(static_cast<long double>(value) * static_cast<long double>(factor));
  if (std::isnan(r)) return 0;
  if (r >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

TSystemError SystemErrorRec(int code) {
  char buf[256];
  const char* text = strerror_r(code, buf, sizeof buf);
  return TSystemError{uint32_t(code), text ? text : ""};
}

TSystemError GetSystemErrorRec() { return SystemErrorRec(errno); }

std::string LastSystemErrorText() {
  const TSystemError e = GetSystemErrorRec();
  return StrFormat("%u - %s", e.Code, e.Text.c_str());
}

void TruncateFileByHandle(int fd, uint64_t newLength) {
  if (newLength > uint64_t(std::numeric_limits<off_t>::max())) throw ESystemError(SystemErrorRec(EFBIG));
  if (lseek(fd, off_t(newLength), SEEK_SET) < 0 || ftruncate(fd, off_t(newLength)) != 0)
    throw ESystemError(GetSystemErrorRec());
}

void TruncateFile(const std::string& fileName, uint64_t newLength) {
  const TFd fd(open(fileName.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw ESystemError(GetSystemErrorRec());
  TruncateFileByHandle(fd.Get(), newLength);
}

}  // namespace zavek
