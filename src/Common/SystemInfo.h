#pragma once
// Small operating-system services shared across the program: a GUID as a
// compact identifier, file sizes, free memory, the last system error, setting
// the length of a file, and the selector of the program logs. The system calls
// behind them live in the platform layer (SystemError.h with TSystemError,
// ESystemError and the last-error routines; FileSystem.h; Memory.h; Guid.h).
#include <cstdint>
#include <string>

#include "platform/SystemError.h"

namespace zavek {

// Selects the program log a message goes to.
enum TLogLevel { llBoth = 0, llMain = 1, llCut = 2 };

// A new GUID as 32 upper-case hexadecimal characters, no braces or hyphens.
std::string NewGuidString();

// The size of the file or folder of that name; -1 when there is none. Any
// other failure raises "Сбой чтения размера файла (<name>)." and the system's
// message on the next line.
int64_t GetFileSizeByName(const std::string& fileName);
inline int64_t FindFileSize(const std::string& fileName) { return GetFileSizeByName(fileName); }

// Physical memory available for new allocations, in bytes.
uint64_t FreePhysMemory();
inline uint64_t GetFreePhysMemory() { return FreePhysMemory(); }
// Address space the process can still take, in bytes.
uint64_t FreeVirtualMemory();

// value × factor, truncated toward zero; clamped to the 64-bit range (a
// factor that is not a number gives 0).
int64_t ScaleTrunc(int64_t value, double factor);

// Sets the end of an existing file at newLength. A failure raises the system
// error; the file is closed in every case.
void TruncateFile(const std::string& fileName, uint64_t newLength);
void TruncateFileByHandle(int fd, uint64_t newLength);

}  // namespace zavek
