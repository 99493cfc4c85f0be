#pragma once
// The buffered record writer of the buffer library as the program sees it.
// The library Keelson implements it; the program obtains writers only through
// the library's factory "TBufferWriterCreate" (BufferLibrary.h) and deletes
// them through the virtual destructor, which runs inside the library. Every
// result, rejected-record, logger, table and protocol file is written through
// one.
//
// A writer collects delimited records (a field separator after each value, a
// row separator after a row's last value) or raw bytes in one large buffer and
// writes it to its target file when the buffer is full or the owner asks.
// The owner may park the buffer's content in sibling files in the program's
// temporary folder; the next flush appends them, in the order they were made,
// and then the buffer, to the target file.
//
// An owner that opened the target file itself creates the writer without a
// file name and sets FFileName and FFileHndl (and may clear
// FAutoFlushBuffer); the writer never closes such a file.
//
// Appending takes no lock (one thread fills a writer); flushing and the
// sibling files are serialised by the writer's own lock.
#include <cstdint>
#include <string>

#include "parsing/buffers/BufferTypes.h"

namespace zavek {

class TBufferWriter {
 public:
  char* FBuffer = nullptr;
  int32_t FBuffSize = 0;
  int32_t FPosition = 0;           // bytes in the buffer
  int32_t FPositionBlockPrev = 0;  // position fixed by PositionBlockFix
  TFileHandle FFileHndl = kNoFileHandle;
  std::string FFileName;
  std::string FFieldSepStr;  // 8-bit
  std::string FRowSepStr;    // 8-bit
  int32_t FRowSepLen = 0;
  int32_t FSeparatorsLen = 0;  // field separator + row separator
  bool FAutoFlushBuffer = true;

  TBufferWriter() = default;
  TBufferWriter(const TBufferWriter&) = delete;
  TBufferWriter& operator=(const TBufferWriter&) = delete;
  virtual ~TBufferWriter() = default;

  // Forgets the target file (name and handle); the buffer stays.
  virtual void InitFileOnly() = 0;
  // Empties the buffer and discards the sibling files.
  virtual void BufferRestart() = 0;
  // Drops what was written since PositionBlockFix, optionally zeroing it.
  virtual void DeleteLastBlock(bool bBlockClear) = 0;
  virtual void PositionBlockFix() = 0;
  // Appends the sibling files and then the buffer to the target file
  // (WriteToFile), or discards them.
  virtual void FlushBuffer(bool WriteToFile) = 0;
  // Writes the buffer's content into a new file; the buffer stays.
  virtual void SaveToFile(const std::string& SFileName) = 0;
  virtual void Write(const char* BuffStr, int32_t BuffLen) = 0;
  virtual void Write(const char* BuffStr) = 0;
  // A value and then the row separator (IsLastFieldOfRow) or the field
  // separator.
  virtual void WriteData(const char* BuffStr, bool IsLastFieldOfRow) = 0;
  virtual void WriteData(const char* BuffStr, int32_t BuffLen, bool IsLastFieldOfRow) = 0;
  // A value, preceded by the field separator when WriteFieldSep.
  virtual void WriteDataField(const char* BuffStr, int32_t BuffLen, bool WriteFieldSep) = 0;
  // Moves the buffer's content into a new sibling file of the kind: -1
  // "BUFFER_", 0 "_DS", 1 "_KO", 2 "_ST", any other "UNKNOWN_".
  virtual void AddSibling(int32_t KindCode) = 0;
  // Less than 100,000 bytes of room are left.
  virtual bool BufferIsFull() = 0;
  // Nothing buffered and no sibling file.
  virtual bool IsEmpty() = 0;
};

}  // namespace zavek
