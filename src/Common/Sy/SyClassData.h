#pragma once
// The class-data kind of tree values: a value that stands for a class and
// gives late-bound access to the class's named data kept in the class
// registry. Reading a member reads the class's data value of that name,
// writing one defines it, and calling one invokes the registry operation of
// that name (Define, UnDef, Defined, ValueOf) with the value as its first
// argument.
//
// SyInvokeMethod is the late-bound call behind it: an operation looked up by
// name in the instance class's table of invocable operations.
#include <span>
#include <string_view>

#include "Common/Sy/SyObject.h"
#include "Common/Sy/SyValue.h"

namespace zavek {

class TSyClassPropertyProviderVariantType {
 public:
  static constexpr uint16_t VarType = varSyClassData;

  // The registry's "ClassData" node.
  static ISyTreeNode& Tree();

  // The class's data value Name; EVariantDispatchError when it has none.
  static TSyValue GetProperty(const TSyValue& V, std::string_view Name);
  // Defines the data value Name; an empty X removes it, an empty OLE string
  // is stored as an empty UTF-16 string. Never fails for a class-data V.
  static void SetProperty(const TSyValue& V, std::string_view Name, const TSyValue& X);
  // The registry operation Name with V followed by Args; out arguments are
  // written back into Args. An unknown name gives an empty value.
  static TSyValue DoFunction(const TSyValue& V, std::string_view Name, std::span<TSyValue> Args);
  static void DoProcedure(const TSyValue& V, std::string_view Name, std::span<TSyValue> Args) {
    DoFunction(V, Name, Args);
  }
};

// Looks MethodName up (ASCII case ignored) in the invocable operations of the
// instance's class and its bases; an empty value when there is none.
// Otherwise the arguments take the parameter positions in order, are
// converted to the declared parameter kinds, and the operation is called;
// out parameters are written back into Arguments. A wrong number of
// arguments raises EVariantDispatchError, an unsuitable one the conversion's
// error.
TSyValue SyInvokeMethod(TSyObject& Instance, std::string_view MethodName, std::span<TSyValue> Arguments);

}  // namespace zavek
