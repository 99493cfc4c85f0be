/*
 * Covers two things: events sent from one TSyObject to another, and the owning list TSyObjectList
 * with its change reports. A subscription is recorded on both partners, in the source's Listeners
 * and in the listener's Sources, as a tree with one node per event id and one parameter per
 * partner. The event tests look at both sides as well as at a log shared by the listeners, above
 * all when a handler removes a listener or the source while an event is being delivered. The list
 * tests count living objects to see that owned items are freed.
 */
#include "Common/Sy/SyObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Common/Sy/SyException.h"
#include "Common/Sy/SyObjectList.h"

namespace zavek {
namespace {

// The pointers serve only to tell objects apart. They may point to objects already destroyed and
// must not be followed.
struct TDelivery {
  const TSyObject* Listener;
  uint32_t Id;
  const TSyObject* Sender;
  intptr_t Param;
};

class TSource : public TSyObject {
 public:
  void Fire(uint16_t id, intptr_t param) { FireEvent(id, param); }
};

class TListener : public TSyObject {
 public:
  // Listeners share one log by reference, so it shows the order in which they were called.
  explicit TListener(std::vector<TDelivery>& log) : FLog(log) {}
  std::function<void(TSyEventMessage&)> OnEvent;
  void Dispatch(TSyEventMessage& m) override {
    // Logged before the handler runs, so a call counts even if its handler throws or destroys
    // something.
    FLog.push_back({this, m.Msg, m.Sender, m.Param});
    if (OnEvent) OnEvent(m);
  }

 private:
  std::vector<TDelivery>& FLog;
};

// Nodes are named by the decimal id, "5" for event 5. The result is 0 for no tree, for no such
// node and for an empty node, so a test that cares about the difference has to look at the tree
// itself.
int EntryCount(const ISyTreeNode* tree, uint16_t id) {
  if (!tree) return 0;
  int i = tree->GetNodeIndex(std::to_string(id));
  return i < 0 ? 0 : tree->GetNode(i).GetParamsCount();
}

TEST(SyObject, ReferenceTextIsDollarAndUpperCaseHexWithoutLeadingZeros) {
  EXPECT_EQ(SyPointerToText(reinterpret_cast<void*>(0xABC)), "$ABC");
  EXPECT_EQ(SyPointerToText(reinterpret_cast<void*>(0x7F00FF0010)), "$7F00FF0010");
  EXPECT_STREQ(TSyObject::LibVersion(), "1.72");
}

TEST(SyObject, EachSubscriptionIsDeliveredOnceInSubscriptionOrder) {
  std::vector<TDelivery> log;
  TSource source;
  TListener a(log), b(log);
  a.SubscribeToEvent(&source, 5);
  b.SubscribeToEvent(&source, 5);
  // A second subscription to the same event adds no entry, and one to a null source is ignored, so
  // the source has two entries and a has one.
  a.SubscribeToEvent(&source, 5);
  a.SubscribeToEvent(nullptr, 5);
  b.SubscribeToEvent(&source, 6);
  EXPECT_EQ(EntryCount(source.Listeners(), 5), 2);
  EXPECT_EQ(EntryCount(a.Sources(), 5), 1);

  source.Fire(5, 77);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Listener, &a);
  EXPECT_EQ(log[1].Listener, &b);
  EXPECT_EQ(log[0].Id, 5u);
  EXPECT_EQ(log[0].Sender, &source);
  EXPECT_EQ(log[0].Param, 77);

  log.clear();
  source.Fire(7, 0);
  EXPECT_TRUE(log.empty());
}

TEST(SyObject, UnsubscribingWithoutSubscriptionOnlyAddsAnEmptyEventNodeOnItsOwnSide) {
  std::vector<TDelivery> log;
  TSource source, other;
  TListener a(log);
  a.UnsubscribeFromEvent(&source, 3);
  EXPECT_EQ(a.Sources(), nullptr);  // nothing subscribed yet: no tree at all
  a.SubscribeToEvent(&other, 1);
  // Now that a has a tree, unsubscribing looks up event 3 and leaves its node behind without
  // entries. The source, which never had a listener, still has no tree.
  a.UnsubscribeFromEvent(&source, 3);
  ASSERT_NE(a.Sources(), nullptr);
  EXPECT_TRUE(a.Sources()->NodeExists("3"));
  EXPECT_EQ(EntryCount(a.Sources(), 3), 0);
  EXPECT_EQ(source.Listeners(), nullptr);
  EXPECT_EQ(EntryCount(a.Sources(), 1), 1);
}

TEST(SyObject, DestroyingEitherPartnerRemovesBothSidesOfTheSubscription) {
  std::vector<TDelivery> log;
  auto source = std::make_unique<TSource>();
  TSource survivor;
  auto a = std::make_unique<TListener>(log);
  TListener b(log);
  a->SubscribeToEvent(source.get(), 1);
  a->SubscribeToEvent(&survivor, 1);
  b.SubscribeToEvent(source.get(), 1);
  b.SubscribeToEvent(source.get(), 2);
  b.SubscribeToEvent(&survivor, 1);

  // First a listener goes, then further down a source. Each time the surviving partner must lose
  // its entry, or a later event would reach a destroyed object.
  a.reset();
  EXPECT_EQ(EntryCount(survivor.Listeners(), 1), 1);
  EXPECT_EQ(EntryCount(source->Listeners(), 1), 1);
  survivor.Fire(1, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Listener, &b);

  source.reset();
  // b had two entries for event 1, one for each source, and only event 2 is left with none.
  EXPECT_EQ(EntryCount(b.Sources(), 1), 1);  // the survivor only
  EXPECT_EQ(EntryCount(b.Sources(), 2), 0);
}

TEST(SyObject, ListenerLeavingDuringDeliveryDoesNotDisturbTheOthers) {
  std::vector<TDelivery> log;
  TSource source;
  TListener a(log), b(log), c(log);
  for (TListener* l : {&a, &b, &c}) l->SubscribeToEvent(&source, 4);
  // b removes its own entry while the source is going through the list. The first event must still
  // reach c, and only the second one skips b.
  b.OnEvent = [&](TSyEventMessage&) { b.UnsubscribeFromEvent(&source, 4); };
  source.Fire(4, 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].Listener, &c);
  log.clear();
  source.Fire(4, 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Listener, &a);
  EXPECT_EQ(log[1].Listener, &c);
}

TEST(SyObject, ListenerRemovedByAnEarlierHandlerIsNotCalled) {
  std::vector<TDelivery> log;
  TSource source;
  TListener a(log), b(log);
  auto doomed = std::make_unique<TListener>(log);
  a.SubscribeToEvent(&source, 4);
  doomed->SubscribeToEvent(&source, 4);
  b.SubscribeToEvent(&source, 4);
  // The first handler destroys a listener that was due later in the same
  // delivery, and unsubscribes another.
  a.OnEvent = [&](TSyEventMessage&) {
    // Both listeners were due when the event was fired, so the source has to check before each
    // call that the subscription still stands.
    doomed.reset();
    b.UnsubscribeFromEvent(&source, 4);
  };
  source.Fire(4, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Listener, &a);
}

TEST(SyObject, HandlerDestroyingTheSourceEndsTheDelivery) {
  std::vector<TDelivery> log;
  auto source = std::make_unique<TSource>();
  TListener a(log), b(log);
  a.SubscribeToEvent(source.get(), 4);
  b.SubscribeToEvent(source.get(), 4);
  a.OnEvent = [&](TSyEventMessage&) { source.reset(); };
  // Keeps the address, because the handler empties the smart pointer while Fire is still running
  // on the object.
  TSource* raw = source.get();
  raw->Fire(4, 0);
  // After the first handler the source no longer exists, so the delivery must stop without
  // touching it, and b is not called.
  EXPECT_EQ(log.size(), 1u);
  // The node for event 4 stays in b's tree, but its entry has gone with the source.
  EXPECT_EQ(b.Sources()->GetNode(0).GetParamsCount(), 0);
}

TEST(SyObject, HandlerErrorReachesTheSenderAndStopsTheDelivery) {
  std::vector<TDelivery> log;
  TSource source;
  TListener a(log), b(log);
  a.SubscribeToEvent(&source, 4);
  b.SubscribeToEvent(&source, 4);
  a.OnEvent = [](TSyEventMessage&) { throw Exception("handler failed"); };
  // The exception passes through the sending call, and b, next in order, gets nothing.
  EXPECT_THROW(source.Fire(4, 0), Exception);
  EXPECT_EQ(log.size(), 1u);
}

// ---- TSyObjectList ----

class TCounted : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // Counts itself in and, on destruction, out again. The counter is held by reference and must
  // outlive the objects, so the tests declare it before the list.
  explicit TCounted(int& alive) : FAlive(alive) { ++FAlive; }
  ~TCounted() override { --FAlive; }

 private:
  int& FAlive;
};
constinit const TSyClassInfo TCounted::ClassInfo = SyClassInfo<TCounted, TSyObject>("TCounted");

struct TReport {
  TSyObject* Item;
  TListNotification Action;
  bool operator==(const TReport&) const = default;
};

TEST(SyObjectList, ReportsEveryChangeAndFreesDeletedOwnedItems) {
  int alive = 0;
  std::vector<TReport> reports;
  TSyObjectList list;
  // Set before the first Add so that additions are reported too.
  list.OnChange = [&](TSyObjectList&, TSyObject* item, TListNotification action) {
    reports.push_back({item, action});
  };
  // All four exist before any is freed, so no address is used twice and the pointers in the
  // reports stay distinct.
  auto* a = new TCounted(alive);
  auto* b = new TCounted(alive);
  auto* c = new TCounted(alive);
  auto* d = new TCounted(alive);
  list.Add(a);
  list.Add(b);
  list.Insert(0, c);
  EXPECT_EQ(list.IndexOf(c), 0);
  // Extract gives the item back without freeing it, which is why b can be added again later.
  EXPECT_EQ(list.Extract(b), b);
  // The list is [c, a] here. Put frees c, reports it as deleted and then reports d as added.
  list.Put(0, d);  // c replaced
  // b is no longer in the list, so the search fails and nothing is reported.
  EXPECT_EQ(list.Remove(b), -1);
  list.Add(b);
  list.Clear();  // b, a, d: from the last to the first
  const std::vector<TReport> expected = {
      {a, lnAdded},   {b, lnAdded},   {c, lnAdded},   {b, lnExtracted}, {c, lnDeleted},
      {d, lnAdded},   {b, lnAdded},   {b, lnDeleted}, {a, lnDeleted},   {d, lnDeleted},
  };
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(alive, 0);
}

TEST(SyObjectList, FailedReportIsWrappedWithTheListActionAndStillFreesTheItem) {
  int alive = 0;
  TSyObjectList list;
  list.Add(new TCounted(alive));
  // Set after the Add, so only the deletion meets the failing callback.
  list.OnChange = [](TSyObjectList&, TSyObject*, TListNotification) { throw Exception("inner"); };
  try {
    list.Delete(0);
    FAIL();
  } catch (const Exception& e) {
    // The list puts its action, the class name and the object's name, or [NoName], in front of the
    // callback's own message.
    EXPECT_STREQ(e.what(), "ListAction: lnDeleted Object: TCounted   [NoName]\r\ninner");
  }
  // The item is freed and taken out of the list although its report threw.
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Delete(0), EListError);
}

TEST(SyObjectList, MovesExchangesAndSortsWithoutReports) {
  int alive = 0;
  TSyObjectList list;
  std::vector<TCounted*> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(new TCounted(alive));
    list.Add(items.back());
  }
  int reports = 0;
  // Set after the list is filled, so any count comes from the rearranging below.
  list.OnChange = [&](TSyObjectList&, TSyObject*, TListNotification) { ++reports; };
  list.Move(0, 3);
  EXPECT_EQ(list.Get(3), items[0]);
  // The move turned 0, 1, 2, 3 into 1, 2, 3, 0, and exchanging the ends gives 0, 2, 3, 1.
  list.Exchange(0, 3);
  EXPECT_EQ(list.Get(0), items[0]);
  // Puts the higher address first, so each item must compare greater than the next.
  list.Sort([](TSyObject* x, TSyObject* y) { return x < y ? 1 : x > y ? -1 : 0; });
  for (int i = 1; i < list.Count(); ++i) EXPECT_GT(list.Get(i - 1), list.Get(i));
  EXPECT_EQ(reports, 0);
  // With four items 4 is already outside for a move, and 5 is beyond the end for an insertion.
  EXPECT_THROW(list.Move(0, 4), EListError);
  EXPECT_THROW(list.Insert(5, nullptr), EListError);
}

}  // namespace
}  // namespace zavek
