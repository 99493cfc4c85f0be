/*
 * Class pointers are kept in a tree as text and turned back into pointers on lookup.
 * RegisterSyClass notes the pointer as known and writes its text under the name; GetSyClass finds
 * the name and hands the text to SyTextToClass, which yields only pointers noted before. Per-class
 * data sits in the same tree, reached by calling the registry's methods directly or through its
 * table of named methods.
 */
#include "Common/Sy/SyRegistry.h"

#include <charconv>

#include "Common/Sy/SyException.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr const char* kClassRegistry = "ClassRegistry";
constexpr const char* kClassData = "ClassData";

// The kind is checked before RawClass reads the pointer. Define and ValueOf call this first, so a
// value of the wrong kind raises before the tree is touched.
TSyClass ClassOfValue(const TSyValue& AClass) {
  if (AClass.VType() != varSyClassData)
    throw EVariantTypeCastError(StrFormat("Could not convert variant of type (%s) into type (%s)",
                                          VarTypeAsText(AClass.VType()), VarTypeAsText(varSyClassData)));
  return AClass.RawClass();
}

// A string_view need not end in a zero byte, so its length is passed too. SyClassNameOf relies on
// noreturn to end without a return.
[[noreturn]] void RaiseClassNotFound(std::string_view name) {
  throw ESyException(StrFormat("Class %.*s not found", int(name.size()), name.data()));
}

// The operations that can be invoked by name on the registry.
constexpr TSyMethodParam kDefineParams[] = {{varVariant, false}, {varUString, false}, {varVariant, false}};
constexpr TSyMethodParam kUnDefParams[] = {{varVariant, false}, {varUString, false}};
constexpr TSyMethodParam kValueOfParams[] = {{varVariant, false}, {varUString, false}, {varVariant, true}};

TSySystemRegistry& Self(TSyObject& o) { return static_cast<TSySystemRegistry&>(o); }

// The lambdas index their arguments without checking the count, so each must agree with its
// parameter array. ValueOf writes its result into a[2].
constexpr TSyMethodInfo kRegistryMethods[] = {
    {"Define", kDefineParams,
     [](TSyObject& o, std::span<TSyValue> a) {
       Self(o).Define(a[0], a[1].RawText(), a[2]);
       return TSyValue();
     }},
    {"UnDef", kUnDefParams,
     [](TSyObject& o, std::span<TSyValue> a) {
       Self(o).UnDef(a[0], a[1].RawText());
       return TSyValue();
     }},
    {"ValueOf", kValueOfParams,
     [](TSyObject& o, std::span<TSyValue> a) {
       return TSyValue::FromBoolean(Self(o).ValueOf(a[0], a[1].RawText(), a[2]));
     }},
    {"Defined", kUnDefParams,
     [](TSyObject& o, std::span<TSyValue> a) { return TSyValue::FromBoolean(Self(o).Defined(a[0], a[1].RawText())); }},
};

}  // namespace

constinit const TSyClassInfo TSySystemRegistry::ClassInfo =
    SyClassInfo<TSySystemRegistry, TSyObject>("TSySystemRegistry", {}, kRegistryMethods);

TSySystemRegistry::TSySystemRegistry() : FRoot(TSyTreeNode::Create()) {}

TSySystemRegistry::~TSySystemRegistry() { FRoot->Clear(); }

void TSySystemRegistry::Define(const TSyValue& AClass, std::string_view PropName, const TSyValue& Value) {
  TSyClass cls = ClassOfValue(AClass);
  FRoot->GetNodeByName(kClassData).GetNodeByName(SyClassToText(cls)).SetParamValueByName(PropName, Value);
}

void TSySystemRegistry::UnDef(const TSyValue& AClass, std::string_view PropName) { Define(AClass, PropName, {}); }

bool TSySystemRegistry::ValueOf(const TSyValue& AClass, std::string_view PropName, TSyValue& Value) {
  TSyClass cls = ClassOfValue(AClass);
  ISyTreeNode& data = FRoot->GetNodeByName(kClassData);
  // An index lookup, unlike the GetNodeByName call in Define, lets a class without data be
  // reported as a plain false.
  int c = data.GetNodeIndex(SyClassToText(cls));
  if (c < 0) return false;
  ISyTreeNode& node = data.GetNode(c);
  int p = node.GetParamIndex(PropName);
  if (p < 0) return false;
  Value = node.GetParamValue(p);
  return true;
}

bool TSySystemRegistry::Defined(const TSyValue& AClass, std::string_view PropName) {
  TSyValue ignored;
  return ValueOf(AClass, PropName, ignored);
}

TSySystemRegistry& EnsureSyRegistry() {
  // Built on the first call, so static initializers elsewhere can register classes in whatever
  // order they run.
  static TSySystemRegistry registry;
  return registry;
}

ISyTreeNode& SyClassRegistryNode() { return EnsureSyRegistry().Root().GetNodeByName(kClassRegistry); }

TSyClass SyTextToClass(std::string_view text) {
  if (text.size() < 2 || text.front() != '$') return nullptr;
  uintptr_t value = 0;
  auto res = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  // The whole text must be hexadecimal: "$1A2B" gives 6699, while "$1G" stops at the G and is
  // refused, as is a number too large for a pointer.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return nullptr;
  auto cls = reinterpret_cast<TSyClass>(value);
  return EnsureSyRegistry().IsKnownClass(cls) ? cls : nullptr;
}

void RegisterSyClass(TSyClass AClass, std::string_view AName) {
  if (AName.empty()) AName = AClass->Name;
  // Without this note SyTextToClass would refuse the text stored next, and GetSyClass would return
  // nullptr. UnRegisterSyClass leaves the note in place.
  EnsureSyRegistry().NoteKnownClass(AClass);
  SyClassRegistryNode().SetParamValueByName(AName, TSyValue::FromText(SyClassToText(AClass)));
}

void UnRegisterSyClass(TSyClass AClass, std::string_view AName) {
  if (AName.empty()) AName = AClass->Name;
  ISyTreeNode& node = SyClassRegistryNode();
  // Removal goes by name alone; AClass only supplies the default name.
  int i = node.GetParamIndex(AName);
  if (i >= 0) node.DeleteParam(i);
}

TSyClass GetSyClass(std::string_view AName) {
  ISyTreeNode& node = SyClassRegistryNode();
  int i = node.GetParamIndex(AName);
  if (i < 0) return nullptr;
  return SyTextToClass(node.GetParamValueRef(i).RawText());
}

TSyClass FindSyClass(std::string_view AName) {
  TSyClass cls = GetSyClass(AName);
  if (!cls) RaiseClassNotFound(AName);
  return cls;
}

std::string SyClassNameOf(TSyClass AClass) {
  ISyTreeNode& node = SyClassRegistryNode();
  const std::string text = SyClassToText(AClass);
  for (int i = 0; i < node.GetParamsCount(); ++i)
    if (node.GetParamValueRef(i).RawText() == text) return node.GetParamName(i);
  RaiseClassNotFound(AClass->Name);
}

}  // namespace zavek
