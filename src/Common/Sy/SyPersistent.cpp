#include "Common/Sy/SyPersistent.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/Sy/SyBinarySerializer.h"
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
  TStateScope(TSyPersistState& state, TSyPersistState flags) : FState(state), FFlags(flags) { FState |= FFlags; }
  ~TStateScope() { FState &= static_cast<TSyPersistState>(~FFlags); }
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

 private:
  TSyPersistState& FState;
  TSyPersistState FFlags;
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
      if (!p || p->Kind != tkClass) continue;
      if (ReadsAsNotAssigned(child)) {
        if (!p->SetObject) throw EConvertError(StrFormat("Property %s is read-only", p->Name));
        p->SetObject(*this, nullptr);
        continue;
      }
      if (auto* held = dynamic_cast<TSyPersistent*>(p->GetObject ? p->GetObject(*this) : nullptr)) {
        held->LoadFromTree(child);
        continue;
      }
      if (!p->ObjectClass || !p->ObjectClass->InheritsFrom(&TSyPersistent::ClassInfo)) continue;
      try {
        if (!p->SetObject) throw EConvertError(StrFormat("Property %s is read-only", p->Name));
        std::unique_ptr<TSyPersistent> created = SyCreatePersistent(p->ObjectClass);
        TSyPersistent* loaded = created.get();
        p->SetObject(*this, std::move(created));
        loaded->LoadFromTree(child);
      } catch (...) {
        auto [inner, critical] = detail::CurrentExceptionText();
        if (critical) throw;
        throw Exception(StrFormat("SetObjectProp Error   (%s)", inner.c_str()));
      }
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

void TSyPersistent::Assign(TSyPersistent* Source) {
  TStateScope assigning(FState, psAssigning);
  if (!Source || Source->ClassType() != ClassType())
    throw ESyConvertError(StrFormat("Cannot assign a %s to a %s", Source ? Source->ClassName() : "nil", ClassName()));
  Source->AssignTo(*this);
}

void TSyPersistent::AssignTo(TSyPersistent& Dest) {
  TStateScope assigned(FState, psAssigned);
  TSyRef<TSyTreeNode> node = TSyTreeNode::Create(ClassName());
  struct TClearOnExit {
    TSyTreeNode& Node;
    ~TClearOnExit() { Node.Clear(); }
  } clear{*node};
  SaveToTree(*node);
  Dest.LoadFromTree(*node);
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
