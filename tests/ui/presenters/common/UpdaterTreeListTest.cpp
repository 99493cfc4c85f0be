// The tree updater of a view: where a changed object's row goes, which
// object it carries, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "platform/Exception.h"
#include "ui/presenters/common/UpdaterTreeList.h"
#include "vocabulary/MDObj.h"

namespace zavek {
namespace {

struct TTree {
  TObjectTreeRows Rows{{"Объект"}};
  int Fills = 0;
  TUpdaterTreeList Updater{&Rows, [this](TRowKey row, TMDObj* obj) {
                             ++Fills;
                             Rows.SetCells(row, {obj ? obj->MDName() + "#" + std::to_string(Fills) : "?"});
                           }};
  // The tree as "name(children)" in row order.
  std::string Shape(TRowKey parent = kRootRow) const {
    std::string s;
    for (int i = 0; i < Rows.RowCount(parent); ++i) {
      const TRowKey r = Rows.Row(parent, i);
      s += (i ? " " : "") + Rows.Text(r, 0);
      if (Rows.RowCount(r) > 0) s += "(" + Shape(r) + ")";
    }
    return s;
  }
};

struct TObjects {
  TObjects() {
    A.SetMDName("A");
    B.SetMDName("B");
    C.SetMDName("C");
  }
  TMDObj A, B, C;
};

TEST(UpdaterTreeList, AddEditDeleteFollowTheObjectsRow) {
  TTree t;
  TObjects o;
  const TRowKey a = t.Updater.Update(&o.A, auAdd);
  EXPECT_EQ(t.Rows.ObjectOf(a), &o.A);
  t.Updater.Update(&o.B, a);            // a child of A's row
  t.Updater.Update(&o.C, auAdd);
  EXPECT_EQ(t.Shape(), "A#1(B#2) C#3");
  EXPECT_EQ(t.Updater.FindNodeSource(&o.B), t.Rows.Row(a, 0));  // children are searched
  EXPECT_EQ(t.Updater.Update(&o.B, auEdit), kNoViewRow);
  EXPECT_EQ(t.Shape(), "A#1(B#4) C#3");
  t.Updater.Update(&o.A, auDel);  // with its children
  EXPECT_EQ(t.Shape(), "C#3");
  // An object without a row changes nothing; no row gives no child.
  t.Updater.Update(&o.A, auEdit);
  t.Updater.Update(&o.B, auDel);
  EXPECT_EQ(t.Updater.Update(&o.B, kNoViewRow), kNoViewRow);
  EXPECT_EQ(t.Shape(), "C#3");
}

TEST(UpdaterTreeList, AParentWithoutARowGetsATopLevelRowFirst) {
  TTree t;
  TObjects o;
  const TRowKey child = t.Updater.Update(&o.B, &o.A);
  EXPECT_EQ(t.Shape(), "A#1(B#2)");
  EXPECT_EQ(t.Rows.ParentOf(child), t.Updater.FindNodeSource(&o.A));
  t.Updater.Update(&o.C, &o.A);  // the parent's row is found this time
  EXPECT_EQ(t.Shape(), "A#1(B#2 C#3)");
}

TEST(UpdaterTreeList, RefusalsHaveTheirTexts) {
  TTree t;
  TObjects o;
  try {
    t.Updater.Update(&o.A, auAddChild);
    FAIL() << "auAddChild was accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Некорректный вызов Update");
  }
  EXPECT_EQ(t.Shape(), "");
  try {
    TUpdaterTreeList none(nullptr, [](TRowKey, TMDObj*) {});
    FAIL() << "an updater without a tree was made";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Объект не определен");
  }
  TObjectTreeRows rows({"x"});
  TUpdaterTreeList silent(&rows, {});
  try {
    silent.Update(&o.A, auAdd);
    FAIL() << "a row was filled without a handler";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Событие UpdateNode не определено");
  }
  EXPECT_EQ(rows.RowCount(kRootRow), 1);  // the row added just before stays
}

// Two trees of one observer list: a change made in one view appears in the
// other, and the originating view adds its own row itself.
TEST(UpdaterTreeList, ABroadcastKeepsTheOtherTreeInStep) {
  TTree mine, theirs;
  TObjects o;
  TControlView list;
  list.AppendControlItem(&mine, [&](TMDObj* s, TActUpdate a) { mine.Updater.Update(s, a); }, {}, &mine.Updater);
  list.AppendControlItem(&theirs, [&](TMDObj* s, TActUpdate a) { theirs.Updater.Update(s, a); }, {}, &theirs.Updater);
  mine.Updater.Update(&o.A, auAdd);
  list.Update(&o.A, &mine, auAdd);
  list.UpdateTree(&o.B, &mine, &o.A);
  EXPECT_EQ(theirs.Shape(), "A#1(B#2)");
  EXPECT_EQ(mine.Shape(), "A#1");
  list.Update(&o.A, nullptr, auDel);
  EXPECT_EQ(theirs.Shape(), "");
  EXPECT_EQ(mine.Shape(), "");
}

}  // namespace
}  // namespace zavek
