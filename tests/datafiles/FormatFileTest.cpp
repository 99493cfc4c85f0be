/*
 * Pins the tables that describe the enumFormatFile values and the path from a file name to a
 * format: FileNameExtension cuts off the extension and StringToEnumFormatFile maps it to a value.
 */
#include "datafiles/FormatFile.h"

#include <gtest/gtest.h>

#include <string>

namespace zavek {
namespace {

// Row i must describe value i. A value inserted into the middle of the enum without its row fails
// here.
TEST(FormatFile, TablesHaveOneRowPerValueInOrder) {
  ASSERT_EQ(enumFormatFileInfos().size(), 5u);
  ASSERT_EQ(DTFormatByFormatFileKOInfos().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(enumFormatFileInfos()[i].Kind, static_cast<enumFormatFile>(i));
    EXPECT_EQ(DTFormatByFormatFileKOInfos()[i].FormatFile, static_cast<enumFormatFile>(i));
  }
  EXPECT_STREQ(FormatFileInfo(ffXML).Code, ".XML");
  EXPECT_STREQ(FormatFileInfo(ffUNKNOWN).Note, "UNKNOWN");
  EXPECT_STREQ(DTFormatByFormatFile(ffDBF).TimeFormat, "yyyymmddhh:nn:ss.zzz");
  EXPECT_STREQ(DTFormatByFormatFile(ffTXT).DtTmFormat, "dd.mm.yyyy hh:nn:ss.zzz");
}

TEST(FormatFile, ExtensionGivesTheFormatIgnoringCase) {
  // No extension at all is ffNONE, while an unrecognized one is ffUNKNOWN. The dot is part of the
  // match, so "TXT" is not recognized.
  struct Case { const char* ext; enumFormatFile kind; } cases[] = {
      {".csv", ffTXT}, {".Txt", ffTXT}, {".XML", ffXML}, {".dbf", ffDBF}, {"", ffNONE}, {".ZIP", ffUNKNOWN},
      {".", ffUNKNOWN}, {"TXT", ffUNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(StringToEnumFormatFile(c.ext), c.kind);
  }
}

TEST(FormatFile, ExtensionIsTakenFromTheNameNotTheFolder) {
  // Both kinds of slash end the folder part, and the last dot of the name counts: "f.tar.gz" gives
  // ".gz".
  struct Case { const char* name; const char* ext; } cases[] = {
      {"/data/a.b/file", ""}, {"/data/file.xml", ".xml"}, {"C:\\d.x\\f", ""}, {"f.tar.gz", ".gz"}, {"noext", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(FileNameExtension(c.name)), c.ext);
  }
}

}  // namespace
}  // namespace zavek
