#include "parsing/ParserBuff.h"

#include <algorithm>
#include <cstring>

#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

// A value or name longer than the buffer is a fault of the delivered data,
// not of the program: the block is skipped and reported as a significant
// violation of the file's structure, as an over-long delimited value is, and
// the session goes on with its other files and operations.
void TFSmartParserBuff::RaiseOverflow() const {
  throw EBuffOverflow(StrFormat("Ошибка в TFSmartParserBuff.AppendChar().\r\nПревышен допустимый размер "
                                "строкового фрагмента (%d). Проверьте данные и настройки имен тегов.",
                                kCapacity),
                      true);
}

void TFSmartParserBuff::SetParentTagName(const char* Name, int32_t Len) {
  if (Len > kCapacity - 1) Len = kCapacity - 1;
  std::memcpy(ParentTagNameBuf, Name, static_cast<size_t>(Len));
  ParentTagNameBuf[Len] = 0;
  ParentTagLen_ = Len;
}

const char* TFSmartParserBuff::FullTagName(int32_t& Len) {
  if (ParentTagLen_ == 0) {
    Len = FieldLen;
    return ResultField();
  }
  char* out = TagNameWithParent;
  std::memcpy(out, ParentTagNameBuf, static_cast<size_t>(ParentTagLen_));
  out[ParentTagLen_] = '/';
  std::memcpy(out + ParentTagLen_ + 1, BuffFld, static_cast<size_t>(FieldLen));
  Len = ParentTagLen_ + 1 + FieldLen;
  out[Len] = 0;
  return out;
}

const char* TFSmartParserBuff::FullTagName2(int32_t& Len) {
  if (ParentTagLen_ == 0) {
    Len = FieldLen;
    return ResultField();
  }
  // Both names are below the capacity, so parent/parent_name fits the area
  // only when short enough; longer combinations are cut (no tag is that long).
  char* out = TagNameWithParent;
  const int32_t room = 2 * kCapacity - 1;
  int32_t n = 0;
  auto put = [&](const char* p, int32_t len) {
    const int32_t take = std::min(len, room - n);
    std::memcpy(out + n, p, static_cast<size_t>(take));
    n += take;
  };
  put(ParentTagNameBuf, ParentTagLen_);
  put("/", 1);
  put(ParentTagNameBuf, ParentTagLen_);
  put("_", 1);
  put(BuffFld, FieldLen);
  out[n] = 0;
  Len = n;
  return out;
}

}  // namespace zavek
