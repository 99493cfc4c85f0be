/*
 * Tests the base class of the model tree: naming, identifiers, look-ups up and down the tree,
 * deletion, iteration and storage. An owner holds its children and frees them, while the tests
 * keep plain pointers to them. Most results depend on the order of calls, because a child gets a
 * unique name only when it is first named inside an owner, and an identifier only when it is first
 * read. Two small subclasses add a default name and a hook before a child's deletion. The storage
 * test needs the classes to be registered first, which its fixture does.
 */
#include "vocabulary/MDObj.h"

#include <gtest/gtest.h>

#include <functional>

#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "platform/AsciiCase.h"

namespace zavek {
namespace {

// A model class with a default name, as a rule has.
class TTestRule : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  // Class searches and captions go by this record, so a subclass has to return its own; with the
  // inherited one it would pass for a TMDObj.
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string GetDefaultMDName() const override { return "RULE"; }
};

// An owner that keeps its own lookup of children, as a carrier does.
class TTestCarrier : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::vector<std::string> forgotten;
  // Notes the name at the time of the call, which works only if the owner is told while the child
  // still exists.
  void BeforeDeleteChild(TMDObj& Child) override { forgotten.push_back(Child.MDName()); }
};

// Fixed at compile time, so the records are ready before any dynamic initialisation and do not
// depend on its order.
constinit const TSyClassInfo TTestRule::ClassInfo = SyClassInfo<TTestRule, TMDObj>("TTestRule");
constinit const TSyClassInfo TTestCarrier::ClassInfo = SyClassInfo<TTestCarrier, TMDObj>("TTestCarrier");

// Adds the child first and names it afterwards, so the name passes through the owner's check for
// doubles. The child may end up with another name than the one asked for: a second "X" becomes
// "X_001".
TMDObj& AddNamed(TMDObj& owner, const std::string& name) {
  TMDObj& child = owner.AddNew<TMDObj>();
  child.SetMDName(name);
  return child;
}

TEST(MDObj, FirstNamingInsideAnOwnerMakesTheNameUnique) {
  TMDObj orphan;
  // With no owner there are no siblings to differ from, so even an empty name is taken as it is.
  orphan.SetMDName("");
  EXPECT_EQ(orphan.MDName(), "");

  TMDObj root;
  std::vector<std::string> names;
  // An empty name starts from "NEW", and each further child gets the next free number.
  for (int i = 0; i < 4; ++i) names.push_back(AddNamed(root, "").MDName());
  EXPECT_EQ(names, (std::vector<std::string>{"NEW", "NEW_001", "NEW_002", "NEW_003"}));

  // A renamed object keeps what it is given, duplicates included.
  TMDObj* second = root.Items(1);
  second->SetMDName("NEW");
  EXPECT_EQ(second->MDName(), "NEW");
}

TEST(MDObj, UniqueNameCountsOnFromTheTrailingNumber) {
  struct Case {
    std::vector<std::string> siblings;
    const char* start;
    const char* unique;
  };
  // The number after the last underscore is raised by one and written with at least three digits:
  // "X_7" gives 008, and 999 grows to 1000. A name without such a number gets "_001" added. An
  // empty start means "NEW"; as that and "NEW_001" are both taken, the result is "NEW_002". For
  // "X_-5" the number read is -5, and the next one is -4, written "-004". A name that is free
  // stays as it is.
  const Case cases[] = {
      {{"X_7"}, "X_7", "X_008"},
      {{"NEW_009"}, "NEW_009", "NEW_010"},
      {{"NEW_999"}, "NEW_999", "NEW_1000"},
      {{"A_B"}, "A_B", "A_B_001"},
      {{"NEW", "NEW_001"}, "", "NEW_002"},
      {{"X_"}, "X_", "X__001"},
      {{"X_-1"}, "X_-1", "X_-1_001"},  // -1 is not read as a number
      {{"X_-5"}, "X_-5", "X_-004"},
      {{"Data"}, "data", "data"},  // exact comparison
      {{}, "FREE", "FREE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TMDObj root;
    for (const std::string& name : c.siblings) AddNamed(root, name);
    // The identifier belongs to none of the children, so all of them count as possible namesakes.
    EXPECT_EQ(root.GetUniqMDName("some other id", c.start), c.unique);
  }
  // The object's own name does not count against it.
  TMDObj root;
  // Here the identifier is the child's own. Without that exclusion an object would clash with
  // itself and be renamed to "X_008".
  TMDObj& self = AddNamed(root, "X_7");
  EXPECT_EQ(root.GetUniqMDName(self.Id(), "X_7"), "X_7");
}

TEST(MDObj, NamesAreFoundIgnoringLatinCaseButCompareExactlyForDoubles) {
  TMDObj root;
  TMDObj& first = AddNamed(root, "Data");
  AddNamed(root, "data");
  // Both children match when case is ignored, and the first in the list is the answer.
  EXPECT_EQ(root.GetItemByName("DATA"), &first);
  EXPECT_EQ(root.GetItemByName("nothing"), nullptr);
  EXPECT_FALSE(root.IsExistDoubleMDName(first.Id(), "Data"));
  // An empty identifier excludes nobody, so the first child itself now counts as a double.
  EXPECT_TRUE(root.IsExistDoubleMDName("", "Data"));
  EXPECT_FALSE(root.IsExistDoubleMDName("", "DATA"));
}

// An owner of many children looks names up in an index of them: every
// change to the children must reach it, or a name is refused or let through
// wrongly.
TEST(MDObj, NamesakesInAnOwnerOfManyChildrenFollowEveryChange) {
  // One change to a list of forty children, followed by a question about one name: `taken` tells
  // whether a child still holds it.
  struct Case {
    const char* what;
    std::function<void(TMDObj& root, TMDObj& other)> change;
    const char* name;
    bool taken;
  };
  // Each entry is a different way for a name to enter or leave the list. A rule gets its name from
  // its class, without a call to SetMDName, so adding it must be enough to make "RULE" known, and
  // a later renaming must take "RULE" away again.
  const Case cases[] = {
      {"nothing changed", [](TMDObj&, TMDObj&) {}, "C5", true},
      {"renamed away", [](TMDObj& r, TMDObj&) { r.Items(5)->SetMDName("X"); }, "C5", false},
      {"renamed to", [](TMDObj& r, TMDObj&) { r.Items(5)->SetMDName("X"); }, "X", true},
      {"one of two namesakes renamed",
       [](TMDObj& r, TMDObj&) {
         // Children 5 and 6 both have the name "C5" for a moment. When child 5 gives it up, child
         // 6 still holds it, so the index may not drop a name at the first renaming.
         r.Items(6)->SetMDName("C5");
         r.Items(5)->SetMDName("X");
       },
       "C5", true},
      {"deleted", [](TMDObj& r, TMDObj&) { r.Items(5)->DeleteSelf(); }, "C5", false},
      {"moved out", [](TMDObj& r, TMDObj& o) { r.Items(5)->MoveTo(&o, -1); }, "C5", false},
      {"moved in", [](TMDObj& r, TMDObj& o) { AddNamed(o, "M").MoveTo(&r, -1); }, "M", true},
      {"taken out unfreed",
       [](TMDObj& r, TMDObj&) {
         // The caller owns the child from here on, and it is freed when the lambda ends. Its
         // renaming happens outside the owner.
         std::unique_ptr<TSyPersistent> out = r.RemoveWithoutFree(r.Items(5));
         static_cast<TMDObj&>(*out).SetMDName("C6");
       },
       "C5", false},
      {"added later", [](TMDObj& r, TMDObj&) { AddNamed(r, "LATE"); }, "LATE", true},
      {"named by its class", [](TMDObj& r, TMDObj&) { r.AddNew<TTestRule>(); }, "RULE", true},
      {"a class-named child renamed",
       [](TMDObj& r, TMDObj&) { r.AddNew<TTestRule>().SetMDName("OWN"); }, "RULE", false},
      {"replaced in place",
       [](TMDObj& r, TMDObj&) {
         auto replacement = std::make_unique<TMDObj>();
         replacement->SetMDName("P");
         // The old child 5 goes together with its name, and the list takes over the replacement,
         // which was named before it had an owner.
         r.Put(5, std::move(replacement));
       },
       "C5", false},
      {"cleared", [](TMDObj& r, TMDObj&) { r.Clear(); }, "C0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMDObj root, other;
    // With far fewer children the owner might not use its index, and the cases would then prove
    // nothing about it.
    for (int i = 0; i < 40; ++i) AddNamed(root, "C" + std::to_string(i));
    ASSERT_TRUE(root.IsExistDoubleMDName("", "C0"));  // the look-up that makes the index
    c.change(root, other);
    // Has to come before the next line, which adds a child with this name itself.
    EXPECT_EQ(root.IsExistDoubleMDName("", c.name), c.taken);
    // Naming a new child relies on the same look-up: a name that is taken comes out as "C5_001", a
    // free one stays as given.
    EXPECT_EQ(AddNamed(root, c.name).MDName(), c.taken ? std::string(c.name) + "_001" : std::string(c.name));
  }
  // A child that moved over is a namesake in its new owner.
  TMDObj from, to;
  for (int i = 0; i < 40; ++i) AddNamed(from, "F" + std::to_string(i)), AddNamed(to, "T" + std::to_string(i));
  // Makes the index of the new owner before the move, so that the move has to update it and cannot
  // rely on a fresh one.
  ASSERT_FALSE(to.IsExistDoubleMDName("", "F3"));
  from.Items(3)->MoveTo(&to, 0);
  EXPECT_EQ(AddNamed(to, "F3").MDName(), "F3_001");
  // The name is free again in the old owner, so the index there must have lost it.
  EXPECT_EQ(AddNamed(from, "F3").MDName(), "F3");
}

TEST(MDObj, IdentifiersAreMadeOnFirstReadFromAGuid) {
  TMDObj root;
  TMDObj& a = root.AddNew<TMDObj>();
  TMDObj& b = root.AddNew<TMDObj>();
  // Looking up by identifier gives every child one before comparing.
  EXPECT_EQ(root.GetItemById("missing"), nullptr);
  const std::string id = a.Id();
  // Hyphens stand at 8, 13, 18 and 23 as in the usual text of a GUID, but the text ends at 32
  // characters and not 36, which leaves 8 for the last group. Stored identifiers have this form,
  // so the length must not change.
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id[8], '-');
  EXPECT_EQ(id[13], '-');
  EXPECT_EQ(id[18], '-');
  EXPECT_EQ(id[23], '-');
  EXPECT_EQ(a.Id(), id);  // kept
  EXPECT_NE(b.Id(), id);
  // The search by identifier ignores Latin case, so a lower-case copy finds the same child.
  EXPECT_EQ(root.GetItemById(AsciiLowerCopy(b.Id())), &b);
  a.SetId("ID1");
  EXPECT_EQ(a.Id(), "ID1");
}

TEST(MDObj, NewObjectsTakeTheirClassDefaults) {
  TTestRule rule;
  EXPECT_EQ(rule.MDName(), "RULE");
  // Without a caption of its own an object shows its class name, and this follows the actual
  // class.
  EXPECT_EQ(rule.MDCaption(), "TTestRule");
  TMDObj plain;
  EXPECT_EQ(plain.MDCaption(), "TMDObj");
  plain.SetMDCaption("Проект");
  EXPECT_EQ(plain.MDCaption(), "Проект");
  // A default name is a name: a rule added to an owner keeps what it is given.
  TMDObj root;
  AddNamed(root, "R");
  TTestRule& r = root.AddNew<TTestRule>();
  r.SetMDName("R");
  EXPECT_EQ(r.MDName(), "R");
}

// root
//   carrier (TTestCarrier)
//     f1 (TTestRule)
//       f1a (TMDObj)
//     f2 (TTestRule)
//   other (TMDObj)
struct TTree {
  TMDObj root;
  // These pointers own nothing: root frees the whole tree. A pointer must not be used after its
  // object is deleted, as with f1 after DeleteSelf.
  TTestCarrier* carrier;
  TMDObj *f1, *f1a, *f2, *other;
  TTree() {
    carrier = &root.AddNew<TTestCarrier>();
    carrier->SetMDName("carrier");
    f1 = &carrier->AddNew<TTestRule>();
    f1->SetMDName("f1");
    f1a = &AddNamed(*f1, "f1a");
    f2 = &carrier->AddNew<TTestRule>();
    f2->SetMDName("f2");
    other = &AddNamed(root, "other");
  }
};

// Copies the pointers out, because in the calls below the list is a temporary that is gone after
// the statement. The objects themselves belong to the tree. On the way it checks that each entry
// is filed under its object's identifier.
std::vector<TMDObj*> Objects(const TMDObjList& list) {
  std::vector<TMDObj*> out;
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Strings(i), list.Objects(i)->Id());
    out.push_back(list.Objects(i));
  }
  return out;
}

TEST(MDObj, BranchListsTheSubtreeDepthFirst) {
  TTree t;
  // A blank or empty class name means no filter, and the flag tells whether the starting object is
  // listed too. Each object comes before its children: f1, then f1a, then f2.
  EXPECT_EQ(Objects(*t.root.BranchToHSList(" ", false)),
            (std::vector<TMDObj*>{t.carrier, t.f1, t.f1a, t.f2, t.other}));
  EXPECT_EQ(Objects(*t.root.BranchToHSList("", true)),
            (std::vector<TMDObj*>{&t.root, t.carrier, t.f1, t.f1a, t.f2, t.other}));
  EXPECT_EQ(Objects(*t.root.BranchToHSList("TTestRule", true)), (std::vector<TMDObj*>{t.f1, t.f2}));
  EXPECT_EQ(Objects(*t.f1->BranchToHSList("TTestRule", true)), (std::vector<TMDObj*>{t.f1}));
  // The class must match exactly. The carrier and the rules descend from TMDObj but are not
  // listed.
  EXPECT_EQ(Objects(*t.root.BranchToHSList("TMDObj", true)), (std::vector<TMDObj*>{&t.root, t.f1a, t.other}));
}

TEST(MDObj, OwnersAndChildrenAreFoundByClassAndId) {
  TTree t;
  EXPECT_EQ(t.f1a->GetParMDObjByClass("TTestCarrier"), t.carrier);
  EXPECT_EQ(t.f1a->GetParMDObjByClass("TTestRule"), t.f1);
  EXPECT_EQ(t.f1->GetParMDObjByClass("TTestRule"), nullptr);  // not the object itself
  // Unlike in the branch list, a blank class name matches nothing here.
  EXPECT_EQ(t.f1a->GetParMDObjByClass("  "), nullptr);
  EXPECT_EQ(t.f1a->GetParMDObjByID(t.root.Id()), &t.root);
  // The search begins at the owner, so an object does not find itself by its own identifier
  // either.
  EXPECT_EQ(t.f1a->GetParMDObjByID(t.f1a->Id()), nullptr);
  EXPECT_EQ(t.f1a->GetParMDObjByID(""), nullptr);
  EXPECT_EQ(t.carrier->GetChildFirstByClassName("TTestRule"), t.f1);
  // Only direct children are looked at; the rules are one level further down, under the carrier.
  EXPECT_EQ(t.root.GetChildFirstByClassName("TTestRule"), nullptr);
  EXPECT_EQ(t.f2->ParMDObj(), t.carrier);
  EXPECT_EQ(t.f2->ItemIndex(), 1);
  EXPECT_EQ(t.root.ParMDObj(), nullptr);
  EXPECT_EQ(t.root.ItemIndex(), -1);
}

TEST(MDObj, DeleteSelfLetsTheOwnerForgetTheChildFirst) {
  TTree t;
  t.f1->DeleteSelf();
  EXPECT_EQ(t.carrier->Count(), 1);
  EXPECT_EQ(t.carrier->Items(0), t.f2);
  // The name is still complete in the log, so the carrier was told before the child was freed.
  EXPECT_EQ(t.carrier->forgotten, (std::vector<std::string>{"f1"}));

  t.carrier->DeleteLast();
  EXPECT_EQ(t.carrier->Count(), 0);
  t.carrier->DeleteLast();  // nothing left: nothing happens

  // An object its owner no longer lists is left alone.
  std::unique_ptr<TSyPersistent> taken = t.root.RemoveWithoutFree(t.other);
  auto* other = static_cast<TMDObj*>(taken.get());
  // The unique_ptr owns the object now. If DeleteSelf freed it, it would be freed a second time at
  // the end of the test.
  other->DeleteSelf();
  EXPECT_EQ(t.root.Count(), 1);
  // A root belongs to whoever holds it.
  t.root.DeleteSelf();
  EXPECT_EQ(t.root.Count(), 1);
}

TEST(MDObj, IteratorWalksASnapshotOfOneClass) {
  TTree t;
  auto it = t.root.GetIteratorMDObjByClass("TTestRule");
  EXPECT_EQ(it->GetCount(), 2);
  ASSERT_TRUE(it->HasNext());
  EXPECT_EQ(it->Next(), t.f1);
  // Takes the entry out of the snapshot only. The snapshot was f1, f2, and f2 moves up to index 0,
  // so the position has to step back or the next call would skip it.
  it->DeleteCurrent();
  EXPECT_EQ(it->GetCount(), 1);
  ASSERT_TRUE(it->HasNext());
  EXPECT_EQ(it->Next(), t.f2);
  EXPECT_FALSE(it->HasNext());
  // Starts again from what is left of the snapshot, so f1 does not come back.
  it->Restart();
  EXPECT_EQ(it->Next(), t.f2);
  EXPECT_EQ(t.carrier->Count(), 2);  // the tree keeps both

  // Objects added afterwards are not seen.
  AddNamed(*t.carrier, "late");
  auto all = t.root.GetIteratorMDObjByClass("");
  const int before = all->GetCount();
  AddNamed(t.root, "later");
  EXPECT_EQ(all->GetCount(), before);

  // A missing starting object gives an empty walk and not an error.
  TIteratorMDObjByClass none(nullptr, "TTestRule");
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_FALSE(none.HasNext());
}

TEST(MDObj, EnumeratorReadsTheCountAtEveryStep) {
  TTree t;
  std::vector<TMDObj*> seen;
  auto e = t.carrier->GetEnumerator();
  while (e.MoveNext()) {
    seen.push_back(e.Current());
    // Adds one child, on the first step only; adding at every step would keep the walk going for
    // ever. The carrier starts with two children, and a count read once at the start would miss
    // the third.
    if (seen.size() == 1) AddNamed(*t.carrier, "added while walking");
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], t.f1);
  EXPECT_EQ(seen[2]->MDName(), "added while walking");
}

// Loading creates the children from the class names in the tree, so the classes must be registered
// for the time of the test. They are taken out again afterwards, which leaves the registry shared
// by all tests as it was.
class MDObjPersistence : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSyClass(&TMDObj::ClassInfo);
    RegisterSyClass(&TTestRule::ClassInfo);
    RegisterSyClass(&TTestCarrier::ClassInfo);
  }
  void TearDown() override {
    UnRegisterSyClass(&TMDObj::ClassInfo);
    UnRegisterSyClass(&TTestRule::ClassInfo);
    UnRegisterSyClass(&TTestCarrier::ClassInfo);
  }
};

TEST_F(MDObjPersistence, TreeRoundTripKeepsIdsNamesAndChildrenAsWritten) {
  TTree t;
  t.f2->SetMDName("f1");  // a duplicate written by hand stays as written
  // The node stands for the root itself. The test makes the root to load into by hand, so only the
  // objects below it are created by the loading.
  auto node = TSyTreeNode::Create("TMDObj");
  t.root.SaveToTree(*node);

  TMDObj back;
  back.LoadFromTree(*node);
  EXPECT_EQ(back.Id(), t.root.Id());
  ASSERT_EQ(back.Count(), 2);
  TMDObj* carrier = back.Items(0);
  // The child has its own class again and not just the base class, which is what the registration
  // is needed for.
  EXPECT_STREQ(carrier->ClassName(), "TTestCarrier");
  EXPECT_EQ(carrier->MDName(), "carrier");
  EXPECT_EQ(carrier->Id(), t.carrier->Id());
  ASSERT_EQ(carrier->Count(), 2);
  EXPECT_EQ(carrier->Items(0)->MDName(), "f1");
  // Both children keep "f1". Loading must not go through the naming of new children, or this one
  // would come back as "f1_001".
  EXPECT_EQ(carrier->Items(1)->MDName(), "f1");
  // The link to the owner is not a stored value but has to be set up again as the children are
  // added.
  EXPECT_EQ(carrier->Items(1)->ParMDObj(), carrier);
  EXPECT_EQ(carrier->Items(0)->Items(0)->MDName(), "f1a");
  EXPECT_EQ(carrier->Items(0)->Items(0)->Id(), t.f1a->Id());
  EXPECT_TRUE(back.Equals(&t.root));
}

}  // namespace
}  // namespace zavek
