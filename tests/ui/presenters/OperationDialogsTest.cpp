// The index list, the key-expression builder and the picker as dialogs:
// which deletions ask, that opening the builder alone is no change, that a
// change made only through "Связь" is still offered for saving, and what
// each picker mode lists and returns.
#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/OperationDialogs.h"
#include "ui/presenters/OperationPicker.h"

namespace zavek {
namespace {

using test::TOperationProject;
using test::TScriptedDialogs;

// Builds an operation over the loaded set D and the external sets DS1 and DS2, then drives the
// dialogs on it as a user would. The index list and the key-expression builder edit a copy of the
// project, and PressSave puts that copy back after a question which TScriptedDialogs answers. A
// save replaces the project's objects, so the pointers kept here must not be used after one. The
// picker works on the operation itself and changes nothing but its own text.
struct TDialogsProject : TOperationProject {
  TDialogsProject() {
    DS1 = &External("DS1", {"A", "B"});
    DS2 = &External("DS2", {"X"});
    TOperationProject::Index(*DS1, "INDEX_001", "A + B*2");
    TOperationProject::Index(*DS1, "INDEX_002", "B");
    Op = &Operation({&Loaded("D", {"A"}), DS1, DS2});
  }
  TMDDataSetKO *DS1, *DS2;
  TMDDSLink* Op;
};

TEST(IndexListDialog, OnlyDeletingOneIndexByItsMenuAsks) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TIndexListDialog d(p.Project, 0);
  dialogs.Expect("Вы уверены, что хотите удалить \"INDEX_001\"?", mrNo);
  // Row 0 is the data set and the indexes follow, so row 1 is INDEX_001.
  EXPECT_FALSE(d.DeleteIndex(1));
  dialogs.Expect("Вы уверены, что хотите удалить \"INDEX_001\"?", mrYes);
  EXPECT_TRUE(d.DeleteIndex(1));
  // INDEX_002 is still there at this point; the data-set row takes all that is left, and no
  // question is scripted because none may be asked.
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
  // The callback stands in for the nested builder window: it gets the list's own copy, and what it
  // returns is the answer of that window.
  d.EditIndex(1, [](TMDProject& project, int ds, int index, int position) {
    TKeyExpressionDialog builder(project, ds, index, position);
    // "A + B*2" splits into the elements A, B and 2, so position 2 is the number, and the
    // expression left is written as "A+B".
    builder.Builder().DeleteElement(0, 2);  // the flagged "2"
    // The element was deleted on the builder directly, so the dialog has to be told before it is
    // saved.
    builder.Edited();
    TScriptedDialogs nested;
    nested.Expect("Сохранить изменения?", mrYes);
    return *builder.PressSave();
  });
  EXPECT_EQ(d.List().Rows()[1].Text(TIndexListColumn::icExpressions), "A+B");
  EXPECT_TRUE(d.SaveEnabled());
}

TEST(KeyExpressionDialog, OpeningAndClosingAloneAsksNothing) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TKeyExpressionDialog d(p.Project, 0, 0, 0);
  EXPECT_EQ(d.Caption(), "Конструктор ключей. Индекс: INDEX_001 Описание индекса ВНД: DS1");
  EXPECT_EQ(d.PressCancel(), std::optional<int>(2));
  // The spaces matter: the builder writes expressions without them, as "A+B" in the test above, so
  // a silent rewrite on opening would show here.
  EXPECT_EQ(p.DS1->CollectIndexes().GetItemIndex(0)->CollectKeyExpressions().GetItemKeyExpressions(0)->Expression,
            "A + B*2");
}

TEST(KeyExpressionDialog, AChangeMadeOnlyThroughTheLinkButtonIsKept) {
  TDialogsProject p;
  TScriptedDialogs dialogs;
  TKeyExpressionDialog d(p.Project, 0, 0, 0);
  // The links window saves into the copy held by the builder dialog, and the project itself gets
  // the link when d is saved below. Nothing is edited in the builder, so the question asked there
  // comes from this change alone.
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
  // No index was chosen for the other side, which leaves a bare dot after the equals sign.
  EXPECT_EQ(TOperationProject::IndexLinks(*p.Project.GetDSLink(0)), "DS1.INDEX_001=.");
}

TEST(OperationPicker, EachModeListsItsRowsAndCancelKeepsTheText) {
  TDialogsProject p;
  // This link has a field of DS2 alone and gets no row in the picker. The next one has a field of
  // D and is listed by its place counted from 1, so the results are "0" and "2", with no "1".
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
  // In the mode pmDataSetsOrIndexes the data set decides: null lists the operation's external
  // sets, a given set lists its indexes.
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
    // Cancel is tried before Select, because Select replaces the starting text with the result of
    // the chosen row.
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
