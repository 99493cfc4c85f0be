#pragma once
// Whole-file helpers. Files are written to a temporary sibling and renamed, so
// a failed save never leaves a half-written file in place of the old one.
#include <string>
#include <string_view>

namespace zavek {

// Raises EStreamError when the file cannot be read.
std::string ReadWholeFile(const std::string& path);

// Writes the bytes to "<path>.<random>.tmp" beside the target, flushes them to
// disk and renames the sibling over the target. On any failure the sibling is
// removed, the old file stays whole, and EStreamError is raised.
void WriteFileAtomic(const std::string& path, std::string_view bytes);
// The same for a file that its owner alone may read (0600 from the first
// byte: a file of secrets is never readable by others, not even as the
// temporary sibling).
void WriteFileAtomicPrivate(const std::string& path, std::string_view bytes);

// A temporary sibling that becomes the target only on Commit(); destroying it
// uncommitted removes the sibling. For writers that stream their output.
class TAtomicFile {
 public:
  // The sibling is made with the permission bits given (less the umask).
  explicit TAtomicFile(std::string path, unsigned mode = 0644);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  void Write(std::string_view bytes);
  void Commit();
  const std::string& TempPath() const { return FTempPath; }
  // The open sibling, for a library that writes it itself (the archive
  // writer); it stays this object's to flush, close and rename.
  int Handle() const { return FFd; }

 private:
  std::string FPath;
  std::string FTempPath;
  int FFd = -1;
  bool FCommitted = false;
};

// A file of this process's own in a folder, under a name no other file has
// (made exclusively, readable by the owner alone), removed when the object
// goes: for the output of a program the process starts and then reads.
class TPrivateFile {
 public:
  // The name is the prefix and six random characters. Raises ESystemError
  // when the file cannot be made.
  TPrivateFile(const std::string& folder, const std::string& prefix);
  ~TPrivateFile();
  TPrivateFile(const TPrivateFile&) = delete;
  TPrivateFile& operator=(const TPrivateFile&) = delete;

  const std::string& Path() const { return FPath; }
  // What the file holds now, up to the first byte the system cannot read.
  std::string ReadAll() const;

 private:
  std::string FPath;
  int FFd = -1;
};

// The folder of the running executable, with a trailing '/'. Shared libraries
// and the program's own files are found there.
std::string ProgramFolder();

}  // namespace zavek
