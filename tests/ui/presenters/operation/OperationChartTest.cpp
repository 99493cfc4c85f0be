// The operation designer's chart as data: which nodes an operation gives,
// their shapes, texts and parents, and which dialog a click or a creation
// command opens.
#include <gtest/gtest.h>

#include <functional>

#include "ui/presenters/operation/OperationFixtures.h"
#include "project/InstanceList.h"
#include "ui/presenters/operation/OperationChart.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::TOperationProject;
using S = TChartShape;

// One expected node of a chart, compared by position. Parent is the index of the parent node
// within the same vector, -1 for the root, so inserting a node into an expected list also shifts
// the Parent values that point past it. Levels are not compared here; the click tests look at
// them.
struct TExpectedNode {
  const char* Text;
  TChartShape Shape;
  int Parent;
};

// The size is asserted first because the loop indexes both vectors together. The assertion leaves
// this helper only, so the caller's loop still goes on to its next case.
void ExpectChart(const std::vector<TChartNode>& Chart, const std::vector<TExpectedNode>& Expected) {
  ASSERT_EQ(Chart.size(), Expected.size());
  for (size_t i = 0; i < Chart.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Chart[i].Text, Expected[i].Text);
    EXPECT_EQ(Chart[i].Shape, Expected[i].Shape);
    EXPECT_EQ(Chart[i].Parent, Expected[i].Parent);
  }
}

TEST(OperationChart, NodesFollowTheDataSetsOfTheOperation) {
  struct Case {
    const char* Name;
    // A function rather than a ready operation, since each case is built inside a fresh project
    // made in the loop; the returned reference lives as long as that project.
    std::function<TMDDSLink&(TOperationProject&)> Make;
    std::vector<TExpectedNode> Expected;
  };
  // Nodes come in the order of the operation's sets, with a set's index and key nodes directly
  // after it. For K1 with index IA and two key fields the parents run 0, 1, 2: set under root,
  // index under set, key node under index. Where a diamond appears it is the last node and hangs
  // under the last set, as with parent 2 for D, K1, K2.
  const std::vector<Case> Cases = {
      {"loaded only",
       [](TOperationProject& p) -> TMDDSLink& { return p.Operation({&p.Loaded("D", {"A"})}); },
       {{"D (Итог)", S::csRectangle, -1}}},
      {"loaded and two plain external sets",
       [](TOperationProject& p) -> TMDDSLink& {
         return p.Operation({&p.Loaded("D", {"A"}), &p.External("K1", {"A"}), &p.External("K2", {"B"})});
       },
       {{"D (Итог)", S::csRectangle, -1},
        {"K1 (Набор K1)", S::csRectangle, 0},
        {"K2 (Набор K2)", S::csRectangle, 0},
        {"", S::csDiamond, 2}}},
      {"an external set with an index and key fields",
       [](TOperationProject& p) -> TMDDSLink& {
         TMDDataSetKO& k = p.External("K1", {"A", "B"});
         TOperationProject::Index(k, "IA", "A");
         k.AppendKeyField("A", nullptr);
         k.AppendKeyField("B", nullptr);
         return p.Operation({&p.Loaded("D", {"A"}), &k});
       },
       {{"D (Итог)", S::csRectangle, -1},
        {"K1 (Набор K1)", S::csRectangle, 0},
        {"IA", S::csRoundRect, 1},
        {"K1 = (A, B)", S::csEllipse, 2}}},
      {"an external set first gives the question root",
       [](TOperationProject& p) -> TMDDSLink& {
         // No loaded set stands first, so there is nothing to serve as the root: a "?" node takes
         // its place and K1, K2 and K3 hang under it.
         TMDDSLink& op = p.Operation({&p.External("K1", {"A"})});
         op.AddDS(p.External("K2", {"A"}));
         op.AddDS(p.External("K3", {"A"}));
         return op;
       },
       {{"?", S::csRectangle, -1},
        {"K1 (Набор K1)", S::csRectangle, 0},
        {"K2 (Набор K2)", S::csRectangle, 0},
        {"K3 (Набор K3)", S::csRectangle, 0},
        {"", S::csDiamond, 3}}},
      {"a reference to a missing set is shown, never followed",
       [](TOperationProject& p) -> TMDDSLink& {
         TMDDSLink& op = p.Operation({&p.Loaded("D", {"A"}), &p.External("K1", {"A"})});
         // Overwriting the id after the operation is made leaves a reference that resolves to no
         // set. The node then shows the id, as there is no caption to show.
         op.GetDSURL(1)->DatasetID = "GONE";
         return op;
       },
       {{"D (Итог)", S::csRectangle, -1}, {"GONE не найден", S::csRectangle, 0}, {"", S::csDiamond, 1}}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TOperationProject p;
    TMDDSLink& op = c.Make(p);
    ExpectChart(BuildChart(op), c.Expected);
  }
}

TEST(OperationChart, AnOperationWithoutDataSetsGivesNoNodes) {
  TOperationProject p;
  // The chart may be empty, so a caller must not take node 0 for granted.
  EXPECT_TRUE(BuildChart(p.Project.Links().AddNew<TMDDSLink>()).empty());
}

TEST(OperationChart, MarkingTakesEveryReferencedSetOutOfTheFreeLists) {
  TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"A"});
  TMDDataSetKO& k = p.External("K1", {"A"});
  TMDDataSetKO& free = p.External("K2", {"A"});
  TMDDSLink& op = p.Operation({&d, &k});
  // The flags start as true so that a later false can come only from the marking. The casts give
  // the braced list one element type, which the loop needs.
  for (TMDDataSet* ds : {static_cast<TMDDataSet*>(&d), static_cast<TMDDataSet*>(&k), static_cast<TMDDataSet*>(&free)})
    ds->SetEnabledAccessibilityByOperation(true);
  BuildChart(op);
  EXPECT_TRUE(d.EnabledAccessibilityByOperation()) << "building the nodes writes nothing";
  // Building and marking are separate steps: a caller that wants the free lists to be right has to
  // call this as well as BuildChart.
  MarkChartDataSetsUsed(op);
  EXPECT_FALSE(d.EnabledAccessibilityByOperation());
  EXPECT_FALSE(k.EnabledAccessibilityByOperation());
  EXPECT_TRUE(free.EnabledAccessibilityByOperation());
}

TEST(OperationChart, CreationCommandsAndClicksFollowIndexesAndKeyFieldLinks) {
  struct Case {
    const char* Name;
    bool WithIndex, WithKeyLink;
    TCreateCommands Expected;
    TChartClickDialog Click;
  };
  // The mixed case cannot be worked out from the two single ones: links alone give {false, false,
  // true}, an index alone {true, true, false}, but both together {false, true, true}. The click
  // goes to the key-field links only when they exist without an index.
  const Case Cases[] = {
      {"neither", false, false, {true, true, true}, TChartClickDialog::cdIndexList},
      {"key-field links only", false, true, {false, false, true}, TChartClickDialog::cdKeyFieldLinks},
      {"indexes only", true, false, {true, true, false}, TChartClickDialog::cdIndexList},
      {"both", true, true, {false, true, true}, TChartClickDialog::cdIndexList},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TOperationProject p;
    TMDDataSetKO& k1 = p.External("K1", {"A"});
    TMDDSLink& op = p.Operation({&p.Loaded("D", {"A"}), &k1, &p.External("K2", {"A"})});
    // The index and the link are added after the operation was made, so the commands must be
    // worked out from its present state.
    if (c.WithIndex) TOperationProject::Index(k1, "IA", "A");
    if (c.WithKeyLink) TOperationProject::KeyLink(op, "K1", "A", "K2", "A");
    const TCreateCommands got = CreateCommandsFor(op);
    EXPECT_EQ(got.NewIndex, c.Expected.NewIndex);
    EXPECT_EQ(got.IndexLinks, c.Expected.IndexLinks);
    EXPECT_EQ(got.KeyFieldLinks, c.Expected.KeyFieldLinks);
    const std::vector<TChartNode> chart = BuildChart(op);
    // The node under the first external set is at level 2: a click opens a dialog.
    const TChartNode& underSet = chart[2].Parent == 1 ? chart[2] : chart.back();
    // With an index on K1, node 2 is the child of node 1. Otherwise node 2 may be the second set,
    // whose parent is the root, and the last node of the chart is used instead.
    EXPECT_EQ(ChartClickDialog(op, underSet), c.Click);
    EXPECT_EQ(ChartClickDialog(op, chart[0]), TChartClickDialog::cdNone) << "the root opens nothing";
  }
}

TEST(OperationChart, TheKeyNodeUnderAnIndexNodeOpensNothing) {
  TOperationProject p;
  TMDDataSetKO& k = p.External("K1", {"A"});
  TOperationProject::Index(k, "IA", "A");
  k.AppendKeyField("A", nullptr);
  TMDDSLink& op = p.Operation({&p.Loaded("D", {"A"}), &k});
  const std::vector<TChartNode> chart = BuildChart(op);
  ASSERT_EQ(chart.size(), 4u);
  // The root is level 0, the set 1, the index 2, and the key node under it 3. A click reacts to
  // the index node and not to the one below it.
  EXPECT_EQ(chart[3].Level, 3);
  EXPECT_EQ(ChartClickDialog(op, chart[3]), TChartClickDialog::cdNone);
  EXPECT_EQ(ChartClickDialog(op, chart[2]), TChartClickDialog::cdIndexList);
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST(OperationChart, TheInstanceComboChoosesTheRootsInstance) {
  test::TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"A"});
  // The pointer is kept so that the stored id can be compared with the first instance's own.
  TMDItemInstance* first = d.CollectInstances().AddItemInstance("INST_A");
  d.CollectInstances().AddItemInstance("INST_B");
  TMDDSLink& op = p.Operation({&d, &p.External("K1", {"A"})});
  TInstanceChoice c = InstanceChoiceFor(op);
  EXPECT_TRUE(c.Visible);
  // Item 0 is the base rules, so the instance at position i in the collection is item i + 1.
  // Choosing item 1 below therefore stores the id of INST_A.
  EXPECT_EQ(c.Items, (std::vector<std::string>{"Базовые правила контроля", "INST_A", "INST_B"}));
  EXPECT_EQ(c.Selected, 0);
  ChooseInstance(op, 1);
  EXPECT_EQ(op.GetDSURL(0)->InstanceId, first->Id());
  EXPECT_EQ(InstanceChoiceFor(op).Selected, 1);
  ChooseInstance(op, 0);
  EXPECT_EQ(op.GetDSURL(0)->InstanceId, "") << "the base rules empty the choice";

  // This operation starts with an external set, so its root has no instance to choose. Choosing
  // throws even for item 0, so a caller must check Visible first.
  TMDDSLink& external = p.Operation({&p.External("K2", {"A"})});
  EXPECT_FALSE(InstanceChoiceFor(external).Visible);
  EXPECT_THROW(ChooseInstance(external, 0), Exception);
}

}  // namespace
}  // namespace zavek
