#pragma once
// Matching of attribute texts against the codes of the vocabulary tables.
// Texts come from CFG and data files as windows-1251 bytes; the codes in the
// tables are UTF-8 literals. They are compared character by character, so no
// text is converted or allocated to parse an attribute.
#include <cstddef>
#include <string>
#include <string_view>

namespace zavek {

// How letters are folded before two texts are compared.
enum class TCaseFold : unsigned char {
  Exact,   // case-sensitive
  Latin,   // a-z upper-cased only (AsciiCase.h): Cyrillic must match as written
  Locale,  // windows-1251 rules (Cp1251Case.h): Latin and Cyrillic letters upper-cased
};

// Removes leading and trailing characters with codes 0 to 32.
std::string_view TrimControl(std::string_view text);

// Whether the windows-1251 text equals the UTF-8 code once both are folded.
bool EqualsCode(std::string_view cp1251Text, std::string_view utf8Code, TCaseFold fold);

// The UTF-8 text with its letters lower-cased by windows-1251 rules (the
// text's characters are those of the code page).
std::string LowerCaseUtf8(std::string_view utf8);

// How a parse routine normalises a text before it compares it with the codes.
struct TCodeMatch {
  bool trim;
  TCaseFold fold;
};

// The rules the parse routines use. Each table keeps the rule its texts have
// always been read with; they differ from table to table.
inline constexpr TCodeMatch kTrimLatin{true, TCaseFold::Latin};
inline constexpr TCodeMatch kTrimLocale{true, TCaseFold::Locale};
inline constexpr TCodeMatch kTrimExact{true, TCaseFold::Exact};
inline constexpr TCodeMatch kLatin{false, TCaseFold::Latin};
inline constexpr TCodeMatch kExact{false, TCaseFold::Exact};

// The row of every table that gives a value its code (as written in the CFG
// or on the command line) and its Russian caption: the two-valued switches,
// the kinds of fields, data sets, masks and variables, control modes, output
// directions, command-line keys. Tables with more columns have rows of their
// own.
template <class E>
struct TCodeNoteInfo {
  E Kind;
  std::string_view Code;
  std::string_view Note;  // the caption
};

// The common parse of an attribute text: empty (after the normalisation)
// gives `none`; the first of rows [0, count) whose column equals the text
// gives its Kind; anything else gives `unknown`.
template <class E, class Row>
E ParseByCode(std::string_view text, const Row* rows, int count, std::string_view Row::*column,
              TCodeMatch match, E none, E unknown) {
  if (match.trim) text = TrimControl(text);
  if (text.empty()) return none;
  for (int i = 0; i < count; ++i)
    if (EqualsCode(text, rows[i].*column, match.fold)) return rows[i].Kind;
  return unknown;
}

// The parse of a table whose last two rows are its NONE and UNKNOWN values:
// the rows before them are compared by `column` (Code unless given), an
// empty text gives NONE, an unrecognised one UNKNOWN. The table is indexed by
// its enumeration (see KindsInOrder), so the two values are its row numbers.
template <class Row, size_t N>
auto ParseCode(std::string_view text, const Row (&rows)[N], TCodeMatch match,
               std::string_view Row::*column = &Row::Code) {
  static_assert(N >= 2, "a table with NONE and UNKNOWN rows");
  using E = decltype(Row::Kind);
  return ParseByCode(text, rows, static_cast<int>(N - 2), column, match, static_cast<E>(N - 2),
                     static_cast<E>(N - 1));
}

// Whether row i of a table has Kind i, so that the table can be indexed by
// its enumeration; every table asserts it at compile time.
template <class Row, size_t N>
constexpr bool KindsInOrder(const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(rows[i].Kind) != i) return false;
  return true;
}

}  // namespace zavek
