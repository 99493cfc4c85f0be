// The key-field and index link dialogs on their working copies: rows and
// placeholders, the reset of a side when its data set changes, the closing
// question, and a conversion handed to the other dialog, written back only
// when that dialog confirms.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/operation/JoinLinkDialogs.h"

namespace zavek {
namespace {

using test::TOperationProject;
using test::TScriptedDialogs;

// Sets up an operation over D, DS1 and DS2 for running the two link dialogs without a screen. A
// dialog edits a working copy: a save or a confirmed conversion carries it into the project, so
// the tests look at the project to see what was really written. Closing and converting return 1
// when written, 2 when closed without writing, and no value when the dialog stays open. Questions
// are answered from a script, which has to be filled with Expect before the call that asks them.
struct TJoinDialogProject : TOperationProject {
  TJoinDialogProject() {
    DS1 = &External("DS1", {"A", "B"});
    DS2 = &External("DS2", {"X", "Y"});
    Op = &Operation({&Loaded("D", {"A"}), DS1, DS2});
  }
  TMDDataSetKO *DS1, *DS2;
  TMDDSLink* Op;
};

TEST(KeyFieldLinksDialog, APlaceholderRowBecomesALinkAndAnotherSetEmptiesTheField) {
  TJoinDialogProject p;
  TScriptedDialogs dialogs;
  TKeyFieldLinksDialog d(p.Project, 0, false);
  ASSERT_EQ(d.RowCount(), 1);
  EXPECT_EQ(d.Cell(0, 0), "1");
  // The single row is a placeholder, with a number but no link behind it. The first choices made
  // in it create the link.
  EXPECT_EQ(d.LinkOfRow(0), nullptr);
  EXPECT_FALSE(d.ConvertEnabled());
  EXPECT_FALSE(d.SaveEnabled());
  d.ChooseDataSet(0, TJoinSide::jsMain, "DS1");
  d.ChooseField(0, TJoinSide::jsMain, "A");
  ASSERT_NE(d.LinkOfRow(0), nullptr);
  d.ChooseDataSet(0, TJoinSide::jsMain, "DS1");
  EXPECT_EQ(d.Cell(0, 2), "A") << "the same set keeps the field";
  d.ChooseDataSet(0, TJoinSide::jsMain, "DS2");
  EXPECT_EQ(d.Cell(0, 2), "") << "another set empties it";
  d.ChooseRowNumber(0, "3");
  EXPECT_EQ(d.Cell(0, 5), "3");
  // Zero stands for no row number: the cell goes blank and the link stores -1, not 0.
  d.ChooseRowNumber(0, "0");
  EXPECT_EQ(d.Cell(0, 5), "");
  EXPECT_EQ(d.LinkOfRow(0)->DatasetKO1FieldNum, -1);
  // One link is enough to enable the conversion, even an incomplete one: here the main field is
  // empty and the other side was never chosen.
  EXPECT_TRUE(d.ConvertEnabled());
  EXPECT_FALSE(d.CanMove(0, +1)) << "a placeholder holds no link";
}

TEST(KeyFieldLinksDialog, TheClosingAnswerDecidesWhatTheCallerGets) {
  struct Case {
    const char* Name;
    int Answer;
    // An empty result means that the dialog does not close.
    std::optional<int> Result;
    int LinksWritten;
  };
  const Case Cases[] = {
      {"Да writes back", mrYes, 1, 1},
      {"Нет after Сохранить writes nothing and says so", mrNo, 2, 0},
      {"Отмена stays", mrCancel, std::nullopt, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TJoinDialogProject p;
    TScriptedDialogs dialogs;
    TKeyFieldLinksDialog d(p.Project, 0, false);
    d.ChooseDataSet(0, TJoinSide::jsMain, "DS1");
    d.ChooseField(0, TJoinSide::jsMain, "A");
    dialogs.Expect("Сохранить изменения?", c.Answer);
    EXPECT_EQ(d.PressSave(), c.Result);
    // Counted in the project, not in the dialog: in all three cases the working copy holds one
    // link, but only the first answer brings it over.
    EXPECT_EQ(p.Project.GetDSLink(0)->CollectFieldLinks().Count(), c.LinksWritten);
    if (c.LinksWritten) {
      // DS1 was created first and so is item 0. Its key-field list becomes "A" from the main side
      // alone, as the link has no other side yet.
      EXPECT_EQ(TOperationProject::KeyFields(*p.Project.ListDSKO().GetItemDSKO(0)), "A")
          << "the key-field lists of the written project follow its links";
    }
  }
}

TEST(KeyFieldLinksDialog, AConversionIsWrittenOnlyWhenTheIndexDialogConfirms) {
  for (int nestedResult : {1, 2}) {
    SCOPED_TRACE(nestedResult);
    TJoinDialogProject p;
    TOperationProject::KeyLink(*p.Op, "DS1", "A", "DS2", "X");
    TOperationProject::KeyLink(*p.Op, "DS1", "B", "DS2", "Y");
    TScriptedDialogs dialogs;
    TKeyFieldLinksDialog d(p.Project, 0, false);
    dialogs.Expect("Связи по ключевым полям будут заменены на связи по индексам.", mrYes);
    std::string shown;
    // Stands in for the index dialog. It notes the converted links found in the temporary project
    // and then closes with 1 (confirmed) or 2 (refused).
    const auto r = d.Convert([&](TMDProject& temp, int position, bool isConvert) {
      EXPECT_TRUE(isConvert);
      shown = TOperationProject::IndexLinks(*temp.GetDSLink(position));
      return nestedResult;
    });
    // The two key links A=X and B=Y become one index link, whose index names are made from the set
    // name and a number. The text is filled only inside the callback, so this also shows that the
    // callback ran.
    EXPECT_EQ(shown, "DS1.DS1_INDEX_001=DS2.DS2_INDEX_001");
    TMDDSLink& written = *p.Project.GetDSLink(0);
    if (nestedResult == 1) {
      EXPECT_EQ(r, std::optional<int>(1));
      // On confirmation the project gets the very links the callback saw, and the key-field links
      // they replace are gone.
      EXPECT_EQ(TOperationProject::IndexLinks(written), shown);
      EXPECT_EQ(written.CollectFieldLinks().Count(), 0);
    } else {
      // A refusal leaves the first dialog open and the project as it was, with both key links and
      // no index link.
      EXPECT_EQ(r, std::nullopt);
      EXPECT_EQ(written.CollectIndexLinks().Count(), 0);
      EXPECT_EQ(written.CollectFieldLinks().Count(), 2);
    }
  }
}

TEST(IndexLinksDialog, TheBoxIsTickedForALinkThatIsNotObligatory) {
  TJoinDialogProject p;
  // The two links differ only in this flag, so rows 0 and 1 show its effect alone.
  TOperationProject::IndexLink(*p.Op, "DS1", "I1", "DS2", "I2").Obligatory = iloObligatOn;
  TOperationProject::IndexLink(*p.Op, "DS1", "I1", "DS2", "I2").Obligatory = iloObligatOff;
  TScriptedDialogs dialogs;
  TIndexLinksDialog d(p.Project, 0, false);
  EXPECT_FALSE(d.BoxTicked(0));
  EXPECT_EQ(d.ObligatoryText(0), "Связь записей по индексу ОБЯЗАТЕЛЬНА.");
  EXPECT_TRUE(d.BoxTicked(1));
  EXPECT_EQ(d.ObligatoryText(1), "Связь записей по индексу НЕ ОБЯЗАТЕЛЬНА.");
  // The box is the inverse of the flag: clearing it makes the link obligatory.
  d.SetBox(1, false);
  EXPECT_EQ(d.LinkOfRow(1)->Obligatory, iloObligatOn);
  // No index I9 exists in the project; the name is taken as given. It gives the field a value that
  // the same set must keep and another set must clear.
  d.ChooseIndex(0, TJoinSide::jsAux, "I9");
  d.ChooseDataSet(0, TJoinSide::jsAux, "DS2");
  EXPECT_EQ(d.Cell(0, 4), "I9") << "the same set keeps its index";
  d.ChooseDataSet(0, TJoinSide::jsAux, "DS1");
  EXPECT_EQ(d.Cell(0, 4), "");
}

TEST(IndexLinksDialog, ConvertingBackThroughTheKeyFieldDialogWritesTheKeyFields) {
  TJoinDialogProject p;
  // Fields are paired by their place in the two expressions: A+B against X+Y gives A=X and B=Y.
  TOperationProject::Index(*p.DS1, "I1", "A+B");
  TOperationProject::Index(*p.DS2, "I2", "X+Y");
  TOperationProject::IndexLink(*p.Op, "DS1", "I1", "DS2", "I2");
  TScriptedDialogs dialogs;
  TIndexLinksDialog d(p.Project, 0, false);
  dialogs.Expect("Связи по индексам будут заменены на связи по ключевым полям.", mrYes);
  const auto r = d.Convert([](TMDProject& temp, int position, bool isConvert) {
    TKeyFieldLinksDialog nested(temp, position, isConvert);
    // Nothing has been edited here, and a dialog opened normally on unchanged data has saving
    // disabled. Opened for a conversion, it allows saving at once and does not offer to convert
    // again, although it holds links.
    EXPECT_TRUE(nested.SaveEnabled()) << "the converted links may be taken as they are";
    EXPECT_FALSE(nested.ConvertEnabled());
    // No closing question is scripted for this save. The dereference needs PressSave to return a
    // value, so the nested dialog must not stay open.
    return *nested.PressSave();
  });
  EXPECT_EQ(r, std::optional<int>(1));
  EXPECT_EQ(TOperationProject::KeyLinks(*p.Project.GetDSLink(0)), "DS1.A=DS2.X;DS1.B=DS2.Y");
  EXPECT_EQ(TOperationProject::KeyFields(*p.Project.ListDSKO().GetItemDSKO(0)), "A,B");
  // The conversion also removes the index I1 from DS1, not just the link that used it.
  EXPECT_EQ(p.Project.ListDSKO().GetItemDSKO(0)->CollectIndexes().Count(), 0);
}

TEST(IndexLinksDialog, AFailedConversionIsShownAndChangesNothing) {
  TJoinDialogProject p;
  // With an empty expression I1 offers no field to pair with X, which makes the conversion fail.
  TOperationProject::Index(*p.DS1, "I1", "");
  TOperationProject::Index(*p.DS2, "I2", "X");
  TOperationProject::IndexLink(*p.Op, "DS1", "I1", "DS2", "I2");
  TScriptedDialogs dialogs;
  TIndexLinksDialog d(p.Project, 0, false);
  dialogs.Expect("Связи по индексам будут заменены на связи по ключевым полям.", mrYes)
      .Expect("Произошла ошибка конвертации данных.", mrOk);
  bool opened = false;
  // The callback would record that it ran and confirm with 1, so an empty result and an unset flag
  // show that the failure came before the other dialog was opened.
  EXPECT_EQ(d.Convert([&](TMDProject&, int, bool) { return opened = true, 1; }), std::nullopt);
  EXPECT_FALSE(opened);
  EXPECT_EQ(p.Project.GetDSLink(0)->CollectIndexLinks().Count(), 1);
  EXPECT_EQ(d.PressCancel(), std::optional<int>(2)) << "an unchanged close asks nothing";
}

TEST(IndexLinksDialog, ActionUpdatesCompareOncePerEdit) {
  TJoinDialogProject p;
  TScriptedDialogs dialogs;
  TIndexLinksDialog d(p.Project, 0, false);
  // Asking a thousand times without an edit costs one comparison with the original. The edit below
  // makes that answer stale, so exactly one more follows.
  for (int i = 0; i < 1000; ++i) d.SaveEnabled();
  EXPECT_EQ(d.Comparisons(), 1);
  d.ChooseDataSet(0, TJoinSide::jsMain, "DS1");
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(d.SaveEnabled());
  EXPECT_EQ(d.Comparisons(), 2);
}

}  // namespace
}  // namespace zavek
