#pragma once
// What the program and the buffer library Keelson agree on besides the two
// abstract classes: the shared enumerations, the file handle and the hooks.
//
// Both deliverables compile these declarations with the same compiler and the
// same C++ standard library, so std::string, std::function and C++ exceptions
// cross the library boundary unchanged. Failures inside the library are raised
// as zavek::Exception (a std::runtime_error); the program relies only on the
// message text, which is the chain of messages the library built.
#include <cstdint>
#include <functional>
#include <string>

#include "Common/system/SystemInfo.h"  // TLogLevel

namespace zavek {

enum TFileBufferReadMode : uint8_t { fbmReadSequence, fbmReadRundom };
enum TFileBufferOpenMode : uint8_t { fbomRead, fbomReadWrite };
enum TFileBufferStatus : uint8_t { fbsOpen, fbsClose };

// A file handle as the buffer classes keep it: the file descriptor, 0 meaning
// "no file". The library never keeps one of its own files on descriptor 0;
// all bits set is refused like 0.
using TFileHandle = uintptr_t;
constexpr TFileHandle kNoFileHandle = 0;
constexpr TFileHandle kInvalidFileHandle = ~TFileHandle{0};

// The reader's log hook: the program points it at its program-log writer.
// sMsg is UTF-8 and belongs to the library; the hook only reads it.
using TLogMsgAdd = void (*)(const std::string& sMsg, bool bToExtLog, TLogLevel LogLevel);

// Called just before a reader releases a mapped block, so that an owner who
// keeps pointers into the block can drop or save them.
using TFileBifferBlockDelEvent = std::function<void(int32_t FIndex, const int64_t& Offset, char* BlockAddr)>;

}  // namespace zavek
