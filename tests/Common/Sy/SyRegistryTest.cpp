#include "Common/Sy/SyRegistry.h"

#include <gtest/gtest.h>

#include "Common/Sy/SyException.h"
#include "TestSupport.h"

namespace zavek {
namespace {

class TRegA : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};
class TRegB : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};
constinit const TSyClassInfo TRegA::ClassInfo = SyClassInfo<TRegA, TSyObject>("TRegA");
constinit const TSyClassInfo TRegB::ClassInfo = SyClassInfo<TRegB, TSyObject>("TRegB");

class SyRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"FIELD", "Field", "TRegA", "TRegB", "Second", "First"}) {
      UnRegisterSyClass(&TRegA::ClassInfo, name);
    }
  }
};

TEST_F(SyRegistryTest, NamesIgnoreAsciiCaseAndTheLaterClassReplacesTheEarlier) {
  RegisterSyClass(&TRegA::ClassInfo, "FIELD");
  EXPECT_EQ(GetSyClass("field"), &TRegA::ClassInfo);
  RegisterSyClass(&TRegB::ClassInfo, "Field");
  EXPECT_EQ(GetSyClass("FIELD"), &TRegB::ClassInfo);
  EXPECT_EQ(FindSyClass("fIeLd"), &TRegB::ClassInfo);
  EXPECT_EQ(SyClassNameOf(&TRegB::ClassInfo), "FIELD");
  EXPECT_EQ(ErrorOf([] { SyClassNameOf(&TRegA::ClassInfo); }), "Class TRegA not found");
}

TEST_F(SyRegistryTest, ClassNameOfAnswersTheFirstRegisteredName) {
  RegisterSyClass(&TRegA::ClassInfo, "First");
  RegisterSyClass(&TRegA::ClassInfo, "Second");
  RegisterSyClass(&TRegA::ClassInfo);
  EXPECT_EQ(SyClassNameOf(&TRegA::ClassInfo), "First");
  EXPECT_EQ(GetSyClass("TRegA"), &TRegA::ClassInfo);
  UnRegisterSyClass(&TRegA::ClassInfo, "First");
  EXPECT_EQ(SyClassNameOf(&TRegA::ClassInfo), "Second");
}

TEST_F(SyRegistryTest, LookupsOfMissingNames) {
  const int before = SyClassRegistryNode().GetParamsCount();
  UnRegisterSyClass(&TRegA::ClassInfo, "Nothing");
  UnRegisterSyClass(&TRegA::ClassInfo);
  EXPECT_EQ(SyClassRegistryNode().GetParamsCount(), before);
  EXPECT_EQ(GetSyClass("Nothing"), nullptr);
  EXPECT_EQ(ErrorOf([] { FindSyClass("Nothing"); }), "Class Nothing not found");
}

TEST_F(SyRegistryTest, ReferenceTextReadsBackOnlyIntoKnownClasses) {
  RegisterSyClass(&TRegA::ClassInfo);
  EXPECT_EQ(SyTextToClass(SyClassToText(&TRegA::ClassInfo)), &TRegA::ClassInfo);
  EXPECT_EQ(SyTextToClass("$1234"), nullptr);
  EXPECT_EQ(SyTextToClass("1234"), nullptr);
  EXPECT_EQ(SyTextToClass("$"), nullptr);
  EXPECT_EQ(SyTextToClass("$12G"), nullptr);
}

TEST_F(SyRegistryTest, ClassDataIsDefinedPerClassAndRemovedByAnEmptyValue) {
  TSySystemRegistry& reg = EnsureSyRegistry();
  const TSyValue a = TSyValue::FromClass(&TRegA::ClassInfo);
  const TSyValue b = TSyValue::FromClass(&TRegB::ClassInfo);
  reg.Define(a, "Caption", TSyValue::FromText("Поле"));
  EXPECT_TRUE(reg.Defined(a, "CAPTION"));
  EXPECT_FALSE(reg.Defined(b, "Caption"));
  TSyValue v = TSyValue::FromInteger(1);
  EXPECT_FALSE(reg.ValueOf(b, "Caption", v));
  EXPECT_EQ(v, TSyValue::FromInteger(1));
  EXPECT_TRUE(reg.ValueOf(a, "caption", v));
  EXPECT_EQ(v.AsText(), "Поле");
  reg.UnDef(a, "Caption");
  EXPECT_FALSE(reg.Defined(a, "Caption"));
  EXPECT_THROW(reg.Define(TSyValue::FromText("x"), "P", TSyValue::FromInteger(1)), EVariantTypeCastError);
}

}  // namespace
}  // namespace zavek
