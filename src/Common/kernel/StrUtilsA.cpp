/*
 * Reads integer words, cuts texts into words, lines and items, and does small conversions and
 * saves, all as free functions that share no mutable state. Both platform integer readers go
 * through TryReadIntegerWord, and StrToIntA turns a false result into an exception. StrExtractWord
 * takes its start from StrWordPosition, so the two agree on what counts as a word. Functions
 * returning string_view mostly hand back a piece of the caller's text, which must outlive the
 * result, while those returning strings or filling vectors copy.
 */
#include "Common/kernel/StrUtilsA.h"

#include "Common/kernel/HexDigit.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "platform/FileIO.h"

namespace zavek {

int32_t StrToIntA(std::string_view word) {
  int32_t value = 0;
  if (!TryStrToIntA(word, value))
    throw EConvertError(StrFormat("'%s' is not a valid integer value", Cp1251ToUtf8(word).c_str()));
  return value;
}

bool TryReadIntegerWord(std::string_view word, int bits, THexRange hex, int64_t& value) {
  size_t i = 0;
  while (i < word.size() && word[i] == ' ') ++i;
  bool negative = false;
  // The sign is taken before any hexadecimal prefix, so "-$10" reads as -16 while "$-10" fails at
  // the "-" in the digit loop.
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  unsigned base = 10;
  if (i < word.size() && (word[i] == '$' || word[i] == 'x' || word[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < word.size() && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches an empty word, blanks alone, a lone sign and a bare prefix such as "0x", so the loop
  // below has at least one digit to judge.
  if (i >= word.size()) return false;
  const bool pattern = base == 16 && hex != THexRange::Signed;
  if (base == 16 && hex == THexRange::PatternDigits && word.size() - i > static_cast<size_t>(bits / 4)) return false;
  // The 64-bit width is a case of its own because shifting a 64-bit value by 64 is undefined.
  const uint64_t allOnes = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  const uint64_t signedMax = allOnes >> 1;
  // The magnitude is bounded before the sign is applied, and a negative number may go one further:
  // in 32 bits 2147483648 is refused but -2147483648 is accepted.
  const uint64_t limit = pattern ? allOnes : signedMax + (negative ? 1 : 0);
  uint64_t v = 0;
  for (; i < word.size(); ++i) {
    const int d = HexDigitValue(word[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) return false;
    // Tested before multiplying, so v never wraps. With limit 2147483647 and v = 214748364, a next
    // digit 7 gives (limit - 7) / 10 = 214748364 and passes, while 8 gives 214748363 and is
    // refused.
    if (v > (limit - static_cast<uint64_t>(d)) / base) return false;
    v = v * base + static_cast<uint64_t>(d);
  }
  // Two's complement within the width, then sign-extended: a pattern with its
  // top bit set is negative, and a sign negates what the digits gave.
  uint64_t bitsOf = (negative ? 0 - v : v) & allOnes;
  // For example "-$FFFFFFFF" as a 32-bit pattern negates to 1, whose top bit is clear, so the
  // result is 1.
  if (bits < 64 && (bitsOf >> (bits - 1)) != 0) bitsOf |= ~allOnes;
  value = static_cast<int64_t>(bitsOf);
  return true;
}

bool TryStrToIntA(std::string_view word, int32_t& value) {
  int64_t v = 0;
  if (!TryReadIntegerWord(word, 32, THexRange::Signed, v)) return false;
  // The narrowing loses nothing: the reader has already held v to the signed 32-bit range.
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64A(std::string_view word, int64_t& value) {
  return TryReadIntegerWord(word, 64, THexRange::Signed, value);
}

int StrWordCount(std::string_view text, const TByteSet& delims) {
  int count = 0;
  bool inWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (delims.Contains(text[i])) {
      if (i > 0 && delims.Contains(text[i - 1])) ++count;
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

int StrWordPosition(int n, std::string_view text, const TByteSet& delims, bool skipEmpty) {
  if (n < 1) return 0;
  const size_t len = text.size();
  int count = 0;
  size_t i = 0;
  while (i < len) {
    if (delims.Contains(text[i])) {
      // An empty word is reported at the delimiter that closes it. In "a,,b" word 2 is at position
      // 3, the second comma, and word 3 at position 4.
      if (!skipEmpty && (i == 0 || delims.Contains(text[i - 1])) && ++count == n) return static_cast<int>(i) + 1;
      ++i;
      continue;
    }
    if (++count == n) return static_cast<int>(i) + 1;
    while (i < len && !delims.Contains(text[i])) ++i;
  }
  return 0;
}

std::string_view StrExtractWord(int n, std::string_view text, const TByteSet& delims, bool skipEmpty) {
  const int pos = StrWordPosition(n, text, delims, skipEmpty);
  // A missing word and an empty one both come back as an empty view; StrWordPosition tells them
  // apart.
  if (pos == 0) return {};
  size_t start = static_cast<size_t>(pos) - 1;
  // For an empty word start is already on a delimiter, so the loop stops at once and the view has
  // length 0.
  size_t end = start;
  while (end < text.size() && !delims.Contains(text[end])) ++end;
  return text.substr(start, end - start);
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string_view ExtractDelimitedItem(std::string_view text, std::string_view delim, int n) {
  // Comes before the check of n, so a text without the delimiter is returned whole even for n = 0.
  if (delim.empty() || text.find(delim) == std::string_view::npos) return text;
  if (n < 1) return {};
  size_t start = 0;
  for (int item = 1;; ++item) {
    const size_t at = text.find(delim, start);
    if (item == n) return text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (at == std::string_view::npos) return {};
    start = at + delim.size();
  }
}

int CountSubStr(std::string_view sub, std::string_view text) {
  if (sub.empty()) return 0;
  int count = 0;
  for (size_t at = text.find(sub); at != std::string_view::npos; at = text.find(sub, at + sub.size())) ++count;
  return count;
}

int CountChar(char c, std::string_view text) {
  int count = 0;
  for (char t : text) count += t == c;
  return count;
}

void SplitEscapedA(std::string_view text, std::string_view delim, TStringArrayStrFunc& items, bool escapesOn,
                   TConvertStrKindSet kinds) {
  // The old items are destroyed first, so text and delim must not be views into them.
  items.clear();
  if (text.empty()) return;
  if (delim.empty()) {
    items.emplace_back(text);
    return;
  }
  size_t itemStart = 0;
  size_t i = 0;
  // Only a backslash can open an escape and only the delimiter's first byte
  // can start a delimiter: every other byte is passed at the cost of two
  // comparisons, which keeps the split of a whole CFG file linear and cheap.
  const char d0 = delim[0];
  while (i < text.size()) {
    const char c = text[i];
    // The escape test precedes the delimiter test and skips both bytes, so a delimiter byte inside
    // the pair is never examined.
    if (c == '\\' && escapesOn && i + 1 < text.size() && IsEscapePair(c, text[i + 1], kinds)) {
      i += 2;
    } else if (c == d0 && text.compare(i, delim.size(), delim) == 0) {
      items.emplace_back(text.substr(itemStart, i - itemStart));
      i += delim.size();
      itemStart = i;
    } else {
      ++i;
    }
  }
  items.emplace_back(text.substr(itemStart));
}

std::string_view SplitHead(std::string_view& text, std::string_view delim) {
  const size_t at = delim.empty() ? std::string_view::npos : text.find(delim);
  std::string_view head = text;
  if (at == std::string_view::npos) {
    text = {};
    return head;
  }
  head = text.substr(0, at);
  text.remove_prefix(at + delim.size());
  return head;
}

bool SplitNameValue(std::string_view line, std::string& name, std::string& value) {
  // Searching from the end keeps earlier "=" signs in the name: "a=b=c" gives "a=b" and "c". For
  // "=c" the result is false, yet value still receives "c".
  const size_t at = line.rfind('=');
  if (at == std::string_view::npos) {
    name.clear();
    value.clear();
    return false;
  }
  name.assign(line.substr(0, at));
  value.assign(line.substr(at + 1));
  return !name.empty();
}

std::string CollapseRepeatedChar(std::string_view text, char32_t c) {
  std::string unit;
  AppendUtf8(unit, c);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, unit.size(), unit) == 0) {
      // One copy is written for the whole run. The loop may reach the end of the text, where
      // compare is still valid and sees an empty rest, which ends it.
      out += unit;
      while (text.compare(i, unit.size(), unit) == 0) i += unit.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

int LastPosA(std::string_view sub, std::string_view text) {
  // Both texts are converted before searching so that the position counts single-byte characters:
  // "б" in "аб" is at 2, where the UTF-8 bytes would give 3.
  const std::string s = Utf8ToCp1251(sub);
  const std::string t = Utf8ToCp1251(text);
  if (s.empty()) return 0;
  const size_t at = t.rfind(s);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string JoinStringList(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "//";
    out += lines[i];
  }
  return out;
}

void UniqueListAdd(TMDChecker_UniqueStringList& list, std::string_view text) { list.emplace_back(text); }

void UniqueListClear(TMDChecker_UniqueStringList& list) { list.clear(); }

bool UniqueListContains(const TMDChecker_UniqueStringList& list, std::string_view text) {
  for (const std::string& s : list)
    if (s == text) return true;
  return false;
}

std::string_view MonthNameGenitive(int month) {
  static constexpr std::string_view kNames[12] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                                  "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
  if (month < 1 || month > 12) return {};
  return kNames[month - 1];
}

void SaveAnsiTextToFile(std::string_view text, const std::string& fileName) { WriteFileAtomic(fileName, text); }

void SaveTextToFileAnsi(std::string_view text, const std::string& fileName) {
  WriteFileAtomic(fileName, Utf8ToCp1251(text));
}

}  // namespace zavek
