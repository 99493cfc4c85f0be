#include "platform/Hash.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

TEST(FileHash, GivesTheStandardDigestsInLowerCaseHex) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
      {"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Sha512Hex(c.in), c.out);
  }
}

TEST(FileHash, FileDigestEqualsTheDigestOfItsBytesAcrossBlocks) {
  TTempFolder dir;
  std::string bytes;
  for (int i = 0; i < 3 * 4096 + 17; ++i) bytes.push_back(static_cast<char>(i * 31));
  WriteFileAtomic(dir.File("a.cfg"), bytes);
  EXPECT_EQ(FileSha512Hex(dir.File("a.cfg")), Sha512Hex(bytes));
}

// The file is read in 1 MB pieces through a buffer that is not cleared:
// only the bytes read may enter the digest, at every piece boundary.
TEST(FileHash, OnlyTheBytesReadEnterTheDigestAtPieceBoundaries) {
  TTempFolder dir;
  // A larger file first leaves its bytes in freed memory.
  for (size_t size : {(size_t{1} << 20) * 2 + 5, size_t{0}, size_t{1}, (size_t{1} << 20) - 1, size_t{1} << 20,
                      (size_t{1} << 20) + 17}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + size);
    WriteFileAtomic(dir.File("f.bin"), bytes);
    EXPECT_EQ(FileSha512Hex(dir.File("f.bin")), Sha512Hex(bytes));
  }
}

// Digests made while the library still loads ahead wait for it and agree.
TEST(FileHash, DigestsRacingTheLoadAheadAgree) {
  PrepareHashingAhead();
  std::vector<std::string> got(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&got, i] { got[i] = Sha512Hex("abc"); });
  PrepareHashingAhead();
  for (auto& t : threads) t.join();
  for (const std::string& g : got)
    EXPECT_EQ(g, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST(FileHash, MissingFileRaises) {
  TTempFolder dir;
  EXPECT_THROW(FileSha512Hex(dir.File("none")), Exception);
}

}  // namespace
}  // namespace zavek
