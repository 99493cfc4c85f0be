#pragma once
// The rows a window shows in a list or a tree, as its presenter gives them:
// the columns, and per row and column the text, a check box, colours, an
// icon and the in-place editor (the model's own TEditControlDescr), with the
// children of a row fetched when the view first opens it. The window binding
// shows any IViewRows through its one item-model adapter; the presenter
// tells the adapter of changes through IViewRowsObserver, always on the
// thread of the windows.
//
// A row is named by a key the rows choose (never 0, which names the
// invisible root above the top-level rows) and that stays the row's while it
// is shown: a pointer to the model object, or an index plus one.
//
//   class TUploadRows final : public TFlatViewRows { ... };   // flat lists
//   rows.Observer()->EndInsert();                              // after a batch
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/CommentedObject.h"  // TEditControlDescr

namespace zavek {

using TRowKey = std::uintptr_t;
constexpr TRowKey kRootRow = 0;

enum TCellAlign : uint8_t { caLeft, caRight, caCenter };
// A cell's check box: none, or its state (a tree's parent may be partial).
enum TCellCheck : uint8_t { ccNone, ccUnchecked, ccChecked, ccPartial };

struct TViewColumn {
  std::string Title;
  TCellAlign Align = caLeft;
  int Width = 0;  // pixels; 0: the view sizes it
};

// A caption over several columns of the header (both columns included).
struct TViewBand {
  std::string Title;
  int FirstColumn = 0;
  int LastColumn = 0;
};

// Colours as 0xRRGGBB.
using TRgb = uint32_t;

// Told of every change, so that the view follows; the Begin/End pairs
// enclose the change of the rows' own data.
class IViewRowsObserver {
 public:
  virtual ~IViewRowsObserver() = default;
  virtual void BeginInsert(TRowKey Parent, int First, int Count) = 0;
  virtual void EndInsert() = 0;
  virtual void BeginRemove(TRowKey Parent, int First, int Count) = 0;
  virtual void EndRemove() = 0;
  // Cells of one row changed; the columns are inclusive.
  virtual void Changed(TRowKey Row, int FirstColumn, int LastColumn) = 0;
  // Everything changed (a new fill, a new order).
  virtual void BeginReset() = 0;
  virtual void EndReset() = 0;
};

class IViewRows {
 public:
  virtual ~IViewRows() = default;

  virtual int ColumnCount() const = 0;
  virtual TViewColumn Column(int Column) const = 0;
  // The bands over the columns, left to right; none: a header of one row.
  virtual std::vector<TViewBand> Bands() const { return {}; }
  // The check box in a column's header, for all its rows at once: ticked
  // when every row is, partial when some are; ccNone: the header has none.
  virtual TCellCheck HeaderCheck(int /*Column*/) const { return ccNone; }
  // The user ticked or cleared the header's box; false refuses it.
  virtual bool SetHeaderCheck(int /*Column*/, bool /*Checked*/) { return false; }

  // The rows under a parent that are there now (kRootRow: the top level).
  virtual int RowCount(TRowKey Parent) const = 0;
  virtual TRowKey Row(TRowKey Parent, int Index) const = 0;
  // The row's parent (kRootRow for a top-level row) and its place there.
  virtual TRowKey ParentOf(TRowKey Row) const = 0;
  virtual int IndexOf(TRowKey Row) const = 0;
  // The row has children, fetched or not: the view offers to open it.
  virtual bool HasChildren(TRowKey Row) const { return RowCount(Row) > 0; }
  // More rows under the parent can be fetched, and fetches the next batch
  // (announcing them to the observer).
  virtual bool CanFetchMore(TRowKey /*Parent*/) const { return false; }
  virtual void FetchMore(TRowKey /*Parent*/) {}

  virtual std::string Text(TRowKey Row, int Column) const = 0;
  virtual TCellCheck Check(TRowKey /*Row*/, int /*Column*/) const { return ccNone; }
  virtual std::optional<TRgb> Foreground(TRowKey /*Row*/, int /*Column*/) const { return std::nullopt; }
  virtual std::optional<TRgb> Background(TRowKey /*Row*/, int /*Column*/) const { return std::nullopt; }
  virtual bool Bold(TRowKey /*Row*/, int /*Column*/) const { return false; }
  virtual bool Italic(TRowKey /*Row*/, int /*Column*/) const { return false; }
  // The icon of the cell in the window's image list; -1 none.
  virtual int IconId(TRowKey /*Row*/, int /*Column*/) const { return -1; }
  // The hint the cell shows under the mouse; empty: none.
  virtual std::string Hint(TRowKey /*Row*/, int /*Column*/) const { return {}; }
  // The hint of a column's header; "": none.
  virtual std::string ColumnHint(int /*Column*/) const { return {}; }
  // The in-place editor of the cell; none: the cell is not edited in place.
  virtual std::optional<TEditControlDescr> Editor(TRowKey /*Row*/, int /*Column*/) const {
    return std::nullopt;
  }

  // The user's changes: a check box clicked, an edit confirmed (the text as
  // the editor gives it: "0"/"1" of a check box, a date in the short date
  // format). False refuses the change.
  virtual bool SetCheck(TRowKey /*Row*/, int /*Column*/, bool /*Checked*/) { return false; }
  virtual bool SetText(TRowKey /*Row*/, int /*Column*/, const std::string& /*Text*/) { return false; }

  // The observer of the view showing the rows (one at a time); nullptr:
  // none.
  void SetObserver(IViewRowsObserver* Observer) { FObserver = Observer; }
  IViewRowsObserver* Observer() const { return FObserver; }

 protected:
  // The observer's calls, made only when one is set.
  void NotifyBeginInsert(TRowKey Parent, int First, int Count) const;
  void NotifyEndInsert() const;
  void NotifyBeginRemove(TRowKey Parent, int First, int Count) const;
  void NotifyEndRemove() const;
  void NotifyChanged(TRowKey Row, int FirstColumn, int LastColumn) const;
  void NotifyBeginReset() const;
  void NotifyEndReset() const;

 private:
  IViewRowsObserver* FObserver = nullptr;
};

// The rows of a flat list: row i has the key i + 1 and no children.
class TFlatViewRows : public IViewRows {
 public:
  int RowCount(TRowKey Parent) const override { return Parent == kRootRow ? FlatCount() : 0; }
  TRowKey Row(TRowKey, int Index) const override { return static_cast<TRowKey>(Index) + 1; }
  TRowKey ParentOf(TRowKey) const override { return kRootRow; }
  int IndexOf(TRowKey Row) const override { return static_cast<int>(Row) - 1; }
  bool HasChildren(TRowKey Row) const override { return Row == kRootRow && FlatCount() > 0; }

  // The number of rows.
  virtual int FlatCount() const = 0;
  static int IndexOfKey(TRowKey Row) { return static_cast<int>(Row) - 1; }
};

}  // namespace zavek
