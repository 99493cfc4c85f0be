#pragma once
// In-place cleaning of field texts (windows-1251) before they are tested and
// converted: blank and quote trimming, space and control-character cleanup,
// unquoting and quoting, replacement of listed substrings, XML entity
// decoding, number-text normalisation and number-zero trimming. Every routine
// works in the caller's buffer with an explicit length, writes a NUL after the
// new length, allocates nothing, and returns the flags of what it changed
// (TNormalizeFlags); the caller turns them into findings about the value's
// form. A length of 0 or less returns at once with nothing changed.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/NormalizeFlags.h"

namespace zavek {

// The XML entities that data files use, with their characters.
enum enumMnemType : uint8_t { cQoutKav = 0, cXML_Lt, cXML_Gt, cXML_amp, cQoutApos };
struct TMnemTypeInfo {
  enumMnemType Kind;
  char Symbol;
  std::string_view Mnem;
};
extern const TMnemTypeInfo MnemTypeInfos[5];

// Characters 0..32 and 127.
inline bool IsBlankChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 32 || u == 127;
}

// Leading and trailing blanks (EndsTrimmed); a leading quote character
// (QuoteRemoved), then blanks after it unless the delimiter text starts there,
// and trailing blanks again unless the text ends with the delimiter (an empty
// delimiter counts as present at both places). quote: NUL for none.
TNormalizeFlags TrimValue(char* value, int& len, const char* delimiter, char quote);

// After TrimValue; the caller passes the quote character only when TrimValue
// reported QuoteRemoved, NUL otherwise. Control characters other than TAB, LF,
// CR are removed and runs of spaces become one space (InnerBlanks); doubled
// quotes become one (QuotePairs); a lone quote followed by anything ends the
// value before it (OutsideQuotes); a final lone quote goes silently; trailing
// blanks go (EndsTrimmed).
TNormalizeFlags NormalizeSpaces(char* value, int& len, char quote);
// The same walk over every character, without the scan that steps over the
// leading part the walk would leave as it is. The scan must never change a
// result; its tests compare the two.
TNormalizeFlags NormalizeSpacesPlain(char* value, int& len, char quote);
// Whether the text is plain: no control character, no DEL, no pair of
// spaces and no space at the end. NormalizeSpaces(value, len, NUL) leaves a
// plain text as it is (and some others too, such as one holding a TAB).
bool IsPlainSpacing(const char* value, int len);

// Takes the value out of its quotes. work receives the source value (it may be
// the same buffer) and ends as the unquoted text; leading and trailing count
// the source characters in front of and behind it. Doubled quotes inside stay
// doubled.
void UnquoteValue(char* work, int& workLen, const char* src, int srcLen, int& leading, int& trailing, char quote);

// Replaces listed substrings by the replacement (NUL-terminated, nullptr for
// none). The first listed string found anywhere in the value decides whether
// anything is done; from there on it and the strings after it are tried, in
// order, at each position. capacity: size of the value buffer (with the NUL);
// a replacement that would not fit ends the walk. True when anything was
// replaced.
bool ReplaceSubstrings(char* value, int& len, int capacity, std::span<const std::string_view> list,
                       const char* replacement);

// The first bytes of the listed substrings, prepared once for many values: a
// value holding none of them holds none of the substrings, and
// ReplaceSubstrings would leave it as it is.
class TSubstringStarts {
 public:
  void Prepare(std::span<const std::string_view> list) {
    fTable.fill(false);
    fCount = 0;
    for (std::string_view s : list) {
      if (s.empty()) continue;
      const auto c = static_cast<unsigned char>(s[0]);
      if (!fTable[c] && fCount < static_cast<int>(fStarts.size())) fStarts[static_cast<size_t>(fCount)] = s[0];
      if (!fTable[c]) ++fCount;
      fTable[c] = true;
    }
  }
  // Up to four first bytes (the usual record and field delimiters) are
  // looked for sixteen characters at a time.
  bool MayHold(const char* value, int len) const;

 private:
  std::array<bool, 256> fTable{};
  std::array<char, 4> fStarts{};
  int fCount = 0;
};

// Doubles every quote character and encloses the value in quotes. Needs
// len + (number of quotes) + 3 bytes of capacity; false (value unchanged) when
// the buffer is smaller.
bool QuoteValue(char* value, int& len, int capacity, char quote);

// &quot; &lt; &gt; &amp; &apos; to their characters, walking backwards so that
// a produced text is not decoded again (&amp;lt; becomes &lt;). True when
// anything was replaced.
bool DecodeXmlEntities(char* value, int& len);

// Brings a number text into the form the converters read: sign, digits, at
// most the first allowed separator, no stray characters, no trailing zeros of
// the fraction, no leading zeros. The text can grow by one byte (",5" becomes
// "0,5"): value and work both need len + 2 bytes.
// Flags: EndsTrimmed plus sign or leading zeros removed, "-0" made "0";
// InnerBlanks a space dropped; NumberLeadingJunk characters before the number
// dropped (or no number at all); NumberInnerJunk other characters dropped;
// NumberPartFixed a "0" put in front of the separator or fraction zeros
// removed. sepFound receives the separator found; fractionDigits the number of
// digits after it.
TNormalizeFlags NormalizeNumber(char* work, char* value, int& len, const TDecimalSepArrayOfBoolean& seps,
                                char& sepFound, int& fractionDigits);

// The declared size of a numeric field.
struct TDeclaredSize {
  int32_t Width;
  int32_t Decimals;
};

// Removes leading zeros and the fraction's trailing zeros (keeping at least
// the declared decimals when a size is given) and returns the number of
// fraction digits left. An empty text or a bare separator becomes "0"; a
// leading separator gets "0" in front (the buffer needs len + 2 bytes); a
// trailing separator goes.
uint8_t TrimNumberZeros(char* value, int& len, char sep, const TDeclaredSize* declared);

}  // namespace zavek
