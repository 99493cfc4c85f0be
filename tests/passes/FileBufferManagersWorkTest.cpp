// The pool of buffer-library readers: finding a reader by its file set,
// capping buffers by the free address space, refusing a second reader of a
// file, and handing readers back to their creators.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "passes/FileBufferManagersWork.h"

namespace zavek {
namespace {

// A reader that only has a file list, a status and a buffer size.
class TListReader final : public TFileBufferManager {
 public:
  // Writes straight into the state inherited from the base class, so names, size and status are
  // just what the test passes in; no file is touched, and the no-op overrides below never change
  // them.
  TListReader(const std::vector<std::string>& Names, int64_t BuffSize, bool Open) {
    for (const std::string& n : Names) FileInfos.Add()->FileName = n;
    FBufSize = BuffSize;
    FBufStat = Open ? fbsOpen : fbsClose;
  }
  // Has to store the size, since the tests see the effect of the cap only through BuffSize().
  void SetBuffSize(int64_t NewSize) override { FBufSize = NewSize; }
  void SetBlockSize(int32_t) override {}
  void SetReadMode(TFileBufferReadMode) override {}
  void CreateDestFile(const std::string&) override {}
  void OpenFileName(const std::string&, TFileBufferOpenMode) override {}
  void OpenFileHndl(TFileHandle, const std::string&) override {}
  void FileSizeUp(int64_t) override {}
  bool SkipLastPermBlock() override { return false; }
  void Open() override {}
  void Close() override {}
  void PermBlckAdd(char*) override {}
  void PermBlckDel(char*) override {}
  void BlockRelease(char*) override {}
  void ReleaseBlocks(int32_t) override {}
  void GetDataPtr(int64_t, char*&, int32_t&) override {}
  void GetDataPtr(int32_t, int64_t, char*&, int32_t&) override {}
};

// Gives the reader to the pool and returns a plain pointer looked up by the index from ItemAdd.
// The pool stays the owner, so the pointer is good only while the pool, or whoever took the reader
// back through ItemDel, keeps it alive.
TFileBufferManager* Add(TFileBufferManagersWork& pool, std::vector<std::string> names, int64_t size = 1000,
                        bool open = true) {
  return pool.Items(pool.ItemAdd(std::make_unique<TListReader>(names, size, open)));
}

TEST(FileBufferManagersWork, FindsAFileSetInAnyOrderAndLetterCaseButNotASetThatDiffers) {
  TFileBufferManagersWork pool;
  TFileBufferManager* ab = Add(pool, {"/d/a.txt", "/d/B.txt"});
  TFileBufferManager* c = Add(pool, {"/d/c.txt"});
  struct Case {
    const char* files;
    // Compared by address: the lookup must return the very reader that was added, or null when the
    // sets don't match exactly.
    TFileBufferManager* expected;
  } cases[] = {
      {"/d/a.txt\r\n/d/B.txt", ab}, {"/d/b.TXT\r\n/D/A.txt", ab}, {"/d/C.txt", c},
      {"/d/a.txt\r\n/d/x.txt", nullptr},  // one name differs
      {"/d/a.txt", nullptr},                // a part of a set
      {"/d/a.txt\r\n/d/B.txt\r\n/d/c.txt", nullptr}, {"", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.files);
    EXPECT_EQ(pool.ItemByFiles(k.files), k.expected);
  }
}

TEST(FileBufferManagersWork, CapsOpenReadersAtThreeEighthsOfFreeSpaceWhenTwoAreOpen) {
  TFileBufferManagersWork pool;
  // A fixed figure replaces the free-space query, so the expected sizes don't depend on the
  // machine.
  pool.FreeMemory = [] { return uint64_t{8000}; };
  TFileBufferManager* big = Add(pool, {"a"}, 5000);
  TFileBufferManager* small = Add(pool, {"b"}, 1000);
  // Tells the two roles of a closed reader apart: were it counted, the cap would be 6000 / 3 =
  // 2000 instead of 6000 / 2 = 3000.
  TFileBufferManager* closed = Add(pool, {"c"}, 4000, false);
  pool.MemoryBuffSizesSet();
  EXPECT_EQ(big->BuffSize(), 3000);     // 8000 * 3/4 / 2 open readers
  EXPECT_EQ(small->BuffSize(), 1000);   // already below the cap
  EXPECT_EQ(closed->BuffSize(), 3000);  // capped too, though not counted
}

TEST(FileBufferManagersWork, LeavesBuffersAloneWithoutAnOpenReader) {
  TFileBufferManagersWork pool;
  // Far below the buffer's 5000, so any cap worked out from it would show.
  pool.FreeMemory = [] { return uint64_t{100}; };
  TFileBufferManager* closed = Add(pool, {"a"}, 5000, false);
  pool.MemoryBuffSizesSet();
  EXPECT_EQ(closed->BuffSize(), 5000);
}

TEST(FileBufferManagersWork, WrapsAFailureOfTheFreeSpaceQuery) {
  TFileBufferManagersWork pool;
  // The return type is spelled out because a body that only throws would be deduced as void and
  // would not fit a query returning a number.
  pool.FreeMemory = []() -> uint64_t { throw Exception("нет данных"); };
  Add(pool, {"a"});
  try {
    pool.MemoryBuffSizesSet();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Сбой определения лимитов буферов для текущих BM.\r\nнет данных");
  }
}

TEST(FileBufferManagersWork, RefusesASecondReaderOfAFile) {
  TFileBufferManagersWork pool;
  Add(pool, {"/d/a.txt", "/d/b.txt"});
  // Stays on the stack, outside the pool. Its first name is free and only the second clashes, so
  // the check has to go through the whole list; the message quotes the newcomer's spelling, not
  // the pool's "/d/b.txt".
  TListReader other({"/d/c.txt", "/D/B.TXT"}, 10, true);
  try {
    pool.CheckDupsBM(&other);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Уже создан BM для указанного файла \"/D/B.TXT\".");
  }
  TListReader fresh({"/d/x.txt"}, 10, true);
  EXPECT_NO_THROW(pool.CheckDupsBM(&fresh));
}

TEST(FileBufferManagersWork, HandsAReaderBackToItsCreatorAndFreesTheRestAtReset) {
  TFileBufferManagersWork pool;
  TFileBufferManager* a = Add(pool, {"a"});
  Add(pool, {"b"});
  EXPECT_EQ(pool.ItemAdd(std::unique_ptr<TFileBufferManager>(a)), 0);  // held already: same place
  // Ownership moves to back, which keeps the object alive while a is still used for the lookups
  // below; removing it a second time yields null, not an exception.
  std::unique_ptr<TFileBufferManager> back = pool.ItemDel(a);
  EXPECT_EQ(back.get(), a);
  EXPECT_EQ(pool.IndexOf(a), -1);
  EXPECT_EQ(pool.ItemDel(a), nullptr);
  EXPECT_EQ(pool.Count(), 1);
  pool.Reset();
  EXPECT_EQ(pool.Count(), 0);
  try {
    pool.Items(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Некорректный индекс BM.");
  }
}

}  // namespace
}  // namespace zavek
