/*
 * Keeps the tree as one growing array of nodes, where a node's number is its slot and links are
 * numbers, so growth of the array breaks no link. AddChild and Adopt put nodes in place,
 * DeleteNode and DeleteChildren unlink them, and Forget frees their slots for Allocate to hand out
 * again. Beside the array run a pool of shared description texts and a map from object to a chain
 * of its nodes, which must change together with the nodes.
 */
#include "ui/presenters/cfgtree/CfgTreeNodes.h"

#include <algorithm>
#include <array>

namespace zavek {

TCfgTreeNodes::TCfgTreeNodes() { Clear(); }

// The root has to be the first node pushed: slot 0 then belongs to it, and 0 is free to mean
// "none" in the NextSame chains. Its text is interned after the pool is cleared, as a pointer
// taken earlier would dangle.
void TCfgTreeNodes::Clear() {
  FNodes.clear();
  FFree.clear();
  FByObject.clear();
  FTexts.clear();
  FAlive = 0;
  TNode root;
  root.Alive = true;
  root.Descr = Intern(std::string());
  FNodes.push_back(std::move(root));
}

// A text of 30 characters is hashed from characters 0-11 and 18-29 and its length. Texts that
// differ only in the middle collide, which costs time but not correctness, as the set still
// compares whole strings.
size_t TCfgTreeNodes::TTextHash::operator()(const std::string& s) const noexcept {
  if (s.size() <= 24) return std::hash<std::string_view>()(s);
  std::string_view v(s);
  return std::hash<std::string_view>()(v.substr(0, 12)) ^ (std::hash<std::string_view>()(v.substr(v.size() - 12)) * 31) ^
         s.size();
}

// Elements of an unordered_set keep their address when it rehashes, so nodes may hold the pointer.
// A text stays in the pool after its last node is gone, until Clear.
const std::string* TCfgTreeNodes::Intern(const std::string& Text) { return &*FTexts.insert(Text).first; }

void TCfgTreeNodes::IndexAdd(TCommentedObject* Obj, TId Id) {
  if (!Obj) return;
  auto [it, fresh] = FByObject.try_emplace(Obj, Id);
  // The newest node becomes the head of the chain: after nodes 3 and 7 of one object the map names
  // 7, and 7 leads to 3.
  FNodes[Id].NextSame = fresh ? 0 : it->second;
  it->second = Id;
}

void TCfgTreeNodes::IndexRemove(TCommentedObject* Obj, TId Id) {
  if (!Obj) return;
  auto it = FByObject.find(Obj);
  if (it == FByObject.end()) return;
  if (it->second == Id) {
    if (FNodes[Id].NextSame)
      it->second = FNodes[Id].NextSame;
    else
      FByObject.erase(it);
  } else {
    for (TId at = it->second; at; at = FNodes[at].NextSame)
      if (FNodes[at].NextSame == Id) {
        FNodes[at].NextSame = FNodes[Id].NextSame;
        break;
      }
  }
  FNodes[Id].NextSame = 0;
}

TCfgTreeNodes::TId TCfgTreeNodes::Allocate(TId Parent, const TStateInfo& Info) {
  TId id;
  if (!FFree.empty()) {
    id = FFree.back();
    FFree.pop_back();
  } else {
    id = static_cast<TId>(FNodes.size());
    FNodes.emplace_back();
  }
  // Taken only after emplace_back, which may move the whole array. A reused slot still has its old
  // Pos, which AddChild overwrites.
  TNode& n = FNodes[id];
  n.Obj = Info.Obj;
  n.Descr = Intern(Info.Descr);
  n.Index = Info.Index;
  n.Parent = Parent;
  n.Alive = true;
  n.Kids.clear();
  ++FAlive;
  IndexAdd(Info.Obj, id);
  return id;
}

TCfgTreeNode TCfgTreeNodes::AddChild(TCfgTreeNode ParentNode, const TStateInfo& Info) {
  const TId parent = IdOf(ParentNode);
  const TId id = Allocate(parent, Info);
  // Looked up after Allocate, because a reference taken before it could point into the old array.
  TNode& p = FNodes[parent];
  FNodes[id].Pos = static_cast<uint32_t>(p.Kids.size());
  p.Kids.push_back(id);
  return NodeOf(id);
}

TCfgTreeNodes::TId TCfgTreeNodes::NewDetached() {
  const TId id = Allocate(kNoParent, TStateInfo{});
  return id;
}

void TCfgTreeNodes::Renumber(TId Parent, size_t From) {
  std::vector<TId>& kids = FNodes[Parent].Kids;
  for (size_t i = From; i < kids.size(); ++i) FNodes[kids[i]].Pos = static_cast<uint32_t>(i);
}

void TCfgTreeNodes::Adopt(TId Detached, TId Parent, int Position) {
  std::vector<TId> moved = std::move(FNodes[Detached].Kids);
  FNodes[Detached].Kids.clear();
  std::vector<TId>& kids = FNodes[Parent].Kids;
  const size_t at = Position < 0 || static_cast<size_t>(Position) > kids.size() ? kids.size()
                                                                                 : static_cast<size_t>(Position);
  // The moved nodes keep their numbers, so the object index needs no change. With children 5, 6
  // and position 1, moved nodes 8, 9 give 5, 8, 9, 6, renumbered from 1 on.
  for (TId k : moved) FNodes[k].Parent = Parent;
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
  Renumber(Parent, at);
  Forget(Detached);
}

void TCfgTreeNodes::Forget(TId Id) {
  // Depth first without recursion: a data set holds thousands of nodes.
  std::vector<TId> stack{Id};
  while (!stack.empty()) {
    const TId id = stack.back();
    stack.pop_back();
    TNode& n = FNodes[id];
    // Runs while the node still has its object, but after its parent was freed. The hook must not
    // add nodes, since n refers into the array.
    if (FRemovedHook) FRemovedHook(FRemovedContext, id);
    stack.insert(stack.end(), n.Kids.begin(), n.Kids.end());
    // Must come before Obj is cleared, because the object is the key to the chain. The parent's
    // Kids are not touched here; callers unlink the node first.
    IndexRemove(n.Obj, id);
    n.Kids = std::vector<TId>();
    n.Obj = nullptr;
    n.Alive = false;
    n.Parent = kNoParent;
    --FAlive;
    FFree.push_back(id);
  }
}

void TCfgTreeNodes::DeleteNode(TCfgTreeNode Node) {
  const TId id = IdOf(Node);
  if (id == kRoot || !Alive(id)) return;
  const TId parent = FNodes[id].Parent;
  if (parent != kNoParent) {
    std::vector<TId>& kids = FNodes[parent].Kids;
    const size_t pos = FNodes[id].Pos;
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(pos));
    Renumber(parent, pos);
  }
  Forget(id);
}

void TCfgTreeNodes::DeleteChildren(TCfgTreeNode Node) {
  const TId id = IdOf(Node);
  if (!Alive(id)) return;
  std::vector<TId> kids = std::move(FNodes[id].Kids);
  FNodes[id].Kids.clear();
  for (TId k : kids) Forget(k);
}

int TCfgTreeNodes::Level(TId Id) const {
  // Starting at -1 makes a top-level node 0 and the root itself -1.
  int level = -1;
  for (TId id = Id; id != kRoot && id != kNoParent; id = FNodes[id].Parent) ++level;
  return level;
}

bool TCfgTreeNodes::Before(TId A, TId B) const {
  // The paths of positions from the root, compared as words: the tree is at
  // most eight levels deep.
  auto path = [this](TId id, std::array<uint32_t, 32>& out) {
    int n = 0;
    for (; id != kRoot && id != kNoParent && n < 32; id = FNodes[id].Parent) out[static_cast<size_t>(n++)] = FNodes[id].Pos;
    std::reverse(out.begin(), out.begin() + n);
    return n;
  };
  std::array<uint32_t, 32> pa{}, pb{};
  const int na = path(A, pa), nb = path(B, pb);
  // A parent's path is a prefix of its child's and so sorts first: (0,2) comes before (0,2,1), and
  // that before (1).
  return std::lexicographical_compare(pa.begin(), pa.begin() + na, pb.begin(), pb.begin() + nb);
}

std::vector<TCfgTreeNodes::TId> TCfgTreeNodes::NodesOf(const TCommentedObject* Obj) const {
  std::vector<TId> ids;
  auto it = FByObject.find(Obj);
  if (it != FByObject.end())
    for (TId at = it->second; at; at = FNodes[at].NextSame) ids.push_back(at);
  return ids;
}

TCfgTreeNodes::TId TCfgTreeNodes::FindNodeOfObject(const TCommentedObject* Obj) const {
  auto it = FByObject.find(Obj);
  if (it == FByObject.end()) return kRoot;
  TId best = kRoot;
  for (TId id = it->second; id; id = FNodes[id].NextSame) {
    // A node being built under a detached node is not in the tree yet.
    TId top = id;
    while (FNodes[top].Parent != kRoot && FNodes[top].Parent != kNoParent) top = FNodes[top].Parent;
    if (FNodes[top].Parent == kNoParent) continue;
    // The chain runs from newest to oldest, not in tree order, so each candidate has to be
    // compared.
    if (best == kRoot || Before(id, best)) best = id;
  }
  return best;
}

}  // namespace zavek
