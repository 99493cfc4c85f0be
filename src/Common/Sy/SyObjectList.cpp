/*
 * Keeps an ordered vector of object pointers and sends content changes through Notify, which calls
 * OnChange and then deletes a removed item if the list owns it. The vector is changed before
 * Notify runs, so a handler sees the new contents, and a report that throws does not undo the
 * change. Null pointers are stored and counted like other items, but adding, replacing or deleting
 * one reports nothing for it. Move, Exchange and Sort only reorder, so they neither report nor
 * free.
 */
#include "Common/Sy/SyObjectList.h"

#include <algorithm>

#include "Common/Sy/SyException.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

const char* ListNotificationName(TListNotification Action) {
  switch (Action) {
    case lnAdded: return "lnAdded";
    case lnExtracted: return "lnExtracted";
    case lnDeleted: return "lnDeleted";
  }
  return "";
}

TSyObjectList::~TSyObjectList() {
  // Delete takes the item out before reporting it, so the loop advances even when a report throws.
  // Notify called from here is this class's own version, not a derived override.
  while (!FItems.empty()) {
    try {
      Delete(Count() - 1);
    } catch (const std::exception& e) {
      LogText(e.what());
    }
  }
}

void TSyObjectList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
}

void TSyObjectList::SetCapacity(int NewCapacity) {
  // Only grows: a value at or below the present capacity, negative ones included, does nothing.
  if (NewCapacity > Capacity()) FItems.reserve(static_cast<size_t>(NewCapacity));
}

TSyObject* TSyObjectList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TSyObjectList::Put(int Index, TSyObject* Item) {
  CheckIndex(Index);
  TSyObject* old = std::exchange(FItems[static_cast<size_t>(Index)], Item);
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

int TSyObjectList::Add(TSyObject* Item) {
  FItems.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return Count() - 1;
}

void TSyObjectList::Insert(int Index, TSyObject* Item) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  FItems.insert(FItems.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TSyObjectList::Delete(int Index) {
  CheckIndex(Index);
  TSyObject* item = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

int TSyObjectList::Remove(TSyObject* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

TSyObject* TSyObjectList::Extract(TSyObject* Item) {
  int i = IndexOf(Item);
  if (i < 0) return nullptr;
  FItems.erase(FItems.begin() + i);
  Notify(Item, lnExtracted);
  return Item;
}

// A report that throws ends the loop, leaving the items not yet reached in the list.
void TSyObjectList::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
  FItems.shrink_to_fit();
}

void TSyObjectList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TSyObject* item = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  // NewIndex is the position in the finished list: Move(0, 2) on A B C D erases A, then inserts it
  // at 2, giving B C A D.
  FItems.insert(FItems.begin() + NewIndex, item);
}

void TSyObjectList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

int TSyObjectList::IndexOf(const TSyObject* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TSyObjectList::Sort(const std::function<int(TSyObject*, TSyObject*)>& Compare) {
  // A merge sort stays within the items even for a compare function that is
  // not a consistent order.
  std::stable_sort(FItems.begin(), FItems.end(), [&](TSyObject* a, TSyObject* b) { return Compare(a, b) < 0; });
}

void TSyObjectList::DoChange(TSyObject* Item, TListNotification Action) {
  if (OnChange) OnChange(*this, Item, Action);
}

void TSyObjectList::Notify(TSyObject* Item, TListNotification Action) {
  // Decided before the handler runs, so a handler that calls SetOwnsObjects does not alter the
  // fate of this item.
  const bool freeIt = Action == lnDeleted && FOwnsObjects;
  try {
    DoChange(Item, Action);
  } catch (...) {
    // Built before the delete because it reads the item's class name. Item is null when
    // Extract(nullptr) finds a null entry.
    const std::string description =
        Item ? StrFormat("ListAction: %s Object: %s   %s", ListNotificationName(Action), Item->ClassName(), "[NoName]")
             : StrFormat("ListAction: %s Object: %s   %s", ListNotificationName(Action), "", "");
    if (freeIt) delete Item;
    RaiseWrapped(description);
  }
  if (freeIt) delete Item;
}

}  // namespace zavek
