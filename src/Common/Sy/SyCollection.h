#pragma once
// An owned, ordered collection of persistent items with change notification
// before and after each change. Items are saved as child nodes named by the
// registered name of their class and recreated from those names on load.
//
// The collection owns its items: Add, Insert and Put take them over; Delete,
// Remove, Clear and the destructor free them. Every added item raises event 1
// and every removed item event 2 (before it is freed) to the collection's
// listeners.
#include <functional>
#include <memory>

#include "Common/Sy/SyObjectList.h"
#include "Common/Sy/SyPersistent.h"

namespace zavek {

enum TSyCollectionOnChangeType { syoctAppend, syoctDelete, syoctModify };

class TSyCollection;
using TSyCollectionNotifyEvent = std::function<void(TSyCollection& Sender, TSyCollectionOnChangeType ChangeType)>;

class TSyCollectionEnumerator {
 public:
  explicit TSyCollectionEnumerator(const TSyCollection& ACollection) : FSyCollection(ACollection) {}
  bool MoveNext();
  TSyPersistent* Current() const;

 private:
  const TSyCollection& FSyCollection;
  int Index = -1;
};

class TSyCollection : public TSyPersistent {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TSyCollection();
  ~TSyCollection() override;

  int Count() const { return GetCount(); }
  virtual int GetCount() const { return FList.Count(); }
  int Capacity() const { return FList.Capacity(); }
  void SetCapacity(int Value) { FList.SetCapacity(Value); }

  // An index outside the items raises EListError.
  virtual TSyPersistent* Get(int Index) const;
  // Replaces the item (the old one is freed); events 2 and 1, no
  // before/after notification. The new item's Parent is not set.
  void Put(int Index, std::unique_ptr<TSyPersistent> Value);

  // Appends the item and makes this collection its parent; returns the index.
  int Add(std::unique_ptr<TSyPersistent> AObject);
  template <class T, class... Args>
  T& AddNew(Args&&... args) {
    auto item = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *item;
    Add(std::move(item));
    return ref;
  }
  void Insert(std::unique_ptr<TSyPersistent> AObject, int Index);
  virtual void Delete(int Index);
  // Removes and frees the item; -1 when it is not an item (both
  // notifications are made all the same).
  int Remove(TSyPersistent* AObject);
  // Takes the item out without freeing it: the caller owns it afterwards
  // (nullptr when it is not an item). The item keeps its Parent value.
  std::unique_ptr<TSyPersistent> RemoveWithoutFree(TSyPersistent* AObject, int* FormerIndex = nullptr);
  void Clear();
  // An index outside the items raises EListError, also when both are equal.
  void Move(int CurIndex, int NewIndex);
  void Exchange(int Index1, int Index2);
  // Orders the items by Compare (negative, 0, positive).
  virtual void Sort(const std::function<int(TSyPersistent*, TSyPersistent*)>& Compare);
  int IndexOf(const TSyPersistent* AObject) const;

  TSyCollectionEnumerator GetEnumerator() const { return TSyCollectionEnumerator(*this); }

  // AObject is this collection or lies anywhere inside it.
  bool ExistInBranch(const TSyPersistent* AObject) const;
  // Moves this collection, an item of a collection, into NewParent at
  // NewIndex (appended when NewIndex is negative or past the end). Moving it
  // into its own branch raises "Циркулярная ссылка ! ..." and changes nothing.
  void MoveTo(TSyCollection* NewParent, int NewIndex);
  // Replaces OldObject (freed) by a clone of NewObject at OldObject's index.
  int ReplaceByName(TSyPersistent* OldObject, TSyPersistent* NewObject);
  // Inserts a clone of NewObject at Index, then removes NewObject from this
  // collection (freed when it is an item).
  void ReplaceById(int Index, TSyPersistent* NewObject);

  TSyCollectionNotifyEvent OnChangeBefore;
  TSyCollectionNotifyEvent OnChangeAfter;

  // Range-for over the items.
  class TIterator {
   public:
    TIterator(const TSyCollection& c, int i) : FC(&c), FI(i) {}
    TSyPersistent* operator*() const { return FC->Get(FI); }
    TIterator& operator++() {
      ++FI;
      return *this;
    }
    bool operator!=(const TIterator& o) const { return FI != o.FI; }

   private:
    const TSyCollection* FC;
    int FI;
  };
  TIterator begin() const { return TIterator(*this, 0); }
  TIterator end() const { return TIterator(*this, Count()); }

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;
  // An item came into the list (Added) or left it, before the listeners
  // hear of it: for a collection that keeps its own lookup of its items.
  // While the collection itself is destroyed only this empty form is
  // reached, so a descendant's lookup must be gone by then.
  virtual void ItemListChanged(TSyPersistent& Item, bool Added) {
    (void)Item;
    (void)Added;
  }

 private:
  void DoChangeBefore(TSyCollectionOnChangeType t);
  void DoChangeAfter(TSyCollectionOnChangeType t);

  TSyObjectList FList;
};

}  // namespace zavek
