// Backslash escapes of CFG values: the first byte is the set of escape kinds
// (and the doubled-backslash switch), the rest the text. Escaping fits the
// documented longest size; undoing never grows the text, in place or not;
// and with every kind taking part and backslashes doubled, as the CFG writer
// escapes, undoing gives the source back.
#include <cstring>
#include <memory>
#include <string>

#include "Common/EscapeCodec.h"
#include "FuzzSupport.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const TConvertStrKindSet kinds = TConvertStrKindSet::FromByte(data[0]);
  const std::string_view src = fuzz::Bytes(data + 1, size - 1);
  const int len = static_cast<int>(src.size());

  const int cap = EscapedMaxLen(len);
  std::unique_ptr<char[]> escaped(new char[static_cast<size_t>(cap) + 1]);
  const int n = EscapeStrTo(src.data(), len, kinds, true, escaped.get(), cap);
  if (n < len || n > cap) fuzz::Fail("escaped length outside [len, EscapedMaxLen]");
  EscapeStrTo(src.data(), len, kinds, false, escaped.get(), cap);

  std::unique_ptr<char[]> plain(new char[static_cast<size_t>(len) + 1]);
  const int m = UnEscapeStrTo(src.data(), len, kinds, plain.get());
  if (m < 0 || m > len) fuzz::Fail("undoing escapes grew the text");
  std::memcpy(plain.get(), src.data(), src.size());
  if (UnEscapeStrInPlace(plain.get(), len, kinds) != m) fuzz::Fail("in place and copying undo differ");
  for (int i = 0; i + 1 < len; ++i) IsEscapePair(src[size_t(i)], src[size_t(i) + 1], kinds);

  const std::string all = EscapeStr(src, TConvertStrKindSet(), true);
  if (UnEscapeStr(all, TConvertStrKindSet()) != src) fuzz::Fail("escaping with every kind does not come back");
  return 0;
}
