#pragma once
// The property streams' own sorted containers. A value pack is an ordered
// multiset kept as a red-black tree whose nodes also count their subtree, so
// that it is walked in order and addressed by position in logarithmic time.
// Nodes come from a block heap released as a whole: a pack of many small
// values costs few allocations and is freed in one step.
//
// A pack class gives the payload's size, its order and how a payload is
// copied into a node; equal values are kept, a later one after the earlier.
// Every change raises the change notification at once, or once at the
// outermost EndUpdate when it happens inside BeginUpdate/EndUpdate.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Common/propstream/LocalHeap.h"
#include "platform/Exception.h"

namespace zavek {

// A node: links, the size of its subtree and its colour; the payload follows
// at PackNodeHeader bytes.
struct TPackNodeRec {
  TPackNodeRec* Parent;
  TPackNodeRec* Left;
  TPackNodeRec* Right;
  int32_t Size;  // nodes in the subtree rooted here; 0 for the end node
  uint8_t Red;
};
using TPackNode = TPackNodeRec*;
inline constexpr int32_t PackNodeHeader = 32;
static_assert(sizeof(TPackNodeRec) <= PackNodeHeader);

class TValuePack {
 public:
  TValuePack();
  virtual ~TValuePack();
  TValuePack(const TValuePack&) = delete;
  TValuePack& operator=(const TValuePack&) = delete;

  int32_t Count() const { return FCount; }
  void BeginUpdate();
  // Raises "Метод EndUpdate нельзя вызывать без..." without a matching BeginUpdate.
  void EndUpdate();
  virtual void Clear();

  // The node at a position in ascending order; "Недопустимый номер элемента
  // в дереве" outside 0..Count-1.
  TPackNode GetNodes(int32_t index) const;
  void Delete(int32_t index) { DeleteNode(GetNodes(index)); }
  // Nothing for no node; refused while an enumeration runs.
  void DeleteNode(TPackNode node);
  TPackNode FirstNode() const;
  TPackNode LastNode() const;
  TPackNode NextNode(TPackNode node) const;
  TPackNode PrevNode(TPackNode node) const;
  // -1 for no node.
  int32_t NodeIndex(TPackNode node) const;
  bool HasNode(TPackNode node) const;

  std::function<void(TValuePack& sender)> OnChange;

 protected:
  virtual int32_t PayloadSize() const = 0;
  // Negative, zero or positive, as a compares to b (both payloads).
  virtual int ComparePayload(const void* a, const void* b) const = 0;
  // Builds the payload at dst from src (zero-filled memory at dst).
  virtual void CopyPayload(void* dst, const void* src) = 0;
  // The payload of a node that leaves the tree.
  virtual void ReleasePayload(void*) {}
  // The payload of a node whose value was copied elsewhere.
  virtual void ClearMovedPayload(void*) {}
  virtual void Changed();

  static void* Payload(TPackNode node) { return reinterpret_cast<std::byte*>(node) + PackNodeHeader; }
  // Inserts a copy of value after every equal one.
  TPackNode InsertPayload(const void* value);
  // The first node met on the way down that compares equal; null for none.
  TPackNode FindPayload(const void* value) const;
  bool IsEnd(TPackNode node) const { return node == &FEnd; }
  TPackNode Root() const { return FRoot; }
  // Runs f with the enumeration depth raised, restored also on an exception.
  template <class F>
  void WhileEnumerating(F&& f);

 private:
  void RotateLeft(TPackNode x);
  void RotateRight(TPackNode x);
  void InsertFixup(TPackNode z);
  void DeleteFixup(TPackNode x);
  TPackNode Minimum(TPackNode x) const;
  TPackNode Maximum(TPackNode x) const;
  void ResetEnd();

  // The end node of this pack: black, size 0; every empty link points to it.
  // Each pack has its own, so packs on different threads never share a write.
  TPackNodeRec FEnd{};
  TLocalHeap FHeap;
  TPackNode FRoot;
  int32_t FCount = 0;
  int32_t FUpdateCount = 0;
  bool FChanged = false;
  int32_t FEnumerating = 0;
};

// A pack whose payloads need releasing: Clear releases every payload in
// order first. A derived class whose payloads need it calls Clear in its own
// destructor, while its release operation still exists.
class TComplexDataTree : public TValuePack {
 public:
  void Clear() override;
};

template <class F>
void TValuePack::WhileEnumerating(F&& f) {
  ++FEnumerating;
  try {
    f();
  } catch (...) {
    --FEnumerating;
    throw;
  }
  --FEnumerating;
}

}  // namespace zavek
