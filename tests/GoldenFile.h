#pragma once
// Golden files: committed bytes of a format that other programs and earlier
// versions read, kept under tests/data/. A test compares a writer's output
// with them byte for byte and reads them back with the reader.
//
// After a deliberate change of a format, run the tests once with
// ZAVEK_UPDATE_GOLDEN=1 in the environment: the files are then rewritten
// from the current writers instead of compared, and the change shows in the
// diff of the commit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileIO.h"

namespace zavek {

// The path of a file under tests/data.
inline std::string TestDataPath(const std::string& relative) {
  return std::string(ZAVEK_TEST_DATA_DIR) + "/" + relative;
}

inline std::string ReadGoldenFile(const std::string& relative) { return ReadWholeFile(TestDataPath(relative)); }

// Where two byte strings first differ, with the bytes around it in
// hexadecimal, for a failure message that fits on a screen.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  auto around = [at](const std::string& s) {
    std::string out;
    const size_t from = at >= 8 ? at - 8 : 0;
    for (size_t i = from; i < s.size() && i < at + 8; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(s[i]));
      out += hex;
    }
    return out;
  };
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ", first difference at byte " + std::to_string(at) + "\n  golden: " + around(expected) +
         "\n  actual: " + around(actual);
}

// The writer's bytes equal the golden file's (or replace it in update mode).
inline void ExpectGoldenBytes(const std::string& relative, const std::string& actual) {
  const std::string path = TestDataPath(relative);
  if (const char* update = std::getenv("ZAVEK_UPDATE_GOLDEN"); update && *update && *update != '0') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileAtomic(path, actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  const std::string expected = ReadWholeFile(path);
  EXPECT_TRUE(expected == actual) << relative << ": " << FirstDifference(expected, actual);
}

}  // namespace zavek
