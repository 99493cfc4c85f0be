#pragma once
// The one door through which the program changes the file system and asks it
// about names: removing, renaming, copying, making folders, listing, reading
// an entry's status, links, the current folder and the local time. Every call
// goes through the installed instance (Files()), so a test can stand in front
// of the real one and make a chosen call fail as a full disk or a failing
// device would, and see that the program says so instead of going on.
//
//   if (const TFilesResult r = Files().RemoveTree(folder); !r) Report(r.Text());
//   Files().MakeFolders(folder).Check();  // raises EFilesError
//
// A result that is an answer ("there is no such entry") is no failure: a
// removal of a missing name succeeds, the status of one has kind None.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace zavek {

// A failed call of the door: the path it was about and the system's error.
class EFilesError : public ESystemError {
 public:
  EFilesError(const std::string& path, int code);
  const std::string& Path() const noexcept { return FPath; }

 private:
  std::string FPath;
};

// The outcome of a call: success, or the path and the system's error number.
class [[nodiscard]] TFilesResult {
 public:
  TFilesResult() = default;
  TFilesResult(std::string path, int code) : FPath(std::move(path)), FCode(code) {}
  bool Ok() const { return FCode == 0; }
  explicit operator bool() const { return Ok(); }
  int Code() const { return FCode; }
  const std::string& Path() const { return FPath; }
  // The path and the system's text, as the program reports them:
  // "<path>\r\n<code> - <text>"; empty on success.
  std::string Text() const;
  // The system's text alone, "<code> - <text>".
  std::string SystemText() const;
  // Raises EFilesError on failure.
  void Check() const;

 private:
  std::string FPath;
  int FCode = 0;
};

enum class TCopyMode {
  Overwrite,     // an existing target is replaced
  SkipExisting,  // an existing target stays, and that is success
  NoReplace,     // an existing target is a failure (EEXIST)
};

class IFiles {
 public:
  virtual ~IFiles() = default;

  // Removes a file, a link (itself, never what it leads to) or an empty
  // folder. A missing name is success.
  virtual TFilesResult Remove(const std::string& path) = 0;
  // Removes a folder with everything in it, depth first. A link anywhere in
  // it is removed itself and never followed, and nothing on another file
  // system is entered, so the removal never leaves the tree it was given. A
  // missing name is success; the path itself being a link or a file removes
  // that entry alone.
  virtual TFilesResult RemoveTree(const std::string& path) = 0;
  // Gives the entry the new name, replacing a file there.
  virtual TFilesResult Rename(const std::string& from, const std::string& to) = 0;
  // Copies a regular file's bytes and permission bits.
  virtual TFilesResult Copy(const std::string& from, const std::string& to, TCopyMode mode) = 0;
  // Makes the folder and every missing one above it; an existing folder is
  // success, anything else of that name a failure (ENOTDIR).
  virtual TFilesResult MakeFolders(const std::string& path) = 0;
  // Makes one folder that must not exist yet (its parent must); taken is set
  // when the name is taken.
  virtual TFilesResult MakeNewFolder(const std::string& path, bool& taken) = 0;
  // The names in a folder other than "." and "..", in the file system's order.
  virtual TFilesResult List(const std::string& folder, std::vector<std::string>& names) = 0;
  // The status of the entry; a missing one (or a missing folder on its way)
  // is success with kind None.
  virtual TFilesResult Stat(const std::string& path, TFileStatus& status, bool followLinks = true) = 0;
  // Sets the permission bits (the low 12) of the entry a name leads to.
  virtual TFilesResult SetPermissions(const std::string& path, uint32_t permissions) = 0;
  // A second name of a file that must not exist yet (a hard link).
  virtual TFilesResult AddName(const std::string& path, const std::string& newName) = 0;
  // A symbolic link at link that leads to target.
  virtual TFilesResult MakeLink(const std::string& target, const std::string& link) = 0;
  // What the link leads to, as written in it.
  virtual TFilesResult ReadLink(const std::string& link, std::string& target) = 0;
  // The absolute name with every link, "." and ".." resolved; the name must
  // exist.
  virtual TFilesResult RealPath(const std::string& path, std::string& real) = 0;
  // The process's current folder, and changing it.
  virtual TFilesResult CurrentFolder(std::string& folder) = 0;
  virtual TFilesResult SetCurrentFolder(const std::string& folder) = 0;
  // The broken-down local time of a moment.
  virtual TFilesResult LocalTime(time_t moment, struct tm& local) = 0;
};

// The instance every call goes through: the system's own unless a test has
// installed another.
IFiles& Files();
// The system's own instance, for a stand-in that passes calls on.
IFiles& SystemFiles();
// Installs an instance (nullptr: the system's own); returns the one it
// replaces, nullptr for the system's own.
IFiles* SetFiles(IFiles* files);

// The status's kind; None when missing or when the status cannot be read.
TFileKind FilesKindOf(const std::string& path, bool followLinks = true);
// The current folder, or "" when the system cannot tell it.
std::string CurrentFolderOrEmpty();
// Whether an entry of that name exists (links followed). Raises EFilesError
// when its status cannot be read.
bool EntryExists(const std::string& path);
// Copies a folder with everything in it into the folder to (made where
// missing), files by the mode; a link is copied as a link, never followed.
// A file given as from is copied alone.
TFilesResult CopyTree(const std::string& from, const std::string& to, TCopyMode mode);
// The real path where the name exists, else the name made absolute against
// the current folder and written plainly.
std::string ResolvedPath(const std::string& path);

}  // namespace zavek
