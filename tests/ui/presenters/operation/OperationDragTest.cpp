// Drags inside the operation designer: the item a drag carries survives
// its own MIME type and nothing else does; a drop on the chart takes only a
// free data set; a field dropped on the field links joins a row or makes a
// new link below them.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "ui/presenters/operation/OperationDesigner.h"
#include "ui/presenters/operation/OperationDrag.h"
#include "project/FieldLink.h"

namespace zavek {
namespace {

TEST(OperationDrag, OnlyOurOwnItemsAreRead) {
  const TDragItem item{true, 3, 7};
  EXPECT_EQ(DecodeDragItem(kOperationDragMime, EncodeDragItem(item)), item);
  EXPECT_EQ(DecodeDragItem(kOperationDragMime, EncodeDragItem({false, 0, -1})), (TDragItem{false, 0, -1}));
  struct Case {
    const char *Mime, *Data;
  };
  const Case refused[] = {{"text/plain", "K:3:7"}, {"text/uri-list", "file:///etc/passwd"},
                          {kOperationDragMime, ""},     {kOperationDragMime, "X:1:1"},
                          {kOperationDragMime, "K:1"},  {kOperationDragMime, "K:-1:0"},
                          {kOperationDragMime, "K:1:-2"}, {kOperationDragMime, "K:1:2:3"},
                          {kOperationDragMime, "K:99999999999:1"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.Mime) + " " + c.Data);
    EXPECT_FALSE(DecodeDragItem(c.Mime, c.Data).has_value());
  }
}

TEST(OperationDrag, TheChartTakesFreeDataSetsAndTheLinksTakeFields) {
  test::TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"A", "B"});
  p.External("K1", {"A"});
  TMDDataSetKO& k2 = p.External("K2", {"B"});
  p.Operation({&d});
  p.Operation({&k2});  // K2 is read by another operation
  test::TScriptedDialogs dialogs;
  TOperationDesignerPresenter designer(p.Project, 0, "Op");
  ASSERT_TRUE(designer.Open());
  EXPECT_FALSE(designer.CanDropOnChart({true, 0, 0})) << "a field is no data set";
  EXPECT_FALSE(designer.CanDropOnChart({true, 1, -1})) << "a set in use is refused";
  EXPECT_FALSE(designer.CanDropOnChart({false, 0, -1})) << "the operation's own loaded set is in use";
  EXPECT_EQ(designer.DropOnChart({true, 0, -1}), 1);
  EXPECT_EQ(designer.Chart().size(), 3u);
  EXPECT_FALSE(designer.CanDropOnChart({true, 0, -1})) << "now it is in use";

  EXPECT_TRUE(designer.DropOnFieldLinks({false, 0, 1}, -1));  // D.B below the rows
  EXPECT_TRUE(designer.DropOnFieldLinks({true, 0, 0}, 0));    // K1.A onto that row
  ASSERT_EQ(designer.Operation().CountFieldLink(), 1);
  EXPECT_EQ(designer.Operation().GetFieldLink(0)->LeftSide().FieldID, "B");
  EXPECT_EQ(designer.Operation().GetFieldLink(0)->RightSide().FieldID, "A");
  EXPECT_FALSE(designer.DropOnFieldLinks({true, 0, 5}, -1)) << "no such field";
}

TEST(OperationDrag, TwoFieldLinksExchangeASideAndALinkLeftEmptyGoes) {
  test::TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"A", "B"});
  TMDDataSetKO& k1 = p.External("K1", {"A", "C"});
  p.Operation({&d, &k1});
  test::TScriptedDialogs dialogs;
  TOperationDesignerPresenter designer(p.Project, 0, "Op");
  ASSERT_TRUE(designer.Open());
  ASSERT_TRUE(designer.DropOnFieldLinks({false, 0, 0}, -1));  // D.A
  ASSERT_TRUE(designer.DropOnFieldLinks({true, 0, 0}, 0));    // with K1.A
  ASSERT_TRUE(designer.DropOnFieldLinks({false, 0, 1}, -1));  // D.B
  ASSERT_TRUE(designer.DropOnFieldLinks({true, 0, 1}, 1));    // with K1.C
  const auto sides = [&] {
    std::string text;
    for (int i = 0; i < designer.Operation().CountFieldLink(); ++i) {
      const TMDFieldLink& l = *designer.Operation().GetFieldLink(i);
      text += (i ? ";" : "") + l.LeftSide().FieldID + "=" + l.RightSide().FieldID;
    }
    return text;
  };
  ASSERT_EQ(sides(), "A=A;B=C");
  EXPECT_TRUE(designer.SwapFieldLinkSides(0, 1, false));
  EXPECT_EQ(sides(), "A=C;B=A");
  EXPECT_TRUE(designer.SwapFieldLinkSides(1, 0, true));
  EXPECT_EQ(sides(), "B=C;A=A");
  EXPECT_FALSE(designer.SwapFieldLinkSides(0, 0, true)) << "onto itself";
  EXPECT_FALSE(designer.SwapFieldLinkSides(0, 2, true)) << "below the rows";
  // A link with only its loaded side and one with only its external side:
  // exchanging the loaded sides leaves the first with nothing.
  designer.DeleteField(0, false);
  designer.DeleteField(1, true);
  ASSERT_EQ(sides(), "B=;=A");
  EXPECT_TRUE(designer.SwapFieldLinkSides(0, 1, true));
  EXPECT_EQ(sides(), "B=A");
}

}  // namespace
}  // namespace zavek
