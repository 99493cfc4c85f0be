/*
 * Checks an owning collection in use: saving and loading its items, comparing, reporting changes,
 * refusing bad indexes, moving items between parents and replacing them by clones. Tables of
 * fields serve for most of it, tables within tables for the moves, and a bag for a collection with
 * no properties of its own. TRecorder puts a collection's callbacks and its item events into a
 * single log, so that their order relative to each other can be compared. Tests that save, load or
 * compare need TRegistration alive; those that only change a collection do without it.
 */
#include "Common/Sy/SyCollection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyException.h"
#include "Common/Sy/SyValueText.h"
#include "SyTestClasses.h"
#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

using namespace sytest;

std::string DataPath(const char* name) { return std::string(ZAVEK_TEST_DATA_DIR) + "/Common/" + name; }

// The saved form of these values is compared byte for byte with SyXml_ThreeFields.xml, so a change
// here needs the same change in that file.
void FillThreeFields(TTestTable& table) {
  table.FTableName = "Клиенты";
  TTestField& id = AddField(table, "ID", 10);
  id.FCode = "N";
  id.FRequired = true;
  id.FAlign = taRight;
  id.FCreated = 45000;
  TTestField& name = AddField(table, "NAME", 100);
  name.FCreated = 0;
  name.FScale = 0.5;
  // Holds the characters that have a meaning in XML together with Cyrillic letters and the euro
  // sign; the test reads this text back after a save to see it unchanged.
  name.FHint = "Имя <клиента> & 'ФИО' \"€\"";
  name.FFormat = std::make_unique<TTestFormat>();
  name.FFormat->FMask = "X(100)";
  TTestField& birth = AddField(table, "BIRTH", 8);
  // Below the smallest signed 32-bit number, -2147483648.
  birth.FBig = -5000000000;
  birth.FSmall = 255;
  birth.FAlign = taCenter;
  birth.FScale = 0.25;
  SyTextToDateTime("15.03.2023 13:45:00.000", birth.FCreated);
  birth.FFill = 'x';
  birth.FFlags = 5;
  birth.FExtra = TSyValue::FromText("7");
}

TEST(SyCollection, ThreeFieldsSaveToTheExpectedBytesAndReloadInOrder) {
  TRegistration reg;
  const TTempFolder dir("zavek-sy");
  const std::string path = dir.File("table.xml");
  TTestTable table;
  FillThreeFields(table);
  {
    // The block ends this document before the file is read back and opened a second time.
    TSyXmlFile doc(path, "TABLEINFO", false);
    table.SaveToTree(doc.RootNode());
    doc.UpdateFile();
  }
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(DataPath("SyXml_ThreeFields.xml")));

  TSyXmlFile doc(path, "TABLEINFO");
  TTestTable back;
  back.LoadFromTree(doc.RootNode());
  ASSERT_EQ(back.Count(), 3);
  std::vector<std::string> names;
  for (TSyPersistent* item : back) names.push_back(static_cast<TTestField*>(item)->FName);
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "NAME", "BIRTH"}));
  // Loading makes the collection the parent of its items, as Add does.
  EXPECT_EQ(back.Get(1)->Parent(), &back);
  EXPECT_EQ(static_cast<TTestField*>(back.Get(1))->FHint, "Имя <клиента> & 'ФИО' \"€\"");
  // Asked from both sides, since equality has to hold whichever object is the one asked.
  EXPECT_TRUE(back.Equals(&table));
  EXPECT_TRUE(table.Equals(&back));
}

TEST(SyCollection, ItemsOfUnregisteredClassesAreRefused) {
  TTestTable table;
  AddField(table, "A", 1);
  auto node = TSyTreeNode::Create("T");
  // No classes are registered yet at this point. Saving gives the bare message, while the load
  // failures below put the name of the node being loaded in front.
  EXPECT_EQ(ErrorOf([&] { table.SaveToTree(*node); }), "Class TTestField not found");

  TRegistration reg;
  auto tree = TSyTreeNode::Create("TABLEINFO");
  tree->AddNode("NOPE");
  EXPECT_EQ(ErrorOf([&] { table.LoadFromTree(*tree); }), "LoadTree: CLASS: TABLEINFO\r\nClass NOPE not found");
  // A registered class is not enough: TSyObject is refused as an item with the same words as an
  // unknown name. The message repeats the name as the node spells it, in lower case here.
  RegisterSyClass(&TSyObject::ClassInfo, "PLAIN");
  tree->GetNode(0).SetName("plain");
  EXPECT_EQ(ErrorOf([&] { table.LoadFromTree(*tree); }), "LoadTree: CLASS: TABLEINFO\r\nClass plain not found");
  // The registry is shared between tests, so the entry made by hand has to be taken out by hand.
  UnRegisterSyClass(&TSyObject::ClassInfo, "PLAIN");
}

TEST(SyCollection, CollectionWithoutPropertiesOfItsOwnStillSavesItsItems) {
  TRegistration reg;
  TTestBag a, b;
  AddField(a, "X", 1);
  AddField(b, "Y", 2);
  auto node = TSyTreeNode::Create();
  a.SaveToTree(*node);
  EXPECT_EQ(node->NodesCount(), 1);
  // The bags differ only in their items, so comparison must look at the items even when the
  // collection has no properties.
  EXPECT_FALSE(a.Equals(&b));
}

TEST(SyCollection, OrderOfItemsChangesTheBinaryForm) {
  TRegistration reg;
  TTestTable a, b;
  AddField(a, "1", 1);
  AddField(a, "2", 2);
  AddField(b, "2", 2);
  AddField(b, "1", 1);
  EXPECT_NE(TSyBinarySerializer::ObjectBytes(a), TSyBinarySerializer::ObjectBytes(b));
  EXPECT_FALSE(a.Equals(&b));
  // Brings b into the order of a; nothing but the order made them differ.
  b.Exchange(0, 1);
  EXPECT_TRUE(a.Equals(&b));
}

// Records the change notifications and item events of a collection.
class TRecorder : public TSyObject {
 public:
  // The callbacks hold this and are not taken back, so the collection must not be changed through
  // its methods once the recorder is gone.
  explicit TRecorder(TSyCollection& c) {
    c.OnChangeBefore = [this](TSyCollection&, TSyCollectionOnChangeType t) { Log.push_back("before" + Name(t)); };
    c.OnChangeAfter = [this](TSyCollection&, TSyCollectionOnChangeType t) { Log.push_back("after" + Name(t)); };
    SubscribeToEvent(&c, SY_EVENT_ITEM_ADDED);
    SubscribeToEvent(&c, SY_EVENT_ITEM_DELETED);
  }
  void Dispatch(TSyEventMessage& m) override {
    // The event carries the item's address as an integer. The name is read even for a deletion, so
    // that event has to come while the item still exists. The cast requires items that are
    // TTestField.
    auto* item = reinterpret_cast<TTestField*>(m.Param);
    Log.push_back(std::to_string(m.Msg) + ":" + item->FName);
  }
  static std::string Name(TSyCollectionOnChangeType t) {
    return t == syoctAppend ? "Append" : t == syoctDelete ? "Delete" : "Modify";
  }
  std::vector<std::string> Log;
};

std::unique_ptr<TTestField> NewField(const char* name) {
  auto f = std::make_unique<TTestField>();
  f->FName = name;
  return f;
}

TEST(SyCollection, EveryChangeNotifiesBeforeAndAfterAndRaisesItemEvents) {
  using Log = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(TTestTable&)> change;
    Log expected;
  };
  // Each case starts from a, b, c. In the log "1:" marks an added item and "2:" a deleted one, so
  // Delete(1) gives "beforeDelete", "2:b", "afterDelete". Moving, exchanging and sorting keep the
  // same items and raise no item event.
  const Case cases[] = {
      {"Add", [](TTestTable& t) { t.Add(NewField("d")); }, {"beforeAppend", "1:d", "afterAppend"}},
      {"Insert", [](TTestTable& t) { t.Insert(NewField("d"), 0); }, {"beforeAppend", "1:d", "afterAppend"}},
      {"Delete", [](TTestTable& t) { t.Delete(1); }, {"beforeDelete", "2:b", "afterDelete"}},
      {"Remove", [](TTestTable& t) { EXPECT_EQ(t.Remove(t.Get(2)), 2); }, {"beforeDelete", "2:c", "afterDelete"}},
      {"Remove of a stranger",
       [](TTestTable& t) {
         TTestField stranger;
         // The notifications come although nothing was found and removed; only the item event is
         // absent.
         EXPECT_EQ(t.Remove(&stranger), -1);
       },
       {"beforeDelete", "afterDelete"}},
      {"RemoveWithoutFree",
       [](TTestTable& t) {
         TSyPersistent* a = t.Get(0);
         // Neither a valid index nor the -1 of a failed search, so the check below proves that the
         // call wrote it.
         int index = -2;
         std::unique_ptr<TSyPersistent> taken = t.RemoveWithoutFree(a, &index);
         EXPECT_EQ(taken.get(), a);
         EXPECT_EQ(index, 0);
         // The item now belongs to the caller but still points to its former collection.
         EXPECT_EQ(taken->Parent(), &t);
       },
       {"beforeDelete", "2:a", "afterDelete"}},
      {"Clear", [](TTestTable& t) { t.Clear(); }, {"beforeDelete", "2:c", "2:b", "2:a", "afterDelete"}},
      {"Move", [](TTestTable& t) { t.Move(0, 2); }, {"beforeModify", "afterModify"}},
      {"Exchange", [](TTestTable& t) { t.Exchange(0, 2); }, {"beforeModify", "afterModify"}},
      {"Sort",
       [](TTestTable& t) {
         // The minus turns the order round, so c comes first.
         t.Sort([](TSyPersistent* x, TSyPersistent* y) {
           return -static_cast<TTestField*>(x)->FName.compare(static_cast<TTestField*>(y)->FName);
         });
         EXPECT_EQ(static_cast<TTestField*>(t.Get(0))->FName, "c");
       },
       {"beforeModify", "afterModify"}},
      {"Put",
       [](TTestTable& t) {
         // Replacing counts as a deletion followed by an addition, without the before and after
         // notifications.
         t.Put(1, NewField("p"));
         // Only Add, Insert and MoveTo make the collection an item's parent.
         EXPECT_EQ(t.Get(1)->Parent(), nullptr);
       },
       {"2:b", "1:p"}},
      {"Put of an item taken from another collection",
       [](TTestTable& t) {
         TTestTable other;
         other.Add(NewField("o"));
         t.Put(0, other.RemoveWithoutFree(other.Get(0)));
         // An item keeps the parent it had when Put takes it over. The address is compared while
         // the other table still exists.
         EXPECT_EQ(t.Get(0)->Parent(), &other);
       },
       {"2:a", "1:o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestTable table;
    // Filled before the recorder is attached, so the log holds only what the case does.
    for (const char* n : {"a", "b", "c"}) table.Add(NewField(n));
    TRecorder recorder(table);
    c.change(table);
    EXPECT_EQ(recorder.Log, c.expected);
  }
  std::vector<std::string> log;
  {
    auto table = std::make_unique<TTestTable>();
    for (const char* n : {"a", "b"}) table->Add(NewField(n));
    TRecorder recorder(*table);
    // Destroying the collection reports its items from the last to the first, as Clear does, but
    // without before and after notifications. The recorder outlives the table here so that it can
    // hear them.
    table.reset();
    log = recorder.Log;
  }
  EXPECT_EQ(log, (std::vector<std::string>{"2:b", "2:a"}));
}

TEST(SyCollection, IndexErrorsLeaveTheCollectionAlone) {
  TTestTable t;
  t.Add(NewField("a"));
  EXPECT_THROW(t.Get(1), EListError);
  EXPECT_THROW(t.Delete(-1), EListError);
  // The table holds one item, so index 2 lies beyond even the place right after the last.
  EXPECT_THROW(t.Insert(NewField("x"), 2), EListError);
  EXPECT_THROW(t.Move(0, 1), EListError);
  // Two equal indexes outside the items raise too, and report no change.
  TRecorder recorder(t);
  for (int index : {1, -1}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(t.Move(index, index), EListError);
  }
  EXPECT_THROW(t.Move(1, 0), EListError);
  EXPECT_TRUE(recorder.Log.empty());
  // Within the range a move onto itself changes nothing, yet it is still reported.
  t.Move(0, 0);
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"beforeModify", "afterModify"}));
  EXPECT_THROW(t.Put(3, NewField("y")), EListError);
  // A null item raises another kind of exception than a bad index.
  EXPECT_THROW(t.Add(nullptr), ESyException);
  EXPECT_THROW(t.Put(0, nullptr), ESyException);
  // The refused calls neither added an item nor lost the one that was there.
  EXPECT_EQ(t.Count(), 1);
  TSyCollectionEnumerator e = t.GetEnumerator();
  // The enumerator starts before the first item, so MoveNext has to come before Current.
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), t.Get(0));
  EXPECT_FALSE(e.MoveNext());
  TTestTable empty;
  EXPECT_FALSE(empty.GetEnumerator().MoveNext());
}

TEST(SyCollection, MoveToRefusesItsOwnBranchAndAppendsOutsideTheRange) {
  // Builds root{a{inner{deeper}}, b}, which the moves below rearrange.
  TTestTable root;
  TTestTable& a = root.AddNew<TTestTable>();
  TTestTable& b = root.AddNew<TTestTable>();
  TTestTable& inner = a.AddNew<TTestTable>();
  TTestTable& deeper = inner.AddNew<TTestTable>();
  EXPECT_TRUE(root.ExistInBranch(&deeper));
  EXPECT_FALSE(b.ExistInBranch(&deeper));
  EXPECT_FALSE(root.ExistInBranch(nullptr));

  // The target may be neither the moved collection itself nor anything below it, at whatever
  // depth, as the branch would then contain itself.
  for (TSyCollection* target : {static_cast<TSyCollection*>(&a), static_cast<TSyCollection*>(&deeper)}) {
    EXPECT_EQ(ErrorOf([&] { a.MoveTo(target, 0); }),
              "Циркулярная ссылка ! Родитель не должен быть дочерним элементов переносимого объекта.");
  }
  EXPECT_EQ(root.IndexOf(&a), 0);
  EXPECT_EQ(a.Count(), 1);

  AddField(b, "x", 1);
  // An index outside the range means the end: b holds x at 0, so a lands at 1, and inner, sent to
  // 99, lands at 2.
  a.MoveTo(&b, -5);
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(b.IndexOf(&a), 1);
  EXPECT_EQ(a.Parent(), &b);
  inner.MoveTo(&b, 99);
  EXPECT_EQ(b.IndexOf(&inner), 2);
  inner.MoveTo(&b, 0);
  EXPECT_EQ(b.IndexOf(&inner), 0);
  inner.MoveTo(&b, 0);  // already there
  EXPECT_EQ(b.IndexOf(&inner), 0);
  // A null target is ignored and the item stays where it is.
  inner.MoveTo(nullptr, 0);
  EXPECT_EQ(inner.Parent(), &b);

  TTestTable loose;
  // Moving means taking the item from its parent, so one without a parent is refused.
  EXPECT_THROW(loose.MoveTo(&b, 0), ESyException);
}

TEST(SyCollection, ReplaceInsertsClones) {
  TTestTable t;
  TTestField& a = AddField(t, "a", 1);
  AddField(t, "b", 2);
  TTestField model;
  model.FName = "m";
  // The collection takes a clone, so the model stays with the caller and may live on the stack.
  // The index of the replaced item is returned.
  EXPECT_EQ(t.ReplaceByName(&a, &model), 0);
  EXPECT_EQ(static_cast<TTestField*>(t.Get(0))->FName, "m");
  EXPECT_NE(t.Get(0), &model);
  // Replacing an item by itself keeps a copy of it.
  EXPECT_EQ(t.ReplaceByName(t.Get(1), t.Get(1)), 1);
  EXPECT_EQ(static_cast<TTestField*>(t.Get(1))->FName, "b");

  t.ReplaceById(0, t.Get(1));  // a clone of "b" at 0, then the old "b" removed
  // The list goes from [m, b] to [b', m, b] and then to [b', m], so m ends up at index 1.
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(static_cast<TTestField*>(t.Get(0))->FName, "b");
  EXPECT_EQ(static_cast<TTestField*>(t.Get(1))->FName, "m");
}

}  // namespace
}  // namespace zavek
