// The operation designer's data-set lists: the key-field marks of an
// operation, which sets are offered, used and expanded, the "Действие" cell
// that puts a free set or a field into the operation, and expansion that
// reads the fields again.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "project/FieldLink.h"
#include "ui/presenters/operation/OperationDataSetLists.h"
#include "ui/presenters/operation/OperationDesigner.h"

namespace zavek {
namespace {

using test::TOperationProject;
using test::TScriptedDialogs;

// Flattens a list into one string so that order, expansion, action signs and key marks are
// compared together. A row with a negative Field is a set and prints as "[K1 ⊘]"; other rows are
// fields, with "*" after a key. An expanded K1 followed by a collapsed K2 reads "[K1 ⊘] A [K2 ←]".
std::string RowTexts(const TOperationDataSetList& List) {
  std::string t;
  for (const TDataSetListRow& r : List.Rows())
    t += (t.empty() ? "" : " ") + (r.Field < 0 ? "[" + r.Name + " " + r.Action + "]" : r.Name + (r.Key ? "*" : ""));
  return t;
}

TEST(OperationKeyFieldMarks, EachKindOfLinkMarksItsFields) {
  TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"L1", "L2"});
  TMDDataSetKO& k1 = p.External("K1", {"B", "a", "X"});
  TMDDataSetKO& k2 = p.External("K2", {"Y", "Z"});
  TMDDSLink& op = p.Operation({&d, &k1, &k2});
  // The links name B before a, yet the positions come out as a = 1 and B = 2: they follow the
  // sorted names and count from one.
  TOperationProject::KeyLink(op, "K1", "B", "K2", "Y");
  TOperationProject::KeyLink(op, "K1", "a", "K2", "Y");
  TOperationProject::Index(k2, "INDEX_001", "Z");
  // K1's index name is empty, so K1 keeps the keys from its key-field links. K2's "index_001"
  // finds INDEX_001 despite the case, and its field Z takes the place of Y.
  TOperationProject::IndexLink(op, "K1", "", "K2", "index_001");
  TMDFieldLink* fl = op.AddFieldLink();
  fl->AddField(*d.GetField(1));
  // Field 1 of K1 is "a", already a key, and that is what makes L2 on the other side of this link
  // a key too.
  fl->AddField(*k1.GetField(1));
  const TKeyFieldMarks m = KeyFieldMarks(op);
  EXPECT_EQ(m.Position("K1", "a"), 1) << "the key order ignores letter case";
  EXPECT_EQ(m.Position("K1", "B"), 2);
  EXPECT_EQ(m.Position("K1", "b"), 2) << "a look-up ignores letter case";
  EXPECT_FALSE(m.Has("K1", "X"));
  EXPECT_FALSE(m.Has("K2", "Y")) << "an index link's key fields replace the set's list";
  EXPECT_TRUE(m.Has("K2", "Z"));
  EXPECT_TRUE(m.Has("D", "L2")) << "a loaded field joined to a key field is a key too";
  EXPECT_FALSE(m.Has("D", "L1"));
}

// The first operation, at position 0, reads D and K1; E and K2 are free; K3 is read by the second
// operation. Thus both lists of the first operation hold a used and a free set, and the external
// one also has a set to leave out.
struct TListsProject : TOperationProject {
  TListsProject() {
    d = &Loaded("D", {"A", "B"}, "Первый");
    e = &Loaded("E", {"A"}, "Второй");
    k1 = &External("K1", {"A"});
    k2 = &External("K2", {"A", "C"});
    TMDDataSetKO& taken = External("K3", {"A"});
    op = &Operation({d, k1});
    other = &Operation({&taken});
  }
  TMDDatasetBase *d, *e;
  TMDDataSetKO *k1, *k2;
  TMDDSLink *op, *other;
};

TEST(OperationDataSetList, UsedSetsAreExpandedFreeOnesCollapsedAndTakenOnesLeftOut) {
  TListsProject p;
  const TKeyFieldMarks marks;
  TOperationDataSetList loaded(false), external(true);
  // With empty marks no field is a key, so no "*" can appear in the texts below.
  loaded.Fill(p.Project, *p.op, marks);
  external.Fill(p.Project, *p.op, marks);
  EXPECT_EQ(RowTexts(loaded), "[D ⊘] A B [E →]");
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] A [K2 ←]") << "K3 belongs to another operation";
  EXPECT_FALSE(p.d->EnabledAccessibilityByOperation());
  EXPECT_TRUE(p.k2->EnabledAccessibilityByOperation());
  // Row 0 is the set D, so row 2 is its second field B. Number and FieldNumber agree as long as
  // the list is unsorted.
  EXPECT_EQ(loaded.Rows()[2].Number, "2");
  EXPECT_EQ(loaded.Rows()[2].FieldNumber, "2");
}

TEST(OperationDataSetList, ASetThisOperationReadsIsShownWhoeverTookItLast) {
  TListsProject p;
  p.Operation({p.d});  // a later operation reading D takes it
  // Makes sure D really has another owner now; otherwise the test would pass without meeting its
  // case.
  ASSERT_NE(p.d->IdMasterDSLink(), p.op->Id());
  TOperationDataSetList loaded(false);
  loaded.Fill(p.Project, *p.op, {});
  EXPECT_EQ(RowTexts(loaded), "[D ⊘] A B [E →]");
}

TEST(OperationDataSetList, ExpandingReadsTheFieldsAgain) {
  TListsProject p;
  TOperationDataSetList external(true);
  external.Fill(p.Project, *p.op, {});
  // Row 2 is K2, after K1 and K1's field A.
  external.Expand(2);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] A [K2 ←] A C");
  p.k2->AddField()->SetMDName("NEW");
  external.Collapse(2);
  external.Expand(2);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] A [K2 ←] A C NEW") << "a field added elsewhere shows up";
  external.DoubleClick(0);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] [K2 ←] A C NEW") << "a double click folds a used set";
  // K1 is folded now, so K2 has moved up from row 2 to row 1.
  external.DoubleClick(1);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] [K2 ←] A C NEW") << "but not a free one";
}

TEST(OperationDataSetList, SortingOrdersTheFieldsUnderEachSetAndHoldsForLaterExpansions) {
  TListsProject p;
  TOperationDataSetList external(true);
  external.Fill(p.Project, *p.op, {});
  external.Expand(2);
  external.Sort(TFieldSortColumn::fsName, true);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] A [K2 ←] C A") << "the sets keep their places";
  // Row 3 is C, the first field shown under K2. Number is its place on the screen, 1, while
  // FieldNumber stays its place in the set, 2.
  EXPECT_EQ(external.Rows()[3].Number, "1") << "numbered again";
  EXPECT_EQ(external.Rows()[3].FieldNumber, "2");
  // B becomes K2's third field. The next expansion puts it between C and A because the list
  // remembers the descending sort, and sorting by fsNone brings back A C B.
  p.k2->AddField()->SetMDName("B");
  external.Collapse(2);
  external.Expand(2);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] A [K2 ←] C B A");
  external.Sort(TFieldSortColumn::fsNone, false);
  EXPECT_EQ(RowTexts(external), "[K1 ⊘] A [K2 ←] A C B") << "field order again";
}

TEST(OperationDataSetList, TheActionCellPutsFreeSetsAndFieldsIntoTheOperation) {
  TListsProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter designer(p.Project, 0, "Op");
  ASSERT_TRUE(designer.Open());
  // This is the operation of the designer's working copy, not p.op, which the clicks leave alone.
  TMDDSLink& op = designer.Operation();
  EXPECT_FALSE(designer.ClickAction(true, 0)) << "a used set: nothing";
  EXPECT_EQ(designer.Edits(), 0);
  // A field of the loaded list: the first link with an empty left side,
  // else a new link.
  EXPECT_TRUE(designer.ClickAction(false, 1));
  // There was no link yet, so the click on A made one with just its left side. The next click, on
  // an external field, fills the right side instead of adding a second link.
  EXPECT_EQ(op.CountFieldLink(), 1);
  EXPECT_TRUE(designer.ClickAction(true, 1));
  EXPECT_EQ(op.CountFieldLink(), 1) << "the external field takes the free right side";
  EXPECT_TRUE(designer.ClickAction(false, 2));
  EXPECT_EQ(op.CountFieldLink(), 2) << "every link has its left field: a new one";
  EXPECT_EQ(op.GetFieldLink(0)->LeftSide().FieldID, "A");
  EXPECT_EQ(op.GetFieldLink(0)->RightSide().FieldID, "A");
  EXPECT_EQ(op.GetFieldLink(1)->LeftSide().FieldID, "B");
  // A free external set joins the operation and is drawn used.
  const int k2 = 2;
  ASSERT_EQ(designer.DataSetList(true).Rows()[k2].Name, "K2");
  // The set is added to the end of the operation's references, and its row stays where it was with
  // the used sign and its fields expanded.
  EXPECT_TRUE(designer.ClickAction(true, k2));
  EXPECT_EQ(op.CountDS(), 3);
  EXPECT_EQ(RowTexts(designer.DataSetList(true)), "[K1 ⊘] A [K2 ⊘] A C") << "K3 stays another operation's";
  // A free loaded set replaces the operation's after its question.
  const int e = static_cast<int>(designer.DataSetList(false).Rows().size()) - 1;
  ASSERT_EQ(designer.DataSetList(false).Rows()[static_cast<size_t>(e)].Name, "E");
  // Answering no must leave D in place and return false. Saving stays enabled because the earlier
  // clicks have already changed the operation.
  dialogs.Expect("Заменить набор данных: \r\n   " + op.GetDSURL(0)->Caption() + " \r\n на: \r\n   Второй?", mrNo);
  EXPECT_FALSE(designer.ClickAction(false, e));
  EXPECT_EQ(op.GetDS(0)->MDName(), "D");
  EXPECT_TRUE(designer.SaveEnabled());
}

}  // namespace
}  // namespace zavek
