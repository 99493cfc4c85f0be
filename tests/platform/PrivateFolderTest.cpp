// The private temporary folder: only its owner may enter it, and it goes
// with what it holds when its owner does, also when a failure passes by.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/PrivateFolder.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

TEST(PrivateTempFolder, OnlyTheOwnerEntersItAndItGoesOnEveryPath) {
  std::string kept;
  try {
    TPrivateTempFolder folder("zavek-private-");
    kept = folder.Path();
    ASSERT_EQ(kept.back(), '/');
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ofstream(kept + "check.cfg") << "x";
    fs::create_directory(kept + "inner");
    throw std::runtime_error("a failure on the way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(fs::exists(kept)) << "removed with its files although a failure passed";
  TPrivateTempFolder a("zavek-private-"), b("zavek-private-");
  EXPECT_NE(a.Path(), b.Path());
}

}  // namespace
}  // namespace zavek
