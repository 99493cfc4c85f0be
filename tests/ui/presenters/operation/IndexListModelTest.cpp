// The index list of an operation: which sets and indexes it shows, how new
// indexes are named and placed, and how the operation's index links follow
// a deletion, a rename and a move of a data set.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ui/presenters/operation/IndexListModel.h"

namespace zavek {
namespace {

using test::TOperationProject;

// Builds a project whose operation refers to the loaded set D and the external sets DS1 and DS2,
// while OTHER stays outside the operation. The tests put indexes or links on these sets, open the
// list model on operation 0 and check both sides: the rows, mostly as the string Shown makes of
// them, and the project objects, since the model edits the project in place. Rows are addressed by
// position and edits shift them, so a row is asked for again with RowOf after a change.
struct TIndexListFixture : TOperationProject {
  TIndexListFixture() {
    DS1 = &External("DS1", {"A", "B"});
    DS2 = &External("DS2", {"X"});
    Other = &External("OTHER", {"A"});
    // The order matters to the move test: D is reference 0, DS1 is 1 and DS2 is 2.
    Op = &Operation({&Loaded("D", {"A"}), DS1, DS2});
  }
  std::string Shown(const TIndexListModel& m) const {
    std::string Text;
    for (const TIndexListRow& r : m.Rows())
      Text += (Text.empty() ? "" : "|") +
              (r.Kind == TIndexRowKind::irPlaceholder ? std::string("-") : r.Text(TIndexListColumn::icName));
    return Text;
  }
  TMDDataSetKO *DS1, *DS2, *Other;
  TMDDSLink* Op;
};

TEST(IndexListModel, ShowsTheOperationsSetsWithTheirIndexesOrAPlaceholder) {
  TIndexListFixture f;
  TOperationProject::Index(*f.DS1, "I1", "A + B*2");
  TOperationProject::Index(*f.Other, "NOT_SHOWN", "A");
  TIndexListModel m(f.Project, 0);
  // D is a reference of the operation too, yet it gets no group. OTHER has an index but is no
  // reference, so NOT_SHOWN is absent.
  EXPECT_EQ(f.Shown(m), "Набор DS1|I1|Набор DS2|-");
  // Only the field names of the expression are listed, one per line: "A + B*2" gives A and B, and
  // the 2 drops out.
  EXPECT_EQ(m.Rows()[1].Text(TIndexListColumn::icFields), "A\nB");
  EXPECT_EQ(m.Rows()[1].Text(TIndexListColumn::icNumber), "1");
}

TEST(IndexListModel, NewIndexesAreNumberedAndPlacedNearTheFocusedOne) {
  TIndexListFixture f;
  TIndexListModel m(f.Project, 0);
  // The rows are DS1, its placeholder, DS2, its placeholder, so this is row 3. Adding there must
  // reach DS2, the set the placeholder stands under.
  TMDItemIndex* first = m.AddIndex(m.RowOf(*f.DS2) + 1);  // the placeholder
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MDName(), "INDEX_001");
  EXPECT_EQ(first->CollectKeyExpressions().Count(), 1);
  // An index row and a set's own row both append to the end of that set, which gives INDEX_002
  // here and INDEX_003 below.
  m.AddIndex(m.RowOf(*first));
  EXPECT_EQ(m.AddIndex(m.RowOf(*f.DS2))->MDName(), "INDEX_003");
  EXPECT_EQ(f.Shown(m), "Набор DS1|-|Набор DS2|INDEX_001|INDEX_002|INDEX_003");
  TMDItemIndex* second = f.DS2->CollectIndexes().GetItemIndex(1);
  // With false the new index goes before the focused one, with true after it. The name takes the
  // next number whatever the place, so INDEX_004 stands ahead of INDEX_002.
  m.AddIndexNear(m.RowOf(*second), false);
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS2), "INDEX_001,INDEX_004,INDEX_002,INDEX_003");
  m.AddIndexNear(m.RowOf(*second), true);
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS2), "INDEX_001,INDEX_004,INDEX_002,INDEX_005,INDEX_003");
  EXPECT_EQ(f.Shown(m), "Набор DS1|-|Набор DS2|INDEX_001|INDEX_004|INDEX_002|INDEX_005|INDEX_003");
  EXPECT_EQ(m.AddIndex(-1), nullptr) << "no row, no data set, nothing added";
}

TEST(IndexListModel, DeletingAnIndexRemovesOnlyTheLinksOfThatSetsIndex) {
  TIndexListFixture f;
  TOperationProject::Index(*f.DS1, "INDEX_001", "A");
  TOperationProject::Index(*f.DS1, "INDEX_002", "B");
  // DS2 has an INDEX_001 as well, so a link side has to be matched by set and index name together.
  TOperationProject::Index(*f.DS2, "INDEX_001", "X");
  TOperationProject::IndexLink(*f.Op, "DS1", "INDEX_001", "DS2", "INDEX_001");
  TOperationProject::IndexLink(*f.Op, "DS1", "INDEX_002", "DS2", "INDEX_001");
  TIndexListModel m(f.Project, 0);
  EXPECT_EQ(m.DeleteQuestion(1), "Вы уверены, что хотите удалить \"INDEX_001\"?");
  m.DeleteIndex(1);  // DS1's INDEX_001
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS1), "INDEX_002");
  // The second link survives the deletion although its DS2 side is also called INDEX_001.
  EXPECT_EQ(TOperationProject::IndexLinks(*f.Op), "DS1.INDEX_002=DS2.INDEX_001");
  // Emptying DS2 takes the remaining link away because one of its sides is gone, while DS1 keeps
  // INDEX_002.
  m.DeleteAllIndexes(m.RowOf(*f.DS2));
  EXPECT_EQ(TOperationProject::IndexLinks(*f.Op), "");
  EXPECT_EQ(f.Shown(m), "Набор DS1|INDEX_002|Набор DS2|-");
}

TEST(IndexListModel, ARenamedIndexTakesItsLinksAlong) {
  TIndexListFixture f;
  TOperationProject::Index(*f.DS1, "INDEX_001", "A");
  TOperationProject::Index(*f.DS2, "INDEX_001", "X");
  TOperationProject::IndexLink(*f.Op, "DS1", "INDEX_001", "DS2", "INDEX_001");
  TIndexListModel m(f.Project, 0);
  m.RenameIndex(m.RowOf(*f.DS2) + 1, "BY_X");
  // Only the DS2 side is renamed; DS1's index of the same old name keeps its name in the link.
  EXPECT_EQ(TOperationProject::IndexLinks(*f.Op), "DS1.INDEX_001=DS2.BY_X");
  m.SetIndexCaption(1, "По полю A");
  EXPECT_EQ(f.DS1->CollectIndexes().GetItemIndex(0)->MDCaption(), "По полю A");
}

TEST(IndexListModel, IndexesMoveInsideTheirSetOnly) {
  TIndexListFixture f;
  TOperationProject::Index(*f.DS1, "I1", "A");
  TOperationProject::Index(*f.DS1, "I2", "B");
  TIndexListModel m(f.Project, 0);
  EXPECT_FALSE(m.CanMoveIndex(1, -1)) << "the row above is the data set";
  ASSERT_TRUE(m.CanMoveIndex(1, +1));
  m.MoveIndex(1, +1);
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS1), "I2,I1");
  EXPECT_FALSE(m.CanMoveIndex(2, +1)) << "the row below is the next data set";
}

TEST(IndexListModel, AHeaderClickSortsEachSetsIndexesAndNothingMovesWhileSorted) {
  TIndexListFixture f;
  TOperationProject::Index(*f.DS1, "I_B", "B");
  TOperationProject::Index(*f.DS1, "I_A", "A");
  TOperationProject::Index(*f.DS2, "J", "X");
  TIndexListModel m(f.Project, 0);
  ASSERT_EQ(f.Shown(m), "Набор DS1|I_B|I_A|Набор DS2|J");
  m.HeaderClick(TIndexListColumn::icName);
  EXPECT_EQ(f.Shown(m), "Набор DS1|I_A|I_B|Набор DS2|J");
  // In the set I_A is second, behind I_B, and would be row 2 unsorted. Sorted it stands in row 1,
  // so RowOf answers for the view and not for the stored order.
  EXPECT_EQ(m.RowOf(*f.DS1->CollectIndexes().GetItemIndex(1)), 1) << "rows are found where they stand";
  // Unsorted, both moves would have a neighbour to change places with: I_B below I_A, and DS2
  // below DS1.
  EXPECT_FALSE(m.CanMoveIndex(1, 1));
  EXPECT_FALSE(m.CanMoveDataSet(0, 1));
  m.HeaderClick(TIndexListColumn::icName);  // turned
  // The second click reverses the order of the sets as well as of their indexes, so DS2's group
  // comes first.
  EXPECT_EQ(f.Shown(m).substr(0, std::string("Набор DS2|J").size()), "Набор DS2|J");
  m.AddIndex(m.RowOf(*f.DS1));
  m.HeaderClick(TIndexListColumn::icName);
  EXPECT_EQ(f.Shown(m), "Набор DS1|INDEX_001|I_A|I_B|Набор DS2|J") << "refilled, still sorted";
  EXPECT_EQ(TOperationProject::IndexNames(*f.DS1), "I_B,I_A,INDEX_001") << "the set keeps its order";
}

TEST(IndexListModel, MovingADataSetMovesItsReferenceAndProjectPlaceWithTheLinks) {
  TIndexListFixture f;
  // Neither set holds an index, as the placeholders further down show. The link carries names
  // only, and it still has to follow the move.
  TOperationProject::IndexLink(*f.Op, "DS1", "I1", "DS2", "I2");
  TIndexListModel m(f.Project, 0);
  // DS2 is the third reference: up moves it to second and, in the project,
  // before DS1; the link's sides change places with the pair.
  m.MoveDataSet(m.RowOf(*f.DS2), -1);
  EXPECT_EQ(f.Op->GetDS(1), f.DS2);
  EXPECT_EQ(f.Project.ListDSKO().GetItemDSKO(0), f.DS2);
  EXPECT_EQ(TOperationProject::IndexLinks(*f.Op), "DS2.I2=DS1.I1");
  EXPECT_EQ(f.Shown(m), "Набор DS2|-|Набор DS1|-");
  // Now second: going up leaves the references alone.
  m.MoveDataSet(m.RowOf(*f.DS2), -1);
  EXPECT_EQ(f.Op->GetDS(1), f.DS2);
  EXPECT_TRUE(m.CanMoveDataSet(m.RowOf(*f.DS2), +1));
  // OTHER forms no group in this list, so it does not count as something to move past.
  EXPECT_FALSE(m.CanMoveDataSet(m.RowOf(*f.DS1), +1)) << "nothing follows the last group";
}

}  // namespace
}  // namespace zavek
