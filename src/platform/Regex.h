#pragma once
// Regular expressions over windows-1251 byte text (PCRE2, 8-bit, compiled to
// machine code where the platform allows). A pattern is compiled once and then
// matched many times: the rules, parsers and the model match per field and per
// record, so matching allocates nothing once a thread has matched before.
//
//   static const TRegex kNumber("\\d{4}_\\d{4}", rxWhole);
//   if (kNumber.Matches(p, len)) ...
//
//   TRegexMatch m;                         // reused across calls
//   for (size_t at = 0; re.Search(p, len, at, m); at = m.End(0)) ...
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Exception.h"

namespace zavek {

// A pattern that does not compile. The text names the pattern and carries
// PCRE2's own message and the position it points at.
class ERegexError : public Exception {
 public:
  using Exception::Exception;
};

// Compile options.
enum TRegexFlag : uint32_t {
  rxNone = 0,
  rxCaseless = 1u << 0,   // letters match either case (ASCII only: text is 8-bit)
  rxMultiline = 1u << 1,  // "^" and "$" also at line breaks inside the text
  rxDotAll = 1u << 2,     // "." also matches a line break
  rxWhole = 1u << 3,      // a match must cover the whole text from the start offset
};

class TRegexMatch;

class TRegex {
 public:
  // Raises ERegexError when the pattern does not compile.
  explicit TRegex(std::string_view pattern, uint32_t flags = rxNone);
  ~TRegex();
  TRegex(TRegex&& other) noexcept;
  TRegex& operator=(TRegex&& other) noexcept;
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;

  const std::string& Pattern() const { return FPattern; }
  // The number of capturing groups (group 0, the whole match, not counted).
  int CaptureCount() const { return FCaptureCount; }

  // The first match in text[0, length) that starts at or after start; its
  // groups go to match. False when there is none or start is past the end.
  bool Search(const char* text, size_t length, size_t start, TRegexMatch& match) const;
  bool Search(std::string_view text, size_t start, TRegexMatch& match) const {
    return Search(text.data(), text.size(), start, match);
  }
  // Whether the pattern is found in the text (the whole text with rxWhole).
  // Uses match data of the calling thread: no allocation after the first call.
  bool Matches(const char* text, size_t length) const;
  bool Matches(std::string_view text) const { return Matches(text.data(), text.size()); }

 private:
  void Free() noexcept;

  std::string FPattern;
  void* FCode = nullptr;  // pcre2_code_8
  int FCaptureCount = 0;
  bool FJit = false;
};

// The groups of the last match. Reusable: its storage grows to the largest
// pattern it has served and is then kept.
class TRegexMatch {
 public:
  TRegexMatch() = default;
  ~TRegexMatch();
  TRegexMatch(const TRegexMatch&) = delete;
  TRegexMatch& operator=(const TRegexMatch&) = delete;

  // Whether group i took part in the match (group 0 always does).
  bool Matched(int i) const;
  // Byte offsets of group i in the text; both npos for a group that did not take part.
  size_t Start(int i) const;
  size_t End(int i) const;
  std::string_view Group(int i) const;
  int GroupCount() const { return FGroups; }

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  friend class TRegex;
  // Makes room for a pattern with that many groups.
  void Reserve(int groups);

  void* FData = nullptr;  // pcre2_match_data_8
  const size_t* FOffsets = nullptr;
  int FCapacity = 0;  // groups the storage holds, group 0 included
  int FGroups = 0;    // groups of the last match, group 0 included
  const char* FText = nullptr;
};

}  // namespace zavek
