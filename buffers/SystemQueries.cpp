#include "buffers/SystemQueries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"

namespace zavek::keelson {

std::string ErrorText(int code) { return StrFormat("%d - %s", code, ErrorMessage(code).c_str()); }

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
