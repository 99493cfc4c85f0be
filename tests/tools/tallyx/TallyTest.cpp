/*
 * Checks the hash functions against known digests, then the tool built on them: its value line,
 * its arguments and a whole run. The value line is tested by undoing it with a small reader that
 * follows the consuming program's rule, so layout and digest are checked together. The run test
 * writes real files into a temporary folder, passes parsed options to RunTally and compares the
 * result file with digests computed directly from the same contents.
 */
#include "tools/tallyx/Tally.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/Hash.h"

namespace zavek::tallyx {
namespace {

// The standard's two messages: M1 is 63 ASCII digits, M2 a line of the old
// Russian text in windows-1251.
const std::string kM1 = "012345678901234567890123456789012345678901234567890123456789012";
// A hex escape swallows every hex digit that follows it, so a plain letter a to f or a digit must
// not be placed directly after one.
const std::string kM2 =
    "\xD1\xE5 \xE2\xE5\xF2\xF0\xE8, \xD1\xF2\xF0\xE8\xE1\xEE\xE6\xE8 \xE2\xED\xF3\xF6\xE8, \xE2\xE5\xFE\xF2\xFA "
    "\xF1 \xEC\xEE\xF0\xFF \xF1\xF2\xF0\xE5\xEB\xE0\xEC\xE8 \xED\xE0 \xF5\xF0\xE0\xE1\xF0\xFB\xFF "
    "\xEF\xEB\xFA\xEA\xFB \xC8\xE3\xEE\xF0\xE5\xE2\xFB";

// How the program reads a value line back: groups of 8 from the line's end
// while a group starts after the 8th character.
std::string ReadBack(const std::string& line) {
  // No digest equals this marker, so a line that is too short fails the comparison instead of
  // passing as an empty value.
  if (line.size() < 63) return "<short>";
  std::string value;
  // The digest's first group stands last in the line. For 72 characters k runs from 1 to 8: at k =
  // 8, 73 - 64 = 9 is above 8, at k = 9 it is 1, so 64 digits are read and the first 8 characters
  // are skipped. For 136 characters 16 groups give 128 digits. The first condition keeps the
  // unsigned subtraction from wrapping.
  for (size_t k = 1; line.size() + 1 >= 8 * k && line.size() + 1 - 8 * k > 8; ++k)
    value += line.substr(line.size() - 8 * k, 8);
  return value;
}

TEST(Hash, StandardMessagesAtBothLengths) {
  struct Case {
    const std::string* message;
    THashAlgorithm algorithm;
    const char* hex;
  } cases[] = {
      {&kM1, THashAlgorithm::Gost12_256, "9d151eefd8590b89daa6ba6cb74af9275dd051026bb149a452fd84e5e57b5500"},
      {&kM1, THashAlgorithm::Gost12_512,
       "1b54d01a4af5b9d5cc3d86d68d285462b19abc2475222f35c085122be4ba1ffa00ad30f8767b3a82384c6574f024c311e2a48133"
       "2b08ef7f41797891c1646f48"},
      {&kM2, THashAlgorithm::Gost12_256, "9dd2fe4e90409e5da87f53976d7405b0c0cac628fc669a741d50063c557e8f50"},
      {&kM2, THashAlgorithm::Gost12_512,
       "1e88e62226bfca6f9994f1f2d51569e0daf8475a3b0fe61a5300eee46d961376035fe83549ada2b8620fcd7c496ce5b33f0cb9dd"
       "dc2b6460143b03dabac9fb28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(HashHex(c.algorithm, c.message->data(), c.message->size()), c.hex);
    // Fed in pieces, the digest is the same.
    THasher h(c.algorithm);
    // One byte at a time is the hardest split, as every block must be assembled from the hasher's
    // buffer.
    for (char ch : *c.message) h.Update(&ch, 1);
    EXPECT_EQ(h.FinalHex(), c.hex);
  }
  // The SHA-512 digest of no input, checked by its first 12 and last 16 of 128 digits.
  EXPECT_EQ(HashHex(THashAlgorithm::Sha512, "", 0).substr(0, 12), "cf83e1357eef");
  EXPECT_EQ(HashHex(THashAlgorithm::Sha512, "", 0).substr(112), "a538327af927da3e");
}

TEST(TallyValueLine, ProgramReadsTheDigestBackInCapitals) {
  const std::string hex256 = HashHex(THashAlgorithm::Gost12_256, kM1.data(), kM1.size());
  // The digest goes in with small letters and must come back in capitals, so the value line does
  // the conversion.
  const std::string line = TallyValueLine(THashAlgorithm::Gost12_256, hex256);
  EXPECT_EQ(line.size(), 72u);
  EXPECT_EQ(ReadBack(line), "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500");
  // The last argument asks for capitals, so this digest can be compared with the line unchanged.
  const std::string hex512 = HashHex(THashAlgorithm::Gost12_512, kM2.data(), kM2.size(), true);
  const std::string line512 = TallyValueLine(THashAlgorithm::Gost12_512, hex512);
  EXPECT_EQ(line512.size(), 136u);
  EXPECT_EQ(ReadBack(line512), hex512);
}

TEST(TallyArguments, UnderstoodAndRefused) {
  // The switch is case-sensitive: /G selects the 256-bit digest and /g the 512-bit one. Without /T
  // the thread count is 0, yet an explicit /T:0 is refused, as are a non-numeric count, an unknown
  // switch, a missing algorithm, a missing result file and a missing -F.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    THashAlgorithm algorithm;
    unsigned threads;
  } cases[] = {
      {{"-F", "l.lst", "r.sum", "/G"}, true, THashAlgorithm::Gost12_256, 0},
      {{"-F", "l.lst", "r.sum", "/g", "/T:3"}, true, THashAlgorithm::Gost12_512, 3},
      {{"-F", "l.lst", "r.sum"}, false, {}, 0},
      {{"-F", "l.lst"}, false, {}, 0},
      {{"l.lst", "r.sum", "/G"}, false, {}, 0},
      {{"-F", "l.lst", "r.sum", "/G", "/T:0"}, false, {}, 0},
      {{"-F", "l.lst", "r.sum", "/G", "/T:x"}, false, {}, 0},
      {{"-F", "l.lst", "r.sum", "/X"}, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    TTallyOptions o;
    // An empty text means the arguments were accepted; the options are compared only in that case.
    const std::string problem = ParseTallyArguments(c.args, o);
    EXPECT_EQ(problem.empty(), c.ok) << problem;
    if (c.ok) {
      EXPECT_EQ(o.ListFile, "l.lst");
      EXPECT_EQ(o.ResultFile, "r.sum");
      EXPECT_EQ(o.Algorithm, c.algorithm);
      EXPECT_EQ(o.Threads, c.threads);
    }
  }
}

TEST(RunTally, ManyFilesOnSeveralThreadsKeepListOrderAndReportUnreadable) {
  TTempFolder folder;
  std::string list;
  std::vector<std::string> contents;
  for (int i = 0; i < 40; ++i) {
    const std::string path = folder.File("f" + std::to_string(i) + ".bin");
    // Sizes run from 0 bytes for f0 to 39000 for f39. Letters repeat after 26 files, but the
    // lengths differ, so no two contents are equal and a swapped digest would show.
    contents.push_back(std::string(static_cast<size_t>(i * 1000), static_cast<char>('a' + i % 26)));
    WriteFileAtomic(path, contents.back());
    // Alternates the two line endings, as the list reader has to accept both.
    list += path + (i % 2 ? "\r\n" : "\n");
    // Puts the missing file between f20 and f21, in the middle of the list, so that a lost or
    // shifted entry spoils the rows after it.
    if (i == 20) list += folder.File("missing.bin") + "\r\n";
  }
  WriteFileAtomic(folder.File("tallyx.lst"), list);
  TTallyOptions o;
  ASSERT_EQ(ParseTallyArguments({"-F", folder.File("tallyx.lst"), folder.File("hash_all.sum"), "/G", "/T:4"}, o), "");
  const std::vector<TTallyFailure> failures = RunTally(o);
  // A listed file that can't be read is returned as a failure while the rest of the list is still
  // processed.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Path, folder.File("missing.bin"));
  EXPECT_FALSE(failures[0].Reason.empty());

  const std::string result = ReadWholeFile(folder.File("hash_all.sum"));
  std::vector<std::string> lines;
  for (size_t at = 0; at < result.size();) {
    const size_t end = result.find("\r\n", at);
    // Every line, the last included, must end in CR LF.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(result.substr(at, end - at));
    at = end + 2;
  }
  // 40 files and the missing one, each with a path line and a value line, make 82.
  ASSERT_EQ(lines.size(), 2u * 41);
  size_t row = 0;
  for (int i = 0; i < 40; ++i, row += 2) {
    // Runs before f21 is checked: the 21 files ahead of it fill rows 0 to 41, so the missing file
    // has rows 42 and 43, the second left empty, and f21 starts at row 44.
    if (i == 21) {
      EXPECT_EQ(lines[row], folder.File("missing.bin"));
      EXPECT_EQ(lines[row + 1], "");
      row += 2;
    }
    EXPECT_EQ(lines[row], folder.File("f" + std::to_string(i) + ".bin"));
    EXPECT_EQ(ReadBack(lines[row + 1]),
              HashHex(THashAlgorithm::Gost12_256, contents[i].data(), contents[i].size(), true));
  }
}

// Unlike an unreadable entry in the list, a list that can't be read ends the run with an
// exception.
TEST(RunTally, UnreadableListRaises) {
  TTempFolder folder;
  TTallyOptions o;
  o.ListFile = folder.File("none.lst");
  o.ResultFile = folder.File("r.sum");
  EXPECT_FALSE(ErrorOf([&] { RunTally(o); }).empty());
}

}  // namespace
}  // namespace zavek::tallyx
