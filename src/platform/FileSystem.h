#pragma once
// What the program asks the file system about files and folders: existence,
// kind, size, times, identity, free space and folder contents, and the few
// changes that are not whole-file writes (setting a file's end, removing a
// folder tree). Failures that are answers ("there is no such file") are
// results; every other failure raises ESystemError with the system's text.
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SystemError.h"

namespace zavek {

enum class TFileKind { None, File, Folder, Link, Other };

struct TFileStatus {
  TFileKind Kind = TFileKind::None;
  int64_t Size = 0;
  // Some write permission bit is set (for the owner, the group or others).
  bool Writable = false;
  // The permission bits (owner, group, others, and the three special bits).
  uint32_t Permissions = 0;
  // The birth time where the file system records it, else the last change of
  // the file's status; then the last write and the last access. UTC.
  struct timespec Created {};
  struct timespec Modified {};
  struct timespec Accessed {};
};

// Reads the status of the entry of that name; with followLinks false a link is
// reported as a link. False when there is none (the name or a folder on its
// way is missing); any other failure raises ESystemError.
bool ReadFileStatus(const std::string& path, TFileStatus& status, bool followLinks = true);

// The kind of the entry; None when it is missing or cannot be read.
TFileKind FileKindOf(const std::string& path, bool followLinks = true);
// An entry of that name that is not a folder (a file, or a device or pipe
// the name leads to).
bool IsExistingFile(const std::string& path);
// A regular file of that name (a link to one counts): the only kind a file
// the program is given to read may be. A pipe, a device or a folder is not.
bool IsRegularFile(const std::string& path);
// The process may read the file: its rights are asked, the file is not
// opened. A library or a data file the program only reads needs no more, so
// a program installed read-only still starts.
bool IsReadableFile(const std::string& path);

// The size of an open file. False with errno set when the system refuses.
bool HandleSize(int fd, int64_t& size);

// Which file a name leads to (links followed): two names with the same
// identity are one file.
struct TFileId {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileId&) const = default;
};
// False when the name cannot be read.
bool GetFileId(const std::string& path, TFileId& id);

// Bytes an unprivileged writer may still put on the file system that holds
// the path. Raises ESystemError.
uint64_t FreeDiskSpace(const std::string& path);
// The same for the file system that holds an open file.
uint64_t FreeDiskSpace(int fd);
// The folders where file systems that hold files are mounted, "/" first,
// each once, in mount order; the kernel's own pseudo file systems (proc,
// sysfs, cgroups, devices) are left out. Only "/" when the table cannot be
// read.
std::vector<std::string> DiskMountPoints();

// The names in a folder other than "." and "..", in the order the file system
// gives them. Raises ESystemError when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

// Sets the end of an open file, or of an existing file by name, at newLength.
// Raises ESystemError; the file opened by name is closed in every case.
void SetFileEnd(int fd, uint64_t newLength);
void SetFileEnd(const std::string& path, uint64_t newLength);

// Takes the space for the bytes [offset, offset + length) of an open file on
// the file system now, moving the file's end past them where it lies before.
// A file that is mapped and then grown with SetFileEnd alone gets holes, and
// the first touch of a hole on a full file system kills the process (SIGBUS);
// reserved first, a full disk is this call's ESystemError (ENOSPC) instead,
// and the file keeps its former size. The file opened by name is closed in
// every case.
void ReserveFileSpace(int fd, uint64_t offset, uint64_t length);
void ReserveFileSpace(const std::string& path, uint64_t offset, uint64_t length);

// Removes a folder with everything in it, depth first, never following a link
// and never crossing into another file system. False when anything stays.
bool RemoveFolderTree(const std::string& path);

}  // namespace zavek
