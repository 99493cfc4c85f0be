/*
 * Turns a windows-1251 key text into UTF-8 one byte at a time and hashes that form, so the digest
 * depends on the characters and not on the code page.
 */
#include "runtime/MDEKeyDigest.h"

#include <cstring>

#include "platform/Cp1251.h"
#include "platform/Exception.h"

namespace zavek {

void TKeyDigest::Compute(const char* text, int32_t len, char* out) {
  FUtf8.clear();
  for (int32_t i = 0; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // ASCII bytes are the same in UTF-8.
    if (b < 0x80)
      FUtf8.push_back(static_cast<char>(b));
    else
      AppendUtf8(FUtf8, Cp1251ToUnicode(b));
  }
  FHasher.Update(FUtf8.data(), FUtf8.size());
  const std::string hex = FHasher.FinalHex();
  if (hex.size() != static_cast<size_t>(kKeyLen)) throw Exception("Неверная длина хэш-значения ключа.");
  std::memcpy(out, hex.data(), static_cast<size_t>(kKeyLen));
}

}  // namespace zavek
