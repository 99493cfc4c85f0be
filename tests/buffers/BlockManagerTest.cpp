/*
 * Exercises the block manager's bookkeeping without real mappings: blocks are added under a file
 * index and an offset, and each test then compares the views the manager gives of them. The sorted
 * index is checked entry by entry, the use list by walking it from its head, and the free stack
 * and table by their counts. Later tests resize the table, keep permanent addresses and pack a
 * descriptor table on its own. Each test builds its own manager or table, so only the constant
 * view addresses are shared.
 */
#include "buffers/BlockManager.h"

#include <gtest/gtest.h>

#include <set>

namespace zavek {
namespace {

// The manager never touches the memory of a block, so plain addresses inside
// an array stand for mapped views here.
char gViews[64];

char* View(int i) { return gViews + i; }

// Compares neighbours by file index, then by offset. The offset comparison is strict, so two
// entries with the same key fail too; with fewer than two entries there is nothing to compare.
void ExpectIndexSorted(const FBBlockManager& m) {
  for (uint64_t i = 1; i < m.MappedCount(); ++i) {
    const auto& a = m.IndexEntry(i - 1);
    const auto& b = m.IndexEntry(i);
    EXPECT_TRUE(a.FileIndx < b.FileIndx || (a.FileIndx == b.FileIndx && a.Offset < b.Offset)) << "entry " << i;
  }
}

std::vector<char*> UseOrder(const FBBlockManager& m) {
  std::vector<char*> order;
  for (FBBlockInfo* b = m.Head(); b; b = b->Next) order.push_back(b->Address);
  return order;
}

TEST(FBBlockManager, KeepsTheIndexSortedAndTheUseListMostRecentFirst) {
  FBBlockManager m;
  m.Init(8);
  struct Case { int32_t file; int64_t offset; int view; } adds[] = {
      {1, 200, 0}, {0, 100, 1}, {1, 0, 2}, {0, 0, 3}, {2, 50, 4}, {0, 300, 5},
  };
  // The keys arrive out of order on purpose: the index has to sort them, while the use list must
  // reflect the order of the calls, so view 5, added last, comes first.
  for (const auto& c : adds) m.BlockInfoAdd(c.file, c.offset, View(c.view), 10);
  EXPECT_EQ(m.MappedCount(), 6u);
  EXPECT_EQ(m.StackCount(), 2u);
  ExpectIndexSorted(m);
  EXPECT_EQ(UseOrder(m), (std::vector<char*>{View(5), View(4), View(3), View(2), View(1), View(0)}));
  EXPECT_EQ(m.Tail()->Address, View(0));

  for (const auto& c : adds) {
    SCOPED_TRACE(c.view);
    FBBlockInfo* b = m.Find(c.file, c.offset);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Address, View(c.view));
  }
  // Offset 200 exists only in file 1, so a search that ignored the file index would wrongly
  // succeed here.
  EXPECT_EQ(m.Find(0, 200), nullptr);
  // Starting from -1 shows that a failed search still stores the insertion position.
  int64_t pos = -1;
  EXPECT_FALSE(m.FindIndxByOffset(0, 200, pos));
  EXPECT_EQ(pos, 2);  // after (0,0) and (0,100)

  m.BlockInfoDel(m.Find(0, 100));
  m.BlockInfoDel(m.Find(2, 50));
  EXPECT_EQ(m.MappedCount(), 4u);
  EXPECT_EQ(m.StackCount(), 4u);
  ExpectIndexSorted(m);
  EXPECT_EQ(UseOrder(m), (std::vector<char*>{View(5), View(3), View(2), View(0)}));
  // Four blocks remain in entries 0 to 3, so entry 4 is the first one past the live part.
  EXPECT_EQ(m.IndexEntry(4).Info, nullptr);  // the freed entry is zeroed
}

TEST(FBBlockManager, RefusesADuplicateBlockAndTheDeletionOfAnUnknownOne) {
  FBBlockManager m;
  m.Init(4);
  m.BlockInfoAdd(0, 0, View(0), 10);
  try {
    m.BlockInfoAdd(0, 0, View(1), 10);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Указанный индекс уже присутствует в списке индексов.");
  }
  EXPECT_EQ(m.MappedCount(), 1u);
  EXPECT_EQ(m.StackCount(), 3u);  // the descriptor went back

  // This descriptor never came from the manager; the deletion has to look up its key (5, 0), which
  // the index does not hold.
  FBBlockInfo stranger;
  stranger.FileIndx = 5;
  stranger.Offset = 0;
  try {
    m.BlockIndxDel(&stranger);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Блок с указанным смещением не найден в индексе.");
  }
}

TEST(FBBlockManager, FreeStackHandsOutTheFirstDescriptorFirst) {
  FBBlockManager m;
  m.Init(3);
  EXPECT_EQ(m.EmptStackPop(), m.Infos()[0]);
  EXPECT_EQ(m.EmptStackPop(), m.Infos()[1]);
  EXPECT_EQ(m.EmptStackPop(), m.Infos()[2]);
  EXPECT_EQ(m.EmptStackPop(), nullptr);
}

TEST(FBBlockManager, BlockCountSetRefusesZeroAndIgnoresTheSameCount) {
  FBBlockManager m;
  m.Init(4);
  m.BlockInfoAdd(0, 0, View(0), 10);
  try {
    m.BlockCountSet(0);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "Ошибка изменения количества блоков в FBBlockManager::BlockCountSet().\r\n"
                 "Некорректное количество блоков 0.");
  }
  // Kept from before the call, so that the same pointer afterwards shows the descriptor was not
  // replaced.
  const FBBlockInfo* first = m.Infos()[0];
  m.BlockCountSet(4);
  EXPECT_EQ(m.BlockCount(), 4u);
  EXPECT_EQ(m.Infos()[0], first);
  EXPECT_EQ(m.MappedCount(), 1u);
}

TEST(FBBlockManager, GrowingKeepsMappedBlocksAndHandsOutTheNewDescriptorsFirst) {
  FBBlockManager m;
  m.Init(3);
  m.BlockInfoAdd(0, 0, View(0), 10);
  m.BlockInfoAdd(0, 10, View(1), 10);
  m.BlockCountSet(5);
  EXPECT_EQ(m.BlockCount(), 5u);
  EXPECT_EQ(m.UsableCount(), 5u);
  // Five descriptors less two mapped leave three free: one from the first table and two new ones.
  EXPECT_EQ(m.StackCount(), 3u);
  EXPECT_EQ(UseOrder(m), (std::vector<char*>{View(1), View(0)}));
  FBBlockInfo* next = m.BlockInfoAdd(0, 20, View(2), 10);
  // Either new descriptor will do; the test leaves their order among themselves open.
  EXPECT_TRUE(next == m.Infos()[3] || next == m.Infos()[4]);
  ExpectIndexSorted(m);
  EXPECT_NE(m.Find(0, 0), nullptr);
  EXPECT_NE(m.Find(0, 10), nullptr);
}

TEST(FBBlockManager, GrowthAfterAFailedMappingStopsAtTheUsableCount) {
  FBBlockManager m;
  m.Init(4);
  m.BlockInfoAdd(0, 0, View(0), 10);
  m.BlockInfoAdd(0, 10, View(1), 10);
  // The usable count now equals the two mapped blocks, so a request for 10 ends with a block count
  // of 2, below the initial 4.
  m.SetUsableCount(2);
  m.BlockCountSet(10);
  EXPECT_EQ(m.BlockCount(), 2u);
  EXPECT_EQ(m.UsableCount(), 2u);
  EXPECT_EQ(m.MappedCount(), 2u);
}

TEST(FBBlockManager, ShrinkingWithoutMappedBlocksRebuildsTheTable) {
  FBBlockManager m;
  m.Init(6);
  m.PermBlckAdd(View(9));
  m.BlockCountSet(2);
  EXPECT_EQ(m.BlockCount(), 2u);
  EXPECT_EQ(m.Infos().Count(), 2u);
  EXPECT_EQ(m.StackCount(), 2u);
  EXPECT_EQ(m.PermanentCount(), 0u);  // a rebuilt table forgets the permanent blocks
}

TEST(FBBlockManager, PermanentAddressesFormASet) {
  FBBlockManager m;
  m.PermBlckAdd(View(1));
  m.PermBlckAdd(View(1));
  m.PermBlckAdd(View(2));
  EXPECT_EQ(m.PermanentCount(), 2u);
  // Deleting an address that was not added leaves the set as it was.
  m.PermBlckDel(View(3));
  EXPECT_EQ(m.PermanentCount(), 2u);
  m.PermBlckDel(View(1));
  EXPECT_EQ(m.PermanentCount(), 1u);
  EXPECT_FALSE(m.IsPermanent(View(1)));
  EXPECT_TRUE(m.IsPermanent(View(2)));
}

TEST(FBBlockInfos, PackPutsMappedDescriptorsFirstAndDelChecksTheIndex) {
  FBBlockInfos infos;
  infos.Init(6);
  for (int i : {1, 3, 5}) infos[static_cast<size_t>(i)]->Address = View(i);
  // The search runs downwards from the given index: descriptor 4 is empty, so 3 is found. From 0
  // nothing mapped is left, which gives -1.
  EXPECT_EQ(infos.LastUsedBlckIndex(4), 3);
  EXPECT_EQ(infos.LastUsedBlckIndex(0), -1);
  infos.Pack();
  // A set, because packing promises only that mapped descriptors come first, not their order.
  std::set<char*> front;
  for (size_t i = 0; i < 3; ++i) front.insert(infos[i]->Address);
  EXPECT_EQ(front, (std::set<char*>{View(1), View(3), View(5)}));
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(infos[i]->Address, nullptr);

  try {
    // With six descriptors the last valid index is 5, so 6 is the nearest invalid one.
    infos.Del(6);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Некорректный индекс блока 6.");
  }
  infos.Del(0);
  EXPECT_EQ(infos.Count(), 5u);
}

}  // namespace
}  // namespace zavek
