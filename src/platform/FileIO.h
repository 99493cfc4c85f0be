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

// A temporary sibling that becomes the target only on Commit(); destroying it
// uncommitted removes the sibling. For writers that stream their output.
class TAtomicFile {
 public:
  explicit TAtomicFile(std::string path);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  void Write(std::string_view bytes);
  void Commit();
  const std::string& TempPath() const { return FTempPath; }

 private:
  std::string FPath;
  std::string FTempPath;
  int FFd = -1;
  bool FCommitted = false;
};

// The folder of the running executable, with a trailing '/'. Shared libraries
// and the program's own files are found there.
std::string ProgramFolder();

}  // namespace zavek
