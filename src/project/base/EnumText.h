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

// Whether row i of a table has Kind i, so that the table can be indexed by
// its enumeration; every table asserts it at compile time.
template <class Row, size_t N>
constexpr bool KindsInOrder(const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(rows[i].Kind) != i) return false;
  return true;
}

}  // namespace zavek
