// The sample delivery's CFG, read by the real facade and checked as a load
// does: it must pass in every work mode, and the model it builds must hold
// the data sets, checks, index, merge and table the sample's fault list and
// the batch run count on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SampleSupport.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOTables.h"

#include "platform/Cp1251.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

const std::string kSampleDir = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample";
const std::string kSampleCfg = kSampleDir + "/Sample.cfg";


std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

TEST(SampleCfg, PassesTheCheckerInEveryWorkMode) {
  for (TAppMode m : {apmZAVEKKO, apmZAVEKOLM, apmZAVEKTORV}) {
    SCOPED_TRACE(m);
    TCheckedFacade f(m);
    EXPECT_TRUE(f.MD.CheckMetadata(kSampleCfg, m != apmZAVEKKO, true, true)) << U(f.MD.CheckStringError());
    EXPECT_TRUE(f.MD.LoadMetadataForDesigned(kSampleCfg, false, true, false)) << U(f.MD.CheckStringError());
  }
}

TEST(SampleCfg, BuildsTheModelTheFaultListCountsOn) {
  TCheckedFacade f(apmZAVEKOLM);
  ASSERT_TRUE(f.MD.LoadMetadataForDesigned(kSampleCfg, false, true, false)) << U(f.MD.CheckStringError());
  const TMDOMetadata& md = *f.MD.Metadata();

  ASSERT_EQ(md.Datasets().GetCount(), 3);
  const TMDODataset& clients = *md.Datasets().Items(0);
  const TMDODataset& accounts = *md.Datasets().Items(1);
  EXPECT_EQ(clients.Id, "CLIENTS");
  EXPECT_EQ(accounts.Id, "ACCOUNTS");
  EXPECT_EQ(md.Datasets().Items(2)->Id, "RATES");

  // The value checks the generator plants faults against.
  const TMDODatasetField* kind = clients.Fields().FieldByID("KIND");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->SetLegalValue.size(), 3u);
  const TMDODatasetField* status = clients.Fields().FieldByID("STATUS");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->NeDopZnach, (std::vector<std::string>{"X", "Z"}));
  EXPECT_EQ(clients.Fields().FieldByID("INN")->MaskDopust, "#{10}|#{12}");
  EXPECT_EQ(accounts.Fields().FieldByID("CURR")->SetLegalValue, (std::vector<std::string>{"RUB", "USD", "EUR"}));

  // Rule messages of every criticality a CFG may give: warning, continue,
  // reject the record, stop the operation.
  std::vector<int> levels;
  for (int d = 0; d < md.Datasets().GetCount(); ++d) {
    const TMDOErrors& errors = md.Datasets().Items(d)->Errors();
    for (const auto& e : errors.Items()) levels.push_back(static_cast<int>(e->CriticalESD()));
  }
  for (int level = 0; level <= 3; ++level)
    EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end()) << "criticality " << level;

  ASSERT_EQ(clients.Indexes().GetCount(), 1);
  EXPECT_EQ(clients.Indexes().Items(0)->Id, "IDX_CLIENT");
  ASSERT_EQ(clients.Tables().GetCount(), 1);
  EXPECT_EQ(clients.Tables().Items(0)->Id, "T_KIND");

  ASSERT_EQ(md.DatasetsKO().GetCount(), 3);
  ASSERT_EQ(md.FileSettings().GetCount(), 3);
  const char* masks[] = {"CL_!1(#{8}).XML", "ACC_!1(#{8}).TXT", "RT_!1(#{8}).DBF"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(md.FileSettings().Items(i)->FileMask, masks[i]);

  ASSERT_EQ(md.Operations().GetCount(), 4);
  EXPECT_EQ(md.Operations().Items(0)->TypeOperation, toCONV);
  const TMDOOperation& merge = *md.Operations().Items(1);
  EXPECT_EQ(merge.TypeOperation, toJOIN);
  ASSERT_EQ(merge.IndexLinks().GetCount(), 1);
  EXPECT_EQ(merge.IndexLinks().Items(0)->DatasetKO1Id, "KO_ACCOUNTS");
  EXPECT_EQ(merge.IndexLinks().Items(0)->DatasetKO2IndexId, "KIDX_CLIENT");
  EXPECT_EQ(md.Operations().Items(2)->TypeOperation, toCONV);
  // The next day's rates, whose file the delivery lacks.
  EXPECT_EQ(md.Operations().Items(3)->TypeOperation, toCONV);
}

}  // namespace
}  // namespace zavek
