// CFG files read by the facade and checked as a load and a re-check do: a
// complete file and the program's default metadata pass in every work mode,
// and files spoilt section by section give the golden reports.
#include <gtest/gtest.h>

#include "CheckerTestSupport.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

using namespace checkertest;

const std::string kDefaultCfg = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Metadata/Default.cfg";

// A facade whose reader builds the whole structure and whose loads run the
// program's checkers.
struct TCheckedFacade {
  TCapturedLog Log;
  TWorkMode AppParams;
  TMetadataTAMBRIX MD{AppParams};
  TScopedInstall<TMDCheckerFactory> Before{&SetMDCheckerFactory, nullptr};
  explicit TCheckedFacade(TAppMode mode) : AppParams(mode) {
    InstallMDChecker();
    MD.MDR().SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *md));
    });
  }
};

TEST(CheckerFixtures, CompleteFilesPassInEveryWorkModeTwice) {
  for (const std::string& path : {TestDataPath("metadata/cfg/check/complete.cfg"), kDefaultCfg}) {
    for (TAppMode m : {apmZAVEKKO, apmZAVEKOLM, apmZAVEKTORV}) {
      SCOPED_TRACE(path + " mode " + std::to_string(m));
      TCheckedFacade f(m);
      for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(f.MD.CheckMetadata(path, m != apmZAVEKKO, true, true)) << f.MD.CheckStringError();
        EXPECT_TRUE(f.MD.LoadMetadataForDesigned(path, false, true, false));
      }
    }
  }
}

TEST(CheckerFixtures, SpoiltSectionsGiveTheGoldenReports) {
  for (const char* name : {"datasets", "lists", "external", "operations"}) {
    SCOPED_TRACE(name);
    TCheckedFacade f(apmZAVEKOLM);
    EXPECT_FALSE(f.MD.CheckMetadata(TestDataPath(std::string("metadata/cfg/check/") + name + ".cfg"), false, true, true));
    ExpectGoldenBytes(std::string("metadata/cfg/check/") + name + ".report", f.MD.CheckStringError());
  }
}

}  // namespace
}  // namespace zavek
