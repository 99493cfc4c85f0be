#include "index/IndexesManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "BTreeTestSupport.h"
#include "datafiles/MDEFileInfos.h"

namespace zavek {
namespace {

using namespace testing;

// Files by name; a name beginning with "*" is an archive member read through
// its extracted copy "<name>.tmp".
void FillFiles(TMDEFileInfos& list, std::initializer_list<const char*> names) {
  list.Init();
  for (const char* n : names) {
    TMDEFileAttributes* a = list.Add()->Attrs();
    if (n[0] == '*') {
      a->UseArchExtrsManager = true;
      a->SetFullName(std::string("/arch/") + (n + 1));
      a->TempFileName = std::string("/tmp/") + (n + 1) + ".tmp";
    } else {
      a->SetFullName(n);
    }
  }
}

TEST(IndexesManagerTest, FindsAHandleByIdsAndFilesAtTheirPositions) {
  TIndexesManager m;
  TMDEFileInfos files;
  FillFiles(files, {"/d/A.txt", "*b.txt"});
  PIndexManHndl h = m.Add("KO1", "IDX1", files, "/o/1.IDX", "/o/1.LST");
  ASSERT_EQ(h->DataFilesList.size(), 2u);
  EXPECT_EQ(h->DataFilesList[1].FileIndx, 1);
  EXPECT_EQ(h->DataFilesList[1].FileName, "/tmp/b.txt.tmp");
  m.Add("KO1", "IDX2", files, "/o/2.IDX", "/o/2.LST");

  struct Case {
    const char* ds;
    const char* idx;
    std::initializer_list<const char*> files;
    int want;  // position of the handle, −1 for none
  };
  const Case cases[] = {
      {"KO1", "IDX1", {"/d/A.txt", "*b.txt"}, 0},
      {"KO1", "IDX2", {"/D/a.TXT", "*B.txt"}, 1},  // names ignore letter case
      {"KO1", "IDX1", {"*b.txt", "/d/A.txt"}, -1},  // positions count
      {"KO1", "IDX1", {"/d/A.txt"}, -1},            // one file less
      {"KO1", "IDX1", {"/d/A.txt", "*b.txt", "/d/c"}, -1},
      {"KO1", "IDX1", {"/d/A.txt", "/arch/b.txt"}, -1},  // the extracted copy is the name
      {"ko1", "IDX1", {"/d/A.txt", "*b.txt"}, -1},   // ids exactly
      {"KO1", "IDX1", {}, -1},
      {"", "IDX1", {"/d/A.txt", "*b.txt"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ds) + "." + c.idx);
    TMDEFileInfos list;
    FillFiles(list, c.files);
    EXPECT_EQ(m.Find(c.ds, c.idx, &list), c.want < 0 ? nullptr : m.GetItems(c.want));
  }
  EXPECT_EQ(m.Find("KO1", "IDX1", nullptr), nullptr);
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_EQ(ErrorOf([&] { m.GetItems(2); }), "Некорректный индекс ИМ (2).");
  EXPECT_EQ(ErrorOf([&] { m.GetItems(-1); }), "Некорректный индекс ИМ (-1).");
}

TEST(IndexesManagerTest, OpensClosesAndDeletesTheSessionsIndexes) {
  TTempFolder folder("idxman");
  const std::string idx = folder.File("1.IDX"), lst = folder.File("1.LST");
  BuildNumbered(idx, 1, 100);
  WriteFileAtomic(lst, "list");
  TMDEFileInfos files;
  FillFiles(files, {"/d/a.txt"});
  TIndexesManager m;
  PIndexManHndl h = m.Add("KO", "I", files, idx, lst);

  m.Open(h, 0);
  ASSERT_TRUE(h->IndexBT);
  TBTree* tree = h->IndexBT.get();
  EXPECT_EQ(tree->BTMode(), btmRead);
  m.Open(h, 0);  // already open: nothing happens
  EXPECT_EQ(h->IndexBT.get(), tree);
  int64_t r = 0;
  int32_t dup = 0;
  EXPECT_TRUE(h->IndexBT->KeyFind(NumKey(42).data(), 8, r, dup));
  EXPECT_EQ(r, 42);

  {
    TCapturedLog log;
    m.CloseAll();
    EXPECT_TRUE(log.Has("Индексы операции закрыты."));
    EXPECT_FALSE(h->IndexBT);
    EXPECT_EQ(m.Count(), 1);
    m.Init();
  }
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(folder.Entries(), 0);

  TCapturedLog log;
  m.Init();  // no handles: nothing to delete, nothing logged
  m.CloseAll();
  EXPECT_TRUE(log.Entries.empty());
}

TEST(IndexesManagerTest, OpenFailureNamesTheIndex) {
  TTempFolder folder("idxman");
  TMDEFileInfos files;
  FillFiles(files, {"/d/a.txt"});
  TIndexesManager m;
  const std::string idx = folder.File("none.IDX");
  PIndexManHndl h = m.Add("KO", "I", files, idx, "");
  EXPECT_EQ(ErrorOf([&] { m.Open(h, 0); }), "Сбой открытия индекса \"KO.I\". \"" + idx +
                                               "\"\r\nСбой инициализации индекса.\r\nУказанный файл с индексом не найден (" +
                                               idx + ")");
  EXPECT_EQ(h->IndexBT->BTMode(), btmClose);
}

TEST(IndexesManagerTest, OpenTreesListHoldsEachTreeOnce) {
  TBTreeList& list = OpenBTrees();
  list.Clear();
  TBTree a, b;
  list.Add(&a);
  list.Add(&b);
  list.Remove(&a);
  EXPECT_EQ(list.Items(), std::vector<TBTree*>{&b});
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  {
    TBTree gone;
    list.Add(&gone);
  }
  EXPECT_EQ(list.Count(), 0);  // a freed tree leaves the list
}

}  // namespace
}  // namespace zavek
