#pragma once
// An ordered list of objects that reports every change of its contents and,
// while it owns its items, frees an item when it is deleted.
#include <functional>
#include <vector>

#include "Common/Sy/SyObject.h"

namespace zavek {

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

const char* ListNotificationName(TListNotification Action);

class TSyObjectList;
using TSyObjectListOnChangeEvent = std::function<void(TSyObjectList& Sender, TSyObject* Item, TListNotification Action)>;

class TSyObjectList {
 public:
  explicit TSyObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  TSyObjectList(const TSyObjectList&) = delete;
  TSyObjectList& operator=(const TSyObjectList&) = delete;
  // Clears the list with its reports; a report that fails here is logged,
  // and every owned item is still freed.
  virtual ~TSyObjectList();

  int Count() const { return static_cast<int>(FItems.size()); }
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int NewCapacity);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  // An index outside the items raises EListError.
  TSyObject* Get(int Index) const;
  // Replaces the item: the old one is reported deleted (and freed when
  // owned), the new one added.
  void Put(int Index, TSyObject* Item);
  int Add(TSyObject* Item);
  void Insert(int Index, TSyObject* Item);
  void Delete(int Index);
  // Deletes the first occurrence; -1 when the item is not in the list.
  int Remove(TSyObject* Item);
  // Takes the item out without freeing it; nullptr when it is not in the list.
  TSyObject* Extract(TSyObject* Item);
  // Deletes every item, from the last to the first.
  void Clear();
  void Move(int CurIndex, int NewIndex);
  void Exchange(int Index1, int Index2);
  int IndexOf(const TSyObject* Item) const;
  // Orders the items by Compare (negative, 0, positive).
  void Sort(const std::function<int(TSyObject*, TSyObject*)>& Compare);

  TSyObjectListOnChangeEvent OnChange;

 protected:
  void DoChange(TSyObject* Item, TListNotification Action);
  // Called for every change after the list itself has changed: reports it,
  // then frees a deleted item the list owns. A failing report is re-raised
  // as "ListAction: %s Object: %s   %s" and the inner message; a deleted
  // owned item is freed in that case too.
  virtual void Notify(TSyObject* Item, TListNotification Action);

 private:
  void CheckIndex(int Index) const;

  std::vector<TSyObject*> FItems;
  bool FOwnsObjects;
};

}  // namespace zavek
