// Files held by a bare handle: what each access does to the file, and a
// handle that is never 0, which the buffer library's records read as "no
// file".
#include "platform/FileHandle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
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

// A write the system cuts short goes on with the rest, and a rest that does
// not fit is a failure with the system's cause: never success with bytes
// missing. What fitted stays written; the positioned write leaves the
// handle's position alone.
TEST(FileHandle, WritesEverythingOrFailsWithTheCause) {
  struct Case {
    const char* name;
    bool positioned;
    size_t bytes;  // on a file system of 64 KB
    bool ok;
  };
  const Case cases[] = {
      {"fits", false, 40000, true},
      {"fits, positioned", true, 40000, true},
      {"disk full halfway", false, 200000, false},
      {"disk full halfway, positioned", true, 200000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSmallFileSystem disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string path = disk.File("f.dat");
    const int handle = OpenFileHandle(path, TFileAccess::ReadWriteMade);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(WriteHandle(handle, "head", 4));
    std::string data(c.bytes, 'x');
    for (size_t i = 0; i < data.size(); i += 997) data[i] = char('a' + i % 26);
    errno = 0;
    const bool ok = c.positioned ? WriteHandleAt(handle, data.data(), data.size(), 2)
                                 : WriteHandle(handle, data.data(), data.size());
    const int err = errno;
    const off_t position = ::lseek(handle, 0, SEEK_CUR);
    EXPECT_EQ(CloseFileHandle(handle), 0);
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(err, ENOSPC);
    }
    const std::string expected = (c.positioned ? "he" : "head") + data;
    const std::string held = Content(path);
    if (c.ok) {
      EXPECT_EQ(held, expected);
    } else {
      EXPECT_GT(held.size(), 4u);
      EXPECT_LT(held.size(), expected.size());
      EXPECT_EQ(held, expected.substr(0, held.size()));
    }
    EXPECT_EQ(position, c.positioned ? 4 : off_t(held.size()));
  }
}

}  // namespace
}  // namespace zavek
