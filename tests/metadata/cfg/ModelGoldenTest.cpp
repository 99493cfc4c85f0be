#include <gtest/gtest.h>

#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/ModelDump.h"
#include "metadata/cfg/ReaderTestSupport.h"
#include "metadata/model/MDOMetadata.h"

namespace zavek {
namespace {

// Every member the fixtures set, as built; a change of any builder shows in
// the diff of these files.
TEST(CfgModelGolden, FixturesBuildTheReviewedModels) {
  struct Case {
    const char* cfg;
    const char* golden;
  };
  const Case cases[] = {
      {"metadata/cfg/full31.cfg", "metadata/cfg/full31.model.txt"},
      {"metadata/cfg/early13.cfg", "metadata/cfg/early13.model.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg);
    TReadFixture f;
    f.Reader.SetCreaterFactory(&MakeMDCreater);
    ASSERT_TRUE(f.ReadFile(TestDataPath(c.cfg))) << f.Error;
    ExpectGoldenBytes(c.golden, DumpMetadataModel(*f.Target()));
  }
}

}  // namespace
}  // namespace zavek
