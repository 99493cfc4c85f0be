// Where the small windows were left, kept in the user's settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ui/presenters/common/FakeServices.h"
#include "TestSupport.h"
#include "ui/presenters/common/FormPlacement.h"

namespace zavek {
namespace {

// The section is the common prefix plus the form's name, which keeps the windows apart within one
// settings store.
TEST(FormPlacement, APlaceSavedComesBackUnderTheFormsOwnSection) {
  test::TMemorySettings settings;
  TFormPlacement memory(settings, "TFormMemoryAvailable");
  EXPECT_EQ(memory.Restore(), std::nullopt);  // never saved: the default place
  // The values are left, top, width, height and maximized. A negative left is a valid place, so it
  // must survive the round trip.
  memory.Save({-20, 35, 430, 160, true});
  // All the values of a place go out with a single flush.
  EXPECT_EQ(settings.Flushes, 1);
  EXPECT_EQ(settings.Values.at("Software\\ZAVEK\\TFormMemoryAvailable/Left"), "-20");
  EXPECT_EQ(memory.Restore(), (TWindowPlace{-20, 35, 430, 160, true}));
  // Another window keeps its own.
  EXPECT_EQ(TFormPlacement(settings, "TFormSelectFileDB").Restore(), std::nullopt);
}

// One unreadable value discards the whole place, not just its own field. Each case saves a valid
// place first and then spoils a single key.
TEST(FormPlacement, AValueThatCannotBeReadLeavesTheDefaultPlace) {
  struct Case {
    const char* key;
    const char* value;
  };
  // Trailing characters, as in 12x, are refused rather than read as 12. A width or height must be
  // above zero, unlike the left edge, and 99999999999 exceeds what a 32-bit integer holds.
  const Case cases[] = {{"Left", "abc"}, {"Top", "12x"}, {"Width", "0"}, {"Height", "-5"}, {"Width", ""},
                        {"Left", "99999999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    test::TMemorySettings settings;
    TFormPlacement place(settings, "TFormSelectFileDB");
    place.Save({10, 20, 300, 200, false});
    settings.Write(place.Section(), c.key, c.value);
    EXPECT_EQ(place.Restore(), std::nullopt);
  }
}

TEST(FormPlacement, ASaveKeepsEveryOtherLineOfTheFileByteForByte) {
  TTempFolder folder("zavek_place");
  const std::string path = folder.File("ZAVEK/ZAVEK.conf");
  std::filesystem::create_directories(folder.File("ZAVEK"));
  const std::string before =
      "; настройки пользователя\r\n"
      "[Unknown]\r\n"
      "LoggerFieldDelim=\\1\\2\\3\r\n"
      "a broken line\r\n"
      "\r\n"
      "[Software\\ZAVEK\\TFormMemoryAvailable]\r\n"
      "Left = 10\r\n"
      "Other=keep\r\n";
  // Binary mode keeps the line ends exactly as written, which a comparison byte for byte depends
  // on.
  std::ofstream(path, std::ios::binary) << before;
  {
    TIniFileSettings settings(path, TIniFileSettings::seUtf8);
    TFormPlacement(settings, "TFormMemoryAvailable").Save({300, 40, 430, 160, false});
  }
  std::stringstream after;
  after << std::ifstream(path, std::ios::binary).rdbuf();
  // The existing Left line changes in place and keeps the spaces around its equals sign, while the
  // missing keys are added at the end of the section. The comment, the broken line and the
  // unrelated keys stay as they were.
  EXPECT_EQ(after.str(),
            "; настройки пользователя\r\n"
            "[Unknown]\r\n"
            "LoggerFieldDelim=\\1\\2\\3\r\n"
            "a broken line\r\n"
            "\r\n"
            "[Software\\ZAVEK\\TFormMemoryAvailable]\r\n"
            "Left = 300\r\n"
            "Other=keep\r\n"
            "Top=40\r\n"
            "Width=430\r\n"
            "Height=160\r\n"
            "Maximized=0\r\n");
  // A second settings object reads the file afresh, so the place comes from the disk and not from
  // the first object's memory.
  TIniFileSettings again(path, TIniFileSettings::seUtf8);
  EXPECT_EQ(TFormPlacement(again, "TFormMemoryAvailable").Restore(), (TWindowPlace{300, 40, 430, 160, false}));
}

}  // namespace
}  // namespace zavek
