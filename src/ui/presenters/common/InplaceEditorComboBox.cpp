/*
 * Holds the rows and the picked row indices of a drop-down list and records how it was closed.
 * InitPopupPanelComboBox comes first, since it empties both and sets the modes that SetSelected
 * and SetCheck consult. AddRow must precede SetSelected, which drops indices that name no row yet.
 * Ticks have no storage of their own: Check derives them from the selection, and SetCheck changes
 * it through SetSelected.
 */
#include "ui/presenters/common/InplaceEditorComboBox.h"

namespace zavek {

void TInplaceEditorComboBoxPresenter::InitPopupPanelComboBox(const std::string& Caption, bool CheckBoxes,
                                                             bool MultiSelect) {
  NotifyBeginReset();
  FAccepted = false;
  FRows.clear();
  FSelected.clear();
  FCaption = Caption;
  FCheckBoxes = CheckBoxes;
  FMultiSelect = MultiSelect;
  NotifyEndReset();
}

void TInplaceEditorComboBoxPresenter::AddRow(const std::string& Text) {
  NotifyBeginInsert(kRootRow, FlatCount(), 1);
  FRows.push_back(Text);
  NotifyEndInsert();
}

void TInplaceEditorComboBoxPresenter::SetSelected(const std::vector<int>& Rows) {
  std::set<int> selected;
  for (int r : Rows) {
    if (r < 0 || r >= FlatCount()) continue;
    // Without multi-select the last valid index wins: {0, 2, 9} over three rows leaves {2}.
    if (!FMultiSelect) selected.clear();
    selected.insert(r);
  }
  if (selected == FSelected) return;
  FSelected = std::move(selected);
  if (FCheckBoxes) NotifyAllChanged();
}

TCellCheck TInplaceEditorComboBoxPresenter::Check(TRowKey Row, int) const {
  if (!FCheckBoxes) return ccNone;
  return FSelected.count(IndexOfKey(Row)) ? ccChecked : ccUnchecked;
}

bool TInplaceEditorComboBoxPresenter::SetCheck(TRowKey Row, int, bool Checked) {
  if (!FCheckBoxes) return false;
  const int r = IndexOfKey(Row);
  // A tick in single mode starts from an empty list, so the new row replaces the old one; an
  // untick removes just its own row.
  std::vector<int> rows = FMultiSelect || !Checked ? Selected() : std::vector<int>{};
  if (Checked)
    rows.push_back(r);
  else
    std::erase(rows, r);
  SetSelected(rows);
  return true;
}

void TInplaceEditorComboBoxPresenter::NotifyAllChanged() const {
  for (int r = 0; r < FlatCount(); ++r) NotifyChanged(Row(kRootRow, r), 0, 0);
}

void TInplaceEditorComboBoxPresenter::DoubleClick() {
  if (OkEnabled()) Ok();
}

void TInplaceEditorComboBoxPresenter::Ok() { Finish(true); }
void TInplaceEditorComboBoxPresenter::Cancel() { Finish(false); }
void TInplaceEditorComboBoxPresenter::Option() { Finish(false); }

void TInplaceEditorComboBoxPresenter::Finish(bool Accepted) {
  // Set before the callback, so a handler that reads Accepted sees the new outcome.
  FAccepted = Accepted;
  if (FPopupEdit) FPopupEdit();
}

}  // namespace zavek
