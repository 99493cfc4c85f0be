#include "Common/Sy/SyPersistent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/Sy/SyException.h"
#include "Common/Sy/SyValueText.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "SyTestClasses.h"
#include "TestSupport.h"

namespace zavek {
namespace {

using namespace sytest;

// Listens to events 8 and 9 of an object.
class TEventCounter : public TSyObject {
 public:
  int Loaded = 0, Saved = 0;
  void Dispatch(TSyEventMessage& m) override {
    if (m.Msg == SY_EVENT_LOADED) ++Loaded;
    if (m.Msg == SY_EVENT_SAVED) ++Saved;
  }
};

TEST(SyPersistent, SavesEveryKindInItsTextFormAndSkipsWhatIsNeverWritten) {
  TTestField f;
  f.FName = "Поле";
  f.FCode = "\xCA\xEE\xE4";  // "Код" in windows-1251
  f.FWidth = -7;
  f.FBig = 1LL << 40;
  f.FSmall = 200;
  f.FRequired = true;
  f.FAlign = taCenter;
  f.FScale = 2.5;
  ASSERT_TRUE(SyTextToDateTime("15.03.2023 13:45:00.000", f.FCreated));
  f.FFill = '\xFF';
  f.FFlags = 0x80000001u;
  f.FExtra = TSyValue::FromCurrency(15000);
  f.FHint = "-";  // the stored test says no
  auto node = TSyTreeNode::Create("X");
  node->AddParam("Stale", TSyValue::FromInteger(1));
  f.SaveToTree(*node);

  struct Case {
    const char* name;
    TSyValue value;
  };
  const Case cases[] = {
      {"Name", TSyValue::FromText("Поле")},
      {"Code", TSyValue::FromAnsi("\xCA\xEE\xE4")},
      {"Width", TSyValue::FromInt64(-7)},
      {"Big", TSyValue::FromInt64(1LL << 40)},
      {"Small", TSyValue::FromInt64(200)},
      {"Required", TSyValue::FromText("True")},
      {"Align", TSyValue::FromText("taCenter")},
      {"Scale", TSyValue::FromDouble(2.5)},
      {"Created", TSyValue::FromText("15.03.2023 13:45:00.000")},
      {"Fill", TSyValue::FromInt64(255)},
      {"Flags", TSyValue::FromInt64(0x80000001u)},
      {"Extra", TSyValue::FromCurrency(15000)},
  };
  ASSERT_EQ(node->ParamsCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < node->ParamsCount(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(node->GetParamName(i), cases[i].name);
    EXPECT_EQ(node->GetParamValue(i), cases[i].value);
  }
  EXPECT_EQ(node->Name(), "X");
  ASSERT_EQ(node->NodesCount(), 1);
  EXPECT_EQ(node->GetNode(0).Name(), "Format");
  EXPECT_EQ(node->GetNode(0).GetParamValueByName("#Assigned"), TSyValue::FromBoolean(false));

  TTestField back;
  back.LoadFromTree(*node);
  EXPECT_TRUE(back.Equals(&f));
  EXPECT_EQ(back.FFill, '\xFF');
  EXPECT_EQ(back.FCreated, f.FCreated);
}

// Texts reached through getters (by value and by reference), a wide text
// in a member, and an enumeration outside its names.
class TGetterTexts : public TSyPersistent {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string GetTitle() const { return FTitle; }
  void SetTitle(const std::string& v) { FTitle = v; }
  const std::string& GetAnsi() const { return FAnsi; }
  void SetAnsi(const std::string& v) { FAnsi = v; }
  std::string FTitle, FAnsi, FWide;
  TAlign FAlign = taLeft;
};
constexpr const char* kGetterTextsAlign[] = {"taLeft", "taRight", "taCenter"};
constexpr TSyPropInfo kGetterTextsProps[] = {
    SyProp<&TGetterTexts::GetTitle, &TGetterTexts::SetTitle>("Title"),
    SyProp<&TGetterTexts::GetAnsi, &TGetterTexts::SetAnsi>("Ansi", tkLString),
    SyProp<&TGetterTexts::FWide>("Wide", tkWString),
    SyEnumProp<&TGetterTexts::FAlign>("Align", kGetterTextsAlign, "TAlign"),
};
constinit const TSyClassInfo TGetterTexts::ClassInfo =
    SyClassInfo<TGetterTexts, TSyPersistent>("TGetterTexts", kGetterTextsProps);

TEST(SyPersistent, GetterTextsAndOddEnumerationsKeepTheirTreeValuesInBothForms) {
  struct Case {
    const char* what;
    std::string title, ansi, wide;
    int align;
    std::vector<std::pair<std::string, TSyValue>> params;
  };
  const Case cases[] = {
      {"every text set",
       "Заголовок длиннее короткой строки",
       "\xC0\xE1",
       "w",
       7,
       {{"Title", TSyValue::FromText("Заголовок длиннее короткой строки")},
        {"Ansi", TSyValue::FromAnsi("\xC0\xE1")},
        {"Wide", TSyValue::FromOleText("w")},
        {"Align", TSyValue::FromInt64(7)}}},
      {"empty texts are left out", "", "", "", 2, {{"Align", TSyValue::FromText("taCenter")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGetterTexts o;
    o.FTitle = c.title;
    o.FAnsi = c.ansi;
    o.FWide = c.wide;
    o.FAlign = static_cast<TAlign>(c.align);
    auto node = TSyTreeNode::Create("TGetterTexts");
    o.SaveToTree(*node);
    ASSERT_EQ(node->ParamsCount(), static_cast<int>(c.params.size()));
    for (int i = 0; i < node->ParamsCount(); ++i) {
      EXPECT_EQ(node->GetParamName(i), c.params[static_cast<size_t>(i)].first);
      EXPECT_EQ(node->GetParamValue(i), c.params[static_cast<size_t>(i)].second);
    }
    // The form written while saving is the tree's, byte for byte.
    EXPECT_EQ(TSyBinarySerializer::ObjectBytes(o), TSyBinarySerializer::TreeBytes(*node));
    node->Clear();
  }
}

TEST(SyPersistent, DatesAtMidnightAreWrittenWithoutTime) {
  TTestField f;
  f.FCreated = 45000;
  auto node = TSyTreeNode::Create();
  f.SaveToTree(*node);
  EXPECT_EQ(node->GetParamValueByName("Created").AsText(), "15.03.2023");
  node->SetParamValueByName("Created", TSyValue::FromText("not a date"));
  f.LoadFromTree(*node);
  EXPECT_EQ(f.FCreated, 0);  // the zero date-time
}

TEST(SyPersistent, TextValuesConvertOnLoad) {
  struct Case {
    const char* param;
    const char* text;
    std::function<bool(const TTestField&)> check;
  };
  const Case cases[] = {
      {"Required", "true", [](const TTestField& f) { return f.FRequired; }},
      {"Required", "FALSE", [](const TTestField& f) { return !f.FRequired; }},
      {"Align", "TACENTER", [](const TTestField& f) { return f.FAlign == taCenter; }},
      {"Width", " -12 ", [](const TTestField& f) { return f.FWidth == -12; }},
      {"Fill", "65", [](const TTestField& f) { return f.FFill == 'A'; }},
      {"Fill", "A", [](const TTestField& f) { return f.FFill == 0; }},
      {"Scale", "1E-5", [](const TTestField& f) { return f.FScale == 1e-5; }},
      {"Name", "{Empty}", [](const TTestField& f) { return f.FName.empty(); }},
      {"Name", "_EmptyString_694069355EA94CC6A0BB80C665D72F63", [](const TTestField& f) { return f.FName.empty(); }},
      {"Code", "Ё", [](const TTestField& f) { return f.FCode == "\xA8"; }},
      {"Extra", "any", [](const TTestField& f) { return f.FExtra == TSyValue::FromText("any"); }},
      {"Unknown", "ignored", [](const TTestField&) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + "=" + c.text);
    TTestField f;
    f.FName = "before";
    f.FFill = 'z';
    auto node = TSyTreeNode::Create("FIELD");
    node->AddParam(c.param, TSyValue::FromText(c.text));
    f.LoadFromTree(*node);
    EXPECT_TRUE(c.check(f));
  }
}

TEST(SyPersistent, EmptyStringIsNotWrittenSoLoadingOrAssigningKeepsTheTargetText) {
  TTestField empty, target;
  target.FName = "kept";
  auto node = TSyTreeNode::Create();
  empty.SaveToTree(*node);
  EXPECT_FALSE(node->ParamExists("Name"));
  target.LoadFromTree(*node);
  EXPECT_EQ(target.FName, "kept");
  target.Assign(&empty);
  EXPECT_EQ(target.FName, "kept");
  EXPECT_FALSE(target.Equals(&empty));
}

TEST(SyPersistent, ObjectPropertiesBecomeChildNodes) {
  TTestField f;
  auto node = TSyTreeNode::Create();
  f.FFormat = std::make_unique<TTestFormat>();  // saves nothing: no child at all
  f.SaveToTree(*node);
  EXPECT_FALSE(node->NodeExists("Format"));
  f.FFormat->FMask = "99";
  f.SaveToTree(*node);
  EXPECT_EQ(node->GetNodeByName("Format").GetParamValueByName("Mask").AsText(), "99");

  TTestField created;
  created.LoadFromTree(*node);
  ASSERT_NE(created.FFormat, nullptr);
  EXPECT_EQ(created.FFormat->FMask, "99");

  TTestFormat* held = created.FFormat.get();
  node->GetNodeByName("Format").SetParamValueByName("Mask", TSyValue::FromText("77"));
  created.LoadFromTree(*node);
  EXPECT_EQ(created.FFormat.get(), held);  // a held object loads itself
  EXPECT_EQ(held->FMask, "77");

  for (const char* notAssigned : {"False", "false", "0"}) {
    SCOPED_TRACE(notAssigned);
    auto n = TSyTreeNode::Create();
    n->AddNode("Format").AddParam("#Assigned", TSyValue::FromText(notAssigned));
    TTestField g;
    g.FFormat = std::make_unique<TTestFormat>();
    g.LoadFromTree(*n);
    EXPECT_EQ(g.FFormat, nullptr);
  }
}

TEST(SyPersistent, LoadFailuresNameTheFieldAndTheNodePath) {
  struct Case {
    const char* name;
    std::function<void(ISyTreeNode&)> build;
    const char* message;
  };
  const Case cases[] = {
      {"unknown enumeration name",
       [](ISyTreeNode& n) { n.AddParam("Align", TSyValue::FromText("taNowhere")); },
       "LoadTree: CLASS: FIELD\r\nField: Align\r\nInvalid property element: taNowhere"},
      {"number outside the type",
       [](ISyTreeNode& n) { n.AddParam("Small", TSyValue::FromOleText("300")); },
       "LoadTree: CLASS: FIELD Small=300\r\nField: Small=300\r\nRange check error"},
      {"parameter named like an object property",
       [](ISyTreeNode& n) { n.AddParam("Format", TSyValue::FromText("")); },
       "LoadTree: CLASS: FIELD\r\nField: Format\r\nInvalid property type: TTestFormat"},
      {"parameter named like a bound method",
       [](ISyTreeNode& n) { n.AddParam("OnChange", TSyValue::FromAnsi("x")); },
       "LoadTree: CLASS: FIELD OnChange=x\r\nField: OnChange=x\r\nInvalid property type: TNotifyEvent"},
      {"node description lists Id and the 8-bit and OLE strings",
       [](ISyTreeNode& n) {
         n.AddParam("ID", TSyValue::FromInteger(12));
         n.AddParam("Kind", TSyValue::FromOleText("K"));
         n.AddParam("Note", TSyValue::FromText("not listed"));
         n.AddParam("Width", TSyValue::FromText("wide"));
       },
       "LoadTree: CLASS: FIELD Id=12 Kind=K\r\nField: Width\r\nCould not convert variant of type (UnicodeString) into "
       "type (Int64)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = TSyTreeNode::Create("FIELD");
    c.build(*node);
    TTestField f;
    EXPECT_EQ(ErrorOf([&] { f.LoadFromTree(*node); }), c.message);
    EXPECT_EQ(f.State(), 0);
  }

  // Nested objects wrap at every level, outermost first.
  TRegistration reg;
  auto table = TSyTreeNode::Create("TABLEINFO");
  table->AddNode("FIELD").AddNode("Format").AddParam("Mask", TSyValue::Null());
  TTestTable t;
  EXPECT_EQ(ErrorOf([&] { t.LoadFromTree(*table); }),
            "LoadTree: CLASS: TABLEINFO\r\nLoadTree: CLASS: FIELD\r\nSetObjectProp Error   (LoadTree: CLASS: "
            "Format\r\nField: Mask\r\nCould not convert variant of type (Null) into type (UnicodeString))");
}

TEST(SyPersistent, AssignCopiesOnlyBetweenObjectsOfTheSameClass) {
  TTestField source, target;
  source.FName = "A";
  source.FFormat = std::make_unique<TTestFormat>();
  source.FFormat->FMask = "M";
  target.Assign(&source);
  EXPECT_EQ(target.FName, "A");
  ASSERT_NE(target.FFormat, nullptr);
  EXPECT_NE(target.FFormat.get(), source.FFormat.get());
  EXPECT_TRUE(target.Equals(&source));

  TTestFormat other;
  target.FName = "unchanged";
  EXPECT_EQ(ErrorOf([&] { target.Assign(&other); }), "Cannot assign a TTestFormat to a TTestField");
  EXPECT_EQ(ErrorOf([&] { target.Assign(nullptr); }), "Cannot assign a nil to a TTestField");
  EXPECT_THROW(target.Assign(&other), ESyConvertError);
  EXPECT_EQ(target.FName, "unchanged");
  EXPECT_EQ(target.State(), 0);

  auto clone = source.Clone();
  EXPECT_EQ(clone->ClassType(), &TTestField::ClassInfo);
  EXPECT_TRUE(clone->Equals(&source));
}

TEST(SyPersistent, EqualsComparesClassAndEveryPersistedProperty) {
  TTestField a, b;
  TTestFormat c;
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_FALSE(a.Equals(&c));
  b.FScale = 1e-300;
  EXPECT_FALSE(a.Equals(&b));
  b.FScale = 0;
  b.FHint = "-";  // not stored: no difference
  EXPECT_TRUE(a.Equals(&b));
  b.FOnChange = [] {};
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_EQ(a.State(), 0);
}

TEST(SyPersistent, XmlKeepsFifteenDigitsWhileTheTreeKeepsEveryBit) {
  TTestField f;
  f.FScale = 1.0 / 3;
  auto clone = f.Clone();
  EXPECT_EQ(static_cast<TTestField&>(*clone).FScale, f.FScale);

  TTestField back;
  const std::string xml = TSyXmlSerializer::ObjectBytes(f);
  EXPECT_NE(xml.find("<Scale>0.333333333333333</Scale>"), std::string::npos);
  TMemoryByteStream in(xml);
  TSyXmlSerializer::LoadFromStream(back, in);
  EXPECT_NE(back.FScale, f.FScale);
  EXPECT_NEAR(back.FScale, f.FScale, 1e-15);
}

TEST(SyPersistent, LoadAndSaveRaiseTheirEvents) {
  TTestField f;
  TEventCounter counter;
  counter.SubscribeToEvent(&f, SY_EVENT_LOADED);
  counter.SubscribeToEvent(&f, SY_EVENT_SAVED);
  auto node = TSyTreeNode::Create();
  f.SaveToTree(*node);
  f.LoadFromTree(*node);
  TTestField g;
  g.Assign(&f);  // f saves once more
  EXPECT_EQ(counter.Saved, 2);
  EXPECT_EQ(counter.Loaded, 1);
}

// A base's property redeclared (in another case) by a derived class.
class TLookupBase : public TSyPersistent {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string FTitle, FNote;
};
class TLookupDerived : public TLookupBase {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string FCaption;
};
constexpr TSyPropInfo kLookupBaseProps[] = {
    SyProp<&TLookupBase::FTitle>("Title"),
    SyProp<&TLookupBase::FNote>("Note"),
};
constexpr TSyPropInfo kLookupDerivedProps[] = {SyProp<&TLookupDerived::FCaption>("TITLE")};
constinit const TSyClassInfo TLookupBase::ClassInfo =
    SyClassInfo<TLookupBase, TSyPersistent>("TLookupBase", kLookupBaseProps);
constinit const TSyClassInfo TLookupDerived::ClassInfo =
    SyClassInfo<TLookupDerived, TLookupBase>("TLookupDerived", kLookupDerivedProps);

TEST(SyPersistent, PropertiesAreFoundIgnoringCaseAndTheMostDerivedDeclarationWins) {
  struct Case {
    TSyClass cls;
    const char* name;
    const TSyPropInfo* found;
  };
  const Case cases[] = {
      {&TLookupBase::ClassInfo, "title", &kLookupBaseProps[0]},
      {&TLookupBase::ClassInfo, "NOTE", &kLookupBaseProps[1]},
      {&TLookupDerived::ClassInfo, "Title", &kLookupDerivedProps[0]},
      {&TLookupDerived::ClassInfo, "note", &kLookupBaseProps[1]},
      {&TLookupDerived::ClassInfo, "Notes", nullptr},
      {&TLookupDerived::ClassInfo, "", nullptr},
      {nullptr, "Title", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SyFindProp(c.cls, c.name), c.found);
  }
  // Loading goes by the same lookup: both "Title" values land in the
  // derived declaration, the later one last.
  TLookupDerived o;
  auto node = TSyTreeNode::Create("TLookupDerived");
  node->AddParam("title", TSyValue::FromText("первый"));
  node->AddParam("NOTE", TSyValue::FromText("заметка"));
  node->AddParam("Title", TSyValue::FromText("второй"));
  o.LoadFromTree(*node);
  EXPECT_EQ(o.FCaption, "второй");
  EXPECT_EQ(o.FTitle, "");
  EXPECT_EQ(o.FNote, "заметка");
}

TEST(SyPersistent, AKeptComparisonFormTellsChangedFromUnchangedAsEqualsDoes) {
  TTestField o;
  o.FName = "Поле";
  const std::string kept = o.ComparisonBytes();
  TTestField copy;
  copy.Assign(&o);
  EXPECT_EQ(kept, copy.ComparisonBytes());
  EXPECT_TRUE(o.EqualsBytes(kept));
  o.FWidth = 3;
  EXPECT_FALSE(o.EqualsBytes(kept));
  EXPECT_EQ(o.Equals(&copy), o.EqualsBytes(kept));
  o.FWidth = copy.FWidth;
  EXPECT_TRUE(o.EqualsBytes(kept));
  o.FHint = "-";  // not stored: no difference
  EXPECT_TRUE(o.EqualsBytes(kept));
  EXPECT_EQ(o.State(), 0);
}

}  // namespace
}  // namespace zavek
