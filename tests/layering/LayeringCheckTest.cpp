// The layering of the source tree, checked with the tests: the real tree keeps
// the table of cmake/Layering.txt, and each fixture tree under
// tests/data/layering/<case>/ gives exactly the findings of its expected.txt.
#include "LayeringCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "TestSupport.h"

namespace zavek::layering {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

const TLayeringTable& RealTable() {
  static const TLayeringTable table = ReadLayeringTable(ZAVEK_LAYERING_TABLE);
  return table;
}

TEST(LayeringTable, IsWellFormedAndListsEveryAreaOfTheDesign) {
  const TLayeringTable& t = RealTable();
  EXPECT_EQ(Joined(t.errors), "");
  // The areas of the design's layering list, bottom up, built or not.
  const char* const kDesignAreas[] = {
      "src/platform",      "src/Common",         "src/vocabulary",     "src/services",
      "src/datafiles", "buffers",          "src/metadata/catalog", "src/metadata/model",
      "src/rules",         "src/metadata/cfg",   "src/index",    "src/parsing",
      "src/runtime",       "src/logging",        "src/headers",  "src/passes",
      "src/carriers", "src/session",     "src/reports",          "src/integrity",
      "src/archive", "tools/tallyx",   "src/project",          "src/carrierlayout",
      "src/app",           "src/ui/presenters",  "src/ui/qt",          "src/main",
      "vadaz"};
  for (const char* a : kDesignAreas) EXPECT_TRUE(t.arrows.count(a)) << a;
  // Arrows point down: no library reaches the program but the windows and
  // the executable above it (and the rows of tests and benchmarks), no
  // window library reaches the executable, and the platform layer uses
  // nothing.
  EXPECT_TRUE(t.arrows.at("src/platform").empty());
  const std::set<std::string> kAboveTheProgram{"src/app",   "src/ui/presenters",  "src/ui/qt",
                                               "src/main", "src/automation/core", "src/automation/dbus"};
  for (const auto& a : t.areas)
    if (!kAboveTheProgram.count(a) && a.rfind("tests", 0) != 0 && a.rfind("bench", 0) != 0) {
      EXPECT_FALSE(t.Reach(a).count("src/app")) << a;
    }
  for (const auto& a : t.areas)
    if (a != "src/main") {
      EXPECT_FALSE(t.Reach(a).count("src/main")) << a;
    }
  EXPECT_TRUE(t.Reach("src/app").count("src/platform"));
  EXPECT_FALSE(t.Reach("src/app").count("src/ui/presenters"));
}

TEST(LayeringTable, RefusesCyclesAndRowsItCannotRead) {
  TTempFolder dir("layering");
  std::ofstream(dir.File("t.txt")) << "[arrows]\na: b\nb: a\nc: nowhere\nd\n[else]\n";
  TLayeringTable t = ReadLayeringTable(dir.File("t.txt"));
  std::string all = Joined(t.errors);
  EXPECT_NE(all.find("lead back"), std::string::npos) << all;
  EXPECT_NE(all.find("c uses nowhere, which has no row"), std::string::npos) << all;
  EXPECT_NE(all.find("a row reads"), std::string::npos) << all;
  EXPECT_NE(all.find("unknown section [else]"), std::string::npos) << all;
}

TEST(Layering, TheSourceTreeKeepsTheTable) {
  EXPECT_EQ(Joined(CheckLayering(ZAVEK_SOURCE_DIR, RealTable())), "");
}

TEST(Layering, EveryPendingFileStillExists) {
  for (const auto& f : RealTable().pending)
    EXPECT_TRUE(fs::is_regular_file(fs::path(ZAVEK_SOURCE_DIR) / f)) << f << " is gone: remove it from the list";
}

// Each fixture case is a small tree checked against the real table; adding a
// case adds a folder, no code.
TEST(Layering, FixtureTreesGiveTheirExpectedFindings) {
  fs::path cases = fs::path(ZAVEK_TEST_DATA_DIR) / "layering";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (!entry.is_directory()) continue;
    ++seen;
    SCOPED_TRACE(entry.path().filename().string());
    // A case may bring a table of its own where it needs one the real table
    // will not keep (the pending list only shrinks).
    fs::path own = entry.path() / "Layering.txt";
    TLayeringTable table = fs::exists(own) ? ReadLayeringTable(own.string()) : RealTable();
    ASSERT_EQ(Joined(table.errors), "");
    std::ifstream in(entry.path() / "expected.txt");
    ASSERT_TRUE(in) << "no expected.txt";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(Joined(CheckLayering(entry.path().string(), table)), expected.str());
  }
  EXPECT_GE(seen, 4);
}

}  // namespace
}  // namespace zavek::layering
