#include "Common/system/ShellHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

TEST(ShellHelpers, StringHashModSumsLengthAndCodeUnits) {
  EXPECT_EQ(StringHashMod("ab", 7), 1);
  EXPECT_EQ(StringHashMod("", 7), 0);
  EXPECT_EQ(StringHashMod("Я", 1000), (1 + 0x42F) % 1000);
  EXPECT_EQ(StringHashModCp1251("\xDF", 1000), (1 + 0x42F) % 1000);
  EXPECT_EQ(IIFStr(true, "", "x"), "");
  EXPECT_EQ(IIFStr(false, "", "x"), "x");
  EXPECT_EQ(std::string(MenuAccessKeyChars).substr(0, 11), "1234567890A");
}

class DeleteFileOrFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(outside);
    fs::create_directories(root + "/tree/sub");
    std::ofstream(root + "/tree/sub/file.txt") << "x";
    std::ofstream(outside + "/keep.txt") << "keep";
    SetDeletableRoots({root});
  }
  void TearDown() override { SetDeletableRoots({}); }
  TTempFolder base{"zavek_delete"};
  // A sibling whose name begins with the root's.
  std::string root = base.File("root"), outside = root + "_outside";
};

TEST_F(DeleteFileOrFolderTest, DeletesATreeInsideTheProgramsFolders) {
  EXPECT_TRUE(DeleteFileOrFolder(root + "/tree/"));
  EXPECT_FALSE(fs::exists(root + "/tree"));
  EXPECT_FALSE(DeleteFileOrFolder(root + "/tree"));  // already gone
}

TEST_F(DeleteFileOrFolderTest, NeverFollowsLinksInsideTheTree) {
  fs::create_directory_symlink(outside, root + "/tree/link");
  EXPECT_TRUE(DeleteFileOrFolder(root + "/tree"));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
}

TEST_F(DeleteFileOrFolderTest, RefusesWhatItMustNotTouch) {
  fs::create_directory_symlink(outside, root + "/link");
  const std::string cases[] = {"", "/", root, outside + "/keep.txt", root + "/link", root + "/../" +
                               fs::path(outside).filename().string(), root + "/tree/.."};
  for (const std::string& p : cases) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(DeleteFileOrFolder(p));
  }
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  EXPECT_TRUE(fs::exists(root + "/tree/sub/file.txt"));
  EXPECT_TRUE(fs::is_symlink(root + "/link"));
}

}  // namespace
}  // namespace zavek
