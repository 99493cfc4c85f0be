/*
 * Answers requests that name an object by path, an interface and a member. Resolve finds the
 * object and checks the interface, the type library gives the member's row, the object gives its
 * handler, and Invoke runs that handler. A stage that fails ends the request with its own status,
 * so no handler sees arguments that do not fit the row. FByPath and FPathOf change together under
 * FPathsLock, and GetOnAnyThread is the entry for threads other than the main one.
 */
#include "automation/core/AutoServer.h"

#include <exception>

namespace zavek {
namespace {

TAutoReply AutoReplyOf(TAutoStatus status, std::string message = {}) {
  TAutoReply r;
  r.Status = status;
  r.Message = std::move(message);
  return r;
}

// A value decoded from the bus for an argument of that type.
TAutoValue AutoDefaultOf(const TAutoArg& a) {
  // The stored type matters, since a handler reads the value back by type: "x" must give int64_t
  // and the last line int32_t. An empty numeric default means 0; other numeric defaults must be
  // decimal text, as std::stoll and std::stoi throw on anything else.
  if (a.Signature == "s") return a.Default;
  if (a.Signature == "b") return a.Default == "True";
  if (a.Signature == "x") return int64_t{a.Default.empty() ? 0 : std::stoll(a.Default)};
  return int32_t{a.Default.empty() ? 0 : std::stoi(a.Default)};
}

}  // namespace

// Works from the front, so only trailing arguments can be missing. AddFile declares "s", "b" and
// an optional "s": a call with two arguments gets an empty string as its third, a call with one
// fails at the second.
bool AutoCheckArgs(const std::vector<TAutoArg>& declared, TAutoArgs& args) {
  if (args.size() > declared.size()) return false;
  for (size_t i = 0; i < declared.size(); ++i) {
    if (i >= args.size()) {
      if (!declared[i].Optional) return false;
      args.push_back(AutoDefaultOf(declared[i]));
      continue;
    }
    if (AutoValueSignature(args[i]) != declared[i].Signature) return false;
  }
  return true;
}

TAutoServer::TAutoServer(TRootMaker makeRoot) : FMakeRoot(std::move(makeRoot)) {}

// Turns "org.zavek.ZAVEK.IDataSet" into "IDataSet". The result is a view into the caller's text,
// so it must not outlive that text.
std::string_view TAutoServer::LibraryInterface(std::string_view busInterface) {
  std::string_view prefix = kAutoBusPrefix;
  if (busInterface.substr(0, prefix.size()) != prefix) return {};
  std::string_view name = busInterface.substr(prefix.size());
  return FindAutoInterface(name) ? name : std::string_view();
}

// If the maker throws, FRoot stays empty and the next call tries again. The maker runs before the
// lock is taken, so a reader on another thread does not wait for it. Entering the root in FPathOf
// makes PathOf answer with the fixed path, not a numbered one.
TAutoObjectPtr TAutoServer::Root() {
  if (!FRoot) {
    FRoot = FMakeRoot();
    std::lock_guard lock(FPathsLock);
    FByPath[kAutoRootPath] = FRoot;
    FPathOf[FRoot.get()] = kAutoRootPath;
  }
  return FRoot;
}

// Numbers run per class: two DataSet objects get "/obj/DataSet/1" and "/obj/DataSet/2", and the
// first FileInfo still gets "/obj/FileInfo/1". Keying FPathOf by raw address works because FByPath
// holds the object, so its address cannot pass to another one while it is registered.
std::string TAutoServer::PathOf(const TAutoObjectPtr& object) {
  if (!object) return "/";
  if (auto it = FPathOf.find(object.get()); it != FPathOf.end()) return it->second;
  std::string cls = object->Class().Name;
  std::string path = "/obj/" + cls + "/" + std::to_string(++FNextNumber[cls]);
  std::lock_guard lock(FPathsLock);
  FByPath[path] = object;
  FPathOf[object.get()] = path;
  return path;
}

bool TAutoServer::Knows(std::string_view path) const {
  if (path == kAutoRootPath) return true;
  auto it = FByPath.find(path);
  // A dropped object counts as unknown, but its entry stays until ObjectAt meets it, since this
  // method changes nothing.
  return it != FByPath.end() && !it->second->Dropped();
}

TAutoObjectPtr TAutoServer::ObjectAt(std::string_view path) {
  if (path == kAutoRootPath) return Root();
  auto it = FByPath.find(path);
  if (it == FByPath.end()) return nullptr;
  if (it->second->Dropped()) {
    // A dropped object is forgotten for good: its path is never reused, as
    // numbers only grow.
    std::lock_guard lock(FPathsLock);
    // This erase comes first because its key is read through the iterator that the next line
    // invalidates.
    FPathOf.erase(it->second.get());
    FByPath.erase(it);
    return nullptr;
  }
  return it->second;
}

// On asOk the caller's pointer holds the object for the rest of the request, even if the member it
// runs drops it. An interface outside the library becomes an empty name here and so ends as
// asUnknownInterface.
TAutoReply TAutoServer::Resolve(std::string_view path, std::string_view busInterface, TAutoObjectPtr& object) {
  try {
    object = ObjectAt(path);
  } catch (const std::exception& e) {
    // The application object could not be made: the client hears why.
    return AutoReplyOf(asFailed, e.what());
  }
  if (!object) return AutoReplyOf(asUnknownObject, "Нет объекта " + std::string(path));
  std::string_view name = LibraryInterface(busInterface);
  if (name != object->Class().Interface)
    return AutoReplyOf(asUnknownInterface, "Объект " + std::string(path) + " не реализует " + std::string(busInterface));
  return {};
}

// Runs the body before returning, which is why callers may capture their locals by reference. With
// returnsDirectly an exception gives asOk and the value false, so the client sees an ordinary
// negative answer.
TAutoReply TAutoServer::Invoke(const std::function<TAutoValue()>& body, bool returnsDirectly) {
  TAutoReply r;
  try {
    r.Value = body();
  } catch (const std::exception& e) {
    if (returnsDirectly) {
      r.Value = false;  // members that answer directly report no failure
      return r;
    }
    return AutoReplyOf(asFailed, e.what());
  }
  return r;
}

TAutoReply TAutoServer::Call(std::string_view path, std::string_view busInterface, std::string_view member,
                             const TAutoArgs& args) {
  TAutoObjectPtr object;
  if (TAutoReply r = Resolve(path, busInterface, object); r.Status != asOk) return r;
  const char* iface = object->Class().Interface;
  const TAutoMember* row = FindAutoMember(iface, member);
  bool setter = false;
  // The exact name is tried first, so real methods such as SetBaseDTFormat are not taken for
  // setters. "SetTablePostfix" has no row, but "TablePostfix" is writable and indexed, so it
  // becomes a setter call; "SetOutDirect" is refused because OutDirect has no index.
  if (!row && member.substr(0, 3) == "Set") {
    row = FindAutoMember(iface, member.substr(3));
    setter = row && row->Kind == kReadWrite && AutoIsIndexed(*row);
    if (!setter) row = nullptr;
  }
  if (!row || AutoIsBusProperty(*row)) return AutoReplyOf(asUnknownMember, "Нет метода " + std::string(member));
  const TAutoObject::THandler* h = object->Handler(row->Name);
  std::vector<TAutoArg> declared = AutoMemberArgs(*row);
  // A copy, because the check may append defaults and the setter path removes the last element.
  TAutoArgs checked = args;
  if (setter) {
    TAutoArg value;
    value.Type = row->Result;
    value.Name = "Value";
    value.Signature = AutoBusSignature(row->Result);
    declared.push_back(value);
  }
  if (!AutoCheckArgs(declared, checked)) return AutoReplyOf(asInvalidArgs, "Неверные аргументы " + std::string(member));
  if (setter) {
    if (!h || !h->Set) return AutoReplyOf(asUnknownMember, "Нет метода " + std::string(member));
    // For SetTablePostfix(2, "x") the checked list is {2, "x"}: "x" is taken off as the value and
    // the handler's Set receives {2} as the index.
    TAutoValue value = checked.back();
    checked.pop_back();
    return Invoke([&] { h->Set(checked, value); return TAutoValue(); }, false);
  }
  if (row->Kind != kMethod) {
    if (!h || !h->Get) return AutoReplyOf(asUnknownMember, "Нет метода " + std::string(member));
    return Invoke([&] { return h->Get(checked); }, false);
  }
  if (!h || !h->Call) return AutoReplyOf(asUnknownMember, "Нет метода " + std::string(member));
  return Invoke([&] { return h->Call(checked); }, row->ReturnsDirectly);
}

TAutoReply TAutoServer::Get(std::string_view path, std::string_view busInterface, std::string_view property) {
  TAutoObjectPtr object;
  if (TAutoReply r = Resolve(path, busInterface, object); r.Status != asOk) return r;
  const TAutoMember* row = FindAutoMember(object->Class().Interface, property);
  if (!row || !AutoIsBusProperty(*row)) return AutoReplyOf(asUnknownMember, "Нет свойства " + std::string(property));
  const TAutoObject::THandler* h = object->Handler(row->Name);
  if (!h || !h->Get) return AutoReplyOf(asUnknownMember, "Нет свойства " + std::string(property));
  return Invoke([&] { return h->Get({}); }, false);
}

bool TAutoServer::GetOnAnyThread(std::string_view path, std::string_view busInterface, std::string_view property,
                                 TAutoReply& out) {
  // The lock is held over the read, so the object cannot go meanwhile, and
  // its last reference is never let go on this thread.
  std::lock_guard lock(FPathsLock);
  // Looks in the map and not through ObjectAt, so this thread neither makes the root nor erases a
  // dropped object. A root not made yet gives false.
  auto it = FByPath.find(path);
  if (it == FByPath.end() || it->second->Dropped()) return false;
  const TAutoObject& object = *it->second;
  if (LibraryInterface(busInterface) != object.Class().Interface) return false;
  const TAutoMember* row = FindAutoMember(object.Class().Interface, property);
  if (!row || !AutoIsBusProperty(*row)) return false;
  const TAutoObject::THandler* h = object.Handler(row->Name);
  if (!h || !h->Get || !h->AnyThread) return false;
  // A getter that throws still counts as answered: out holds asFailed and the result is true. On
  // the false returns above, out is left untouched.
  out = Invoke([&] { return h->Get({}); }, false);
  return true;
}

TAutoReply TAutoServer::Set(std::string_view path, std::string_view busInterface, std::string_view property,
                            const TAutoValue& value) {
  TAutoObjectPtr object;
  if (TAutoReply r = Resolve(path, busInterface, object); r.Status != asOk) return r;
  const TAutoMember* row = FindAutoMember(object->Class().Interface, property);
  if (!row || !AutoIsBusProperty(*row)) return AutoReplyOf(asUnknownMember, "Нет свойства " + std::string(property));
  if (row->Kind != kReadWrite) return AutoReplyOf(asReadOnly, "Свойство " + std::string(property) + " только для чтения");
  // Types must match exactly, with no widening: Sess_id is "x" and refuses an int32_t, while
  // WorkMode is an enumeration and takes one.
  if (AutoValueSignature(value) != AutoBusSignature(row->Result))
    return AutoReplyOf(asInvalidArgs, "Неверный тип значения " + std::string(property));
  const TAutoObject::THandler* h = object->Handler(row->Name);
  if (!h || !h->Set) return AutoReplyOf(asUnknownMember, "Нет свойства " + std::string(property));
  return Invoke([&] { h->Set({}, value); return TAutoValue(); }, false);
}

TAutoReply TAutoServer::GetAll(std::string_view path, std::string_view busInterface,
                               std::vector<std::pair<std::string, TAutoValue>>& out) {
  TAutoObjectPtr object;
  if (TAutoReply r = Resolve(path, busInterface, object); r.Status != asOk) return r;
  for (const TAutoMember* row : AutoMembersOf(object->Class().Interface)) {
    if (!AutoIsBusProperty(*row)) continue;
    // A property whose read fails is left out and the others still go through, so the final reply
    // is asOk even when some are missing. Results are appended to whatever out already holds.
    TAutoReply one = Get(path, busInterface, row->Name);
    if (one.Status == asOk) out.emplace_back(row->Name, std::move(one.Value));
  }
  return {};
}

void TAutoServer::SetClassMaker(std::string_view className, TClassMaker maker) {
  FClassMakers[std::string(className)] = std::move(maker);
}

TAutoReply TAutoServer::CreateObject(std::string_view progId) {
  std::string_view lib = kAutoLibraryName;
  // The length test comes first so that the index of the dot is in range. "ZAVEK.DataSet" yields
  // "DataSet", while "ZAVEK." has nothing after the dot and is refused.
  if (progId.size() <= lib.size() + 1 || progId.substr(0, lib.size()) != lib || progId[lib.size()] != '.')
    return AutoReplyOf(asFailed, "Неизвестный класс " + std::string(progId));
  std::string_view name = progId.substr(lib.size() + 1);
  const TAutoClass* cls = FindAutoClass(name);
  if (!cls) return AutoReplyOf(asFailed, "Неизвестный класс " + std::string(progId));
  TAutoReply r;
  // The application class leads to the shared root, so repeated requests give the same object. The
  // reply carries the object itself; a path for a newly made object of another class comes from
  // PathOf.
  if (name == FindAutoInterface("IZavekApp")->Name) return Invoke([&] { return TAutoValue(Root()); }, false);
  auto it = FClassMakers.find(name);
  if (it == FClassMakers.end()) return AutoReplyOf(asFailed, "Класс " + std::string(progId) + " недоступен в этой сборке программы.");
  return Invoke([&] { return TAutoValue(it->second()); }, false);
}

}  // namespace zavek
