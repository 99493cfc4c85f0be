#pragma once
// Files made below a folder by names that come from outside (the members of
// an archive), so that nothing is written anywhere else: each folder on the
// way is made where missing and entered without following a link, and a file
// is made anew, never written through an entry already there (a link, or a
// second name of another file). Failures raise ESystemError whose text names
// the path: "<path>: <the system's text>".
#include <cstddef>
#include <cstdint>
#include <string>

namespace zavek {

class TConfinedFolder {
 public:
  // Opens the folder, which must exist.
  explicit TConfinedFolder(const std::string& folder);
  ~TConfinedFolder();
  TConfinedFolder(const TConfinedFolder&) = delete;
  TConfinedFolder& operator=(const TConfinedFolder&) = delete;

  // Goes down into the folder of that name (one name, no "/"), making it
  // where it is missing; a link in its place is refused.
  void Enter(const std::string& name);
  // The folder it stands in, as given plus the names entered.
  const std::string& Path() const { return FPath; }

 private:
  friend class TConfinedNewFile;
  int FHandle = -1;
  std::string FPath;
};

// A file made anew in a confined folder: an entry of that name is removed
// first, so the data never reaches another name of the same file. Unless it
// is finished, the file is removed with the object.
class TConfinedNewFile {
 public:
  TConfinedNewFile(TConfinedFolder& folder, const std::string& name);
  ~TConfinedNewFile();
  TConfinedNewFile(const TConfinedNewFile&) = delete;
  TConfinedNewFile& operator=(const TConfinedNewFile&) = delete;

  // Writes the bytes at the offset; offsets only grow, and a gap before the
  // offset stays a hole.
  void WriteAt(const char* data, size_t n, int64_t offset);
  // Sets the file's length (a trailing hole is length without data).
  void SetLength(int64_t length);
  // Closes the file and keeps it; a failure removes it.
  void Finish();
  const std::string& Path() const { return FPath; }

 private:
  [[noreturn]] void Fail();
  TConfinedFolder& FFolder;
  std::string FName;
  std::string FPath;
  int FHandle = -1;
  int64_t FPosition = 0;
  bool FFinished = false;
};

}  // namespace zavek
