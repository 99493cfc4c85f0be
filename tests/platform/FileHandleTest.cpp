// Files held by a bare handle: what each access does to the file, and a
// handle that is never 0, which the buffer library's records read as "no
// file".
#include "platform/FileHandle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestSupport.h"
#include "platform/ByteStream.h"
#include "platform/FileIO.h"
#include "platform/Hash.h"
#include "platform/LockedFile.h"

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

// A name that leads to a pipe, a device or a folder gives no file's bytes:
// every reader of a named file refuses it at once. Opening a pipe for
// reading waits for a writer in the system's open, where no stop request
// reaches: a reader that still did so would hang this test.
TEST(FileHandle, EveryReaderRefusesAPipeADeviceOrAFolderAtOnce) {
  TTempFolder dir("handle");
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string plain = dir.File("f.dat");
  std::ofstream(plain) << "data";
  struct TTarget {
    const char* name;
    std::string path;
    int err;  // 0: a regular file, which every reader reads
  };
  const TTarget targets[] = {
      {"a pipe", pipe, EINVAL}, {"a device", "/dev/null", EINVAL}, {"a folder", dir.Path(), EISDIR}, {"a file", plain, 0}};
  // Each reader: true when it read the file.
  using TReader = std::function<bool(const std::string&)>;
  auto byHandle = [](TFileAccess access) {
    return [access](const std::string& path) {
      const int fd = OpenFileHandle(path, access);
      if (fd >= 0) CloseFileHandle(fd);
      return fd >= 0;
    };
  };
  auto reads = [](const std::function<void()>& read) {
    try {
      read();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  const std::pair<const char*, TReader> readers[] = {
      {"handle for reading", byHandle(TFileAccess::Read)},
      {"handle for update", byHandle(TFileAccess::ReadWrite)},
      {"stream", [&](const std::string& p) { return reads([&] { TFileByteStream in(p, TFileOpenMode::fmOpenRead); }); }},
      {"stream for update",
       [&](const std::string& p) { return reads([&] { TFileByteStream in(p, TFileOpenMode::fmOpenReadWrite); }); }},
      {"whole file", [&](const std::string& p) { return reads([&] { EXPECT_EQ(ReadWholeFile(p), "data"); }); }},
      {"hash", [&](const std::string& p) { return reads([&] { FileHashHex(p, THashAlgorithm::Sha512); }); }},
      {"plain read-only file", [](const std::string& p) { return TReadOnlyFile(p).IsPlainFile(); }},
  };
  for (const TTarget& t : targets) {
    SCOPED_TRACE(t.name);
    for (const auto& [name, read] : readers) {
      SCOPED_TRACE(name);
      EXPECT_EQ(read(t.path), t.err == 0);
    }
    errno = 0;
    const int fd = OpenRegularFile(t.path);
    EXPECT_EQ(fd < 0 ? errno : 0, t.err);
    if (fd >= 0) CloseFileHandle(fd);
    EXPECT_FALSE(IsFileLockHeld(t.path));
  }
  EXPECT_NE(ErrorOf([&] { TFileByteStream in(pipe, TFileOpenMode::fmOpenRead); }).find("not a regular file"),
            std::string::npos);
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
