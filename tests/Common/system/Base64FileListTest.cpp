/*
 * Checks lists of "name=hash" lines that are kept in files as Base64 text. Lists are saved and
 * loaded again, built from a folder with a hash tool under the test's control, and merged from two
 * files. Saving turns the caller's list into its Base64 lines, so a test that needs the plain
 * lines afterwards keeps a copy or fills the list anew. Merging and searching depend on the sorted
 * order of the lines, which the search test covers by itself.
 */
#include "Common/system/Base64FileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// Sorted with the "=" included: "a.txt.bak=" stands before "a.txt=" because the code of "." is
// lower than that of "=". Cyrillic names follow the Latin ones.
const TFileHashList kHInfoLines = {
    "/srv/carrier/2024/ОТЧЕТ_01.xml=9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08",
    "a.txt.bak=60303AE22B998861BCE3B28F33EEC1BE758A213C86C93C076DBE9F558C11C752",
    "a.txt=2CF24DBA5FB0A30E26E83B2AC5B9E29E1B161E5C1FA7425E73043362938B9824",
    "b.txt=486EA46224D1BB4FB680F34F7C9AD96A8F24EC88BE73EA8E5A6C65260E9CB8A7",
    "Документ.pdf=E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
};

std::string DataFile(const char* name) { return std::string(ZAVEK_TEST_DATA_DIR) + "/Common/" + name; }

// Hashes given by the test; a file it does not know fails the test.
class StrictHashTool : public IFileHashTool {
 public:
  std::map<std::string, std::string> Hashes;
  std::vector<std::pair<std::string, int>> Calls;
  // The call is recorded before the lookup, so unknown files are counted too. Such a file both
  // reports a failure and throws: the report stands even if the code under test catches the
  // exception.
  std::string CalcFileHashByTool(const std::string& path, uint8_t kind) override {
    Calls.emplace_back(path, kind);
    auto it = Hashes.find(path);
    if (it == Hashes.end()) {
      ADD_FAILURE() << "hash asked for " << path;
      throw std::runtime_error("unexpected file");
    }
    return it->second;
  }
};

class Base64FileListTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete when Touch
  // returns.
  void Touch(const std::string& name) { std::ofstream(FDir + name) << name; }
  TFileHashList Load(const std::string& file) {
    TFileHashList l;
    LoadStringListBase64(l, file);
    return l;
  }
  TTempFolder FFolder{"zavek-hinfo"};
  // Must stay below FFolder, since members are initialized in the order of declaration. The
  // closing slash lets names be appended directly.
  const std::string FDir = FFolder.Path() + "/";
  TCapturedLog FLog;
};

TEST_F(Base64FileListTest, HInfoIsWrittenAndReadBackByteExact) {
  TFileHashList list = kHInfoLines;
  const std::string file = FDir + "HInfo.dat";
  SaveStringListBase64(list, file);
  const std::string written = ReadWholeFile(file);
  EXPECT_EQ(written, ReadWholeFile(DataFile("HInfo.dat")));
  // the caller's list now holds the Base64 lines: 76 characters but the last
  ASSERT_GT(list.size(), 2u);
  // A full line of 76 characters carries 57 bytes, four characters for every three. The last line
  // is left out of the loop because it may be shorter.
  for (size_t i = 0; i + 1 < list.size(); ++i) EXPECT_EQ(list[i].size(), 76u);
  EXPECT_LE(list.back().size(), 76u);
  EXPECT_EQ(Load(file), kHInfoLines);
  EXPECT_EQ(Load(DataFile("HInfo.dat")), kHInfoLines);
}

TEST_F(Base64FileListTest, AnsiPlainTextReadsAsTheSameNames) {
  // The file holds plain windows-1251 lines instead of Base64, so one loading function has to
  // recognize both forms.
  EXPECT_EQ(Load(DataFile("HInfo_1251.dat")), kHInfoLines);
}

TEST_F(Base64FileListTest, SavingLogsCreationThenChange) {
  TFileHashList list = {"a=1"};
  SaveStringListBase64(list, FDir + "L.dat");
  // Filled again because the first save left Base64 text in the list.
  list = {"a=2"};
  SaveStringListBase64(list, FDir + "L.dat");
  ASSERT_EQ(FLog.Entries.size(), 2u);
  EXPECT_EQ(FLog.Entries[0].Text, "Создан новый файл " + FDir + "L.dat");
  EXPECT_EQ(FLog.Entries[1].Text, "Изменилось содержание файла " + FDir + "L.dat");
  EXPECT_TRUE(FLog.Entries[0].IsExt);
}

TEST_F(Base64FileListTest, FolderListLeavesOutResultFilesAndItself) {
  // Only three of these names may reach the hash tool. Asking for one of the two result files or
  // for the list itself would fail in StrictHashTool, which knows no hash for them.
  for (const char* n : {"b.txt", "a.txt.bak", "a.txt", "c_BAD.TXT", "d_exclude.txt", "HInfo.dat"}) Touch(n);
  StrictHashTool tool;
  tool.Hashes = {{FDir + "a.txt", "AA"}, {FDir + "a.txt.bak", "BB"}, {FDir + "b.txt", "CC"}};
  SaveFolderFileList(FDir, FDir + "HInfo.dat", 1, tool);
  EXPECT_EQ(Load(FDir + "HInfo.dat"), (TFileHashList{"a.txt.bak=BB", "a.txt=AA", "b.txt=CC"}));
  ASSERT_EQ(tool.Calls.size(), 3u);
  for (const auto& c : tool.Calls) EXPECT_EQ(c.second, 1);
}

TEST_F(Base64FileListTest, EmptyFolderWritesNoFile) {
  StrictHashTool tool;
  fs::create_directory(FDir + "empty");
  SaveFolderFileList(FDir + "empty/", FDir + "HInfo.dat", 0, tool);
  EXPECT_FALSE(fs::exists(FDir + "HInfo.dat"));
}

TEST_F(Base64FileListTest, MergeKeepsOrReplacesAndInsertsInOrder) {
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    TFileHashList src = {"a.txt=NEW", "b.txt=SRC", "c.txt=ONLYSRC"};
    TFileHashList dst = {"a.txt.bak=KEEP", "b.txt=DST"};
    // Both files are written anew in each round, so the second merge doesn't start from the result
    // of the first.
    SaveStringListBase64(src, FDir + "src.dat");
    SaveStringListBase64(dst, FDir + "dst.dat");
    MergeFileLists(FDir + "src.dat", FDir + "dst.dat", replace);
    // "a.txt" is a name of its own, never the beginning of "a.txt.bak"
    EXPECT_EQ(Load(FDir + "dst.dat"), (TFileHashList{"a.txt.bak=KEEP", "a.txt=NEW",
                                                     replace ? "b.txt=SRC" : "b.txt=DST", "c.txt=ONLYSRC"}));
  }
}

TEST(FindSortedPrefix, FindsAndPlacesKeys) {
  const TFileHashList list = {"a.txt.bak=1", "a.txt=2", "b.txt=3", "Документ=4"};
  // On a match the insert position is -1. Otherwise it is the index at which the key keeps the
  // list sorted: "b.txt" compared exactly is not found and belongs at 2, in front of "b.txt=3".
  struct Case { const char* key; bool exact; int found; int insert; };
  const Case cases[] = {
      {"a.txt=", false, 1, -1},
      {"A.TXT=", false, 1, -1},       // ASCII letters fold
      {"a.txt", false, 1, -1},        // a bare prefix matches a line that begins with it
      {"a.tx=", false, -1, 0},
      {"b.txt=3", true, 2, -1},
      {"b.txt", true, -1, 2},          // a bare key never equals a whole line
      {"b.txt=", false, 2, -1},
      {"b.txt=33", false, -1, 3},      // a line shorter than the key is no match
      {"c=", false, -1, 3},
      {"документ=", false, -1, 4},     // Cyrillic letters do not fold
      {"Документ=", false, 3, -1},
      {"яблоко=", false, -1, 4},       // after the last line: the fast path
      {"0=", false, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The value 99 is no expected result, so a search that leaves the position unset is noticed.
    int ins = 99;
    EXPECT_EQ(FindSortedPrefix(list, c.key, ins, c.exact), c.found);
    EXPECT_EQ(ins, c.insert);
  }
  int ins = 99;
  EXPECT_EQ(FindSortedPrefix({}, "x=", ins, false), -1);
  EXPECT_EQ(ins, 0);
}

}  // namespace
}  // namespace zavek
