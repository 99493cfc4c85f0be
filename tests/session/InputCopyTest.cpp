/*
 * Runs CopyInputFile on real temporary folders and compares the returned path, the bytes on disk,
 * the progress and the log text. Two input folders hold files of the same name, so that the second
 * copy has to find a free name in the shared output folder.
 */
#include "session/InputCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "session/SessionShowNo.h"

namespace zavek {
namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class InputCopy : public ::testing::Test {
 protected:
  InputCopy() {
    std::filesystem::create_directories(dir.File("in1"));
    std::filesystem::create_directories(dir.File("in2"));
    std::filesystem::create_directories(dir.File("out"));
  }
  // The trailing slash matters: the expected paths are made by appending the file name directly.
  std::string Out() { return dir.File("out") + "/"; }
  TTempFolder dir;
  TSessionShowNo show;
};

TEST_F(InputCopy, SameNameGetsANumberAndNothingIsReplaced) {
  const std::string big(5 * 1024 * 1024 + 7, 'x');  // more than one chunk
  WriteText(dir.File("in1/a.txt"), big);
  WriteText(dir.File("in2/a.txt"), "second");
  TCapturedLog log;
  EXPECT_EQ(CopyInputFile("a.txt", dir.File("in1") + "/", Out(), show), Out() + "a.txt");
  EXPECT_EQ(show.GetProtocolPercent(), 100);
  // The first copy already holds a.txt in the output folder, so this call must come second to get
  // the number.
  EXPECT_EQ(CopyInputFile("a.txt", dir.File("in2") + "/", Out(), show), Out() + "a_1.txt");
  EXPECT_EQ(ReadWholeFile(Out() + "a.txt"), big);
  EXPECT_EQ(ReadWholeFile(Out() + "a_1.txt"), "second");
  EXPECT_TRUE(log.Has("Входной файл с именем: " + dir.File("in2") + "/a.txt скопирован в папку с результатами "
                      "контроля с именем: " + Out() + "a_1.txt"));
  // No temporary sibling is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out()), std::filesystem::directory_iterator()), 2);
}

TEST_F(InputCopy, MissingFileFailsWithItsNames) {
  EXPECT_EQ(ErrorOf([&] { CopyInputFile("none.txt", dir.File("in1") + "/", Out(), show); }),
            "Сбой копирования файла \"" + dir.File("in1") + "/none.txt\" в файл \"" + Out() + "none.txt\".");
  // A failed copy leaves the output folder as it was, with no empty or partial file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out()), std::filesystem::directory_iterator()), 0);
}

}  // namespace
}  // namespace zavek
