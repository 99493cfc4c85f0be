/*
 * Walks delimited texts to their end through the iterator and compares the yielded positions and
 * items with a table, under several mode sets.
 */
#include "Common/kernel/StringDelimitedIterator.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

std::vector<std::pair<int, std::string>> Walk(IStringDelimitedIterator& it) {
  std::vector<std::pair<int, std::string>> out;
  while (it.MoveNext()) out.emplace_back(it.Position(), it.Current());
  return out;
}

TEST(StringDelimitedIterator, YieldsItemsWithTheirPositions) {
  using Items = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* source;
    TStringDelimitedIteratorModeSet modes;
    Items items;
  };
  // Positions number the yielded items, not characters: "b" in "a;;b" is 2 when empty items are
  // skipped and 3 when they are kept.
  const Case cases[] = {
      {"a;;b", {sdiSkeepEmpty}, {{1, "a"}, {2, "b"}}},
      {"a;;b", {}, {{1, "a"}, {2, ""}, {3, "b"}}},
      {";a;", {sdiSkeepEmpty}, {{1, "a"}}},
      {"a\\;b;c", {sdiEkranOn}, {{1, "a\\;b"}, {2, "c"}}},
      {"a\\;b;c", {}, {{1, "a\\"}, {2, "b"}, {3, "c"}}},
      {"", {sdiNoStrNoItems}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto it = NewStringDelimitedIterator(c.source, ";", c.modes, kConvertStrStdSet);
    EXPECT_EQ(Walk(*it), c.items);
    // A finished iterator must stay finished when asked again.
    EXPECT_FALSE(it->MoveNext());
  }
}

}  // namespace
}  // namespace zavek
