#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace zavek {
namespace {

// Every byte asked for is there, reads as zero before it is written (an
// empty text) and keeps what is written, whatever the size's relation to a
// large page; the buffer goes back to the system on release.
TEST(LargeBuffer, EveryAskedByteStartsZeroAndKeepsWhatIsWritten) {
  constexpr size_t kLarge = size_t(2) << 20;
  for (size_t size : {size_t(0), size_t(1), size_t(4095), kLarge - 1, kLarge, kLarge + 1, size_t(16000001)}) {
    SCOPED_TRACE(size);
    TLargeBuffer b = AllocateLargeBuffer(size);
    ASSERT_NE(b.get(), nullptr);
    EXPECT_GE(b.get_deleter().Size, size == 0 ? 1 : size);
    const size_t n = size == 0 ? 1 : size;
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[n / 2], 0);
    EXPECT_EQ(b[n - 1], 0);
    std::memset(b.get(), 'm', n);
    b[n - 1] = 'z';
    EXPECT_EQ(b[0], n > 1 ? 'm' : 'z');
    EXPECT_EQ(b[n / 2], n / 2 == n - 1 ? 'z' : 'm');
    EXPECT_EQ(b[n - 1], 'z');
  }
}

// Rounding a size near the top of the range up to whole large pages must
// not wrap around to a small buffer.
TEST(LargeBuffer, ARefusedSizeThrowsInsteadOfGivingLessRoom) {
  for (size_t size : {size_t(1) << 62, SIZE_MAX - (size_t(2) << 20) + 2, SIZE_MAX}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(AllocateLargeBuffer(size), std::bad_alloc);
  }
}

}  // namespace
}  // namespace zavek
