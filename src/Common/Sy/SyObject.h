#pragma once
// The root of the persistent model objects: numbered events between objects
// and the text form of object and class references.
//
// An object subscribes to a numbered event of another object and receives it
// as a message through its Dispatch. The bookkeeping lives in two trees per
// object: "Sources" (the events this object listens to) and "Listeners" (who
// listens to this object), one child per event id named by the id in
// decimal, one parameter per partner named by the partner's reference text.
// Destroying an object removes every subscription in both directions.
#include <cstdint>
#include <string>
#include <string_view>

#include "Common/Sy/SyClass.h"
#include "Common/Sy/SyTreeNode.h"

namespace zavek {

// Event ids raised inside the framework.
enum : uint16_t {
  SY_EVENT_ITEM_ADDED = 1,    // a collection's item was added; Param: the item
  SY_EVENT_ITEM_DELETED = 2,  // a collection's item is being deleted; Param: the item
  SY_EVENT_LOADED = 8,        // LoadFromTree finished; Param: 0
  SY_EVENT_SAVED = 9,         // SaveToTree finished; Param: 0
};

struct TSyEventMessage {
  uint32_t Msg;        // the event id
  TSyObject* Sender;   // the object that raised the event
  intptr_t Param;
  int32_t Result = 0;  // not read by the sender
};

class TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  virtual TSyClass ClassType() const { return &ClassInfo; }
  const char* ClassName() const { return ClassType()->Name; }
  bool InheritsFrom(TSyClass Ancestor) const noexcept { return ClassType()->InheritsFrom(Ancestor); }

  TSyObject() = default;
  TSyObject(const TSyObject&) = delete;
  TSyObject& operator=(const TSyObject&) = delete;
  virtual ~TSyObject();

  // The framework version, "1.72".
  static const char* LibVersion() { return "1.72"; }

  // This object starts listening to EventId of EventSource; nothing happens
  // for no source. A second subscription leaves one entry.
  void SubscribeToEvent(TSyObject* EventSource, uint16_t EventId);
  void UnsubscribeFromEvent(TSyObject* EventSource, uint16_t EventId);

  // Receives the events this object listens to. Derived classes handle the
  // ids they know and pass every other message to their base; the root does
  // nothing.
  virtual void Dispatch(TSyEventMessage& Message);

  // The subscription trees, for inspection; nullptr until first needed.
  const ISyTreeNode* Sources() const { return FSources.get(); }
  const ISyTreeNode* Listeners() const { return FListeners.get(); }

 protected:
  // Delivers the event to the listeners subscribed when it is raised, in
  // subscription order. A listener removed meanwhile (unsubscribed or
  // destroyed by an earlier handler) is not called. An error raised by a
  // handler reaches the caller; the remaining listeners are not called.
  void FireEvent(uint16_t EventId, intptr_t Param);

 private:
  TSyRef<TSyTreeNode> FSources;
  TSyRef<TSyTreeNode> FListeners;
};

// "$" and the reference's value in upper-case hexadecimal digits, no leading
// zeros. A key inside the framework's trees; never written to a file.
std::string SyPointerToText(const void* p);
std::string SyObjectToText(const TSyObject* obj);
std::string SyClassToText(TSyClass cls);
// The class whose reference text this is, among the classes the registry
// knows (every class ever registered); nullptr for any other text.
TSyClass SyTextToClass(std::string_view text);

}  // namespace zavek
