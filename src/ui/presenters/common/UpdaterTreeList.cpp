#include "ui/presenters/common/UpdaterTreeList.h"

#include <algorithm>

#include "platform/Exception.h"

namespace zavek {

struct TObjectTreeRows::TNode {
  TMDObj* Object = nullptr;
  TNode* Parent = nullptr;
  std::vector<std::string> Cells;
  std::vector<std::unique_ptr<TNode>> Children;
};

TObjectTreeRows::TObjectTreeRows(std::vector<std::string> Columns) : FColumns(std::move(Columns)) {}
TObjectTreeRows::~TObjectTreeRows() = default;

const std::vector<std::unique_ptr<TObjectTreeRows::TNode>>& TObjectTreeRows::ChildrenOf(TRowKey Parent) const {
  return Parent == kRootRow ? FTop : NodeOf(Parent)->Children;
}

TRowKey TObjectTreeRows::AddRow(TRowKey Parent, TMDObj* Object) {
  auto& children = const_cast<std::vector<std::unique_ptr<TNode>>&>(ChildrenOf(Parent));
  const int at = static_cast<int>(children.size());
  NotifyBeginInsert(Parent, at, 1);
  auto node = std::make_unique<TNode>();
  node->Object = Object;
  node->Parent = Parent == kRootRow ? nullptr : NodeOf(Parent);
  const TRowKey key = KeyOf(node.get());
  children.push_back(std::move(node));
  NotifyEndInsert();
  return key;
}

void TObjectTreeRows::DeleteRow(TRowKey Row) {
  if (Row == kRootRow) return;
  const TRowKey parent = ParentOf(Row);
  auto& children = const_cast<std::vector<std::unique_ptr<TNode>>&>(ChildrenOf(parent));
  const int at = IndexOf(Row);
  NotifyBeginRemove(parent, at, 1);
  children.erase(children.begin() + at);
  NotifyEndRemove();
}

void TObjectTreeRows::SetCells(TRowKey Row, std::vector<std::string> Cells) {
  NodeOf(Row)->Cells = std::move(Cells);
  NotifyChanged(Row, 0, ColumnCount() - 1);
}

TMDObj* TObjectTreeRows::ObjectOf(TRowKey Row) const { return Row == kRootRow ? nullptr : NodeOf(Row)->Object; }

TRowKey TObjectTreeRows::FindRow(const TMDObj* Object) const {
  // Depth first, collapsed rows included: the first row of the object wins.
  std::function<TRowKey(const std::vector<std::unique_ptr<TNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TNode>>& rows) -> TRowKey {
    for (const auto& node : rows) {
      if (node->Object == Object) return KeyOf(node.get());
      if (const TRowKey found = walk(node->Children)) return found;
    }
    return kRootRow;
  };
  return walk(FTop);
}

int TObjectTreeRows::RowCount(TRowKey Parent) const { return static_cast<int>(ChildrenOf(Parent).size()); }

TRowKey TObjectTreeRows::Row(TRowKey Parent, int Index) const {
  return KeyOf(ChildrenOf(Parent)[static_cast<size_t>(Index)].get());
}

TRowKey TObjectTreeRows::ParentOf(TRowKey Row) const {
  return Row == kRootRow ? kRootRow : KeyOf(NodeOf(Row)->Parent);
}

int TObjectTreeRows::IndexOf(TRowKey Row) const {
  const auto& siblings = ChildrenOf(ParentOf(Row));
  const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return KeyOf(n.get()) == Row; });
  return static_cast<int>(it - siblings.begin());
}

std::string TObjectTreeRows::Text(TRowKey Row, int Column) const {
  const auto& cells = NodeOf(Row)->Cells;
  return Column >= 0 && static_cast<size_t>(Column) < cells.size() ? cells[static_cast<size_t>(Column)] : std::string();
}

TUpdaterTreeList::TUpdaterTreeList(TObjectTreeRows* AVST, TUpdateNode AUpdatePVNode)
    : FVST(AVST ? *AVST : throw Exception(kNoObject)), FUpdate(std::move(AUpdatePVNode)) {}

void TUpdaterTreeList::Fill(TRowKey Row, TMDObj* Object) {
  if (!FUpdate) throw Exception(kNoUpdateNode);
  FUpdate(Row, Object);
}

TRowKey TUpdaterTreeList::EffectAdd(TMDObj* MDSender) {
  const TRowKey row = FVST.AddRow(kRootRow, MDSender);
  Fill(row, MDSender);
  return row;
}

TRowKey TUpdaterTreeList::EffectAddChild(TMDObj* MDSender, TRowKey ANode) {
  if (ANode == kRootRow) return kRootRow;
  const TRowKey row = FVST.AddRow(ANode, MDSender);
  Fill(row, MDSender);
  return row;
}

void TUpdaterTreeList::EffectDel(TRowKey ANode) {
  if (ANode != kRootRow) FVST.DeleteRow(ANode);
}

void TUpdaterTreeList::EffectEdit(TRowKey ANode) {
  if (ANode != kRootRow) Fill(ANode, FVST.ObjectOf(ANode));
}

TViewRow TUpdaterTreeList::Update(TMDObj* MDSender, TActUpdate AEffect) {
  switch (AEffect) {
    case auAdd:
      return EffectAdd(MDSender);
    case auDel:
      EffectDel(FindNodeSource(MDSender));
      return kNoViewRow;
    case auEdit:
      EffectEdit(FindNodeSource(MDSender));
      return kNoViewRow;
    case auAddChild:
      break;
  }
  throw Exception(kBadUpdate);
}

TViewRow TUpdaterTreeList::Update(TMDObj* MDSender, TMDObj* MDParentSender) {
  TRowKey parent = FindNodeSource(MDParentSender);
  if (parent == kRootRow) parent = EffectAdd(MDParentSender);
  return EffectAddChild(MDSender, parent);
}

}  // namespace zavek
