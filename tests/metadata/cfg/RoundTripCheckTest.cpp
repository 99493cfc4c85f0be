// The shipped default metadata, read with the program's builders, passes the
// checker's every step without a finding.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDOMetadata.h"

namespace zavek {
namespace {

TEST(RoundTripCheck, TheDefaultMetadataPassesTheCheck) {
  TMDReader reader;
  reader.SetCreaterFactory(&MakeMDCreater);
  TAppParams appParams;
  TMDOMetadata md{appParams};
  const std::string path = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Metadata/Default.cfg";
  ASSERT_EQ(ErrorOf([&] { reader.Read(path, &md, MDIAttrChOffNone, false); }), "(no exception)");
  TMDChecker checker;
  EXPECT_EQ(ErrorOf([&] { checker.Check(&md, false); }), "(no exception)");
  EXPECT_TRUE(checker.CheckErrs().empty());
}

}  // namespace
}  // namespace zavek
