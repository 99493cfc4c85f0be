#pragma once
// Small text routines shared by the metadata model, the CFG reader and
// checker, the parsers and the project model. Texts are windows-1251 bytes
// unless a routine says UTF-8. The word and item routines look into the
// caller's buffer and return views into it; they allocate nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/EscapeCodec.h"

namespace zavek {

// A set of byte values (delimiters of words).
class TByteSet {
 public:
  constexpr TByteSet() = default;
  constexpr explicit TByteSet(std::string_view bytes) {
    for (char c : bytes) Include(c);
  }
  constexpr TByteSet& Include(char c) {
    const auto b = static_cast<unsigned char>(c);
    FWords[b >> 6] |= uint64_t{1} << (b & 63);
    return *this;
  }
  constexpr bool Contains(char c) const {
    const auto b = static_cast<unsigned char>(c);
    return (FWords[b >> 6] >> (b & 63)) & 1u;
  }

 private:
  std::array<uint64_t, 4> FWords{};
};

// The items of a split.
using TStringArrayStrFunc = std::vector<std::string>;
// Used as a set: callers test membership before adding.
using TMDChecker_UniqueStringList = std::vector<std::string>;

// How far the digits of a hexadecimal integer word may go. The readers of
// integer words differ only here:
enum class THexRange : uint8_t {
  // The value must fit the signed range, as a decimal one must: "$80000000"
  // does not fit 32 bits ("-$80000000" does).
  Signed,
  // Up to all ones of the width, taken as the two's-complement bit pattern:
  // "$FFFFFFFF" is -1 in 32 bits; a sign negates the pattern.
  BitPattern,
  // As BitPattern, but at most one digit per four bits, leading zeros
  // counted: "$000000001" does not read in 32 bits.
  PatternDigits,
};

// An integer word of `bits` (32 or 64) bits: optional leading blanks, an
// optional "+" or "-", then decimal digits or a hexadecimal number introduced
// by "$", "x", "X", "0x" or "0X". The whole word must be consumed; a decimal
// value must fit the signed range of the width, a hexadecimal one `hex`; an
// empty word, or one with no digit, is invalid. False leaves value untouched.
// The value comes back sign-extended from the width.
bool TryReadIntegerWord(std::string_view word, int bits, THexRange hex, int64_t& value);

// The platform's integer word: 32 bits, hexadecimal within the signed range.
bool TryStrToIntA(std::string_view word, int32_t& value);
// The same at 64 bits.
bool TryStrToInt64A(std::string_view word, int64_t& value);
// The same, raising EConvertError "'<word>' is not a valid integer value".
int32_t StrToIntA(std::string_view word);

// Words of a text; a delimiter is any byte of the set. Without skipEmpty,
// empty words count: a leading delimiter makes an empty first word and every
// delimiter that directly follows another one makes an empty word at its own
// position; a trailing delimiter makes no empty last word.
int StrWordCount(std::string_view text, const TByteSet& delims);
// 1-based position of the first byte of word n, 0 when there are fewer words.
int StrWordPosition(int n, std::string_view text, const TByteSet& delims, bool skipEmpty);
std::string_view StrExtractWord(int n, std::string_view text, const TByteSet& delims, bool skipEmpty);

// Lines separated by CR LF, LF or CR; a final break makes no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Item n (1-based) of the pieces between the delimiter's occurrences; the
// whole text when the delimiter does not occur, whatever n is.
std::string_view ExtractDelimitedItem(std::string_view text, std::string_view delim, int n);

// Non-overlapping occurrences, left to right; an empty substring counts 0.
int CountSubStr(std::string_view sub, std::string_view text);
int CountChar(char c, std::string_view text);

// Items of a text by a delimiter string. With escapes on, a backslash pair
// that reads as an escape under the kinds stays in its item as it is, so an
// escaped delimiter does not split. An empty text gives no items, an empty
// delimiter one item; a trailing delimiter leaves a final empty item.
void SplitEscapedA(std::string_view text, std::string_view delim, TStringArrayStrFunc& items, bool escapesOn,
                   TConvertStrKindSet kinds);

// The part of text before the delimiter's first occurrence; text keeps the
// part after it. Without the delimiter: the whole text, and text becomes empty.
std::string_view SplitHead(std::string_view& text, std::string_view delim);

// Splits a UTF-8 line at its last "=". True when there is one and the name
// before it is not empty; without "=" both outputs are empty.
bool SplitNameValue(std::string_view line, std::string& name, std::string& value);

inline const std::string& IfThenAnsi(bool condition, const std::string& a, const std::string& b) {
  return condition ? a : b;
}
inline const char* IfThenPChar(bool condition, const char* a, const char* b) { return condition ? a : b; }

// UTF-8 text: every run of two or more of the character becomes one.
std::string CollapseRepeatedChar(std::string_view text, char32_t c);

// 1-based position, in the windows-1251 form of the texts (given as UTF-8), of
// the last occurrence of sub in text; 0 when there is none.
int LastPosA(std::string_view sub, std::string_view text);

// UTF-8 lines joined with "//" between them.
std::string JoinStringList(const std::vector<std::string>& lines);

void UniqueListAdd(TMDChecker_UniqueStringList& list, std::string_view text);
void UniqueListClear(TMDChecker_UniqueStringList& list);
// Exact comparison, byte for byte.
bool UniqueListContains(const TMDChecker_UniqueStringList& list, std::string_view text);

// Russian month name in the genitive ("января"), UTF-8; empty outside 1..12.
std::string_view MonthNameGenitive(int month);

// Writes the bytes of the text as the whole file (through a temporary sibling,
// so a failed save leaves the old file whole). Raises EStreamError.
void SaveAnsiTextToFile(std::string_view text, const std::string& fileName);
// The same for a UTF-8 text, written in windows-1251.
void SaveTextToFileAnsi(std::string_view text, const std::string& fileName);

}  // namespace zavek
