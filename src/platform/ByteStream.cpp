/*
 * Implements the byte streams over memory and over POSIX file descriptors. The memory stream keeps
 * its own position beside a growable buffer; the file stream leaves the position to the kernel, so
 * Read, Write and Seek on one object move the same one, while ReadAt passes its offset with each
 * call. Reads and writes interrupted by a signal are repeated, and a failed system call surfaces
 * as EStreamError with the path and the system's text, except where a caller is meant to handle
 * the case.
 */
#include "platform/ByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileHandle.h"

namespace zavek {
namespace {

// Must follow the failed call directly, since errno is read only here.
[[noreturn]] void RaiseErrno(const std::string& what, const std::string& path) {
  throw EStreamError(what + " \"" + path + "\": " + std::strerror(errno));
}

int64_t NewPosition(int64_t current, int64_t size, int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? current : size;
  int64_t pos = base + offset;
  if (pos < 0) throw EStreamError("Seek before the start of a stream");
  return pos;
}

}  // namespace

void TByteStream::ReadExact(void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    // Read may return fewer bytes than asked, so the rest is asked for again. When the end comes
    // early, the bytes already read stay in buf and the position has moved past them.
    size_t got = Read(p, n);
    if (got == 0) throw EStreamError("Unexpected end of stream");
    p += got;
    n -= got;
  }
}

size_t TMemoryByteStream::Read(void* buf, size_t n) {
  // Seek may leave the position beyond the end; without this test the unsigned subtraction below
  // would wrap.
  if (FPos >= FData.size()) return 0;
  size_t got = std::min(n, FData.size() - FPos);
  std::memcpy(buf, FData.data() + FPos, got);
  FPos += got;
  return got;
}

void TMemoryByteStream::Write(const void* buf, size_t n) {
  if (n == 0) return;
  // A write beyond the end fills the gap with zeros: size 4, position 10 and 2 bytes give size 12
  // with bytes 4-9 zero.
  if (FPos + n > FData.size()) FData.resize(FPos + n);
  std::memcpy(FData.data() + FPos, buf, n);
  FPos += n;
}

int64_t TMemoryByteStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPos = static_cast<size_t>(NewPosition(static_cast<int64_t>(FPos), Size(), offset, origin));
  return static_cast<int64_t>(FPos);
}

void TMemoryByteStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Negative stream size");
  FData.resize(static_cast<size_t>(size));
  if (FPos > FData.size()) FPos = FData.size();
}

TFileByteStream::TFileByteStream(const std::string& path, TFileOpenMode mode) : FPath(path) {
  switch (mode) {
    case TFileOpenMode::fmOpenRead: FFd = OpenRegularFile(path, false); break;
    case TFileOpenMode::fmOpenReadWrite: FFd = OpenRegularFile(path, true); break;
    case TFileOpenMode::fmCreate: FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); break;
  }
  // Only the modes that go through OpenRegularFile read EINVAL this way; for fmCreate it keeps the
  // system's text.
  if (FFd < 0 && mode != TFileOpenMode::fmCreate && errno == EINVAL)
    throw EStreamError("Cannot open file \"" + path + "\": not a regular file");
  if (FFd < 0) RaiseErrno("Cannot open file", path);
}

std::unique_ptr<TFileByteStream> TFileByteStream::CreateNew(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return nullptr;
    RaiseErrno("Cannot open file", path);
  }
  return std::unique_ptr<TFileByteStream>(new TFileByteStream(path, fd));
}

TFileByteStream::~TFileByteStream() {
  if (FFd >= 0) ::close(FFd);
}

void TFileByteStream::Close() {
  // The descriptor is given up before closing, so neither a second Close nor the destructor after
  // a throw closes a number that may by then belong to another file.
  const int fd = std::exchange(FFd, -1);
  if (fd >= 0 && ::close(fd) != 0) RaiseErrno("Cannot close file", FPath);
}

size_t TFileByteStream::Read(void* buf, size_t n) {
  for (;;) {
    ssize_t got = ::read(FFd, buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) RaiseErrno("Cannot read file", FPath);
  }
}

size_t TFileByteStream::ReadAt(void* buf, size_t n, int64_t offset) const {
  auto* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(FFd, p + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseErrno("Cannot read file", FPath);
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

void TFileByteStream::Write(const void* buf, size_t n) {
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    // The system may take only part of the bytes; a failure in a later round leaves the earlier
    // part in the file.
    ssize_t put = ::write(FFd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseErrno("Cannot write file", FPath);
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
}

int64_t TFileByteStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t pos = ::lseek(FFd, offset, whence);
  if (pos < 0) RaiseErrno("Cannot seek in file", FPath);
  return pos;
}

int64_t TFileByteStream::Size() {
  struct stat st;
  if (::fstat(FFd, &st) != 0) RaiseErrno("Cannot stat file", FPath);
  return st.st_size;
}

void TFileByteStream::SetSize(int64_t size) {
  // Unlike the memory stream, shrinking leaves the position where it was, possibly beyond the new
  // end.
  if (::ftruncate(FFd, size) != 0) RaiseErrno("Cannot resize file", FPath);
}

}  // namespace zavek
