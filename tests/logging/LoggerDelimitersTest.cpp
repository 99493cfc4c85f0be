/*
 * Checks how the field and row delimiters of the logger files are loaded from a settings file in a
 * folder. Each test calls LoggerDelimitersLoad on its own temporary folder and reads the outcome
 * through L2FieldDelim and L2RowDelim. The delimiters are shared by the whole process, so the
 * teardown loads the default values again.
 */
#include "logging/LoggerDelimiters.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"

namespace zavek {
namespace {

class LoggerDelimitersTest : public ::testing::Test {
 protected:
  void WriteIni(const std::string& name, const std::string& text) {
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // settings are loaded.
    std::ofstream(Folder.Path() + "/" + name, std::ios::binary) << text;
  }
  void TearDown() override {
    // Back to the defaults for the other tests of the executable.
    TTempFolder empty;
    std::ofstream(empty.Path() + "/zavek.ini") << "[TuwMainWindow4]\nLoggerFieldDelim=\\1\nLoggerRowDelim=\\2\n";
    LoggerDelimitersLoad(empty.Path(), false, false);
  }
  TTempFolder Folder;
};

TEST_F(LoggerDelimitersTest, ReadsEscapedDelimitersFromTheSettingsFileInAnyLetterCase) {
  // The key under [Other] comes first and must be ignored, as it belongs to another section. The
  // value \9 is a decimal byte number, here a tab, and the blanks around the equals sign are
  // dropped.
  WriteIni("ZAVEK.INI", "[Other]\nLoggerFieldDelim=x\n[tuwmainwindow4]\nLoggerFieldDelim=\\9\nloggerrowdelim = ;;\n");
  LoggerDelimitersLoad(Folder.Path(), false, false);
  EXPECT_EQ(L2FieldDelim(), "\t");
  EXPECT_EQ(L2RowDelim(), ";;");
}

TEST_F(LoggerDelimitersTest, BatchRunWithItsOwnSettingsKeepsTheDefaults) {
  WriteIni("zavek.ini", "[TuwMainWindow4]\nLoggerFieldDelim=|\n");
  // With both flags set the file's "|" is not taken; with the second one cleared, the same file is
  // read.
  LoggerDelimitersLoad(Folder.Path(), true, true);
  EXPECT_EQ(L2FieldDelim(), "\x01");
  LoggerDelimitersLoad(Folder.Path(), true, false);
  EXPECT_EQ(L2FieldDelim(), "|");
  // The file has no row key, so that delimiter keeps its default while the field delimiter
  // changes.
  EXPECT_EQ(L2RowDelim(), "\x02");
}

TEST_F(LoggerDelimitersTest, EqualDelimitersStopTheProgram) {
  WriteIni("Zavek.Ini", "[TuwMainWindow4]\nLoggerFieldDelim=#\nLoggerRowDelim=#\n");
  const TProgramStopSeen stop = ProgramStopOf([&] { LoggerDelimitersLoad(Folder.Path(), false, false); });
  ASSERT_TRUE(stop.Raised);
  EXPECT_EQ(stop.Caption, "Ошибка контроля служебных параметров.");
  EXPECT_EQ(stop.Text,
            "Разделители строк и полей совпадают. Внесите исправления в zavek.ini в секцию TuwMainWindow4, "
            "параметры LoggerFieldDelim и LoggerRowDelim.");
  EXPECT_NE(stop.ExitCode, 0);
  EXPECT_EQ(L2FieldDelim(), "\x01");  // nothing half-set
}

TEST_F(LoggerDelimitersTest, NoSettingsFileAndEmptyValuesKeepTheDefaults) {
  LoggerDelimitersLoad(Folder.Path(), false, false);
  EXPECT_EQ(L2FieldDelim(), "\x01");
  WriteIni("zavek.ini", "[TuwMainWindow4]\nLoggerFieldDelim=\nLoggerRowDelim=\\2\n");
  LoggerDelimitersLoad(Folder.Path(), false, false);
  EXPECT_EQ(L2FieldDelim(), "\x01");
}

}  // namespace
}  // namespace zavek
