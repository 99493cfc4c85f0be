#pragma once
// The fixed-capacity text buffer in which the parsers collect tag names and
// values character by character without allocating. A buffer appends the
// parser's current character (it keeps a pointer to it), so the XML states
// and the DBF field walk need no argument per character.
#include <cstdint>

namespace zavek {

class TMDControlTag;

class TFSmartParserBuff {
 public:
  static constexpr int32_t kCapacity = 8002;

  TFSmartParserBuff(const char* CurrCH, TMDControlTag* Owner) : FCurrCH(CurrCH), fRecXMLOwner(Owner) {}
  TFSmartParserBuff(const TFSmartParserBuff&) = delete;
  TFSmartParserBuff& operator=(const TFSmartParserBuff&) = delete;

  void Reset() { FieldLen = 0; }
  // Appends the parser's current character. The 8,002nd character fails
  // with EParserErrorRead.
  void AppendChar() {
    if (FieldLen >= kCapacity - 1) RaiseOverflow();
    BuffFld[FieldLen++] = *FCurrCH;
  }
  void AppendByte(char c) {
    if (FieldLen >= kCapacity - 1) RaiseOverflow();
    BuffFld[FieldLen++] = c;
  }
  // Appends n bytes at once (a DBF field); the same limit as AppendChar.
  void AppendBytes(const char* p, int32_t n);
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
