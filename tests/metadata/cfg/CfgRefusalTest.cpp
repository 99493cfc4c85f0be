// Small files that the reader refuses, each beside the chain it must give
// (tests/data/cfg/refuse/<name>.cfg and <name>.chain, the chain's lines
// joined by CR LF when compared). A new refusal is two files, no code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "metadata/cfg/ReaderTestSupport.h"

namespace zavek {
namespace {

std::string ChainOf(const std::string& path) {
  std::string text = ReadWholeFile(path);
  if (!text.empty() && text.back() == '\n') text.pop_back();  // the file's own last break
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(CfgRefusal, EachFileGivesItsChain) {
  TProgramVersionScope version("1.17.12.88");
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(TestDataPath("metadata/cfg/refuse")))
    if (e.path().extension() == ".cfg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 9u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    TReadFixture f;
    f.AppParams.ExecAUTO = true;
    std::filesystem::path chain = file;
    chain.replace_extension(".chain");
    const std::string got = ErrorOf([&] { f.Reader.Read(file.string(), f.Target(), MDIAttrChOffNone, false); });
    if (std::getenv("ZAVEK_UPDATE_GOLDEN")) {
      std::string lf;
      for (char c : got)
        if (c != '\r') lf += c;
      WriteFileAtomic(chain.string(), lf + "\n");
      continue;
    }
    EXPECT_EQ(got, ChainOf(chain.string()));
  }
}

}  // namespace
}  // namespace zavek
