#pragma once
// Memory taken straight from the system by mapping: anonymous room of a size
// the caller chooses to the byte, and views of an open file. Each call is one
// system call, so its failure comes back as the system gave it (nullptr or
// false, errno set) for the caller to name in its own message.
#include <cstddef>
#include <cstdint>

namespace zavek {

// Room of length bytes that reads as zeros until written, readable and
// writable by this process alone; nullptr with errno set when the system
// refuses. Released with UnmapMemory.
char* MapAnonymousMemory(size_t length);

// Asks for large pages over [p, p + length) (both ends on large-page
// boundaries to count): room swept whole again and again then faults few
// large pages instead of many small ones. Only a hint; without large pages
// the room works the same.
void AdviseLargePages(void* p, size_t length);

enum class TFileViewAccess {
  Read,        // reads the file's pages as they are
  ReadWrite,   // writes reach the file
  ReadAtOnce,  // read-only, every page read in before the call returns: for a
               // view that is copied whole right away
};

// A view of length bytes of the open file from the offset, which must lie on
// a page boundary; nullptr with errno set when the
// system refuses (a handle not opened for the access, no room). Released with
// UnmapMemory. A read-write view of bytes past the file's end, or of bytes
// the file system has not reserved, faults on its first touch: the caller
// sets the file's size and reserves its space first.
char* MapFileView(int handle, int64_t offset, size_t length, TFileViewAccess access);

// Gives the pages of a read-only file view within [p, p + length) back to the
// system (only whole pages inside the range): a later read maps them again
// from the file. A scan over a large file so keeps its memory flat.
void ReleaseViewPages(const void* p, size_t length);

// Maps the pages of a file view within [p, p + length) in one call, before a
// scan reads them (one request instead of a fault per page); only a hint.
void PrefaultViewPages(const void* p, size_t length);

// Releases mapped room or a view, exactly as it was mapped; false with errno
// set when the system refuses.
bool UnmapMemory(void* p, size_t length);

}  // namespace zavek
