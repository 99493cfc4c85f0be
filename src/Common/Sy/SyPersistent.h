#pragma once
// The base of every object that is saved, loaded, copied or compared by
// value. A persistent class declares its persisted properties in one table
// (SyProperty.h); SaveToTree writes them into a tree node, LoadFromTree sets
// them from one, objects held in properties becoming child nodes. Copying
// goes object to object, giving exactly what saving into a tree and loading
// from it gives (the tree copy stays for what the direct one leaves to it);
// comparing goes through the binary tree format.
//
// Text forms in a tree: integers, sets and characters as numbers;
// enumerations by name (Booleans "True"/"False"); dates as
// "dd.MM.yyyy[ hh:nn:ss.zzz]"; other floating numbers as numbers; strings as
// text, an empty string not written at all (and "{Empty}" read as empty);
// variants unchanged.
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Sy/SyObject.h"
#include "Common/Sy/SyProperty.h"

namespace zavek {

enum TSyPersistStateFlag : uint8_t {
  psSaving = 1 << 0,
  psLoading = 1 << 1,
  psAssigning = 1 << 2,
  psAssigned = 1 << 3,
  psComparing = 1 << 4,
  // The item hooks run for a direct copy: a collection's own items are
  // copied beside them, the hooks carry only a class's extra entries.
  psCopying = 1 << 5,
};
using TSyPersistState = uint8_t;

class TSyPersistent : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TSyPersistent() = default;

  // Replaces the node's parameters and children (not its name) with this
  // object's persisted state, then raises event 9.
  void SaveToTree(ISyTreeNode& Node);
  // Sets the persisted state from the node, then raises event 8. A failure
  // is raised as "LoadTree: " with the node's description and the inner
  // message; the object is then partly loaded (and no longer marked as
  // loading).
  void LoadFromTree(ISyTreeNode& Node);
  // Copies Source into this object on the calling thread; both must be of
  // exactly the same class ("Cannot assign a %s to a %s", ESyConvertError,
  // this object unchanged).
  void Assign(TSyPersistent* Source);
  // What Assign gives, always through a temporary tree: the general path,
  // which the direct copy falls back on and is compared with.
  void AssignThroughTree(TSyPersistent* Source);
  // A new instance of this object's class with this object assigned into it.
  std::unique_ptr<TSyPersistent> Clone();
  // Exactly the same class and byte-equal binary tree forms.
  bool Equals(TSyPersistent* AObject);
  // The form Equals compares, taken once: a holder that only needs to know
  // whether an object changed keeps these bytes instead of a whole copy.
  std::string ComparisonBytes();
  // Equals against a form ComparisonBytes gave for an object of this class.
  bool EqualsBytes(const std::string& Bytes);

  TSyPersistState State() const { return FState; }
  // The collection that holds the object (kept after removal).
  TSyPersistent* Parent() const { return FParent; }

 protected:
  virtual void AssignTo(TSyPersistent& Dest);
  // Extension points of derived classes, called after the properties.
  virtual void SaveItemsToTree(ISyTreeNode& Node);
  virtual void LoadItemsFromTree(ISyTreeNode& Node);
  // False for a class whose item hooks read or remove the property
  // parameters of the node: a direct copy hands the hooks a node with
  // only the entries they add, so such a class is copied through a tree.
  virtual bool CopiesDirectly() const { return true; }

  TSyPersistState FState = 0;
  TSyPersistent* FParent = nullptr;

 private:
  friend class TSyCollection;
  friend class TSyDirectCopier;
};

// The property of the class (or its bases) with that name (ASCII case
// ignored); the most derived declaration wins. nullptr when there is none.
const TSyPropInfo* SyFindProp(TSyClass cls, std::string_view Name);
// Calls f for every property of the class, the root class's first.
template <class F>
void SyForEachProp(TSyClass cls, F&& f) {
  if (!cls) return;
  SyForEachProp(cls->Parent, f);
  for (const TSyPropInfo& p : cls->Props) f(p);
}
// A new instance of a persistent class through its virtual constructor;
// ESyException "Class %s not found" for a class that is not persistent or
// cannot be created.
std::unique_ptr<TSyPersistent> SyCreatePersistent(TSyClass cls);

}  // namespace zavek
