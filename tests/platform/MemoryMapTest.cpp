#include "platform/MemoryMap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// Released pages of a read-only view read back the file's bytes; a range
// that does not start or end on a page gives back only the whole pages in it.
TEST(FileView, ReleasedPagesReadBackTheFile) {
  TTempFolder dir;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  std::string bytes(4 * page, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  WriteFileAtomic(dir.File("v"), bytes);
  const int h = OpenFileHandle(dir.File("v"), TFileAccess::Read);
  ASSERT_GE(h, 0);
  char* view = MapFileView(h, 0, bytes.size(), TFileViewAccess::Read);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, bytes.size()), bytes);
  ReleaseViewPages(view + 1, 2 * page);  // one whole page inside
  EXPECT_EQ(std::string(view, bytes.size()), bytes);
  ReleaseViewPages(view, bytes.size());
  EXPECT_EQ(std::string(view, bytes.size()), bytes);
  EXPECT_TRUE(UnmapMemory(view, bytes.size()));
  CloseFileHandle(h);
}

}  // namespace
}  // namespace zavek
