// Drags inside the operation designer: the item a drag carries survives
// its own MIME type and nothing else does; a drop on the chart takes only a
// free data set; a field dropped on the field links joins a row or makes a
// new link below them.
#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "ui/presenters/OperationDesigner.h"
#include "ui/presenters/OperationDrag.h"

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

}  // namespace
}  // namespace zavek
