#pragma once
// The binding of the buffer library Keelson (libkeelson.so beside the
// executable) and its two exported factories.
//
// Contract of the factories (both exported by name, extern "C"):
// - "TFileBufferManagerCreate"(FileNames, OpenMode): FileNames is UTF-8 text
//   of file names separated by line breaks, the line number of a name being
//   its file index; nullptr or empty = no files yet. Returns a new closed
//   reader in sequential read mode.
// - "TBufferWriterCreate"(FieldSep, RowSep, BuffSize, FileName, Rewrite):
//   separators are zero-terminated 8-bit texts (nullptr = none); FileName is
//   UTF-8 (nullptr or empty = no target file yet); Rewrite deletes an existing
//   target file first. Returns a new writer.
// Both copy their texts at once. A failure raises zavek::Exception with the
// library's message chain and returns no object. The caller owns every object
// it obtained and deletes it through the virtual destructor, which frees it
// inside the library; the library must stay loaded while any object lives.
#include <cstdint>
#include <memory>
#include <string>

#include "datafiles/BufferWriter.h"
#include "datafiles/FileBufferManager.h"

namespace zavek {

using TFileBufferManagerCreateFunc = TFileBufferManager* (*)(const char* FileNames, TFileBufferOpenMode OpenMode);
using TBufferWriterCreateFunc = TBufferWriter* (*)(const char* FieldSep, const char* RowSep, int32_t BuffSize,
                                                   const char* FileName, bool Rewrite);

// The file name of the library in the program folder.
inline constexpr const char* kBufferLibraryFileName = "libkeelson.so";

// The bound factories; nullptr until BufferLibraryLoad succeeds. Set once on
// the main thread before any worker exists, only read afterwards.
extern TFileBufferManagerCreateFunc TFileBufferManagerCreate;
extern TBufferWriterCreateFunc TBufferWriterCreate;

// Loads the library from the program folder by its absolute path and binds
// "TBufferWriterCreate", then "TFileBufferManagerCreate". False (and nothing
// bound) when the file is missing or unreadable, does not load, or lacks
// either export; the reason goes to the program log and BufferLibraryError().
bool BufferLibraryLoad();
// The same for a library at an absolute path.
bool BufferLibraryLoad(const std::string& path);
// Unbinds the factories and unloads the library.
void BufferLibraryFree();
// Why the last BufferLibraryLoad failed.
const std::string& BufferLibraryError();

// The program log as the log hook of a buffer manager: every reader the
// program creates writes its warnings there.
void ProgramLogMsgAdd(const std::string& sMsg, bool bToExtLog, TLogLevel LogLevel);

// Owning handles over the bound factories; raise Exception when the library
// is not bound.
std::unique_ptr<TFileBufferManager> NewFileBufferManager(const std::string& FileNames, TFileBufferOpenMode OpenMode);
std::unique_ptr<TBufferWriter> NewBufferWriter(const char* FieldSep, const char* RowSep, int32_t BuffSize,
                                               const std::string& FileName, bool Rewrite);
// Closes the writer (TBufferWriter::Close) and frees it; a failure of the
// closing is raised after the writer is gone. Nothing for no writer.
void CloseBufferWriter(std::unique_ptr<TBufferWriter>& Writer);

}  // namespace zavek
