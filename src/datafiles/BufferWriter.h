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
// FAutoFlushBuffer, and then let the buffer grow); the writer never closes
// such a file.
//
// An owner whose file matters ends the writer with Close before it frees it:
// the last flush and the closing of the file can fail (a full disk), and
// only Close reports that. The destructor does the same work for a writer
// left open, after a failure elsewhere, but cannot report.
//
// Appending takes no lock (one thread fills a writer); flushing and the
// sibling files are serialised by the writer's own lock.
#include <cstdint>
#include <cstring>
#include <string>

#include "datafiles/BufferTypes.h"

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
  // The appends run once per value of every record, so the common case — the
  // bytes fit — is inline here and copies straight into the buffer without a
  // call into the library; only an append that does not fit goes to the
  // library (AppendOverflow), which flushes or refuses.
  void Write(const char* BuffStr, int32_t BuffLen) {
    if (BuffLen <= 0) return;
    if (int64_t{FPosition} + BuffLen < FBuffSize) {
      std::memcpy(FBuffer + FPosition, BuffStr, static_cast<size_t>(BuffLen));
      FPosition += BuffLen;
      return;
    }
    AppendOverflow(TAppendKind::akWrite, BuffStr, BuffLen, nullptr, 0);
  }
  void Write(const char* BuffStr) {
    if (BuffStr) Write(BuffStr, static_cast<int32_t>(std::strlen(BuffStr)));
  }
  // A value and then the row separator (IsLastFieldOfRow) or the field
  // separator.
  void WriteData(const char* BuffStr, bool IsLastFieldOfRow) {
    WriteData(BuffStr, BuffStr ? static_cast<int32_t>(std::strlen(BuffStr)) : 0, IsLastFieldOfRow);
  }
  void WriteData(const char* BuffStr, int32_t BuffLen, bool IsLastFieldOfRow) {
    const std::string& sep = IsLastFieldOfRow ? FRowSepStr : FFieldSepStr;
    const int64_t n = BuffLen > 0 ? BuffLen : 0;
    if (int64_t{FPosition} + n + FSeparatorsLen < FBuffSize) {
      char* at = FBuffer + FPosition;
      if (n) std::memcpy(at, BuffStr, static_cast<size_t>(n));
      std::memcpy(at + n, sep.data(), sep.size());
      FPosition += static_cast<int32_t>(n + static_cast<int64_t>(sep.size()));
      return;
    }
    AppendOverflow(TAppendKind::akWriteData, BuffStr, n, sep.data(), static_cast<int64_t>(sep.size()));
  }
  // A value, preceded by the field separator when WriteFieldSep.
  void WriteDataField(const char* BuffStr, int32_t BuffLen, bool WriteFieldSep) {
    const int64_t n = BuffLen > 0 ? BuffLen : 0;
    const int64_t sepLen = static_cast<int64_t>(FFieldSepStr.size());
    if (int64_t{FPosition} + n + sepLen < FBuffSize) {
      char* at = FBuffer + FPosition;
      if (WriteFieldSep) {
        std::memcpy(at, FFieldSepStr.data(), static_cast<size_t>(sepLen));
        at += sepLen;
      }
      if (n) std::memcpy(at, BuffStr, static_cast<size_t>(n));
      FPosition = static_cast<int32_t>(at + n - FBuffer);
      return;
    }
    if (WriteFieldSep)
      AppendOverflow(TAppendKind::akWriteDataField, FFieldSepStr.data(), sepLen, BuffStr, n);
    else
      AppendOverflow(TAppendKind::akWriteDataField, BuffStr, n, nullptr, 0);
  }
  // Moves the buffer's content into a new sibling file of the kind: -1
  // "BUFFER_", 0 "_DS", 1 "_KO", 2 "_ST", any other "UNKNOWN_".
  virtual void AddSibling(int32_t KindCode) = 0;
  // Less than 100,000 bytes of room are left.
  virtual bool BufferIsFull() = 0;
  // While automatic flushing is off, a value that does not fit makes the
  // buffer grow (Value) instead of being refused: a pipeline worker's writer
  // holds all rows of its block until the block's turn to be saved, and a
  // block's rows may be longer than the block (a join adds the values of a
  // second set). Off for a new writer.
  virtual void SetGrowWhenFull(bool Value) = 0;
  // Nothing buffered and no sibling file.
  virtual bool IsEmpty() = 0;
  // Ends the writer's own target file as the destructor would: what it holds
  // goes to the file (FlushBuffer(true)), or is dropped when automatic
  // flushing is off, and the file is closed. A failure of the flush raises its
  // text; one of the closing raises "Ошибка закрытия файла "%s"." with the
  // system's reason. The file is closed and the buffer emptied either way, so
  // nothing is written afterwards. A file the owner gave is left to it.
  virtual void Close() = 0;

 protected:
  enum class TAppendKind { akWrite, akWriteData, akWriteDataField };
  // The pieces did not fit behind FPosition: the first, then the second, go
  // to the buffer or the file in order; the kind names the caller in the
  // failure text.
  virtual void AppendOverflow(TAppendKind Kind, const char* First, int64_t FirstLen, const char* Second,
                              int64_t SecondLen) = 0;
};

}  // namespace zavek
