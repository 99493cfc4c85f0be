#pragma once
// A stand-in for the CFG tree editor's tree: it records every node a model
// object adds, with the position of its parent, so a test can read the
// shape of the tree.
#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/CommentedObject.h"

namespace zavek {

struct TRecordingTree : ICfgTree {
  struct TNode {
    TStateInfo Info;
    intptr_t Parent;  // position of the parent node; -1 for a top-level node
  };
  std::vector<TNode> nodes;

  TCfgTreeNode AddChild(TCfgTreeNode parent, const TStateInfo& info) override {
    nodes.push_back({info, reinterpret_cast<intptr_t>(parent) - 1});
    return reinterpret_cast<TCfgTreeNode>(static_cast<intptr_t>(nodes.size()));
  }
  // The descriptions of the children of the node at a position (-1: top level).
  std::vector<std::string> Children(intptr_t parent) const {
    std::vector<std::string> out;
    for (const TNode& n : nodes)
      if (n.Parent == parent) out.push_back(n.Info.Descr);
    return out;
  }
};

}  // namespace zavek
