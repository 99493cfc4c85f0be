/*
 * Binds two factory functions from a shared library at run time and wraps the objects they make in
 * owning pointers. A load looks up both symbols first and publishes them together, so callers find
 * either both factories or neither. A failed step ends in one shared exit that unbinds, unloads
 * and keeps the reason for later reading.
 */
#include "datafiles/BufferLibrary.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLog.h"
#include "platform/SharedLibrary.h"

namespace zavek {

TFileBufferManagerCreateFunc TFileBufferManagerCreate = nullptr;
TBufferWriterCreateFunc TBufferWriterCreate = nullptr;

namespace {

// Built on first use, so a call made during static initialization still finds it constructed.
TSharedLibrary& Library() {
  static TSharedLibrary library;
  return library;
}

std::string& LastError() {
  static std::string text;
  return text;
}

// The pointers are nulled before the unload, since they would otherwise lead into unmapped code.
// Returns false so that a load step can return it directly.
bool Fail(const std::string& why) {
  TFileBufferManagerCreate = nullptr;
  TBufferWriterCreate = nullptr;
  Library().Unload();
  LastError() = why;
  LogText("Буферная библиотека не загружена: " + why);
  return false;
}

const char kNotBound[] = "Библиотека буферов не загружена.";

}  // namespace

bool BufferLibraryLoad() { return BufferLibraryLoad(ProgramFolder() + kBufferLibraryFileName); }

bool BufferLibraryLoad(const std::string& path) {
  TFileBufferManagerCreate = nullptr;
  TBufferWriterCreate = nullptr;
  LastError().clear();
  // The library is only read: a program folder that users may not write to
  // must still start.
  if (!IsReadableFile(path)) return Fail(path + ": file missing or not readable");
  TSharedLibrary& lib = Library();
  if (!lib.Load(path)) return Fail(lib.ErrorText());
  // Held in a local until the second lookup succeeds: a library with only this export leaves both
  // globals null.
  auto writer = lib.SymbolAs<TBufferWriterCreateFunc>("TBufferWriterCreate");
  if (!writer) return Fail(lib.ErrorText());
  auto reader = lib.SymbolAs<TFileBufferManagerCreateFunc>("TFileBufferManagerCreate");
  if (!reader) return Fail(lib.ErrorText());
  TBufferWriterCreate = writer;
  TFileBufferManagerCreate = reader;
  return true;
}

void BufferLibraryFree() {
  TFileBufferManagerCreate = nullptr;
  TBufferWriterCreate = nullptr;
  Library().Unload();
}

const std::string& BufferLibraryError() { return LastError(); }

std::unique_ptr<TFileBufferManager> NewFileBufferManager(const std::string& FileNames, TFileBufferOpenMode OpenMode) {
  if (!TFileBufferManagerCreate) throw Exception(kNotBound);
  return std::unique_ptr<TFileBufferManager>(TFileBufferManagerCreate(FileNames.c_str(), OpenMode));
}

std::unique_ptr<TBufferWriter> NewBufferWriter(const char* FieldSep, const char* RowSep, int32_t BuffSize,
                                               const std::string& FileName, bool Rewrite) {
  if (!TBufferWriterCreate) throw Exception(kNotBound);
  return std::unique_ptr<TBufferWriter>(TBufferWriterCreate(FieldSep, RowSep, BuffSize, FileName.c_str(), Rewrite));
}

void CloseBufferWriter(std::unique_ptr<TBufferWriter>& Writer) {
  // Emptying the caller's pointer first means that if Close throws, unwinding still deletes the
  // writer and the caller is left with null.
  const std::unique_ptr<TBufferWriter> closing = std::move(Writer);
  if (closing) closing->Close();
}

}  // namespace zavek
