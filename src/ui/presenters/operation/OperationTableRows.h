#pragma once
// A flat list of text rows that the operation designer's windows fill from
// their presenters after every command: columns, bands, and per row its
// cells, a bold or coloured look and an optional check column.
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TOperationTableRows final : public TFlatViewRows {
 public:
  struct TRow {
    std::vector<std::string> Cells;
    bool Bold = false;
    std::optional<TRgb> Foreground, Background;
    TCellCheck Check = ccNone;  // in CheckColumn
    std::string Hint;           // of every cell of the row
    int Icon = -1;              // the picture in IconColumn; -1 none
  };
  TOperationTableRows(std::vector<TViewColumn> Columns, std::vector<TViewBand> Bands = {}, int CheckColumn = -1)
      : FColumns(std::move(Columns)), FBands(std::move(Bands)), FCheckColumn(CheckColumn) {}

  // The rows the view shows from now on; the view is told.
  void Reset(std::vector<TRow> Rows);
  const std::vector<TRow>& RowsShown() const { return FRows; }
  // The column whose cells show their row's picture.
  void SetIconColumn(int Column) { FIconColumn = Column; }

  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  int ColumnCount() const override { return static_cast<int>(FColumns.size()); }
  TViewColumn Column(int Column) const override { return FColumns.at(static_cast<size_t>(Column)); }
  std::vector<TViewBand> Bands() const override { return FBands; }
  std::string Text(TRowKey Row, int Column) const override;
  std::string Hint(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool Bold(TRowKey Row, int Column) const override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;
  std::optional<TRgb> Background(TRowKey Row, int Column) const override;
  int IconId(TRowKey Row, int Column) const override;

 private:
  const TRow* RowOf(TRowKey Row) const;
  std::vector<TViewColumn> FColumns;
  std::vector<TViewBand> FBands;
  int FCheckColumn;
  int FIconColumn = -1;
  std::vector<TRow> FRows;
};

}  // namespace zavek
