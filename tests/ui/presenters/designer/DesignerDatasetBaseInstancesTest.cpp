// The instances page of the loaded data-set designer: the instance list,
// the focused instance's properties and the lists it fills, and the working
// copy that "Отмена" puts back.
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "project/DataSet.h"
#include "project/InstanceList.h"
#include "project/RuleList.h"
#include "project/TableList.h"
#include "project/ModelFiles.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"
#include "ui/presenters/designer/VarsCalcOrder.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;
using enum TDesignerColumnId;
using TParam = TDesignerInstanceParamRows::TParam;

// A data set "PAY" with the fields SUM and DATE_IN and Count further
// instances.
struct TInstancesFixture {
  // Count is the number of instances besides the data set's own one, which is there even for 0; a
  // Count of 2 adds "I1" and "I2".
  explicit TInstancesFixture(int Count = 0) {
    RegisterProjectClasses();
    desc = metadata.Datasets().Add();
    desc->Id = "PAY";
    desc->Name = Utf8ToCp1251("Платежи");
    set.SetMDName("PAY");
    set.SetMDCaption("Платежи");
    for (const char* id : {"SUM", "DATE_IN"}) set.AddField()->SetMDName(id);
    for (int i = 0; i < Count; ++i) set.CollectInstances().AddItemInstance("I" + std::to_string(i + 1));
    set.MDCommentInfo = desc;
  }
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset* desc = nullptr;
  TMDDatasetBase set;
};

TEST(DesignerDatasetBaseInstances, TheOwnInstanceIsTheTopRowAndTheFirstChildIsFocused) {
  for (int count : {0, 2}) {
    SCOPED_TRACE(count);
    TInstancesFixture fx(count);
    TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
    TDesignerInstancesPage& page = d.InstancesPage();
    TDesignerInstanceRows& rows = page.Instances();
    // The root holds a single row, the own instance, and the further ones are its children. So the
    // child count below equals the fixture's count.
    ASSERT_EQ(rows.RowCount(kRootRow), 1);
    EXPECT_EQ(rows.Instance(rows.Row(kRootRow, 0)), &fx.set.ItemInstance());
    EXPECT_EQ(rows.RowCount(rows.Row(kRootRow, 0)), count);
    // Without children the focus falls back to the own instance; with two it is on "I1".
    EXPECT_EQ(page.Focused(), count ? fx.set.CollectInstances().GetItemInstances(0) : &fx.set.ItemInstance());
    EXPECT_EQ(d.Edits(), 0);  // filling is no edit
  }
}

TEST(DesignerDatasetBaseInstances, NewInstancesAreNamedAndOnlyFurtherOnesGo) {
  TInstancesFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerInstancesPage& page = d.InstancesPage();
  EXPECT_EQ(page.AddInstance().MDName(), "INST_001");
  TMDItemInstance& second = page.AddInstance();
  EXPECT_EQ(second.MDName(), "INST_002");
  EXPECT_EQ(page.Focused(), &second);
  // Row keys run through the tree from 1: the own instance is 1, INST_001 is 2 and INST_002 is 3.
  EXPECT_EQ(page.Instances().Text(3, 0), "INST_002");
  EXPECT_FALSE(page.CanDelete(&fx.set.ItemInstance()));
  EXPECT_FALSE(page.DeleteInstance(&fx.set.ItemInstance()));  // asks nothing

  TScriptedDialogs dialogs;
  // The answers are used in this order: the first call is declined and leaves the instance, the
  // second one deletes it.
  dialogs.Expect("Вы уверены, что хотите удалить \"INST_002\"?", mrNo)
      .Expect("Вы уверены, что хотите удалить \"INST_002\"?", mrYes);
  EXPECT_FALSE(page.DeleteInstance(&second));
  EXPECT_TRUE(page.DeleteInstance(&second));
  EXPECT_EQ(fx.set.CollectInstances().Count(), 1);
  // The focus goes to the own instance, although INST_001 is still in the list.
  EXPECT_EQ(page.Focused(), &fx.set.ItemInstance());
  // Two additions and one deletion. The refused and the declined deletion count nothing.
  EXPECT_EQ(d.Edits(), 3);
}

TEST(DesignerDatasetBaseInstances, AddingBeforeTheListIsFilledIsRefused) {
  TInstancesFixture fx;
  // The page is built on its own here, without the designer that would fill its list.
  TDesignerInstancesPage page(fx.set, {});
  try {
    page.AddInstance();
    FAIL() << "no refusal";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Не заполнен список экземпляров");
  }
  // The refusal has to come before the collection is touched, or an instance would stay behind
  // that no list shows.
  EXPECT_EQ(fx.set.CollectInstances().Count(), 0);
}

TEST(DesignerDatasetBaseInstances, PropertyRowsStoreIntoTheFocusedInstance) {
  TInstancesFixture fx(1);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerInstancesPage& page = d.InstancesPage();
  TMDItemInstance& inst = *page.Focused();
  TDesignerInstanceParamRows& p = page.Params();
  struct TCase {
    TParam param;
    const char* text;
    bool stored;
  };
  // The cases run in order on one instance. The third text differs from the first only in its
  // spaces and is refused, so the type stored by the first case must survive it.
  const TCase cases[] = {
      {TParam::ipType, "«ЭД» -    электронный документ", true},
      {TParam::ipUsing, "для уточнения необходимого состава документов (информации)", true},
      {TParam::ipType, "«ЭД» - электронный документ", false},  // a text no item has
      {TParam::ipNumber, "17/3", true},
      {TParam::ipDocDate, "01.02.2026", true},
      {TParam::ipId, "", false},
      {TParam::ipId, "REQ", true},
  };
  for (const TCase& c : cases) EXPECT_EQ(p.Commit(c.param, c.text), c.stored) << c.text;
  EXPECT_EQ(inst.TypeDataset, 3);
  EXPECT_EQ(inst.UsingVersion, 1);
  EXPECT_EQ(inst.RequestInfo().RequestNumber, "17/3");
  EXPECT_EQ(inst.RequestInfo().RequestDate, "01.02.2026");
  EXPECT_EQ(inst.MDName(), "REQ");
  // Row key 2 is the first further instance; its row in the list follows the new name.
  EXPECT_EQ(page.Instances().Text(2, 0), "REQ");
  EXPECT_EQ(p.Text(TDesignerInstanceParamRows::RowOf(TParam::ipType), 1), "«ЭД» -    электронный документ");
  // Five of the seven commits are stored; the unknown item text and the empty name are not
  // counted.
  EXPECT_EQ(d.Edits(), 5);
}

TEST(DesignerDatasetBaseInstances, LeavingThePropertiesPageShowsTheDataSetsOwnNames) {
  TInstancesFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // The name is changed on the properties page first; the instances page is checked only after
  // PropertiesLeft has been called.
  d.CommitProperty(1, "PAYX");
  TDesignerInstancesPage& page = d.InstancesPage();
  d.PropertiesLeft();
  EXPECT_EQ(page.Params().Value(TParam::ipId), "PAYX");
  EXPECT_EQ(page.Params().Value(TParam::ipCaption), "Платежи");
  EXPECT_EQ(page.Instances().Text(1, 0), "PAYX");
  // The own instance takes its name from the data set, so the row refuses a text here, while a
  // further instance accepts one.
  EXPECT_FALSE(page.Params().Commit(TParam::ipId, "OTHER"));  // named on the properties page
}

TEST(DesignerDatasetBaseInstances, EachInstanceFillsTheListsWithItsOwnItems) {
  TInstancesFixture fx(2);
  TMDItemInstance& a = *fx.set.CollectInstances().GetItemInstances(0);
  TMDItemInstance& b = *fx.set.CollectInstances().GetItemInstances(1);
  // Added before the designer exists, so the message is already among the codes when the page
  // first fills.
  a.CollectErrors().AddNewErrorIncreaseCode(10001)->Description = "Нет суммы";
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerInstancesPage& page = d.InstancesPage();
  TMDRule& r = AppendRule(page.Rules());
  // The cell takes the code together with its message, and the rule keeps only the number 10001.
  ASSERT_TRUE(page.Rules().SetCell(0, RuleCode, "10001 - Нет суммы"));
  AppendVar(page.VarExpression());
  EXPECT_EQ(a.CollectRules().Count(), 1);
  EXPECT_EQ(page.VarLibrary().DataSetFields, (std::vector<std::string>{"SUM", "DATE_IN"}));

  // The second instance has no items, so the lists must empty and the codes shrink to the single
  // entry for none.
  page.Focus(&b);
  EXPECT_EQ(page.Rules().FlatCount(), 0);
  EXPECT_EQ(page.VarExpression().FlatCount(), 0);
  EXPECT_EQ(page.Codes().Texts(), (std::vector<std::string>{"Пусто"}));
  // Coming back refills the lists from what the first instance stored, with the rule and its code
  // intact.
  page.Focus(&a);
  EXPECT_EQ(page.Rules().CellText(0, RuleCode), "10001 - Нет суммы");

  // A message edited on the page renews the code cells at once.
  page.Errors().SetFocused(0);
  ASSERT_TRUE(page.Errors().SetCell(0, ErrText, "Нет суммы платежа"));
  EXPECT_EQ(page.Rules().CellText(0, RuleCode), "10001 - Нет суммы платежа");
  // The rule refers to the message by number, so a new message text changes what the cell shows
  // but not the rule.
  EXPECT_EQ(r.CodeError, 10001);
  // The added rule, its code, the added variable and the message text make four; moving the focus
  // counts nothing.
  EXPECT_EQ(d.Edits(), 4);
}

TEST(DesignerDatasetBaseInstances, TheFieldFilterListsTheMessagesOfRulesOverTheField) {
  TInstancesFixture fx(1);
  TMDItemInstance& a = *fx.set.CollectInstances().GetItemInstances(0);
  TMDRule* rule = a.CollectRules().AddNewRule();
  // The filter joins two links: the expression names the field SUM, and the code leads from the
  // rule to the message.
  rule->Pravilo = "SUM > 0";
  rule->CodeError = 10001;
  // The same code is asked for twice, but the second message has to get another one; otherwise the
  // filter on SUM would list two messages instead of one.
  a.CollectErrors().AddNewErrorIncreaseCode(10001);
  a.CollectErrors().AddNewErrorIncreaseCode(10001);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerInstancesPage& page = d.InstancesPage();
  EXPECT_EQ(page.FilterItems(), (std::vector<std::string>{"SUM", "DATE_IN"}));
  EXPECT_EQ(page.FilterText(), "Пусто");
  page.SetFilter({"SUM"});
  EXPECT_EQ(page.FilterText(), "SUM");
  ASSERT_EQ(page.Errors().FlatCount(), 1);
  EXPECT_EQ(page.Errors().CellText(0, ErrCode), "10001");
  // No rule's expression names DATE_IN, so no message is left, although the instance has two.
  page.SetFilter({"DATE_IN"});
  EXPECT_EQ(page.Errors().FlatCount(), 0);
  page.ClearFilter();
  EXPECT_EQ(page.Errors().FlatCount(), 2);
  EXPECT_EQ(page.FilterText(), "Пусто");
}

TEST(DesignerDatasetBaseInstances, ACalculationOrderChangedAloneIsSaved) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move);
    TInstancesFixture fx;
    // Both variables are calculated by expression, which puts them into the list whose order is
    // checked below.
    for (const char* id : {"$A", "$B"}) fx.set.ItemInstance().CollectVars().AddNewVar(id)->SetVarType(trByExpression);
    TScriptedDialogs dialogs;
    // Only the changed order may lead to a question on saving. Without the move no answer is
    // prepared, and PressSave returns mrNo.
    if (move) dialogs.Expect("Сохранить изменения?", mrYes);
    TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
    TDesignerInstancesPage& page = d.InstancesPage();
    ASSERT_EQ(page.Focused(), &fx.set.ItemInstance());
    // The callback runs in both passes. The page must compare the order and not count the mere
    // call, or the pass without a move would show an edit too.
    page.EditCalcOrder([&](TMDCollectVars& Vars) {
      TVarsCalcOrderPresenter order(&Vars);
      if (move) order.Drop(1, 0);  // $B dropped onto $A takes its place
    });
    EXPECT_EQ(d.Edits(), move ? 1 : 0);
    EXPECT_EQ(page.VarExpression().CellText(0, VarId), move ? "$B" : "$A");
    EXPECT_EQ(d.PressSave(), move ? std::optional<int>(mrOk) : std::optional<int>(mrNo));
    // Checks the data set itself after saving, where the list above only showed the page's view of
    // it.
    EXPECT_EQ(fx.set.ItemInstance().CollectVars().GetItemVar(0)->MDName(), move ? "$B" : "$A");
  }
}

TEST(DesignerDatasetBaseInstances, CancelPutsBackInstancesAndTheirItems) {
  TInstancesFixture fx(1);
  TMDDatasetBase before;
  // A separate copy taken before the designer opens; the instance "I1" and its empty lists are
  // part of the comparison.
  before.Assign(&fx.set);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerInstancesPage& page = d.InstancesPage();
  AppendConst(page.Consts());
  AppendRule(page.Rules());
  page.AddInstance();
  // No answer is scripted: cancelling drops the constant, the rule and the new instance without a
  // question.
  EXPECT_EQ(d.PressCancel(), mrNo);
  EXPECT_TRUE(fx.set.Equals(&before));
  // The lists show the restored objects, none of the dropped ones.
  EXPECT_EQ(page.Instances().RowCount(1), 1);
  // AddInstance had moved the focus to the new instance, which is gone now, so the page must come
  // back to one that is in the collection.
  EXPECT_EQ(page.Focused(), fx.set.CollectInstances().GetItemInstances(0));
  EXPECT_EQ(page.Rules().FlatCount(), 0);
  EXPECT_EQ(page.Consts().FlatCount(), 0);
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// A rule's syntax error is drawn, and told as its hint, on the instances
// page only; the same fault in a table's rule list is drawn plain.
TEST(DesignerDatasetBaseInstances, OnlyTheInstancesPageMarksARulesSyntaxError) {
  TInstancesFixture fx;
  // Sets the error's position and message by hand, so both rules carry the same fault without any
  // expression being checked.
  const auto broken = [](TMDCollectRules& Rules) {
    TMDRule* r = Rules.AddNewRule("R1");
    r->Pravilo = "A +* ";
    r->StatisticContolExpression.PosErrorStr = 3;
    r->StatisticContolExpression.ErrMsg = "Ошибка в выражении";
  };
  broken(fx.set.ItemInstance().CollectRules());
  TMDItemTable* table = fx.set.CollectTables().AddTable("T1");
  broken(table->CollectRules());
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // The tables page shows the rules of its focused table, so T1 has to be focused before its list
  // is read.
  d.TablesPage().Focus(table);
  TDesignerList& instanceRules = d.InstancesPage().Rules();
  TDesignerList& tableRules = d.TablesPage().Rules();
  ASSERT_EQ(instanceRules.FlatCount(), 1);
  ASSERT_EQ(tableRules.FlatCount(), 1);
  // The drawing calls take the row key 1, while Hint takes the index 0; both mean the only rule.
  EXPECT_TRUE(instanceRules.Background(1, 0));
  EXPECT_TRUE(instanceRules.Bold(1, 0));
  EXPECT_EQ(instanceRules.Hint(0), "Ошибка в выражении");
  EXPECT_FALSE(tableRules.Background(1, 0));
  EXPECT_FALSE(tableRules.Foreground(1, 0));
  EXPECT_FALSE(tableRules.Bold(1, 0));
  EXPECT_EQ(tableRules.Hint(0), "");
}

}  // namespace
}  // namespace zavek
