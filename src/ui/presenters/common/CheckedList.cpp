/*
 * Shows the model objects of a collection as rows with a tick each. A row holds a copy of the
 * caption made when the list was filled and a plain pointer to the object, so the objects must
 * live as long as the rows.
 */
#include "ui/presenters/common/CheckedList.h"

#include <algorithm>

#include "vocabulary/MDObj.h"

namespace zavek {

void TCheckedListPresenter::ShowList(const TSyCollection& Items) {
  NotifyBeginReset();
  FRows.clear();
  // Items of other types get no row, so a row's index may differ from the item's index in the
  // collection. Refilling drops earlier ticks.
  for (int i = 0; i < Items.Count(); ++i)
    if (auto* obj = dynamic_cast<TMDObj*>(Items.Get(i))) FRows.push_back({obj->GetMDCaption(), obj, false});
  NotifyEndReset();
}

std::vector<std::pair<std::string, TMDObj*>> TCheckedListPresenter::GetList() const {
  std::vector<std::pair<std::string, TMDObj*>> list;
  for (const TRow& r : FRows)
    if (r.Ticked && r.Object) list.emplace_back(r.Caption, r.Object);
  return list;
}

bool TCheckedListPresenter::OkEnabled() const {
  return std::any_of(FRows.begin(), FRows.end(), [](const TRow& r) { return r.Ticked; });
}

std::string TCheckedListPresenter::Text(TRowKey Row, int) const { return FRows[IndexOfKey(Row)].Caption; }

TCellCheck TCheckedListPresenter::Check(TRowKey Row, int) const {
  return FRows[IndexOfKey(Row)].Ticked ? ccChecked : ccUnchecked;
}

bool TCheckedListPresenter::SetCheck(TRowKey Row, int Column, bool Checked) {
  FRows[IndexOfKey(Row)].Ticked = Checked;
  NotifyChanged(Row, Column, Column);
  return true;
}

}  // namespace zavek
