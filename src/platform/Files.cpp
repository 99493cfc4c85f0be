/*
 * Carries out file system requests through an exchangeable instance and builds a few helpers on
 * top of it. TSystemFiles turns each failed system call into a TFilesResult that holds the error
 * number and the path blamed for it; an exception arises only when a caller asks for one with
 * Check. The free helpers at the end go through Files(), so an instance installed with SetFiles
 * sees their calls too, while TSystemFiles talks to the system directly and keeps no data of its
 * own. What callers share is the pointer in gFiles, where null selects the system's own instance.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/Path.h"
#include "platform/Seam.h"
#include "platform/StrFormat.h"

namespace zavek {

// The message comes from a temporary TFilesResult, so it reads the same as Text(). The code must
// not be 0, for which Text() is empty.
EFilesError::EFilesError(const std::string& path, int code)
    : ESystemError(TFilesResult(path, code).Text(), uint32_t(code)), FPath(path) {}

std::string TFilesResult::Text() const { return Ok() ? std::string() : WrapMessage(FPath, SystemText()); }

std::string TFilesResult::SystemText() const {
  if (Ok()) return {};
  const TSystemError e = SystemErrorRec(FCode);
  return StrFormat("%u - %s", e.Code, e.Text.c_str());
}

void TFilesResult::Check() const {
  if (!Ok()) throw EFilesError(FPath, FCode);
}

namespace {

TFilesResult Done() { return {}; }
// The default argument reads errno where Failed is called, so nothing that may change errno can
// stand between the failed call and this one. The result is built before locals are destroyed, so
// the closes in their destructors cannot alter it. A code of 0 becomes EIO, because a result with
// code 0 would count as success.
TFilesResult Failed(const std::string& path, int code = errno) { return TFilesResult(path, code ? code : EIO); }

TFileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return TFileKind::File;
  if (S_ISDIR(mode)) return TFileKind::Folder;
  if (S_ISLNK(mode)) return TFileKind::Link;
  return TFileKind::Other;
}

// Owns one descriptor. A negative one means there is nothing to close, so the result of a failed
// open can be passed straight in and tested afterwards.
class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // Ends the ownership without closing; Copy needs this to close the file itself and see the
  // outcome.
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }

 private:
  int FFd;
};

struct TDirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// Empties the folder open as fd (which this call owns) and every folder in
// it, entering nothing through a link and nothing of another device.
// On failure the path is the entry that stays.
TFilesResult EmptyFolder(int fd, const std::string& path, dev_t device) {
  std::unique_ptr<DIR, TDirCloser> dir(::fdopendir(fd));
  if (!dir) {
    // On success the directory stream takes over fd and closes it; on failure fd is still open and
    // must be closed here. The code is saved first, as close may change errno.
    const int code = errno;
    ::close(fd);
    return Failed(path, code);
  }
  for (;;) {
    // A null from readdir means either the end or an error, and only errno tells which, so it is
    // cleared before each call.
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (!e) {
      if (errno != 0) return Failed(path);
      return Done();
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = path + "/" + std::string(name);
    struct stat st {};
    // Entries are looked up relative to the open folder, so renaming a folder above it meanwhile
    // does not lead elsewhere; the full path serves only for reports. An entry that has vanished
    // since it was listed is already what the caller wants.
    if (::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return Failed(full);
    }
    if (S_ISDIR(st.st_mode)) {
      // A folder with another device number is a mount point. Stopping here also keeps the folders
      // above it, since they cannot become empty.
      if (st.st_dev != device) return Failed(full, EXDEV);
      // If the folder was replaced by a link after fstatat, O_NOFOLLOW makes this open fail
      // instead of entering the link's target.
      const int sub = ::openat(::dirfd(dir.get()), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) return Failed(full);
      // The nested call owns sub whether it succeeds or fails, so it is not closed here.
      if (const TFilesResult r = EmptyFolder(sub, full, device); !r) return r;
      if (::unlinkat(::dirfd(dir.get()), e->d_name, AT_REMOVEDIR) != 0 && errno != ENOENT) return Failed(full);
    } else if (::unlinkat(::dirfd(dir.get()), e->d_name, 0) != 0 && errno != ENOENT) {
      return Failed(full);
    }
  }
}

// Copies up to 65536 bytes at a time. A write may take fewer than asked: if 40000 of 65536 go out,
// put becomes 40000 and the next write asks for 25536. Interrupted calls are repeated, and a
// failure names the side it happened on.
TFilesResult CopyBytes(int in, int out, const std::string& from, const std::string& to) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) return Done();
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(from);
    }
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = ::write(out, buf + put, size_t(n - put));
      if (w < 0) {
        if (errno == EINTR) continue;
        return Failed(to);
      }
      put += w;
    }
  }
}

class TSystemFiles final : public IFiles {
 public:
  TFilesResult Remove(const std::string& path) override {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Done();
    // Unlinking a folder gives EISDIR on Linux and EPERM under POSIX, but EPERM can also be a
    // refusal for a plain file, so lstat decides before rmdir is tried.
    if (errno == EISDIR || errno == EPERM) {
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (::rmdir(path.c_str()) == 0 || errno == ENOENT) return Done();
      }
    }
    return Failed(path);
  }

  TFilesResult RemoveTree(const std::string& path) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Done() : Failed(path);
    if (!S_ISDIR(st.st_mode)) return Remove(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Failed(path);
    // The device of the top folder is handed down unchanged through every level. The top folder
    // itself goes last, since rmdir accepts only an empty one.
    if (const TFilesResult r = EmptyFolder(fd, path, st.st_dev); !r) return r;
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) return Failed(path);
    return Done();
  }

  TFilesResult Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) == 0) return Done();
    return Failed(errno == ENOENT ? from : to);
  }

  TFilesResult Copy(const std::string& from, const std::string& to, TCopyMode mode) override {
    TFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return Failed(from);
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0) return Failed(from);
    if (!S_ISREG(st.st_mode)) return Failed(from, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // O_TRUNC is left out on purpose, as the target may turn out to be the source. O_EXCL makes an
    // existing target fail with EEXIST, which SkipExisting turns into success below.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == TCopyMode::Overwrite ? 0 : O_EXCL);
    TFd out(::open(to.c_str(), flags, st.st_mode & 07777));
    if (out.Get() < 0) {
      if (errno == EEXIST && mode == TCopyMode::SkipExisting) return Done();
      return Failed(to);
    }
    // The target is emptied only once it is known to be another file: a file
    // copied onto itself would lose its bytes.
    struct stat target {};
    if (::fstat(out.Get(), &target) != 0) return Failed(to);
    if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return Failed(to, EINVAL);
    if (::ftruncate(out.Get(), 0) != 0) return Failed(to);
    if (const TFilesResult r = CopyBytes(in.Get(), out.Get(), from, to); !r) return r;
    // The mode given to open is cut by the umask and ignored for an existing file. With umask 022
    // a source of 0664 creates 0644, and this call restores 0664.
    if (::fchmod(out.Get(), st.st_mode & 07777) != 0) return Failed(to);
    // Some file systems report a delayed write error only at close, so its result is checked
    // rather than left to the destructor.
    if (::close(out.Release()) != 0) return Failed(to);
    return Done();
  }

  TFilesResult MakeFolders(const std::string& path) override {
    std::string partial;
    size_t at = 0;
    // For "/a/b" the prefixes are "" (skipped), "/a" and "/a/b".
    while (at <= path.size()) {
      const size_t next = path.find('/', at);
      partial = path.substr(0, next == std::string::npos ? path.size() : next);
      if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return Failed(partial);
      if (next == std::string::npos) break;
      at = next + 1;
    }
    // EEXIST above may also come from a file, so the final name is checked. stat follows links, so
    // a link to a folder passes.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Failed(path);
    if (!S_ISDIR(st.st_mode)) return Failed(path, ENOTDIR);
    return Done();
  }

  TFilesResult MakeNewFolder(const std::string& path, bool& taken) override {
    taken = false;
    if (::mkdir(path.c_str(), 0755) == 0) return Done();
    // The result is a failure even when the name is taken; the flag lets a caller tell that case
    // from other errors.
    taken = errno == EEXIST;
    return Failed(path);
  }

  TFilesResult List(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return Failed(folder);
    for (;;) {
      errno = 0;
      const dirent* e = ::readdir(dir.get());
      if (!e) {
        if (errno != 0) return Failed(folder);
        return Done();
      }
      const std::string_view name = e->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
  }

  TFilesResult Stat(const std::string& path, TFileStatus& status, bool followLinks) override {
    status = TFileStatus{};
    struct statx st {};
    const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    // A missing name leaves the status just reset, with kind None. ENOTDIR counts as missing too:
    // something on the way is not a folder.
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
      return errno == ENOENT || errno == ENOTDIR ? Done() : Failed(path);
    status.Kind = KindOfMode(st.stx_mode);
    status.Size = int64_t(st.stx_size);
    status.Writable = (st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    status.Permissions = st.stx_mode & 07777u;
    const auto time = [](const struct statx_timestamp& t) {
      struct timespec ts {};
      ts.tv_sec = t.tv_sec;
      ts.tv_nsec = t.tv_nsec;
      return ts;
    };
    status.Created = time((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime);
    status.Modified = time(st.stx_mtime);
    status.Accessed = time(st.stx_atime);
    return Done();
  }

  TFilesResult SetPermissions(const std::string& path, uint32_t permissions) override {
    if (::chmod(path.c_str(), mode_t(permissions & 07777u)) == 0) return Done();
    return Failed(path);
  }

  TFilesResult AddName(const std::string& path, const std::string& newName) override {
    if (::link(path.c_str(), newName.c_str()) == 0) return Done();
    return Failed(errno == ENOENT ? path : newName);
  }

  TFilesResult MakeLink(const std::string& target, const std::string& link) override {
    if (::symlink(target.c_str(), link.c_str()) == 0) return Done();
    return Failed(link);
  }

  TFilesResult ReadLink(const std::string& link, std::string& target) override {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    if (n < 0) return Failed(link);
    // readlink cuts a long target silently, so a completely filled buffer is treated as cut. It
    // adds no terminating zero either, hence the explicit length below.
    if (size_t(n) == sizeof buf) return Failed(link, ENAMETOOLONG);
    target.assign(buf, size_t(n));
    return Done();
  }

  TFilesResult RealPath(const std::string& path, std::string& real) override {
    std::unique_ptr<char, decltype(&std::free)> r(::realpath(path.c_str(), nullptr), &std::free);
    if (!r) return Failed(path);
    real = r.get();
    return Done();
  }

  TFilesResult CurrentFolder(std::string& folder) override {
    std::unique_ptr<char, decltype(&std::free)> r(::getcwd(nullptr, 0), &std::free);
    if (!r) return Failed(".");
    folder = r.get();
    return Done();
  }

  TFilesResult SetCurrentFolder(const std::string& folder) override {
    if (::chdir(folder.c_str()) == 0) return Done();
    return Failed(folder);
  }

  TFilesResult LocalTime(time_t moment, struct tm& local) override {
    if (::localtime_r(&moment, &local)) return Done();
    // "localtime" stands in for a path, as no file is involved.
    return Failed("localtime", errno ? errno : EOVERFLOW);
  }
};

TSeam<IFiles*> gFiles;

}  // namespace

IFiles& SystemFiles() {
  static TSystemFiles files;
  return files;
}

IFiles& Files() {
  IFiles* installed = gFiles.Get();
  return installed ? *installed : SystemFiles();
}

// The installed object must stay alive until it is replaced, since Files() hands out a reference
// to it.
IFiles* SetFiles(IFiles* files) { return gFiles.Exchange(files); }

TFileKind FilesKindOf(const std::string& path, bool followLinks) {
  if (path.empty()) return TFileKind::None;
  TFileStatus status;
  return Files().Stat(path, status, followLinks) ? status.Kind : TFileKind::None;
}

std::string CurrentFolderOrEmpty() {
  std::string folder;
  return Files().CurrentFolder(folder) ? folder : std::string();
}

// Check does not raise for a missing name, because Stat reports that as success with kind None.
bool EntryExists(const std::string& path) {
  TFileStatus status;
  Files().Stat(path, status).Check();
  return status.Kind != TFileKind::None;
}

// Recurses through folders and stops at the first failure, leaving what was copied so far. Links
// are examined themselves, so they reach the Link case.
TFilesResult CopyTree(const std::string& from, const std::string& to, TCopyMode mode) {
  TFileStatus status;
  if (const TFilesResult r = Files().Stat(from, status, false); !r) return r;
  switch (status.Kind) {
    case TFileKind::None:
      return TFilesResult(from, ENOENT);
    case TFileKind::Link: {
      std::string target;
      if (const TFilesResult r = Files().ReadLink(from, target); !r) return r;
      // A link cannot be made over an existing name, so Overwrite clears it first; a non-empty
      // folder there makes Remove fail and ends the copy.
      if (mode == TCopyMode::Overwrite)
        if (const TFilesResult r = Files().Remove(to); !r) return r;
      const TFilesResult made = Files().MakeLink(target, to);
      return made.Code() == EEXIST && mode == TCopyMode::SkipExisting ? TFilesResult() : made;
    }
    case TFileKind::Folder: {
      // An existing target folder is merged into in every mode; the mode decides only about the
      // files and links inside.
      if (const TFilesResult r = Files().MakeFolders(to); !r) return r;
      std::vector<std::string> names;
      if (const TFilesResult r = Files().List(from, names); !r) return r;
      for (const std::string& name : names)
        if (const TFilesResult r = CopyTree(JoinPath(from, name), JoinPath(to, name), mode); !r) return r;
      return {};
    }
    default:
      return Files().Copy(from, to, mode);
  }
}

std::string ResolvedPath(const std::string& path) {
  std::string real;
  // Any failure of RealPath leads to the fallback, not only a missing name.
  if (Files().RealPath(path, real)) return real;
  return ExpandPath(CurrentFolderOrEmpty(), path);
}

}  // namespace zavek
