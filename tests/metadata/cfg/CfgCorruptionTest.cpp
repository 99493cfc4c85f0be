// Damaged forms of the fixture files: every read ends either with a built
// structure or with one of the reader's own chains; never a crash, a hang or
// an allocation that a count in the file would size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "metadata/cfg/ReaderTestSupport.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

bool IsReaderChain(const std::string& m) {
  return m.rfind("Сбой чтения файла с метаданными.\r\n", 0) == 0 ||
         m.rfind("\r\nНе удалось определить версию структуры загружаемых метаданных", 0) == 0 ||
         m.rfind("Ошибка версии ЗаВеК. ", 0) == 0;
}

class CfgCorruption : public ::testing::Test {
 protected:
  void SetUp() override {
    FFixture.AppParams.ExecAUTO = true;
    for (const char* dir : {"metadata/cfg", "metadata/cfg/refuse"})
      for (const auto& e : std::filesystem::directory_iterator(TestDataPath(dir)))
        if (e.path().extension() == ".cfg") FFiles.push_back(ReadWholeFile(e.path().string()));
    ASSERT_FALSE(FFiles.empty());
  }

  // One read of the bytes; false (with a failure recorded) when it ended
  // with anything but a built structure or a reader chain.
  void Expect(const std::string& bytes, const std::string& what) {
    try {
      FFixture.ReadRaw(bytes);
    } catch (const Exception& e) {
      if (!IsReaderChain(e.what())) ADD_FAILURE() << what << ": " << e.what();
    }
    ++FReads;
  }

  static std::vector<size_t> LineStarts(const std::string& text) {
    std::vector<size_t> at{0};
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') at.push_back(i + 1);
    return at;
  }

  TCapturedLog FLog;
  TProgramVersionScope FVersion{"1.17.12.88"};
  TReadFixture FFixture;
  std::vector<std::string> FFiles;
  int FReads = 0;
};

TEST_F(CfgCorruption, TruncatedAtEveryLine) {
  for (const std::string& file : FFiles)
    for (size_t at : LineStarts(file)) {
      Expect(file.substr(0, at), "cut at " + std::to_string(at));
      if (at + 3 < file.size()) Expect(file.substr(0, at + 3), "cut inside the line at " + std::to_string(at));
    }
}

TEST_F(CfgCorruption, FlippedBytesAndNuls) {
  for (const std::string& file : FFiles) {
    const size_t step = std::max<size_t>(1, file.size() / 40);
    for (size_t i = 0; i < file.size(); i += step) {
      for (unsigned char mask : {0x20, 0x80}) {
        std::string bad = file;
        bad[i] = static_cast<char>(bad[i] ^ mask);
        Expect(bad, "flip at " + std::to_string(i));
      }
      std::string nul = file;
      nul.insert(i, 1, '\0');
      Expect(nul, "NUL at " + std::to_string(i));
    }
  }
}

TEST_F(CfgCorruption, Windows1251AndUtf8Mixed) {
  for (const std::string& file : FFiles) {
    // Every second line in UTF-8, the rest as written.
    std::string mixed;
    const std::vector<size_t> at = LineStarts(file);
    for (size_t k = 0; k < at.size(); ++k) {
      const size_t end = k + 1 < at.size() ? at[k + 1] : file.size();
      const std::string line = file.substr(at[k], end - at[k]);
      mixed += k % 2 ? Cp1251ToUtf8(line) : line;
    }
    Expect(mixed, "mixed encodings");
  }
}

TEST_F(CfgCorruption, HugeLinesAndCounts) {
  const std::string full = TReadFixture::FullText();
  const std::string big(1 << 20, 'Z');
  std::string longValue = full;
  longValue.replace(longValue.find(Utf8ToCp1251("Сведения о клиентах")), 0, big);
  Expect(longValue, "1 MB value");
  Expect(full + big + "\r\n", "1 MB line");
  Expect(big, "1 MB first line");
  for (const char* header : {"DATASET\\CONSTS;2", "DATASET\\FIELDS;3", "DATASET\\RULES;1"}) {
    std::string counted = full;
    const size_t at = counted.find(header);
    ASSERT_NE(at, std::string::npos) << header;
    const size_t semi = counted.find(';', at);
    counted.replace(semi + 1, 1, "2147483647");
    Expect(counted, std::string("count in ") + header);
  }
}

}  // namespace
}  // namespace zavek
