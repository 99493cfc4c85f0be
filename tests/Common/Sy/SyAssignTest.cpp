// Assign copies object to object; the copy it makes must be the very one
// that saving into a tree and loading from it makes, the rules of the tree
// included: each case copies one source into one target both ways and
// compares what the targets hold (or the failures they raise).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "Common/Sy/SyException.h"
#include "Common/Sy/SyProperty.h"
#include "platform/Exception.h"
#include "SyTestClasses.h"

namespace zavek::sytest {
namespace {

// Everything a field holds, doubles to the bit: the comparison form writes
// dates only to the millisecond and would not see a difference below.
std::string FieldText(const TTestField& f) {
  // "%a" writes a double exactly, in at most 24 characters, so two of them with the bar and the
  // closing zero fit well within 80.
  char doubles[80];
  std::snprintf(doubles, sizeof doubles, "%a|%a", f.FScale, f.FCreated);
  // FFill goes through unsigned char so that 0xC0 is written as 192 whether char is signed or not.
  // The kind of FExtra is written beside its text, so a number and a text that look alike still
  // differ.
  std::string t = f.FName + "|" + f.FCode + "|" + std::to_string(f.FWidth) + "|" + std::to_string(f.FBig) + "|" +
                  std::to_string(f.FSmall) + "|" + std::to_string(f.FRequired) + "|" + std::to_string(f.FAlign) +
                  "|" + doubles + "|" + std::to_string(static_cast<unsigned char>(f.FFill)) + "|" +
                  std::to_string(f.FFlags) + "|" + std::to_string(f.FExtra.VType()) + ":" +
                  (f.FExtra.IsEmpty() ? "" : f.FExtra.AsText()) + "|" + f.FHint + "|";
  // A held object with an empty mask gives "format:" and no object gives "no format", which keeps
  // the two states apart.
  return t + (f.FFormat ? "format:" + f.FFormat->FMask : "no format");
}

// Starts from the comparison form, adds the exact text of a field, and goes down into collections.
// Each item is written with its index, so a lost, added or reordered item shows even at depth.
std::string Held(TSyPersistent& o) {
  std::string t = o.ComparisonBytes();
  if (auto* f = dynamic_cast<TTestField*>(&o)) t += "\n" + FieldText(*f);
  if (auto* c = dynamic_cast<TSyCollection*>(&o))
    for (int i = 0; i < c->Count(); ++i) t += "\n[" + std::to_string(i) + "] " + Held(*c->Get(i));
  return t;
}

// The target after the copy, or the failure's text.
std::string Copied(TSyPersistent& source, TSyPersistent& target, bool throughTree) {
  try {
    if (throughTree)
      target.AssignThroughTree(&source);
    else
      target.Assign(&source);
  } catch (const std::exception& e) {
    // What the target holds after the failure is part of the result, so two copies that fail with
    // the same words but stop at different places still compare as different.
    return std::string("failed: ") + e.what() + "\nleft: " + Held(target);
  }
  return Held(target);
}

// Gives the fields values that are easily damaged on the way through a text form: negative, large,
// fractional, non-ASCII and with the top bit set.
void FullField(TTestField& f) {
  f.FName = "Имя";
  f.FCode = "\xCA\xEE\xE4";  // windows-1251
  f.FWidth = -7;
  // 1099511627776, which does not fit in 32 bits.
  f.FBig = 1LL << 40;
  f.FSmall = 255;
  f.FRequired = true;
  f.FAlign = taCenter;
  // 0.1 has no exact binary form, so a loss of digits in the tree's text would show in the "%a"
  // output.
  f.FScale = 0.1;
  f.FCreated = 45000.123456789;  // below the millisecond the tree forgets
  f.FFill = static_cast<char>(0xC0);
  // Above the largest signed 32-bit number, so a detour through a signed type would change it.
  f.FFlags = 0x80000001u;
  f.FExtra = TSyValue::FromOleText("extra");
  f.FHint = "hint";
  f.FFormat = std::make_unique<TTestFormat>();
  f.FFormat->FMask = "99.99";
}

// Fills the target beforehand, mostly with texts saying "kept", so that a value the copy leaves
// alone can be told from one it overwrites or clears.
void OtherField(TTestField& f) {
  f.FName = "kept";
  f.FCode = "kept";
  f.FWidth = 3;
  f.FHint = "kept hint";
  f.FCreated = 1.5;
  f.FFormat = std::make_unique<TTestFormat>();
  f.FFormat->FMask = "kept mask";
}

TEST(SyAssign, TheDirectCopyGivesWhatTheTreeCopyGives) {
  // Must live as long as the copying does: saving or loading a collection looks its item classes
  // up by name and fails when they are not registered.
  TRegistration registration;
  using TSetup = std::function<void(TTestField&)>;
  struct Case {
    const char* what;
    TSetup source, target;
  };
  const auto nothing = [](TTestField&) {};
  // A case's name tells the expected effect, but the loop compares only the two ways of copying
  // with each other. The enumeration case passes when both fail with the same text and leave the
  // same target.
  const Case cases[] = {
      {"every kind into a new field", FullField, nothing},
      {"every kind over other values", FullField, OtherField},
      {"empty texts leave the target's", [](TTestField& f) { f.FWidth = 1; }, OtherField},
      {"empty markers load as empty texts",
       [](TTestField& f) {
         f.FName = "{Empty}";
         f.FCode = "_EmptyString_694069355EA94CC6A0BB80C665D72F63";
       },
       OtherField},
      {"a text not stored is not copied", [](TTestField& f) { f.FHint = "-"; }, OtherField},
      {"an unset object clears the target's", [](TTestField& f) { f.FFormat.reset(); }, OtherField},
      {"an object saving nothing leaves the target's",
       [](TTestField& f) { f.FFormat = std::make_unique<TTestFormat>(); }, OtherField},
      {"an object saving nothing makes none", [](TTestField& f) { f.FFormat = std::make_unique<TTestFormat>(); },
       [](TTestField& f) { f.FFormat.reset(); }},
      {"an object into a target without one", FullField, [](TTestField& f) { f.FFormat.reset(); }},
      {"an enumeration beyond its names fails alike", [](TTestField& f) { f.FAlign = static_cast<TAlign>(7); },
       OtherField},
      {"a variant of another kind", [](TTestField& f) { f.FExtra = TSyValue::FromInt64(-12); }, OtherField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both targets are prepared by the same function, so whatever differs afterwards comes from
    // the way of copying. The source serves both copies, which is why its state is taken before
    // the first and compared after the second.
    TTestField source, direct, tree;
    c.source(source);
    c.target(direct);
    c.target(tree);
    const std::string before = Held(source);
    EXPECT_EQ(Copied(source, direct, false), Copied(source, tree, true));
    EXPECT_EQ(Held(source), before) << "the source is left as it was";
  }
}

TEST(SyAssign, CollectionsAreRemadeItemByItemAsTheTreeRemakesThem) {
  TRegistration registration;
  TTestBag source;
  auto& table = source.AddNew<TTestTable>();
  table.FTableName = "T1";
  FullField(AddField(table, "A", 1));
  AddField(table, "", 0).FFormat = std::make_unique<TTestFormat>();  // an item saving nothing stays an item
  source.AddNew<TTestTable>();                                       // an empty collection
  FullField(source.AddNew<TTestField>());                            // items of mixed classes

  struct Case {
    const char* what;
    std::function<void(TTestBag&)> target;
  };
  const Case cases[] = {
      {"into an empty bag", [](TTestBag&) {}},
      {"over other items, which go", [](TTestBag& b) {
         OtherField(b.AddNew<TTestField>());
         AddField(b.AddNew<TTestTable>(), "gone", 9);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestBag direct, tree;
    c.target(direct);
    c.target(tree);
    const std::string copied = Copied(source, direct, false);
    EXPECT_EQ(copied, Copied(source, tree, true));
    // The table, the empty table and the field: a collection without items still counts as an
    // item.
    ASSERT_EQ(direct.Count(), 3);
    // The casts rely on the copy keeping the order and classes of the source, and the count
    // checked just before keeps Get within range.
    auto& copiedTable = static_cast<TTestTable&>(*direct.Get(0));
    ASSERT_EQ(copiedTable.Count(), 2);
    EXPECT_EQ(static_cast<TTestField&>(*copiedTable.Get(1)).FFormat, nullptr)
        << "an object that saves nothing is not made in the copy";
    EXPECT_EQ(direct.Get(0)->Parent(), &direct) << "copied items belong to the copy";
    EXPECT_NE(direct.Get(0), source.Get(0));
  }
}

// An item whose setter refuses a value, with an 8-bit text that a failure
// names and a held object, as the model's classes have.
class TPickyItem : public TSyPersistent {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  int32_t GetCode() const { return FCode; }
  // The check comes before the assignment, so a refused value leaves the old code in place. Only
  // the property goes through here; a test that writes FCode directly gets past it.
  void SetCode(int32_t v) {
    if (v < 0) throw Exception("the code may not be negative");
    FCode = v;
  }
  std::string FLabel;
  int32_t FCode = 0;
  std::unique_ptr<TTestFormat> FFormat;
};
// Label is declared as an 8-bit text. Code is listed after the label and the held object and is
// the one property with a getter and a setter.
constexpr TSyPropInfo kPickyProps[] = {
    SyProp<&TPickyItem::FLabel>("Label", tkLString),
    SyProp<&TPickyItem::FFormat>("Format"),
    SyProp<&TPickyItem::GetCode, &TPickyItem::SetCode>("Code"),
};
// Constant initialization makes the class description ready before any code that runs at start-up
// could ask for it.
constinit const TSyClassInfo TPickyItem::ClassInfo =
    SyClassInfo<TPickyItem, TSyPersistent>("TPickyItem", kPickyProps);

TEST(SyAssign, AFailingSetterFailsBothCopiesWithTheSameWordsAndLeavesTheSamePart) {
  TRegistration registration;
  RegisterSyClass(&TPickyItem::ClassInfo, "PICKY");
  // Takes the class out of the registry however the test ends. It is destroyed after the bags
  // declared below it, so their items are gone by then.
  struct TUnregister {
    ~TUnregister() { UnRegisterSyClass(&TPickyItem::ClassInfo, "PICKY"); }
  } unregister;
  TTestBag source;
  auto& good = source.AddNew<TPickyItem>();
  good.FLabel = "good";
  good.FCode = 1;
  auto& bad = source.AddNew<TPickyItem>();
  bad.FLabel = "ïëîõîé";  // windows-1251
  // Written straight into the field, as the setter would refuse it; the refusal must come when the
  // copy is made.
  bad.FCode = -5;
  bad.FFormat = std::make_unique<TTestFormat>();
  bad.FFormat->FMask = "9";
  TTestBag direct, tree;
  const std::string copied = Copied(source, direct, false);
  EXPECT_EQ(copied, Copied(source, tree, true));
  // The failure has to name the property and, in the next check, the registered class with the
  // item's label. The direct copy must say this too, although it loads no tree.
  EXPECT_NE(copied.find("Field: Code"), std::string::npos) << copied;
  EXPECT_NE(copied.find("LoadTree: CLASS: PICKY Label="), std::string::npos) << copied;
  EXPECT_EQ(direct.Count(), 1) << "the item that failed is not added";
}

TEST(SyAssign, AnObjectAssignedFromItselfOrItsOwnItemIsCopiedThroughATree) {
  TRegistration registration;
  TTestTable table;
  table.FTableName = "T";
  AddField(table, "A", 1).FFormat = std::make_unique<TTestFormat>();
  static_cast<TTestField&>(*table.Get(0)).FFormat->FMask = "9";
  const std::string before = Held(table);
  // A collection drops its items when another is copied over it. Here source and target are one
  // object, so the state has to be taken out before anything is dropped.
  table.Assign(&table);
  EXPECT_EQ(Held(table), before);

  TTestBag bag;
  auto& inner = bag.AddNew<TTestBag>();
  AddField(inner, "X", 2);
  TTestBag expected;
  // Made before the assignment, because inner belongs to bag and changing inner changes the source
  // as well.
  expected.AssignThroughTree(&bag);
  inner.Assign(&bag);  // the item takes its holder's state: a bag holding a bag with X
  ASSERT_EQ(inner.Count(), 1);
  EXPECT_EQ(inner.Get(0)->ComparisonBytes(), expected.Get(0)->ComparisonBytes());
}

}  // namespace
}  // namespace zavek::sytest
