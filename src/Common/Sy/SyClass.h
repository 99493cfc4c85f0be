#pragma once
// Class references of the Sy framework. Every Sy class has one constant
// TSyClassInfo: its name, its base, its virtual constructor, the table of its
// persisted properties and the table of its operations that can be invoked by
// name. A class reference (TSyClass) points at that record.
//
// Declaring a class:
//   class TField : public TSyPersistent {
//    public:
//     static const TSyClassInfo ClassInfo;
//     TSyClass ClassType() const override { return &ClassInfo; }
//     ...
//   };
//   // in the .cpp, with the property table of SyProperty.h:
//   constexpr TSyPropInfo kFieldProps[] = {SyProp<&TField::FName>("Name"), ...};
//   constinit const TSyClassInfo TField::ClassInfo = SyClassInfo<TField, TSyPersistent>("TField", kFieldProps);
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "Common/Sy/SyValue.h"

namespace zavek {

class TSyObject;
class TSyPersistent;

// Kinds of persisted properties.
enum TSyPropKind : uint8_t {
  tkInteger,      // up to 32 bits, signed or unsigned
  tkChar,         // an 8-bit character (windows-1251 byte)
  tkEnumeration,  // names by ordinal; Boolean is the enumeration False, True
  tkFloat,        // double; the type names "TDateTime" and "TDate" mark dates
  tkSet,          // a bit mask of up to 64 bits
  tkClass,        // an object owned by the property
  tkMethod,       // a bound method: never persisted
  tkWChar,        // a UTF-16 code unit
  tkLString,      // 8-bit string: windows-1251 bytes
  tkWString,      // OLE string: UTF-8 in memory
  tkVariant,      // a TSyValue, kept as it is
  tkInterface,    // never persisted
  tkInt64,
  tkDynArray,     // never persisted
  tkUString,      // UTF-16 string: UTF-8 in memory
};

struct TSyClassInfo;

// One persisted property. Scalar kinds are read and written as values (see
// SyProperty.h for the value each kind carries); an object property hands
// out the object it owns and takes over the one it is given.
struct TSyPropInfo {
  const char* Name = nullptr;
  TSyPropKind Kind = tkInteger;
  const char* TypeName = "";
  TSyValue (*GetValue)(const TSyPersistent&) = nullptr;
  void (*SetValue)(TSyPersistent&, const TSyValue&) = nullptr;  // nullptr: read-only
  TSyObject* (*GetObject)(const TSyPersistent&) = nullptr;
  void (*SetObject)(TSyPersistent&, std::unique_ptr<TSyObject>) = nullptr;
  const TSyClassInfo* ObjectClass = nullptr;  // declared class of an object property
  std::span<const char* const> EnumNames;     // enumeration names by ordinal
  int64_t MinValue = 0;                       // range of integer, character and set kinds
  uint64_t MaxValue = 0;
  bool (*Stored)(const TSyPersistent&) = nullptr;  // nullptr: always stored
  // Reads without a variant, for readers that go over many objects (the
  // template renderer): a text held in a data member as a view of it, an
  // ordinal (integer, Boolean, enumeration, character) as its number.
  // nullptr where the property has no such read.
  std::string_view (*GetTextView)(const TSyPersistent&) = nullptr;
  int64_t (*GetOrdinal)(const TSyPersistent&) = nullptr;
  // Sets a text held in a data member from a view, so that a copy writes
  // the bytes once instead of going through a variant. nullptr otherwise.
  void (*SetText)(TSyPersistent&, std::string_view) = nullptr;
};

// One operation that can be invoked by name (SyInvokeMethod).
struct TSyMethodParam {
  uint16_t Type;  // the kind the argument is converted to; varVariant: as it is
  bool IsOut;     // the operation writes the argument back
};

struct TSyMethodInfo {
  const char* Name;
  std::span<const TSyMethodParam> Params;
  // Args holds the converted arguments, one per parameter; the result is
  // empty for an operation without result.
  TSyValue (*Invoke)(TSyObject& Self, std::span<TSyValue> Args);
};

using TSyObjectFactory = std::unique_ptr<TSyObject> (*)();

struct TSyClassInfo {
  const char* Name;
  const TSyClassInfo* Parent;
  TSyObjectFactory Create;  // the virtual constructor; nullptr for a class that cannot be created
  std::span<const TSyPropInfo> Props;
  std::span<const TSyMethodInfo> Methods;

  // True for the class itself and every class derived from Ancestor.
  bool InheritsFrom(const TSyClassInfo* Ancestor) const noexcept {
    for (const TSyClassInfo* c = this; c; c = c->Parent)
      if (c == Ancestor) return true;
    return false;
  }
};

template <class T>
std::unique_ptr<TSyObject> SyConstruct() {
  return std::make_unique<T>();
}

template <class T, class Base>
constexpr TSyClassInfo SyClassInfo(const char* Name, std::span<const TSyPropInfo> Props = {},
                                   std::span<const TSyMethodInfo> Methods = {}) {
  TSyObjectFactory create = nullptr;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) create = &SyConstruct<T>;
  return TSyClassInfo{Name, &Base::ClassInfo, create, Props, Methods};
}

}  // namespace zavek
