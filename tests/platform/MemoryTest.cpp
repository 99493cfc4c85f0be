#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

// Bytes of [p, p + n) in pages that are present.
size_t PresentBytes(const char* p, size_t n) {
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((n + page - 1) / page);
  if (::mincore(const_cast<char*>(p), n, in.data()) != 0) return SIZE_MAX;
  size_t present = 0;
  for (unsigned char v : in) present += (v & 1) ? page : 0;
  return present;
}

// Touching makes the asked pages present and leaves the rest of the buffer
// unpaid for: in large pages at most the large page the last byte is in.
TEST(Prefault, MakesPresentTheAskedBytesOnly) {
  constexpr size_t kLarge = size_t(2) << 20;
  constexpr size_t kSize = 8 * kLarge;
  for (size_t bytes : {size_t(0), size_t(1), 3 * kLarge + 5}) {
    SCOPED_TRACE(bytes);
    TLargeBuffer b = AllocateLargeBuffer(kSize);
    TPrefault touch;
    touch.Start(b.get(), bytes);
    touch.Wait();
    const size_t present = PresentBytes(b.get(), kSize);
    EXPECT_GE(present, bytes);
    EXPECT_LE(present, (bytes + kLarge - 1) / kLarge * kLarge);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[kSize - 1], 0);
  }
}

}  // namespace
}  // namespace zavek
