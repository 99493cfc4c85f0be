/*
 * Presents the variables of a collection it does not own as numbered rows and reorders them by
 * drag and drop. Row keys start at 1, positions in the collection at 0. Reorderings go straight
 * into the collection between the reset notifications, so nothing has to be saved afterwards.
 */
#include "ui/presenters/designer/VarsCalcOrder.h"

#include "platform/Exception.h"
#include "project/VarList.h"

namespace zavek {

void TVarsCalcOrderPresenter::ShowVarsCalcOrder(TMDCollectVars* CollectVars) {
  if (!CollectVars) throw Exception(kNoVars);
  NotifyBeginReset();
  fCollectVars = CollectVars;
  NotifyEndReset();
}

int TVarsCalcOrderPresenter::FlatCount() const { return fCollectVars ? fCollectVars->Count() : 0; }

TViewColumn TVarsCalcOrderPresenter::Column(int Column) const {
  return Column == colNum ? TViewColumn{"№", caRight, 50} : TViewColumn{"Идентификатор переменной", caLeft, 0};
}

std::string TVarsCalcOrderPresenter::Text(TRowKey Row, int Column) const {
  const int i = IndexOfKey(Row);
  if (Column == colNum) return std::to_string(i + 1);
  const TMDVar* var = fCollectVars->GetItemVar(i);
  return var ? var->MDName() : std::string();
}

std::string TVarsCalcOrderPresenter::DragText(int Row) const {
  return Text(static_cast<TRowKey>(Row) + 1, colNum) + ". " + Text(static_cast<TRowKey>(Row) + 1, colName);
}

void TVarsCalcOrderPresenter::Drop(int Dragged, int Target) {
  const int n = FlatCount();
  if (Dragged < 0 || Dragged >= n || Target < 0 || Target >= n || Dragged == Target) return;
  NotifyBeginReset();
  // The target index drops by one on a downward move: 0 dropped on 2 gives Move(0, 1), while 3
  // dropped on 1 gives Move(3, 1).
  fCollectVars->Move(Dragged, Target < Dragged ? Target : Target - 1);
  NotifyEndReset();
}

}  // namespace zavek
