#include "Common/SyObject.h"

#include <charconv>
#include <vector>

#include "platform/AsciiCase.h"

namespace zavek {
namespace {

constexpr const char* kSourcesName = "Sources";
constexpr const char* kListenersName = "Listeners";

std::string EventName(uint16_t id) { return std::to_string(id); }

TSyValue ObjectValue(const TSyObject* obj) { return TSyValue::FromInt64(reinterpret_cast<intptr_t>(obj)); }
TSyObject* ValueObject(const TSyValue& v) { return reinterpret_cast<TSyObject*>(static_cast<intptr_t>(v.RawInt())); }

bool ParseEventId(const std::string& name, uint16_t& id) {
  auto res = std::from_chars(name.data(), name.data() + name.size(), id);
  return res.ec == std::errc() && res.ptr == name.data() + name.size();
}

}  // namespace

constinit const TSyClassInfo TSyObject::ClassInfo{"TSyObject", nullptr, &SyConstruct<TSyObject>, {}, {}};

std::string SyPointerToText(const void* p) {
  char buf[2 + 2 * sizeof(void*)];
  buf[0] = '$';
  auto res = std::to_chars(buf + 1, buf + sizeof buf, reinterpret_cast<uintptr_t>(p), 16);
  AsciiUpperInPlace(buf + 1, static_cast<size_t>(res.ptr - (buf + 1)));  // hexadecimal digits only
  return std::string(buf, res.ptr);
}

std::string SyObjectToText(const TSyObject* obj) { return SyPointerToText(obj); }
std::string SyClassToText(TSyClass cls) { return SyPointerToText(cls); }

TSyObject::~TSyObject() {
  // Both directions, so that no partner keeps pointing at this object.
  if (FSources) {
    for (int e = 0; e < FSources->GetNodesCount(); ++e) {
      TSyTreeNode& node = FSources->Child(e);
      uint16_t id;
      if (!ParseEventId(node.GetName(), id)) continue;
      for (int i = node.GetParamsCount() - 1; i >= 0; --i) {
        if (i >= node.GetParamsCount()) continue;
        UnsubscribeFromEvent(ValueObject(node.ParamValue(i)), id);
      }
    }
  }
  if (FListeners) {
    for (int e = 0; e < FListeners->GetNodesCount(); ++e) {
      TSyTreeNode& node = FListeners->Child(e);
      uint16_t id;
      if (!ParseEventId(node.GetName(), id)) continue;
      for (int i = node.GetParamsCount() - 1; i >= 0; --i) {
        if (i >= node.GetParamsCount()) continue;
        ValueObject(node.ParamValue(i))->UnsubscribeFromEvent(this, id);
      }
    }
  }
  if (FSources) FSources->Clear();
  if (FListeners) FListeners->Clear();
}

void TSyObject::SubscribeToEvent(TSyObject* EventSource, uint16_t EventId) {
  if (!EventSource) return;
  const std::string id = EventName(EventId);
  if (!FSources) FSources = TSyTreeNode::Create(kSourcesName);
  FSources->GetNodeByName(id).SetParamValueByName(SyObjectToText(EventSource), ObjectValue(EventSource));
  if (!EventSource->FListeners) EventSource->FListeners = TSyTreeNode::Create(kListenersName);
  EventSource->FListeners->GetNodeByName(id).SetParamValueByName(SyObjectToText(this), ObjectValue(this));
}

void TSyObject::UnsubscribeFromEvent(TSyObject* EventSource, uint16_t EventId) {
  if (!EventSource || !FSources) return;
  const std::string id = EventName(EventId);
  ISyTreeNode& mine = FSources->GetNodeByName(id);
  int i = mine.GetParamIndex(SyObjectToText(EventSource));
  if (i >= 0) mine.DeleteParam(i);
  if (EventSource->FListeners) {
    ISyTreeNode& theirs = EventSource->FListeners->GetNodeByName(id);
    int j = theirs.GetParamIndex(SyObjectToText(this));
    if (j >= 0) theirs.DeleteParam(j);
  }
}

void TSyObject::Dispatch(TSyEventMessage&) {}

void TSyObject::FireEvent(uint16_t EventId, intptr_t Param) {
  if (!FListeners) return;
  int e = FListeners->GetNodeIndex(EventName(EventId));
  if (e < 0) return;
  // The event node stays alive through the delivery even if a handler
  // destroys this object; its parameters tell who is still subscribed.
  TSyRef<TSyTreeNode> node(&FListeners->Child(e));
  std::vector<TSyObject*> listeners;
  listeners.reserve(static_cast<size_t>(node->GetParamsCount()));
  for (int i = 0; i < node->GetParamsCount(); ++i) listeners.push_back(ValueObject(node->ParamValue(i)));
  for (TSyObject* listener : listeners) {
    if (!node->ParamExists(SyObjectToText(listener))) continue;
    TSyEventMessage msg{EventId, this, Param, 0};
    listener->Dispatch(msg);
  }
}

}  // namespace zavek
