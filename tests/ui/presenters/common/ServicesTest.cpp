// The presenters' own services: the settings files a window saves into, and
// the manual clock the tests move.
#include "ui/presenters/common/PresenterServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ui/presenters/common/FakeServices.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// A window's save changes its own key and nothing else: the delimiters'
// escapes, the comment, the unknown section and the line ends stay byte for
// byte, and Cyrillic reaches "zavek.ini" as windows-1251.
TEST(Settings, AWindowSaveKeepsEveryOtherLineByteForByte) {
  TTempFolder dir("settings");
  const std::string path = dir.File("zavek.ini");
  const std::string original =
      "; the user's note\r\n[TuwMainWindow4]\r\nLoggerFieldDelim=\\1\\2\\3\r\nLoggerRowDelim=\\4\r\n\r\n"
      "[Plugin.Unknown]\r\nKey=%PATH%\\x\r\n";
  std::ofstream(path, std::ios::binary) << original;
  TIniFileSettings settings(path, TIniFileSettings::seCp1251);
  EXPECT_EQ(settings.Read("TuwMainWindow4", "LoggerFieldDelim").value_or(""), "\\1\\2\\3");
  settings.Write("TuwMainWindow4", "VisualStyle", "Windows");
  settings.Write("TuwMainWindow4", "LastOpenDir", "C:\\Данные");
  settings.Flush();
  std::string expected = original;
  expected.insert(expected.find("\r\n\r\n[Plugin") + 2,
                  "VisualStyle=Windows\r\nLastOpenDir=" + Utf8ToCp1251("C:\\Данные") + "\r\n");
  EXPECT_EQ(ReadWholeFile(path), expected);
  EXPECT_EQ(TIniFileSettings(path, TIniFileSettings::seCp1251).Read("tuwmainwindow4", "LASTOPENDIR").value_or(""),
            "C:\\Данные");
  // Nothing written, nothing saved.
  std::filesystem::remove(path);
  TIniFileSettings untouched(path, TIniFileSettings::seCp1251);
  untouched.Read("A", "b");
  untouched.Flush();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Settings, TheUsersFileIsMadeWithItsFolderAndKeepsUtf8) {
  TTempFolder dir("settings");
  const std::string path = dir.File("ZAVEK/ZAVEK.conf");
  TIniFileSettings user(path, TIniFileSettings::seUtf8);
  user.Write("Software\\ZAVEK\\ReservedError\\SettingsTreeLst1", "Ширина", "640");
  user.Flush();
  EXPECT_EQ(ReadWholeFile(path), "[Software\\ZAVEK\\ReservedError\\SettingsTreeLst1]\nШирина=640\n");
}

TEST(ManualClock, TimersFireOnlyWhenTheTimeMovesAndStopWithinTheirTick) {
  test::TManualClock clock;
  int ticks = 0;
  IScheduler::TTimerId id = 0;
  id = clock.Start(std::chrono::milliseconds(1000), [&] {
    if (++ticks == 3) clock.Stop(id);
  });
  const auto start = clock.Now();
  clock.Advance(std::chrono::milliseconds(999));
  EXPECT_EQ(ticks, 0);
  clock.Advance(std::chrono::milliseconds(10000));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock.RunningTimers(), 0);
  EXPECT_EQ(clock.Now() - start, std::chrono::milliseconds(10999));
}

}  // namespace
}  // namespace zavek
