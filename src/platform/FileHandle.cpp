/*
 * Wraps the POSIX calls on bare descriptors so that partial transfers and interrupted calls are
 * dealt with in one place. The OpenFileHandle and OpenRegularFile paths both end in the step that
 * moves a descriptor off 0, while TReadOnlyFile opens for itself and owns what it opened. The
 * transfer loops retry on EINTR; those that take an offset use pread and pwrite, so the position
 * shared by duplicated handles stays put.
 */
#include "platform/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SystemError.h"

namespace zavek {

namespace {

// Descriptor 0 was free (standard input closed): the file moves off it.
int OffStandardInput(int fd) {
  // The -1 of a failed opening passes here too, with its errno untouched.
  if (fd != 0) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
  // close may overwrite errno, so the code of a failed duplication is kept across it.
  const int err = errno;
  ::close(fd);
  errno = err;
  return moved;
}

}  // namespace

int OpenRegularFile(const std::string& path, bool Write) {
  // Without O_NONBLOCK the opening of a pipe waits for its other end, and no
  // stop request can end that wait.
  const int fd = ::open(path.c_str(), (Write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  int err = 0;
  // The opened descriptor is checked, not the path, so a rename in between cannot swap the file
  // that was judged.
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (!S_ISREG(st.st_mode))
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  // A regular file never waits; the handle is left as a plain opening leaves
  // it.
  if (err == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  return OffStandardInput(fd);
}

int OpenFileHandle(const std::string& path, TFileAccess access) {
  int flags = O_CLOEXEC;
  switch (access) {
    case TFileAccess::Read: return OpenRegularFile(path, false);
    case TFileAccess::ReadWrite: return OpenRegularFile(path, true);
    case TFileAccess::ReadWriteMade: flags |= O_RDWR | O_CREAT; break;
    case TFileAccess::WriteMade: flags |= O_WRONLY | O_CREAT; break;
    case TFileAccess::WriteMadeEmpty: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
  }
  // The mode counts only when O_CREAT makes the file, and the umask still takes bits off it.
  return OffStandardInput(::open(path.c_str(), flags, 0644));
}

// Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit a
// file another thread has just opened.
int CloseFileHandle(int handle) { return ::close(handle) == 0 ? 0 : errno; }

size_t ReadHandleAt(int handle, void* buf, size_t n, int64_t offset) {
  auto* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    // With n = 100 and a first read of 60 bytes, the next call asks for 40 bytes at offset + 60.
    const ssize_t got = ::pread(handle, p + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

bool ReadHandleAtWhole(int handle, void* buf, size_t n, int64_t offset) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    const ssize_t got = ::pread(handle, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      // pread sets no errno at the end of the file, so the caller would otherwise see a stale
      // code.
      errno = EIO;
      return false;
    }
    p += got;
    n -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

bool WriteHandle(int handle, const void* buf, size_t n) {
  auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    const ssize_t put = ::write(handle, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool WriteHandleAt(int handle, const void* buf, size_t n, int64_t offset) {
  auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    const ssize_t put = ::pwrite(handle, p, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    p += put;
    n -= static_cast<size_t>(put);
    offset += put;
  }
  return true;
}

int64_t MoveHandleToEnd(int handle) { return static_cast<int64_t>(::lseek(handle, 0, SEEK_END)); }

bool MoveHandleTo(int handle, int64_t offset) { return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) >= 0; }

bool SetHandleEnd(int handle, int64_t length) { return ::ftruncate(handle, static_cast<off_t>(length)) == 0; }

bool IsOpenHandle(int handle) { return ::fcntl(handle, F_GETFD) != -1; }

int DuplicateFileHandle(int handle) { return ::fcntl(handle, F_DUPFD_CLOEXEC, 1); }

TReadOnlyFile::TReadOnlyFile(const std::string& path) {
  FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (FHandle < 0 || ::fstat(FHandle, &st) != 0) {
    // The error is taken before close can change errno. The destructor does not run when a
    // constructor throws, so the descriptor is closed by hand.
    const TSystemError error = GetSystemErrorRec();
    if (FHandle >= 0) ::close(FHandle);
    throw ESystemError(error);
  }
  FPlain = S_ISREG(st.st_mode);
  // Anything but a plain file stays non-blocking, so Read on an empty pipe that has a writer
  // raises EAGAIN instead of waiting.
  if (FPlain) ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
  FSize = st.st_size;
  FModified = st.st_mtime;
}

TReadOnlyFile::~TReadOnlyFile() { ::close(FHandle); }

size_t TReadOnlyFile::Read(void* buf, size_t n) {
  for (;;) {
    const ssize_t got = ::read(FHandle, buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) throw ESystemError(GetSystemErrorRec());
  }
}

}  // namespace zavek
