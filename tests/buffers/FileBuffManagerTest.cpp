/*
 * Exercises a block-wise file reader that hands out pointers into windows of a file, with a
 * sequential mode of large blocks and a random mode of smaller ones. The tests write pattern bytes
 * to a temporary folder, open a manager on them, request offsets and compare the bytes and the
 * returned length, which runs from the offset to the end of its block or of the file. The fixture
 * records released blocks through a callback, so a test can see which block went and in what
 * order. Block size and mode must be set before opening; failures are checked by their message
 * text.
 */
#include "buffers/FileBuffManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Common/system/SystemInfo.h"
#include "datafiles/TestFiles.h"

namespace zavek {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Both sizes are whole multiples of 65536, the unit that block sizes are rounded to further down:
// 152 * 65536 = 9961472 and 15 * 65536 = 983040. Offsets and expected lengths are computed from
// them, so a change of the manager's defaults has to be repeated here.
constexpr int32_t kSeqBlock = 9961472;
constexpr int32_t kRndBlock = 983040;

// The log callback is a plain function without state, so the messages go to a global. Entries
// outlive the test that caused them, and a test that counts them must clear the vector first.
std::vector<std::string> gLog;
// These expectations run inside the manager's call, so a message with another level or with the
// flag set fails the test that triggered it.
void CollectLog(const std::string& sMsg, bool bToExtLog, TLogLevel LogLevel) {
  EXPECT_FALSE(bToExtLog);
  EXPECT_EQ(LogLevel, llBoth);
  gLog.push_back(sMsg);
}

// Holds the arguments of one release callback. The address is kept to be compared with pointers
// handed out earlier; nothing reads through it.
struct Released {
  int32_t file;
  int64_t offset;
  char* address;
};

class FileBuffManagerTest : public ::testing::Test {
 protected:
  // A random-mode reader over one file whose buffer holds `blocks` blocks.
  std::unique_ptr<FileBuffManager> RandomReader(const std::string& path, int blocks) {
    auto m = std::make_unique<FileBuffManager>(path, fbomRead);
    // The mode brings its own block size and resets the buffer size, so the wanted buffer size has
    // to be set after it. The mode cannot change any more once the manager is open.
    m->SetReadMode(fbmReadRundom);
    m->SetBuffSize(int64_t{blocks} * kRndBlock);
    // The lambda writes to the fixture through this, and closing releases blocks too, so a reader
    // must not outlive the test that made it.
    m->SetOnBlckDel([this](int32_t f, const int64_t& off, char* addr) { released.push_back({f, off, addr}); });
    m->Open();
    return m;
  }

  // Returns the address of the first byte of block k, which gets mapped if it is not in the
  // buffer. Offsets are counted in kRndBlock, so the manager has to be in random mode with its
  // default block size. The length is dropped; tests that need it call GetDataPtr themselves.
  char* Block(FileBuffManager& m, int64_t k) {
    char* p = nullptr;
    int32_t len = 0;
    m.GetDataPtr(k * kRndBlock, p, len);
    return p;
  }

  TTempFolder folder;
  std::vector<Released> released;
};

// The 31469625 bytes make three whole sequential blocks and a tail of 1585209, or exactly 32
// random blocks and a tail of 12345. Both modes therefore end in a short block.
TEST_F(FileBuffManagerTest, ReadsExactlyTheBytesOfRead2InBothModesAcrossEveryBlockEdge) {
  const std::string path = folder.File("data30.bin");
  {
    std::vector<char> bytes = testing::PatternBytes(30 * 1024 * 1024 + 12345);
    WriteBytes(path, bytes.data(), bytes.size());
  }
  const std::string expected = ReadBytes(path);
  const int64_t size = static_cast<int64_t>(expected.size());

  for (TFileBufferReadMode mode : {fbmReadSequence, fbmReadRundom}) {
    SCOPED_TRACE(mode == fbmReadSequence ? "sequential" : "random");
    FileBuffManager m(path, fbomRead);
    m.SetReadMode(mode);
    m.Open();
    const int64_t blk = m.BlockSize();
    ASSERT_EQ(blk, mode == fbmReadSequence ? kSeqBlock : kRndBlock);

    std::string whole;
    // The returned length is what moves the loop on. The check is an ASSERT because a length of
    // zero would otherwise keep the loop at the same offset for ever.
    for (int64_t off = 0; off < size;) {
      char* p = nullptr;
      int32_t len = 0;
      m.GetDataPtr(off, p, len);
      ASSERT_EQ(len, std::min(blk - off % blk, size - off)) << "offset " << off;
      whole.append(p, static_cast<size_t>(len));
      off += len;
    }
    EXPECT_TRUE(whole == expected);

    for (int64_t edge = blk; edge < size; edge += blk) {
      // The byte before an edge leaves a length of 1, the edge itself a whole block and the byte
      // after it a block less one. In random mode the first edge gives 1, 983040 and 983039; at
      // the last edge the end of the file cuts the length short.
      for (int64_t off : {edge - 1, edge, edge + 1}) {
        char* p = nullptr;
        int32_t len = 0;
        m.GetDataPtr(off, p, len);
        ASSERT_EQ(len, std::min(blk - off % blk, size - off)) << "offset " << off;
        ASSERT_EQ(std::memcmp(p, expected.data() + off, static_cast<size_t>(len)), 0) << "offset " << off;
      }
    }

    // The fixed seed repeats the same offsets in each run. Unlike the loops above, these requests
    // jump back and forth, so blocks are asked for in no helpful order. At most 4096 bytes are
    // compared, and fewer where the block or the file ends sooner.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 500; ++i) {
      const int64_t off = static_cast<int64_t>(rng() % static_cast<uint64_t>(size));
      char* p = nullptr;
      int32_t len = 0;
      m.GetDataPtr(0, off, p, len);
      ASSERT_EQ(std::memcmp(p, expected.data() + off, static_cast<size_t>(std::min(len, 4096))), 0) << off;
    }
    EXPECT_LE(m.Blocks().MappedCount(), m.Blocks().BlockCount());
  }
}

// A sequential reader takes the window buffer an earlier reader of its thread
// left behind: every reader must still see exactly its own file, two live
// readers never share a buffer, and a reader of another block size gets a
// buffer of its own size.
TEST_F(FileBuffManagerTest, WindowBuffersLeftByEarlierReadersOfTheThreadCarryNothingOver) {
  struct Case {
    const char* name;
    size_t size;
    int32_t blockSize;  // 0: the mode's own
  };
  // The order matters. The long file leaves a full window of its own pattern, which would show if
  // the short one returned too many bytes or unread ones; then the block size changes to 65536,
  // and at the end a large window is needed again.
  const Case cases[] = {
      {"long.bin", size_t{kSeqBlock} + 70000, 0},
      {"short.bin", 100000, 0},
      {"small-blocks.bin", 200000, 65536},
      {"again-long.bin", size_t{kSeqBlock} * 2 + 5, 0},
  };
  // The bytes are copied out before the next request, because that request may refill the same
  // window and change what p points to.
  const auto readAll = [](FileBuffManager& m, int64_t size) {
    std::string whole;
    for (int64_t off = 0; off < size;) {
      char* p = nullptr;
      int32_t len = 0;
      m.GetDataPtr(off, p, len);
      whole.append(p, static_cast<size_t>(len));
      off += len;
    }
    return whole;
  };
  // Each file gets a pattern of its own seed, and the second reader uses seed 99, so bytes carried
  // over from another reader do not pass for the right ones.
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    const std::vector<char> bytes = testing::PatternBytes(c.size, seed++);
    WriteBytes(path, bytes.data(), bytes.size());
    FileBuffManager m(path, fbomRead);
    if (c.blockSize) m.SetBlockSize(c.blockSize);
    m.Open();
    EXPECT_TRUE(readAll(m, static_cast<int64_t>(c.size)) == std::string(bytes.begin(), bytes.end()));

    // A second reader alive at the same time fills a buffer of its own.
    const std::string other = folder.File("other.bin");
    const std::vector<char> otherBytes = testing::PatternBytes(5000, 99);
    WriteBytes(other, otherBytes.data(), otherBytes.size());
    FileBuffManager second(other, fbomRead);
    if (c.blockSize) second.SetBlockSize(c.blockSize);
    second.Open();
    char* mine = nullptr;
    char* theirs = nullptr;
    int32_t mineLen = 0, theirsLen = 0;
    // Both pointers are fetched before either content is compared. If the second reader had filled
    // the first one's memory, the last comparison would show it.
    m.GetDataPtr(0, mine, mineLen);
    second.GetDataPtr(0, theirs, theirsLen);
    EXPECT_NE(mine, theirs);
    ASSERT_EQ(theirsLen, 5000);
    EXPECT_EQ(std::memcmp(theirs, otherBytes.data(), 5000), 0);
    EXPECT_EQ(std::memcmp(mine, bytes.data(), static_cast<size_t>(mineLen)), 0);
  }
}

// Two of the three blocks are permanent, which leaves one place for the other 22 blocks of the
// file. Block 1 finds it free and each of the 21 after it pushes out its predecessor, so about 21
// releases are due and at least 20 are required. Block 5 comes up in the loop as a hit.
TEST_F(FileBuffManagerTest, ReplacementNeverReleasesAPermanentBlock) {
  const std::string path = folder.File("perm.bin");
  std::vector<char> bytes = testing::PatternBytes(size_t{24} * kRndBlock);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 3);
  char* first = Block(*m, 0);
  char* fifth = Block(*m, 5);
  m->PermBlckAdd(first);
  m->PermBlckAdd(fifth);
  for (int k = 1; k < 24; ++k) Block(*m, k);
  for (const Released& r : released) {
    EXPECT_NE(r.address, first);
    EXPECT_NE(r.address, fifth);
  }
  EXPECT_GE(released.size(), 20u);
  EXPECT_EQ(Block(*m, 0), first);  // still mapped: a hit gives the same view
  EXPECT_EQ(Block(*m, 5), fifth);
  EXPECT_EQ(std::memcmp(first, bytes.data(), kRndBlock), 0);
  EXPECT_EQ(std::memcmp(fifth, bytes.data() + 5 * int64_t{kRndBlock}, kRndBlock), 0);
}

// Blocks 0 to 4 are used in that order and block 1 is permanent. Going from five blocks to two
// must drop three, oldest first: 0, then 2 and 3 because 1 is passed over. Blocks 1 and 4 stay
// mapped.
TEST_F(FileBuffManagerTest, ShrinkingReleasesLeastRecentlyUsedBlocksThatAreNotPermanent) {
  const std::string path = folder.File("shrink.bin");
  std::vector<char> bytes = testing::PatternBytes(size_t{6} * kRndBlock);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 5);
  char* b[5];
  for (int k = 0; k < 5; ++k) b[k] = Block(*m, k);
  m->PermBlckAdd(b[1]);
  m->SetBuffSize(2 * int64_t{kRndBlock});
  ASSERT_EQ(released.size(), 3u);
  EXPECT_EQ(released[0].offset, 0);
  EXPECT_EQ(released[1].offset, 2 * int64_t{kRndBlock});
  EXPECT_EQ(released[2].offset, 3 * int64_t{kRndBlock});
  EXPECT_EQ(released[0].address, b[0]);
  EXPECT_EQ(m->BuffSize(), 2 * int64_t{kRndBlock});
  EXPECT_EQ(m->Blocks().MappedCount(), 2u);
  EXPECT_EQ(Block(*m, 1), b[1]);
  EXPECT_EQ(Block(*m, 4), b[4]);
}

TEST_F(FileBuffManagerTest, ShrinkingBelowThePermanentBlocksIsRefused) {
  const std::string path = folder.File("perm3.bin");
  std::vector<char> bytes = testing::PatternBytes(size_t{5} * kRndBlock);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 4);
  for (int k = 0; k < 4; ++k) {
    char* p = Block(*m, k);
    if (k < 3) m->PermBlckAdd(p);
  }
  // Three permanent blocks cannot fit into two places. The message is a chain with the outermost
  // call first and the cause last, joined by \r\n, so a change of wording at one level breaks the
  // whole comparison.
  EXPECT_EQ(ErrorOf([&] { m->SetBuffSize(2 * int64_t{kRndBlock}); }),
            "Ошибка изменения размера буфера в FileBuffManager.SetBuffSize().\r\n"
            "Ошибка изменения количества блоков в FBBlockManager::BlockCountSet().\r\n"
            "Количество перманентных блоков 3 превышает общее количество блоков 2.");
  EXPECT_TRUE(released.empty());  // checked before anything is released
  EXPECT_EQ(m->BuffSize(), 4 * int64_t{kRndBlock});
  EXPECT_EQ(m->Blocks().MappedCount(), 4u);
}

TEST_F(FileBuffManagerTest, FullBufferOfPermanentBlocksFailsWithTheAllocationMessage) {
  const std::string path = folder.File("allperm.bin");
  std::vector<char> bytes = testing::PatternBytes(size_t{4} * kRndBlock);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 2);
  m->LogMsgAdd = CollectLog;
  gLog.clear();
  m->PermBlckAdd(Block(*m, 0));
  m->PermBlckAdd(Block(*m, 1));
  EXPECT_FALSE(m->SkipLastPermBlock());
  // Block 3 starts at 3 * 983040 = 2949120, the offset named in the message. The reason that no
  // block can be freed goes to the log, while the caller gets the shorter allocation message.
  EXPECT_EQ(ErrorOf([&] { Block(*m, 3); }),
            "Ошибка в FileBuffManager.GetDataPtr() при получении данных из файла \"" + path + "\" по смещению 2949120.\r\n"
            "Сбой выделения памяти для блока данных.");
  ASSERT_EQ(gLog.size(), 1u);
  // Searching backwards from position 0 tests for a prefix. The memory figures that follow vary
  // from run to run, so the check stops before them and the fixed tail is looked for separately.
  EXPECT_EQ(gLog[0].rfind("Невозможно освободить блок памяти, все блоки являются перманентыми.\r\n(AvailVirtual: ", 0), 0u)
      << gLog[0];
  EXPECT_NE(gLog[0].find("BlockSize: 983040  BuffSize: 1966080  BlocksCnt: 2 PermBlocksCnt: 2)"), std::string::npos)
      << gLog[0];
  // Block 0 is still mapped, so the helper returns the very address that was made permanent.
  // Without its mark it is the one block that can make room for block 3.
  m->PermBlckDel(Block(*m, 0));
  EXPECT_NE(Block(*m, 3), nullptr);  // one released block is enough again
  EXPECT_TRUE(released.size() == 1 && released[0].offset == 0);
}

TEST_F(FileBuffManagerTest, RequestsOutsideTheFileSetOrTheFileAreRefused) {
  const std::string a = folder.File("a.txt"), b = folder.File("b.txt");
  WriteBytes(a, "0123456789");
  WriteBytes(b, "abc");
  // Line breaks separate the names, and the empty line between them keeps an index of its own:
  // a.txt is file 0, b.txt is file 2, and index 1 has no data behind it. That is why the messages
  // give the bounds [0..2].
  FileBuffManager m(a + "\n\n" + b, fbomRead);
  m.Open();
  char* p = nullptr;
  int32_t len = 0;
  const std::string prefixA = "Ошибка в FileBuffManager.GetDataPtr() при получении данных из файла \"" + a + "\" по смещению ";
  // Valid offsets run from 0 to the size less one. For the ten bytes of a.txt, 10 is the first
  // refused offset, while 9 still gives one byte.
  struct Case { int32_t file; int64_t offset; std::string error; } cases[] = {
      {0, 10, prefixA + "10.\r\nЗапрос данных по некорректному смещению."},
      {0, -1, prefixA + "-1.\r\nЗапрос данных по некорректному смещению."},
      {3, 0, "Некорректный индекс файла [3] при фактических границах [0..2] в FileBuffManager.GetDataPtr()."},
      {-1, 0, "Некорректный индекс файла [-1] при фактических границах [0..2] в FileBuffManager.GetDataPtr()."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ErrorOf([&] { m.GetDataPtr(c.file, c.offset, p, len); }), c.error);
  }
  m.GetDataPtr(0, 9, p, len);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(*p, '9');
  m.GetDataPtr(2, 1, p, len);
  EXPECT_EQ(std::string(p, static_cast<size_t>(len)), "bc");
  // Index 1 passes the bounds check and is then refused for its offset, since the empty entry has
  // no byte at 0.
  EXPECT_NE(ErrorOf([&] { m.GetDataPtr(1, 0, p, len); }).find("Запрос данных по некорректному смещению."),
            std::string::npos);
}

TEST_F(FileBuffManagerTest, AFileWhoseLastBlockGoesIsClosedUnlessItIsTheCurrentOne) {
  const std::string a = folder.File("a.txt"), b = folder.File("b.txt");
  WriteBytes(a, "aaaa");
  WriteBytes(b, "bbbb");
  FileBuffManager m(a + "\r\n" + b, fbomRead);  // sequential: one block
  m.Open();
  char* p = nullptr;
  int32_t len = 0;
  m.GetDataPtr(0, 0, p, len);
  EXPECT_NE(m.FileInfos.Items[0]->FileHndl, kNoFileHandle);
  // With a single block, reading file 1 takes the block away from file 0. Its block count falls to
  // zero and its handle is closed, so a long list of files does not keep them all open.
  m.GetDataPtr(1, 0, p, len);
  EXPECT_EQ(m.FileInfos.Items[0]->FileHndl, kNoFileHandle);
  EXPECT_EQ(m.FileInfos.Items[0]->FBlckCnt, 0);
  EXPECT_EQ(m.FileInfos.Items[1]->FBlckCnt, 1);
  m.GetDataPtr(0, 2, p, len);  // opened again on demand
  EXPECT_EQ(std::string(p, 2), "aa");
}

TEST_F(FileBuffManagerTest, AFileThatShrankUnderASequentialReaderIsAFailureNotGarbage) {
  const std::string path = folder.File("shrinks.bin");
  std::vector<char> bytes = testing::PatternBytes(200000);
  WriteBytes(path, bytes.data(), bytes.size());
  FileBuffManager m(path, fbomRead);
  m.SetBlockSize(65536);
  m.Open();
  char* p = nullptr;
  int32_t len = 0;
  m.GetDataPtr(0, p, len);
  EXPECT_EQ(len, 65536);
  // The file is cut under an open reader. The window from 131072 now lies wholly past the end, the
  // one from 65536 has 4464 bytes left of its 65536, and the one from 0 is still whole.
  ASSERT_EQ(::truncate(path.c_str(), 70000), 0);
  // Offset 140000 is inside the 200000 bytes the file had at first, so the expected failure comes
  // from reading the window and not from the offset check.
  const std::string error = ErrorOf([&] { m.GetDataPtr(140000, p, len); });
  EXPECT_EQ(error.rfind("Ошибка в FileBuffManager.GetDataPtr() при получении данных из файла \"" + path +
                            "\" по смещению 140000.\r\n5 - ",
                        0),
            0u)
      << error;
  // A window that can only be partly filled is refused too; a whole one is read.
  EXPECT_NE(ErrorOf([&] { m.GetDataPtr(65536, p, len); }).find("\r\n5 - "), std::string::npos);
  // The refused requests must leave the reader usable. Block 0 is read again, and 65536 - 10 =
  // 65526 bytes remain after the offset.
  m.GetDataPtr(10, p, len);
  EXPECT_EQ(len, 65526);
  EXPECT_EQ(std::memcmp(p, bytes.data() + 10, 65526), 0);
}

// An offset must be below the size, so with a size of 0 even offset 0 is refused. In read-write
// mode the same request makes the file grow instead.
TEST_F(FileBuffManagerTest, EmptyFileCannotBeReadAtAnyOffset) {
  const std::string path = folder.File("empty.txt");
  WriteBytes(path, "");
  FileBuffManager m(path, fbomRead);
  m.Open();
  char* p = nullptr;
  int32_t len = 0;
  EXPECT_NE(ErrorOf([&] { m.GetDataPtr(0, p, len); }).find("Запрос данных по некорректному смещению."), std::string::npos);
}

TEST_F(FileBuffManagerTest, ReadWriteModeGrowsTheFileBeforeMappingBeyondItsEnd) {
  // The increment is a whole number of blocks. Doubling 1000000 bytes takes two blocks, 1966080,
  // as one is too short. In the last case offset 4915200 needs 4915191 bytes more than the ten
  // there are, which rounds up to five blocks.
  struct Case { int64_t initial; int64_t offset; int64_t grownSize; } cases[] = {
      {0, 0, kRndBlock},                               // an empty file grows to one block
      {1000000, 1000000, 1000000 + 1966080},           // at least doubles
      {10, 5 * int64_t{kRndBlock}, 10 + 5 * int64_t{kRndBlock}},  // the need rounded up to whole blocks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const std::string path = folder.File("grow.idx");
    std::vector<char> bytes = testing::PatternBytes(static_cast<size_t>(c.initial));
    WriteBytes(path, bytes.data(), bytes.size());
    {
      // The manager lives in an inner scope so that it is destroyed before the file is read back.
      // What was written through the pointer must then be in the file, at its grown size.
      auto m = std::make_unique<FileBuffManager>("", fbomRead);
      m->SetReadMode(fbmReadRundom);
      m->OpenFileName(path, fbomReadWrite);
      char* p = nullptr;
      int32_t len = 0;
      m->GetDataPtr(c.offset, p, len);
      EXPECT_EQ(m->FileInfos.Items[0]->FileSize, c.grownSize);
      std::memcpy(p, "XY", 2);
      if (c.initial > 0) {
        // The old content has to survive the growth. The comparison is limited to the block:
        // 983040 of the 1000000 bytes in the second case, and the ten original bytes in the third.
        m->GetDataPtr(0, p, len);
        EXPECT_EQ(std::memcmp(p, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(len))), 0);
      }
    }
    const std::string after = ReadBytes(path);
    ASSERT_EQ(static_cast<int64_t>(after.size()), c.grownSize);
    EXPECT_EQ(after.substr(static_cast<size_t>(c.offset), 2), "XY");
  }
}

// Growing keeps whole blocks where they are; only the short block at the old
// end goes, to come back whole.
TEST_F(FileBuffManagerTest, GrowingKeepsWholeBlocksMapped) {
  const std::string path = folder.File("grow.idx");
  std::vector<char> bytes = testing::PatternBytes(kRndBlock + 1000);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 8);
  // The reader is already open for reading; opening the same path again switches it to read-write,
  // and the settings made before stay in force.
  m->OpenFileName(path, fbomReadWrite);
  char* whole = Block(*m, 0);
  char* tail = nullptr;
  int32_t len = 0;
  m->GetDataPtr(kRndBlock, tail, len);
  EXPECT_EQ(len, 1000);
  // Clears earlier records so that the count below covers the growth alone.
  released.clear();
  // Block 1 is mapped with just 1000 bytes and would hide what is added after them, so it has to
  // go and be mapped again at full length. Block 0 is full before and after, and pointers into it
  // stay valid.
  m->FileSizeUp(int64_t{3} * kRndBlock);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].offset, kRndBlock);
  EXPECT_EQ(Block(*m, 0), whole);
  EXPECT_EQ(std::memcmp(whole, bytes.data(), kRndBlock), 0);
  m->GetDataPtr(kRndBlock, tail, len);
  EXPECT_EQ(len, kRndBlock);
  EXPECT_EQ(std::memcmp(tail, bytes.data() + kRndBlock, 1000), 0);
}

TEST_F(FileBuffManagerTest, ReadWriteModeCreatesAMissingFile) {
  const std::string path = folder.File("new.idx");
  FileBuffManager m("", fbomRead);
  m.OpenFileName(path, fbomReadWrite);
  EXPECT_FALSE(testing::FileExists(path));  // opened at the first request
  char* p = nullptr;
  int32_t len = 0;
  // A file of size 0 grows to one sequential block, so 9961472 - 100 bytes follow the offset.
  m.GetDataPtr(100, p, len);
  EXPECT_TRUE(testing::FileExists(path));
  EXPECT_EQ(len, kSeqBlock - 100);
}

TEST_F(FileBuffManagerTest, GrowthBeyondOneStepIsRefused) {
  const std::string path = folder.File("far.idx");
  FileBuffManager m("", fbomRead);
  m.OpenFileName(path, fbomReadWrite);
  char* p = nullptr;
  int32_t len = 0;
  // Offset 3000000000 needs a size of 3000000001. The largest step here is 1006108672, which is
  // 101 * 9961472, so a single growth from 0 cannot reach it and the request fails.
  const std::string error = ErrorOf([&] { m.GetDataPtr(3000000000LL, p, len); });
  // The message groups its digits with the UTF-8 no-break space. It is a string of its own because
  // a hex escape swallows the hex digits after it, so the 006 could not follow it within one
  // literal.
  const std::string nb = "\xC2\xA0";
  EXPECT_NE(error.find("Ошибка увеличения размера файла \"" + path + "\" в FileBuffManager.FileSizeUp().\r\n"
                       "Из текущего размера 0 исчисленным приращением 1" + nb + "006" + nb + "108" + nb + "672"
                       " не получить искомые 3" + nb + "000" + nb + "000" + nb + "001."),
            std::string::npos)
      << error;
}

TEST_F(FileBuffManagerTest, BlockAndBufferSizesFollowTheModeAndTheGranularity) {
  FileBuffManager m("", fbomRead);
  EXPECT_EQ(m.ReadMode(), fbmReadSequence);
  EXPECT_EQ(m.BlockSize(), kSeqBlock);
  EXPECT_EQ(m.BuffSize(), kSeqBlock);
  EXPECT_EQ(m.BuffStat(), fbsClose);

  m.SetReadMode(fbmReadRundom);
  EXPECT_EQ(m.BlockSize(), kRndBlock);
  // Free memory moves between two readings: the cap is checked loosely.
  const auto capped = [](int64_t size) {
    const int64_t free = static_cast<int64_t>(FreePhysMemory());
    return size > free / 2 && size < free * 9 / 10;
  };
  EXPECT_TRUE(capped(m.BuffSize())) << m.BuffSize();
  EXPECT_EQ(m.BuffSize() % kRndBlock, 0);

  // A requested size is rounded down to a multiple of 65536 and kept between 65536 and kSeqBlock,
  // in random mode too. So 131071, one byte short of two units, gives one unit, and 131072 gives
  // two.
  struct Case { int32_t asked; int32_t block; } cases[] = {{1, 65536}, {50000000, kSeqBlock}, {100000, 65536},
                                                          {131071, 65536}, {131072, 131072}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    m.SetBlockSize(c.asked);
    EXPECT_EQ(m.BlockSize(), c.block);
    EXPECT_EQ(m.BuffSize() % c.block, 0);
  }
  // A size smaller than a block is raised to one block and a huge one is lowered to the memory
  // cap, but 0 is an error.
  m.SetBuffSize(1);
  EXPECT_EQ(m.BuffSize(), m.BlockSize());
  m.SetBuffSize(INT64_MAX / 2);
  EXPECT_TRUE(capped(m.BuffSize())) << m.BuffSize();
  EXPECT_EQ(ErrorOf([&] { m.SetBuffSize(0); }),
            "Ошибка изменения размера буфера в FileBuffManager.SetBuffSize().\r\nНекорректный размер буфера 0.");
}

TEST_F(FileBuffManagerTest, BlockSizeAndReadModeChangeOnlyWhileClosed) {
  const std::string path = folder.File("x.txt");
  WriteBytes(path, "x");
  FileBuffManager m(path, fbomRead);
  m.Open();
  EXPECT_EQ(ErrorOf([&] { m.SetBlockSize(65536); }),
            "Ошибка в FileBuffManager.SetBlockSize().\r\nЗапрещено менять размер блока после инициализации BufferManager.");
  EXPECT_EQ(ErrorOf([&] { m.SetReadMode(fbmReadRundom); }),
            "Запрещено менять режим чтения после инициализации BufferManager.");
  // Closing lifts the ban, and the new mode again brings its own block size.
  m.Close();
  m.SetReadMode(fbmReadRundom);
  EXPECT_EQ(m.BlockSize(), kRndBlock);
}

TEST_F(FileBuffManagerTest, OpeningRefusesEmptyNamesAndBadHandles) {
  // The constructor accepts an empty name and keeps an empty list; the refusal comes from opening.
  FileBuffManager m("", fbomRead);
  EXPECT_EQ(m.FileInfos.Count(), 0);
  EXPECT_EQ(ErrorOf([&] { m.Open(); }),
            "Ошибка открытия BufferManager-а в FileBuffManager.Open().\r\nНе указан читаемый файл (файлы).");
  EXPECT_EQ(ErrorOf([&] { m.OpenFileName("", fbomRead); }),
            "Ошибка открытия буфера на файл(ы) \"\" в FileBuffManager.OpenFileName().\r\nИмя файла (файлов) не определено.");
  for (TFileHandle h : {kNoFileHandle, kInvalidFileHandle}) {
    EXPECT_EQ(ErrorOf([&] { m.OpenFileHndl(h, "f.txt"); }),
              "Ошибка открытия буфера по FileHandle для файла \"f.txt\" в FileBuffManager.OpenFileHndl().\r\n"
              "Некорректный FileHandle.");
  }
  const std::string missing = folder.File("missing.txt");
  // For reading, an absent file is refused right here, while read-write mode accepts the name and
  // creates the file at the first request.
  EXPECT_EQ(ErrorOf([&] { m.OpenFileName(missing, fbomRead); }),
            "Ошибка открытия буфера на файл(ы) \"" + missing + "\" в FileBuffManager.OpenFileName().\r\n"
            "Сбой контроля списка файлов.\r\nФайл для чтения не найден. \"" + missing + "\".");
}

TEST_F(FileBuffManagerTest, ACallersHandleIsReadButNeverClosed) {
  const std::string path = folder.File("h.txt");
  WriteBytes(path, "handle data");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GT(fd, 0);
  {
    FileBuffManager m("", fbomRead);
    m.OpenFileHndl(static_cast<TFileHandle>(fd), path);
    EXPECT_EQ(m.BuffStat(), fbsOpen);
    EXPECT_EQ(m.OpenMode(), fbomRead);
    // Given a handle, the manager opens the file at once: the mapping handle exists before any
    // data is requested.
    EXPECT_NE(m.FileInfos.Items[0]->FMapHndl, kNoFileHandle);
    char* p = nullptr;
    int32_t len = 0;
    m.GetDataPtr(7, p, len);
    EXPECT_EQ(std::string(p, static_cast<size_t>(len)), "data");
    m.Close();
    EXPECT_EQ(m.FileInfos.Items[0]->FMapHndl, kNoFileHandle);
  }
  // F_GETFD fails with -1 on a closed descriptor, so this shows that neither Close() nor the
  // destructor closed it. Closing it stays the caller's task.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);
}

TEST_F(FileBuffManagerTest, CloseReleasesEveryBlockAndAnnouncesEach) {
  const std::string path = folder.File("close.bin");
  std::vector<char> bytes = testing::PatternBytes(size_t{4} * kRndBlock);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 8);
  for (int k = 0; k < 4; ++k) Block(*m, k);
  // The permanent mark protects a block from replacement, not from closing, so block 0 is among
  // the four releases.
  m->PermBlckAdd(Block(*m, 0));
  m->Close();
  EXPECT_EQ(released.size(), 4u);
  EXPECT_EQ(m->Blocks().MappedCount(), 0u);
  EXPECT_EQ(m->Blocks().PermanentCount(), 0u);
  EXPECT_EQ(m->FileInfos.Items[0]->FileHndl, kNoFileHandle);
  EXPECT_EQ(m->BuffStat(), fbsClose);
  // A second Close() finds nothing mapped and must not announce the blocks again.
  m->Close();
  EXPECT_EQ(released.size(), 4u);
}

TEST_F(FileBuffManagerTest, ReleasedBlockIsForgottenAndMappedAgainOnRequest) {
  const std::string path = folder.File("rel.bin");
  std::vector<char> bytes = testing::PatternBytes(size_t{3} * kRndBlock);
  WriteBytes(path, bytes.data(), bytes.size());
  auto m = RandomReader(path, 4);
  char* b1 = Block(*m, 1);
  Block(*m, 2);
  // The release takes effect at once, from two mapped blocks to one. b1 must not be read after
  // this; the next request for block 1 may return another address.
  m->BlockRelease(b1);
  EXPECT_EQ(m->Blocks().MappedCount(), 1u);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].offset, kRndBlock);
  EXPECT_EQ(std::memcmp(Block(*m, 1), bytes.data() + kRndBlock, 64), 0);
  m->ReleaseBlocks(0);
  EXPECT_EQ(m->Blocks().MappedCount(), 0u);
  // Null stands for no block, and the call must return without an error.
  m->BlockRelease(nullptr);
}

}  // namespace
}  // namespace zavek
