#include "metadata/cfg/ProfileCFG.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Path.h"

namespace zavek {
namespace {

TEST(ProfileCFG, SessionNameIsTheSixthFieldAfterSessionInfo) {
  struct Case {
    const char* name;
    const char* text;
    const char* session;  // UTF-8
  };
  const Case cases[] = {
      {"plain", "# comment\nSESSIONINFO\n\nA;B;C;D;E;Итоги;G\n", "Итоги"},
      {"lower case keyword", "sessioninfo\nA;B;C;D;E;F\n", "F"},
      {"header with a value", "SESSIONINFO;\nA;B;C;D;E;F\n", ""},
      {"last line", "OPERATIONMODES\nSESSIONINFO", ""},
      {"three fields", "SESSIONINFO\nA;B;C\n", ""},
      {"no section", "OPERATIONMODES\n1;2\n", ""},
  };
  TTempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("x.cfg");
    WriteFileAtomic(path, Utf8ToCp1251(c.text));
    EXPECT_EQ(Cp1251ToUtf8(GetCfgSessionName(path)), c.session);
  }
  WriteFileAtomic(dir.File("x.cfg"), Utf8ToCp1251(cases[0].text));
  EXPECT_EQ(Cp1251ToUtf8(CfgDisplayName(dir.File("x.cfg"))), "x.cfg - Итоги");
  EXPECT_EQ(GetCfgSessionName(dir.File("none.cfg")), "");
}

TEST(ProfileCFG, ScanListsCfgFilesInByteOrder) {
  TTempFolder dir;
  for (const char* name : {"b.cfg", "B2.cfg", "a.cfg", "notes.txt"}) WriteFileAtomic(dir.File(name), "x");
  const std::vector<std::string> files = CfgFilesOfFolder(dir.Path());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(ExtractFileName(files[0]), "B2.cfg");
  EXPECT_EQ(ExtractFileName(files[1]), "a.cfg");
  EXPECT_EQ(ExtractFileName(files[2]), "b.cfg");
}

}  // namespace
}  // namespace zavek
