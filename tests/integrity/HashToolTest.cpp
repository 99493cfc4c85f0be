// The exchange with the hash tool: the reading rule of the result file, the
// real tool through the routine every caller shares, and a stop that ends a
// tool still running.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"
#include "integrity/HashTool.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

const std::string kM1 = "012345678901234567890123456789012345678901234567890123456789012";
const std::string kM1Gost256 = "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500";

// Builds n numbered groups, so that their order can be recognised in the result: Groups(2) is
// A1000000A2000000. A group is eight characters wide up to number 9 and nine from 10 on.
std::string Groups(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "A" + std::to_string(i) + std::string(6, '0') ;
  return s;
}

TEST(HashValueFromLine, TakesGroupsFromTheEndAndNeverTheHeader) {
  struct Case {
    std::string line;
    std::string value;
  };
  std::string reversed8, reversed7;
  // The expected value has the groups in reverse, the last group of the line first, while the
  // characters within a group keep their order.
  for (int i = 8; i >= 1; --i) reversed8 += "A" + std::to_string(i) + std::string(6, '0');
  for (int i = 7; i >= 1; --i) reversed7 += "A" + std::to_string(i) + std::string(6, '0');
  const Case cases[] = {
      {"HHHHHHHH" + Groups(8), reversed8},           // 72 characters: 64
      {"HHHHHHHHxxxxxx" + Groups(7), reversed7},     // 70: 7 groups, 14 unused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HashValueFromLine(c.line), c.value);
  }
  // Here the size alone is compared, since groups 10 to 16 are nine characters wide. The 135
  // characters behind the header hold sixteen full groups of eight, which gives 128.
  EXPECT_EQ(HashValueFromLine("HHHHHHHH" + Groups(16)).size(), 128u);
  // 62 characters are refused with an exception; no shortened value is returned.
  EXPECT_EQ(ErrorOf([] { HashValueFromLine(std::string(62, 'A')); }), "Длина контрольной суммы слишком короткая");
}

TEST(ReadHashResultFile, MissingFileAndOneLineFile) {
  TTempFolder dir;
  EXPECT_EQ(ErrorOf([&] { ReadHashResultFile(dir.File("none.sum")); }),
            "Файл \"" + dir.File("none.sum") + "\" с результатами расчета не найден.");
  WriteFileAtomic(dir.File("one.sum"), "only the name\r\n");
  std::string name;
  // A file with one line gives its name and an empty value without raising, so a caller must check
  // for the empty value. The line end "\r\n" is not part of the name.
  EXPECT_EQ(ReadHashResultFile(dir.File("one.sum"), &name), "");
  EXPECT_EQ(name, "only the name");
}

TEST(HashToolSwitch, OnlyTheTwoLengths) {
  // The two switches differ in letter case alone, so changing the case of one would select the
  // other length.
  EXPECT_EQ(HashToolSwitch(hsLEN256), "/G");
  EXPECT_EQ(HashToolSwitch(hsLEN512), "/g");
  for (enumHashSumLEN len : {hsLenNONE, hsLenUNKNOWN})
    EXPECT_EQ(ErrorOf([&] { HashToolSwitch(len); }), "Не корректный тип для определения госта для расчета хэша");
}

TEST(ToolFileHashTool, StandardMessageThroughTheRealToolLeavesNoFolder) {
  TTempFolder dir;
  const std::string temp = dir.File("Temp/");
  std::filesystem::create_directories(temp);
  WriteFileAtomic(dir.File("m1.txt"), kM1);
  TToolFileHashTool tool(ZAVEK_TALLYX_PATH, temp);
  // Here 0 selects the 256-bit hash and 1 the 512-bit one, 128 hexadecimal characters. Other
  // numbers, such as 7 below, raise.
  EXPECT_EQ(tool.CalcFileHashByTool(dir.File("m1.txt"), 0), kM1Gost256);
  EXPECT_EQ(tool.CalcFileHashByTool(dir.File("m1.txt"), 1).size(), 128u);
  EXPECT_TRUE(std::filesystem::is_empty(temp));
  EXPECT_EQ(ErrorOf([&] { tool.CalcFileHashByTool(dir.File("m1.txt"), 7); }),
            "Не корректный тип для определения госта для расчета хэша");
  // The folder is checked again because the refused call must leave nothing behind either.
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST(RunHashTool, MissingToolIsAStartFailureWithTheCommandLine) {
  TTempFolder dir;
  // The number 3 goes in front of the list and result file names, 3tallyx.lst and 3hash_all.sum,
  // which keeps calls that share a folder apart. The null pointer at the end means that there is
  // no stop flag.
  THashToolCall call{dir.File("no-tool"), dir.Path() + "/", 3, dir.File("x"), hsLEN256, nullptr};
  std::string value;
  const std::string error = ErrorOf([&] { RunHashTool(call, value); });
  // Compares the beginning only: after the error number 2, the system's "no such file", comes a
  // message text that can differ between systems.
  EXPECT_EQ(error.rfind("Сбой выполнения процесса \"\"" + dir.File("no-tool") + "\" -F \"" + dir.Path() +
                            "/3tallyx.lst\" \"" + dir.Path() + "/3hash_all.sum\" \"/G\"\". 2 - ",
                        0),
            0u)
      << error;
}

TEST(RunHashTool, StopEndsASlowToolAtOnce) {
  TTempFolder dir;
  const std::string tool = dir.File("slow");
  WriteFileAtomic(tool, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(tool.c_str(), 0755);
  std::atomic<bool> stop{false};
  // The call holds a pointer to the flag, so stop must live until RunHashTool returns.
  THashToolCall call{tool, dir.Path() + "/", 0, dir.File("x"), hsLEN256, &stop};
  std::thread stopper([&] {
    // The delay gives the tool time to start, so the stop meets a running process and not one yet
    // to be launched.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // A value from before shows that a stopped run empties the result and doesn't leave the old one
  // standing.
  std::string value = "old";
  EXPECT_FALSE(RunHashTool(call, value));
  // Joined before anything can leave the test: destroying a thread that is still joinable would
  // end the whole program.
  stopper.join();
  EXPECT_EQ(value, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace zavek
