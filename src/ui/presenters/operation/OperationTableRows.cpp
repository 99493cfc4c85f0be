/*
 * Keeps a flat list of ready-made rows and answers the view's questions about them by row key.
 * Reset swaps the whole list, and the cell methods look the row up through RowOf and fall back to
 * an empty or neutral value when there is none.
 */
#include "ui/presenters/operation/OperationTableRows.h"

namespace zavek {

void TOperationTableRows::Reset(std::vector<TRow> Rows) {
  // The rows change between the two notices, so the view is never told of a finished reset while
  // the old rows are still there.
  NotifyBeginReset();
  FRows = std::move(Rows);
  NotifyEndReset();
}

// The pointer leads into FRows and holds until the next Reset.
const TOperationTableRows::TRow* TOperationTableRows::RowOf(TRowKey Row) const {
  const int i = IndexOfKey(Row);
  return i >= 0 && i < FlatCount() ? &FRows[static_cast<size_t>(i)] : nullptr;
}

std::string TOperationTableRows::Hint(TRowKey Row, int) const {
  const TRow* r = RowOf(Row);
  return r ? r->Hint : std::string();
}

std::string TOperationTableRows::Text(TRowKey Row, int Column) const {
  const TRow* r = RowOf(Row);
  return r && Column >= 0 && Column < static_cast<int>(r->Cells.size()) ? r->Cells[static_cast<size_t>(Column)]
                                                                          : std::string();
}

TCellCheck TOperationTableRows::Check(TRowKey Row, int Column) const {
  const TRow* r = RowOf(Row);
  return r && Column == FCheckColumn ? r->Check : ccNone;
}

bool TOperationTableRows::Bold(TRowKey Row, int) const {
  const TRow* r = RowOf(Row);
  return r && r->Bold;
}

std::optional<TRgb> TOperationTableRows::Foreground(TRowKey Row, int) const {
  const TRow* r = RowOf(Row);
  return r ? r->Foreground : std::nullopt;
}

std::optional<TRgb> TOperationTableRows::Background(TRowKey Row, int) const {
  const TRow* r = RowOf(Row);
  return r ? r->Background : std::nullopt;
}

}  // namespace zavek

namespace zavek {

int TOperationTableRows::IconId(TRowKey Row, int Column) const {
  const TRow* r = RowOf(Row);
  return r && Column == FIconColumn ? r->Icon : -1;
}

}  // namespace zavek
