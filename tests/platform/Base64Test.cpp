#include "platform/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace zavek {
namespace {

TEST(Base64, EncodesRfc4648Vectors) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Base64Encode(c.in), c.out);
    EXPECT_EQ(Base64Decode(c.out), c.in);
  }
}

TEST(Base64, BreaksLinesAfter76CharactersWithoutTrailingBreak) {
  const std::string bytes(58, 'x');  // 58 bytes -> 80 characters
  const std::string text = Base64Encode(bytes);
  ASSERT_EQ(text.size(), 80u + 2u);
  EXPECT_EQ(text.substr(76, 2), "\r\n");
  EXPECT_EQ(text.find("\r\n", 78), std::string::npos);
  // exactly 57 bytes fill one line: no break at all
  EXPECT_EQ(Base64Encode(std::string(57, 'x')).size(), 76u);
  EXPECT_EQ(Base64Encode(std::string(58, 'x'), 0).find('\r'), std::string::npos);
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (size_t n = 0; n <= bytes.size(); n += 37) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes.substr(0, n))), bytes.substr(0, n));
  }
}

TEST(Base64, DecodeSkipsLineBreaksBlanksAndForeignCharacters) {
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy\r\n"), "foobar");
  EXPECT_EQ(Base64Decode("Zm 9v\nYm\rE="), "fooba");
  EXPECT_EQ(Base64Decode("Z"), "");  // six bits make no byte
  EXPECT_EQ(Base64Decode("@@@"), "");
}

}  // namespace
}  // namespace zavek
