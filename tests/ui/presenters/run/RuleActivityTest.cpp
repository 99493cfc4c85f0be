// Rule activity for a run: a rule switched off reaches the log and the
// protocols' change list, "Отмена" leaves the metadata alone, containers
// and the header box switch many rules in one step, undo, sorting, and a
// restore from the CFG that waits for OK and keeps each data set's own.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Cp1251.h"
#include "project/OperationModes.h"
#include "ui/presenters/run/RuleActivity.h"

namespace zavek {
namespace {

class TFakeRuleModel final : public IRuleActivityModel {
 public:
  std::vector<TRuleTab> Metadata;
  std::optional<std::vector<TRuleTab>> Cfg;
  std::vector<std::string> Logged;
  int Writes = 0;
  bool TabsFail = false;
  std::vector<TRuleTab> Tabs() override {
    if (TabsFail) throw std::runtime_error("Нет метаданных");
    return Metadata;
  }
  void Write(const std::vector<TRuleTab>& t) override {
    ++Writes;
    Metadata = t;
  }
  std::optional<std::vector<TRuleTab>> CfgTabs() override { return Cfg; }
  bool HasOwnRules() override { return OwnRules; }
  bool OwnRules = false;
  void Log(const std::string& t) override { Logged.push_back(t); }
};

TRuleTab OwnRulesTab(const std::string& Ds, int Number, std::vector<TRuleItem> Rules) {
  TRuleTab t;
  t.Caption = "DATASET\\RULES";
  t.DataSetId = Ds;
  t.DataSetName = "Клиенты";
  t.OwnRules = true;
  t.DataSetNumber = Number;
  t.Containers = {{"", "", std::move(Rules)}};
  return t;
}

TRuleTab TablesTab(const std::string& Ds, int Number, std::vector<TRuleContainer> Tables) {
  TRuleTab t;
  t.Caption = "DATASET\\TABLES";
  t.DataSetId = Ds;
  t.DataSetName = "Счета";
  t.DataSetNumber = Number;
  t.Containers = std::move(Tables);
  return t;
}

TEST(RuleActivity, ARuleSwitchedOffReachesTheLogAndTheProtocolList) {
  TFakeRuleModel model;
  model.Metadata = {OwnRulesTab("KO_CL", 1, {{"R1", "ИНН заполнен", 120, "СН", true}, {"R2", "ОГРН", 121, "П", true}})};
  model.Cfg = model.Metadata;
  {
    // "Отмена": the rule stays active.
    TRuleActivityPresenter cancelled(model);
    cancelled.Open();
    cancelled.ClickActive(cancelled.RuleRow(0, 0));
    cancelled.Cancel();
    EXPECT_EQ(model.Writes, 0);
    EXPECT_TRUE(model.Metadata[0].Containers[0].Rules[0].Active);
  }
  model.Logged.clear();
  TRuleActivityPresenter p(model);
  p.Open();
  ASSERT_EQ(p.TabCount(), 1);
  EXPECT_EQ(p.TabCaption(0), "DATASET\\RULES");
  EXPECT_EQ(p.Text(p.RuleRow(0, 0), 1), "Да");
  p.ClickActive(p.RuleRow(0, 0));
  EXPECT_EQ(p.Text(p.RuleRow(0, 0), 1), "Нет");
  ASSERT_EQ(model.Logged.size(), 1u);
  EXPECT_EQ(model.Logged[0], "Для набора данных \"KO_CL\" изменена активность правила контроля \"R1\" соответствия "
                             "хэш-сумм. Присвоено значение: \"Не активно\"");
  p.Ok();
  EXPECT_FALSE(model.Metadata[0].Containers[0].Rules[0].Active);
  const auto list = FillListRuleChanged(model);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "1. Набор данных \"KO_CL - Клиенты\".");
  EXPECT_EQ(list[0].second, "Идентификатор правила \"R1\". Код ошибки \"120\". Значение в конфигурационном файле: "
                            "\"Включено\". Измененное значение в сеансе контроля: \"Отключено\".");
}

// The protocols read the list in the data's code page; a list made again
// replaces the one kept, even by none.
TEST(RuleActivity, TheChangeListIsKeptForTheProtocolsInTheDataCodePage) {
  TFakeRuleModel model;
  model.Metadata = {OwnRulesTab("KO_CL", 1, {{"R1", "", 120, "", false}})};
  model.Cfg = std::vector<TRuleTab>{OwnRulesTab("KO_CL", 1, {{"R1", "", 120, "", true}})};
  TMDOperationModes modes;
  modes.ListRuleChanged = {{"old", "old"}, {"old", "old"}};
  modes.ProtocolRuleChangedCount = 2;
  StoreListRuleChanged(model, modes);
  const auto list = FillListRuleChanged(model);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(modes.ListRuleChanged.size(), 1u);
  EXPECT_EQ(modes.ListRuleChanged[0].first, Utf8ToCp1251(list[0].first));
  EXPECT_EQ(modes.ListRuleChanged[0].second, Utf8ToCp1251(list[0].second));
  EXPECT_NE(modes.ListRuleChanged[0].first, list[0].first) << "Cyrillic text changes its bytes";
  EXPECT_EQ(modes.ProtocolRuleChangedCount, 1);

  model.Cfg = model.Metadata;
  StoreListRuleChanged(model, modes);
  EXPECT_TRUE(modes.ListRuleChanged.empty());
  EXPECT_EQ(modes.ProtocolRuleChangedCount, 0);
}

TEST(RuleActivity, WithoutTheCfgTheChangeListStaysEmptyAndTheLogSaysSo) {
  TFakeRuleModel model;
  model.Metadata = {OwnRulesTab("KO_CL", 1, {{"R1", "", 120, "", false}})};
  EXPECT_TRUE(FillListRuleChanged(model).empty());
  ASSERT_EQ(model.Logged.size(), 1u);
  EXPECT_NE(model.Logged[0].find("CFG"), std::string::npos);
}

// A failure while the list is made ends the list, never the run, and the
// log says what was being done rather than the failure's own text.
TEST(RuleActivity, AFailureWhileTheChangeListIsMadeIsLoggedByItsOwnLine) {
  TFakeRuleModel model;
  model.Cfg = std::vector<TRuleTab>{};
  model.TabsFail = true;
  EXPECT_TRUE(FillListRuleChanged(model).empty());
  EXPECT_EQ(model.Logged,
            std::vector<std::string>{
                "Произошла ошибка при  формировании списка правил контроля при сохранении правил контроля"});
}

TEST(RuleActivity, APartlyActiveContainerSwitchesAllItsRulesInOneStep) {
  TFakeRuleModel model;
  model.Metadata = {TablesTab("KO_ACC", 2, {{"T1", "Остатки", {{"A", "", 1, "", true}, {"B", "", 2, "", false},
                                                               {"C", "", 3, "", false}}}})};
  TRuleActivityPresenter p(model);
  p.Open();
  const TRowKey table = p.ContainerRow(0);
  EXPECT_EQ(p.IconId(table, 1), TRuleActivityPresenter::kPartlyActiveImage);
  EXPECT_EQ(p.HeaderCheck(1), ccPartial);
  EXPECT_EQ(p.Text(table, 0), "1.1.");
  EXPECT_EQ(p.Text(p.RuleRow(0, 2), 0), "1.3.");
  p.ClickActive(table);
  EXPECT_EQ(p.IconId(table, 1), 3);
  EXPECT_EQ(p.HeaderCheck(1), ccChecked);
  p.ClickActive(table);
  EXPECT_EQ(p.IconId(table, 1), 2);
  // No log entry for a container; each click is one step back.
  EXPECT_TRUE(model.Logged.empty());
  p.Undo();
  EXPECT_EQ(p.HeaderCheck(1), ccChecked);
  p.Undo();
  EXPECT_EQ(p.IconId(table, 1), TRuleActivityPresenter::kPartlyActiveImage);
  EXPECT_FALSE(p.CanUndo());
  EXPECT_EQ(model.Logged.size(), 6u);
  EXPECT_EQ(model.Logged.back(), "Восстановлена активность правила контроля \"A\" соответствия хэш-сумм. Присвоено "
                                 "значение: \"Активно\"");
}

TEST(RuleActivity, TheHeaderBoxSwitchesTheWholeTabInOneLoggedStep) {
  TFakeRuleModel model;
  model.Metadata = {OwnRulesTab("KO_CL", 1, {{"R1", "", 1, "", false}, {"R2", "", 2, "", false}}),
                    TablesTab("KO_ACC", 2, {{"T1", "", {{"A", "", 3, "", false}}}})};
  TRuleActivityPresenter p(model);
  p.Open();
  EXPECT_EQ(p.HeaderCheck(1), ccUnchecked);
  EXPECT_TRUE(p.SetHeaderCheck(1, true));
  EXPECT_EQ(p.HeaderCheck(1), ccChecked);
  ASSERT_EQ(model.Logged.size(), 1u);
  EXPECT_EQ(model.Logged[0], "Для всех правил контроля во всех наборах данных изменено состояние активности. "
                             "Присвоено значение: \"Активно\"");
  // The other tab is untouched.
  EXPECT_FALSE(p.Rule(1, 0, 0).Active);
  p.Undo();
  EXPECT_EQ(p.HeaderCheck(1), ccUnchecked);
  EXPECT_FALSE(p.CanUndo());
}

TEST(RuleActivity, CodesSortDescendingFirstAndTablesByTheirNumber) {
  TFakeRuleModel model;
  model.Metadata = {TablesTab("KO_ACC", 1, {{"T10", "Десятая", {{"A", "", 5, "", true}, {"B", "", 50, "", true},
                                                                {"C", "", -1, "П", true}}},
                                             {"T2", "Вторая", {{"D", "", 7, "", true}}}})};
  TRuleActivityPresenter p(model);
  p.Open();
  const int codeDirection = p.SortDirection(4);
  p.SortBy(4);
  EXPECT_EQ(p.SortDirection(4), -codeDirection);
  const TRowKey t10 = p.ContainerRow(0);
  const std::string first = p.Text(p.Row(t10, 0), 4);
  EXPECT_EQ(first, p.SortDirection(4) < 0 ? "50" : "");
  // Identifier column: T2 before T10 when ascending.
  p.SortBy(2);
  if (p.SortDirection(2) < 0) p.SortBy(2);
  EXPECT_EQ(p.Text(p.Row(p.DataSetRow(), 0), 2), "T2");
  EXPECT_EQ(p.Text(p.Row(p.DataSetRow(), 1), 2), "T10");
  // A rule without a message: no code, no criticality, an italic description.
  const TRowKey c = p.RuleRow(0, 2);
  EXPECT_EQ(p.Text(c, 4), "");
  EXPECT_EQ(p.Text(c, 5), "");
  EXPECT_TRUE(p.Italic(c, 3));
  EXPECT_FALSE(p.Italic(p.RuleRow(0, 0), 3));
  EXPECT_NE(p.Hint(p.RuleRow(0, 1), 2).find("Код сообщения: 50; "), std::string::npos) << p.Hint(p.RuleRow(0, 1), 2);
}

// Two data sets with a table of one Id each keep their own activity.
TEST(RuleActivity, ARestoreWaitsForOkAndKeepsEachDataSetsOwn) {
  TFakeRuleModel model;
  model.Metadata = {TablesTab("KO_A", 1, {{"T1", "", {{"X", "", 1, "", true}}}}),
                    TablesTab("KO_B", 2, {{"T1", "", {{"X", "", 1, "", true}}}})};
  model.Cfg = model.Metadata;
  (*model.Cfg)[0].Containers[0].Rules[0].Active = false;
  TRuleActivityPresenter p(model);
  p.Open();
  p.RestoreFromCfg();
  EXPECT_FALSE(p.Rule(0, 0, 0).Active);
  EXPECT_TRUE(p.Rule(1, 0, 0).Active);
  EXPECT_EQ(model.Writes, 0);
  p.Ok();
  EXPECT_FALSE(model.Metadata[0].Containers[0].Rules[0].Active);
  EXPECT_TRUE(model.Metadata[1].Containers[0].Rules[0].Active);
}


// Without a tab the form says why: the data sets bring rules that no
// operation runs, or the CFG has none at all.
TEST(RuleActivity, WithoutTabsTheTextSaysWhetherTheCfgHasRules) {
  TFakeRuleModel model;
  for (bool own : {true, false}) {
    SCOPED_TRACE(own);
    model.OwnRules = own;
    TRuleActivityPresenter p(model);
    p.Open();
    EXPECT_EQ(p.TabCount(), 0);
    EXPECT_EQ(p.EmptyText(), own ? "В операциях контроля отсутствуют правила"
                                 : "В конфигурационном файле отсутствуют правила");
  }
  model.Metadata = {OwnRulesTab("KO_CL", 1, {{"R1", "", 120, "", true}})};
  TRuleActivityPresenter p(model);
  p.Open();
  EXPECT_EQ(p.EmptyText(), "");
}

// Two indexes of one external data set have a tab each: the restore and the
// change list find each index's rules in its own tab, not in the last one.
TEST(RuleActivity, EachExternalIndexIsComparedWithItsOwnTab) {
  auto indexTab = [](const char* Index, bool Active) {
    TRuleTab t;
    t.Caption = "DATASETKO\\INDEXES";
    t.DataSetId = "KO_CL";
    t.External = true;
    t.DataSetNumber = 1;
    t.Containers = {{Index, Index, {{"R_" + std::string(Index), "", 300, "", Active}}}};
    return t;
  };
  TFakeRuleModel model;
  model.Metadata = {indexTab("IX1", false), indexTab("IX2", true)};
  model.Cfg = std::vector<TRuleTab>{indexTab("IX1", true), indexTab("IX2", true)};
  const auto list = FillListRuleChanged(model);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "");
  EXPECT_NE(list[0].second.find("\"KO_CL\\IX1\\R_IX1\""), std::string::npos) << list[0].second;
  TRuleActivityPresenter p(model);
  p.Open();
  ASSERT_EQ(p.TabCount(), 2);
  p.RestoreFromCfg();
  p.Ok();
  EXPECT_TRUE(model.Metadata[0].Containers[0].Rules[0].Active);
  EXPECT_TRUE(model.Metadata[1].Containers[0].Rules[0].Active);
}

}  // namespace
}  // namespace zavek
