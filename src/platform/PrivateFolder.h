#pragma once
// A folder only the user can enter (0700), made under the system's
// temporary folder with a name nobody can guess, and removed with what it
// holds when the owner goes, on every path. Files that must not be seen or
// replaced by another user while they exist (a CFG written for a check) go
// there.
#include <string>

namespace zavek {

class TPrivateTempFolder {
 public:
  // Raises Exception when the folder cannot be made.
  explicit TPrivateTempFolder(const std::string& Prefix);
  ~TPrivateTempFolder();
  TPrivateTempFolder(const TPrivateTempFolder&) = delete;
  TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;
  // The folder with a closing "/".
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace zavek
