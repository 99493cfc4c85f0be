// Which start modes hand over to the window program: a silent batch run
// never does, so it needs no display.
#include "app/WindowProgram.h"

#include <gtest/gtest.h>

#include "services/AppParams.h"

namespace zavek {
namespace {

TEST(WindowProgram, EveryStartModeButTheSilentBatchNeedsWindows) {
  struct Case {
    const char* what;
    bool Auto, Silent, Embedding, CfgEdit, Consilens;
    TWindowMode mode;
  };
  const Case cases[] = {
      {"plain start", false, false, false, false, false, wmInteractive},
      {"-AUTO -SILENT", true, true, false, false, false, wmNone},
      {"-AUTO", true, false, false, false, false, wmAutoWindow},
      {"-LCE file", false, false, false, true, false, wmCfgEdit},
      {"-CONSILENS", false, false, false, false, true, wmConsilens},
      {"Embedding -SILENT", false, true, true, false, false, wmEmbedding},
      {"-AUTO Embedding", true, true, true, false, false, wmEmbedding},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAppParams p;
    p.ExecAUTO = c.Auto;
    p.ModeSilent = c.Silent;
    p.Embedding = c.Embedding;
    p.isCfgEdit = c.CfgEdit;
    p.CfgNameToEdit = c.CfgEdit ? "a.cfg" : "";
    p.ControlSilens = c.Consilens;
    EXPECT_STREQ(WindowModeName(WindowModeOf(p)), WindowModeName(c.mode));
  }
  // "-LCE" without a file is the plain start.
  TAppParams p;
  p.isCfgEdit = true;
  EXPECT_EQ(WindowModeOf(p), wmInteractive);
}

}  // namespace
}  // namespace zavek
