// The index list, the key-expression builder and the picker as dialogs:
// which deletions ask, that opening the builder alone is no change, that a
// change made only through "Связь" is still offered for saving, and what
// each picker mode lists and returns.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "project/IndexList.h"
#include "project/VarList.h"
#include "ui/presenters/operation/OperationDialogs.h"
#include "ui/presenters/operation/OperationPicker.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {
namespace {

using test::TOperationProject;
using test::TScriptedDialogs;

// DS1 and DS2 are external sets 0 and 1, the positions the dialogs are given, yet they stand at
// places 1 and 2 in the operation, because the loaded D comes first.
struct TDialogsProject : TOperationProject {
  TDialogsProject() {
    DS1 = &External("DS1", {"A", "B"});
    DS2 = &External("DS2", {"X"});
    TOperationProject::Index(*DS1, "INDEX_001", "A + B*2");
    TOperationProject::Index(*DS1, "INDEX_002", "B");
    Op = &Operation({&Loaded("D", {"A"}), DS1, DS2});
  }
  // These point at objects the project holds. A dialog's save replaces those objects, so after a
  // save a test reads them again by position and leaves these pointers alone.
  TMDDataSetKO *DS1, *DS2;
  TMDDSLink* Op;
};

TEST(IndexListDialog, OnlyDeletingOneIndexByItsMenuAsks) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TIndexListDialog d(p.Project, 0);
  // Rows count the data set's own row first, so row 1 is INDEX_001 and row 2 is INDEX_002. The
  // answer must be queued before the call that asks. After "no" the same row is still there to be
  // deleted again.
  dialogs.Expect("Вы уверены, что хотите удалить \"INDEX_001\"?", mrNo);
  EXPECT_FALSE(d.DeleteIndex(1));
  dialogs.Expect("Вы уверены, что хотите удалить \"INDEX_001\"?", mrYes);
  EXPECT_TRUE(d.DeleteIndex(1));
  // No question is queued for this call. INDEX_001 is already gone, so this removes the remaining
  // INDEX_002 and leaves the copy's list empty.
  d.DeleteWithoutQuestion(0);  // "Удалить индексы" on the data-set row
  EXPECT_EQ(TOperationProject::IndexNames(*d.ChangedProject().ListDSKO().GetItemDSKO(0)), "");
  EXPECT_EQ(TOperationProject::IndexNames(*p.DS1), "INDEX_001,INDEX_002") << "the copy only, until saved";
  dialogs.Expect("Сохранить изменения?", mrYes);
  EXPECT_EQ(d.PressSave(), std::optional<int>(1));
  // The save replaced the project's objects: taken again by position.
  EXPECT_EQ(TOperationProject::IndexNames(*p.Project.ListDSKO().GetItemDSKO(0)), "");
}

TEST(IndexListDialog, TheBuilderWorksOnTheListsCopyAndTheRowsFollowIt) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TIndexListDialog d(p.Project, 0);
  // Row 1 resolves to data set 0, index 0. The callback gets the list's own copy of the project,
  // so the builder's save lands in that copy, and its result code tells the list whether to take
  // the change.
  d.EditIndex(1, [](TMDProject& project, int ds, int index, int position) {
    TKeyExpressionDialog builder(project, ds, index, position);
    builder.Builder().DeleteElement(0, 2);  // the flagged "2"
    builder.Edited();
    // The builder's question gets a script of its own inside the callback; the outer script
    // expects nothing in this test.
    TScriptedDialogs nested;
    nested.Expect("Сохранить изменения?", mrYes);
    return *builder.PressSave();
  });
  // Elements A, B and 2 lose the last one together with its sign. The builder writes the text anew
  // without the spaces of "A + B*2", which gives "A+B".
  EXPECT_EQ(d.List().Rows()[1].Text(TIndexListColumn::icExpressions), "A+B");
  EXPECT_TRUE(d.SaveEnabled());
}

TEST(IndexListDialog, NameAndDescriptionCellsSwitchTheLayoutAndANameOpensTheEditor) {
  struct TFakeKeyboard final : IKeyboardLayout {
    void Activate(const std::string& Id) override { Calls.push_back(Id); }
    std::vector<std::string> Calls;
  } keyboard;
  TDialogsProject p;
  TIndexListDialog d(p.Project, 0);
  ASSERT_EQ(d.List().Rows()[1].Kind, TIndexRowKind::irIndex);
  struct TCase {
    int Row;
    TIndexListColumn Column;
    bool Opens;
    const char* Layout;
  };
  // Layout is what the click must request, with nullptr for no request at all. Row -1 still
  // switches the layout, so the switch depends on the column, while opening the editor also needs
  // an index row.
  const TCase cases[] = {
      {1, TIndexListColumn::icName, true, "00000409"},
      {0, TIndexListColumn::icName, false, "00000409"},  // a data set's row: no index to rename
      {-1, TIndexListColumn::icName, false, "00000409"},
      {1, TIndexListColumn::icDescription, false, "00000419"},
      {1, TIndexListColumn::icExpressions, false, nullptr},
  };
  for (const TCase& c : cases) {
    // Cleared for each case, so that the comparison below sees this click's calls alone and also
    // catches a second call.
    keyboard.Calls.clear();
    EXPECT_EQ(d.ClickCell(c.Row, c.Column, keyboard), c.Opens) << c.Row << " " << static_cast<int>(c.Column);
    EXPECT_EQ(keyboard.Calls, c.Layout ? std::vector<std::string>{c.Layout} : std::vector<std::string>{});
  }
  EXPECT_FALSE(d.SaveEnabled()) << "a click alone changes nothing";
}

TEST(IndexListDialog, TheRulesButtonOpensTheExternalDesignerOnTheIndexsRules) {
  TDialogsProject p;
  TIndexListDialog d(p.Project, 0);
  // Row 0 is DS1 itself and row 1 is INDEX_001, so row 2 is index number 1, the value IndexNum and
  // FocusedIndex must give below.
  const int row = 2;  // DS1's INDEX_002
  ASSERT_EQ(d.List().Rows()[row].Index->MDName(), "INDEX_002");
  // The callback stands for the designer's window: it checks the settings it was opened with,
  // edits the copy, and returns 1 for saved, upon which the list refills its rows.
  EXPECT_TRUE(d.EditIndexRules(row, [&](TDesignerDatasetKOPresenter& ko) {
    EXPECT_EQ(ko.Settings().MainPage, 2);
    EXPECT_EQ(ko.Settings().IndexPage, 4);
    EXPECT_EQ(ko.Settings().IndexNum, 1);
    EXPECT_EQ(ko.Settings().SetButtonsVisible, 0) << "its own save button";
    EXPECT_EQ(ko.FocusedIndex(), 1);
    EXPECT_NE(&ko.DataSet(), p.DS1) << "on the dialog's copy";
    // The user adds a rule there and saves.
    ko.DataSet().CollectIndexes().GetItemIndex(ko.FocusedIndex())->CollectRules().AddNewRule("R_NEW");
    return 1;
  }));
  EXPECT_EQ(d.List().Rows()[row].Text(TIndexListColumn::icRules), "R_NEW") << "the rows are filled again";
  EXPECT_TRUE(d.SaveEnabled());
  EXPECT_FALSE(d.EditIndexRules(0, [](TDesignerDatasetKOPresenter&) { return 1; })) << "a data set's row";
}

TEST(KeyExpressionDialog, OpeningAndClosingAloneAsksNothing) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TKeyExpressionDialog d(p.Project, 0, 0, 0);
  EXPECT_EQ(d.Caption(), "Конструктор ключей. Индекс: INDEX_001 Описание индекса ВНД: DS1");
  // No answer is scripted, since closing must not ask. The result is 2 for cancel, against 1 for a
  // save.
  EXPECT_EQ(d.PressCancel(), std::optional<int>(2));
  // The builder writes expressions without spaces, so the spaces still present here show that the
  // stored text was not rewritten on opening.
  EXPECT_EQ(p.DS1->CollectIndexes().GetItemIndex(0)->CollectKeyExpressions().GetItemKeyExpressions(0)->Expression,
            "A + B*2");
}

TEST(KeyExpressionDialog, AChangeMadeOnlyThroughTheLinkButtonIsKept) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TKeyExpressionDialog d(p.Project, 0, 0, 0);
  // The links dialog saves into the project copy handed to the callback. The builder itself is not
  // edited in this test, so the question at the save below can come from the link change alone.
  d.Link([](TMDProject& project, int position, bool isConvert) {
    TIndexLinksDialog links(project, position, isConvert);
    links.ChooseDataSet(0, TJoinSide::jsMain, "DS1");
    links.ChooseIndex(0, TJoinSide::jsMain, "INDEX_001");
    TScriptedDialogs nested;
    nested.Expect("Сохранить изменения?", mrYes);
    return *links.PressSave();
  });
  EXPECT_EQ(d.Builder().ElementCount(0), 3) << "the builder is rebuilt on the new copy";
  dialogs.Expect("Сохранить изменения?", mrYes);
  EXPECT_EQ(d.PressSave(), std::optional<int>(1));
  // Only the main side was chosen, so the other side prints as a bare dot. The link is read
  // through the project because the save has replaced the object p.Op pointed to.
  EXPECT_EQ(TOperationProject::IndexLinks(*p.Project.GetDSLink(0)), "DS1.INDEX_001=.");
}

TEST(KeyExpressionDialog, ThePickerSettingsFollowTheElementKind) {
  TDialogsProject p;
  // Opened on index 1, not 0, so that the IndexNum check below cannot pass on a default of zero.
  TKeyExpressionDialog d(p.Project, 0, 1, 0);
  TMDVar mask, library;
  mask.SetVarType(trByMask);
  library.SetVarType(trByLibrary);
  struct TCase {
    TKeyElementKind Kind;
    const TMDObj* Current;
    int IndexPage, IndexVar;
    bool DisablePopUp;
  };
  // The kind picks IndexPage: 2 for a constant, 3 for a variable, 4 for a rule. For a variable,
  // the current one's type also picks IndexVar: 0 with none, 1 by mask, 2 by library. The pop-up
  // stays enabled for rules alone.
  const TCase cases[] = {
      {TKeyElementKind::keConst, nullptr, 2, 0, true},  {TKeyElementKind::keVar, nullptr, 3, 0, true},
      {TKeyElementKind::keVar, &mask, 3, 1, true},      {TKeyElementKind::keVar, &library, 3, 2, true},
      {TKeyElementKind::keRule, nullptr, 4, 0, false},
  };
  for (const TCase& c : cases) {
    const TDatasetKODesignerSettings s = d.PickSettings(c.Kind, c.Current);
    EXPECT_EQ(s.MainPage, 2);
    EXPECT_EQ(s.IndexNum, 1) << "the builder's own index";
    EXPECT_EQ(s.SetButtonsVisible, 1);
    EXPECT_EQ(s.IndexPage, c.IndexPage);
    EXPECT_EQ(s.IndexVar, c.IndexVar);
    EXPECT_EQ(s.DisablePopUp, c.DisablePopUp);
  }
}

TEST(KeyExpressionDialog, ElementsArePickedInTheExternalDesignerOnTheCopy) {
  TDialogsProject p;
  TMDItemIndex& index = *p.DS1->CollectIndexes().GetItemIndex(0);
  // Added before the dialog is made, because the dialog works on a copy of the project and would
  // not see a variable added later.
  TMDVar* var = index.CollectVars().AddNewVar("V1");
  var->SetVarType(trByExpression);
  TScriptedDialogs dialogs;
  TKeyExpressionDialog d(p.Project, 0, 0, 0);
  const int before = d.Builder().ElementCount(0);
  // The designer's window, as the user answers it: the focused row is chosen.
  int shown = 0;
  // Row is captured by value because the returned lambda outlives this call's parameter; the other
  // captures are locals of the test and last long enough. A PressSelect that gives no result is
  // turned into 2, the cancel code.
  const auto choose = [&](int Row) {
    return [&, Row](TDesignerDatasetKOPresenter& ko) {
      ++shown;
      EXPECT_NE(&ko.DataSet(), p.DS1) << "the picker runs on the dialog's copy";
      if (ko.Mode() == TKODesignerMode::SelectField) ko.SetFocusedField(Row);
      else ko.SetFocusedVariable(Row);
      return ko.PressSelect().value_or(2);
    };
  };
  // Places count from 0, so inserting at the old count appends: with A, B and 2 present the field
  // goes to place 3 and the variable to place 4. Field row 1 of DS1 is B.
  EXPECT_TRUE(d.AddPicked(0, before, TKeyElementKind::keField, choose(1)));
  EXPECT_EQ(d.Builder().Element(0, before).Name, "B");
  EXPECT_TRUE(d.AddPicked(0, before + 1, TKeyElementKind::keVar, choose(0)));
  EXPECT_EQ(d.Builder().Element(0, before + 1).Kind, TKeyElementKind::keVar);
  EXPECT_EQ(d.Builder().Element(0, before + 1).Name, "V1");
  EXPECT_TRUE(d.EditElement(0, 0, choose(1))) << "a field element takes another field";
  EXPECT_EQ(d.Builder().Element(0, 0).Name, "B");
  const int edits = d.Builder().ElementCount(0);
  EXPECT_FALSE(d.AddPicked(0, 0, TKeyElementKind::keField, [&](TDesignerDatasetKOPresenter&) {
    ++shown;
    return 2;
  })) << "a cancelled picker adds nothing";
  EXPECT_EQ(d.Builder().ElementCount(0), edits);
  // Two additions, one replacement and the cancelled pick make four. This is checked before the
  // constant pick below, whose callback would raise the count.
  EXPECT_EQ(shown, 4);
  EXPECT_FALSE(d.AddPicked(0, 0, TKeyElementKind::keConst, choose(0))) << "nothing of the kind was chosen";
  EXPECT_EQ(index.CollectKeyExpressions().GetItemKeyExpressions(0)->Expression, "A + B*2")
      << "the project keeps its text until the dialog is saved";
}

TEST(OperationPicker, EachModeListsItsRowsAndCancelKeepsTheText) {
  TDialogsProject p;
  // This link holds just an external field and takes place 0. The picker leaves it out, but it
  // still counts: the next link, tied to the loaded D.A, returns "2", its place counted from 1.
  TMDFieldLink* unresolved = p.Op->AddFieldLink();
  unresolved->AddField(*p.DS2->FindField("X"));
  TMDFieldLink* link = p.Op->AddFieldLink();
  link->AddField(*p.Project.GetDataset(0)->FindField("A"));
  struct Case {
    const char* Name;
    const TMDDataSetKO* DataSet;
    TPickerMode Mode;
    const char* Caption;
    std::vector<std::string> Results;
  };
  // With the same mode, a null DataSet lists the operation's external sets, and a given one lists
  // that set's indexes.
  const Case Cases[] = {
      {"external sets by their place among all", nullptr, TPickerMode::pmDataSetsOrIndexes, "Список ВНД в операции",
       {"DS1", "DS2"}},
      {"indexes of a set", p.DS1, TPickerMode::pmDataSetsOrIndexes, "Индексы ВНД Набор DS1", {"INDEX_001", "INDEX_002"}},
      {"fields of a set", p.DS1, TPickerMode::pmFields, "Список полей DS1 - Набор DS1", {"A", "B"}},
      {"field links after the leading 0", nullptr, TPickerMode::pmFieldLinks, "Поля в операции", {"0", "2"}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TOperationPicker picker(*p.Op, c.DataSet, c.Mode, "before");
    EXPECT_EQ(picker.Caption(), c.Caption);
    std::vector<std::string> results;
    for (const auto& r : picker.Rows()) results.push_back(r.Result);
    EXPECT_EQ(results, c.Results);
    // Cancel comes first on the same picker, to show that the starting text survives it; Select
    // then replaces that text with the Result of row 0.
    EXPECT_EQ(picker.Cancel(), 2);
    EXPECT_EQ(picker.Text(), "before");
    EXPECT_EQ(picker.Select(0), 1);
    EXPECT_EQ(picker.Text(), c.Results.front());
  }
  TOperationPicker sets(*p.Op, nullptr, TPickerMode::pmDataSetsOrIndexes);
  EXPECT_EQ(sets.Rows()[0].Cells[0], "1") << "the loaded set at place 0 keeps its number";
}

}  // namespace
}  // namespace zavek
