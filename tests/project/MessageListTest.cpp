#include "project/MessageList.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "project/DataSet.h"

namespace zavek {
namespace {

TEST(ProjectMessages, IncreasingCodeTakesTheFirstFreeOneFromTheStart) {
  TMDCollectErrors errors;
  for (int32_t code : {1000, 1001, 1003}) errors.AddNewErrorIncreaseCode(code);
  EXPECT_EQ(errors.AddNewErrorIncreaseCode(1000)->CodeError, 1002);
  EXPECT_EQ(errors.AddNewErrorIncreaseCode(1000)->CodeError, 1004);
  EXPECT_EQ(errors.AddNewError()->CodeError, 0);
  EXPECT_EQ(errors.AddNewError()->CodeError, 0);  // no search without increase
}

TEST(ProjectMessages, RowsOrderCriticalitiesByKindAndLeaveInformationEmpty) {
  TMDCollectErrors errors;
  TCfgRows rows;
  errors.GetResultMetadataInfo(rows);
  EXPECT_TRUE(rows.empty());  // no items, no section

  errors.SetMDCaption("OLMDATASETMETADATA\\DATASET\\ERRORS");
  TMDError* e = errors.AddNewErrorIncreaseCode(1100);
  e->Description = "a;b";
  e->HintCorrection = "fix";
  e->CriticalErrorESD = eclInformation;
  e->CriticalErrorESD2 = eclSkipFile;
  e->CriticalErrorEVI = eclContinue;
  e->CriticalErrorEVI2 = eclStopOper;
  e->LevelLogESD = llDECISION_MAKING;
  e->LevelLogEVI = llDEVELOPER;
  errors.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"", "OLMDATASETMETADATA\\DATASET\\ERRORS;1", "1;1100;a\\;b;fix;;5;1;3;1;3"}));
}

TEST(ProjectMessages, FieldListsComeFromTheRulesThatRaiseEachMessage) {
  TMDDatasetBase ds;
  ds.SetMDName("D1");
  for (const char* f : {"ACC", "SUM", "DT"}) ds.AddField()->SetMDName(f);
  TMDItemInstance& inst = *ds.CollectInstances().AddItemInstance("I");
  const struct {
    const char* Expr;
    int32_t Code;
  } rules[] = {{"SUM > 0", 1000}, {"ACC <> DT", 1000}, {"ACC + (", 1000}, {"DT > 0", 1001}};
  for (const auto& r : rules) {
    TMDRule* rule = inst.CollectRules().AddNewRule();
    rule->Pravilo = r.Expr;
    rule->CodeError = r.Code;
  }
  TMDCollectErrors& errors = inst.CollectErrors();
  TMDError* e = errors.AddNewErrorIncreaseCode(1000);
  TMDError* none = errors.AddNewErrorIncreaseCode(2000);
  none->ListConnectField = {"STALE"};
  EXPECT_EQ(e->GetParentCollectError(), &errors);
  errors.ExecuteActualizationListConnectField();
  // The faulty rule adds nothing; the others still do, each name once.
  EXPECT_EQ(e->ListConnectField, (std::set<std::string>{"ACC", "DT", "SUM"}));
  EXPECT_TRUE(none->ListConnectField.empty());
  errors.ResetListConnectField();
  EXPECT_TRUE(e->ListConnectField.empty());

  TMDCollectErrors loose;
  loose.AddNewError()->ListConnectField = {"KEPT"};
  EXPECT_EQ(ErrorOf([&] { loose.ExecuteActualizationListConnectField(); }), "Ошибка инициализации Parent объектов");
  EXPECT_EQ(loose.GetError(0)->ListConnectField.size(), 1u);
  EXPECT_EQ(loose.GetCollectRulesFromParent(), nullptr);
}

}  // namespace
}  // namespace zavek
