// The pickers: the sections of a new data set, the checked list of model
// objects, the data sets taken over from another project, the drop-down
// check list and the in-place drop-down panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "platform/Seam.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DataSetList.h"
#include "project/ProjectTestSupport.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "ui/presenters/common/CheckedList.h"
#include "ui/presenters/common/ChooseNDbyCFG.h"
#include "ui/presenters/common/DropForm.h"
#include "ui/presenters/common/InplaceEditorComboBox.h"
#include "ui/presenters/common/SelectSection.h"

namespace zavek {
namespace {

// The callback plays the user: it gets the presenter, changes ticks, and its return value stands
// for closing with OK (true) or not. On true the caller's vector is replaced whole; on false it
// must come back exactly as it went in.
TEST(SelectSection, TheSectionsAsTheDialogIsClosed) {
  // Two elements of 7 match neither the length nor the content of a real answer, so a write after
  // a cancel can't go unnoticed.
  const std::vector<uint8_t> untouched{7, 7};
  struct Case {
    const char* path;
    std::function<bool(TSelectSectionPresenter&)> show;
    bool result;
    std::vector<uint8_t> sections;
  };
  // An answer has one element per section, in the order of the captions checked below, and a
  // cleared section gives 0. In the first row only position 3, Fields, is non-zero, so that is the
  // one tick the dialog opens with. In the last row positions 0 and 7, Constants and Tables, give
  // 11 and 8, while position 3 drops to 0.
  const Case cases[] = {
      {"OK unchanged", [](TSelectSectionPresenter&) { return true; }, true, {0, 0, 0, 4, 0, 0, 0, 0}},
      {"Отмена after ticks",
       [](TSelectSectionPresenter& p) {
         p.SetTicked(0, true);
         return false;
       },
       false, untouched},
      {"OK, Constants and Tables ticked, Fields cleared",
       [](TSelectSectionPresenter& p) {
         p.SetTicked(0, true), p.SetTicked(3, false), p.SetTicked(7, true);
         return true;
       },
       true, {11, 0, 0, 0, 0, 0, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TFormSelectSection form(c.show);
    // Declared after the form, so it is destroyed first and the installed pointer never outlives
    // the form it refers to.
    TScopedInstall<IDatasetSectionsDialog*> installed(&SetDatasetSectionsDialog, &form);
    std::vector<uint8_t> sections = untouched;
    EXPECT_EQ(form.SelectDatasetSections(sections), c.result);
    EXPECT_EQ(sections, c.sections);
  }
  // The order matters as much as the words: the tick indexes 0, 3 and 7 and the positions in the
  // answers above depend on it.
  std::vector<std::string> captions;
  for (const TDatasetSection& s : DatasetSections()) captions.push_back(s.Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Constants", "Vars", "Rules", "Fields", "Erros", "Instancrs",
                                                "Indexes", "Tables"}));
}

// A project with two requested data sets of one field each, and a third
// object in the list that the checked list is not about.
struct TTwoDataSets {
  // The data sets are added only after the project classes are registered. Source and Target are
  // members, so they are already constructed when this body runs.
  TTwoDataSets() {
    RegisterProjectClasses();
    for (const char* name : {"KO_CL", "KO_ACC"}) {
      TMDDatasetBase& ds = Source.AddNewDatasetBase();
      // The ids become ID_KO_CL and ID_KO_ACC; the append test looks for the first one again in
      // the target project.
      ds.SetId(std::string("ID_") + name);
      ds.SetMDName(name);
      ds.SetMDCaption(std::string("Набор ") + name);
      ds.AddField()->SetMDName("F1");
    }
  }
  TTestProject Source, Target;
};

TEST(CheckedList, OkFollowsTheTicksAndTheAnswerIsTheTickedObjects) {
  TTwoDataSets p;
  TCheckedListPresenter list("Выбор");
  list.ShowList(p.Source.ListDS());
  ASSERT_EQ(list.FlatCount(), 2);
  // Row keys start at 1 here while data set indexes start at 0: row 1 shows data set 0, and row 2,
  // ticked below, answers with GetDataset(1).
  EXPECT_EQ(list.Text(1, 0), "Набор KO_CL");
  EXPECT_FALSE(list.OkEnabled());
  list.SetCheck(2, 0, true);
  EXPECT_TRUE(list.OkEnabled());
  const auto ticked = list.GetList();
  // An ASSERT, because the next lines read element 0 and must not run on an empty answer.
  ASSERT_EQ(ticked.size(), 1u);
  EXPECT_EQ(ticked[0].first, "Набор KO_ACC");
  EXPECT_EQ(ticked[0].second, p.Source.GetDataset(1));
  list.SetCheck(2, 0, false);
  EXPECT_FALSE(list.OkEnabled());
  EXPECT_TRUE(list.GetList().empty());
}

// Covers both outcomes of an append: with no ticks it reports false and leaves the target empty;
// with both ticked, each source data set brings one data set, one external set and one link into
// the target.
TEST(ChooseNDbyCFG, EveryTickedDataSetComesWithItsExternalSetAndOperation) {
  TTwoDataSets p;
  TChooseNDbyCFGPresenter choose(p.Source, p.Target);
  ASSERT_EQ(choose.FlatCount(), 2);
  EXPECT_EQ(choose.Text(2, TChooseNDbyCFGPresenter::colNum), " 2. ");
  EXPECT_EQ(choose.Text(1, TChooseNDbyCFGPresenter::colQuery), "");
  EXPECT_EQ(choose.Check(1, 0), ccChecked);  // all ticked at first
  choose.SetCheck(1, 0, false), choose.SetCheck(2, 0, false);
  EXPECT_FALSE(choose.AppendEnabled());
  EXPECT_FALSE(choose.AppendCheckedDS());
  EXPECT_EQ(p.Target.CountDataSet(), 0);

  choose.SetCheck(1, 0, true), choose.SetCheck(2, 0, true);
  EXPECT_TRUE(choose.AppendEnabled());
  // The link count is compared as a difference, so the check doesn't depend on a new project
  // starting with no links.
  const int linksBefore = p.Target.CountListLink();
  EXPECT_TRUE(choose.AppendCheckedDS());
  ASSERT_EQ(p.Target.CountDataSet(), 2);
  EXPECT_EQ(p.Target.GetDataset(1)->MDName(), "KO_ACC");
  EXPECT_EQ(p.Target.ListDSKO().Count(), 2);
  // The external set refers to its data set by id, and that id is the one the fixture gave the
  // source data set.
  EXPECT_EQ(p.Target.ListDSKO().GetItemDSKO(0)->ParentDatasetId, "ID_KO_CL");
  EXPECT_EQ(p.Target.CountListLink(), linksBefore + 2);
  EXPECT_EQ(p.Source.CountDataSet(), 2);  // the source stays as it was
}

// The presenter edits the caller's items directly, so cancelling has to put back the old ticks.
// From {true, false, true} the two changes give {false, true, true}; Ok leaves that, Cancel
// returns to the first.
TEST(DropForm, TicksApplyLiveAndOnlyOkKeepsThem) {
  struct Case {
    const char* path;
    void (TDropFormPresenter::*close)();
    std::vector<bool> after;
  };
  const Case cases[] = {
      {"OK", &TDropFormPresenter::Ok, {false, true, true}},
      {"Отмена or deactivation", &TDropFormPresenter::Cancel, {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TCheckComboItems combo{{"Ошибки", true}, {"Предупреждения", false}, {"Сообщения", true}};
    int closes = 0;
    TDropFormPresenter drop(combo);
    drop.fOnMyClose = [&](TDropFormPresenter&) { ++closes; };
    drop.SetTicked(1, true);
    drop.SetTicked(0, false);
    EXPECT_TRUE(combo[1].Checked);  // at once
    EXPECT_FALSE(combo[0].Checked);
    (drop.*c.close)();
    drop.Cancel();  // a deactivation after the button changes nothing
    std::vector<bool> after;
    for (const auto& i : combo) after.push_back(i.Checked);
    EXPECT_EQ(after, c.after);
    // The closing button and the extra Cancel both ran, yet the handler was called once. A Cancel
    // that still acted after Ok would also have undone the ticks checked above.
    EXPECT_EQ(closes, 1);
  }
}

TEST(InplaceEditorComboBox, OkNeedsASelectionAndEveryButtonClosesTheDropDown) {
  TInplaceEditorComboBoxPresenter panel;
  int closed = 0;
  // Called whenever the panel asks to be closed, so the counter shows which actions close it and
  // which are ignored.
  panel.FPopupEdit = [&] { ++closed; };
  panel.InitPopupPanelComboBox("Поля", true, false);
  panel.AddRow("CL_NAME");
  panel.AddRow("CL_DATE");
  EXPECT_EQ(panel.Column(0).Title, "Поля");
  EXPECT_FALSE(panel.OkEnabled());
  // A double click acts as Ok and is bound by the same condition, a selection.
  panel.DoubleClick();  // nothing selected: no "Ok"
  EXPECT_EQ(closed, 0);
  panel.SetSelected({0, 1});
  EXPECT_TRUE(panel.OkEnabled());
  panel.DoubleClick();
  EXPECT_TRUE(panel.Accepted());
  EXPECT_EQ(closed, 1);
  // Accepted describes the latest close only: it was true after the double click, and Option turns
  // it back to false.
  panel.Option();
  EXPECT_FALSE(panel.Accepted());
  panel.Ok();
  panel.Cancel();
  EXPECT_FALSE(panel.Accepted());
  // One each for the successful double click, Option, Ok and Cancel; the double click without a
  // selection added nothing.
  EXPECT_EQ(closed, 4);
  // Initialising again reuses the panel: the old rows go, and the last argument decides whether
  // several rows may be selected.
  panel.InitPopupPanelComboBox("Другое", false, true);
  EXPECT_EQ(panel.FlatCount(), 0);
  EXPECT_TRUE(panel.MultiSelect());
}

TEST(InplaceEditorComboBox, TicksPickRowsOneOrSeveralAsThePanelAllows) {
  struct Case {
    bool multi;
    std::vector<int> ticked;  // rows ticked in turn
    std::vector<int> picked;
  };
  // With a single pick, ticking 0 and then 2 leaves {2}, as the later tick replaces the earlier.
  // With several, both stay. In the last case row 2 is ticked, row 0 is ticked, then row 2 is
  // unticked, which leaves {0}.
  const Case cases[] = {{false, {0, 2}, {2}}, {true, {0, 2}, {0, 2}}, {true, {2, 0, 2}, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multi ? "several" : "one");
    TInplaceEditorComboBoxPresenter panel;
    panel.InitPopupPanelComboBox("Поля", true, c.multi);
    for (const char* f : {"CL_NAME", "CL_DATE", "CL_SUM"}) panel.AddRow(f);
    // Remembers the rows ticked so far, so that a row's second appearance in the list is sent as
    // an untick.
    std::set<int> seen;
    for (int r : c.ticked) {
      const bool on = !seen.count(r);
      if (on)
        seen.insert(r);
      else
        seen.erase(r);
      EXPECT_TRUE(panel.SetCheck(panel.Row(kRootRow, r), 0, on));
    }
    EXPECT_EQ(panel.Selected(), c.picked);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(panel.Check(panel.Row(kRootRow, r), 0),
                std::count(c.picked.begin(), c.picked.end(), r) ? ccChecked : ccUnchecked);
  }
  // Without check boxes (second argument false) a cell reports ccNone and refuses a tick, instead
  // of appearing as an unticked box.
  TInplaceEditorComboBoxPresenter plain;
  plain.InitPopupPanelComboBox("Поля", false, false);
  plain.AddRow("CL_NAME");
  EXPECT_EQ(plain.Check(plain.Row(kRootRow, 0), 0), ccNone);
  EXPECT_FALSE(plain.SetCheck(plain.Row(kRootRow, 0), 0, true));
}

}  // namespace
}  // namespace zavek
