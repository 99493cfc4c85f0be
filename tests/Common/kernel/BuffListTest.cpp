#include "Common/kernel/BuffList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"

namespace zavek {
namespace {

TEST(BuffList, RefusesSizeBelowOne) {
  EXPECT_EQ(ErrorOf([] { TBuffList list(0, 1); }), "Недопустимый размер строкового буфера \"0\".");
}

TEST(BuffList, TextUpToBufferSizeFitsLongerIsRefused) {
  TBuffList list(10, 1);
  const char* ten = "0123456789";
  char* held = list.BuffNextStr(ten, 10);
  EXPECT_EQ(std::memcmp(held, ten, 10), 0);
  EXPECT_EQ(ErrorOf([&] { list.BuffNextStr("0123456789A", 11); }),
            "Длина добавляемой строки \"11\" больше установленного размера буфера \"10\".");
  // The refused buffer stays in use and empty; the ten bytes are still found.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.SLen(1), 0);
  EXPECT_EQ(list.BuffFindStr(ten, 10), held);
  EXPECT_EQ(list.BuffFindStr(ten, 9), nullptr);
  EXPECT_NE(list.BuffFindStr("", 0), nullptr);  // the empty buffer matches an empty text
}

TEST(BuffList, GrowsWithoutMovingBuffersAndReusesThem) {
  TBuffList list(4, 10);
  EXPECT_EQ(list.Capacity(), 0);  // the expected count makes no buffer yet
  char* first = list.BuffNextStr("abc", 3);
  for (int i = 0; i < 11; ++i) list.BuffNext();
  EXPECT_EQ(list.Count(), 12);
  EXPECT_GE(list.Capacity(), 12);
  EXPECT_EQ(std::memcmp(first, "abc", 3), 0);  // still valid after growing
  list.BuffsInit();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.BuffFirst(), first);  // handed out again
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(list.Count(), 1);
  list.BuffsReset();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(first[1], 0);
}

}  // namespace
}  // namespace zavek
