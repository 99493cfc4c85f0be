/*
 * Keeps the model's object tree: identifiers made on demand, names made unique among siblings, and
 * searches down through children or up through owners. SetMDName asks the owner whether a name is
 * taken; the owner walks its children or, when it has many, uses a name index built at the first
 * such question. That index and each child's FNameIndexOwner must agree, so adding, removing,
 * renaming and destroying a child update both. Branch lists and the iterators over them hold plain
 * pointers and own no objects.
 */
#include "vocabulary/MDObj.h"

#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/Guid.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kMDObjProps[] = {
    SyProp<&TMDObj::GetId, &TMDObj::SetId>("Id"),
    SyProp<&TMDObj::GetMDName, &TMDObj::SetMDName>("MDName"),
};

// The number that a name part reads as, or -1 when it is not one.
int64_t NamePartNumber(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // At most ten digits, leading zeros included, are read, so n cannot overflow before the range
  // check at the end.
  if (at == text.size() || text.size() - at > 10) return -1;
  int64_t n = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return -1;
    n = n * 10 + (text[at] - '0');
  }
  n = negative ? -n : n;
  return n >= INT32_MIN && n <= INT32_MAX ? n : -1;
}

// The candidate that follows a taken name.
std::string NextName(const std::string& candidate) {
  // Only the part after the last underscore counts on: A_B_099 gives A_B_100. A name that is all
  // number has an empty head, so 7 gives _008. X_2147483647 gives X_2147483648, which is out of
  // range as a number, so the next candidate is X_2147483648_001.
  const size_t underscore = candidate.rfind('_');
  const std::string_view tail =
      underscore == std::string::npos ? std::string_view(candidate) : std::string_view(candidate).substr(underscore + 1);
  const int64_t n = NamePartNumber(tail);
  if (n != -1) {
    const std::string head = underscore == std::string::npos ? std::string() : candidate.substr(0, underscore);
    return head + "_" + StrFormat("%.3lld", static_cast<long long>(n + 1));
  }
  return candidate + "_001";
}

// Below this many children a walk over them is cheaper than an index.
constexpr int kNameIndexFromChildren = 32;

}  // namespace

// Children whose name is set, under that name; the others, whose name their
// class gives (a default or a name kept elsewhere), are asked each time.
struct TMDObj::TNameIndex {
  // The transparent hash lets a string_view be looked up without building a std::string.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view Text) const noexcept { return std::hash<std::string_view>{}(Text); }
  };
  // A multimap, because siblings may share a name: a later renaming is stored unchecked.
  std::unordered_multimap<std::string, TMDObj*, THash, std::equal_to<>> Named;
  std::unordered_set<TMDObj*> Unnamed;
};

constinit const TSyClassInfo TMDObj::ClassInfo = SyClassInfo<TMDObj, TSyCollection>("TMDObj", kMDObjProps);

int TMDObjList::IndexOf(std::string_view Id) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Id == Id) return static_cast<int>(i);
  return -1;
}

bool TEnumeratorMDObj::MoveNext() {
  if (Index >= FMDObj.Count() - 1) return false;
  ++Index;
  return true;
}

TMDObj* TEnumeratorMDObj::Current() const { return FMDObj.Items(Index); }

// A null ParObj gives an empty snapshot, so HasNext is false at once. Otherwise ParObj itself is
// listed first when its class matches.
TIteratorMDObjByClass::TIteratorMDObjByClass(TMDObj* ParObj, std::string_view sClassName)
    : FParObj(ParObj),
      HSL(ParObj ? ParObj->BranchToHSList(sClassName, true) : std::make_unique<TMDObjList>()) {}

bool TIteratorMDObjByClass::HasNext() { return Index + 1 <= GetCount() - 1; }

TMDObj* TIteratorMDObjByClass::Next() {
  ++Index;
  return HSL->Objects(Index);
}

int TIteratorMDObjByClass::GetCount() {
  if (!HSL) throw Exception("Объект TIteratorMDObjByClass не был создан");
  return HSL->Count();
}

void TIteratorMDObjByClass::DeleteCurrent() {
  if (Index < 0 || Index >= GetCount()) return;
  HSL->Delete(Index);
  // Stepping back makes Next land on the entry that moved up: after deleting entry 2, Index is 1
  // and Next returns the former entry 3.
  --Index;
}

std::string TMDObj::GetId() const {
  if (FId.empty()) FId = NewGUIDText().substr(1, 32);
  return FId;
}

void TMDObj::SetId(const std::string& Value) {
  if (Value != FId) FId = Value;
}

std::string TMDObj::GetMDName() const { return FMDNameSet ? FMDName : GetDefaultMDName(); }

TMDObj::TMDObj() = default;

TMDObj::~TMDObj() {
  // The owner's index holds a plain pointer to this object and finds the entry by FMDName, so the
  // entry must go while the name still exists.
  if (FNameIndexOwner) FNameIndexOwner->UnindexChildName(*this);
  // The children go after this part of the owner: none may point back to
  // an index that is gone.
  DropNameIndex();
}

void TMDObj::SetMDName(const std::string& Value) {
  TMDObj* owner = ParMDObj();
  // A name no sibling carries is taken as it is: the object's identifier (a
  // new GUID on first use) is needed only to tell it from a namesake.
  bool namesake = false;
  // Only an object with an owner and no name yet is checked; a class with a non-empty default name
  // counts as named already. While FId is empty, any other child with this name is a namesake, so
  // no identifier has to be made for the comparison.
  if (owner && !Value.empty() && GetMDName().empty())
    namesake = owner->AnyChildNamed(
        Value, [&](TMDObj& child) { return &child != this && (FId.empty() || child.GetId() != FId); });
  std::string name = !GetMDName().empty() || !owner || (!Value.empty() && !namesake)
                         ? Value
                         : owner->GetUniqMDName(GetId(), Value);
  // Kept in a local because UnindexChildName clears FNameIndexOwner. The old entry is found by the
  // old name and flag, so it must be removed before either changes and added again after both are
  // set.
  const TMDObj* indexOwner = FNameIndexOwner;
  if (indexOwner) indexOwner->UnindexChildName(*this);
  FMDName = std::move(name);
  FMDNameSet = true;
  if (indexOwner) indexOwner->IndexChildName(*this);
}

TMDObj::TNameIndex* TMDObj::NameIndex() const {
  if (FNameIndex || FNameIndexOff || Count() < kNameIndexFromChildren) return FNameIndex.get();
  FNameIndex = std::make_unique<TNameIndex>();
  // IndexChildName drops the index when a child turns out to be listed twice, which ends the loop
  // and returns nullptr; callers then walk the children.
  for (int i = 0; i < Count() && FNameIndex; ++i)
    if (TMDObj* child = Items(i)) IndexChildName(*child);
  return FNameIndex.get();
}

void TMDObj::IndexChildName(TMDObj& Child) const {
  if (!FNameIndex) return;
  if (Child.FNameIndexOwner) {
    // Listed twice, here or in another owner as well: the walk stays right.
    DropNameIndex();
    FNameIndexOff = true;
    return;
  }
  try {
    if (Child.FMDNameSet)
      FNameIndex->Named.emplace(Child.FMDName, &Child);
    else
      FNameIndex->Unnamed.insert(&Child);
  } catch (...) {
    // An index lacking one child would report its name as free, so it is dropped whole before the
    // exception goes on.
    DropNameIndex();
    FNameIndexOff = true;
    throw;
  }
  // Set only once the entry exists, so a child never points to an index that does not hold it.
  Child.FNameIndexOwner = this;
}

void TMDObj::UnindexChildName(TMDObj& Child) const {
  if (!FNameIndex || Child.FNameIndexOwner != this) return;
  Child.FNameIndexOwner = nullptr;
  if (!Child.FMDNameSet) {
    FNameIndex->Unnamed.erase(&Child);
    return;
  }
  // Several children may share the name, so the entry is chosen by its pointer.
  auto [at, end] = FNameIndex->Named.equal_range(std::string_view(Child.FMDName));
  for (; at != end; ++at)
    if (at->second == &Child) {
      FNameIndex->Named.erase(at);
      return;
    }
}

void TMDObj::DropNameIndex() const {
  if (!FNameIndex) return;
  for (auto& [name, child] : FNameIndex->Named) child->FNameIndexOwner = nullptr;
  for (TMDObj* child : FNameIndex->Unnamed) child->FNameIndexOwner = nullptr;
  FNameIndex.reset();
}

void TMDObj::ItemListChanged(TSyPersistent& Item, bool Added) {
  TSyCollection::ItemListChanged(Item, Added);
  // Nothing to keep up without an index: the look-up that builds one reads the children as they
  // are then.
  if (!FNameIndex) return;
  if (auto* child = dynamic_cast<TMDObj*>(&Item)) Added ? IndexChildName(*child) : UnindexChildName(*child);
}

template <class TAccept>
bool TMDObj::AnyChildNamed(std::string_view Value, const TAccept& Accept) const {
  // Namesakes come out of the index in no particular order, so the answer is only whether one
  // exists, not which is first.
  if (const TNameIndex* index = NameIndex()) {
    for (auto [at, end] = index->Named.equal_range(Value); at != end; ++at)
      if (Accept(*at->second)) return true;
    for (TMDObj* child : index->Unnamed)
      if (child->GetMDName() == Value && Accept(*child)) return true;
    return false;
  }
  for (int i = 0; i < Count(); ++i) {
    TMDObj* child = Items(i);
    if (!child) continue;
    // The name first, and without a copy when it is set.
    const bool sameName = child->FMDNameSet ? child->FMDName == Value : child->GetMDName() == Value;
    if (sameName && Accept(*child)) return true;
  }
  return false;
}

std::string TMDObj::GetMDCaption() const { return FMDCaptionSet ? FMDCaption : std::string(ClassName()); }

void TMDObj::SetMDCaption(const std::string& Value) {
  FMDCaption = Value;
  FMDCaptionSet = true;
}

// An owner of another class gives nullptr too, so the upward searches stop there.
TMDObj* TMDObj::ParMDObj() const { return dynamic_cast<TMDObj*>(Parent()); }

int TMDObj::ItemIndex() const {
  const TMDObj* owner = ParMDObj();
  return owner ? owner->IndexOf(this) : -1;
}

TMDObj* TMDObj::Items(int Index) const { return dynamic_cast<TMDObj*>(Get(Index)); }

void TMDObj::Insert(std::unique_ptr<TMDObj> MDObj, int Index) { TSyCollection::Insert(std::move(MDObj), Index); }

void TMDObj::DeleteSelf() {
  TMDObj* owner = ParMDObj();
  if (!owner) return;
  const int index = owner->IndexOf(this);
  if (index < 0) return;
  owner->BeforeDeleteChild(*this);
  // This frees the object itself, so no member may be touched afterwards.
  owner->Delete(index);
}

TMDObj* TMDObj::GetItemById(std::string_view AId) const {
  for (int i = 0; i < Count(); ++i) {
    TMDObj* child = Items(i);
    if (child && AsciiSameText(child->GetId(), AId)) return child;
  }
  return nullptr;
}

void TMDObj::DeleteLast() {
  if (Count() == 0) return;
  // A last item that is not a TMDObj is left in place.
  if (TMDObj* last = Items(Count() - 1)) last->DeleteSelf();
}

void TMDObj::AddBranch(TMDObjList& List, std::string_view Filter) {
  for (int i = 0; i < Count(); ++i) {
    TMDObj* child = Items(i);
    if (!child) continue;
    // The filter decides only what is listed; the children of an object it rejects are still
    // visited.
    if (Filter.empty() || Filter == child->ClassName()) List.Add(child->GetId(), child);
    child->AddBranch(List, Filter);
  }
}

std::unique_ptr<TMDObjList> TMDObj::BranchToHSList(std::string_view ClsName, bool bRootAdd) {
  auto list = std::make_unique<TMDObjList>();
  // Blanks only decide whether there is a filter. A name with text is compared untrimmed, so one
  // with a leading space matches no class.
  const std::string_view filter = TrimControl(ClsName).empty() ? std::string_view() : ClsName;
  if (bRootAdd && (filter.empty() || filter == ClassName())) list->Add(GetId(), this);
  AddBranch(*list, filter);
  return list;
}

TMDObj* TMDObj::GetItemByName(std::string_view AName) const {
  for (int i = 0; i < Count(); ++i) {
    TMDObj* child = Items(i);
    // Uniqueness is checked with case, this search without: siblings Abc and ABC may coexist, and
    // the first in child order is returned.
    if (child && AsciiSameText(child->GetMDName(), AName)) return child;
  }
  return nullptr;
}

bool TMDObj::IsExistDoubleMDName(std::string_view Id, std::string_view Value) const {
  return AnyChildNamed(Value, [&](TMDObj& child) { return child.GetId() != Id; });
}

// With siblings NEW and NEW_001, an empty StartValue tries both and returns NEW_002. A child whose
// identifier is Id does not count as a rival.
std::string TMDObj::GetUniqMDName(std::string_view Id, std::string_view StartValue) const {
  std::string candidate = StartValue.empty() ? std::string("NEW") : std::string(StartValue);
  while (IsExistDoubleMDName(Id, candidate)) candidate = NextName(candidate);
  return candidate;
}

std::shared_ptr<IIteratorMDObjByClass> TMDObj::GetIteratorMDObjByClass(std::string_view ClsName) {
  return std::make_shared<TIteratorMDObjByClass>(this, ClsName);
}

TMDObj* TMDObj::GetParMDObjByClass(std::string_view ClassName) const {
  if (TrimControl(ClassName).empty()) return nullptr;
  for (TMDObj* owner = ParMDObj(); owner; owner = owner->ParMDObj())
    if (ClassName == owner->ClassName()) return owner;
  return nullptr;
}

TMDObj* TMDObj::GetParMDObjByID(std::string_view ClassID) const {
  if (TrimControl(ClassID).empty()) return nullptr;
  for (TMDObj* owner = ParMDObj(); owner; owner = owner->ParMDObj())
    if (owner->GetId() == ClassID) return owner;
  return nullptr;
}

TMDObj* TMDObj::GetChildFirstByClassName(std::string_view ClsName) const {
  for (int i = 0; i < Count(); ++i) {
    TMDObj* child = Items(i);
    if (child && ClsName == child->ClassName()) return child;
  }
  return nullptr;
}

}  // namespace zavek
