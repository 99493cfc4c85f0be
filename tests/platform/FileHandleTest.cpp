// Files held by a bare handle: what each access does to the file, and a
// handle that is never 0, which the buffer library's records read as "no
// file".
#include "platform/FileHandle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "TestSupport.h"

namespace zavek {
namespace {

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(none)";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FileHandle, EachAccessOpensMakesOrEmptiesAsItSays) {
  struct Case {
    const char* name;
    TFileAccess access;
    bool present;      // the file is there before, holding "old"
    bool opens;
    const char* after;  // what the file holds once released
  };
  const Case cases[] = {
      {"read a present file", TFileAccess::Read, true, true, "old"},
      {"read a missing file", TFileAccess::Read, false, false, "(none)"},
      {"update a missing file", TFileAccess::ReadWrite, false, false, "(none)"},
      {"update or make, present", TFileAccess::ReadWriteMade, true, true, "old"},
      {"update or make, missing", TFileAccess::ReadWriteMade, false, true, ""},
      {"write or make, present", TFileAccess::WriteMade, true, true, "old"},
      {"write anew, present", TFileAccess::WriteMadeEmpty, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder dir("handle");
    const std::string path = dir.File("f.dat");
    if (c.present) std::ofstream(path) << "old";
    const int handle = OpenFileHandle(path, c.access);
    EXPECT_EQ(handle >= 0, c.opens);
    if (handle >= 0) {
      EXPECT_EQ(CloseFileHandle(handle), 0);
    }
    EXPECT_EQ(Content(path), c.after);
  }
}

TEST(FileHandle, IsNeverZeroWhenStandardInputIsClosed) {
  TTempFolder dir("handle");
  std::ofstream(dir.File("f.dat")) << "data";
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ::close(0);
  const int handle = OpenFileHandle(dir.File("f.dat"), TFileAccess::Read);
  const int freeSlot = ::dup(savedInput);  // takes 0 back, the lowest free
  ::dup2(savedInput, 0);
  ::close(savedInput);
  if (freeSlot > 0) ::close(freeSlot);
  EXPECT_EQ(freeSlot, 0) << "descriptor 0 was taken by the file";
  ASSERT_GT(handle, 0);
  char buf[4] = {};
  EXPECT_EQ(ReadHandleAt(handle, buf, sizeof buf, 0), 4u);
  EXPECT_EQ(std::string(buf, 4), "data");
  EXPECT_EQ(CloseFileHandle(handle), 0);
}

}  // namespace
}  // namespace zavek
