#pragma once
// The tree of named nodes with named parameters: the in-memory form of every
// Sy XML and binary file, and the keyed store of the event subscriptions and
// the class registry.
//
// Node and parameter names are UTF-8 and compare without regard to the case
// of ASCII letters; other characters must match exactly. Names need not be
// unique: lookups by name find the first match.
//
// Nodes are reference counted. A parent holds its children; a child's link
// to its parent does not count (the tree is released when its root is), and
// a child that outlives its parent answers no parent. Navigation returns
// borrowed references, valid while the node stays in the tree; take a
// TSyRef to keep a node beyond that.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/Sy/SyValue.h"

namespace zavek {

// A counted reference to a node.
template <class T>
class TSyRef {
 public:
  TSyRef() noexcept = default;
  TSyRef(T* p) noexcept : FPtr(p) {  // NOLINT: a node converts to a reference
    if (FPtr) FPtr->AddRef();
  }
  TSyRef(const TSyRef& o) noexcept : TSyRef(o.FPtr) {}
  TSyRef(TSyRef&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
  template <class U>
  TSyRef(const TSyRef<U>& o) noexcept : TSyRef(o.get()) {}  // NOLINT: derived to base
  ~TSyRef() { reset(); }
  TSyRef& operator=(TSyRef o) noexcept {
    std::swap(FPtr, o.FPtr);
    return *this;
  }
  void reset() noexcept {
    if (T* p = std::exchange(FPtr, nullptr)) p->Release();
  }
  T* get() const noexcept { return FPtr; }
  T* operator->() const noexcept { return FPtr; }
  T& operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

 private:
  T* FPtr = nullptr;
};

class ISyTreeNode {
 public:
  virtual void AddRef() noexcept = 0;
  virtual void Release() noexcept = 0;

  virtual const std::string& GetName() const = 0;
  virtual void SetName(std::string_view Name) = 0;
  virtual ISyTreeNode* GetParent() const = 0;
  virtual int GetNodesCount() const = 0;
  virtual ISyTreeNode& GetNode(int Index) const = 0;
  // The first child with the name; a new child when there is none.
  virtual ISyTreeNode& GetNodeByName(std::string_view Name) = 0;
  virtual int GetNodeIndex(std::string_view Name) const = 0;
  virtual int GetParamsCount() const = 0;
  virtual const std::string& GetParamName(int Index) const = 0;
  virtual TSyValue GetParamValue(int Index) const = 0;
  // The stored value itself, for readers that need no copy.
  virtual const TSyValue& GetParamValueRef(int Index) const = 0;
  // An empty value deletes the parameter.
  virtual void SetParamValue(int Index, TSyValue Value) = 0;
  // Raises ESyException "Parameter "%s" is not found" when there is none.
  virtual TSyValue GetParamValueByName(std::string_view Name) const = 0;
  // Adds the parameter when it is missing (an empty value adds nothing),
  // otherwise sets the first match (an empty value deletes it).
  virtual void SetParamValueByName(std::string_view Name, TSyValue Value) = 0;
  virtual int GetParamIndex(std::string_view Name) const = 0;
  virtual ISyTreeNode& AddNode(std::string_view Name) = 0;
  virtual void DeleteNode(int Index) = 0;
  // Raise ESyException "Node "%s" is not found" when there is no such child.
  virtual void DeleteNode(std::string_view Name) = 0;
  virtual void DeleteNode(const ISyTreeNode& Node) = 0;
  virtual void ClearNodes() = 0;
  virtual bool NodeExists(std::string_view Name) const = 0;
  // A deep copy of the source's parameters and children (name and parent stay).
  virtual void Assign(const ISyTreeNode& Source) = 0;
  // Appends the parameter; an empty value adds nothing.
  virtual void AddParam(std::string_view Name, TSyValue Value) = 0;
  virtual void AddBinaryParam(std::string_view Name, const void* Ptr, int32_t Size, bool ByReference) = 0;
  // Appends a text parameter of the value kind Kind (varUString or varOleStr
  // for UTF-8, varString for windows-1251 bytes), an empty text included,
  // exactly as AddParam of that value would: a node that writes its bytes
  // straight away needs no value made and freed for each text saved.
  virtual void AddTextParam(std::string_view Name, std::string_view Text, TSyVarType Kind) {
    AddParam(Name, TSyValue::TextAs(TSyValue::FromText(std::string(Text)), Kind));
  }
  virtual void DeleteParam(int Index) = 0;
  // Raises ESyException "Parameter "%s" is not found" when there is none.
  virtual void DeleteParam(std::string_view Name) = 0;
  virtual void ClearParams() = 0;
  virtual bool ParamExists(std::string_view Name) const = 0;
  // Children and parameters; the node keeps its name and parent.
  virtual void Clear() = 0;

  const std::string& Name() const { return GetName(); }
  ISyTreeNode* Parent() const { return GetParent(); }
  int NodesCount() const { return GetNodesCount(); }
  int ParamsCount() const { return GetParamsCount(); }

 protected:
  virtual ~ISyTreeNode() = default;
};

using TSyNodeRef = TSyRef<ISyTreeNode>;

// The lookups, deletions by name and copies, on top of the primitive
// operations a concrete node provides.
class TSyCustomTreeNode : public ISyTreeNode {
 public:
  void AddRef() noexcept override { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept override {
    if (FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  ISyTreeNode& GetNodeByName(std::string_view Name) override;
  int GetNodeIndex(std::string_view Name) const override;
  TSyValue GetParamValueByName(std::string_view Name) const override;
  void SetParamValueByName(std::string_view Name, TSyValue Value) override;
  int GetParamIndex(std::string_view Name) const override;
  using ISyTreeNode::DeleteNode;
  void DeleteNode(std::string_view Name) override;
  void DeleteNode(const ISyTreeNode& Node) override;
  void ClearNodes() override;
  bool NodeExists(std::string_view Name) const override { return GetNodeIndex(Name) >= 0; }
  void Assign(const ISyTreeNode& Source) override;
  void AddBinaryParam(std::string_view Name, const void* Ptr, int32_t Size, bool ByReference) override;
  using ISyTreeNode::DeleteParam;
  void DeleteParam(std::string_view Name) override;
  void ClearParams() override;
  bool ParamExists(std::string_view Name) const override { return GetParamIndex(Name) >= 0; }
  void Clear() override;

 protected:
  ~TSyCustomTreeNode() override = default;

 private:
  std::atomic<int> FRefCount{0};
};

class TSyTreeNode final : public TSyCustomTreeNode {
 public:
  // A root node (the name may be empty).
  static TSyRef<TSyTreeNode> Create(std::string_view Name = {});

  const std::string& GetName() const override { return FName; }
  void SetName(std::string_view Name) override { FName.assign(Name); }
  ISyTreeNode* GetParent() const override { return FParent; }
  int GetNodesCount() const override { return static_cast<int>(FNodesList.size()); }
  ISyTreeNode& GetNode(int Index) const override;
  int GetParamsCount() const override { return static_cast<int>(FParamsList.size()); }
  const std::string& GetParamName(int Index) const override;
  TSyValue GetParamValue(int Index) const override { return GetParamValueRef(Index); }
  const TSyValue& GetParamValueRef(int Index) const override;
  void SetParamValue(int Index, TSyValue Value) override;
  TSyTreeNode& AddNode(std::string_view Name) override;
  using TSyCustomTreeNode::DeleteNode;
  void DeleteNode(int Index) override;
  void AddParam(std::string_view Name, TSyValue Value) override;
  using TSyCustomTreeNode::DeleteParam;
  void DeleteParam(int Index) override;
  // As deleting one by one from the last, without the checks and calls per
  // entry: a copy builds and drops a whole tree of the project.
  void ClearNodes() override;
  void ClearParams() override { FParamsList.clear(); }

  // Direct access for the serialisers' loops.
  TSyTreeNode& Child(int Index) const { return *FNodesList[static_cast<size_t>(Index)]; }
  const std::string& ParamName(int Index) const { return FParamsList[static_cast<size_t>(Index)].Name; }
  const TSyValue& ParamValue(int Index) const { return FParamsList[static_cast<size_t>(Index)].Value; }
  // Moves Source's children and parameters to the end of this node's; Source
  // (which must not be this node or one of its ancestors) is left empty.
  void TakeContent(TSyTreeNode& Source);

 private:
  struct TParamRec {
    TParamRec(std::string&& name, TSyValue&& value) : Name(std::move(name)), Value(std::move(value)) {}
    std::string Name;
    TSyValue Value;
  };

  explicit TSyTreeNode(std::string_view Name) : FName(Name) {}
  ~TSyTreeNode() override;

  std::string FName;
  TSyTreeNode* FParent = nullptr;
  std::vector<TSyRef<TSyTreeNode>> FNodesList;
  std::vector<TParamRec> FParamsList;
};

// Replaces Target's parameters and children with those of Built (a tree
// built aside, left empty), so that a reader that fails never leaves a
// half-built tree in Target.
void SyReplaceContent(ISyTreeNode& Target, TSyTreeNode& Built);

}  // namespace zavek
