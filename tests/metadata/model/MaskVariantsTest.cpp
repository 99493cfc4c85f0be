/*
 * Checks how a digit mask is split into variants, each an exact count or a range, with
 * alternatives separated by a bar. The variants are held by pointer, so each parse is paired with
 * FreeMaskVariants.
 */
#include "metadata/model/MaskVariants.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zavek {
namespace {

TEST(MaskVariants, FragmentsGiveExactAndRangeVariants) {
  struct Case {
    const char* mask;
    std::vector<TStrMaskD> variants;
  } cases[] = {
      {"\\d{10}|\\d{12}", {{false, 10, 0}, {false, 12, 0}}},
      {"\\d{2,5}", {{true, 2, 5}}},
      {" \\D{3} ", {{false, 3, 0}}},
      {"", {}},
      {"\\d{$10}", {{false, 16, 0}}},
  };
  // A "$" marks a hexadecimal count, so {$10} gives 16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    AMaskVariant got;
    ParseMaskVariants(c.mask, got);
    ASSERT_EQ(got.size(), c.variants.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->SignBetween, c.variants[i].SignBetween);
      EXPECT_EQ(got[i]->MinCounter, c.variants[i].MinCounter);
      // MaxCounter is compared for ranges only; an exact variant promises nothing about it.
      if (c.variants[i].SignBetween) {
        EXPECT_EQ(got[i]->MaxCounter, c.variants[i].MaxCounter);
      }
    }
    FreeMaskVariants(got);
  }
}

TEST(MaskVariants, TextAfterTheLastFragmentFailsTheConversion) {
  AMaskVariant got;
  EXPECT_EQ(ErrorOf([&] { ParseMaskVariants("\\d{3}x", got); }), "'' is not a valid integer value");
  FreeMaskVariants(got);
}

}  // namespace
}  // namespace zavek
