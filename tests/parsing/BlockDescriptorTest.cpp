#include "parsing/BlockDescriptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "datafiles/MDEFileInfos.h"

namespace zavek {
namespace {

TEST(BlockDescriptor, LowestTableEndWinsAndLaterBlocksAreDeprecated) {
  TMDEFileInfo file;
  auto block = [&](int64_t num, bool last) {
    auto d = std::make_unique<TOperThreadBlockDescriptor>();
    d->SetFileInfo(&file);
    d->BlockNum = num;
    d->IsLast = last;
    return d;
  };
  block(5, false)->CheckAbnomallyTableEnd(true);
  block(3, false)->CheckAbnomallyTableEnd(true);
  EXPECT_EQ(file.MinBlockTableAbnormalyEnd(), 3);
  EXPECT_TRUE(block(4, false)->InDeprecatedZone());
  EXPECT_FALSE(block(3, false)->InDeprecatedZone());
  // A retired block that saw no table end keeps the lowest block.
  block(7, false)->CheckAbnomallyTableEnd(false);
  EXPECT_EQ(file.MinBlockTableAbnormalyEnd(), 3);
}

TEST(BlockDescriptor, TableEndInTheLastBlockIsNoAbnormalEnd) {
  TMDEFileInfo file;
  TOperThreadBlockDescriptor last;
  last.SetFileInfo(&file);
  last.BlockNum = 2;
  last.IsLast = true;
  last.CheckAbnomallyTableEnd(true);
  EXPECT_FALSE(file.FTableAbnormalyEnd.load());
  EXPECT_FALSE(last.InDeprecatedZone());
  TOperThreadBlockDescriptor none;
  none.CheckAbnomallyTableEnd(true);  // without a file nothing happens
}

TEST(BlockDescriptor, OnlyTheLastBlockCanBeFictive) {
  TOperThreadBlockDescriptor d;
  d.SetFictive(true);
  EXPECT_FALSE(d.Fictive());
  d.IsLast = true;
  d.SetFictive(true);
  EXPECT_TRUE(d.Fictive());
}

TEST(BlockDescriptor, SeparatorTextsFrameBadFragments) {
  const std::string rule(53, '-');
  EXPECT_EQ(enumPlaceBlockInfos[pbMiddleBegin].Info,
            "\r\n" + rule + "\r\n<Rec RecID=\"%d\"...> ... </Rec> Начало сбойного фрагмента:\r\n");
  EXPECT_EQ(enumPlaceBlockInfos[pbEndRecBlock].Info, "\r\nКонец сбойного фрагмента. Конец блока записей.\r\n" + rule);
  for (int i = pbStartFile; i <= pbNoneEnd; ++i) EXPECT_EQ(enumPlaceBlockInfos[i].Kind, i);
}

// The touching of a fresh buffer writes zeros; held back here until long
// after the buffer is first used, it would wipe a block read into the
// buffer or a byte the cutting wrote, unless every use waits for it.
class HeldBackTouching : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefaultStartHook() = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
  }
  void TearDown() override { PrefaultStartHook() = nullptr; }
};

TEST_F(HeldBackTouching, NoUseOfTheBufferRunsAheadOfIt) {
  constexpr int32_t kSize = (3 << 20) + 123;
  TTempFolder dir;
  const std::string path = dir.File("block.txt");
  std::string bytes(kSize, 'x');
  for (size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = char('a' + i % 26);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  const auto file = std::make_shared<const TFileByteStream>(path, TFileOpenMode::fmOpenRead);

  struct Case {
    const char* name;
    void (*use)(TOperThreadBlockDescriptor&, const std::shared_ptr<const TFileByteStream>&, const std::string&);
  };
  const Case cases[] = {
      {"the worker reads its deferred block",
       [](TOperThreadBlockDescriptor& d, const std::shared_ptr<const TFileByteStream>& f, const std::string&) {
         d.DeferHead(f, 0);
         d.ReadDeferredHead();
       }},
      {"the cutting writes through BuffIn",
       [](TOperThreadBlockDescriptor& d, const std::shared_ptr<const TFileByteStream>&, const std::string& b) {
         std::memcpy(d.BuffIn(), b.data(), b.size());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOperThreadBlockDescriptor d;
    d.AllocateMemInBuf(kSize + 1);
    d.SetBuffLen(kSize);
    d.PrefaultInBuf(kSize + 1);
    c.use(d, file, bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a touching still running would end by now
    EXPECT_EQ(std::memcmp(d.BuffIn(), bytes.data(), bytes.size()), 0);
  }
}

// The buffer is unmapped only after the touching has ended: a descriptor
// dropped at once (a run whose preparation fails) does not crash the
// touching thread. Bounds beyond the buffer touch only the buffer.
TEST_F(HeldBackTouching, ADescriptorDroppedWhileItRunsWaitsForIt) {
  for (int64_t bytes : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{5} << 20, int64_t{1} << 40}) {
    SCOPED_TRACE(bytes);
    auto d = std::make_unique<TOperThreadBlockDescriptor>();
    d->AllocateMemInBuf(4 << 20);
    d->PrefaultInBuf(bytes);
    d.reset();
  }
}

}  // namespace
}  // namespace zavek
