#pragma once
// Declaring the persisted properties of a class: one constant table of
// descriptors per class, read by saving, loading, copying and comparing
// alike. Each entry names the property, its kind and how to reach it:
//
//   constexpr const char* kAlignNames[] = {"taLeft", "taRight", "taCenter"};
//   constexpr TSyPropInfo kFieldProps[] = {
//       SyProp<&TField::FName>("Name"),                      // std::string: UTF-16 string kind
//       SyProp<&TField::FCode>("Code", tkLString),           // std::string of windows-1251 bytes
//       SyProp<&TField::FWidth>("Width"),                    // integers: kind and range from the type
//       SyProp<&TField::GetScale, &TField::SetScale>("Scale"),  // through accessors
//       SyEnumProp<&TField::FAlign>("Align", kAlignNames),
//       SyProp<&TField::FRequired>("Required"),              // bool: the enumeration False, True
//       SyDateProp<&TField::FCreated>("Created"),            // double holding a date-time
//       SyProp<&TField::FFlags>("Flags", tkSet),             // an unsigned bit mask
//       SyProp<&TField::FFormat>("Format"),                  // std::unique_ptr<TFormat>: an object
//       SyStored<&TField::HasHint>(SyProp<&TField::FHint>("Hint")),
//       SyOpaqueProp("OnChange", tkMethod),                  // listed, never persisted
//   };
//
// The value a scalar property carries through its getter and setter:
// integer, character, set and enumeration kinds the number (ordinal, code,
// bit mask) as a 64-bit integer; floating kinds a double; the string kinds
// the stored bytes (windows-1251 for tkLString, UTF-8 otherwise); variants
// the value itself. Persistence turns these into the tree's text forms.
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "Common/Sy/SyClass.h"
#include "Common/Sy/SyException.h"
#include "Common/Sy/SyObject.h"
#include "Common/Sy/SyValue.h"

namespace zavek {

inline constexpr const char* kSyBooleanNames[] = {"False", "True"};

namespace sy_prop {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class M>
struct TMember;
template <class C, class T>
struct TMember<T C::*> {
  using Class = C;
  using Type = T;
};

template <class F>
struct TGetter;
template <class C, class R>
struct TGetter<R (C::*)() const> {
  using Class = C;
  using Type = std::remove_cvref_t<R>;
};
template <class C, class R>
struct TGetter<R (C::*)() const noexcept> : TGetter<R (C::*)() const> {};

template <class F>
struct TSetterArg;
template <class C, class A>
struct TSetterArg<void (C::*)(A)> {
  using Type = A;
};
template <class C, class A>
struct TSetterArg<void (C::*)(A) noexcept> : TSetterArg<void (C::*)(A)> {};

template <auto Get>
struct TAccess {
  static constexpr bool kIsField = std::is_member_object_pointer_v<decltype(Get)>;
  using Traits = std::conditional_t<kIsField, TMember<decltype(Get)>, TGetter<decltype(Get)>>;
  using Class = typename Traits::Class;
  using Type = typename Traits::Type;
};

template <class T>
struct TUnique : std::false_type {};
template <class U>
struct TUnique<std::unique_ptr<U>> : std::true_type {
  using Element = U;
};

// The class of the object an object property holds: through std::unique_ptr
// or a plain pointer (the object of a read-only property the owner keeps).
template <class T>
struct TObjectElement {
  using Type = typename TUnique<T>::Element;
};
template <class U>
struct TObjectElement<U*> {
  using Type = U;
};

template <class T>
constexpr TSyPropKind DefaultKind() {
  if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>)
    return tkEnumeration;
  else if constexpr (std::is_same_v<T, char>)
    return tkChar;
  else if constexpr (std::is_same_v<T, char16_t>)
    return tkWChar;
  else if constexpr (std::is_integral_v<T>)
    return sizeof(T) <= 4 ? tkInteger : tkInt64;
  else if constexpr (std::is_floating_point_v<T>)
    return tkFloat;
  else if constexpr (std::is_same_v<T, std::string>)
    return tkUString;
  else if constexpr (std::is_same_v<T, TSyValue>)
    return tkVariant;
  else if constexpr (TUnique<T>::value || std::is_pointer_v<T>)
    return tkClass;
  else
    static_assert(kAlwaysFalse<T>, "no persisted property kind for this type");
}

template <class T>
TSyValue ToValue(const T& v) {
  if constexpr (std::is_same_v<T, TSyValue>)
    return v;
  else if constexpr (std::is_same_v<T, std::string>)
    return TSyValue::FromText(v);
  else if constexpr (std::is_same_v<T, char>)
    return TSyValue::FromInt64(static_cast<unsigned char>(v));
  else if constexpr (std::is_enum_v<T>)
    return TSyValue::FromInt64(static_cast<int64_t>(v));
  else if constexpr (std::is_floating_point_v<T>)
    return TSyValue::FromDouble(static_cast<double>(v));
  else  // integers, bool, char16_t
    return TSyValue::FromInt64(static_cast<int64_t>(v));
}

template <class T>
T FromValue(const TSyValue& v) {
  if constexpr (std::is_same_v<T, TSyValue>)
    return v;
  else if constexpr (std::is_same_v<T, std::string>)
    return v.RawText();
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(v.RawDouble());
  else if constexpr (std::is_same_v<T, bool>)
    return v.RawInt() != 0;
  else
    return static_cast<T>(v.RawInt());
}

template <auto Get>
TSyValue GetValue(const TSyPersistent& o) {
  using A = TAccess<Get>;
  const auto& c = static_cast<const typename A::Class&>(o);
  if constexpr (A::kIsField)
    return ToValue(c.*Get);
  else if constexpr (std::is_same_v<typename A::Type, std::string>)
    return TSyValue::FromText((c.*Get)());  // a text returned by value is moved in, not copied again
  else
    return ToValue((c.*Get)());
}

template <auto Get>
std::string_view GetTextView(const TSyPersistent& o) {
  using A = TAccess<Get>;
  return static_cast<const typename A::Class&>(o).*Get;
}

template <auto Get>
int64_t GetOrdinal(const TSyPersistent& o) {
  using A = TAccess<Get>;
  using T = typename A::Type;
  const auto& c = static_cast<const typename A::Class&>(o);
  T v;
  if constexpr (A::kIsField)
    v = c.*Get;
  else
    v = (c.*Get)();
  if constexpr (std::is_same_v<T, char>)
    return static_cast<unsigned char>(v);
  else
    return static_cast<int64_t>(v);
}

template <auto Get>
void SetText(TSyPersistent& o, std::string_view v) {
  using A = TAccess<Get>;
  (static_cast<typename A::Class&>(o).*Get).assign(v);
}

template <auto Get, auto Set>
void SetValue(TSyPersistent& o, const TSyValue& v) {
  using A = TAccess<Get>;
  auto& c = static_cast<typename A::Class&>(o);
  if constexpr (A::kIsField)
    c.*Get = FromValue<typename A::Type>(v);
  else
    (c.*Set)(FromValue<std::remove_cvref_t<typename TSetterArg<decltype(Set)>::Type>>(v));
}

template <auto Get>
TSyObject* GetObject(const TSyPersistent& o) {
  using A = TAccess<Get>;
  const auto& c = static_cast<const typename A::Class&>(o);
  if constexpr (A::kIsField)
    return (c.*Get).get();
  else
    return (c.*Get)();
}

// An object property takes over the object it is given (nullptr: none); the
// object it held is freed.
template <auto Get, auto Set>
void SetObject(TSyPersistent& o, std::unique_ptr<TSyObject> v) {
  using A = TAccess<Get>;
  using T = typename A::Type;
  using U = typename TObjectElement<T>::Type;
  auto& c = static_cast<typename A::Class&>(o);
  U* typed = nullptr;
  if (v) {
    typed = dynamic_cast<U*>(v.get());
    if (!typed) throw ESyException(std::string("Invalid property type: ") + v->ClassName());
    v.release();
  }
  if constexpr (A::kIsField) {
    static_assert(TUnique<T>::value, "an object held in a field is owned through std::unique_ptr");
    (c.*Get).reset(typed);
  } else {
    (c.*Set)(std::unique_ptr<U>(typed));
  }
}

template <class T>
constexpr int64_t MinOf() {
  if constexpr (std::is_same_v<T, char>)
    return 0;
  else if constexpr (std::is_integral_v<T>)
    return static_cast<int64_t>(std::numeric_limits<T>::min());
  else
    return 0;
}

template <class T>
constexpr uint64_t MaxOf() {
  if constexpr (std::is_same_v<T, char>)
    return 255;
  else if constexpr (std::is_same_v<T, uint64_t>)
    return static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  else if constexpr (std::is_integral_v<T>)
    return static_cast<uint64_t>(std::numeric_limits<T>::max());
  else if constexpr (std::is_enum_v<T>)
    return static_cast<uint64_t>(std::numeric_limits<std::underlying_type_t<T>>::max());
  else
    return 0;
}

}  // namespace sy_prop

// A property reached through a data member (Get only) or through a getter
// and a setter (nullptr: read-only). Kind and range follow the C++ type;
// TypeName marks dates ("TDateTime", "TDate") and names the type in
// messages.
template <auto Get, auto Set = nullptr>
constexpr TSyPropInfo SyProp(const char* Name, TSyPropKind Kind, const char* TypeName = "") {
  using A = sy_prop::TAccess<Get>;
  using T = typename A::Type;
  TSyPropInfo p;
  p.Name = Name;
  p.Kind = Kind;
  p.TypeName = TypeName;
  if constexpr (sy_prop::TUnique<T>::value || std::is_pointer_v<T>) {
    using U = typename sy_prop::TObjectElement<T>::Type;
    p.GetObject = &sy_prop::GetObject<Get>;
    if constexpr (A::kIsField || !std::is_same_v<decltype(Set), std::nullptr_t>)
      p.SetObject = &sy_prop::SetObject<Get, Set>;
    p.ObjectClass = &U::ClassInfo;  // its name serves as the type name
  } else {
    p.GetValue = &sy_prop::GetValue<Get>;
    if constexpr (A::kIsField && std::is_same_v<T, std::string>) {
      p.GetTextView = &sy_prop::GetTextView<Get>;
      p.SetText = &sy_prop::SetText<Get>;
    }
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) p.GetOrdinal = &sy_prop::GetOrdinal<Get>;
    if constexpr (A::kIsField || !std::is_same_v<decltype(Set), std::nullptr_t>)
      p.SetValue = &sy_prop::SetValue<Get, Set>;
    p.MinValue = sy_prop::MinOf<T>();
    p.MaxValue = sy_prop::MaxOf<T>();
    if constexpr (std::is_same_v<T, bool>) {
      p.EnumNames = kSyBooleanNames;
      if (p.TypeName[0] == '\0') p.TypeName = "Boolean";
    }
  }
  return p;
}

template <auto Get, auto Set = nullptr>
constexpr TSyPropInfo SyProp(const char* Name) {
  return SyProp<Get, Set>(Name, sy_prop::DefaultKind<typename sy_prop::TAccess<Get>::Type>());
}

// An enumeration stored as its name; Names lists the names by ordinal.
template <auto Get, auto Set = nullptr, size_t N>
constexpr TSyPropInfo SyEnumProp(const char* Name, const char* const (&Names)[N], const char* TypeName = "") {
  TSyPropInfo p = SyProp<Get, Set>(Name, tkEnumeration, TypeName);
  p.EnumNames = Names;
  p.MinValue = 0;
  p.MaxValue = N - 1;
  return p;
}

// A double holding a date-time, stored as "dd.MM.yyyy[ hh:nn:ss.zzz]".
template <auto Get, auto Set = nullptr>
constexpr TSyPropInfo SyDateProp(const char* Name, const char* TypeName = "TDateTime") {
  return SyProp<Get, Set>(Name, tkFloat, TypeName);
}

// A property that is listed but never persisted (bound methods, interfaces,
// dynamic arrays): a tree parameter of its name makes a load fail.
constexpr TSyPropInfo SyOpaqueProp(const char* Name, TSyPropKind Kind, const char* TypeName = "") {
  TSyPropInfo p;
  p.Name = Name;
  p.Kind = Kind;
  p.TypeName = TypeName;
  return p;
}

// The property is saved only while Test (a const member function returning
// bool) says so.
template <auto Test>
constexpr TSyPropInfo SyStored(TSyPropInfo p) {
  using C = typename sy_prop::TGetter<decltype(Test)>::Class;
  p.Stored = [](const TSyPersistent& o) -> bool { return (static_cast<const C&>(o).*Test)(); };
  return p;
}

constexpr TSyPropInfo SyNotStored(TSyPropInfo p) {
  p.Stored = [](const TSyPersistent&) { return false; };
  return p;
}

}  // namespace zavek
