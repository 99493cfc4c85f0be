#pragma once
// The key of an index entry or of a table group: the lower-case hexadecimal
// SHA-512 digest of the key text's UTF-8 form, always 128 characters, so
// that every key fits the B+tree's key area whatever the expression yields.
// One object per owner, reused for every record.
#include <cstdint>
#include <string>

#include "platform/Hash.h"

namespace zavek {

class TKeyDigest {
 public:
  static constexpr int32_t kKeyLen = 128;

  // The digest of len windows-1251 bytes at text into out (kKeyLen bytes,
  // no terminator). An empty text gives the digest of no bytes.
  void Compute(const char* text, int32_t len, char* out);

 private:
  std::string FUtf8;  // reused: the text's UTF-8 form
  TSha512 FHasher;
};

}  // namespace zavek
