// The program carries both plug-ins: a missing one is restored from the
// program itself, byte for byte, when the statistics are bound.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "reports/FillStatisticsError.h"
#include "services/ProgramIdentity.h"

namespace zavek {
namespace {

TEST(PluginRestore, BindingTheStatisticsRestoresBothPluginsWhenMissing) {
  TTempFolder folder("zavek_plugins");
  SetStatPluginFolder(folder.Path());
  {
    TFillStatisticsError stat(nullptr);
    stat.PathToFile = folder.File("StatInfo.xml");
    EXPECT_STREQ(stat.Operations().SaveAppSettingsSilence("STATINFO"), "");
  }
  SetStatPluginFolder("");
  FreeStatPlugin();
  for (const char* name : {"liborrery.so", "liblantern.so"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(IsExistingFile(folder.File(name)));
    EXPECT_EQ(ReadWholeFile(folder.File(name)), ReadWholeFile(std::string(ZAVEK_PLUGIN_DIR) + "/" + name));
  }
  EXPECT_NE(ReadWholeFile(folder.File("StatInfo.xml")).find("<STATINFO"), std::string::npos);
}

TEST(PluginRestore, BothPluginsCarryTheirOwnVersionNote) {
  for (const char* name : {"liborrery.so", "liblantern.so"})
    EXPECT_EQ(VersionToString(GetFileVersionInfoParts(std::string(ZAVEK_PLUGIN_DIR) + "/" + name)), "1.0.0.0021")
        << name;
}

}  // namespace
}  // namespace zavek
