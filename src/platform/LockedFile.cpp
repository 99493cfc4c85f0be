#include "platform/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

[[noreturn]] void RaiseErrno(int code) { throw Exception(StrFormat("%d - %s", code, std::strerror(code))); }

}  // namespace

TLockedFile::~TLockedFile() { Close(); }

TLockedFile::TOpenResult TLockedFile::Open(const std::string& path, bool create) {
  Close();
  // No O_TRUNC here: a file held by someone else must stay as it is.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd < 0) RaiseErrno(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return orHeld;
    RaiseErrno(code);
  }
  FFd = fd;
  FPath = path;
  return orOpened;
}

void TLockedFile::Close() noexcept {
  if (FFd >= 0) ::close(FFd);  // closing releases the lock
  FFd = -1;
}

void TLockedFile::Truncate() {
  if (FFd < 0) RaiseErrno(EBADF);
  if (::ftruncate(FFd, 0) != 0) RaiseErrno(errno);
}

void TLockedFile::Write(const char* data, size_t size) {
  if (FFd < 0) RaiseErrno(EBADF);
  while (size > 0) {
    const ssize_t n = ::write(FFd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

bool IsFileLockHeld(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace zavek
