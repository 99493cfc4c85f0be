#pragma once
// A view's tree of model objects and the updater that applies one model
// change to it. Each row carries the object it shows; what the row's cells
// say is the view's own handler's business (UpdateNode), the updater only
// decides where a row goes and which object it carries.
//
//   TObjectTreeRows rows({"Набор данных"});
//   TUpdaterTreeList updater(&rows, [&](TRowKey row, TMDObj* ds) { rows.SetCells(row, {Name(ds)}); });
//   project.ControlListDSBase().AppendControlItem(this, OnChange, {}, &updater);
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"
#include "vocabulary/ControlView.h"

namespace zavek {

// A tree of rows, each holding one model object and its cells' texts; keys
// are stable while a row is shown.
class TObjectTreeRows final : public IViewRows {
 public:
  explicit TObjectTreeRows(std::vector<std::string> Columns);
  ~TObjectTreeRows() override;

  // A row for the object appended under Parent (kRootRow: the top level).
  TRowKey AddRow(TRowKey Parent, TMDObj* Object);
  // The row goes with its children.
  void DeleteRow(TRowKey Row);
  void SetCells(TRowKey Row, std::vector<std::string> Cells);
  TMDObj* ObjectOf(TRowKey Row) const;
  // The first row in depth-first order, children included, that holds the
  // object; kRootRow when none does.
  TRowKey FindRow(const TMDObj* Object) const;

  int ColumnCount() const override { return static_cast<int>(FColumns.size()); }
  TViewColumn Column(int Column) const override { return {FColumns[static_cast<size_t>(Column)]}; }
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;

 private:
  struct TNode;
  static TNode* NodeOf(TRowKey Row) { return reinterpret_cast<TNode*>(Row); }
  static TRowKey KeyOf(const TNode* Node) { return reinterpret_cast<TRowKey>(Node); }
  const std::vector<std::unique_ptr<TNode>>& ChildrenOf(TRowKey Parent) const;
  std::vector<std::string> FColumns;
  std::vector<std::unique_ptr<TNode>> FTop;
};

// Fills or refreshes the cells of the row that shows the object.
using TUpdateNode = std::function<void(TRowKey APVNode, TMDObj* MDSender)>;

class TUpdaterTreeList final : public IUpdaterTreeList {
 public:
  static constexpr const char* kNoObject = "Объект не определен";
  static constexpr const char* kNoUpdateNode = "Событие UpdateNode не определено";
  static constexpr const char* kBadUpdate = "Некорректный вызов Update";

  // A missing tree raises kNoObject; a missing handler raises kNoUpdateNode
  // when a row would be filled (a row added just before stays).
  TUpdaterTreeList(TObjectTreeRows* AVST, TUpdateNode AUpdatePVNode);

  const TUpdateNode& UpdateNode() const { return FUpdate; }
  void SetUpdateNode(TUpdateNode Value) { FUpdate = std::move(Value); }

  TRowKey FindNodeSource(const TMDObj* MDSender) const { return FVST.FindRow(MDSender); }
  TRowKey EffectAdd(TMDObj* MDSender);
  TRowKey EffectAddChild(TMDObj* MDSender, TRowKey ANode);
  void EffectDel(TRowKey ANode);
  void EffectEdit(TRowKey ANode);

  // auAdd, auDel, auEdit; auAddChild raises kBadUpdate.
  TViewRow Update(TMDObj* MDSender, TActUpdate AEffect) override;
  TViewRow Update(TMDObj* MDSender, TViewRow AChildNode) override { return EffectAddChild(MDSender, AChildNode); }
  TViewRow Update(TMDObj* MDSender, TMDObj* MDParentSender) override;

 private:
  void Fill(TRowKey Row, TMDObj* Object);
  TObjectTreeRows& FVST;
  TUpdateNode FUpdate;
};

using TUpdaterTreeListOld = TUpdaterTreeList;

}  // namespace zavek
