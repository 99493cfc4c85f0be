// The operation designer as an administrator uses it: opened on a working
// copy, fields linked automatically, and closed by "Сохранить", "Отмена" or
// the close box with the questions a strict script expects; the project the
// caller passed is replaced only after "Да".
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "project/DataSetKO.h"
#include "project/FieldLink.h"
#include "project/RuleList.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/operation/JoinLinkDialogs.h"
#include "ui/presenters/operation/OperationDesigner.h"

namespace zavek {
namespace {

using test::TOperationProject;
using test::TScriptedDialogs;

// Loaded D (A, B); external K1 (A, C) and K2 (A); one operation over all.
struct TDesignerProject : TOperationProject {
  // Only A is found in the loaded set and in both external ones, so linking by name gives exactly
  // two links, to K1.A and K2.A. B and C have no partner and show that unmatched fields are left
  // alone.
  TDesignerProject() {
    Op = &Operation({&Loaded("D", {"A", "B"}), &External("K1", {"A", "C"}), &External("K2", {"A"})});
  }
  // Valid until a write-back replaces the project's operations; after that, fetch the operation by
  // position.
  TMDDSLink* Op;
};

// Writes each link as "left=set.right", joined by ";". A side without a field leaves its part
// empty, so a link that has lost its external side reads "A=.".
std::string LinkTexts(const TMDDSLink& Op) {
  std::string Text;
  for (int i = 0; i < Op.CountFieldLink(); ++i) {
    const TMDFieldLink* L = Op.GetFieldLink(i);
    Text += (i ? ";" : "") + L->LeftSide().FieldID + "=" + L->RightSide().DatasetNameText() + "." + L->RightSide().FieldID;
  }
  return Text;
}

TEST(OperationDesigner, TheCaptionOfANewOperationNamesItsNumber) {
  TDesignerProject p;
  for (int i = 0; i < 3; ++i) p.Project.Links().AddNew<TMDDSLink>();
  // The position counts from zero and the caption from one, so position 3 is shown as №4. "NEW"
  // asks for this built caption; another text is used as it stands.
  EXPECT_EQ(TOperationDesignerPresenter(p.Project, 3, "NEW").Caption(), "Проектировщик операций контроля: №4, (Новая)");
  EXPECT_EQ(TOperationDesignerPresenter(p.Project, 0, "Свой").Caption(), "Свой");
}

TEST(OperationDesigner, AutoLinkJoinsFieldsOfTheSameNameAndYesReplacesTheProject) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "NEW");
  ASSERT_TRUE(d.Open());
  EXPECT_TRUE(d.AutoLinkEnabled());
  EXPECT_FALSE(d.SaveEnabled());
  d.AutoLink();
  EXPECT_EQ(LinkTexts(d.Operation()), "A=K1.A;A=K2.A") << "two links for A, none for B";
  ASSERT_EQ(d.FieldLinks().size(), 2u);
  // Parent is the row index of the group's head, so the second link of A hangs under row 0.
  EXPECT_EQ(d.FieldLinks()[1].Parent, 0) << "links of one loaded field form a group";
  EXPECT_FALSE(d.AutoLinkEnabled());
  EXPECT_EQ(p.Op->CountFieldLink(), 0) << "the project is untouched while the window is open";
  EXPECT_TRUE(d.SaveEnabled());
  // Each expected question is queued just before the call that should ask it.
  dialogs.Expect("Cохранить изменения?", mrYes);
  EXPECT_EQ(d.PressSave(), std::optional<bool>(true));
  EXPECT_EQ(LinkTexts(*p.Project.GetDSLink(0)), "A=K1.A;A=K2.A");
}

TEST(OperationDesigner, DataSetsKeepTheOperationThatTookThemAcrossAWriteBack) {
  TOperationProject p;
  TMDDatasetBase& d1 = p.Loaded("D1", {"A"});
  TMDDatasetBase& d2 = p.Loaded("D2", {"A"});
  TMDDataSetKO& k1 = p.External("K1", {"A"});
  p.External("K2", {"A"});
  TMDDSLink& op1 = p.Operation({&d1, &k1});
  p.Operation({&d2});
  p.Project.PrepareEnabledDS(true);  // as a loaded project has it
  ASSERT_EQ(k1.IdMasterDSLink(), op1.Id());
  // Opens a new designer on the operation at Position, collects the names of the external sets it
  // offers and drops it without saving. A negative Field picks the set rows and skips the fields.
  const auto externalsOffered = [&](int Position) {
    TScriptedDialogs dialogs;
    TOperationDesignerPresenter d(p.Project, Position, "Op");
    EXPECT_TRUE(d.Open());
    std::vector<std::string> names;
    for (const TDataSetListRow& r : d.DataSetList(true).Rows())
      if (r.Field < 0) names.push_back(r.Name);
    return names;
  };
  EXPECT_EQ(externalsOffered(1), (std::vector<std::string>{"K2"})) << "K1 is the first operation's";
  // The designer's "Да" and a nested dialog's "Да" both write a copy back.
  {
    TScriptedDialogs dialogs;
    TOperationDesignerPresenter d(p.Project, 0, "Op");
    ASSERT_TRUE(d.Open());
    d.AutoLink();
    dialogs.Expect("Cохранить изменения?", mrYes);
    ASSERT_EQ(d.PressSave(), std::optional<bool>(true));
  }
  // The write-back makes new operation objects, so the set's owner id is compared with the
  // operation now at position 0. If the two went apart, K1 would look free and be offered to the
  // second operation.
  EXPECT_EQ(p.Project.ListDSKO().GetItemDSKO(0)->IdMasterDSLink(), p.Project.GetDSLink(0)->Id());
  EXPECT_EQ(externalsOffered(1), (std::vector<std::string>{"K2"}));
  {
    TScriptedDialogs dialogs;
    TKeyFieldLinksDialog links(p.Project, 0, false);
    // An edit is needed here, because a dialog without changes would have nothing to ask and would
    // write nothing back.
    links.ChooseDataSet(0, TJoinSide::jsMain, "K1");
    dialogs.Expect("Сохранить изменения?", mrYes);
    ASSERT_EQ(links.PressCancel(), std::optional<int>(1));
  }
  EXPECT_EQ(externalsOffered(1), (std::vector<std::string>{"K2"}));
}

TEST(OperationDesigner, AutoLinkTakesTheLoadedSetOfThisOperationNotAnotherOnes) {
  TDesignerProject p;
  // Another operation reads another loaded set that comes first in the
  // project and has the same field names.
  TMDDatasetBase& other = p.Loaded("OTHER", {"A", "B"});
  // OTHER comes first in the project, so a search for the first loaded set with a field A would
  // find it instead of D.
  p.Project.ListDS().Move(other.ItemIndex(), 0);
  p.Operation({&other, p.Project.ListDSKO().GetItemDSKO(0)});
  // With the flag false on every loaded set, it cannot tell D from OTHER. Only the operation's own
  // reference can.
  for (int i = 0; i < p.Project.ListDS().Count(); ++i)
    p.Project.ListDS().GetDataset(i)->SetEnabledAccessibilityByOperation(false);
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  d.AutoLink();
  ASSERT_EQ(d.Operation().CountFieldLink(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(d.Operation().GetFieldLink(i)->LeftSide().Dataset()->MDName(), "D");
}

TEST(OperationDesigner, DeletingFieldsAndLinksAndClearingAllAskNothing) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  d.AutoLink();
  // The second argument picks the side: false empties the external field of row 1, true its loaded
  // field. The link survives the first call with one side left and is removed by the second.
  d.DeleteField(1, false);
  EXPECT_EQ(LinkTexts(d.Operation()), "A=K1.A;A=.");
  d.DeleteField(1, true);
  EXPECT_EQ(LinkTexts(d.Operation()), "A=K1.A") << "a link without sides goes";
  d.ClearAll();
  EXPECT_EQ(d.Operation().CountFieldLink(), 0);
  EXPECT_TRUE(d.AutoLinkEnabled());
}

TEST(OperationDesigner, DeletingADataSetFromTheChartAsksAndTakesItsLinks) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  d.AutoLink();
  // The refusal comes before any question, so no answer is queued for it.
  EXPECT_FALSE(d.DeleteDataSetOfNode(static_cast<int>(d.Chart().size()) - 1)) << "the diamond shows no set";
  dialogs.Expect("Удалить набор данных: Набор K2?", mrNo);
  // Nodes are D, K1, K2 and the diamond, so node 2 is K2. Refusing must leave the set where it is,
  // as the same node is deleted next.
  EXPECT_FALSE(d.DeleteDataSetOfNode(2));
  dialogs.Expect("Удалить набор данных: Набор K2?", mrYes);
  EXPECT_TRUE(d.DeleteDataSetOfNode(2));
  EXPECT_EQ(d.Operation().CountDS(), 2);
  EXPECT_EQ(LinkTexts(d.Operation()), "A=K1.A;A=.") << "the link keeps its loaded side";
}

// The working copy after edits that add and remove items goes back into the
// project as the tree copy would take it: the copy object to object loses
// nothing the designer made.
TEST(OperationDesigner, AfterEditsTheWriteBackIsWhatTheTreeCopyGives) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  d.AutoLink();
  // Removes the loaded side of the second link, leaving only K2.A. Deleting K2 then takes its last
  // side, so the whole link goes and "A=K1.A" remains.
  d.DeleteField(1, true);
  dialogs.Expect("Удалить набор данных: Набор K2?", mrYes);
  ASSERT_TRUE(d.DeleteDataSetOfNode(2));
  // Two empty projects take the same working copy by the two routes, so any difference in their
  // bytes comes from the copying itself.
  TTestProject viaTree, direct;
  viaTree.AssignThroughTree(&d.WorkingCopy());
  direct.Assign(&d.WorkingCopy());
  const std::string expected = viaTree.ComparisonBytes();
  EXPECT_EQ(direct.ComparisonBytes(), expected);
  dialogs.Expect("Cохранить изменения?", mrYes);
  ASSERT_EQ(d.PressSave(), std::optional<bool>(true));
  // The bytes of the caller's project must match as well, which ties the real save to the same
  // expectation as the two copies.
  EXPECT_EQ(p.Project.ComparisonBytes(), expected);
  EXPECT_EQ(LinkTexts(*p.Project.GetDSLink(0)), "A=K1.A");
}

TEST(OperationDesigner, AnUnchangedCloseAsksNothingAndReturnsFalse) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  for (bool save : {true, false}) {
    TOperationDesignerPresenter d(p.Project, 0, "NEW");
    ASSERT_TRUE(d.Open());
    // No question is queued, and the result is a present false: the window closes, with nothing
    // written. An empty optional would mean that it stays open.
    EXPECT_EQ(save ? d.PressSave() : d.PressClose(), std::optional<bool>(false));
  }
}

TEST(OperationDesigner, TheCloseTable) {
  enum TButton { Save, Cancel, CloseBox };
  struct Case {
    const char* Name;
    TButton Button;
    int Answer;
    // Empty when the window stays open; otherwise whether the project was written.
    std::optional<bool> Result;
    bool Replaced;
  };
  const Case Cases[] = {
      {"Сохранить, Да", Save, mrYes, true, true},
      {"Сохранить, Нет", Save, mrNo, false, false},
      {"Отмена, Да reports what it wrote", Cancel, mrYes, true, true},
      {"Отмена, Нет", Cancel, mrNo, false, false},
      {"close box, Отмена stays open", CloseBox, mrCancel, std::nullopt, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDesignerProject p;
    TScriptedDialogs dialogs;
    TOperationDesignerPresenter d(p.Project, 0, "NEW");
    ASSERT_TRUE(d.Open());
    d.AutoLink();
    // The same question is asked whichever button is pressed, and the answer decides the outcome.
    // Yes after the cancel button still writes and returns true.
    dialogs.Expect("Cохранить изменения?", c.Answer);
    const std::optional<bool> r = c.Button == Save ? d.PressSave() : c.Button == Cancel ? d.PressCancel() : d.PressClose();
    EXPECT_EQ(r, c.Result);
    // The write-back replaced the operations: re-taken by position, as every
    // caller must after a copy.
    EXPECT_EQ(p.Project.GetDSLink(0)->CountFieldLink() > 0, c.Replaced);
    if (!r) {
      EXPECT_EQ(d.Operation().CountFieldLink(), 2) << "the edits stay in the open window";
      // The window is still open with its edits, so closing it asks again; No lets it close
      // without writing.
      dialogs.Expect("Cохранить изменения?", mrNo);
      EXPECT_EQ(d.PressClose(), std::optional<bool>(false));
    }
  }
}

TEST(OperationDesigner, WhatTheFirstRefreshWritesIsNoChange) {
  TDesignerProject p;
  TMDDatasetBase& d0 = *p.Project.GetDataset(0);
  TMDDataSetKO& k1 = *p.Project.ListDSKO().GetItemDSKO(0);
  // A, B, A: the first refresh groups the two A links together.
  for (const char* f : {"A", "B", "A"}) {
    TMDFieldLink* l = p.Op->AddFieldLink();
    l->AddField(*d0.FindField(f));
    if (std::string(f) == "A") l->AddField(*k1.FindField("A"));
  }
  // The operation reads D, so opening marks it as used and turns this flag to false. Together with
  // the regrouped links, that makes two differences written by the first refresh.
  d0.SetEnabledAccessibilityByOperation(true);
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.Operation().GetFieldLink(1)->LeftSide().FieldID, "A") << "the links follow the rows";
  // The state to compare with must be taken after the first refresh. Taken earlier, it would make
  // an untouched window ask whether to save.
  EXPECT_FALSE(d.SaveEnabled());
  EXPECT_EQ(d.PressClose(), std::optional<bool>(false));
}

TEST(OperationDesigner, ActionUpdatesCompareNothingAndAnEditCostsOneComparison) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  // Stands for a form that asks for the button state again and again. Comparing whole projects
  // each time would be costly, so the answer has to be kept until the next edit.
  for (int i = 0; i < 1000; ++i) d.SaveEnabled();
  EXPECT_EQ(d.Comparisons(), 0);
  d.AutoLink();
  for (int i = 0; i < 1000; ++i) d.SaveEnabled();
  // The thousand calls after the edit share one comparison, made after AutoLink marked the kept
  // answer as out of date.
  EXPECT_EQ(d.Comparisons(), 1);
}

TEST(OperationDesigner, AfterANestedDialogTheViewsHoldTheNewObjects) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  d.AutoLink();
  // A nested dialog confirms: its copy replaces the working copy's objects.
  TTestProject nested;
  nested.Assign(&d.WorkingCopy());
  // Assigning back replaces the operation and its links, so the rows still point to the old
  // objects until AfterNestedDialog builds them again.
  d.WorkingCopy().Assign(&nested);
  d.AfterNestedDialog();
  ASSERT_EQ(d.FieldLinks().size(), 2u);
  // A link whose parent is the current operation belongs to the new objects. Equal texts alone
  // would not show it, as the old links had the same.
  for (const TFieldLinkRow& r : d.FieldLinks()) EXPECT_EQ(r.Link->ParMDObj(), &d.Operation());
  d.DeleteLink(1);
  EXPECT_EQ(d.Operation().CountFieldLink(), 1);
}

TEST(OperationDesigner, TheTabsFollowTheOperationAfterANestedDialog) {
  TDesignerProject p;
  p.Op->CollectRules().AddNewRule("R1");
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  TTestProject nested;
  nested.Assign(&d.WorkingCopy());
  d.WorkingCopy().Assign(&nested);
  d.AfterNestedDialog();
  TDesignerList& rules = d.Tabs().List(TTabList::tlRules);
  // Checked before Object(0) is read, so the next line has a row to look at.
  ASSERT_EQ(rules.FlatCount(), 1);
  EXPECT_EQ(rules.Object(0), d.Operation().CollectRules().GetRule(0))
      << "the rows hold the copy's new rule, not the freed one";
  // Read after AfterNestedDialog, so that the difference below comes from the cell edit alone.
  const int edits = d.Edits();
  int heard = 0;
  d.OnTabEdit = [&] { ++heard; };
  rules.SetCell(0, TDesignerColumnId::RuleDescription, "Новое");
  EXPECT_EQ(d.Edits(), edits + 1) << "an edit in a tab is counted by the designer";
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(d.SaveEnabled());
}

TEST(OperationDesigner, AnOperationThatCannotBeOpenedIsReportedByItsSection) {
  TDesignerProject p;
  TScriptedDialogs dialogs;
  // Position 5 is past the project's single operation. There is no section name to put in the
  // message, hence the empty quotes.
  dialogs.Expect("Для раздела \"\" нельзя проводить преобразование", mrOk);
  TOperationDesignerPresenter d(p.Project, 5, "Op");
  EXPECT_FALSE(d.Open());
}

TEST(OperationDesigner, AReferenceToAMissingDataSetOpensAsMissing) {
  TDesignerProject p;
  // Reference 2 was K2. Its node keeps its place in the chart, so node 2 shows the missing id, and
  // linking by name passes over it and makes just the link to K1.A.
  p.Op->GetDSURL(2)->DatasetID = "GONE";
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  ASSERT_FALSE(d.Chart().empty());
  EXPECT_EQ(d.Chart()[2].Text, "GONE не найден");
  d.AutoLink();
  EXPECT_EQ(LinkTexts(d.Operation()), "A=K1.A");
}

TEST(OperationDesigner, ASideAreaKeepsAtMostAThirdOfTheForm) {
  // A third of 1101 is 367, so 500 is cut down to it, while 300 lies below and is returned as it
  // is.
  EXPECT_EQ(TOperationDesignerPresenter::ClampSideArea(500, 1101), 367);
  EXPECT_EQ(TOperationDesignerPresenter::ClampSideArea(300, 1101), 300);
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// Loaded D (A), external K1 (A, B) with two indexes, one link D.A–K1.A,
// the operation's rule R1.
struct TLinkMenuProject : test::TOperationProject {
  // K1 has two indexes, but the operation gets no index link and the field link no index, so the
  // menu test starts with nothing chosen. R1 has an expression to copy into the link.
  TLinkMenuProject() {
    TMDDatasetBase& d = Loaded("D", {"A"});
    TMDDataSetKO& k1 = External("K1", {"A", "B"});
    Index(k1, "INDEX_001", "A");
    Index(k1, "INDEX_002", "B");
    Op = &Operation({&d, &k1});
    TMDFieldLink* fl = Op->AddFieldLink();
    fl->AddField(*d.GetField(0));
    fl->AddField(*k1.GetField(0));
    Op->CollectRules().AddNewRule("R1")->Pravilo = "A>0";
  }
  TMDDSLink* Op;
};

TEST(OperationDesigner, TheRuleColumnCopiesARuleOrEmptiesTheExpression) {
  TLinkMenuProject p;
  test::TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.RuleItems(), (std::vector<std::string>{"", "R1"}));
  // An unknown name returns false and counts as no edit, so saving stays disabled.
  EXPECT_FALSE(d.ChooseRule(0, "R9")) << "a name no rule has changes nothing";
  EXPECT_FALSE(d.SaveEnabled());
  EXPECT_TRUE(d.ChooseRule(0, "r1")) << "letter case is ignored";
  EXPECT_EQ(d.Operation().GetFieldLink(0)->Rule().Pravilo, "A>0");
  // The row's Status follows the link's rule: 3 once an expression is there, and 0 again after the
  // empty item clears it.
  EXPECT_EQ(d.FieldLinks()[0].Status, 3);
  EXPECT_TRUE(d.SaveEnabled());
  EXPECT_TRUE(d.ChooseRule(0, ""));
  EXPECT_EQ(d.Operation().GetFieldLink(0)->Rule().Pravilo, "");
  EXPECT_EQ(d.FieldLinks()[0].Status, 0);
}

TEST(OperationDesigner, TheIndexSubMenuOffersTheExternalSetsIndexes) {
  TLinkMenuProject p;
  test::TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  // The first argument is the number of selected rows, the second the row under the pointer.
  auto menu = d.IndexMenu(1, 0);
  EXPECT_TRUE(menu.Rebuilt);
  EXPECT_TRUE(menu.Enabled);
  EXPECT_EQ(menu.Items, (std::vector<std::string>{"Нет", "INDEX_001", "INDEX_002"}));
  EXPECT_EQ(menu.Marked, 0) << "no index chosen: \"Нет\" is marked";
  // Item 0 is "Нет", so item 2 is the second index. Item 0 itself stores an empty id.
  EXPECT_TRUE(d.ChooseIndex(0, 2));
  EXPECT_EQ(d.Operation().GetFieldLink(0)->DatasetKOIndexId, "INDEX_002");
  EXPECT_EQ(d.IndexMenu(1, 0).Marked, 2);
  // The "index -> field" form is expected only when the operation has index links; without any,
  // the name stays plain even though an index is chosen.
  const bool joined = d.Operation().CollectIndexLinks().Count() > 0;
  EXPECT_EQ(d.FieldLinks()[0].RightName, joined ? "INDEX_002 -> A" : "A");
  EXPECT_TRUE(d.ChooseIndex(0, 0));
  EXPECT_EQ(d.Operation().GetFieldLink(0)->DatasetKOIndexId, "");
  EXPECT_EQ(d.FieldLinks()[0].RightName, "A");
  menu = d.IndexMenu(2, 0);
  EXPECT_TRUE(menu.Rebuilt);
  EXPECT_FALSE(menu.Enabled) << "several rows selected";
  EXPECT_TRUE(menu.Items.empty());
  // Rebuilt is false, which differs from a menu rebuilt as empty and disabled, as happens with two
  // rows selected.
  EXPECT_FALSE(d.IndexMenu(1, -1).Rebuilt) << "no row under the pointer: the menu stays";
  // Empties the external side only; the link and its row remain, but no set is left whose indexes
  // could be offered.
  d.DeleteField(0, false);
  menu = d.IndexMenu(1, 0);
  EXPECT_FALSE(menu.Enabled) << "no external field";
  EXPECT_TRUE(menu.Items.empty());
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST(OperationDesigner, ASortedFieldLinkTreeStaysSortedAndTheLinksKeepTheirOrder) {
  test::TOperationProject p;
  p.Operation({&p.Loaded("D", {"A", "B"}), &p.External("K1", {"A", "B"})});
  test::TScriptedDialogs dialogs;
  TOperationDesignerPresenter d(p.Project, 0, "Op");
  ASSERT_TRUE(d.Open());
  d.AutoLink();
  ASSERT_EQ(d.FieldLinks().size(), 2u);
  d.SortFieldLinks(TFieldLinkSortColumn::flLeftName, true);
  EXPECT_EQ(d.FieldLinks()[0].LeftName, "B");
  // Rows are numbered by their place after sorting, so B is number 1 although its link is the
  // second.
  EXPECT_EQ(d.FieldLinks()[0].Number, "1");
  d.RefreshAll();
  EXPECT_EQ(d.FieldLinks()[0].LeftName, "B") << "a refresh keeps the order";
  // Sorting is a matter of the view. If it moved the links too, looking at a column in another
  // order would change what gets saved.
  EXPECT_EQ(d.Operation().GetFieldLink(0)->LeftSide().FieldID, "A") << "the links keep theirs";
  // flNone goes back to the order of the links, which works because sorting has left that order
  // alone.
  d.SortFieldLinks(TFieldLinkSortColumn::flNone, false);
  EXPECT_EQ(d.FieldLinks()[0].LeftName, "A");
}

}  // namespace
}  // namespace zavek
