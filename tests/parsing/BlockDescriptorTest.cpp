#include "parsing/BlockDescriptor.h"

#include <gtest/gtest.h>

#include "parsing/buffers/MDEFileInfos.h"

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

}  // namespace
}  // namespace zavek
