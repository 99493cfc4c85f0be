#pragma once
// The dispatcher between a transport and the automation objects: it names
// objects by path, finds a call's member row, checks the arguments against
// the row's types and turns a failure into a reply. It knows no bus; the
// D-Bus face hands it the interface, member and decoded arguments of each
// message and encodes its reply.
//
//   TAutoServer server([] { return MakeZavekApp(); });
//   TAutoReply r = server.Get("/ZavekApp", "org.zavek.ZAVEK.IZavekApp", "Status");
//   if (r.Status == asOk) ... std::get<int32_t>(r.Value)
//
// Names of the bus: the interface "IName" is "org.zavek.ZAVEK.IName"; a
// property without index is a bus property; an indexed property is a
// method of its name, and a writable one also "Set" + its name with the
// index first and the value last. The application object lives at
// "/ZavekApp", every other object at "/obj/<Class>/<n>", null is "/".
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "automation/core/AutoObject.h"
#include "platform/Mutex.h"

namespace zavek {

enum TAutoStatus : uint8_t {
  asOk,
  asFailed,           // the member failed: Message holds its text
  asInvalidArgs,      // arguments of the wrong number or types
  asUnknownObject,
  asUnknownInterface,
  asUnknownMember,
  asReadOnly,
};

struct TAutoReply {
  TAutoStatus Status = asOk;
  TAutoValue Value;
  std::string Message;
};

class TAutoServer {
 public:
  using TRootMaker = std::function<TAutoObjectPtr()>;
  // makeRoot: creates the application object on the first call that needs
  // it, so a process started for a client holds none before.
  explicit TAutoServer(TRootMaker makeRoot);

  TAutoReply Call(std::string_view path, std::string_view interfaceName, std::string_view member,
                  const TAutoArgs& args);
  TAutoReply Get(std::string_view path, std::string_view interfaceName, std::string_view property);
  TAutoReply Set(std::string_view path, std::string_view interfaceName, std::string_view property,
                 const TAutoValue& value);
  // Any thread: the property read when its getter reads only state safe
  // from any thread (OnGetAnyThread) and the object is registered already;
  // false otherwise, and the read goes to the main thread as every other
  // call does.
  bool GetOnAnyThread(std::string_view path, std::string_view interfaceName, std::string_view property,
                      TAutoReply& out);
  // Every bus property of the object's interface that reads without failure.
  TAutoReply GetAll(std::string_view path, std::string_view interfaceName,
                    std::vector<std::pair<std::string, TAutoValue>>& out);
  // "ZAVEK.<Class>" to the object's path: the application class gives the
  // root object, any other class a new object of its own.
  TAutoReply CreateObject(std::string_view progId);

  // The path of an object, registering it on first sight; "/" for null.
  std::string PathOf(const TAutoObjectPtr& object);
  // The live object at a path (the root made on demand), or null.
  TAutoObjectPtr ObjectAt(std::string_view path);
  // Whether the path names a live object without making the root.
  bool Knows(std::string_view path) const;
  bool RootMade() const { return static_cast<bool>(FRoot); }
  // The bus name of an interface of the library, or empty.
  static std::string_view LibraryInterface(std::string_view busInterface);

  // Makers of the creatable classes other than the application object.
  using TClassMaker = std::function<TAutoObjectPtr()>;
  void SetClassMaker(std::string_view className, TClassMaker maker);

 private:
  TAutoObjectPtr Root();
  TAutoReply Resolve(std::string_view path, std::string_view busInterface, TAutoObjectPtr& object);
  TAutoReply Invoke(const std::function<TAutoValue()>& body, bool returnsDirectly);

  TRootMaker FMakeRoot;
  TAutoObjectPtr FRoot;
  // The main thread alone changes the objects by path, under the lock, and
  // reads them without it; another thread reads them under it.
  mutable TMutex FPathsLock;
  std::map<std::string, TAutoObjectPtr, std::less<>> FByPath;
  std::map<const TAutoObject*, std::string> FPathOf;
  std::map<std::string, int, std::less<>> FNextNumber;
  std::map<std::string, TClassMaker, std::less<>> FClassMakers;
};

// Checks args against the declared arguments; fills a missing optional
// trailing argument with its default. False: InvalidArgs.
bool AutoCheckArgs(const std::vector<TAutoArg>& declared, TAutoArgs& args);

}  // namespace zavek
