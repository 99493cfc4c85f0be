/*
 * Reads file information for files made in a temporary folder and compares name parts, size,
 * attributes and dates with known values. Dates are day numbers with the time as a fraction, in
 * which 25569 is 1 January 1970. Time zone and program version are state of the whole process, so
 * the fixture sets both before each test and puts the zone back afterwards.
 */
#include "Common/system/FileInfoMain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// Runs a test in UTC so that file times have known local values.
class FileInfoMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    // Copied into a string, since the setenv call below may invalidate the pointer from getenv.
    // The flag keeps an unset variable apart from an empty one.
    FOldTz = tz ? tz : "";
    FHadTz = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    SetProgramVersionText("0.0.0.0");
  }
  void TearDown() override {
    if (FHadTz) setenv("TZ", FOldTz.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  std::string File(const std::string& name, const std::string& text = "") {
    const std::string p = FFolder.File(name);
    std::ofstream(p) << text;
    return p;
  }
  TTempFolder FFolder{"zavek-fileinfo"};

 private:
  std::string FOldTz;
  bool FHadTz = false;
};

TEST_F(FileInfoMainTest, MissingFileHasNamePartsButDoesNotExist) {
  // The folder "sub" is never created: the name parts come from the path text alone, and the
  // extension starts at the last dot.
  const auto info = ReadFullFileInfo(FFolder.File("sub/report.final.XML"));
  EXPECT_FALSE(info->Exists);
  EXPECT_EQ(info->Name, "report.final.XML");
  EXPECT_EQ(info->Extension, ".XML");
  EXPECT_EQ(info->NameNoExt, "report.final");
  EXPECT_EQ(info->Path, FFolder.Path() + "/sub/");
  EXPECT_EQ(info->ShortPath, info->Path);
  EXPECT_EQ(info->Drive, "");
  EXPECT_EQ(info->AssociatedFile, "Zavek.exe 0.0.0.0 x64");
}

TEST_F(FileInfoMainTest, ExistingFileSizeTimesAndAttributes) {
  const std::string p = File(".hidden.dat", "12345");
  // The modification time is 86400 + 43200 seconds, one and a half days after the start of 1970,
  // plus half a second. That gives 25569 + 1.5 + 0.5 / 86400 below.
  const struct timespec times[2] = {{86400 * 2 + 1, 0}, {86400 + 43200, 500000000}};  // atime, mtime
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  ASSERT_EQ(chmod(p.c_str(), 0444), 0);
  TFileInfoMain info;
  // A caller's object is filled and its own address returned; the other tests pass none and use
  // the returned one.
  EXPECT_EQ(ReadFullFileInfo(p, &info), &info);
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(info.Size, 5);
  EXPECT_TRUE(info.Attributes.ReadOnly);
  EXPECT_TRUE(info.Attributes.Hidden);
  EXPECT_FALSE(info.Attributes.System);
  EXPECT_DOUBLE_EQ(info.ModifyDate, 25569.0 + 1.5 + 0.5 / 86400);
  EXPECT_DOUBLE_EQ(info.LastAccessDate, 25569.0 + 2 + 1.0 / 86400);
  EXPECT_GT(info.CreateDate, 25569.0 + 3);  // made now
  EXPECT_EQ(info.AssociatedFile, "");
}

TEST_F(FileInfoMainTest, AssociatedProgramOnlyForXml) {
  SetProgramVersionText("1.2.3.4");
  struct Case { const char* ext; const char* out; };
  const Case cases[] = {
      {".xml", "Zavek.exe 1.2.3.4 x64"},
      {".XmL", "Zavek.exe 1.2.3.4 x64"},
      {"", ""},      // no extension is no file class of ours
      {".xm", ""},
      {".xmls", ""},
      {".txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(GetAssociatedFile(c.ext), c.out);
  }
  EXPECT_EQ(ReadFullFileInfo(File("prog.EXE"))->AssociatedFile, "");
}

TEST_F(FileInfoMainTest, FileTimeBeyondTheCalendarIsRefused) {
  EXPECT_DOUBLE_EQ(FileTime2DateTime({0, 0}), 25569.0);
  try {
    // The first second of year 10000 in UTC, just past the last year the calendar accepts.
    FileTime2DateTime({253402300800, 0});  // 01.01.10000
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Ошибка в FileTime2DateTime().\r\nНеверные аргументы для функции EncodeDate(Year=10000, Month=1, "
                 "Day=1).");
  }
}

}  // namespace
}  // namespace zavek
