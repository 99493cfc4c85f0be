/*
 * Checks TLocalHeap, which carves pieces out of larger blocks and gives them all back in Clear,
 * and then the emptiness and sameness helpers for shapes. Each heap test builds its own heap and
 * follows it through its pointers, block sizes or counters.
 */
#include "Common/propstream/LocalHeap.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/propstream/Geometry.h"

namespace zavek {
namespace {

TEST(LocalHeap, LargeRequestsGetTheirOwnRoundedBlock) {
  TLocalHeap heap;
  char* big = static_cast<char*>(heap.GetMem(10000));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(heap.BlockCount(), 1u);
  // 10000 is rounded up to the next multiple of 4096, which is 3 * 4096 = 12288.
  EXPECT_EQ(heap.BlockBytes(0), 12288);
  // The big block still has room: the next piece follows it directly.
  char* next = static_cast<char*>(heap.GetMem(100));
  EXPECT_EQ(next, big + 10000);
  EXPECT_EQ(heap.BlockCount(), 1u);
  // The first block has 12288 - 10100 = 2188 bytes left, too few for 3000, so a second block is
  // opened.
  heap.GetMem(3000);
  EXPECT_EQ(heap.BlockCount(), 2u);
  EXPECT_EQ(heap.BlockBytes(1), 8192);
  // Counts the bytes asked for, without block rounding: 10000 + 100 + 3000.
  EXPECT_EQ(heap.UsedMemory(), 13100);
  EXPECT_EQ(heap.AllocatedMemory(), 2 * 8192);
  EXPECT_EQ(heap.GetMem(0), nullptr);
  EXPECT_EQ(heap.UsedMemory(), 13100);
  heap.Clear();
  EXPECT_EQ(heap.UsedMemory(), 0);
  EXPECT_EQ(heap.BlockCount(), 0u);
}

TEST(LocalHeap, PiecesAreZeroFilledAndBlockSizeRounds) {
  TLocalHeap heap;
  const unsigned char* p = static_cast<const unsigned char*>(heap.GetMem(64));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  struct Case {
    int32_t set, get;
  };
  // Sizes round up to a power of two no lower than 32: 33 becomes 64, 64 stays, and 0 and -7
  // become 32.
  for (const Case& c : {Case{33, 64}, Case{0, 32}, Case{64, 64}, Case{-7, 32}}) {
    heap.SetBlockSize(c.set);
    EXPECT_EQ(heap.BlockSize(), c.get) << c.set;
  }
}

TEST(LocalHeap, ObjectsAreFinalisedAtClear) {
  TLocalHeap heap;
  heap.GetMem(3);  // leaves the next piece unaligned
  auto* s = heap.CreateObject<std::string>(std::string(100, 'x'));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % alignof(std::string), 0u);
  EXPECT_EQ(s->size(), 100u);
  heap.Clear();  // the string's own memory is released here (checked under ASan)
}

TEST(Geometry, EmptinessAndSameness) {
  EXPECT_FALSE(RectIsEmpty(TRect{1, 1, 1, 1}));
  EXPECT_TRUE(RectIsEmpty(TRect{1, 0, 0, 0}));
  EXPECT_TRUE(RectIsEmpty(EmptyIntegerRect));
  EXPECT_TRUE(ModelRectIsEmpty(EmptyModelRect));
  EXPECT_TRUE(ParallelogramIsEmpty(EmptyParallelogram));
  EXPECT_TRUE(ModelParallelogramIsEmpty(EmptyModelParallelogram));
  EXPECT_FALSE(ParallelogramIsEmpty(TParallelogram{}));
  // A gap of 1e-7 passes at 1e6 while 1e-9 fails at 1.0, so one fixed absolute tolerance cannot
  // satisfy both lines.
  EXPECT_TRUE(SameModelPoint({1.0, 1e6}, {1.0 + 1e-13, 1e6 + 1e-7}));
  EXPECT_FALSE(SameModelPoint({1.0, 0}, {1.0 + 1e-9, 0}));
}

}  // namespace
}  // namespace zavek
