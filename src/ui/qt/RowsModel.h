#pragma once
// The one item-model adapter: any IViewRows shown in a Qt list, tree or
// table view. Texts, check boxes, colours, bold text, icons and the in-place
// editors come from the rows; checks and confirmed edits go back to them;
// children are fetched when a row is first opened. Every call must come on
// the GUI thread: a call from any other thread raises, so that a worker
// never touches a view behind the GUI thread's back (it sends to the GUI
// thread instead).
//
//   TUploadResultPresenter rows(logger);
//   TRowsModel model(rows);
//   view->setModel(&model);
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtGui/QIcon>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TRowsModel final : public QAbstractItemModel, private IViewRowsObserver {
  Q_OBJECT

 public:
  explicit TRowsModel(IViewRows& Rows, QObject* Parent = nullptr);
  ~TRowsModel() override;

  IViewRows& Rows() const { return FRows; }
  // The icons the rows' icon ids index.
  void SetIcons(std::vector<QIcon> Icons) { FIcons = std::move(Icons); }

  // The row key of an index (kRootRow for the invalid index) and back.
  TRowKey KeyOf(const QModelIndex& Index) const;
  QModelIndex IndexOfKey(TRowKey Row, int Column = 0) const;
  // The editor description of a cell, when it has one.
  std::optional<TEditControlDescr> EditorOf(const QModelIndex& Index) const;

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  bool hasChildren(const QModelIndex& Parent = {}) const override;
  bool canFetchMore(const QModelIndex& Parent) const override;
  void fetchMore(const QModelIndex& Parent) override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  // The header check box (Qt::CheckStateRole) of a column; setting it
  // ticks or clears the column's rows through the rows.
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  bool setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value,
                     int Role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

 private:
  // Raises unless the caller is the GUI thread.
  void CheckThread() const;

  void BeginInsert(TRowKey Parent, int First, int Count) override;
  void EndInsert() override;
  void BeginRemove(TRowKey Parent, int First, int Count) override;
  void EndRemove() override;
  void Changed(TRowKey Row, int FirstColumn, int LastColumn) override;
  void BeginReset() override;
  void EndReset() override;

  IViewRows& FRows;
  std::vector<QIcon> FIcons;
  std::thread::id FGuiThread = std::this_thread::get_id();
};

}  // namespace zavek
