/*
 * Implements the tree of named nodes in two layers. The custom node builds lookups by name,
 * deletions and deep copies from index-based primitives, and the concrete node supplies those
 * primitives over two vectors, one of counted child references and one of parameters. A parent
 * link is a plain pointer, so the code that adds, removes or moves a child also keeps that link
 * right. Content built aside reaches a live tree through SyReplaceContent, which moves it where
 * the target's type allows and copies it otherwise.
 */
#include "Common/Sy/SyTreeNode.h"

#include "Common/Sy/SyException.h"
#include "Common/Sy/SyObject.h"
#include "platform/AsciiCase.h"
#include "platform/StrFormat.h"

namespace zavek {

void RaiseListIndexError(int index) { throw EListError(StrFormat("List index out of bounds (%d)", index)); }

// ---- TSyCustomTreeNode ----

ISyTreeNode& TSyCustomTreeNode::GetNodeByName(std::string_view Name) {
  // Asking for a missing name changes the tree, so code that only wants to probe uses GetNodeIndex
  // or NodeExists.
  int i = GetNodeIndex(Name);
  return i >= 0 ? GetNode(i) : AddNode(Name);
}

int TSyCustomTreeNode::GetNodeIndex(std::string_view Name) const {
  const int n = GetNodesCount();
  for (int i = 0; i < n; ++i)
    if (AsciiSameText(GetNode(i).GetName(), Name)) return i;
  return -1;
}

TSyValue TSyCustomTreeNode::GetParamValueByName(std::string_view Name) const {
  int i = GetParamIndex(Name);
  // A string_view need not end in a zero byte, hence the explicit length in the format.
  if (i < 0) throw ESyException(StrFormat("Parameter \"%.*s\" is not found", int(Name.size()), Name.data()));
  return GetParamValue(i);
}

// An empty Value removes the first match. If a second parameter bears the same name, later lookups
// then find that one.
void TSyCustomTreeNode::SetParamValueByName(std::string_view Name, TSyValue Value) {
  int i = GetParamIndex(Name);
  if (i < 0)
    AddParam(Name, std::move(Value));
  else
    SetParamValue(i, std::move(Value));
}

int TSyCustomTreeNode::GetParamIndex(std::string_view Name) const {
  const int n = GetParamsCount();
  for (int i = 0; i < n; ++i)
    if (AsciiSameText(GetParamName(i), Name)) return i;
  return -1;
}

void TSyCustomTreeNode::DeleteNode(std::string_view Name) {
  int i = GetNodeIndex(Name);
  if (i < 0) throw ESyException(StrFormat("Node \"%.*s\" is not found", int(Name.size()), Name.data()));
  DeleteNode(i);
}

void TSyCustomTreeNode::DeleteNode(const ISyTreeNode& Node) {
  const int n = GetNodesCount();
  for (int i = 0; i < n; ++i) {
    // Compares addresses, so a sibling of the same name is not mistaken for Node, and a deeper
    // descendant is not found.
    if (&GetNode(i) == &Node) {
      DeleteNode(i);
      // Stops at once: the deletion may have freed Node, and the count taken before the loop no
      // longer holds.
      return;
    }
  }
  throw ESyException(StrFormat("Node \"%s\" is not found", SyPointerToText(&Node).c_str()));
}

void TSyCustomTreeNode::ClearNodes() {
  // Runs from the last index down, so the indexes still to visit stay valid after each deletion.
  for (int i = GetNodesCount() - 1; i >= 0; --i) DeleteNode(i);
}

void TSyCustomTreeNode::ClearParams() {
  for (int i = GetParamsCount() - 1; i >= 0; --i) DeleteParam(i);
}

void TSyCustomTreeNode::Clear() {
  ClearNodes();
  ClearParams();
}

void TSyCustomTreeNode::Assign(const ISyTreeNode& Source) {
  // Clearing first would otherwise destroy the very content to be copied.
  if (&Source == this) return;
  // A source inside this node's own subtree would be cleared before it is
  // read: copy it aside first.
  for (const ISyTreeNode* p = Source.GetParent(); p; p = p->GetParent()) {
    if (p == this) {
      TSyRef<TSyTreeNode> copy = TSyTreeNode::Create(Source.GetName());
      copy->Assign(Source);
      // The copy has no parent, so this inner call goes straight to the clear and copy below.
      // Source may be gone once it returns and is not touched again.
      Assign(*copy);
      copy->Clear();
      return;
    }
  }
  Clear();
  const int np = Source.GetParamsCount();
  for (int i = 0; i < np; ++i) AddParam(Source.GetParamName(i), Source.GetParamValueRef(i));
  const int nn = Source.GetNodesCount();
  for (int i = 0; i < nn; ++i) {
    const ISyTreeNode& child = Source.GetNode(i);
    AddNode(child.GetName()).Assign(child);
  }
}

void TSyCustomTreeNode::AddBinaryParam(std::string_view Name, const void* Ptr, int32_t Size, bool ByReference) {
  AddParam(Name, TSyValue::FromBinary(Ptr, Size, ByReference));
}

void TSyCustomTreeNode::DeleteParam(std::string_view Name) {
  int i = GetParamIndex(Name);
  if (i < 0) throw ESyException(StrFormat("Parameter \"%.*s\" is not found", int(Name.size()), Name.data()));
  DeleteParam(i);
}

// ---- TSyTreeNode ----

TSyRef<TSyTreeNode> TSyTreeNode::Create(std::string_view Name) { return TSyRef<TSyTreeNode>(new TSyTreeNode(Name)); }

// A child's link to its parent is not counted, so without this reset it would point at freed
// memory.
TSyTreeNode::~TSyTreeNode() {
  // Children that outlive this node (held elsewhere) answer no parent.
  for (auto& child : FNodesList) child->FParent = nullptr;
}

ISyTreeNode& TSyTreeNode::GetNode(int Index) const {
  if (Index < 0 || Index >= GetNodesCount()) RaiseListIndexError(Index);
  return *FNodesList[static_cast<size_t>(Index)];
}

const std::string& TSyTreeNode::GetParamName(int Index) const {
  if (Index < 0 || Index >= GetParamsCount()) RaiseListIndexError(Index);
  return FParamsList[static_cast<size_t>(Index)].Name;
}

const TSyValue& TSyTreeNode::GetParamValueRef(int Index) const {
  if (Index < 0 || Index >= GetParamsCount()) RaiseListIndexError(Index);
  return FParamsList[static_cast<size_t>(Index)].Value;
}

void TSyTreeNode::SetParamValue(int Index, TSyValue Value) {
  if (Index < 0 || Index >= GetParamsCount()) RaiseListIndexError(Index);
  // Together with the test in AddParam this keeps empty values out of the list. The deletion moves
  // later parameters down by one index.
  if (Value.IsEmpty())
    DeleteParam(Index);
  else
    FParamsList[static_cast<size_t>(Index)].Value = std::move(Value);
}

// The vector holds references, not nodes, so the returned node stays where it is when the list
// grows.
TSyTreeNode& TSyTreeNode::AddNode(std::string_view Name) {
  TSyRef<TSyTreeNode> child(new TSyTreeNode(Name));
  child->FParent = this;
  FNodesList.push_back(std::move(child));
  return *FNodesList.back();
}

void TSyTreeNode::DeleteNode(int Index) {
  if (Index < 0 || Index >= GetNodesCount()) RaiseListIndexError(Index);
  // Holding the child here keeps it alive after its slot is erased. It is freed on return unless
  // someone else holds a reference.
  TSyRef<TSyTreeNode> child = std::move(FNodesList[static_cast<size_t>(Index)]);
  FNodesList.erase(FNodesList.begin() + Index);
  child->Clear();
  child->FParent = nullptr;
}

void TSyTreeNode::ClearNodes() {
  // A child held elsewhere is emptied and answers no parent, as DeleteNode
  // leaves it.
  while (!FNodesList.empty()) {
    TSyRef<TSyTreeNode> child = std::move(FNodesList.back());
    FNodesList.pop_back();
    child->Clear();
    child->FParent = nullptr;
  }
}

void TSyTreeNode::AddParam(std::string_view Name, TSyValue Value) {
  if (Value.IsEmpty()) return;
  // Nodes of the system's files hold a handful of parameters: start with
  // room for four rather than growing one by one.
  if (FParamsList.capacity() == 0) FParamsList.reserve(4);
  // Names are not checked for duplicates; a second parameter of the same name is appended and
  // lookups keep finding the first.
  FParamsList.emplace_back(std::string(Name), std::move(Value));
}

void TSyTreeNode::DeleteParam(int Index) {
  if (Index < 0 || Index >= GetParamsCount()) RaiseListIndexError(Index);
  FParamsList.erase(FParamsList.begin() + Index);
}

void TSyTreeNode::TakeContent(TSyTreeNode& Source) {
  // The walk starts at this node, so it also refuses Source being the node itself. Taking an
  // ancestor's children would close a ring of counted references that is never released. The check
  // comes before any move, so a refusal leaves both trees as they were.
  for (const TSyTreeNode* p = this; p; p = p->FParent)
    if (p == &Source) throw ESyException("A node cannot take the content of its own ancestor");
  for (auto& child : Source.FNodesList) {
    child->FParent = this;
    FNodesList.push_back(std::move(child));
  }
  // The moved-from entries are null references, which the destructor's loop would dereference, so
  // they are dropped here.
  Source.FNodesList.clear();
  for (auto& param : Source.FParamsList) FParamsList.push_back(std::move(param));
  Source.FParamsList.clear();
}

// Built must stand outside Target's subtree, because the first step empties everything below
// Target.
void SyReplaceContent(ISyTreeNode& Target, TSyTreeNode& Built) {
  Target.Clear();
  if (auto* target = dynamic_cast<TSyTreeNode*>(&Target)) {
    target->TakeContent(Built);
  } else {
    // Another kind of node cannot adopt the children, so they are copied and Built is emptied to
    // give the same end state.
    Target.Assign(Built);
    Built.Clear();
  }
}

}  // namespace zavek
