#pragma once
// The few system services the buffer library carries for its own use, so that
// it depends on nothing of the program beyond the shared declarations.
#include <cstdint>
#include <string>

namespace zavek::keelson {

// Physical memory the system can give without swapping, in bytes.
int64_t FreePhysMemory();
// Address space of this process not yet in use, in bytes.
int64_t FreeVirtualMemory();
// value × factor, truncated toward zero.
int64_t ScaleTrunc(int64_t value, double factor);
// A new GUID as 32 upper-case hexadecimal characters.
std::string NewGuidString();
// Decimal digits grouped by thousands with the program's separator (the
// format ",0").
std::string FormatThousands(int64_t value);
// The granularity at which views of a file can start: 65,536 bytes, or the
// page size where pages are larger.
int32_t AllocationGranularity();

// Opens a file and returns a descriptor above 0 (the buffer classes take 0
// for "no file"); -1 with errno on failure.
int OpenFileDescriptor(const char* path, int flags, int mode = 0644);

}  // namespace zavek::keelson
