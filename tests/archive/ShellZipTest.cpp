#include "archive/ShellZip.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "archive/ArchiveReader.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"

namespace zavek {
namespace {

struct TEntry {
  std::string Name, Data;
  bool operator==(const TEntry&) const = default;
};

std::vector<TEntry> ReadZip(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0) << path;
  std::vector<TEntry> entries;
  {
    TArchiveReader reader(TArchiveKind::Zip, fd, path);
    TArchiveMember m;
    while (reader.Next(m)) {
      TEntry e{m.Name, {}};
      char buf[4096];
      while (size_t got = reader.Read(buf, sizeof buf)) e.Data.append(buf, got);
      entries.push_back(e);
    }
  }
  ::close(fd);
  return entries;
}

class ShellZipTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(Dir.File(name)).parent_path());
    WriteFileAtomic(Dir.File(name), data);
    return Dir.File(name);
  }
  TTempFolder Dir{"zip"};
  TShellZip Zip;
};

TEST_F(ShellZipTest, FilesLandAtTheRootUnderTheirBareNamesAndTheListStays) {
  Zip.AddFile(Put("a/log.txt", "first"));
  Zip.AddFile(Put("b/log.txt", std::string(100000, 'z')));
  Zip.Compress(Dir.File("one.zip"));
  Zip.Compress(Dir.File("two.zip"));
  const std::vector<TEntry> want{{"log.txt", "first"}, {"log.txt", std::string(100000, 'z')}};
  EXPECT_EQ(ReadZip(Dir.File("one.zip")), want);
  EXPECT_EQ(ReadZip(Dir.File("two.zip")), want);

  Zip.Reset();
  Zip.Compress(Dir.File("empty.zip"));
  // A zip without entries is its end record alone.
  std::ifstream empty(Dir.File("empty.zip"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(empty)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 22u);
  EXPECT_EQ(bytes.substr(0, 4), "PK\x05\x06");
}

TEST_F(ShellZipTest, ZipPacksOneFileAndLeavesTheListAlone) {
  Zip.AddFile(Put("listed.txt", "l"));
  const std::string data = "строка\r\n" + std::string(5000, '7');
  Zip.Zip(Put("in/data.xml", data), Dir.File("data.xml.zip"), static_cast<int64_t>(data.size()));
  EXPECT_EQ(ReadZip(Dir.File("data.xml.zip")), (std::vector<TEntry>{{"data.xml", data}}));
  EXPECT_EQ(Zip.ListToArc().size(), 1u);
}

TEST_F(ShellZipTest, AFailedPackingLeavesNoFileBehind) {
  const std::string src = Put("x.txt", "x");
  struct {
    const char* Name;
    std::string Source, Destination;
  } cases[] = {
      {"unwritable format", src, Dir.File("out.unknownext")},
      {"missing source", Dir.File("gone.txt"), Dir.File("out.zip")},
      {"source is a folder", Dir.File("in"), Dir.File("out.zip")},
  };
  std::filesystem::create_directories(Dir.File("in"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = Dir.Entries();
    EXPECT_NE(ErrorOf([&] { Zip.Zip(c.Source, c.Destination, 1); }), "(no exception)");
    EXPECT_EQ(Dir.Entries(), before);
  }
}

TEST_F(ShellZipTest, AnExistingArchiveIsReplacedWhole) {
  WriteFileAtomic(Dir.File("out.zip"), "old bytes");
  Zip.Zip(Put("n.txt", "new"), Dir.File("out.zip"), 3);
  EXPECT_EQ(ReadZip(Dir.File("out.zip")), (std::vector<TEntry>{{"n.txt", "new"}}));
}

TEST(ShellZipProgress, StartAndEndFromAWorkerReachTheWindowBeforeTheyReturn) {
  TMessageQueue window;
  std::vector<std::pair<int, int64_t>> seen;
  window.SetHandler([&](TMessage& m) {
    seen.emplace_back(m.Kind, m.Kind == kZipProgressBegin ? m.Get<int64_t>() : 0);
  });
  TShellZip zip;
  zip.SetHandle(&window);
  std::atomic<int> step{0};
  std::thread worker([&] {
    zip.BeginProgress(5'000'000'000LL);
    step = 1;
    zip.EndProgress();
    step = 2;
  });
  window.ProcessUntil([&] { return step == 2; });
  worker.join();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int64_t>>{{1025, 5'000'000'000LL}, {1027, 0}}));

  zip.SetHandle(nullptr);
  zip.BeginProgress(1);  // goes nowhere
  zip.BreakProcessZip();
  EXPECT_TRUE(zip.BreakRequested());
}

}  // namespace
}  // namespace zavek
