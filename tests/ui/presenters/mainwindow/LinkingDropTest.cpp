// Files and folders dropped onto the linking page: a carrier per folder
// level, archives by their members, duplicates skipped, missing paths
// named, and a stop that takes the whole drop back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "platform/FileIO.h"
#include "ui/presenters/mainwindow/LinkingDrop.h"

namespace zavek {
namespace {

// Builds a small folder tree with a ZIP archive on disk, drops paths from it through
// TLinkingDropAdder and compares the resulting carriers with expected names. Drop makes a new
// adder each time but passes it the same collection, so later drops meet the files of earlier
// ones. Steps also runs on between drops, and the stop condition reads it. Shown turns the
// collection into a map with the temporary folder's path cut off, which keeps the expected values
// independent of where the tests run.
struct TDropFixture {
  TDropFixture() {
    std::filesystem::create_directories(Dir.File("in/sub"));
    for (const char* name : {"in/a.txt", "in/b.txt", "in/sub/c.txt"}) WriteFileAtomic(Dir.File(name), "data");
    std::filesystem::copy_file(std::string(ZAVEK_TEST_DATA_DIR) + "/ui/linking/delivery.zip", Dir.File("in/d.zip"));
  }
  int Drop(std::vector<std::string> Paths, int StopAfter = -1) {
    TLinkingDropAdder::THooks h;
    h.StepProgress = [this] { ++Steps; };
    // A negative StopAfter never stops. With 1, the stop is reported from the second step on.
    h.Stopped = [this, StopAfter] { return StopAfter >= 0 && Steps > StopAfter; };
    TLinkingDropAdder adder(Carriers, h);
    const int added = adder.Add(std::move(Paths));
    Missing = adder.Missing();
    return added;
  }
  // Carrier folder -> the full names of its files.
  std::map<std::string, std::set<std::string>> Shown() const {
    std::map<std::string, std::set<std::string>> out;
    for (int i = 0; i < Carriers.Count(); ++i) {
      TMDCarrier& c = Carriers.GetItemCarrier(i);
      // Indexing the map creates the entry even for a carrier without files, so an emptied carrier
      // left behind would show up in the comparison.
      auto& files = out[c.OutDirectoryCDInf().substr(Dir.Path().size())];
      for (int j = 0; j < c.Count(); ++j) files.insert(c.GetItemFile(j)->FullName().substr(Dir.Path().size()));
    }
    return out;
  }
  TTempFolder Dir{"zavek_drop"};
  TMDCollectCarrier Carriers;
  int Steps = 0;
  std::vector<std::string> Missing;
};

TEST(LinkingDrop, AFolderGivesACarrierPerLevelAndArchivesTheirMembers) {
  TDropFixture f;
  // Five files: a.txt, b.txt, c.txt and the two members of d.zip; the archive itself is not
  // counted.
  EXPECT_EQ(f.Drop({f.Dir.File("in")}), 5);
  const std::map<std::string, std::set<std::string>> expected = {
      {"/in/", {"/in/a.txt", "/in/b.txt", "/in/[d.zip]/K_10.TXT", "/in/[d.zip]/p/S_10.TXT"}},
      {"/in/sub/", {"/in/sub/c.txt"}},
  };
  EXPECT_EQ(f.Shown(), expected);

  // The same folder and its archive again: nothing twice.
  EXPECT_EQ(f.Drop({f.Dir.File("in"), f.Dir.File("in/d.zip")}), 0);
  EXPECT_EQ(f.Shown(), expected);
}

TEST(LinkingDrop, MissingPathsAreNamedAndADamagedArchiveShowsAsADamagedFile) {
  TDropFixture f;
  WriteFileAtomic(f.Dir.File("in/bad.zip"), "PK\x03\x04 no zip at all");
  // The damaged archive counts as one added file, the missing path as none.
  EXPECT_EQ(f.Drop({f.Dir.File("gone.txt"), f.Dir.File("in/bad.zip")}), 1);
  EXPECT_EQ(f.Missing, std::vector<std::string>{f.Dir.File("gone.txt")});
  TMDCarrier& c = f.Carriers.GetItemCarrier(0);
  ASSERT_EQ(c.Count(), 1);
  EXPECT_TRUE(c.GetItemFile(0)->IsNoNameFromArch());
}

TEST(LinkingDrop, AStopTakesTheDropBackAndAnEmptiedCarrierGoes) {
  TDropFixture f;
  EXPECT_EQ(f.Drop({f.Dir.File("in/a.txt")}), 1);
  // The first drop has already moved the counter, so it is reset to let the limit of 1 apply to
  // the second drop alone.
  f.Steps = 0;
  EXPECT_EQ(f.Drop({f.Dir.File("in/b.txt"), f.Dir.File("in/sub/c.txt")}, 1), 0);
  EXPECT_EQ(f.Shown(), (std::map<std::string, std::set<std::string>>{{"/in/", {"/in/a.txt"}}}))
      << "the earlier drop's file stays; the sub-folder's carrier went";
}

}  // namespace
}  // namespace zavek
