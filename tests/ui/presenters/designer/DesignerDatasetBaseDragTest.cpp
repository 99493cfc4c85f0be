// Rows dragged onto other rows in the field grid and the rule lists, and the
// Tab key's round through the property grid and the two buttons.
#include <gtest/gtest.h>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/ModelFiles.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"

namespace zavek {
namespace {

using P = TDesignerDatasetBasePresenter;

TEST(DesignerDatasetBaseDrag, ADroppedRowGoesBeforeItsTarget) {
  struct TCase {
    int from, target;
    std::vector<std::string> order;
  };
  const TCase cases[] = {
      {0, 2, {"B", "A", "C", "D"}},  // from above: before C
      {3, 1, {"A", "D", "B", "C"}},  // from below: before B
      {0, 1, {"A", "B", "C", "D"}},  // before its own next row: stays
      {2, 2, {"A", "B", "C", "D"}},  // onto itself: stays
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " onto " + std::to_string(c.target));
    RegisterProjectClasses();
    TMDOMetadata metadata{GetAppParams()};
    TMDDatasetBase set;
    set.SetMDName("S");
    for (const char* n : {"A", "B", "C", "D"}) {
      TMDField* f = set.AddField();
      f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
      f->SetMDName(n);
      set.ItemInstance().CollectRules().AddNewRule(n);
    }
    P d(set, metadata, true);
    d.DropField(c.from, c.target);
    std::vector<std::string> fields, rules;
    for (int i = 0; i < set.CountField(); ++i) fields.push_back(set.GetField(i)->MDName());
    EXPECT_EQ(fields, c.order);

    TDesignerList& list = d.InstancesPage().Rules();
    DropRow(list, c.from, c.target);
    for (int i = 0; i < list.FlatCount(); ++i) rules.push_back(list.CellText(i, TDesignerColumnId::RuleId));
    EXPECT_EQ(rules, c.order);
    const TMDCollectRules& collection = set.ItemInstance().CollectRules();
    for (int i = 0; i < collection.Count(); ++i) EXPECT_EQ(collection.GetRule(i)->MDName(), c.order[i]);
  }
}

TEST(DesignerDatasetBaseDrag, TabGoesThroughTheRowsThenTheButtonsAndBack) {
  const std::vector<int> order = P::PropertyOrder();
  ASSERT_EQ(order.size(), 15u);
  EXPECT_EQ(order.front(), 1);
  P::TTabPosition at{P::tsGrid, order.front()};
  for (size_t i = 1; i < order.size(); ++i) {
    at = P::NextTab(at);
    EXPECT_EQ(at, (P::TTabPosition{P::tsGrid, order[i]}));
  }
  at = P::NextTab(at);
  EXPECT_EQ(at.Stop, P::tsSave);
  at = P::NextTab(at);
  EXPECT_EQ(at.Stop, P::tsCancel);
  EXPECT_EQ(P::NextTab(at), (P::TTabPosition{P::tsGrid, 1}));
  // From a grid without a focused row the round starts at the first row.
  EXPECT_EQ(P::NextTab({P::tsGrid, 0}), (P::TTabPosition{P::tsGrid, 1}));
}

}  // namespace
}  // namespace zavek
