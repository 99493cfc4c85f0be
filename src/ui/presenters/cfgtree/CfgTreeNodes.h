#pragma once
// The node store of the CFG tree editor: the tree the model objects build
// through ICfgTree (and shrink through ICfgTreeRemoval), kept compact so
// that a CFG of some hundred thousand values opens quickly. A node holds its
// object, the index of the value it shows and its description (one shared
// copy of every distinct text); cell texts are asked from the object when
// they are painted. An index from object to nodes answers FindNodeOfObject
// without walking the tree.
//
// A node is named by a number from 1 (0 is the invisible root); as a
// TCfgTreeNode the number is the pointer's value. Numbers of removed nodes
// are used again.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "metadata/catalog/MDOErrors.h"  // ICfgTreeRemoval
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TCfgTreeNodes final : public ICfgTree, public ICfgTreeRemoval {
 public:
  using TId = uint32_t;
  static constexpr TId kRoot = 0;

  TCfgTreeNodes();

  static TId IdOf(TCfgTreeNode Node) { return static_cast<TId>(reinterpret_cast<uintptr_t>(Node)); }
  static TCfgTreeNode NodeOf(TId Id) { return reinterpret_cast<TCfgTreeNode>(static_cast<uintptr_t>(Id)); }

  // ICfgTree: a new last child; a null parent is the root.
  TCfgTreeNode AddChild(TCfgTreeNode Parent, const TStateInfo& Info) override;
  // ICfgTreeRemoval: the node with everything under it; its children only.
  void DeleteNode(TCfgTreeNode Node) override;
  void DeleteChildren(TCfgTreeNode Node) override;

  // A node that belongs to no parent yet: a subtree is built under it and
  // then handed to its place with Adopt, so that a view is told of the
  // whole subtree at once.
  TId NewDetached();
  // The children of the detached node become children of the parent at the
  // position (-1: last); the detached node goes.
  void Adopt(TId Detached, TId Parent, int Position);

  void Clear();

  bool Alive(TId Id) const { return Id < FNodes.size() && FNodes[Id].Alive; }
  TId Parent(TId Id) const { return FNodes[Id].Parent; }
  int ChildCount(TId Id) const { return static_cast<int>(FNodes[Id].Kids.size()); }
  TId Child(TId Id, int Index) const { return FNodes[Id].Kids[static_cast<size_t>(Index)]; }
  const std::vector<TId>& Children(TId Id) const { return FNodes[Id].Kids; }
  // The node's position among its siblings, from 0.
  int IndexOf(TId Id) const { return static_cast<int>(FNodes[Id].Pos); }
  // 0 for a top-level node.
  int Level(TId Id) const;
  TCommentedObject* Obj(TId Id) const { return FNodes[Id].Obj; }
  int32_t Index(TId Id) const { return FNodes[Id].Index; }
  const std::string& Descr(TId Id) const { return *FNodes[Id].Descr; }
  // The nodes alive, the root not counted.
  size_t Count() const { return FAlive; }

  // The first node in tree order (parent before children, whether its
  // branch is open or not) that carries the object; kRoot when none does.
  TId FindNodeOfObject(const TCommentedObject* Obj) const;
  // Every node that carries the object, in no particular order.
  std::vector<TId> NodesOf(const TCommentedObject* Obj) const;
  // Whether a comes before b in tree order.
  bool Before(TId A, TId B) const;

  // Called for every node removed, before it goes (the comment pane forgets
  // the node it remembers).
  using TRemoved = void (*)(void* Context, TId Id);
  void SetRemovedHook(TRemoved Hook, void* Context) {
    FRemovedHook = Hook;
    FRemovedContext = Context;
  }

 private:
  static constexpr TId kNoParent = 0xFFFFFFFFu;
  struct TNode {
    TCommentedObject* Obj = nullptr;
    const std::string* Descr = nullptr;
    int32_t Index = 0;
    TId Parent = kNoParent;
    uint32_t Pos = 0;
    TId NextSame = 0;  // the next node of the same object; 0: none
    bool Alive = false;
    std::vector<TId> Kids;
  };

  TId Allocate(TId Parent, const TStateInfo& Info);
  void Forget(TId Id);  // the node and its subtree out of the index, numbers freed
  void Renumber(TId Parent, size_t From);
  const std::string* Intern(const std::string& Text);
  void IndexAdd(TCommentedObject* Obj, TId Id);
  void IndexRemove(TCommentedObject* Obj, TId Id);

  std::vector<TNode> FNodes;
  std::vector<TId> FFree;
  size_t FAlive = 0;
  // Most descriptions are a few hundred catalogue titles repeated once per
  // item: the hash reads the length and both ends only.
  struct TTextHash {
    size_t operator()(const std::string& s) const noexcept;
  };
  std::unordered_set<std::string, TTextHash> FTexts;
  // An object has one node or a handful (an item and its values): the map
  // names the first, each node the next.
  std::unordered_map<const TCommentedObject*, TId> FByObject;
  TRemoved FRemovedHook = nullptr;
  void* FRemovedContext = nullptr;
};

}  // namespace zavek
