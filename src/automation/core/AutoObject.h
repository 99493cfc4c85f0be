#pragma once
// The objects automation clients hold, and the values their members take
// and give. An object is one class of the library; its members are handlers
// registered by name, so the dispatcher finds a member's row in the library
// tables and its code here, and a test can check that every row has code.
//
//   class TCFileInfo : public TAutoObject {
//     TCFileInfo() : TAutoObject("FileInfo") {
//       OnGet("Filename", [this](const TAutoArgs&) { return TAutoValue(Name()); });
//     }
//   };
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/core/AutoTypeLibrary.h"
#include "metadata/cfg/ClassFixedError.h"
#include "platform/Exception.h"

namespace zavek {

class TAutoObject;
using TAutoObjectPtr = std::shared_ptr<TAutoObject>;

// A value crossing the automation boundary: nothing, a Boolean, a 32-bit or
// 64-bit integer, a UTF-8 text, an object (null allowed), an error record.
using TAutoValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string, TAutoObjectPtr, FixedErrorSQL>;
using TAutoArgs = std::vector<TAutoValue>;

// The bus signature of a value ("" for nothing).
std::string AutoValueSignature(const TAutoValue& v);

// A member failure: the client receives its message.
class EAutoFailure : public Exception {
 public:
  using Exception::Exception;
};

// The failure of a member whose work belongs to a part of the program that
// this build does not hold.
[[noreturn]] void RaiseAutoUnavailable(std::string_view member);

class TAutoObject : public std::enable_shared_from_this<TAutoObject> {
 public:
  using TGetter = std::function<TAutoValue(const TAutoArgs& index)>;
  using TSetter = std::function<void(const TAutoArgs& index, const TAutoValue& value)>;
  using TMethod = std::function<TAutoValue(const TAutoArgs& args)>;
  struct THandler {
    std::string Member;
    TGetter Get;
    TSetter Set;
    TMethod Call;
    // Get reads only what any thread may read (an atomic the run keeps): a
    // transport may answer it on its own thread, beside the main thread.
    bool AnyThread = false;
  };

  // className: a class of the library ("LogicControl"); an unknown name
  // raises, so a wrapper cannot exist outside the contract.
  explicit TAutoObject(std::string_view className);
  virtual ~TAutoObject() = default;
  TAutoObject(const TAutoObject&) = delete;
  TAutoObject& operator=(const TAutoObject&) = delete;

  const TAutoClass& Class() const { return *FClass; }
  const THandler* Handler(std::string_view member) const;
  const std::vector<THandler>& Handlers() const { return FHandlers; }

  // An object its owner has let go (the session objects at a new session):
  // clients that still hold its path are told it no longer exists.
  void Drop() { FDropped = true; }
  bool Dropped() const { return FDropped.load(); }

 protected:
  void OnGet(std::string_view member, TGetter get);
  // A getter of a property that is no object, reading only state safe from
  // any thread; it may be called on a transport's thread while the main
  // thread runs something else.
  void OnGetAnyThread(std::string_view member, TGetter get);
  void OnSet(std::string_view member, TSetter set);
  void OnCall(std::string_view member, TMethod call);
  // Every member of the interface without code of its own fails as not
  // available in this build; wrappers call it last.
  void UnavailableRest();

 private:
  THandler& Slot(std::string_view member);

  const TAutoClass* FClass;
  std::vector<THandler> FHandlers;
  std::atomic<bool> FDropped{false};
};

// Typed reads of arguments checked by the dispatcher.
inline const std::string& AutoText(const TAutoValue& v) { return std::get<std::string>(v); }
inline bool AutoBool(const TAutoValue& v) { return std::get<bool>(v); }
inline int32_t AutoInt(const TAutoValue& v) { return std::get<int32_t>(v); }
inline int64_t AutoInt64(const TAutoValue& v) { return std::get<int64_t>(v); }

}  // namespace zavek
