#include "platform/ByteStream.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

class TempDir : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return FFolder.File(name); }
  TTempFolder FFolder{"zavek_bs"};
};

TEST(MemoryByteStream, ReadsWritesAndSeeks) {
  TMemoryByteStream s;
  s.Write("hello world");
  EXPECT_EQ(s.Size(), 11);
  s.Seek(6, TSeekOrigin::soBeginning);
  char buf[16] = {};
  EXPECT_EQ(s.Read(buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  s.Seek(-5, TSeekOrigin::soEnd);
  s.Write("W");
  EXPECT_EQ(s.View(), "hello World");
  EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
}

TEST(MemoryByteStream, ReadExactRefusesToReadPastTheEnd) {
  TMemoryByteStream s("abc");
  char buf[4];
  EXPECT_THROW(s.ReadExact(buf, 4), EStreamError);
}

TEST_F(TempDir, FileStreamRoundTrip) {
  {
    TFileByteStream out(Path("a.bin"), TFileOpenMode::fmCreate);
    out.Write("0123456789");
    out.SetSize(4);
  }
  TFileByteStream in(Path("a.bin"), TFileOpenMode::fmOpenRead);
  EXPECT_EQ(in.Size(), 4);
  EXPECT_EQ(ReadWholeFile(Path("a.bin")), "0123");
  EXPECT_THROW(TFileByteStream(Path("missing"), TFileOpenMode::fmOpenRead), EStreamError);
}

TEST_F(TempDir, AtomicWriteReplacesWholeFileAndLeavesNoSibling) {
  WriteFileAtomic(Path("f.txt"), "old");
  WriteFileAtomic(Path("f.txt"), "new contents");
  EXPECT_EQ(ReadWholeFile(Path("f.txt")), "new contents");
  EXPECT_EQ(FFolder.Entries(), 1);
}

TEST_F(TempDir, AbandonedAtomicFileKeepsTheOldOne) {
  WriteFileAtomic(Path("f.txt"), "old");
  {
    TAtomicFile f(Path("f.txt"));
    f.Write("half");
  }  // never committed: a failure midway
  EXPECT_EQ(ReadWholeFile(Path("f.txt")), "old");
  EXPECT_EQ(FFolder.Entries(), 1);
}

}  // namespace
}  // namespace zavek
