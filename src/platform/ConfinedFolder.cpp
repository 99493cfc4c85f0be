#include "platform/ConfinedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SystemError.h"

namespace zavek {

namespace {

// The system's failure of the last call on that path.
[[noreturn]] void FailOn(const std::string& path) {
  TSystemError error = GetSystemErrorRec();
  error.Text = path + ": " + error.Text;
  throw ESystemError(error);
}

}  // namespace

TConfinedFolder::TConfinedFolder(const std::string& folder) : FPath(folder) {
  FHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FHandle < 0) FailOn(folder);
}

TConfinedFolder::~TConfinedFolder() {
  if (FHandle >= 0) ::close(FHandle);
}

void TConfinedFolder::Enter(const std::string& name) {
  if (::mkdirat(FHandle, name.c_str(), 0777) != 0 && errno != EEXIST) FailOn(FPath);
  const int next = ::openat(FHandle, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (next < 0) FailOn(FPath + "/" + name);
  ::close(FHandle);
  FHandle = next;
  FPath += "/" + name;
}

TConfinedNewFile::TConfinedNewFile(TConfinedFolder& folder, const std::string& name)
    : FFolder(folder), FName(name), FPath(folder.FPath + "/" + name) {
  if (::unlinkat(folder.FHandle, name.c_str(), 0) != 0 && errno != ENOENT) FailOn(FPath);
  FHandle = ::openat(folder.FHandle, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (FHandle < 0) FailOn(FPath);
}

TConfinedNewFile::~TConfinedNewFile() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FFinished) ::unlinkat(FFolder.FHandle, FName.c_str(), 0);
}

void TConfinedNewFile::Fail() { FailOn(FPath); }

void TConfinedNewFile::WriteAt(const char* data, size_t n, int64_t offset) {
  if (offset != FPosition && ::lseek(FHandle, offset, SEEK_SET) < 0) Fail();
  FPosition = offset;
  for (size_t off = 0; off < n;) {
    const ssize_t w = ::write(FHandle, data + off, n - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    off += static_cast<size_t>(w);
  }
  FPosition += static_cast<int64_t>(n);
}

void TConfinedNewFile::SetLength(int64_t length) {
  if (::ftruncate(FHandle, length) != 0) Fail();
}

void TConfinedNewFile::Finish() {
  const int handle = FHandle;
  FHandle = -1;
  if (::close(handle) != 0) Fail();
  FFinished = true;
}

}  // namespace zavek
