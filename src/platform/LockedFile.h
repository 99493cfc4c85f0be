#pragma once
// A file that one process at a time may write: opened for appending and held
// with an exclusive lock (flock) for as long as it is open. A second opener -
// another process, or another open of the same file in this one - is told the
// file is held and changes nothing: it neither writes to it, truncates it nor
// removes it. The program log is kept this way, which also makes the log the
// guard against a second instance of the program working in the same folder.
#include <cstddef>
#include <string>

namespace zavek {

class TLockedFile {
 public:
  enum TOpenResult { orOpened, orHeld };

  TLockedFile() = default;
  ~TLockedFile();
  TLockedFile(const TLockedFile&) = delete;
  TLockedFile& operator=(const TLockedFile&) = delete;

  // Opens the file for appending (creating it when create is set) and takes
  // the lock without waiting. orHeld when someone else holds it: the file is
  // then left closed and untouched. Any other failure raises Exception with
  // the system's text ("%d - %s").
  TOpenResult Open(const std::string& path, bool create);
  void Close() noexcept;
  bool IsOpen() const { return FFd >= 0; }
  const std::string& Path() const { return FPath; }

  // Empties the held file.
  void Truncate();
  // Appends all bytes (one write call where the system allows); raises on
  // failure.
  void Write(const char* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

 private:
  int FFd = -1;
  std::string FPath;
};

// Whether another open of the file holds its lock now (false for a missing
// file).
bool IsFileLockHeld(const std::string& path);

}  // namespace zavek
