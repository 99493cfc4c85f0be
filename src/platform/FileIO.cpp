/*
 * Reads and writes whole files and manages temporary ones. TAtomicFile creates a sibling under a
 * random name, Write appends to it, and Commit flushes, closes and renames it; the WriteFileAtomic
 * functions run that sequence. FCommitted turns true only after the rename, and until then the
 * destructor unlinks the sibling. TPrivateFile keeps its descriptor open for its whole life.
 */
#include "platform/FileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/ByteStream.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/SystemError.h"

namespace zavek {
namespace {

// The reason comes from errno, so nothing that may change it can run between the failed call and
// this one.
[[noreturn]] void RaiseErrno(const std::string& what, const std::string& path) {
  throw EStreamError(what + " \"" + path + "\": " + std::strerror(errno));
}

std::string RandomSuffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  uint64_t v = rng();
  // Each digit takes the low four bits, so a v ending in hex 2f starts the suffix with "f2".
  for (int i = 0; i < 12; ++i, v >>= 4) s.push_back(kDigits[v & 15]);
  return s;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  TFileByteStream in(path, TFileOpenMode::fmOpenRead);
  std::string data(static_cast<size_t>(in.Size()), '\0');
  in.ReadExact(data.data(), data.size());
  return data;
}

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  TAtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

void WriteFileAtomicPrivate(const std::string& path, std::string_view bytes) {
  TAtomicFile file(path, 0600);
  file.Write(bytes);
  file.Commit();
}

TAtomicFile::TAtomicFile(std::string path, unsigned mode) : FPath(std::move(path)) {
  // O_EXCL refuses an existing name, so EEXIST draws a new suffix, up to 16 times; other errors
  // are raised at once.
  for (int attempt = 0; attempt < 16 && FFd < 0; ++attempt) {
    FTempPath = FPath + "." + RandomSuffix() + ".tmp";
    FFd = ::open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (FFd < 0 && errno != EEXIST) RaiseErrno("Cannot create file", FTempPath);
  }
  if (FFd < 0) RaiseErrno("Cannot create file", FTempPath);
}

TAtomicFile::~TAtomicFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FCommitted) ::unlink(FTempPath.c_str());
}

void TAtomicFile::Write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t put = ::write(FFd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseErrno("Cannot write file", FTempPath);
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
}

void TAtomicFile::Commit() {
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(FFd) != 0) RaiseErrno("Cannot flush file", FTempPath);
  int fd = FFd;
  // Cleared before close, so the destructor cannot close the same number again if close fails.
  FFd = -1;
  if (::close(fd) != 0) RaiseErrno("Cannot close file", FTempPath);
  if (const TFilesResult r = Files().Rename(FTempPath, FPath); !r) {
    errno = r.Code();
    RaiseErrno("Cannot replace file", FPath);
  }
  FCommitted = true;
}

TPrivateFile::TPrivateFile(const std::string& folder, const std::string& prefix) {
  FPath = IncludeTrailingPathDelimiter(folder) + prefix + "XXXXXX";
  // mkostemp writes the random characters over the X's in FPath itself.
  FFd = ::mkostemp(FPath.data(), O_CLOEXEC);
  if (FFd < 0) throw ESystemError(GetSystemErrorRec());
}

TPrivateFile::~TPrivateFile() {
  ::close(FFd);
  ::unlink(FPath.c_str());
}

std::string TPrivateFile::ReadAll() const {
  std::string text;
  char buf[8192];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(FFd, buf, sizeof buf, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buf, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink adds no terminating zero, hence the explicit length; "/opt/app/run" then gives
  // "/opt/app/".
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace zavek
