#include "platform/Guid.h"

#include <gtest/gtest.h>

#include <set>

namespace zavek {
namespace {

TEST(Guid, TextHasTheRegistryFormAndIsNew) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string g = NewGUIDText();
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

}  // namespace
}  // namespace zavek
