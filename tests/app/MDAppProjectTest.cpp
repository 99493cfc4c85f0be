// The application object's project over the control project: what a batch
// run and the start-up ask of it, on real files.
#include "app/MDAppProject.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "project/MasterStepStatus.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "vocabulary/Exceptions.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

TEST(MDAppProject, LoadsTheCfgForARunWithTheFullCheck) {
  TParamsGuard params;
  TTempFolder dir("zavek_mdapp");
  const std::string cfg = dir.File("broken.cfg");
  WriteFileAtomic(cfg, "not a metadata file");
  TAppParams runParams;
  TMDAppProject project(runParams);
  // A run's load checks fully: an unreadable CFG raises instead of giving
  // false.
  EXPECT_THROW(project.LoadMetadataTambrix(cfg), TErrorLoadCFGException);
  EXPECT_EQ(project.Project().MetadataFileName(), "");
}

TEST(MDAppProject, OperationModesLoadFromTheirFileAndADamagedFileIsReported) {
  TTempFolder dir("zavek_mdapp");
  const std::string file = dir.File("OperationModes.xml");
  TAppParams runParams;
  TMDAppProject project(runParams);
  EXPECT_TRUE(project.LoadOperationModes(file)) << "a missing file is no failure";

  TMDAppProject saved(runParams);
  saved.Project().OperationModes().MaxErrors = 77;
  SaveModelToXmlFile(file, saved.Project().OperationModes());
  EXPECT_TRUE(project.LoadOperationModes(file));
  EXPECT_EQ(project.Project().OperationModes().MaxErrors, 77);

  WriteFileAtomic(file, "<TMDOperationModes><MaxErrors>1");
  EXPECT_FALSE(project.LoadOperationModes(file));
}

// The session names the CFG the wizard step chose, with its SHA-512 digest,
// once the project has data sets to check and no CFG named yet; the
// metadata takes the name as its loaded file.
TEST(MDAppProject, TheSessionNamesTheWizardsCfgWithItsDigest) {
  TTempFolder dir("zavek_mdapp");
  const std::string cfg = dir.File("Sample.cfg");
  WriteFileAtomic(cfg, "abc");
  const std::string abc512 =
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
      "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
  TAppParams runParams;
  TMDAppProject project(runParams);
  TMDProject& p = project.Project();
  p.MasterStep().SetPathCfg(cfg);
  project.NameSessionCfg();
  EXPECT_EQ(p.SessionInfo().CFGName, "") << "no data sets: nothing to name";
  p.AddNewDatasetBase();
  p.AddNewDatasetKO();
  project.NameSessionCfg();
  EXPECT_EQ(p.SessionInfo().CFGName, cfg);
  EXPECT_EQ(p.SessionInfo().HashValue, abc512);
  project.GiveSessionCfgToMetadata();
  EXPECT_EQ(p.MDTambrix().FileNameLoaded(), cfg);
  // A session that names its CFG keeps it.
  p.MasterStep().SetPathCfg(dir.File("other.cfg"));
  project.NameSessionCfg();
  EXPECT_EQ(p.SessionInfo().CFGName, cfg);
}

TEST(MDAppProject, TheCfgCopyIsTheProjectsOwnRows) {
  TTempFolder dir("zavek_mdapp");
  TAppParams runParams;
  TMDAppProject project(runParams);
  project.SaveAsCFG(dir.File("mdata.dat"));
  const std::string copy = ReadWholeFile(dir.File("mdata.dat"));
  EXPECT_NE(copy.find("OPERATIONMODES\r\n" + project.Project().OperationModes().ResultRow() + "\r\n"),
            std::string::npos)
      << copy;
  EXPECT_EQ(project.ProjectFileName(), "Project.xml");
}

}  // namespace
}  // namespace zavek
