#include "index/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zavek {
namespace {

// The index and table files hold their integers little-endian at whatever
// offset a record puts them; a reader on another offset sees the same bytes.
TEST(FileBytes, IntegersAreLittleEndianAtAnyOffset) {
  for (int offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    std::string page(24, '\xAA');
    PutI32(page.data() + offset, 0x01020304);
    EXPECT_EQ(page.substr(static_cast<size_t>(offset), 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(GetI32(page.data() + offset), 0x01020304);
    PutI64(page.data() + offset, -2);
    EXPECT_EQ(page.substr(static_cast<size_t>(offset), 8), std::string("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
    EXPECT_EQ(GetI64(page.data() + offset), -2);
    EXPECT_EQ(page[static_cast<size_t>(offset) + 8], '\xAA');  // nothing written past the integer
  }
}

}  // namespace
}  // namespace zavek
