// The two exported factories of the buffer library. Everything else of the
// library stays hidden; the program reaches the objects only through the
// abstract classes it shares with the library.
#include <type_traits>

#include "buffers/BufferWriter.h"
#include "buffers/FileBuffManager.h"
#include "datafiles/BufferLibrary.h"

#define KEELSON_EXPORT extern "C" __attribute__((visibility("default")))

KEELSON_EXPORT zavek::TFileBufferManager* TFileBufferManagerCreate(const char* FileNames,
                                                                   zavek::TFileBufferOpenMode OpenMode) {
  return new zavek::FileBuffManager(FileNames ? FileNames : "", OpenMode);
}

KEELSON_EXPORT zavek::TBufferWriter* TBufferWriterCreate(const char* FieldSep, const char* RowSep, int32_t BuffSize,
                                                         const char* FileName, bool Rewrite) {
  return new zavek::BufferWriter(FieldSep, RowSep, BuffSize, FileName ? FileName : "", Rewrite);
}

static_assert(std::is_same_v<decltype(&::TFileBufferManagerCreate), zavek::TFileBufferManagerCreateFunc>);
static_assert(std::is_same_v<decltype(&::TBufferWriterCreate), zavek::TBufferWriterCreateFunc>);
