/*
 * Runs the file system routines against real files in temporary folders. The fixture builds a
 * small folder with links, and its tests ask for kinds, status, identity, listing and free space
 * there; the plain tests make what they need themselves. Two patterns recur: a missing name is an
 * ordinary answer for the status queries, while other failures raise ESystemError with the
 * system's code. Links are followed unless the caller asks for the entry itself.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "TestSupport.h"

namespace zavek {
namespace {

void WriteBytes(const std::string& path, size_t count) {
  std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// A folder with a file, a subfolder, a link to each and a dangling link.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(Dir.File("five.txt"), 5);
    ::mkdir(Dir.File("sub").c_str(), 0755);
    ASSERT_EQ(::symlink(Dir.File("five.txt").c_str(), Dir.File("to-file").c_str()), 0);
    ASSERT_EQ(::symlink(Dir.File("sub").c_str(), Dir.File("to-sub").c_str()), 0);
    // A link may be made to a name that does not exist; "gone" is never created.
    ASSERT_EQ(::symlink(Dir.File("gone").c_str(), Dir.File("dangling").c_str()), 0);
  }
  // The fixture is built anew for each test, so what one test adds or changes is not seen by the
  // next.
  TTempFolder Dir{"zavek-fs"};
};

TEST_F(FileSystemTest, KindFollowsLinksOnlyWhenAsked) {
  struct Case {
    const char* name;
    TFileKind followed;
    TFileKind itself;
    bool existingFile;
  };
  // For "to-sub" the followed kind is Folder and its own kind is Link. A dangling link has no
  // followed kind but still exists as a link. A name below a plain file counts as missing,
  // although the system reports a different error for it.
  const Case cases[] = {
      {"five.txt", TFileKind::File, TFileKind::File, true},
      {"sub", TFileKind::Folder, TFileKind::Folder, false},
      {"to-file", TFileKind::File, TFileKind::Link, true},
      {"to-sub", TFileKind::Folder, TFileKind::Link, false},
      {"dangling", TFileKind::None, TFileKind::Link, false},
      {"missing", TFileKind::None, TFileKind::None, false},
      {"five.txt/below", TFileKind::None, TFileKind::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Dir.File(c.name);
    EXPECT_EQ(FileKindOf(path), c.followed);
    EXPECT_EQ(FileKindOf(path, false), c.itself);
    EXPECT_EQ(IsExistingFile(path), c.existingFile);
    TFileStatus st;
    // False stands for a name that leads nowhere, dangling links included.
    EXPECT_EQ(ReadFileStatus(path, st), c.followed != TFileKind::None);
  }
  EXPECT_EQ(FileKindOf("/dev/null"), TFileKind::Other);
  // A device passes here although its kind is not File, so this call does not promise a regular
  // file.
  EXPECT_TRUE(IsExistingFile("/dev/null"));
  EXPECT_EQ(FileKindOf(""), TFileKind::None);
}

TEST_F(FileSystemTest, StatusGivesSizeTimesAndWritability) {
  const std::string path = Dir.File("five.txt");
  // Two different times, each with a fraction, show a swap of the fields or a loss of the
  // nanoseconds.
  const struct timespec times[2] = {{1000000000, 250000000}, {1200000000, 500000000}};  // access, write
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  TFileStatus st;
  ASSERT_TRUE(ReadFileStatus(path, st));
  EXPECT_EQ(st.Kind, TFileKind::File);
  EXPECT_EQ(st.Size, 5);
  EXPECT_TRUE(st.Writable);
  EXPECT_EQ(st.Accessed.tv_sec, 1000000000);
  EXPECT_EQ(st.Accessed.tv_nsec, 250000000);
  EXPECT_EQ(st.Modified.tv_sec, 1200000000);
  EXPECT_EQ(st.Modified.tv_nsec, 500000000);
  // birth time, or the status change of the write above: never older than that
  EXPECT_GT(st.Created.tv_sec, 1200000000);

  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(ReadFileStatus(path, st));
  EXPECT_FALSE(st.Writable);

  ASSERT_TRUE(ReadFileStatus(Dir.File("to-sub"), st, false));
  EXPECT_EQ(st.Kind, TFileKind::Link);
}

TEST(FileSystem, StatusRaisesOnFailuresOtherThanAMissingName) {
  TFileStatus st;
  // Longer than Linux allows for a name (255) or a path (4096), so the call fails for a reason
  // other than absence.
  const std::string tooLong(5000, 'a');
  try {
    ReadFileStatus(tooLong, st);
    // Reached only when the call above returned without raising.
    FAIL();
  } catch (const ESystemError& e) {
    EXPECT_EQ(e.Code(), uint32_t(ENAMETOOLONG));
  }
}

TEST(FileSystem, SizesOfLargeSparseFileAndOpenHandle) {
  TTempFolder dir("zavek-fs");
  const std::string path = dir.File("big.bin");
  WriteBytes(path, 0);
  const uint64_t big = 5000000000ull;  // beyond 32 bits
  // The file is extended without writing data, so it needs almost no disk space. A size cut to 32
  // bits would read 705032704 instead of 5000000000.
  SetFileEnd(path, big);
  TFileStatus st;
  ASSERT_TRUE(ReadFileStatus(path, st));
  EXPECT_EQ(st.Size, int64_t(big));

  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  int64_t size = 0;
  ASSERT_TRUE(HandleSize(fd, size));
  EXPECT_EQ(size, int64_t(big));
  // The overload for an open handle, here shortening the file.
  SetFileEnd(fd, 7);
  ASSERT_TRUE(HandleSize(fd, size));
  EXPECT_EQ(size, 7);
  ::close(fd);
  EXPECT_FALSE(HandleSize(fd, size));
  // errno is still that of the failed query, so a caller can learn the cause from it.
  EXPECT_EQ(errno, EBADF);

  try {
    SetFileEnd(dir.File("missing"), 1);
    FAIL();
  } catch (const ESystemError& e) {
    EXPECT_EQ(e.Code(), uint32_t(ENOENT));
    // The message starts with the code: ENOENT is 2 on Linux.
    EXPECT_EQ(std::string(e.what()).substr(0, 4), "2 - ");
  }
}

TEST_F(FileSystemTest, IdentityFollowsLinksAndHardLinks) {
  ASSERT_EQ(::link(Dir.File("five.txt").c_str(), Dir.File("hard").c_str()), 0);
  // The same size and bytes as five.txt, so only the identity can tell the two apart.
  WriteBytes(Dir.File("other.txt"), 5);
  TFileId file, viaLink, viaHard, other;
  ASSERT_TRUE(GetFileId(Dir.File("five.txt"), file));
  ASSERT_TRUE(GetFileId(Dir.File("to-file"), viaLink));
  ASSERT_TRUE(GetFileId(Dir.File("hard"), viaHard));
  ASSERT_TRUE(GetFileId(Dir.File("other.txt"), other));
  EXPECT_EQ(file, viaLink);
  EXPECT_EQ(file, viaHard);
  EXPECT_FALSE(file == other);
  // The identity is that of the link's target, and here there is none.
  EXPECT_FALSE(GetFileId(Dir.File("dangling"), other));
}

TEST_F(FileSystemTest, ListingHoldsEveryEntryButTheDotNames) {
  std::vector<std::string> names = ListFolder(Dir.Path());
  // The system lists a folder in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dangling", "five.txt", "sub", "to-file", "to-sub"}));
  EXPECT_TRUE(ListFolder(Dir.File("sub")).empty());
  try {
    ListFolder(Dir.File("missing"));
    FAIL();
  } catch (const ESystemError& e) {
    EXPECT_EQ(e.Code(), uint32_t(ENOENT));
  }
  // A plain file is no folder to list, and that raises too instead of giving an empty list.
  EXPECT_THROW(ListFolder(Dir.File("five.txt")), ESystemError);
}

TEST_F(FileSystemTest, FreeSpaceOfAnExistingFolderAndOfAMissingOne) {
  EXPECT_GT(FreeDiskSpace(Dir.Path()), 0u);
  // Any existing path will do; the answer is for the file system that holds it.
  EXPECT_GT(FreeDiskSpace(Dir.File("five.txt")), 0u);
  EXPECT_THROW(FreeDiskSpace(Dir.File("missing/x")), ESystemError);
}

// The disks a user may pick: the root first, each once, none of the
// kernel's own trees.
TEST(FileSystem, MountPointsStartAtTheRootAndLeaveOutTheKernelsTrees) {
  const std::vector<std::string> points = DiskMountPoints();
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front(), "/");
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(points[i]);
    // rfind with position 0 looks only at the start of the string and gives 0 on a match, so any
    // other result means the path does not begin with the prefix.
    EXPECT_NE(points[i].rfind("/proc", 0), 0u);
    EXPECT_NE(points[i].rfind("/sys", 0), 0u);
    EXPECT_EQ(std::count(points.begin(), points.end(), points[i]), 1);
  }
}

TEST(FileSystem, TreeRemovalLeavesWhatLinksPointTo) {
  TTempFolder outside("zavek-fs-out");
  WriteBytes(outside.File("keep.txt"), 3);
  TTempFolder dir("zavek-fs");
  const std::string tree = dir.File("tree");
  ::mkdir(tree.c_str(), 0755);
  ::mkdir((tree + "/deep").c_str(), 0755);
  WriteBytes(tree + "/deep/a.txt", 1);
  // The link lies inside the tree and leads out of it: a removal that followed it would delete
  // keep.txt.
  ASSERT_EQ(::symlink(outside.Path().c_str(), (tree + "/deep/out").c_str()), 0);
  EXPECT_TRUE(RemoveFolderTree(tree));
  EXPECT_EQ(FileKindOf(tree, false), TFileKind::None);
  EXPECT_EQ(FileKindOf(outside.File("keep.txt")), TFileKind::File);
  // A missing tree gives false here, unlike Files().RemoveTree, which takes it as done.
  EXPECT_FALSE(RemoveFolderTree(dir.File("missing")));
}

}  // namespace
}  // namespace zavek
