#pragma once
// The buffer library's record writer: values are copied straight into one
// large buffer, which goes to the end of the target file in buffer-sized
// writes when it is full or when the owner flushes. Sibling files in the
// program's "Temp" folder hold content the owner parked; a flush appends them
// in the order they were made, then the buffer.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "datafiles/BufferWriter.h"
#include "platform/Mutex.h"

namespace zavek {

class BufferWriter final : public TBufferWriter {
 public:
  static constexpr int32_t kMinBuffSize = 1000000;
  // BufferIsFull reports less room than this.
  static constexpr int32_t kFillReserve = 100000;
  static constexpr int32_t kMaxSiblings = 1000;
  // A growing buffer ends here: positions are 32-bit.
  static constexpr int64_t kMaxGrownSize = 0x7FFFF000;

  BufferWriter(const char* FieldSep, const char* RowSep, int32_t BuffSize, const std::string& FileName, bool Rewrite);
  ~BufferWriter() override;

  void InitFileOnly() override;
  void BufferRestart() override;
  void DeleteLastBlock(bool bBlockClear) override;
  void PositionBlockFix() override;
  void FlushBuffer(bool WriteToFile) override;
  void SaveToFile(const std::string& SFileName) override;
  void AddSibling(int32_t KindCode) override;
  bool BufferIsFull() override;
  void SetGrowWhenFull(bool Value) override;
  bool IsEmpty() override;
  void Close() override;

  // The sibling files in order of creation.
  std::vector<std::string> Siblings();
  // The file name of a new sibling of the kind (without folder).
  static std::string SiblingFileName(int32_t KindCode);

 private:
  void OpenFile(const std::string& name, bool rewrite);
  void Release() noexcept;
  // Takes the own target file's handle out of the writer and closes it; 0, or
  // the system's error code when the closing reports a failure.
  int CloseOwnFile() noexcept;
  // The value did not fit: flush and write it through, or refuse.
  void AppendOverflow(TAppendKind Kind, const char* First, int64_t FirstLen, const char* Second,
                      int64_t SecondLen) override;
  // The automatic flush of a full buffer: siblings, then the buffer up to the
  // last page boundary of the file; the rest is carried to the buffer's start.
  void FlushFull();
  void AppendFlushing(const char* p, int64_t n);
  // Makes room for n more bytes behind FPosition when the buffer may grow;
  // false when it may not or cannot grow that far.
  bool GrowFor(int64_t n);
  // Appends bytes at the end of the target file; on failure the file is cut
  // back to where it ended, so a retry never duplicates a piece.
  void WriteToTarget(const char* p, int64_t n);
  void MoveSiblings(bool WriteToFile);
  void MoveSiblingDataToMainFile(int target, const std::string& sibling, int64_t offset, int64_t size);

  TRecursiveMutex FLock;
  int32_t FFillThreshold = 0;
  bool FOwnFile = false;
  bool FGrowWhenFull = false;
  std::vector<std::string> FSiblings;
};

}  // namespace zavek
