#include "Common/Sy/SyPersistent.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/Sy/SyCollection.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyException.h"
#include "Common/Sy/SyValueText.h"
#include "platform/AsciiCase.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr std::string_view kEmptyMarker1 = "{Empty}";
constexpr std::string_view kEmptyMarker2 = "_EmptyString_694069355EA94CC6A0BB80C665D72F63";

// Sets flags for the duration of a scope.
class TStateScope {
 public:
  TStateScope(TSyPersistState& state, TSyPersistState flags) : FState(state), FFlags(flags), FBefore(state) {
    FState |= FFlags;
  }
  // Flags that were set before stay set: scopes of one flag may nest.
  ~TStateScope() {
    FState = static_cast<TSyPersistState>((FState & ~FFlags) | (FBefore & FFlags));
  }
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

 private:
  TSyPersistState& FState;
  TSyPersistState FFlags;
  TSyPersistState FBefore;
};

bool IsDateType(const TSyPropInfo& p) {
  return p.Kind == tkFloat && (AsciiSameText(p.TypeName, "TDateTime") || AsciiSameText(p.TypeName, "TDate"));
}

bool NeverPersisted(TSyPropKind kind) { return kind == tkMethod || kind == tkInterface || kind == tkDynArray; }

// The tree form of a property value; an empty value means "write nothing".
TSyValue ValueForTree(const TSyPropInfo& p, TSyValue v) {
  switch (p.Kind) {
    case tkEnumeration: {
      const int64_t ord = v.RawInt();
      if (ord >= 0 && static_cast<size_t>(ord) < p.EnumNames.size()) return TSyValue::FromText(p.EnumNames[ord]);
      return TSyValue::FromInt64(ord);
    }
    case tkFloat:
      return IsDateType(p) ? TSyValue::FromText(SyTextFromDateTime(v.RawDouble())) : v;
    case tkLString:
      return v.RawText().empty() ? TSyValue() : TSyValue::TextAs(std::move(v), varString);
    case tkWString:
      return v.RawText().empty() ? TSyValue() : TSyValue::TextAs(std::move(v), varOleStr);
    case tkUString:
      return v.RawText().empty() ? TSyValue() : v;
    default:
      return v;
  }
}

TSyVarType TreeTextKind(TSyPropKind kind) {
  return kind == tkLString ? varString : kind == tkWString ? varOleStr : varUString;
}

// Writes a text or ordinal property as ValueForTree would have it, but from
// a lent text or the number, with no value copied on the way: saving
// runs over every property of every object at each modified check. False
// where the property lends neither, for the general path.
bool AddTreeTextParam(const TSyPropInfo& p, const TSyPersistent& o, ISyTreeNode& node) {
  switch (p.Kind) {
    case tkLString:
    case tkWString:
    case tkUString: {
      if (!p.GetTextView) return false;
      const std::string_view text = p.GetTextView(o);
      if (!text.empty()) node.AddTextParam(p.Name, text, TreeTextKind(p.Kind));
      return true;
    }
    case tkEnumeration:
    case tkInteger:
    case tkInt64:
    case tkSet:
    case tkChar:
    case tkWChar: {
      if (!p.GetOrdinal) return false;
      int64_t ord;
      try {
        ord = p.GetOrdinal(o);
      } catch (const std::exception&) {
        return true;  // a property that cannot be read is skipped
      }
      if (p.Kind == tkEnumeration && ord >= 0 && static_cast<size_t>(ord) < p.EnumNames.size())
        node.AddTextParam(p.Name, p.EnumNames[static_cast<size_t>(ord)], varUString);
      else
        node.AddParam(p.Name, TSyValue::FromInt64(ord));
      return true;
    }
    default:
      return false;
  }
}

void CheckRange(const TSyPropInfo& p, int64_t n) {
  const bool below = n < p.MinValue;
  const bool above = n >= 0 && static_cast<uint64_t>(n) > p.MaxValue;
  if (below || above) throw EConvertError("Range check error");
}

// The property value for a tree value, as the setter takes it.
TSyValue ValueFromTree(const TSyPropInfo& p, const TSyValue& v) {
  switch (p.Kind) {
    case tkInteger:
    case tkInt64:
    case tkSet: {
      const int64_t n = v.AsInt64();
      CheckRange(p, n);
      return TSyValue::FromInt64(n);
    }
    case tkChar:
    case tkWChar: {
      int64_t code = 0;
      if (v.IsString()) {
        if (!SyTextToInt64(v.RawText(), code)) code = 0;
      } else {
        code = v.AsInt64();
      }
      CheckRange(p, code);
      return TSyValue::FromInt64(code);
    }
    case tkEnumeration: {
      int64_t ord;
      if (v.IsString()) {
        const std::string name = v.AsText();
        ord = -1;
        for (size_t i = 0; i < p.EnumNames.size(); ++i)
          if (AsciiSameText(p.EnumNames[i], name)) ord = static_cast<int64_t>(i);
        if (ord < 0) throw EConvertError(StrFormat("Invalid property element: %s", name.c_str()));
      } else {
        ord = v.VType() == varBoolean ? v.RawInt() : v.AsInt64();
        CheckRange(p, ord);
      }
      return TSyValue::FromInt64(ord);
    }
    case tkFloat:
      if (IsDateType(p) && v.IsString()) {
        double dt = 0;
        if (!SyTextToDateTime(v.AsText(), dt)) dt = 0;
        return TSyValue::FromDouble(dt);
      }
      return TSyValue::FromDouble(v.AsDouble());
    case tkLString:
    case tkWString:
    case tkUString: {
      std::string text = p.Kind == tkLString ? v.AsAnsiText() : v.AsText();
      if (text == kEmptyMarker1 || text == kEmptyMarker2) text.clear();
      return TSyValue::FromText(std::move(text));
    }
    case tkVariant:
      return v;
    default:
      throw EConvertError(StrFormat("Invalid property type: %s",
                                    p.TypeName[0] == '\0' && p.ObjectClass ? p.ObjectClass->Name : p.TypeName));
  }
}

// "#Assigned" reads false as the Boolean false, the number 0, or the text
// "False" (any case) or "0".
bool ReadsAsNotAssigned(const ISyTreeNode& node) {
  const int i = node.GetParamIndex("#Assigned");
  if (i < 0) return false;
  const TSyValue& v = node.GetParamValueRef(i);
  if (v.VType() == varBoolean) return v.RawInt() == 0;
  if (v.IsOrdinal()) return v.RawInt() == 0;
  if (v.IsString()) {
    const std::string text = v.AsText();
    return AsciiSameText(text, "False") || text == "0";
  }
  return false;
}

std::string NodeDescription(const ISyTreeNode& node) {
  std::string d = "CLASS: " + node.GetName();
  const int id = node.GetParamIndex("Id");
  if (id >= 0) {
    d += " Id=";
    try {
      d += node.GetParamValueRef(id).AsText();
    } catch (const std::exception&) {
    }
  }
  for (int i = 0; i < node.GetParamsCount(); ++i) {
    const TSyValue& v = node.GetParamValueRef(i);
    if (node.GetParamName(i) == "Id" || (v.VType() != varOleStr && v.VType() != varString)) continue;
    d += " " + node.GetParamName(i) + "=" + v.AsText();
  }
  return d;
}

std::string FieldDescription(const std::string& name, const TSyValue& v) {
  std::string d = "Field: " + name;
  if (v.VType() == varOleStr || v.VType() == varString) d += "=" + v.AsText();
  return d;
}

}  // namespace

constinit const TSyClassInfo TSyPersistent::ClassInfo =
    SyClassInfo<TSyPersistent, TSyObject>("TSyPersistent");

namespace {

// A class's properties by name, each name once (the most derived
// declaration): a copy looks a name up for every value of every object, and
// scanning the class chain comparing every name was most of that.
struct TSyPropNameHash {
  size_t operator()(std::string_view s) const noexcept {
    size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
    return h;
  }
};
struct TSyPropNameSame {
  bool operator()(std::string_view a, std::string_view b) const noexcept { return AsciiSameText(a, b); }
};
using TSyPropTable = std::unordered_map<std::string_view, const TSyPropInfo*, TSyPropNameHash, TSyPropNameSame>;

const TSyPropTable& SyPropTableOf(TSyClass cls) {
  // The tables live as long as the program and never change once made, so
  // the last one a thread used is kept without the lock.
  thread_local TSyClass lastClass = nullptr;
  thread_local const TSyPropTable* lastTable = nullptr;
  if (cls == lastClass) return *lastTable;
  static std::shared_mutex guard;
  static std::unordered_map<TSyClass, std::unique_ptr<TSyPropTable>> tables;
  const TSyPropTable* found = nullptr;
  {
    std::shared_lock<std::shared_mutex> reading(guard);
    const auto it = tables.find(cls);
    if (it != tables.end()) found = it->second.get();
  }
  if (!found) {
    auto table = std::make_unique<TSyPropTable>();
    for (TSyClass c = cls; c; c = c->Parent)
      for (const TSyPropInfo& p : c->Props) table->try_emplace(std::string_view(p.Name), &p);
    std::unique_lock<std::shared_mutex> writing(guard);
    found = tables.try_emplace(cls, std::move(table)).first->second.get();
  }
  lastClass = cls;
  lastTable = found;
  return *found;
}

const TSyPropInfo* SyFindPropIn(const TSyPropTable& table, std::string_view Name) {
  const auto it = table.find(Name);
  return it == table.end() ? nullptr : it->second;
}

// Loads an object property from its child node: an unset marker clears
// it, an object held is loaded in place, otherwise one of the declared class
// is made, handed to the property and loaded.
void LoadObjectPropFromNode(TSyPersistent& Self, const TSyPropInfo& p, ISyTreeNode& child) {
  if (ReadsAsNotAssigned(child)) {
    if (!p.SetObject) throw EConvertError(StrFormat("Property %s is read-only", p.Name));
    p.SetObject(Self, nullptr);
    return;
  }
  if (auto* held = dynamic_cast<TSyPersistent*>(p.GetObject ? p.GetObject(Self) : nullptr)) {
    held->LoadFromTree(child);
    return;
  }
  if (!p.ObjectClass || !p.ObjectClass->InheritsFrom(&TSyPersistent::ClassInfo)) return;
  try {
    if (!p.SetObject) throw EConvertError(StrFormat("Property %s is read-only", p.Name));
    std::unique_ptr<TSyPersistent> created = SyCreatePersistent(p.ObjectClass);
    TSyPersistent* loaded = created.get();
    p.SetObject(Self, std::move(created));
    loaded->LoadFromTree(child);
  } catch (...) {
    auto [inner, critical] = detail::CurrentExceptionText();
    if (critical) throw;
    throw Exception(StrFormat("SetObjectProp Error   (%s)", inner.c_str()));
  }
}

}  // namespace

const TSyPropInfo* SyFindProp(TSyClass cls, std::string_view Name) {
  return cls ? SyFindPropIn(SyPropTableOf(cls), Name) : nullptr;
}

std::unique_ptr<TSyPersistent> SyCreatePersistent(TSyClass cls) {
  if (!cls->InheritsFrom(&TSyPersistent::ClassInfo) || !cls->Create)
    throw ESyException(StrFormat("Class %s not found", cls->Name));
  std::unique_ptr<TSyObject> obj = cls->Create();
  auto* typed = dynamic_cast<TSyPersistent*>(obj.get());
  if (!typed) throw ESyException(StrFormat("Class %s not found", cls->Name));
  obj.release();
  return std::unique_ptr<TSyPersistent>(typed);
}

void TSyPersistent::SaveToTree(ISyTreeNode& Node) {
  TStateScope saving(FState, psSaving);
  Node.Clear();
  SyForEachProp(ClassType(), [&](const TSyPropInfo& p) {
    if (NeverPersisted(p.Kind) || (p.Stored && !p.Stored(*this))) return;
    if (p.Kind == tkClass) {
      TSyObject* obj = p.GetObject ? p.GetObject(*this) : nullptr;
      auto* persistent = dynamic_cast<TSyPersistent*>(obj);
      if (obj && !persistent) return;  // objects of other classes are not written
      ISyTreeNode& child = Node.AddNode(p.Name);
      if (persistent)
        persistent->SaveToTree(child);
      else
        child.AddParam("#Assigned", TSyValue::FromBoolean(false));
      if (child.GetParamsCount() == 0 && child.GetNodesCount() == 0) Node.DeleteNode(child);
      return;
    }
    if (!p.GetValue || AddTreeTextParam(p, *this, Node)) return;
    TSyValue v;
    try {
      v = p.GetValue(*this);
    } catch (const std::exception&) {
      return;  // a property that cannot be read is skipped
    }
    if (v.VType() == varUString && (p.Kind == tkLString || p.Kind == tkWString || p.Kind == tkUString)) {
      // A text a getter gave: written from the value read, not a copy.
      if (!v.RawText().empty()) Node.AddTextParam(p.Name, v.RawText(), TreeTextKind(p.Kind));
      return;
    }
    Node.AddParam(p.Name, ValueForTree(p, std::move(v)));
  });
  SaveItemsToTree(Node);
  FireEvent(SY_EVENT_SAVED, 0);
}

void TSyPersistent::LoadFromTree(ISyTreeNode& Node) {
  TStateScope loading(FState, psLoading);
  try {
    const TSyPropTable& props = SyPropTableOf(ClassType());
    for (int i = 0; i < Node.GetNodesCount(); ++i) {
      ISyTreeNode& child = Node.GetNode(i);
      const TSyPropInfo* p = SyFindPropIn(props, child.GetName());
      if (p && p->Kind == tkClass) LoadObjectPropFromNode(*this, *p, child);
    }
    for (int i = 0; i < Node.GetParamsCount(); ++i) {
      const std::string& name = Node.GetParamName(i);
      const TSyPropInfo* p = SyFindPropIn(props, name);
      if (!p) continue;
      const TSyValue& value = Node.GetParamValueRef(i);
      try {
        TSyValue v = ValueFromTree(*p, value);
        if (!p->SetValue) throw EConvertError(StrFormat("Property %s is read-only", p->Name));
        p->SetValue(*this, v);
      } catch (...) {
        RaiseWrapped(FieldDescription(name, value));
      }
    }
    LoadItemsFromTree(Node);
    FireEvent(SY_EVENT_LOADED, 0);
  } catch (...) {
    RaiseWrapped("LoadTree: " + NodeDescription(Node));
  }
}

// ---- Copying

// What a direct copy needs of a class, worked out once: its properties in
// the order saving writes them, values and objects apart (saving writes
// each group in table order, loading reads objects first). A class that
// declares one name twice (in a base and again) is left to the tree copy,
// whose saving writes both and whose loading gives the last to the most
// derived one.
struct TSyCopyPlan {
  struct TValue {
    const TSyPropInfo* P;
    // No two names of the enumeration are the same but for case, so the
    // ordinal its name loads as is the ordinal itself.
    bool NamesDistinct;
  };
  bool Direct = true;
  bool IsCollection = false;
  std::vector<TValue> Values;
  std::vector<const TSyPropInfo*> Objects;
};

static const TSyCopyPlan& SyCopyPlanOf(TSyClass cls) {
  thread_local TSyClass lastClass = nullptr;
  thread_local const TSyCopyPlan* lastPlan = nullptr;
  if (cls == lastClass) return *lastPlan;
  static std::shared_mutex guard;
  static std::unordered_map<TSyClass, std::unique_ptr<TSyCopyPlan>> plans;
  const TSyCopyPlan* found = nullptr;
  {
    std::shared_lock<std::shared_mutex> reading(guard);
    const auto it = plans.find(cls);
    if (it != plans.end()) found = it->second.get();
  }
  if (!found) {
    auto plan = std::make_unique<TSyCopyPlan>();
    plan->IsCollection = cls->InheritsFrom(&TSyCollection::ClassInfo);
    size_t declared = 0;
    SyForEachProp(cls, [&](const TSyPropInfo& p) {
      ++declared;
      if (NeverPersisted(p.Kind)) return;
      if (p.Kind == tkClass)
        plan->Objects.push_back(&p);
      else if (p.GetValue) {
        bool distinct = true;
        for (size_t i = 0; i < p.EnumNames.size(); ++i)
          for (size_t j = i + 1; j < p.EnumNames.size(); ++j)
            if (AsciiSameText(p.EnumNames[i], p.EnumNames[j])) distinct = false;
        plan->Values.push_back({&p, distinct});
      }
    });
    plan->Direct = declared == SyPropTableOf(cls).size();
    std::unique_lock<std::shared_mutex> writing(guard);
    found = plans.try_emplace(cls, std::move(plan)).first->second.get();
  }
  lastClass = cls;
  lastPlan = found;
  return *found;
}

namespace {

// A tree node that is emptied when it goes, as the tree copy leaves its own.
struct TSySavedNode {
  TSyRef<TSyTreeNode> Node;
  TSySavedNode(TSyPersistent& Source, std::string_view Name) : Node(TSyTreeNode::Create(Name)) {
    Source.SaveToTree(*Node);
  }
  ~TSySavedNode() { Node->Clear(); }
  TSySavedNode(const TSySavedNode&) = delete;
  TSySavedNode& operator=(const TSySavedNode&) = delete;
  bool Empty() const { return Node->GetParamsCount() == 0 && Node->GetNodesCount() == 0; }
};

}  // namespace

// Copies object to object what saving the source into a tree and loading
// the copy from it gives, without the tree: every value is read once and
// written once, a text as its bytes. The rules of the tree are kept one by
// one: empty values are left out (the copy keeps its own), an unset object
// clears the copy's, an object that would save as an empty node leaves the
// copy's as it is, a collection's items are made anew by their registered
// class names, the item hooks of a class run through a small node, and the
// loaded and saved events are raised. An object that goes beyond those
// rules (a value that the tree form changes in ways not followed here, a
// read-only property with something to load, a class opting out) is copied
// through a tree from that object down, before anything of its copy is
// touched.
class TSyDirectCopier {
 public:
  void CopyRoot(TSyPersistent& Source, TSyPersistent& Dest) {
    TStateScope saving(Source.FState, psSaving);
    const TSyCopyPlan& plan = PlanOf(Source.ClassType());
    const size_t mark = FValues.size();
    if (!Gather(Source, plan)) {
      FValues.resize(mark);
      TSySavedNode saved(Source, Source.ClassName());
      Dest.LoadFromTree(*saved.Node);
      return;
    }
    Apply(Source, Dest, plan, mark, Source.ClassName());
  }

 private:
  enum TForm : uint8_t { fmText, fmOrdinal, fmValue };
  struct TValueEntry {
    const TSyPropInfo* P;
    TForm Form;
    int64_t Ordinal = 0;
    std::string_view Text;
    TSyValue Value;
  };

  // The values Source's saving would write, in the form loading would set
  // them, pushed from the current end; false for an object beyond the rules.
  bool Gather(TSyPersistent& Source, const TSyCopyPlan& plan) {
    if (!plan.Direct || !Source.CopiesDirectly()) return false;
    try {
      for (const TSyCopyPlan::TValue& v : plan.Values)
        if (!GatherValue(Source, *v.P, v.NamesDistinct)) return false;
      for (const TSyPropInfo* p : plan.Objects) {
        if (p->Stored && !p->Stored(Source)) continue;
        if (!p->GetObject || (!p->GetObject(Source) && !p->SetObject)) return false;
      }
      if (plan.IsCollection) {
        // An item of a class without a registered name fails the save; one
        // named like an object property would be loaded into the property.
        // Both are left to the tree.
        auto& items = static_cast<TSyCollection&>(Source);
        TSyClass checked = nullptr;
        for (int i = 0; i < items.Count(); ++i) {
          const TSyClass cls = items.Get(i)->ClassType();
          if (cls == checked) continue;
          const std::string& name = RegisteredName(cls);
          if (!plan.Objects.empty())
            if (const TSyPropInfo* p = SyFindProp(Source.ClassType(), name); p && p->Kind == tkClass) return false;
          checked = cls;
        }
      }
    } catch (...) {
      return false;  // the tree copy raises it again where it belongs
    }
    return true;
  }

  bool GatherValue(TSyPersistent& Source, const TSyPropInfo& p, bool NamesDistinct) {
    if (p.Stored && !p.Stored(Source)) return true;
    const bool text = p.Kind == tkLString || p.Kind == tkWString || p.Kind == tkUString;
    if (text && p.GetTextView) {
      const std::string_view view = p.GetTextView(Source);
      if (view.empty()) return true;
      if (!p.SetValue) return false;
      FValues.push_back({&p, fmText, 0, view, {}});
      return true;
    }
    if (!text && p.Kind != tkFloat && p.Kind != tkVariant && p.GetOrdinal) {
      int64_t ord;
      try {
        ord = p.GetOrdinal(Source);
      } catch (const std::exception&) {
        return true;  // saving skips a property that cannot be read
      }
      if (!p.SetValue) return false;
      if (p.Kind == tkEnumeration && ord >= 0 && static_cast<size_t>(ord) < p.EnumNames.size()) {
        // Saved by name, loaded as the last ordinal of that name.
        if (NamesDistinct) {
          FValues.push_back({&p, fmOrdinal, ord, {}, {}});
          return true;
        }
        const char* name = p.EnumNames[static_cast<size_t>(ord)];
        for (size_t i = 0; i < p.EnumNames.size(); ++i)
          if (AsciiSameText(p.EnumNames[i], name)) ord = static_cast<int64_t>(i);
      } else if (ord < p.MinValue || (ord >= 0 && static_cast<uint64_t>(ord) > p.MaxValue)) {
        return false;  // loading refuses it: the tree copy says so
      }
      FValues.push_back({&p, fmOrdinal, ord, {}, {}});
      return true;
    }
    TSyValue v;
    try {
      v = p.GetValue(Source);
    } catch (const std::exception&) {
      return true;
    }
    TSyValue loaded;
    if (text && v.VType() == varUString) {
      if (v.RawText().empty()) return true;
      loaded = TSyValue::TextAs(std::move(v), varUString);
      if (loaded.RawText() == kEmptyMarker1 || loaded.RawText() == kEmptyMarker2) loaded = TSyValue::FromText({});
    } else {
      TSyValue tree = ValueForTree(p, std::move(v));
      if (tree.IsEmpty()) return true;
      try {
        loaded = ValueFromTree(p, tree);
      } catch (const std::exception&) {
        return false;
      }
    }
    if (!p.SetValue) return false;
    FValues.push_back({&p, fmValue, 0, {}, std::move(loaded)});
    return true;
  }

  // Loads Dest as its loading from Source's node would; the values of
  // Source are FValues[mark..].
  void Apply(TSyPersistent& Source, TSyPersistent& Dest, const TSyCopyPlan& plan, size_t mark,
             std::string_view NodeName) {
    const size_t end = FValues.size();
    TStateScope loading(Dest.FState, psLoading);
    try {
      for (const TSyPropInfo* p : plan.Objects) {
        if (p->Stored && !p->Stored(Source)) continue;
        TSyObject* obj = p->GetObject(Source);
        auto* child = dynamic_cast<TSyPersistent*>(obj);
        if (obj && !child) continue;  // objects of other classes are not written
        if (!child)
          p->SetObject(Dest, nullptr);
        else
          CopyObjectProp(*child, Dest, *p);
      }
      for (size_t i = mark; i < end; ++i) SetValue(Dest, FValues[i]);
      FValues.resize(mark);
      if (plan.IsCollection) CopyItems(static_cast<TSyCollection&>(Source), static_cast<TSyCollection&>(Dest));
      {
        TStateScope hooks(Source.FState, psCopying);
        FHookNode->Clear();
        Source.SaveItemsToTree(*FHookNode);
      }
      Source.FireEvent(SY_EVENT_SAVED, 0);
      {
        TStateScope hooks(Dest.FState, psCopying);
        Dest.LoadItemsFromTree(*FHookNode);
      }
      FHookNode->Clear();
      Dest.FireEvent(SY_EVENT_LOADED, 0);
    } catch (...) {
      FValues.resize(mark);
      FHookNode->Clear();
      std::string description;
      try {
        TSySavedNode saved(Source, NodeName);
        description = NodeDescription(*saved.Node);
      } catch (...) {
        description = "CLASS: " + std::string(NodeName);
      }
      RaiseWrapped("LoadTree: " + description);
    }
  }

  static void SetValue(TSyPersistent& Dest, TValueEntry& e) {
    const TSyPropInfo& p = *e.P;
    try {
      switch (e.Form) {
        case fmText: {
          std::string_view text = e.Text;
          if (text == kEmptyMarker1 || text == kEmptyMarker2) text = {};
          if (p.SetText)
            p.SetText(Dest, text);
          else
            p.SetValue(Dest, TSyValue::FromText(std::string(text)));
          return;
        }
        case fmOrdinal: p.SetValue(Dest, TSyValue::FromInt64(e.Ordinal)); return;
        case fmValue: p.SetValue(Dest, e.Value); return;
      }
    } catch (...) {
      // Described as the tree's parameter would be: texts of the 8-bit and
      // OLE kinds with their text, variants as they are.
      TSyValue shown;
      if (p.Kind == tkLString || p.Kind == tkWString)
        shown = TSyValue::TextAs(TSyValue::FromText(std::string(e.Form == fmText ? e.Text : e.Value.RawText())),
                                 TreeTextKind(p.Kind));
      else if (p.Kind == tkVariant)
        shown = e.Value;
      RaiseWrapped(FieldDescription(p.Name, shown));
    }
  }

  void CopyObjectProp(TSyPersistent& Child, TSyPersistent& Dest, const TSyPropInfo& p) {
    TStateScope saving(Child.FState, psSaving);
    const TSyCopyPlan& plan = PlanOf(Child.ClassType());
    const size_t mark = FValues.size();
    auto* held = dynamic_cast<TSyPersistent*>(p.GetObject(Dest));
    const TSyClass target = held ? held->ClassType() : p.ObjectClass;
    // An object copied into itself or into what it holds (an object
    // assigned from one that holds it) is read whole first, as the tree does.
    const bool overlapping = &Child == &Dest || &Child == held;
    if (overlapping || target != Child.ClassType() || !Gather(Child, plan)) {
      FValues.resize(mark);
      TSySavedNode saved(Child, p.Name);
      if (!saved.Empty()) LoadObjectPropFromNode(Dest, p, *saved.Node);
      return;
    }
    // Saving drops a node it left empty, and loading then leaves the
    // property alone: only an object without values or items can be one.
    if (FValues.size() == mark && (!plan.IsCollection || static_cast<TSyCollection&>(Child).Count() == 0)) {
      if (TSySavedNode(Child, p.Name).Empty()) return;
    }
    if (held) return Apply(Child, *held, plan, mark, p.Name);
    try {
      if (!p.SetObject) throw EConvertError(StrFormat("Property %s is read-only", p.Name));
      std::unique_ptr<TSyPersistent> created = SyCreatePersistent(p.ObjectClass);
      TSyPersistent* loaded = created.get();
      p.SetObject(Dest, std::move(created));
      Apply(Child, *loaded, plan, mark, p.Name);
    } catch (...) {
      FValues.resize(mark);
      auto [inner, critical] = detail::CurrentExceptionText();
      if (critical) throw;
      throw Exception(StrFormat("SetObjectProp Error   (%s)", inner.c_str()));
    }
  }

  void CopyItems(TSyCollection& Source, TSyCollection& Dest) {
    Dest.Clear();
    Dest.SetCapacity(Source.Count());
    // Items are mostly of one class: its registered name and the class
    // that name makes are looked up once for a run of them.
    TSyClass itemClass = nullptr;
    TSyClass made = nullptr;
    const std::string* name = nullptr;
    for (int i = 0; i < Source.Count(); ++i) {
      TSyPersistent& item = *Source.Get(i);
      if (item.ClassType() != itemClass) {
        name = &RegisteredName(item.ClassType());
        made = FindSyClass(*name);
        itemClass = item.ClassType();
      }
      if (!made->InheritsFrom(&TSyPersistent::ClassInfo) || !made->Create)
        throw ESyException(StrFormat("Class %s not found", name->c_str()));
      std::unique_ptr<TSyPersistent> copy = SyCreatePersistent(made);
      CopyItem(item, *copy, *name, made == itemClass);
      Dest.Add(std::move(copy));
    }
  }

  void CopyItem(TSyPersistent& Item, TSyPersistent& Copy, const std::string& Name, bool SameClass) {
    TStateScope saving(Item.FState, psSaving);
    const TSyCopyPlan& plan = PlanOf(Item.ClassType());
    const size_t mark = FValues.size();
    if (!SameClass || !Gather(Item, plan)) {
      FValues.resize(mark);
      TSySavedNode saved(Item, Name);
      Copy.LoadFromTree(*saved.Node);
      return;
    }
    Apply(Item, Copy, plan, mark, Name);
  }

  // A copy meets a few dozen classes, over and over: their plans and
  // registered names are kept for it.
  const TSyCopyPlan& PlanOf(TSyClass cls) {
    const TSyCopyPlan*& plan = FPlans[cls];
    if (!plan) plan = &SyCopyPlanOf(cls);
    return *plan;
  }
  const std::string& RegisteredName(TSyClass cls) {
    auto it = FNames.find(cls);
    if (it == FNames.end()) it = FNames.emplace(cls, SyClassNameOf(cls)).first;
    return it->second;
  }

  std::vector<TValueEntry> FValues;
  std::unordered_map<TSyClass, const TSyCopyPlan*> FPlans;
  std::unordered_map<TSyClass, std::string> FNames;
  TSyRef<TSyTreeNode> FHookNode = TSyTreeNode::Create();
};

void TSyPersistent::Assign(TSyPersistent* Source) {
  TStateScope assigning(FState, psAssigning);
  if (!Source || Source->ClassType() != ClassType())
    throw ESyConvertError(StrFormat("Cannot assign a %s to a %s", Source ? Source->ClassName() : "nil", ClassName()));
  Source->AssignTo(*this);
}

void TSyPersistent::AssignThroughTree(TSyPersistent* Source) {
  TStateScope assigning(FState, psAssigning);
  if (!Source || Source->ClassType() != ClassType())
    throw ESyConvertError(StrFormat("Cannot assign a %s to a %s", Source ? Source->ClassName() : "nil", ClassName()));
  TStateScope assigned(Source->FState, psAssigned);
  TSySavedNode saved(*Source, Source->ClassName());
  LoadFromTree(*saved.Node);
}

namespace {
// One is held, directly or further up, by the other's collection: copying
// would change what is being read, which only a tree taken first survives.
bool SyOneHoldsTheOther(const TSyPersistent& a, const TSyPersistent& b) {
  for (const TSyPersistent* p = &a; p; p = p->Parent())
    if (p == &b) return true;
  for (const TSyPersistent* p = &b; p; p = p->Parent())
    if (p == &a) return true;
  return false;
}
}  // namespace

void TSyPersistent::AssignTo(TSyPersistent& Dest) {
  TStateScope assigned(FState, psAssigned);
  if (SyOneHoldsTheOther(*this, Dest)) {
    TSySavedNode saved(*this, ClassName());
    Dest.LoadFromTree(*saved.Node);
    return;
  }
  TSyDirectCopier().CopyRoot(*this, Dest);
}

std::unique_ptr<TSyPersistent> TSyPersistent::Clone() {
  std::unique_ptr<TSyPersistent> copy = SyCreatePersistent(ClassType());
  copy->Assign(this);
  return copy;
}

bool TSyPersistent::Equals(TSyPersistent* AObject) {
  if (!AObject || AObject->ClassType() != ClassType()) return false;
  TStateScope mine(FState, psComparing);
  TStateScope theirs(AObject->FState, psComparing);
  return TSyBinarySerializer::ObjectBytes(*this) == TSyBinarySerializer::ObjectBytes(*AObject);
}

std::string TSyPersistent::ComparisonBytes() {
  TStateScope mine(FState, psComparing);
  return TSyBinarySerializer::ObjectBytes(*this);
}

bool TSyPersistent::EqualsBytes(const std::string& Bytes) { return ComparisonBytes() == Bytes; }

void TSyPersistent::SaveItemsToTree(ISyTreeNode&) {}
void TSyPersistent::LoadItemsFromTree(ISyTreeNode&) {}

}  // namespace zavek
