#include "Common/kernel/BuffList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

TBuffList::TBuffList(int32_t BuffSize, int32_t Capacity) : FBuffSize(BuffSize) {
  if (BuffSize < 1) throw Exception(StrFormat("Недопустимый размер строкового буфера \"%d\".", BuffSize));
  // Only room for the handles: a buffer is made when first handed out, so a
  // list that is never used (one per parser and context of every worker)
  // costs no memory.
  if (Capacity > 0) FBuffArr.reserve(static_cast<size_t>(Capacity));
}

TBuffList::~TBuffList() {
  // Message parts may hold data values: nothing stays behind in freed memory.
  for (auto& item : FBuffArr) std::memset(item.Buff.get(), 0, static_cast<size_t>(FBuffSize));
}

char* TBuffList::TakeNext() {
  ++FBuffIndex;
  if (static_cast<size_t>(FBuffIndex) == FBuffArr.size()) {
    TBuffListItem item;
    item.Buff = std::make_unique<char[]>(static_cast<size_t>(FBuffSize));  // zero-filled
    FBuffArr.push_back(std::move(item));
  }
  TBuffListItem& item = FBuffArr[static_cast<size_t>(FBuffIndex)];
  item.Buff[0] = 0;
  item.SLen = 0;
  return item.Buff.get();
}

char* TBuffList::BuffFirst() {
  FBuffIndex = -1;
  return TakeNext();
}

char* TBuffList::BuffNext() { return TakeNext(); }

char* TBuffList::BuffNextStr(const char* PStr, int32_t StrLen) {
  char* buff = TakeNext();
  if (StrLen <= 0) return buff;
  if (StrLen > FBuffSize)
    throw Exception(StrFormat("Длина добавляемой строки \"%s\" больше установленного размера буфера \"%s\".",
                              std::to_string(StrLen).c_str(), std::to_string(FBuffSize).c_str()));
  std::memcpy(buff, PStr, static_cast<size_t>(StrLen));
  FBuffArr[static_cast<size_t>(FBuffIndex)].SLen = StrLen;
  return buff;
}

char* TBuffList::BuffFindStr(const char* PStr, int32_t StrLen) const {
  for (int32_t i = 0; i <= FBuffIndex; ++i) {
    const TBuffListItem& item = FBuffArr[static_cast<size_t>(i)];
    if (item.SLen == StrLen && (StrLen == 0 || std::memcmp(item.Buff.get(), PStr, static_cast<size_t>(StrLen)) == 0))
      return item.Buff.get();
  }
  return nullptr;
}

void TBuffList::BuffsInit() {
  for (int32_t i = 0; i <= FBuffIndex; ++i) {
    FBuffArr[static_cast<size_t>(i)].Buff[0] = 0;
    FBuffArr[static_cast<size_t>(i)].SLen = 0;
  }
  FBuffIndex = -1;
}

void TBuffList::BuffsReset() {
  for (auto& item : FBuffArr) {
    std::memset(item.Buff.get(), 0, static_cast<size_t>(FBuffSize));
    item.SLen = 0;
  }
  FBuffIndex = -1;
}

}  // namespace zavek
