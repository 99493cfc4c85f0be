#include "Common/SystemInfo.h"

#include <cmath>
#include <limits>

#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/Memory.h"
#include "platform/StrFormat.h"

namespace zavek {

std::string NewGuidString() { return NewGuidHex(); }

int64_t GetFileSizeByName(const std::string& fileName) {
  TFileStatus status;
  try {
    if (!ReadFileStatus(fileName, status)) return -1;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения размера файла (%s).", fileName.c_str()));
  }
  return status.Size;
}

uint64_t FreePhysMemory() { return AvailablePhysicalMemory(); }

uint64_t FreeVirtualMemory() { return AvailableAddressSpace(); }

int64_t ScaleTrunc(int64_t value, double factor) {
  const long double r = std::trunc(static_cast<long double>(value) * static_cast<long double>(factor));
  if (std::isnan(r)) return 0;
  if (r >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

void TruncateFileByHandle(int fd, uint64_t newLength) { SetFileEnd(fd, newLength); }

void TruncateFile(const std::string& fileName, uint64_t newLength) { SetFileEnd(fileName, newLength); }

}  // namespace zavek
