#include "Common/system/SystemInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "TestSupport.h"

namespace zavek {
namespace {

TEST(SystemInfo, NewGuidStringIs32UpperCaseHexDigits) {
  const std::string a = NewGuidString(), b = NewGuidString();
  ASSERT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(a, b);
}

TEST(SystemInfo, FileSizeOfMissingLargeAndFolder) {
  TTempFolder dir("zavek-sysinfo");
  EXPECT_EQ(GetFileSizeByName(dir.File("missing.txt")), -1);
  EXPECT_EQ(GetFileSizeByName(dir.File("missing/below.txt")), -1);
  const std::string big = dir.File("big.bin");
  { std::ofstream(big).put('x'); }
  TruncateFile(big, 5000000000ULL);  // sparse: both size words in use
  EXPECT_EQ(GetFileSizeByName(big), 5000000000LL);
  EXPECT_EQ(FindFileSize(big), 5000000000LL);
  EXPECT_GE(GetFileSizeByName(dir.Path()), 0);  // a folder answers too
}

TEST(SystemInfo, FileSizeFailureIsWrappedWithTheName) {
  const std::string tooLong(5000, 'a');
  try {
    GetFileSizeByName(tooLong);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind("Сбой чтения размера файла (" + tooLong + ").\r\n36 - ", 0), 0u) << msg;
  }
}

TEST(SystemInfo, LastSystemErrorTextAfterMissingFileBeginsWithCode2) {
  ASSERT_LT(open("/nonexistent-zavek/file", O_RDONLY), 0);
  const std::string text = LastSystemErrorText();
  EXPECT_EQ(text.rfind("2 - ", 0), 0u) << text;
  ASSERT_LT(open("/nonexistent-zavek/file", O_RDONLY), 0);
  const TSystemError rec = GetSystemErrorRec();
  EXPECT_EQ(rec.Code, 2u);
  EXPECT_FALSE(rec.Text.empty());
}

TEST(SystemInfo, TruncateFileSetsTheLengthOrRaisesTheOpenError) {
  TTempFolder dir("zavek-sysinfo");
  const std::string f = dir.File("t.txt");
  { std::ofstream(f) << "0123456789"; }
  TruncateFile(f, 4);
  EXPECT_EQ(GetFileSizeByName(f), 4);
  try {
    TruncateFile(dir.File("missing.txt"), 1);
    FAIL() << "no exception";
  } catch (const ESystemError& e) {
    EXPECT_EQ(e.Code(), 2u);
  }
}

TEST(SystemInfo, ScaleTruncTruncatesTowardZeroAndClamps) {
  struct Case { int64_t value; double factor; int64_t out; };
  const Case cases[] = {
      {10, 0.5, 5},
      {-7, 0.5, -3},
      {7, 0.5, 3},
      {1000000007, 0.1, 100000000},
      {std::numeric_limits<int64_t>::max(), 2.0, std::numeric_limits<int64_t>::max()},
      {std::numeric_limits<int64_t>::max(), -2.0, std::numeric_limits<int64_t>::min()},
      {5, std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " * " + std::to_string(c.factor));
    EXPECT_EQ(ScaleTrunc(c.value, c.factor), c.out);
  }
}

TEST(SystemInfo, MemoryQueriesAnswer) {
  EXPECT_GT(FreePhysMemory(), 0u);
  EXPECT_EQ(GetFreePhysMemory() > 0, true);
  EXPECT_GT(FreeVirtualMemory(), 0u);
}

}  // namespace
}  // namespace zavek
