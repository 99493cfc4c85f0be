// The rule tabs made from a loaded metadata: each rule shows the short
// name of the criticality its data set gives the rule's message, by the data
// set's kind (ЭСД or ЭВИ), in every tab of that data set; a rule without a
// message, or with a code the data set does not describe, shows none. Names
// and descriptions come in the windows' UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "Common/system/FileInfoMain.h"
#include "TestSupport.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "platform/FileIO.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "services/ProgramIdentity.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/run/RuleActivityModel.h"

namespace zavek {
namespace {

// The CFG loader of the program for one test, and the sample CFG.
struct TSampleCfg {
  TSampleCfg() {
    SetProgramVersionText(kProgramVersionText);
    InstallMDCreater();
  }
  ~TSampleCfg() {
    SetDefaultMDCreaterFactory(nullptr);
    SetProgramVersionText("0.0.0.0");
  }
  const std::string Path = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
};

TEST(MetadataRuleTabs, EachRuleShowsItsMessagesCriticalityForItsDataSetsKind) {
  TSampleCfg sample;
  const std::string& cfg = sample.Path;
  TMetadataTAMBRIX loaded{GetAppParams()};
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

// A rule switched off in the form reaches the run: the run writes its CFG
// copy from the project and reloads the metadata from it, so the project's
// rule must follow OK as the metadata's does. A rule the CFG leaves neither
// on nor off shows as off and stays off.
TEST(MetadataRuleActivity, ARuleSwitchedOffOnOkStaysOffInTheRunsCopy) {
  TParamsGuard params;
  TSampleCfg sample;
  const std::string& cfg = sample.Path;
  InstallMDSaver();
  TTempFolder dir("zavek_ruleoff");
  TTestProject project;
  TFakeProjectApplication app(&project);
  ASSERT_TRUE(project.LoadMetadataTambrix(cfg, true, false));
  project.BuildMDTambrix();
  TMDOMetadata& md = *project.MDTambrix().Metadata();
  TMDORules& own = md.Datasets().Items(0)->Rules();
  ASSERT_GE(own.GetCount(), 2);
  const std::string off = own.Items(0)->ID, undecided = own.Items(1)->ID;
  ASSERT_EQ(own.Items(0)->IsActive, raActiveOn);
  own.Items(1)->IsActive = raNONE;

  TMetadataRuleActivityModel model(md, &project, {});
  std::vector<TRuleTab> tabs = model.Tabs();
  TRuleTab* ownTab = nullptr;
  for (TRuleTab& t : tabs)
    if (t.OwnRules && t.DataSetId == md.Datasets().Items(0)->Id) ownTab = &t;
  ASSERT_NE(ownTab, nullptr);
  // A data set's tabs come as its own rules, instances, tables, indexes.
  const std::vector<std::string> order = {"DATASET\\RULES", "DATASET\\INSTANCES", "DATASET\\TABLES",
                                          "DATASET\\INDEXES"};
  size_t rank = 0;
  for (const TRuleTab& t : tabs) {
    if (t.External || t.DataSetId != md.Datasets().Items(0)->Id) continue;
    const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), t.Caption) - order.begin());
    EXPECT_GE(at, rank) << t.Caption;
    rank = at;
  }
  EXPECT_EQ(tabs.front().Caption, "DATASET\\RULES");
  std::vector<TRuleItem>& rules = ownTab->Containers[0].Rules;
  ASSERT_EQ(rules[0].Id, off);
  EXPECT_TRUE(rules[0].Active);
  EXPECT_FALSE(rules[1].Active) << "a rule neither on nor off is not shown as on";
  rules[0].Active = false;
  model.Write(tabs);

  // What the run does with the project: its copy, loaded again.
  project.SaveAsCFG(dir.File("mdata.dat"), true);
  TMetadataTAMBRIX run{GetAppParams()};
  ASSERT_TRUE(run.LoadMetadataForDesigned(dir.File("mdata.dat"), true, false, false));
  const TMDORules& copied = run.Metadata()->Datasets().Items(0)->Rules();
  ASSERT_GE(copied.GetCount(), 2);
  EXPECT_EQ(copied.Items(0)->ID, off);
  EXPECT_EQ(copied.Items(0)->IsActive, raActiveOff);
  EXPECT_EQ(copied.Items(1)->ID, undecided);
  EXPECT_EQ(copied.Items(1)->IsActive, raActiveOff);
  // Every other rule keeps its activity.
  for (int32_t k = 2; k < copied.GetCount(); ++k) {
    SCOPED_TRACE(copied.Items(k)->ID);
    EXPECT_EQ(copied.Items(k)->IsActive, own.Items(k)->IsActive);
  }
}


// A data set's tabs stand for its collections: the sample's clients have a
// table and an index without rules, which still get their tabs (showing the
// data set alone); an external index gets a tab of its own only with rules.
TEST(MetadataRuleTabs, EachCollectionOfADataSetHasItsTabEvenWithoutRules) {
  TSampleCfg sample;
  const std::string& cfg = sample.Path;
  TMetadataTAMBRIX loaded{GetAppParams()};
  ASSERT_TRUE(loaded.LoadMetadataForDesigned(cfg, true, false, false));
  TMDOMetadata& md = *loaded.Metadata();
  std::vector<std::string> clients;
  for (const TRuleTab& t : MetadataRuleTabs(md)) {
    if (t.DataSetId != "CLIENTS" || t.External) continue;
    clients.push_back(t.Caption + ":" + std::to_string(t.Containers.size()));
  }
  EXPECT_EQ(clients, (std::vector<std::string>{"DATASET\\RULES:1", "DATASET\\TABLES:0", "DATASET\\INDEXES:0"}));
}

// A data set whose delivery reference ("<name>_KO") holds no files has no
// rule to run: it gets no tab, and with no other tab the form says that the
// operations bring no rules, though the CFG has some.
TEST(MetadataRuleActivity, ADataSetWithoutDeliveredFilesGetsNoTab) {
  TParamsGuard params;
  TSampleCfg sample;
  TTempFolder dir("zavek_rule_nofiles");
  // The clients' delivery named after the data set, as the form looks it up.
  std::string text = ReadWholeFile(sample.Path);
  for (size_t at; (at = text.find("KO_CLIENTS")) != std::string::npos;) text.replace(at, 10, "CLIENTS_KO");
  WriteFileAtomic(dir.File("Named.cfg"), text);
  TTestProject project;
  TFakeProjectApplication app(&project);
  ASSERT_TRUE(project.LoadMetadataTambrix(dir.File("Named.cfg"), true, false));
  project.BuildMDTambrix();
  TMDOMetadata& md = *project.MDTambrix().Metadata();
  TMetadataRuleActivityModel model(md, &project, {});
  std::set<std::string> sets;
  for (const TRuleTab& t : model.Tabs())
    if (!t.External) sets.insert(t.DataSetId);
  EXPECT_FALSE(sets.count("CLIENTS")) << "no file of CLIENTS_KO is linked";
  EXPECT_TRUE(sets.count("ACCOUNTS"));
  EXPECT_TRUE(model.HasOwnRules());
  // Without the project every data set takes part.
  TMetadataRuleActivityModel all(md, nullptr, {});
  bool clients = false;
  for (const TRuleTab& t : all.Tabs()) clients = clients || t.DataSetId == "CLIENTS";
  EXPECT_TRUE(clients);
}

// The rules are compared with the CFG the session was started with; a
// session restored without one compares with the copy the last run wrote.
TEST(MetadataRuleActivity, TheReferenceCfgIsTheSessionsOwnElseTheLastRunsCopy) {
  TTestProject project;
  EXPECT_EQ(RulesReferenceCfg(project), TMDProject::CfgCopyFileName());
  project.MasterStep().SetPathCfg("/cfg/KO_2025.cfg");
  EXPECT_EQ(RulesReferenceCfg(project), "/cfg/KO_2025.cfg");
}

}  // namespace
}  // namespace zavek
