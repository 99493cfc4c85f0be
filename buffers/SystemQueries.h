#pragma once
// Small system helpers of the buffer library.
#include <cstdint>
#include <string>

#include "Common/system/SystemInfo.h"

namespace zavek::keelson {

// Decimal digits grouped by thousands with the program's separator (the
// format ",0").
std::string FormatThousands(int64_t value);
// The granularity at which views of a file can start: 65,536 bytes, or the
// page size where pages are larger.
int32_t AllocationGranularity();

// The system's text for an error number, and "%d - %s" of it.
inline std::string ErrorMessage(int code) { return SystemErrorRec(code).Text; }
std::string ErrorText(int code);
// Raises the system error of the number (or of errno).
[[noreturn]] inline void RaiseOSError(int code) { throw ESystemError(SystemErrorRec(code)); }
[[noreturn]] inline void RaiseLastOSError() { throw ESystemError(GetSystemErrorRec()); }

}  // namespace zavek::keelson
