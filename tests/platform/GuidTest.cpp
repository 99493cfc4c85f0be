/*
 * Draws many identifiers and checks both their form and that none repeats, first for the braced
 * text alone, then for the braced text and the bare hex form together.
 */
#include "platform/Guid.h"

#include <gtest/gtest.h>

#include <set>

namespace zavek {
namespace {

TEST(Guid, TextHasTheRegistryFormAndIsNew) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string g = NewGUIDText();
    // 32 digits, 4 hyphens and 2 braces; a shorter text stops the test before the loop indexes
    // past its end.
    ASSERT_EQ(g.size(), 38u);
    EXPECT_EQ(g.front(), '{');
    EXPECT_EQ(g.back(), '}');
    for (size_t k = 1; k < 37; ++k) {
      SCOPED_TRACE(g);
      if (k == 9 || k == 14 || k == 19 || k == 24)
        EXPECT_EQ(g[k], '-');
      else
        EXPECT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'A' && g[k] <= 'F'));
    }
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 100u);
}

// Identifiers come from blocks of random bytes: many more than one block
// holds stay distinct and keep the version 4 and variant digits.
TEST(Guid, StaysNewAndRandomAcrossManyBlocks) {
  std::set<std::string> seen;
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) {
    const std::string g = i % 2 ? NewGUIDText().substr(1, 36) : NewGuidHex();
    // Dropping the hyphens (8 + 4 + 4 + 4 + 12 = 32 digits) brings both forms to one spelling, so
    // the set also catches a repeat between the two generators.
    const std::string hex = g.size() == 36 ? g.substr(0, 8) + g.substr(9, 4) + g.substr(14, 4) + g.substr(19, 4) +
                                                 g.substr(24, 12)
                                           : g;
    ASSERT_EQ(hex.size(), 32u) << g;
    EXPECT_EQ(hex[12], '4') << g;
    EXPECT_NE(std::string("89AB").find(hex[16]), std::string::npos) << g;
    seen.insert(hex);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCount));
}

}  // namespace
}  // namespace zavek
