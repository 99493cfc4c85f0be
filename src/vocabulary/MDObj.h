#pragma once
// The base of every object of the project and session model, and of the
// object models that other parts keep as XML the same way (report objects,
// output-info records, the parameters-file model, the database load model).
// A TMDObj is an item of an owned collection and an owned collection itself:
// it owns its children, knows its owner, carries an identifier and a name,
// and is saved and loaded through its published properties, children
// included.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Sy/SyCollection.h"

namespace zavek {

class TCommentedObject;
class TMDObj;

// The objects of a branch, each under its identifier (BranchToHSList).
class TMDObjList {
 public:
  struct TEntry {
    std::string Id;
    TMDObj* Obj;
  };
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int Index) const { return FItems.at(static_cast<size_t>(Index)).Id; }
  TMDObj* Objects(int Index) const { return FItems.at(static_cast<size_t>(Index)).Obj; }
  void Add(std::string Id, TMDObj* Obj) { FItems.push_back({std::move(Id), Obj}); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }
  // The first entry with this identifier (exact), or -1.
  int IndexOf(std::string_view Id) const;

 private:
  std::vector<TEntry> FItems;
};

// Enumerates the direct children of one object, reading the child count at
// every step.
class TEnumeratorMDObj {
 public:
  explicit TEnumeratorMDObj(const TMDObj& pMDObj) : FMDObj(pMDObj) {}
  bool MoveNext();
  TMDObj* Current() const;

 private:
  const TMDObj& FMDObj;
  int Index = -1;
};

// Walks a snapshot of all objects of one class in a subtree: objects added
// to or removed from the tree afterwards are not seen.
class IIteratorMDObjByClass {
 public:
  virtual ~IIteratorMDObjByClass() = default;
  virtual bool HasNext() = 0;
  virtual TMDObj* Next() = 0;
  virtual int GetCount() = 0;
  // Removes the current entry from the snapshot (never from the tree); the
  // following Next yields the entry after it.
  virtual void DeleteCurrent() = 0;
  virtual void Restart() = 0;
};

class TIteratorMDObjByClass final : public IIteratorMDObjByClass {
 public:
  TIteratorMDObjByClass(TMDObj* ParObj, std::string_view sClassName);

  bool HasNext() override;
  TMDObj* Next() override;
  int GetCount() override;
  void DeleteCurrent() override;
  void Restart() override { Index = -1; }

  const TMDObjList& ObjList() const { return *HSL; }

 private:
  TMDObj* FParObj;
  std::unique_ptr<TMDObjList> HSL;
  int Index = -1;
};

class TMDObj : public TSyCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDObj();
  ~TMDObj() override;

  // ---- Identity and names

  // The identifier; the first read of an empty one makes it from a new GUID
  // text (its first 32 characters after the brace) and keeps it.
  virtual std::string GetId() const;
  // Stores the value only when it differs from the current one.
  virtual void SetId(const std::string& Value);
  // The name; a new object's is the class's default name.
  virtual std::string GetMDName() const;
  // The first naming of an object that already sits in an owner makes the
  // name unique among its siblings; otherwise the value is stored as it is.
  virtual void SetMDName(const std::string& Value);
  // Not persisted unless a descendant publishes it; a new object's is its
  // class name.
  virtual std::string GetMDCaption() const;
  virtual void SetMDCaption(const std::string& Value);
  // The initial name of a new object; empty here.
  virtual std::string GetDefaultMDName() const { return {}; }

  std::string Id() const { return GetId(); }
  std::string MDName() const { return GetMDName(); }
  std::string MDCaption() const { return GetMDCaption(); }

  // The metadata object whose comment lines this object carries; not owned.
  TCommentedObject* MDCommentInfo = nullptr;

  // The display-tree node that shows the object; not owned.
  void* Node() const { return FNode; }
  virtual void SetNode(void* Value) { FNode = Value; }

  // ---- Tree

  // The owner; nullptr for a root.
  TMDObj* ParMDObj() const;
  // The position in the owner; -1 without owner.
  int ItemIndex() const;
  // The child at the index as a model object (nullptr for an item of another
  // class).
  TMDObj* Items(int Index) const;

  // Inserts a child at a position; the collection sets its owner and
  // notifies.
  virtual void Insert(std::unique_ptr<TMDObj> MDObj, int Index);
  // Returns the object to its initial state; nothing here.
  virtual void Reset() {}
  // Removes the object from its owner and frees it: the owner first forgets
  // its own lookups of it (BeforeDeleteChild). An object whose owner no longer
  // lists it is left alone; so is a root, which belongs to whoever holds it.
  // The object must not be used afterwards.
  virtual void DeleteSelf();
  // The first direct child whose identifier equals AId ignoring the case of
  // Latin letters.
  virtual TMDObj* GetItemById(std::string_view AId) const;

  // A property view of one object (rows by display index); nothing here.
  virtual std::string GetValueProperty(int DisplayIndex) { (void)DisplayIndex; return {}; }
  virtual bool IsBoolProp(int Index, bool& Value) { (void)Index; (void)Value; return false; }
  virtual void ClickOnProperty(int Index) { (void)Index; }
  virtual void ChangeProperty(int Index, const std::string& Value) { (void)Index; (void)Value; }

  // Called on the owner just before its child is removed by DeleteSelf, so
  // that an owner that keeps its own lookups of children (a carrier's index
  // of files by identifier and list of full names) drops the child from them.
  virtual void BeforeDeleteChild(TMDObj& Child) { (void)Child; }

  // When the object has children, DeleteSelf of the last one.
  void DeleteLast();
  // The subtree depth-first in child order, each object under its
  // identifier: the object itself first when bRootAdd and it passes; an
  // object passes when its class name equals ClsName exactly, or always when
  // ClsName is empty after trimming blanks. The caller owns the list.
  std::unique_ptr<TMDObjList> BranchToHSList(std::string_view ClsName, bool bRootAdd);
  TEnumeratorMDObj GetEnumerator() const { return TEnumeratorMDObj(*this); }
  // The first direct child whose name equals AName ignoring the case of
  // Latin letters.
  TMDObj* GetItemByName(std::string_view AName) const;
  // Some direct child whose identifier differs from Id has exactly this name.
  bool IsExistDoubleMDName(std::string_view Id, std::string_view Value) const;
  // A name no other direct child carries: StartValue (or "NEW"), then
  // NEW_001, NEW_002 ... ; a trailing "_n" counts on from n (X_7 -> X_008).
  std::string GetUniqMDName(std::string_view Id, std::string_view StartValue) const;
  std::shared_ptr<IIteratorMDObjByClass> GetIteratorMDObjByClass(std::string_view ClsName);
  // The nearest owner (not the object itself) whose class name, or
  // identifier, equals the text exactly; nullptr for a text empty after
  // trimming blanks.
  TMDObj* GetParMDObjByClass(std::string_view ClassName) const;
  TMDObj* GetParMDObjByID(std::string_view ClassID) const;
  // The first direct child whose class name equals ClsName exactly.
  TMDObj* GetChildFirstByClassName(std::string_view ClsName) const;

 protected:
  void ItemListChanged(TSyPersistent& Item, bool Added) override;

 private:
  struct TNameIndex;

  void AddBranch(TMDObjList& List, std::string_view Filter);
  // Some direct child, named Value as the namesake rules read a name, that
  // Accept takes. An owner of many children looks the name up in an index
  // of its children's names instead of walking them: the first naming of
  // each of thousands of fields would otherwise compare it with every
  // sibling.
  template <class TAccept>
  bool AnyChildNamed(std::string_view Value, const TAccept& Accept) const;
  TNameIndex* NameIndex() const;
  void IndexChildName(TMDObj& Child) const;
  void UnindexChildName(TMDObj& Child) const;
  void DropNameIndex() const;

  mutable std::string FId;
  std::string FMDName;
  bool FMDNameSet = false;  // until then the name is the class's default
  std::string FMDCaption;
  bool FMDCaptionSet = false;  // until then the caption is the class name
  void* FNode = nullptr;
  // The children's names by name, made on the first look-up in an owner of
  // many children and kept up with every child added, removed or renamed;
  // off for good once a child turns out to be listed twice.
  mutable std::unique_ptr<TNameIndex> FNameIndex;
  mutable bool FNameIndexOff = false;
  // The owner whose name index holds this object.
  mutable const TMDObj* FNameIndexOwner = nullptr;
};

}  // namespace zavek
