#include "index/BTree.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "BTreeTestSupport.h"
#include "FailingFiles.h"

namespace zavek {
namespace {

using namespace testing;

const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new BufferLibraryEnv);

constexpr char kHeaderText[] =
    "Description=B+Tree index (murk2 release)\r\nversion=01.02\r\nkeylength=128\r\nrootoffset=65536\r\n";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class BTreeTest : public ::testing::Test {
 protected:
  TTempFolder folder{"btree"};
  std::string idx = folder.File("a.IDX");
};

// ---- the file ------------------------------------------------------------------

TEST_F(BTreeTest, ClosedEmptyIndexIsHeaderPageAndOneEmptyRoot) {
  for (int64_t sizeDat : {int64_t{0}, int64_t{50000000}}) {
    SCOPED_TRACE(sizeDat);
    TBTree tree;
    tree.Init(idx, sizeDat, 128, sizeDat ? kTestBuffer : 0);  // also the library's default buffer
    EXPECT_EQ(tree.BTMode(), btmInit);
    tree.Close();
    EXPECT_EQ(tree.BTMode(), btmClose);
    const std::string file = ReadWholeFile(idx);
    ASSERT_EQ(file.size(), 131072u);
    const std::string header(kHeaderText);
    EXPECT_EQ(file.substr(0, header.size()), header);
    EXPECT_EQ(file.find_first_not_of('\0', header.size()), std::string::npos);
    EXPECT_EQ(folder.Entries(), 1);  // no temporary sibling left
  }
}

TEST_F(BTreeTest, NameAppearsOnlyWhenABuildIsClosed) {
  BuildNumbered(idx, 1, 10);
  TBTree tree;
  tree.Init(idx, 0, 128, kTestBuffer);
  EXPECT_FALSE(std::filesystem::exists(idx));  // the old index is gone at once
  EXPECT_EQ(folder.Entries(), 1);              // the build's temporary sibling
  tree.KeyAdd("x", 1, 1);
  tree.Close();
  int64_t r = 0;
  int32_t dup = 0;
  TBTree reader;
  reader.Open(idx, kTestBuffer);
  EXPECT_TRUE(reader.KeyFind("x", 1, r, dup));
  EXPECT_FALSE(reader.KeyFind(NumKey(1).data(), 8, r, dup));
}

TEST_F(BTreeTest, DiscardedBuildLeavesNothing) {
  TBTree tree;
  tree.Init(idx, 0, 128, kTestBuffer);
  tree.KeyAdd("x", 1, 1);
  tree.Discard();
  EXPECT_EQ(folder.Entries(), 0);
  EXPECT_TRUE(EndsWith(ErrorOf([&] { TBTree().Open(idx, kTestBuffer); }),
                       "Указанный файл с индексом не найден (" + idx + ")"));
}

TEST_F(BTreeTest, RefusesAMissingFolderAndATooSmallBuffer) {
  EXPECT_EQ(ErrorOf([&] { TBTree().Init(folder.File("no/a.IDX"), 0, 128, kTestBuffer); }),
            "Сбой инициализации индекса.\r\nУказанный каталог не найден (" + folder.File("no") + ").");
  EXPECT_EQ(ErrorOf([&] { TBTree().Init(idx, 0, 128, 99 * 65536); }),
            "Сбой инициализации индекса.\r\nРазмер буфера 6488064 недостаточен для выполнения индексации.");
  EXPECT_EQ(folder.Entries(), 0);
}

// A folder or an index the system cannot tell about is told with the
// system's text, never as one that is not there.
TEST_F(BTreeTest, AFolderOrIndexTheSystemCannotReadIsToldWithItsText) {
  const std::string eio = "5 - " + std::string(std::strerror(EIO));
  {
    TFailingFiles failing(0, EIO);
    failing.FailEvery("Stat", folder.Path());
    EXPECT_EQ(ErrorOf([&] { TBTree().Init(idx, 0, 128, kTestBuffer); }),
              "Сбой инициализации индекса.\r\n" + folder.Path() + "\r\n" + eio);
  }
  {
    TBTree tree;
    tree.Init(idx, 0, 128, kTestBuffer);
    tree.Close();
  }
  TFailingFiles failing(0, EIO);
  failing.FailEvery("Stat", idx);
  const std::string error = ErrorOf([&] { TBTree().Open(idx, kTestBuffer); });
  EXPECT_NE(error.find(idx + "\r\n" + eio), std::string::npos) << error;
}

// ---- insertion -----------------------------------------------------------------

TEST_F(BTreeTest, The390thAscendingKeySplitsTheRootAtKey195) {
  BuildNumbered(idx, 1, 390);
  const std::string file = ReadWholeFile(idx);
  const TPageView root = PageAt(file, RootOffset(file));
  ASSERT_EQ(root.Count, 1);
  EXPECT_EQ(root.Keys[0], NumKey(195));
  const TPageView left = PageAt(file, root.Links[0]), right = PageAt(file, root.Links[1]);
  EXPECT_EQ(left.Count, 194);
  EXPECT_EQ(right.Count, 195);
  EXPECT_EQ(left.Keys.back(), NumKey(194));
  EXPECT_EQ(right.Keys.front(), NumKey(196));
  EXPECT_EQ(right.Keys.back(), NumKey(390));
  EXPECT_EQ(file.size(), 4u * 65536);  // header, old root, new right page, new root
}

TEST_F(BTreeTest, KeysSortAsUnsignedBytesShorterFirst) {
  {
    TBTree tree;
    tree.Init(idx, 0, 128, kTestBuffer);
    for (const char* k : {"\xE0", "ABC", "AB", "A"}) tree.KeyAdd(k, static_cast<int32_t>(std::strlen(k)), 0);
    tree.KeyAdd("", 0, 0);
    tree.Close();
  }
  const std::string file = ReadWholeFile(idx);
  EXPECT_EQ(PageAt(file, 65536).Keys, (std::vector<std::string>{"", "A", "AB", "ABC", "\xE0"}));
}

TEST_F(BTreeTest, KeysOfLength0And128AreFound129Refused) {
  const std::string k128(128, 'z');
  TBTree tree;
  tree.Init(idx, 0, 128, kTestBuffer);
  tree.KeyAdd("", 0, 11);
  tree.KeyAdd(k128.data(), 128, 22);
  const std::string k129(129, 'z');
  EXPECT_EQ(ErrorOf([&] { tree.KeyAdd(k129.data(), 129, 33); }),
            "Ошибка в TBTree.KeyAdd().\r\nДлина ключа 129 превышает максимальную (128).");
  EXPECT_EQ(ErrorOf([&] {
              int64_t r;
              int32_t d;
              tree.KeyFind(k129.data(), 129, r, d);
            }),
            "Длина ключа превышает максимальную (128).");
  EXPECT_FALSE(tree.Faulted());  // a refused key changes nothing
  tree.Close();

  TBTree reader;
  reader.Open(idx, kTestBuffer);
  int64_t r = 0;
  int32_t dup = -1;
  ASSERT_TRUE(reader.KeyFind("", 0, r, dup));
  EXPECT_EQ(r, 11);
  ASSERT_TRUE(reader.KeyFind(k128.data(), 128, r, dup));
  EXPECT_EQ(r, 22);
  EXPECT_FALSE(reader.KeyFind(k128.data(), 127, r, dup));
}

TEST_F(BTreeTest, EqualKeysCountTheirElders) {
  TBTree tree;
  tree.Init(idx, 0, 128, kTestBuffer);
  tree.KeyAdd("K", 1, 1);
  tree.KeyAdd("K", 1, 2);
  int64_t r = 0;
  int32_t dup = -1;
  ASSERT_TRUE(tree.KeyFind("K", 1, r, dup));
  EXPECT_EQ(r, 2);  // the newer one stands first
  EXPECT_EQ(dup, 1);
  tree.KeyAdd("M", 1, 3);
  // K (newer), K (older), M: the binary search meets the older one first,
  // whose stored count is 0; the search still calls the hit ambiguous.
  ASSERT_TRUE(tree.KeyFind("K", 1, r, dup));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(dup, 1);
  ASSERT_TRUE(tree.KeyFind("M", 1, r, dup));
  EXPECT_EQ(dup, 0);
  tree.Close();
  const TPageView root = PageAt(ReadWholeFile(idx), 65536);
  EXPECT_EQ(root.Ref1, (std::vector<int64_t>{2, 1, 3}));
  EXPECT_EQ(root.Dup, (std::vector<int32_t>{1, 0, 0}));
}

// Random keys with repeats against a multiset: the file holds every key in
// order, each key is found, and the neighbour search agrees with the set. A
// sorted build holds its keys in memory up to half the buffer (at least
// 65,536 of them): beyond that they are merged from sorted runs, and 160,000
// keys fill three levels of full pages.
TEST_F(BTreeTest, ManyRandomKeysStayOrderedAndFindable) {
  struct TCase {
    bool Sorted;
    int64_t Keys;
  };
  // A file of the spill file's likely name is someone else's.
  const std::string bystander = idx + ".sort";
  WriteFileAtomic(bystander, "keep");
  for (const TCase& c : {TCase{false, 30000}, TCase{true, 30000}, TCase{true, 160000}}) {
    SCOPED_TRACE(::testing::Message() << (c.Sorted ? "sorted " : "key by key ") << c.Keys);
    std::mt19937_64 rng(12345);
    std::multiset<std::string> keys;
    std::map<std::string, std::set<int64_t>> refs;
    std::map<std::string, std::vector<int64_t>> added;  // Ref1 of each key in the order added
    const int64_t range = c.Keys * 22 / 30;
    {
      TBTree tree;
      tree.Init(idx, 0, 128, 100 * 65536);  // fewer pages than the tree: pages come and go while pinned ones stay
      if (c.Sorted) tree.BuildSorted();
      for (int64_t i = 0; i < c.Keys; ++i) {
        const int64_t n = static_cast<int64_t>(rng() % static_cast<uint64_t>(range));  // repeats on purpose
        std::string k = NumKey(n) + std::string(rng() % 3, 'q');
        tree.KeyAdd(k.data(), static_cast<int32_t>(k.size()), i, n, 1);
        keys.insert(k);
        refs[k].insert(i);
        added[k].push_back(i);
      }
      EXPECT_EQ(tree.KeysCount(), c.Keys);
      tree.Close();
    }
    EXPECT_EQ(folder.Entries(), 2);  // no spill file left
    EXPECT_EQ(ReadWholeFile(bystander), "keep");
    const std::string file = ReadWholeFile(idx);
    if (!c.Sorted) {
      ASSERT_GT(file.size(), 100u * 65536);  // the tree outgrows the buffer
    }
    for (size_t page = 65536; page < file.size(); page += 65536) ASSERT_EQ(I64At(file, page + 4), 0) << page;
    std::vector<std::string> walked;
    InOrder(file, RootOffset(file), walked);
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), keys.begin(), keys.end()));
    if (c.Sorted) {
      // Every page is full but those of the right edge; of equal keys the
      // newer stands first and each but the eldest counts an elder.
      EXPECT_LE(file.size(), (c.Keys / 389 + 6) * 65536u);
      std::vector<TRecView> recs;
      InOrderRecs(file, RootOffset(file), recs);
      ASSERT_EQ(recs.size(), static_cast<size_t>(c.Keys));
      for (size_t i = 0; i < recs.size();) {
        const std::vector<int64_t>& order = added[recs[i].Key];
        for (size_t j = 0; j < order.size(); ++j, ++i) {
          ASSERT_EQ(recs[i].Ref1, order[order.size() - 1 - j]) << recs[i].Key;
          ASSERT_EQ(recs[i].Dup, j + 1 < order.size() ? 1 : 0) << recs[i].Key;
        }
      }
    }

    TBTree reader;
    reader.Open(idx, kTestBuffer);
    for (const auto& [k, rs] : refs) {
      int64_t r1 = -1, r2, r3;
      int32_t dup = -1;
      ASSERT_TRUE(reader.KeyFind(k.data(), static_cast<int32_t>(k.size()), r1, r2, r3, dup)) << k;
      EXPECT_EQ(rs.count(r1), 1u) << k;
      // Wherever its twins stand (the same page, a page above, a sibling
      // page), a repeated key is ambiguous and a single one is not.
      EXPECT_EQ(dup > 0, rs.size() > 1) << k;
    }
    const std::set<std::string> distinct(keys.begin(), keys.end());
    for (int i = 0; i < 3000; ++i) {
      const std::string probe = NumKey(static_cast<int64_t>(rng() % static_cast<uint64_t>(range + 1000))) + "p";
      for (TBTFindMode mode : {btfmLeft, btfmRight}) {
        char res[128];
        int64_t r1 = -1, r2, r3;
        bool exist = false;
        EXPECT_FALSE(
            reader.KeyFindSafe(probe.data(), static_cast<int32_t>(probe.size()), res, r1, r2, r3, exist, mode));
        auto it = distinct.lower_bound(probe);
        const bool want = mode == btfmRight ? it != distinct.end() : it != distinct.begin();
        ASSERT_EQ(exist, want) << probe;
        if (!want) continue;
        const std::string& nb = mode == btfmRight ? *it : *std::prev(it);
        EXPECT_EQ(std::string(res, nb.size()), nb) << probe;
        EXPECT_EQ(refs[nb].count(r1), 1u) << probe;
      }
    }
  }
}

// ---- the sorted build ------------------------------------------------------------

TEST_F(BTreeTest, SortedBuildFillsPagesFromTheLeftAndIsSearchedOnlyWhenClosed) {
  {
    TBTree tree;
    tree.Init(idx, 0, 128, kTestBuffer);
    tree.BuildSorted();
    for (int64_t n = 390; n >= 1; --n) tree.KeyAdd(NumKey(n).data(), 8, n);
    EXPECT_EQ(ErrorOf([&] {
                int64_t r;
                int32_t d;
                tree.KeyFind(NumKey(1).data(), 8, r, d);
              }),
              "Индекс строится упорядоченно: поиск в нём возможен только после закрытия.");
    tree.Close();
  }
  const std::string file = ReadWholeFile(idx);
  const TPageView root = PageAt(file, RootOffset(file));
  ASSERT_EQ(root.Count, 1);
  EXPECT_EQ(root.Keys[0], NumKey(390));
  const TPageView left = PageAt(file, root.Links[0]), right = PageAt(file, root.Links[1]);
  EXPECT_EQ(left.Count, 389);
  EXPECT_EQ(left.Keys.front(), NumKey(1));
  EXPECT_EQ(left.Keys.back(), NumKey(389));
  EXPECT_EQ(right.Count, 0);
  EXPECT_EQ(file.size(), 4u * 65536);

  // Without keys the file is the one a key-by-key build leaves; the mode is
  // chosen before the first key only.
  TBTree tree;
  tree.Init(idx, 0, 128, kTestBuffer);
  tree.BuildSorted();
  tree.Close();
  EXPECT_EQ(ReadWholeFile(idx).size(), 131072u);
  tree.Init(idx, 0, 128, kTestBuffer);
  tree.KeyAdd("a", 1, 1);
  EXPECT_EQ(ErrorOf([&] { tree.BuildSorted(); }),
            "Ошибка в TBTree.BuildSorted().\r\nУпорядоченное построение индекса задаётся сразу после его создания.");
  tree.Discard();
  EXPECT_EQ(folder.Entries(), 0);
}

TEST_F(BTreeTest, KeyFindSafeGivesNeighboursBothWays) {
  BuildNumbered(idx, 10, 20000, 10);  // several levels
  TBTree reader;
  reader.Open(idx, kTestBuffer);
  reader.SetBuffSize(100 * 65536);  // as the pipeline shares out memory: searching goes on
  EXPECT_EQ(reader.BuffSize(), 100 * 65536);
  struct Case {
    int64_t probe;
    TBTFindMode mode;
    bool hit, exist;
    int64_t ref1;
  };
  const Case cases[] = {
      {5000, btfmLeft, true, true, 5000},    {5005, btfmLeft, false, true, 5000},
      {5005, btfmRight, false, true, 5010},  {5, btfmLeft, false, false, -1},
      {5, btfmRight, false, true, 10},       {20005, btfmRight, false, false, -1},
      {20005, btfmLeft, false, true, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    const std::string k = NumKey(c.probe);
    char res[128] = {};
    int64_t r1 = -1, r2 = 0, r3 = 0;
    bool exist = false;
    EXPECT_EQ(reader.KeyFindSafe(k.data(), 8, res, r1, r2, r3, exist, c.mode), c.hit);
    EXPECT_EQ(exist, c.exist);
    EXPECT_EQ(r1, c.ref1);
    if (c.exist) {
      EXPECT_EQ(std::string(res, 8), NumKey(c.ref1));
      EXPECT_EQ(r2, -c.ref1);
      EXPECT_EQ(r3, 7);
    }
  }
  // The caller's flag is only ever set.
  bool exist = true;
  char res[128];
  int64_t r1, r2, r3;
  EXPECT_FALSE(reader.KeyFindSafe("99999999", 8, res, r1, r2, r3, exist, btfmRight));
  EXPECT_TRUE(exist);
}

// ---- opening -------------------------------------------------------------------

TEST_F(BTreeTest, RefusesAnotherVersion) {
  BuildNumbered(idx, 1, 3);
  PatchFile(idx, std::string(kHeaderText).find("01.02"), "01.01", 5);
  const std::string err = ErrorOf([&] { TBTree().Open(idx, kTestBuffer); });
  EXPECT_EQ(err,
            "Сбой инициализации индекса.\r\nСбой чтения заголовка индекса.\r\n"
            "Индексный файл не соответствующей версии: получено \"01.01\", ожидалось \"01.02\".");
}

TEST_F(BTreeTest, RefusesAHeaderWithBadNumbers) {
  struct Case {
    const char* keylength;
    const char* rootoffset;
    const char* error;
  };
  const Case cases[] = {
      {"129", "65536", "Некорректная длина ключа."},
      {"-1", "65536", "Некорректная длина ключа."},
      {"12x", "65536", "Некорректная длина ключа."},
      {"128", "65537", "Некорректная позииция корневой страницы."},   // off a page boundary
      {"128", "131072", "Некорректная позииция корневой страницы."},  // past the end
      {"128", "0", "Некорректная позииция корневой страницы."},       // the header itself
      {"128", "", "Некорректная позииция корневой страницы."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keylength) + " " + c.rootoffset);
    BuildNumbered(idx, 1, 3);
    std::string header = std::string("Description=B+Tree index (murk2 release)\r\nversion=01.02\r\nkeylength=") +
                         c.keylength + "\r\nrootoffset=" + c.rootoffset + "\r\n";
    header.resize(512, '\0');
    PatchFile(idx, 0, header.data(), header.size());
    EXPECT_EQ(ErrorOf([&] { TBTree().Open(idx, kTestBuffer); }),
              std::string("Сбой инициализации индекса.\r\nСбой чтения заголовка индекса.\r\n") + c.error);
  }
}

TEST_F(BTreeTest, ARootBeyondTwoGigabytesIsReadBack) {
  BuildNumbered(idx, 1, 3);
  const std::string file = ReadWholeFile(idx);
  const int64_t far = int64_t{2147483648} + 65536;  // above 2,147,483,647, on a page boundary
  std::filesystem::resize_file(idx, static_cast<uintmax_t>(far + 65536));  // sparse
  PatchFile(idx, far, file.data() + 65536, 65536);
  std::string header = "Description=B+Tree index (murk2 release)\r\nversion=01.02\r\nkeylength=128\r\nrootoffset=" +
                       std::to_string(far) + "\r\n";
  PatchFile(idx, 0, header.data(), header.size());
  PatchI32(idx, 65536, 0);  // the old root is empty now: a hit can come only from the far one
  TBTree reader;
  reader.Open(idx, kTestBuffer);
  int64_t r = 0;
  int32_t dup = 0;
  ASSERT_TRUE(reader.KeyFind(NumKey(2).data(), 8, r, dup));
  EXPECT_EQ(r, 2);
}

// A damaged page is refused with the file's name and the place, never
// searched past its end.
TEST_F(BTreeTest, RefusesDamagedPages) {
  const std::string corrupt = "Файл индекса \"" + idx + "\" повреждён.\r\n";
  struct Case {
    const char* what;
    int64_t where;  // offset in the root page
    int64_t value;
    bool wide;
    std::string error;
  };
  // 1,000 keys: a root over three leaves.
  const Case cases[] = {
      {"count", 0, 390, false, "Некорректное количество ключей 390 на странице по смещению %ROOT%."},
      {"negative count", 0, -1, false, "Некорректное количество ключей -1 на странице по смещению %ROOT%."},
      {"link past the end", 12, 1 << 30, true, "Некорректная ссылка 1073741824 на странице по смещению %ROOT%."},
      {"link off a page", 12, 65537, true, "Некорректная ссылка 65537 на странице по смещению %ROOT%."},
      {"negative link", 12, -65536, true, "Некорректная ссылка -65536 на странице по смещению %ROOT%."},
      {"key length", 3132 + 24, 200, false, "Некорректная длина ключа 200 на странице по смещению %ROOT%."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildNumbered(idx, 1, 1000);
    const int64_t root = RootOffset(ReadWholeFile(idx));
    if (c.wide)
      PatchI64(idx, root + c.where, c.value);
    else
      PatchI32(idx, root + c.where, static_cast<int32_t>(c.value));
    std::string want = c.error;
    want.replace(want.find("%ROOT%"), 6, std::to_string(root));
    const std::string err = ErrorOf([&] {
      TBTree reader;
      reader.Open(idx, kTestBuffer);
      int64_t r;
      int32_t d;
      reader.KeyFind(NumKey(1).data(), 8, r, d);
    });
    EXPECT_TRUE(EndsWith(err, corrupt + want)) << err;
    // A damaged key met by the search says where it was met.
    if (std::string(c.what) == "key length") {
      EXPECT_NE(err.find("Ошибка в методе TBTree.PageKeyFnd().\r\nОшибка в методе CompareKey().\r\n" + corrupt),
                std::string::npos)
          << err;
    }
  }
}

TEST_F(BTreeTest, RefusesPagesLinkedInACycle) {
  BuildNumbered(idx, 1, 1000);
  const int64_t root = RootOffset(ReadWholeFile(idx));
  PatchI64(idx, root + 12, root);  // the first link leads back to the root
  TBTree reader;
  reader.Open(idx, kTestBuffer);
  int64_t r;
  int32_t d;
  char res[128];
  bool exist = false;
  EXPECT_TRUE(EndsWith(ErrorOf([&] { reader.KeyFind(NumKey(1).data(), 8, r, d); }),
                       "Число уровней дерева индекса превышает 32."));
  EXPECT_TRUE(EndsWith(ErrorOf([&] { reader.KeyFindSafe(NumKey(1).data(), 8, res, r, r, r, exist, btfmLeft); }),
                       "Число уровней дерева индекса превышает 32."));
}

// Damage at random places of the structure: opening and searching either
// work or fail with a message, never read outside the file.
TEST_F(BTreeTest, RandomDamageIsRefusedOrSearchedSafely) {
  BuildNumbered(idx, 1, 3000);
  const std::string good = ReadWholeFile(idx);
  const int64_t pages = static_cast<int64_t>(good.size()) / 65536;
  std::mt19937_64 rng(99);
  const std::string copy = folder.File("b.IDX");
  for (int round = 0; round < 100; ++round) {
    std::string bytes = good;
    for (int hit = 0; hit < 4; ++hit) {
      const int64_t page = static_cast<int64_t>(rng() % static_cast<uint64_t>(pages));
      // Mostly the count, the links and the key lengths: the fields a
      // reader trusts.
      int64_t at = 0;
      switch (rng() % 4) {
        case 0: at = 0; break;
        case 1: at = 12 + 8 * static_cast<int64_t>(rng() % 390); break;
        case 2: at = 3132 + 160 * static_cast<int64_t>(rng() % 389) + 24; break;
        default: at = static_cast<int64_t>(rng() % 65536); break;
      }
      const size_t pos = static_cast<size_t>(page * 65536 + at);
      for (size_t b = pos; b < std::min(pos + 4, bytes.size()); ++b) bytes[b] = static_cast<char>(rng());
    }
    WriteFileAtomic(copy, bytes);
    try {
      TBTree reader;
      reader.Open(copy, kTestBuffer);
      for (int q = 0; q < 20; ++q) {
        const std::string k = NumKey(static_cast<int64_t>(rng() % 3100));
        int64_t r1, r2, r3;
        int32_t d;
        char res[128];
        bool exist = false;
        reader.KeyFind(k.data(), 8, r1, r2, r3, d);
        reader.KeyFindSafe(k.data(), 8, res, r1, r2, r3, exist, q % 2 ? btfmLeft : btfmRight);
      }
    } catch (const std::exception&) {
    }
  }
}

// ---- crash safety --------------------------------------------------------------

// Runs the body in a child process and returns its exit status.
template <class F>
int InChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 1;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(BTreeTest, ABuildKilledMidwayLeavesNothingUnderTheName) {
  BuildNumbered(idx, 1, 10);  // an old index that the new build replaces
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    try {
      TBTree tree;
      tree.Init(idx, 0, 128, kTestBuffer);
      for (int64_t n = 0;; ++n) {
        const std::string k = NumKey(n % 50000000);
        tree.KeyAdd(k.data(), 8, n);
        if (n == 20000) (void)!::write(ready[1], "x", 1);
      }
    } catch (...) {
    }
    ::_exit(3);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);  // well inside the build
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(std::filesystem::exists(idx));
  EXPECT_TRUE(EndsWith(ErrorOf([&] { TBTree().Open(idx, kTestBuffer); }),
                       "Указанный файл с индексом не найден (" + idx + ")"));
}

// Adds numbered keys until one is refused; the refusal's text, or "" when
// all of them went in.
std::string AddKeysUntilAFailure(TBTree& tree, int64_t count) {
  for (int64_t n = 0; n < count; ++n) {
    try {
      const std::string k = NumKey(n);
      tree.KeyAdd(k.data(), 8, n);
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  return "";
}

TEST_F(BTreeTest, ABuildThatFailedIsNotKept) {
  // The file may not grow past 1 MB: the growth before some insertion fails.
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    TBTree tree;
    tree.Init(idx, 0, 128, kTestBuffer);
    const std::string err = AddKeysUntilAFailure(tree, 100000);
    if (err.find("Сбой увеличения размера индексного файла.") == std::string::npos) return 4;
    if (!tree.Faulted()) return 5;
    if (ErrorOf([&] { tree.KeyAdd("a", 1, 1); }).find("предыдущее добавление ключа завершилось сбоем") ==
        std::string::npos)
      return 6;
    tree.Close();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(folder.Entries(), 0);
}

TEST_F(BTreeTest, ASortedBuildThatCannotBeWrittenFailsAndLeavesNothing) {
  // No file may grow past 1 MB: 60,000 keys stay in memory and their pages
  // do not fit at Close; 100,000 go beyond the 65,536 records held in
  // memory, and their sorted run does not fit in the spill file.
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    {
      TBTree tree;
      tree.Init(idx, 0, 128, kTestBuffer);
      tree.BuildSorted();
      if (!AddKeysUntilAFailure(tree, 60000).empty()) return 4;
      const std::string err = ErrorOf([&] { tree.Close(); });
      if (err.find("Сбой построения индекса \"" + idx + "\".") != 0) return 5;
      if (err.find("Сбой увеличения размера индексного файла.") == std::string::npos) return 6;
      if (tree.BTMode() != btmClose) return 7;
    }
    TBTree tree;
    tree.Init(idx, 0, 128, kTestBuffer);
    tree.BuildSorted();
    const std::string err = AddKeysUntilAFailure(tree, 100000);
    if (err.find("Сбой записи файла сортировки ключей индекса \"" + idx + "\".") == std::string::npos) return 8;
    if (!tree.Faulted()) return 9;
    tree.Close();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(folder.Entries(), 0);
}

TEST(BTreeFullDisk, ABuildThatFillsTheDiskFailsWithTheCauseAndLeavesNothing) {
  // Room for the header, the root and a few pages: the index outgrows it soon.
  TSmallFileSystem disk(512 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string idx = disk.File("a.IDX");
  const int status = InChild([&] {
    TBTree tree;
    tree.Init(idx, 0, 128, kTestBuffer);
    const std::string err = AddKeysUntilAFailure(tree, 200000);
    if (err.find("Сбой увеличения размера индексного файла.") == std::string::npos) return 4;
    if (err.find("Недостаточно места на диске: файлу нужно еще ") == std::string::npos) return 5;
    if (!tree.Faulted()) return 6;
    tree.Close();
    return 0;
  });
  // Before the space was reserved, the first touch of the grown file killed
  // the process (SIGBUS).
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(disk.Entries(), 0);
}

TEST(BTreeFullDisk, AnIndexThatFitsIsBuiltWhereTheGrowthStepAheadDoesNot) {
  // The number of keys whose index, closed, takes nine pages or more: while
  // it is built, the file doubles from eight pages to sixteen.
  TTempFolder plain("btree");
  const std::string probe = plain.File("p.IDX");
  int64_t keys = 1000, closed = 0;
  for (; keys < 200000; keys += 1000) {
    BuildNumbered(probe, 1, keys);
    closed = int64_t(std::filesystem::file_size(probe));
    if (closed >= 9 * 65536) break;
  }
  ASSERT_GE(closed, 9 * 65536);
  // Room for the index and the pages a build keeps ahead of its last one,
  // not for sixteen pages.
  TSmallFileSystem disk(uint64_t(closed) + 4 * 65536);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string idx = disk.File("a.IDX");
  const int status = InChild([&] {
    BuildNumbered(idx, 1, keys);
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the build failed";
  EXPECT_EQ(ReadWholeFile(idx), ReadWholeFile(probe));
}

}  // namespace
}  // namespace zavek
