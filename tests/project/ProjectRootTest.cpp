#include "project/Project.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport.h"
#include "project/DataSet.h"
#include "project/base/Exceptions.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

TMDDataSet& AddDataSet(TMDProject& project, const std::string& name) {
  project.ListDS().Add(std::make_unique<TMDDatasetBase>());
  auto* ds = static_cast<TMDDataSet*>(project.ListDS().Items(project.ListDS().Count() - 1));
  ds->SetMDName(name);
  return *ds;
}

TEST(ProjectRoot, VirtualDataSetNamesFillTheFirstGap) {
  TMDProject project;
  EXPECT_EQ(project.GenVirtualDSName(), "VDATASET001");
  AddDataSet(project, "VDATASET001");
  AddDataSet(project, "VDATASET003");
  EXPECT_EQ(project.GenVirtualDSName(), "VDATASET002");
}

TEST(ProjectRoot, DataSetsAreFoundByIdentifierOrName) {
  TMDProject project;
  TMDDataSet& accounts = AddDataSet(project, "ACCOUNTS");
  EXPECT_EQ(project.FindDS(accounts.Id()), &accounts);
  EXPECT_EQ(project.FindDS("ACCOUNTS"), nullptr);
  EXPECT_EQ(project.FindDSByMDName("ACCOUNTS"), &accounts);
  EXPECT_EQ(project.FindDSIndexByMDName("accounts"), -1);
}

TEST(ProjectRoot, AnUnreadableCfgNamesTheFileAndTheLog) {
  TParamsGuard params;
  TTempFolder dir("zavek_root");
  const std::string cfg = dir.File("broken.cfg");
  std::ofstream(cfg, std::ios::binary) << "not a metadata file";
  struct Case {
    bool batch;
    std::string message;
  };
  const Case cases[] = {
      {false, "Произошел сбой загрузки файла метаданных\r\n" + cfg + ".\r\nПодробная информация размещена в zavek.log."},
      {true, ""},  // the inner message alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch);
    GetAppParams().ExecAUTO = c.batch;
    GetAppParams().LogUndepSave = false;
    TMDProject project;
    bool threw = false;
    try {
      project.LoadMetadataTambrix(cfg, false, true);
    } catch (const TErrorLoadCFGException& e) {
      threw = true;
      if (!c.batch)
        EXPECT_EQ(std::string(e.what()), c.message);
      else
        EXPECT_EQ(std::string(e.what()).find("Произошел сбой"), std::string::npos);
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(project.MetadataFileName(), "");
    EXPECT_EQ(project.HashCfgFileInClass(), "");
    EXPECT_FALSE(GetAppParams().LogUndepSave) << "restored after the load";
  }
}

}  // namespace
}  // namespace zavek
