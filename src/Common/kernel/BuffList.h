#pragma once
// Reusable fixed-size 8-bit scratch buffers. Parsers, evaluation contexts and
// logger agents assemble message parts in them so that no record allocates:
// a buffer is made when it is first handed out and handed out again after
// BuffFirst or BuffsInit. Growing never moves a buffer, so a
// pointer the list returned stays valid until the list is destroyed.
// One owner, one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

namespace zavek {

class TBuffList {
 public:
  // BuffSize below 1 fails with "Недопустимый размер строкового буфера "%d".".
  // Capacity: the number of buffers expected (room only, nothing is made).
  TBuffList(int32_t BuffSize, int32_t Capacity);
  ~TBuffList();
  TBuffList(const TBuffList&) = delete;
  TBuffList& operator=(const TBuffList&) = delete;

  // The first buffer, emptied; the list counts one buffer in use.
  char* BuffFirst();
  // The next buffer, emptied.
  char* BuffNext();
  // The next buffer holding StrLen bytes of PStr (empty for StrLen <= 0). A
  // text longer than the buffers fails; the buffer stays in use and empty.
  char* BuffNextStr(const char* PStr, int32_t StrLen);
  // The first buffer in use holding exactly these bytes, or nullptr.
  char* BuffFindStr(const char* PStr, int32_t StrLen) const;
  // Length of the text held by buffer i (in use).
  int32_t SLen(int32_t i) const { return FBuffArr[static_cast<size_t>(i)].SLen; }
  // Every buffer free again; storage kept.
  void BuffsInit();
  // Every buffer zero-filled and free again.
  void BuffsReset();

  int32_t Count() const { return FBuffIndex + 1; }
  // Buffers made so far.
  int32_t Capacity() const { return static_cast<int32_t>(FBuffArr.size()); }
  int32_t BuffSize() const { return FBuffSize; }

 private:
  struct TBuffListItem {
    std::unique_ptr<char[]> Buff;
    int32_t SLen = 0;
  };
  char* TakeNext();

  std::vector<TBuffListItem> FBuffArr;
  int32_t FBuffIndex = -1;
  int32_t FBuffSize;
};

}  // namespace zavek
