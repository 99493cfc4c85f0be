#pragma once
// The fixed-capacity text buffer in which the parsers collect tag names and
// values character by character without allocating. A buffer appends the
// parser's current character (it keeps a pointer to it), so the XML states
// and the DBF field walk need no argument per character.
#include <cstdint>
#include <cstring>

#include "Common/strdll/FieldBuffer.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

class TMDControlTag;

// A name or value longer than the buffer: delivered data the parser cannot
// hold. It skips the block, unless the parser can pass over the record.
class EBuffOverflow : public EExceptionSkipBlock {
 public:
  using EExceptionSkipBlock::EExceptionSkipBlock;
};

// The n bytes at a and b are alike, for sizeof(W) <= n <= 2 * sizeof(W):
// two overlapping words from both ends.
template <typename W>
[[gnu::always_inline]] inline bool SameEndWords(const char* a, const char* b, int32_t n) {
  W a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(W));
  std::memcpy(&b0, b, sizeof(W));
  std::memcpy(&a1, a + n - static_cast<int32_t>(sizeof(W)), sizeof(W));
  std::memcpy(&b1, b + n - static_cast<int32_t>(sizeof(W)), sizeof(W));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The n bytes at a and b are alike (n of a tag's name, a few bytes).
[[gnu::always_inline]] inline bool SameNameBytes(const char* a, const char* b, int32_t n) {
  if (n >= 8 && n <= 16) return SameEndWords<uint64_t>(a, b, n);
  if (n >= 4 && n < 8) return SameEndWords<uint32_t>(a, b, n);
  if (n >= 2 && n < 4) return SameEndWords<uint16_t>(a, b, n);
  if (n == 1) return *a == *b;
  return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
}

class TFSmartParserBuff {
 public:
  static constexpr int32_t kCapacity = kFieldBufferSize;

  TFSmartParserBuff(const char* CurrCH, TMDControlTag* Owner) : FCurrCH(CurrCH), fRecXMLOwner(Owner) {}
  TFSmartParserBuff(const TFSmartParserBuff&) = delete;
  TFSmartParserBuff& operator=(const TFSmartParserBuff&) = delete;

  void Reset() { FieldLen = 0; }
  // Appends the parser's current character. The 8,002nd character raises
  // EBuffOverflow, a skip of the block that the XML parser may narrow to the
  // record that holds the value.
  void AppendChar() {
    if (FieldLen >= kCapacity - 1) RaiseOverflow();
    BuffFld[FieldLen++] = *FCurrCH;
  }
  void AppendByte(char c) {
    if (FieldLen >= kCapacity - 1) RaiseOverflow();
    BuffFld[FieldLen++] = c;
  }
  // Appends n bytes at once (a DBF field); the same limit as AppendChar.
  // Fields are mostly short: up to 32 bytes go as two overlapping moves.
  void AppendBytes(const char* p, int32_t n) {
    if (n <= 0) return;
    if (FieldLen + n > kCapacity - 1) RaiseOverflow();
    char* d = BuffFld + FieldLen;
    if (n > 16 && n <= 32) {
      std::memcpy(d, p, 16);
      std::memcpy(d + n - 16, p + n - 16, 16);
    } else if (n >= 8 && n <= 16) {
      std::memcpy(d, p, 8);
      std::memcpy(d + n - 8, p + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(d, p, 4);
      std::memcpy(d + n - 4, p + n - 4, 4);
    } else if (n < 4) {
      for (int32_t i = 0; i < n; ++i) d[i] = p[i];
    } else {
      std::memcpy(d, p, static_cast<size_t>(n));
    }
    FieldLen += n;
  }
  // Drops the last n characters (a closing tag collected with a value).
  void Shrink(int32_t n) { FieldLen = n >= FieldLen ? 0 : FieldLen - n; }
  // The text, zero-terminated.
  const char* ResultField() {
    BuffFld[FieldLen] = 0;
    return BuffFld;
  }
  const char* Data() const { return BuffFld; }
  char* Data() { return BuffFld; }
  int32_t Len() const { return FieldLen; }
  char LastChar() const { return FieldLen > 0 ? BuffFld[FieldLen - 1] : 0; }

  void SetParentTagName(const char* Name, int32_t Len);
  void ResetParentTagName() { ParentTagLen_ = 0; }
  const char* ParentTagName() const { return ParentTagNameBuf; }
  int32_t ParentTagLen() const { return ParentTagLen_; }
  // "parent/name", or the name alone without a parent.
  const char* FullTagName(int32_t& Len);
  // "parent/parent_name", or the name alone.
  const char* FullTagName2(int32_t& Len);
  TMDControlTag* Owner() const { return fRecXMLOwner; }

 private:
  [[noreturn]] void RaiseOverflow() const;

  const char* FCurrCH;
  TMDControlTag* fRecXMLOwner;
  int32_t FieldLen = 0;
  int32_t ParentTagLen_ = 0;
  char BuffFld[kCapacity];
  char ParentTagNameBuf[kCapacity];
  char TagNameWithParent[2 * kCapacity];
};

}  // namespace zavek
