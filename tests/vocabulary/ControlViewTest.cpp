// The observer list of a model object's views: a change reaches every
// registered view but the one it came from, in registration order, and a
// view is registered at most once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/ControlView.h"
#include "vocabulary/MDObj.h"

namespace zavek {
namespace {

// Three views that write down what reached them.
struct TViews {
  // One log for all the views, so the order of its entries is the order in which the handlers were
  // called.
  std::vector<std::string> Heard;
  // Writes the view's name and the number of the action, such as "A:2" for auEdit. The handler
  // holds a pointer to this struct, which must outlive any broadcast.
  TNotifyViewEvent Change(const std::string& view) {
    return [this, view](TMDObj*, TActUpdate a) { Heard.push_back(view + ":" + std::to_string(a)); };
  }
  TNotifyViewRefresh Refresh(const std::string& view) {
    // Adds "!" if either flag is set, so a plain "C:refresh" proves that both arrived as false.
    return [this, view](TMDObj*, bool logging, bool sorted) {
      Heard.push_back(view + ":refresh" + (logging || sorted ? "!" : ""));
    };
  }
  // Only the addresses matter: each one identifies a view as the source of a change.
  int A = 0, B = 0, C = 0;
};

// Counts the calls, notes the argument of the last one and answers with a fixed row. The three
// overloads differ only in the second parameter, which is why the tests pass a typed TViewRow and
// not a bare number.
struct TTreeSpy final : IUpdaterTreeList {
  explicit TTreeSpy(TViewRow r) : Row(r) {}
  TViewRow Update(TMDObj*, TActUpdate) override { return ++Calls, Row; }
  TViewRow Update(TMDObj*, TViewRow under) override { return ++Calls, Under = under, Row; }
  TViewRow Update(TMDObj*, TMDObj* parent) override { return ++Calls, Parent = parent, Row; }
  TViewRow Row;
  TViewRow Under = 0;
  TMDObj* Parent = nullptr;
  int Calls = 0;
};

TEST(ControlView, ABroadcastSkipsTheViewItCameFrom) {
  TViews v;
  TControlViewOld list;
  list.AppendControlItem(&v.A, v.Change("A"), v.Refresh("A"), nullptr);
  list.AppendControlItem(&v.B, v.Change("B"), {}, nullptr);
  list.AppendControlItem(&v.C, v.Change("C"), v.Refresh("C"), nullptr);
  TMDObj ds;
  struct Case {
    const void* from;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {&v.A, {"B:2", "C:2"}},
      {&v.C, {"A:2", "B:2"}},
      {nullptr, {"A:2", "B:2", "C:2"}},
  };
  for (const Case& c : cases) {
    v.Heard.clear();
    list.Update(&ds, c.from, auEdit);
    EXPECT_EQ(v.Heard, c.heard);
  }
  // Views without a refresh handler are passed over, never told of logging.
  v.Heard.clear();
  // A is left out as the source and B has no refresh handler, so only C remains.
  list.Refresh(&ds, &v.A);
  EXPECT_EQ(v.Heard, (std::vector<std::string>{"C:refresh"}));
}

TEST(ControlView, ReRegistrationReplacesInPlaceAndDeletionSilences) {
  TViews v;
  TControlView list;
  TTreeSpy first(11), second(22);
  list.AppendControlItem(&v.A, v.Change("A"), {}, &first);
  list.AppendControlItem(&v.B, v.Change("B"), {}, nullptr);
  // The same source is registered again with another handler and another updater. Both must be
  // replaced in the entry that exists, or A would hear every change twice.
  list.AppendControlItem_(&v.A, v.Change("A2"), {}, &second);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItemControlView(0)->fSource, &v.A);  // kept its place
  EXPECT_EQ(list.GetItemControlView(0)->fUpdaterTreeList, &second);
  TMDObj ds;
  list.Update(&ds, nullptr, auAdd);
  // "A2" shows that the new handler is called, and its first place that the order was kept.
  EXPECT_EQ(v.Heard, (std::vector<std::string>{"A2:0", "B:0"}));

  list.DelControlItem(&v.A);
  list.DelControlItem(&v.C);  // never registered: nothing happens
  v.Heard.clear();
  list.Update(&ds, nullptr, auDel);
  EXPECT_EQ(v.Heard, (std::vector<std::string>{"B:1"}));
  EXPECT_EQ(list.FindItemBySource(&v.A), nullptr);
}

TEST(ControlView, TreeUpdatesReachEveryOtherUpdaterAndAnswerTheLastRow) {
  TControlView empty;
  TMDObj ds, parent;
  // With nobody to ask, the answer is "no row" and not the row passed in.
  EXPECT_EQ(empty.UpdateTree(&ds, nullptr, TViewRow{5}), kNoViewRow);
  empty.Update(&ds, nullptr, auAdd);
  empty.Refresh(&ds, nullptr);

  TViews v;
  TTreeSpy a(1), b(2), c(3);
  TControlView list;
  list.AppendControlItem(&v.A, {}, {}, &a);
  list.AppendControlItem(&v.B, {}, {}, &b);
  // Registered last but without an updater, so it is passed over and the row of b is the one
  // returned.
  list.AppendControlItem(&v.C, {}, {}, nullptr);
  EXPECT_EQ(list.UpdateTree(&ds, nullptr, TViewRow{7}), 2u);  // b was called last
  EXPECT_EQ(b.Under, 7u);
  // B is the source, so only a is called. It answers 1, yet this overload does not hand the row
  // on.
  EXPECT_EQ(list.UpdateTree(&ds, &v.B, &parent), kNoViewRow);  // always none
  EXPECT_EQ(a.Parent, &parent);
  EXPECT_EQ(a.Calls, 2);
  EXPECT_EQ(b.Calls, 1);
}

TEST(ControlView, AHandlerMayUnregisterAViewDuringTheBroadcast) {
  TViews v;
  TControlView list;
  // Removes its own entry and the next one while the list is being walked. The lambda still reads
  // its captures after the first removal, so the list must keep the running handler alive until it
  // returns. C moves from index 2 to 0 and must still be reached, which a walk that simply went on
  // to index 1 would not do.
  list.AppendControlItem(&v.A, [&](TMDObj*, TActUpdate) { list.DelControlItem(&v.A), list.DelControlItem(&v.B); }, {},
                         nullptr);
  list.AppendControlItem(&v.B, v.Change("B"), {}, nullptr);
  list.AppendControlItem(&v.C, v.Change("C"), {}, nullptr);
  TMDObj ds;
  list.Update(&ds, nullptr, auEdit);
  EXPECT_EQ(v.Heard, (std::vector<std::string>{"C:2"}));
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace zavek
