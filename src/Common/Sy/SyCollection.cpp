#include "Common/Sy/SyCollection.h"

#include "Common/Sy/SyException.h"
#include "Common/Sy/SyRegistry.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

constinit const TSyClassInfo TSyCollection::ClassInfo = SyClassInfo<TSyCollection, TSyPersistent>("TSyCollection");

bool TSyCollectionEnumerator::MoveNext() {
  if (Index >= FSyCollection.Count() - 1) return false;
  ++Index;
  return true;
}

TSyPersistent* TSyCollectionEnumerator::Current() const { return FSyCollection.Get(Index); }

TSyCollection::TSyCollection() {
  FList.OnChange = [this](TSyObjectList&, TSyObject* item, TListNotification action) {
    if (auto* persistent = static_cast<TSyPersistent*>(item)) ItemListChanged(*persistent, action == lnAdded);
    if (action == lnAdded)
      FireEvent(SY_EVENT_ITEM_ADDED, reinterpret_cast<intptr_t>(item));
    else if (action == lnDeleted)
      FireEvent(SY_EVENT_ITEM_DELETED, reinterpret_cast<intptr_t>(item));
  };
}

TSyCollection::~TSyCollection() {
  // The items go while this is still a collection, so that its listeners
  // hear of each; a failing listener does not keep an item alive.
  while (FList.Count() > 0) {
    try {
      FList.Delete(FList.Count() - 1);
    } catch (const std::exception& e) {
      LogText(e.what());
    }
  }
}

void TSyCollection::DoChangeBefore(TSyCollectionOnChangeType t) {
  if (OnChangeBefore) OnChangeBefore(*this, t);
}

void TSyCollection::DoChangeAfter(TSyCollectionOnChangeType t) {
  if (OnChangeAfter) OnChangeAfter(*this, t);
}

TSyPersistent* TSyCollection::Get(int Index) const { return static_cast<TSyPersistent*>(FList.Get(Index)); }

namespace {
void CheckItem(const TSyPersistent* item) {
  if (!item) throw ESyException("A collection holds no empty items");
}
}  // namespace

void TSyCollection::Put(int Index, std::unique_ptr<TSyPersistent> Value) {
  if (Index < 0 || Index >= FList.Count()) RaiseListIndexError(Index);
  CheckItem(Value.get());
  // The new item's parent is left as it was: only Add, Insert and MoveTo
  // make this collection an item's parent.
  FList.Put(Index, Value.release());
}

int TSyCollection::Add(std::unique_ptr<TSyPersistent> AObject) {
  CheckItem(AObject.get());
  DoChangeBefore(syoctAppend);
  TSyPersistent* item = AObject.release();
  const int index = FList.Add(item);
  item->FParent = this;
  DoChangeAfter(syoctAppend);
  return index;
}

void TSyCollection::Insert(std::unique_ptr<TSyPersistent> AObject, int Index) {
  if (Index < 0 || Index > FList.Count()) RaiseListIndexError(Index);
  CheckItem(AObject.get());
  DoChangeBefore(syoctAppend);
  TSyPersistent* item = AObject.release();
  item->FParent = this;
  FList.Insert(Index, item);
  DoChangeAfter(syoctAppend);
}

void TSyCollection::Delete(int Index) {
  if (Index < 0 || Index >= FList.Count()) RaiseListIndexError(Index);
  DoChangeBefore(syoctDelete);
  FList.Delete(Index);
  DoChangeAfter(syoctDelete);
}

int TSyCollection::Remove(TSyPersistent* AObject) {
  DoChangeBefore(syoctDelete);
  const int index = FList.Remove(AObject);
  DoChangeAfter(syoctDelete);
  return index;
}

std::unique_ptr<TSyPersistent> TSyCollection::RemoveWithoutFree(TSyPersistent* AObject, int* FormerIndex) {
  DoChangeBefore(syoctDelete);
  const int index = FList.IndexOf(AObject);
  std::unique_ptr<TSyPersistent> taken;
  if (index >= 0) {
    // Deleted with the list's ownership off for this one removal: the
    // listeners hear event 2, the item is not freed.
    taken.reset(AObject);
    FList.SetOwnsObjects(false);
    try {
      FList.Delete(index);
    } catch (...) {
      FList.SetOwnsObjects(true);
      throw;
    }
    FList.SetOwnsObjects(true);
  }
  if (FormerIndex) *FormerIndex = index;
  DoChangeAfter(syoctDelete);
  return taken;
}

void TSyCollection::Clear() {
  DoChangeBefore(syoctDelete);
  FList.Clear();
  DoChangeAfter(syoctDelete);
}

void TSyCollection::Move(int CurIndex, int NewIndex) {
  // Both indexes are checked before anything is reported: the list itself
  // lets two equal indexes pass unchecked.
  if (CurIndex < 0 || CurIndex >= FList.Count()) RaiseListIndexError(CurIndex);
  if (NewIndex < 0 || NewIndex >= FList.Count()) RaiseListIndexError(NewIndex);
  DoChangeBefore(syoctModify);
  FList.Move(CurIndex, NewIndex);
  DoChangeAfter(syoctModify);
}

void TSyCollection::Exchange(int Index1, int Index2) {
  DoChangeBefore(syoctModify);
  FList.Exchange(Index1, Index2);
  DoChangeAfter(syoctModify);
}

void TSyCollection::Sort(const std::function<int(TSyPersistent*, TSyPersistent*)>& Compare) {
  DoChangeBefore(syoctModify);
  FList.Sort([&](TSyObject* a, TSyObject* b) {
    return Compare(static_cast<TSyPersistent*>(a), static_cast<TSyPersistent*>(b));
  });
  DoChangeAfter(syoctModify);
}

int TSyCollection::IndexOf(const TSyPersistent* AObject) const { return FList.IndexOf(AObject); }

bool TSyCollection::ExistInBranch(const TSyPersistent* AObject) const {
  if (!AObject) return false;
  if (AObject == this) return true;
  if (IndexOf(AObject) >= 0) return true;
  for (int i = 0; i < Count(); ++i)
    if (auto* sub = dynamic_cast<const TSyCollection*>(Get(i)); sub && sub->ExistInBranch(AObject)) return true;
  return false;
}

void TSyCollection::MoveTo(TSyCollection* NewParent, int NewIndex) {
  if (!NewParent) return;
  auto* parent = dynamic_cast<TSyCollection*>(FParent);
  if (parent == NewParent && parent->IndexOf(this) == NewIndex) return;
  if (ExistInBranch(NewParent))
    throw Exception("Циркулярная ссылка ! Родитель не должен быть дочерним элементов переносимого объекта.");
  // Only an item of a collection has an owner that can hand it over.
  if (!parent || parent->IndexOf(this) < 0) throw ESyException("The object is not an item of a collection");
  std::unique_ptr<TSyPersistent> self = parent->RemoveWithoutFree(this);
  if (NewIndex < 0 || NewIndex > NewParent->Count() - 1)
    NewParent->Add(std::move(self));
  else
    NewParent->Insert(std::move(self), NewIndex);
}

int TSyCollection::ReplaceByName(TSyPersistent* OldObject, TSyPersistent* NewObject) {
  // The clone is made first: NewObject may be the very object replaced.
  std::unique_ptr<TSyPersistent> clone = NewObject->Clone();
  const int index = Remove(OldObject);
  Insert(std::move(clone), index);
  return index;
}

void TSyCollection::ReplaceById(int Index, TSyPersistent* NewObject) {
  Insert(NewObject->Clone(), Index);
  Remove(NewObject);
}

void TSyCollection::SaveItemsToTree(ISyTreeNode& Node) {
  if (FState & psCopying) return;  // the direct copy copies the items itself
  // Items are mostly of one class: its registered name is looked up once
  // for a run of them, not once per item.
  TSyClass lastClass = nullptr;
  std::string lastName;
  for (int i = 0; i < Count(); ++i) {
    TSyPersistent* item = Get(i);
    if (item->ClassType() != lastClass) {
      lastName = SyClassNameOf(item->ClassType());
      lastClass = item->ClassType();
    }
    item->SaveToTree(Node.AddNode(lastName));
  }
}

void TSyCollection::LoadItemsFromTree(ISyTreeNode& Node) {
  if (FState & psCopying) return;
  Clear();
  SetCapacity(Node.GetNodesCount());
  for (int i = 0; i < Node.GetNodesCount(); ++i) {
    ISyTreeNode& child = Node.GetNode(i);
    const TSyPropInfo* p = SyFindProp(ClassType(), child.GetName());
    if (p && p->Kind == tkClass) continue;
    TSyClass cls = FindSyClass(child.GetName());
    if (!cls->InheritsFrom(&TSyPersistent::ClassInfo) || !cls->Create)
      throw ESyException(StrFormat("Class %s not found", child.GetName().c_str()));
    std::unique_ptr<TSyPersistent> item = SyCreatePersistent(cls);
    item->LoadFromTree(child);
    Add(std::move(item));
  }
}

}  // namespace zavek
