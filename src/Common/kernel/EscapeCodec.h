#pragma once
// Backslash escapes of CFG values and of several text outputs. A value may
// hold the field separator, line breaks, tabs and other control characters;
// it is written with backslash escapes and read back by undoing them. Which
// escapes take part is chosen per caller by a set of escape kinds.
//
// The buffer routines work on windows-1251 bytes with explicit lengths and
// allocate nothing; the std::string forms are for callers off the per-field
// path (CFG writer, editors).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zavek {

// One escape kind. The numbers are stored in CFG attributes as bit positions.
enum enumConvertStrKind : uint8_t {
  cskTZ = 0,          // ";"
  cskCH9 = 1,         // TAB
  cskCH10 = 2,        // LF
  cskCH13 = 3,        // CR
  cskBackSlash = 4,   // "\"
  cskSlash = 5,       // "/"
  cskCharByCode = 6,  // a control character by its decimal code
  cskCharByNull = 7,  // NUL
};
inline constexpr int kConvertStrKindCount = 8;

// Bit set of escape kinds, one byte: bit n stands for kind n. An empty set
// means every kind.
class TConvertStrKindSet {
 public:
  constexpr TConvertStrKindSet() = default;
  constexpr TConvertStrKindSet(std::initializer_list<enumConvertStrKind> kinds) {
    for (enumConvertStrKind k : kinds) Include(k);
  }
  static constexpr TConvertStrKindSet FromByte(uint8_t bits) {
    TConvertStrKindSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint8_t ToByte() const { return FBits; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool Contains(enumConvertStrKind k) const { return (FBits >> k) & 1u; }
  constexpr TConvertStrKindSet& Include(enumConvertStrKind k) {
    FBits = static_cast<uint8_t>(FBits | (1u << k));
    return *this;
  }
  constexpr TConvertStrKindSet& Exclude(enumConvertStrKind k) {
    FBits = static_cast<uint8_t>(FBits & ~(1u << k));
    return *this;
  }
  // A kind takes part in a conversion when the set is empty or holds it.
  constexpr bool TakesPart(enumConvertStrKind k) const { return FBits == 0 || Contains(k); }
  friend constexpr bool operator==(TConvertStrKindSet, TConvertStrKindSet) = default;

 private:
  uint8_t FBits = 0;
};

// The set that most CFG values are written with: ";", LF, CR and NUL.
inline constexpr TConvertStrKindSet kConvertStrStdSet{cskTZ, cskCH10, cskCH13, cskCharByNull};
static_assert(kConvertStrStdSet.ToByte() == 141);

enum TConvertStrCharKind : uint8_t {
  cscSingleChar = 0,  // one escaped character stands for one character
  cscMultyChar = 1,   // the escape carries a character code
};

// One row of the escape-kind table.
struct TConvertStrInfo {
  enumConvertStrKind StrKind;
  std::string_view StrSrc;  // the text after the backslash
  std::string_view StrDst;  // the character it stands for
  const char* Name;         // Russian description for lists and messages (UTF-8)
  TConvertStrCharKind ChrKind;
  uint8_t Len;              // length of the escape including the backslash
};

// The eight rows in kind order.
std::span<const TConvertStrInfo> ConvertStrInfoTable();
const TConvertStrInfo& ConvertStrInfo(enumConvertStrKind kind);

// Characters 0 to 31 and 127: those the numeric escape may stand for.
constexpr bool IsConvertControlChar(unsigned char c) { return c < 32 || c == 127; }

// The longest escaped form of a source of len bytes (every byte as "\127").
constexpr int EscapedMaxLen(int len) { return len * 4; }

// Escaping takes the source as text that may already hold escape sequences:
// a backslash the kinds do not escape passes through together with the byte
// after it (so "\;" stays "\;"), and a backslash escaped without
// doubleBackslash is written single. A literal backslash therefore comes back
// unchanged only when cskBackSlash takes part and doubleBackslash is set, as
// the CFG writer does.
//
// Writes the escaped form of src[0, len) into dst, at most dstSize bytes, no
// NUL. Returns the length of the whole escaped text; when it exceeds dstSize
// only the first dstSize bytes were written (size dst with EscapedMaxLen).
int EscapeStrTo(const char* src, int len, TConvertStrKindSet kinds, bool doubleBackslash, char* dst,
                int dstSize);

// Undoes the escapes of src[0, len) into dst, which holds at least len bytes
// and may be src itself (the text never grows). Returns the new length.
int UnEscapeStrTo(const char* src, int len, TConvertStrKindSet kinds, char* dst);
inline int UnEscapeStrInPlace(char* buf, int len, TConvertStrKindSet kinds) {
  return UnEscapeStrTo(buf, len, kinds, buf);
}

// True when the two bytes a, b read as one escape under the kinds, that is,
// when undoing them alone gives something else.
bool IsEscapePair(char a, char b, TConvertStrKindSet kinds);

std::string EscapeStr(std::string_view src, TConvertStrKindSet kinds, bool doubleBackslash);
std::string UnEscapeStr(std::string_view src, TConvertStrKindSet kinds);
inline std::string EscapeStrStd(std::string_view src) { return EscapeStr(src, kConvertStrStdSet, false); }
inline std::string UnEscapeStrStd(std::string_view src) { return UnEscapeStr(src, kConvertStrStdSet); }

}  // namespace zavek
