#pragma once
// Helpers for the vocabulary table tests: every table is walked row by row,
// code -> value -> code, with the parse routine reading the code as the
// windows-1251 text that a CFG file holds.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp1251.h"

namespace zavek::testing_vocab {

// Walks rows [0, parsed) of a table: Kind of row i is i, and the parse of the
// row's code (as windows-1251) gives the row back. Returns the row count.
template <class Row, size_t N, class Parse>
void WalkCodes(const char* table, const Row (&rows)[N], size_t expectedRows, size_t parsed, Parse parse,
               std::string_view Row::*column) {
  SCOPED_TRACE(table);
  EXPECT_EQ(N, expectedRows) << "row count";
  for (size_t i = 0; i < N; ++i) EXPECT_EQ(static_cast<size_t>(rows[i].Kind), i) << "row " << i;
  for (size_t i = 0; i < parsed && i < N; ++i) {
    const std::string code(rows[i].*column);
    SCOPED_TRACE(code);
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(static_cast<size_t>(parse(Utf8ToCp1251(code))), i);
  }
}

// One edge case of a parse routine: its input (UTF-8 here, windows-1251 when
// parsed) and the value expected.
struct ParseCase {
  const char* routine;
  std::function<int(std::string_view)> parse;
  std::string input;
  int expected;
};

inline void RunParseCases(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + "(\"" + c.input + "\")");
    EXPECT_EQ(c.parse(Utf8ToCp1251(c.input)), c.expected);
  }
}

template <class E>
std::function<int(std::string_view)> As(E (*parse)(std::string_view)) {
  return [parse](std::string_view text) { return static_cast<int>(parse(text)); };
}

}  // namespace zavek::testing_vocab
