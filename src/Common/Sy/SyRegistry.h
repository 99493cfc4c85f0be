#pragma once
// The process-wide class registry: the element names of saved trees mapped
// to the classes created when a tree is loaded, and named data kept per
// class.
//
// Its tree: child "ClassRegistry" holds one parameter per registered name
// (value: the class reference text); child "ClassData" holds one child per
// class that has data, named by the class reference text, with the class's
// named data values as parameters. Names compare without regard to ASCII
// case. Callers register the classes of a file's elements right before they
// save or load it and unregister them right after.
//
// The registry is not locked: it is used by one thread at a time.
#include <string>
#include <string_view>
#include <unordered_set>

#include "Common/Sy/SyObject.h"

namespace zavek {

class TSySystemRegistry : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TSySystemRegistry();
  ~TSySystemRegistry() override;

  ISyTreeNode& Root() { return *FRoot; }

  // AClass is a class-data value (SyClassData.h) carrying the class; any
  // other kind raises EVariantTypeCastError.
  // Sets the class's data value PropName; an empty Value removes it.
  void Define(const TSyValue& AClass, std::string_view PropName, const TSyValue& Value);
  void UnDef(const TSyValue& AClass, std::string_view PropName);
  // True and the value when the class has data named PropName; otherwise
  // false and Value untouched.
  bool ValueOf(const TSyValue& AClass, std::string_view PropName, TSyValue& Value);
  bool Defined(const TSyValue& AClass, std::string_view PropName);

  // Every class ever registered, so that a reference text is only ever read
  // back into a class that exists.
  void NoteKnownClass(TSyClass cls) { FKnownClasses.insert(cls); }
  bool IsKnownClass(TSyClass cls) const { return FKnownClasses.count(cls) != 0; }

 private:
  TSyRef<TSyTreeNode> FRoot;
  std::unordered_set<TSyClass> FKnownClasses;
};

// The one registry, created on first use.
TSySystemRegistry& EnsureSyRegistry();
ISyTreeNode& SyClassRegistryNode();

// Registers AClass under AName (its own class name when AName is empty). A
// name already registered (ASCII case ignored) gets the new class; one class
// may be registered under several names.
void RegisterSyClass(TSyClass AClass, std::string_view AName = {});
// Removes the registration of AName (the class's own name when empty); a name
// that is not registered is ignored.
void UnRegisterSyClass(TSyClass AClass, std::string_view AName = {});
// The class registered under AName, or nullptr.
TSyClass GetSyClass(std::string_view AName);
// The class registered under AName; raises ESyException "Class %s not found".
TSyClass FindSyClass(std::string_view AName);
// The first name, in registration order, registered for AClass; raises
// ESyException "Class %s not found" with the class's own name.
std::string SyClassNameOf(TSyClass AClass);

}  // namespace zavek
