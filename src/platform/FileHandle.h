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
// buffer library's file records read as "no file". An existing file opened
// for reading (Read, ReadWrite) must be a regular file (see
// OpenRegularFile).
int OpenFileHandle(const std::string& path, TFileAccess access);

// Opens an existing regular file for reading (and writing, Write) without
// ever waiting at the opening: a pipe waits for a writer in the system's
// open, and a pipe, a device or a socket gives no file's bytes to read
// anyway, so anything but a regular file is refused: -1 with errno EISDIR
// for a folder and EINVAL for the others. Every reader of a named file goes
// through here (or through OpenFileHandle and TFileByteStream, which do), so
// that no name given to the program can make it hang.
int OpenRegularFile(const std::string& path, bool Write = false);

// Releases the handle; it is gone whatever the answer. 0, or the system's
// error code when the release reports a failure (data the system could not
// write to the file).
int CloseFileHandle(int handle);

// Reads up to n bytes at the offset of an open file without moving its
// position: fewer only at the end of the file, 0 also when the system
// refuses.
size_t ReadHandleAt(int handle, void* buf, size_t n, int64_t offset);
// Reads exactly n bytes at the offset without moving the position. False with
// errno set when the system refuses, and with EIO when the file ends first:
// a window of a file that shrank is a failure, never bytes that were not read.
bool ReadHandleAtWhole(int handle, void* buf, size_t n, int64_t offset);

// Writes all n bytes at the handle's position and moves it past them; a write
// the system cuts short goes on with the rest. False with errno set when the
// system refuses (what went before stays in the file), and with EIO when the
// system takes no byte at all, so that a short write is never success.
bool WriteHandle(int handle, const void* buf, size_t n);
// The same at the offset, without moving the handle's position.
bool WriteHandleAt(int handle, const void* buf, size_t n, int64_t offset);

// Moves the handle's position to the end of the file and gives that offset;
// -1 with errno set when the system refuses.
int64_t MoveHandleToEnd(int handle);
// Moves the handle's position to the offset; false with errno set.
bool MoveHandleTo(int handle, int64_t offset);
// Sets the end of the file at the length and leaves the position where it
// is; false with errno set. For a writer that takes back a piece it could
// not finish (SetFileEnd raises instead, and also moves the position).
bool SetHandleEnd(int handle, int64_t length);

// The handle is open in this process.
bool IsOpenHandle(int handle);
// A second handle to the same open file, sharing its position; like
// OpenFileHandle's, never 0. -1 with errno set when the system refuses.
int DuplicateFileHandle(int handle);

// An existing file opened for reading, released with the object. Its status
// is read once, at the opening, which never waits: a pipe is opened without
// waiting for a writer and reported as no plain file.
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
