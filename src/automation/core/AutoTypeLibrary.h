#pragma once
// The contract automation clients see, as data: the 28 classes with their
// interfaces, the nine enumerations, the record of a database error and each
// interface's members in their order with their dispatch identifiers and
// types. The introspection the bus publishes, the reference in
// docs/automation.md and the argument checks of the dispatcher are all
// derived from these tables, so a member is declared once.
//
//   const TAutoInterface* i = FindAutoInterface("ILogicControl");
//   for (const TAutoMember& m : AutoMembersOf(*i)) ...   // in interface order
//   AutoBusSignature("IDataSetKO*")                      // "o"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// A property that can be read and written is one row: the read accessor
// comes first in the interface, the write accessor right after it.
enum TAutoMemberKind : uint8_t { kMethod, kRead, kReadWrite };

struct TAutoClass {
  const char* Name;        // "ZavekApp"; the programmatic id is "ZAVEK." + Name
  const char* Clsid;
  const char* Interface;   // its one (default) interface
  const char* Iid;
  const char* Implementer;
  const char* InterfaceHelp;  // empty where the library has none
  const char* ClassHelp;
};

struct TAutoEnum {
  const char* Name;
  const char* Guid;
  const char* Help;
  const char* Values;  // "name=value,name=value"
};

struct TAutoMember {
  const char* Interface;
  int32_t DispID;
  const char* Name;
  TAutoMemberKind Kind;
  // The arguments as "type Name; type Name = default"; for an indexed
  // property, its index arguments.
  const char* Args;
  // The type of the result (or of the property); empty for none.
  const char* Result;
  // The result is the member's own return value, not an out parameter, and
  // the member reports no failure.
  bool ReturnsDirectly;
};

// One argument of a member, parsed from its Args text.
struct TAutoArg {
  std::string Type;       // "BSTR", "VARIANT_BOOL", "NewSessionParams" ...
  std::string Name;
  std::string Signature;  // the bus type: "s", "b", "i", "x"
  bool Optional = false;
  std::string Default;
};

std::span<const TAutoClass> AutoClasses();
std::span<const TAutoEnum> AutoEnums();
std::span<const TAutoMember> AutoMembers();

const TAutoClass* FindAutoClass(std::string_view name);
const TAutoClass* FindAutoInterface(std::string_view interfaceName);
// The rows of one interface, in interface order.
std::vector<const TAutoMember*> AutoMembersOf(std::string_view interfaceName);
const TAutoMember* FindAutoMember(std::string_view interfaceName, std::string_view member);

// The bus type of a type of the library: "s" for BSTR, "b" for VARIANT_BOOL,
// "i" for long, int and the enumerations, "x" for __int64, "o" for an
// interface pointer, "(sis)" for FixedErrorSQL; empty for an unknown type.
std::string AutoBusSignature(std::string_view libraryType);
std::vector<TAutoArg> AutoMemberArgs(const TAutoMember& member);
// Whether the member is an indexed property, published as a method of its
// name (and, when writable, "Set" + its name).
inline bool AutoIsIndexed(const TAutoMember& m) { return m.Kind != kMethod && m.Args[0] != '\0'; }
// A property without index: a bus property.
inline bool AutoIsBusProperty(const TAutoMember& m) { return m.Kind != kMethod && m.Args[0] == '\0'; }

// The bus names of the library.
inline constexpr const char* kAutoBusPrefix = "org.zavek.ZAVEK.";
inline constexpr const char* kAutoServiceName = "org.zavek.ZAVEK";
inline constexpr const char* kAutoErrorFailed = "org.zavek.ZAVEK.Error.Failed";
inline constexpr const char* kAutoClassFactory = "org.zavek.ZAVEK.ClassFactory";
inline constexpr const char* kAutoRootPath = "/ZavekApp";
// The environment variable that tells a server started by a class factory
// the bus name of the one client it serves.
inline constexpr const char* kAutoServedClientVariable = "ZAVEK_AUTOMATION_CLIENT";
inline constexpr const char* kAutoLibraryName = "ZAVEK";
inline constexpr const char* kAutoLibraryId = "{7F808FBD-CDFE-4313-AC33-1094C3B0A078}";
// The record FixedErrorSQL.
inline constexpr const char* kAutoRecordGuid = "{54D98111-2E45-46D2-9811-7A4C227BDEF6}";
inline constexpr const char* kAutoRecordHelp = "Структура для хранения ошибок работы с БД";

}  // namespace zavek
