#pragma once
// Open files held by a bare handle, for code that hands a file to a library
// that reads it itself (the archive library, the buffer library's file
// records) and must release it itself.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace zavek {

// What a file is opened for. A file made where missing is readable and
// writable by its owner and readable by others.
enum class TFileAccess {
  Read,
  ReadWrite,
  ReadWriteMade,   // made where missing
  WriteMade,       // made where missing
  WriteMadeEmpty,  // made where missing, emptied where present
};

// Opens the file; -1 with errno set when the system refuses. The handle is
// never 0: a program whose standard input is closed would get 0, which the
// buffer library's file records read as "no file".
int OpenFileHandle(const std::string& path, TFileAccess access);

// Releases the handle; it is gone whatever the answer. 0, or the system's
// error code when the release reports a failure (data the system could not
// write to the file).
int CloseFileHandle(int handle);

// Reads up to n bytes at the offset of an open file without moving its
// position: fewer only at the end of the file, 0 also when the system
// refuses.
size_t ReadHandleAt(int handle, void* buf, size_t n, int64_t offset);

// An existing file opened for reading, released with the object. Its status
// is read once, at the opening.
class TReadOnlyFile {
 public:
  // Raises ESystemError ("%u - %s") when the file cannot be opened or its
  // status cannot be read.
  explicit TReadOnlyFile(const std::string& path);
  ~TReadOnlyFile();
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  // A plain file, not a folder, a device or a pipe.
  bool IsPlainFile() const { return FPlain; }
  int64_t Size() const { return FSize; }
  // The last write, in seconds since 1970 (UTC).
  std::time_t Modified() const { return FModified; }
  // Reads up to n bytes from the current position on; 0 at the end. Raises
  // ESystemError.
  size_t Read(void* buf, size_t n);
  // For a library that reads the open file itself.
  int Handle() const { return FHandle; }

 private:
  int FHandle = -1;
  bool FPlain = false;
  int64_t FSize = 0;
  std::time_t FModified = 0;
};

}  // namespace zavek
