// The application object's project over the control project: what a batch
// run and the start-up ask of it, on real files.
#include "app/MDAppProject.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "vocabulary/Exceptions.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

TEST(MDAppProject, LoadsTheCfgForARunWithTheFullCheck) {
  TParamsGuard params;
  TTempFolder dir("zavek_mdapp");
  const std::string cfg = dir.File("broken.cfg");
  WriteFileAtomic(cfg, "not a metadata file");
  TMDAppProject project;
  // A run's load checks fully: an unreadable CFG raises instead of giving
  // false.
  EXPECT_THROW(project.LoadMetadataTambrix(cfg), TErrorLoadCFGException);
  EXPECT_EQ(project.Project().MetadataFileName(), "");
}

TEST(MDAppProject, OperationModesLoadFromTheirFileAndADamagedFileIsReported) {
  TTempFolder dir("zavek_mdapp");
  const std::string file = dir.File("OperationModes.xml");
  TMDAppProject project;
  EXPECT_TRUE(project.LoadOperationModes(file)) << "a missing file is no failure";

  TMDAppProject saved;
  saved.Project().OperationModes().MaxErrors = 77;
  SaveModelToXmlFile(file, saved.Project().OperationModes());
  EXPECT_TRUE(project.LoadOperationModes(file));
  EXPECT_EQ(project.Project().OperationModes().MaxErrors, 77);

  WriteFileAtomic(file, "<TMDOperationModes><MaxErrors>1");
  EXPECT_FALSE(project.LoadOperationModes(file));
}

TEST(MDAppProject, TheCfgCopyIsTheProjectsOwnRows) {
  TTempFolder dir("zavek_mdapp");
  TMDAppProject project;
  project.SaveAsCFG(dir.File("mdata.dat"));
  const std::string copy = ReadWholeFile(dir.File("mdata.dat"));
  EXPECT_NE(copy.find("OPERATIONMODES\r\n" + project.Project().OperationModes().ResultRow() + "\r\n"),
            std::string::npos)
      << copy;
  EXPECT_EQ(project.ProjectFileName(), "Project.xml");
}

}  // namespace
}  // namespace zavek
