/*
 * Tests the file operations reached through Files(), which report success or failure as a
 * TFilesResult instead of raising. A result converts to bool, carries the code, the path and a
 * text, and raises EFilesError when Check is called on a failure. The last test replaces the
 * object behind Files() with one that fails a chosen call, and shows that the free routines of the
 * platform go through it as well.
 */
#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "FailingFiles.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"

namespace zavek {
namespace {

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next call looks at it. An existing file is emptied first.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(Files, RemoveTreeStaysInsideTheTreeAndRemovesLinksThemselves) {
  TTempFolder outside("zavek-files-out");
  Write(outside.File("keep.txt"), "keep");
  TTempFolder dir("zavek-files");
  const std::string tree = dir.File("tree");
  ASSERT_TRUE(Files().MakeFolders(tree + "/a/b"));
  Write(tree + "/a/b/x.txt", "x");
  ASSERT_EQ(::symlink(outside.Path().c_str(), (tree + "/a/out").c_str()), 0);
  ASSERT_EQ(::symlink(outside.File("keep.txt").c_str(), (tree + "/keep-link").c_str()), 0);
  // A link given as the tree is removed itself.
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("tree-link").c_str()), 0);
  EXPECT_TRUE(Files().RemoveTree(dir.File("tree-link")));
  // Asked without following the link, since the question is whether the link itself is gone.
  EXPECT_EQ(FilesKindOf(dir.File("tree-link"), false), TFileKind::None);

  EXPECT_TRUE(Files().RemoveTree(tree));
  EXPECT_EQ(FilesKindOf(tree, false), TFileKind::None);
  // Two links led to this file, one through its folder and one directly; neither may have been
  // followed.
  EXPECT_EQ(ReadWholeFile(outside.File("keep.txt")), "keep");
  EXPECT_TRUE(Files().RemoveTree(dir.File("missing"))) << "nothing stays";
}

TEST(Files, FailuresNameThePathAndTheSystemsText) {
  TTempFolder dir("zavek-files");
  Write(dir.File("file"), "1");
  // The operations run while the array is being built, from top to bottom, and the loop afterwards
  // only looks at their stored results.
  struct Case {
    const char* what;
    TFilesResult result;
    // The path the failure names. For a rename or copy of a missing file it is the source, not the
    // target.
    std::string path;
    int code;
  };
  std::vector<std::string> names;
  std::string text;
  const Case cases[] = {
      {"folder under a file", Files().MakeFolders(dir.File("file/sub")), dir.File("file/sub"), ENOTDIR},
      {"list of a missing folder", Files().List(dir.File("none"), names), dir.File("none"), ENOENT},
      {"rename of a missing file", Files().Rename(dir.File("none"), dir.File("b")), dir.File("none"), ENOENT},
      {"copy of a missing file", Files().Copy(dir.File("none"), dir.File("b"), TCopyMode::Overwrite),
       dir.File("none"), ENOENT},
      {"copy of a folder", Files().Copy(dir.Path(), dir.File("b"), TCopyMode::Overwrite), dir.Path(), EISDIR},
      {"copy onto an existing file", Files().Copy(dir.File("file"), dir.File("file"), TCopyMode::NoReplace),
       dir.File("file"), EEXIST},
      {"copy onto itself", Files().Copy(dir.File("file"), dir.File("file"), TCopyMode::Overwrite), dir.File("file"),
       EINVAL},
      {"real path of a missing name", Files().RealPath(dir.File("none"), text), dir.File("none"), ENOENT},
      {"link read of a file", Files().ReadLink(dir.File("file"), text), dir.File("file"), EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.result.Ok());
    EXPECT_EQ(c.result.Code(), c.code);
    EXPECT_EQ(c.result.Path(), c.path);
    // For a missing file the text is the path, a line break and then "2 - No such file or
    // directory".
    EXPECT_EQ(c.result.Text(), c.path + "\r\n" + std::to_string(c.code) + " - " + std::strerror(c.code));
    try {
      c.result.Check();
      // Check must not return on a failed result. The non-fatal form lets the remaining rows run.
      ADD_FAILURE() << "no exception";
    } catch (const EFilesError& e) {
      EXPECT_EQ(e.what(), c.result.Text());
      EXPECT_EQ(e.Code(), uint32_t(c.code));
      EXPECT_EQ(e.Path(), c.path);
    }
  }
  // The refusal has to come before the target is opened for writing, or the file would have been
  // emptied.
  EXPECT_EQ(ReadWholeFile(dir.File("file")), "1") << "a copy onto itself keeps the file";
}

TEST(Files, CopyModesDecideAboutAnExistingTarget) {
  TTempFolder dir("zavek-files");
  Write(dir.File("from"), "new");
  ::chmod(dir.File("from").c_str(), 0640);
  struct Case {
    TCopyMode mode;
    bool ok;
    const char* after;
  };
  // SkipExisting counts a target left alone as success, NoReplace as a failure; both keep the old
  // bytes.
  const Case cases[] = {
      {TCopyMode::Overwrite, true, "new"}, {TCopyMode::SkipExisting, true, "old"}, {TCopyMode::NoReplace, false, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // Written again for every mode, because the Overwrite round leaves "new" behind.
    Write(dir.File("to"), "old");
    EXPECT_EQ(Files().Copy(dir.File("from"), dir.File("to"), c.mode).Ok(), c.ok);
    EXPECT_EQ(ReadWholeFile(dir.File("to")), c.after);
    // A new target gets the bytes and the permission bits.
    ASSERT_TRUE(Files().Remove(dir.File("fresh")));
    // With no target present the three modes must behave alike.
    ASSERT_TRUE(Files().Copy(dir.File("from"), dir.File("fresh"), c.mode));
    TFileStatus st;
    ASSERT_TRUE(Files().Stat(dir.File("fresh"), st));
    // 0640 was set on the source above and is not what a new file usually gets, so it can only
    // have been copied.
    EXPECT_EQ(st.Permissions, 0640u);
    EXPECT_EQ(ReadWholeFile(dir.File("fresh")), "new");
  }
}

TEST(Files, StatListRenameAndRemoveAnswerAsTheySay) {
  TTempFolder dir("zavek-files");
  Write(dir.File("a"), "abc");
  TFileStatus st;
  ASSERT_TRUE(Files().Stat(dir.File("a"), st));
  EXPECT_EQ(st.Kind, TFileKind::File);
  EXPECT_EQ(st.Size, 3);
  // The call succeeds and the absence shows in Kind, so a caller has to look at both. A name below
  // a plain file is treated as missing too.
  ASSERT_TRUE(Files().Stat(dir.File("a/below"), st)) << "a missing name is an answer";
  EXPECT_EQ(st.Kind, TFileKind::None);
  ASSERT_TRUE(Files().Rename(dir.File("a"), dir.File("b")));
  ASSERT_TRUE(Files().MakeFolders(dir.File("f")));
  std::vector<std::string> names;
  ASSERT_TRUE(Files().List(dir.Path(), names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "f"}));
  EXPECT_TRUE(Files().Remove(dir.File("f"))) << "an empty folder";
  EXPECT_TRUE(Files().Remove(dir.File("b")));
  EXPECT_TRUE(Files().Remove(dir.File("b"))) << "a missing name";
  bool taken = false;
  ASSERT_TRUE(Files().MakeNewFolder(dir.File("n"), taken));
  // The second call fails because the folder is there, and taken tells this apart from other
  // failures.
  EXPECT_FALSE(Files().MakeNewFolder(dir.File("n"), taken));
  EXPECT_TRUE(taken);
  std::string real;
  ASSERT_TRUE(Files().RealPath(dir.File("n/../n"), real));
  // Only the end is compared, since the temporary folder's own path may resolve to another one.
  EXPECT_TRUE(real.ends_with("/n") && real.find("..") == std::string::npos) << real;
}

// The door's stand-in sees the platform's own file routines as well, so a
// test that fails the n-th call reaches every caller.
TEST(Files, TheNthCallFailsThroughEveryRoutineOfThePlatform) {
  TTempFolder dir("zavek-files");
  Write(dir.File("a"), "abc");
  long calls = 0;
  {
    TFailingFiles counting(0, 0);
    std::string error;
    EXPECT_TRUE(MakeFolders(dir.File("x/y"), error));
    EXPECT_TRUE(RemoveFileEntry(dir.File("a"), error));
    calls = counting.Calls();
  }
  // At least one call for each of the two routines; the exact number is left open.
  EXPECT_GE(calls, 2);
  for (const int code : {ENOSPC, EIO, EACCES}) {
    SCOPED_TRACE(code);
    // The first call fails with this code. The system is not asked to do the work, as the folder's
    // absence below shows.
    TFailingFiles failing(1, code);
    std::string error;
    EXPECT_FALSE(MakeFolders(dir.File("z"), error));
    EXPECT_EQ(error, std::to_string(code) + " - " + std::strerror(code));
    EXPECT_EQ(failing.Failed(), "MakeFolders " + dir.File("z"));
    EXPECT_EQ(FilesKindOf(dir.File("z")), TFileKind::None);
    EXPECT_TRUE(MakeFolders(dir.File("z"), error)) << "only the n-th call fails";
    // Clears the folder made by the second call, so the next code starts with the name free again.
    ASSERT_TRUE(Files().Remove(dir.File("z")));
  }
  EXPECT_EQ(&Files(), &SystemFiles()) << "the stand-in gives the door back";
}

}  // namespace
}  // namespace zavek
