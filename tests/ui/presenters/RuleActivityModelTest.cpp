// The rule tabs made from a loaded metadata: each rule shows the short
// name of the criticality its data set gives the rule's message, by the data
// set's kind (ЭСД or ЭВИ), in every tab of that data set; a rule without a
// message, or with a code the data set does not describe, shows none. Names
// and descriptions come in the windows' UTF-8.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Common/system/FileInfoMain.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "services/ProgramIdentity.h"
#include "ui/presenters/run/RuleActivityModel.h"

namespace zavek {
namespace {

TEST(MetadataRuleTabs, EachRuleShowsItsMessagesCriticalityForItsDataSetsKind) {
  const std::string cfg = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
  SetProgramVersionText(kProgramVersionText);
  InstallMDCreater();
  struct TLoaderBack {
    ~TLoaderBack() {
      SetDefaultMDCreaterFactory(nullptr);
      SetProgramVersionText("0.0.0.0");
    }
  } loaderBack;
  TMetadataTAMBRIX loaded;
  ASSERT_TRUE(loaded.LoadMetadataForDesigned(cfg, true, false, false));
  TMDOMetadata& md = *loaded.Metadata();
  TMDODataset* clients = md.Datasets().Items(0);
  TMDODataset* accounts = md.Datasets().Items(1);
  ASSERT_EQ(clients->Id, "CLIENTS");
  ASSERT_EQ(accounts->Id, "ACCOUNTS");
  // A table's rules raise the same data set's messages; a rule without a
  // message and one whose code nobody describes.
  ASSERT_GT(clients->Tables().GetCount(), 0);
  TMDORules& tableRules = clients->Tables().Items(0)->Rules();
  for (auto [id, code] : {std::pair{"R_T_DATE", 20002}, std::pair{"R_T_NONE", -1}, std::pair{"R_T_LOST", 29999}}) {
    TMDORule* r = tableRules.Add();
    r->ID = id;
    r->ErrorCode = code;
  }

  std::map<std::string, std::string> shown;  // "data set/tab/rule" → column 5
  std::map<std::string, std::string> texts;  // the same → "data set name: description"
  for (const TRuleTab& tab : MetadataRuleTabs(md))
    for (const TRuleContainer& c : tab.Containers)
      for (const TRuleItem& r : c.Rules) {
        shown[tab.DataSetId + "/" + tab.Caption + "/" + r.Id] = r.Critical;
        texts[tab.DataSetId + "/" + tab.Caption + "/" + r.Id] = tab.DataSetName + ": " + r.Description;
      }
  // The metadata's windows-1251 texts reach the window as UTF-8.
  EXPECT_EQ(texts["CLIENTS/DATASET\\RULES/R_CL_NAME"], "Сведения о клиентах: Не указано наименование клиента");

  struct Case {
    const char* rule;
    const char* critical;
  };
  const Case cases[] = {
      // ЭСД: the first level of each message.
      {"CLIENTS/DATASET\\RULES/R_CL_NAME", "СН"},
      {"CLIENTS/DATASET\\RULES/R_CL_DATE", "П"},
      {"CLIENTS/DATASET\\TABLES/R_T_DATE", "П"},
      {"CLIENTS/DATASET\\TABLES/R_T_NONE", ""},
      {"CLIENTS/DATASET\\TABLES/R_T_LOST", ""},
      // ЭВИ: the third.
      {"ACCOUNTS/DATASET\\RULES/R_AC_NEG", "Н"},
      {"ACCOUNTS/DATASET\\RULES/R_AC_BIG", "П"},
      {"ACCOUNTS/DATASET\\RULES/R_AC_CL", "СН"},
      {"ACCOUNTS/DATASET\\RULES/R_AC_ACC", "СН3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(shown.count(c.rule));
    EXPECT_EQ(shown[c.rule], c.critical);
  }
}

}  // namespace
}  // namespace zavek
