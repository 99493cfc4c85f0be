// The program carries both plug-ins, so that a missing one is restored from
// the program itself, byte for byte.
#include <gtest/gtest.h>

#include <string.h>

#include "platform/FileIO.h"
#include "platform/Path.h"

namespace zavek {
namespace {

TEST(PluginRestore, TheProgramCarriesBothPluginsByteForByte) {
  const std::string program = ReadWholeFile(ZAVEK_EXE_PATH);
  for (const char* name : {"liborrery.so", "liblantern.so"}) {
    SCOPED_TRACE(name);
    const std::string plugin = ReadWholeFile(ExtractFilePath(ZAVEK_EXE_PATH) + name);
    ASSERT_GT(plugin.size(), 1000u);
    EXPECT_NE(::memmem(program.data(), program.size(), plugin.data(), plugin.size()), nullptr);
  }
}

}  // namespace
}  // namespace zavek
