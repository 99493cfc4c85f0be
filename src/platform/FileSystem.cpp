/*
 * Answers questions about paths and open files, and changes file lengths, reserved space and
 * folder trees. A failure either raises ESystemError or, where it is itself an answer, comes back
 * as false or None. The path forms of SetFileEnd and ReserveFileSpace open the file and pass the
 * descriptor to the other form, and TFd closes it even when that form throws.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/Files.h"

namespace zavek {

namespace {

// Owns a descriptor for one scope. Copying is deleted because two owners would close the same
// number twice; a negative value from a failed open is held but not closed.
class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

bool ReadFileStatus(const std::string& path, TFileStatus& status, bool followLinks) {
  // Three outcomes: true for an existing name, false for Kind None, an exception when Stat itself
  // fails.
  if (const TFilesResult r = Files().Stat(path, status, followLinks); !r) throw ESystemError(SystemErrorRec(r.Code()));
  return status.Kind != TFileKind::None;
}

// A question asked very often whose failure is an answer (None): it goes to
// the system's own door, so a test's stand-in counts and fails the calls
// that change or list the file system, not every look at a name.
TFileKind FileKindOf(const std::string& path, bool followLinks) {
  if (path.empty()) return TFileKind::None;
  TFileStatus status;
  return SystemFiles().Stat(path, status, followLinks) ? status.Kind : TFileKind::None;
}

bool IsExistingFile(const std::string& path) {
  const TFileKind kind = FileKindOf(path);
  return kind != TFileKind::None && kind != TFileKind::Folder;
}

bool IsRegularFile(const std::string& path) { return FileKindOf(path) == TFileKind::File; }

// access judges by the real user id, not the effective one, and a readable folder passes too.
bool IsReadableFile(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

bool HandleSize(int fd, int64_t& size) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  size = int64_t(st.st_size);
  return true;
}

bool GetFileId(const std::string& path, TFileId& id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // Inode numbers are unique only within a device, so both parts are needed; two hard links to a
  // file give equal ids.
  id.Device = uint64_t(st.st_dev);
  id.Inode = uint64_t(st.st_ino);
  return true;
}

uint64_t FreeDiskSpace(const std::string& path) {
  struct statvfs st{};
  if (::statvfs(path.c_str(), &st) != 0) throw ESystemError(GetSystemErrorRec());
  // Widened before multiplying: 2,000,000 blocks of 4096 bytes are 8,192,000,000, more than 32
  // bits hold.
  return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

uint64_t FreeDiskSpace(int fd) {
  struct statvfs st{};
  if (::fstatvfs(fd, &st) != 0) throw ESystemError(GetSystemErrorRec());
  return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

std::vector<std::string> DiskMountPoints() {
  static constexpr std::string_view kPseudo[] = {"proc",  "sysfs",   "cgroup", "cgroup2",    "devpts",  "devtmpfs",
                                                 "mqueue", "debugfs", "tracefs", "securityfs", "pstore", "bpf",
                                                 "configfs", "fusectl", "hugetlbfs", "autofs", "binfmt_misc",
                                                 "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs"};
  // Listed ahead of the table, so the result is never empty; the duplicate check drops the table's
  // own "/".
  std::vector<std::string> points{"/"};
  FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (!table) return points;
  struct mntent entry{};
  char buf[4096];
  while (::getmntent_r(table, &entry, buf, sizeof buf)) {
    const std::string_view type = entry.mnt_type;
    bool pseudo = false;
    for (std::string_view p : kPseudo) pseudo |= type == p;
    // The entry's strings live in buf, which the next getmntent_r overwrites, so the directory is
    // copied.
    const std::string dir = entry.mnt_dir;
    // Mounts in these trees go by path whatever their type, such as a tmpfs at /dev/shm.
    if (pseudo || dir.rfind("/proc", 0) == 0 || dir.rfind("/sys", 0) == 0 || dir.rfind("/dev", 0) == 0) continue;
    bool known = false;
    for (const std::string& p : points) known |= p == dir;
    if (!known) points.push_back(dir);
  }
  ::endmntent(table);
  return points;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (const TFilesResult r = Files().List(folder, names); !r) throw ESystemError(SystemErrorRec(r.Code()));
  return names;
}

void SetFileEnd(int fd, uint64_t newLength) {
  // off_t is signed, and a larger length would not survive the casts below.
  if (newLength > uint64_t(std::numeric_limits<off_t>::max())) throw ESystemError(SystemErrorRec(EFBIG));
  if (lseek(fd, off_t(newLength), SEEK_SET) < 0 || ftruncate(fd, off_t(newLength)) != 0)
    throw ESystemError(GetSystemErrorRec());
}

void SetFileEnd(const std::string& path, uint64_t newLength) {
  const TFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw ESystemError(GetSystemErrorRec());
  SetFileEnd(fd.Get(), newLength);
}

void ReserveFileSpace(int fd, uint64_t offset, uint64_t length) {
  // posix_fallocate refuses a zero length with EINVAL, so an empty request counts as done.
  if (length == 0) return;
  const uint64_t limit = uint64_t(std::numeric_limits<off_t>::max());
  // Subtracting avoids a wrapped sum: offset 10 and length 2^64 - 5 would add up to 5 and pass.
  if (offset > limit || length > limit - offset) throw ESystemError(SystemErrorRec(EFBIG));
  int rc;
  do rc = posix_fallocate(fd, off_t(offset), off_t(length));
  while (rc == EINTR);
  // posix_fallocate returns its error code and does not set errno.
  if (rc != 0) throw ESystemError(SystemErrorRec(rc));
}

void ReserveFileSpace(const std::string& path, uint64_t offset, uint64_t length) {
  const TFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw ESystemError(GetSystemErrorRec());
  ReserveFileSpace(fd.Get(), offset, length);
}

bool RemoveFolderTree(const std::string& path) {
  // Links are not followed, so a dangling link still counts as present.
  if (FileKindOf(path, false) == TFileKind::None) return false;
  return bool(Files().RemoveTree(path));
}

}  // namespace zavek
