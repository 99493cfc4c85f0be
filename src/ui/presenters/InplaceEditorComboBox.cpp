/*
 * Keeps the state of a popup list: opening it resets rows and selection between reset
 * notifications, rows are then appended, and closing stores whether the choice was accepted before
 * calling FPopupEdit.
 */
#include "ui/presenters/InplaceEditorComboBox.h"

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

// Rows must be added first, as positions outside the list are skipped. Without multiple selection
// the last valid one wins: {0, 9, 2} on three rows leaves 2.
void TInplaceEditorComboBoxPresenter::SetSelected(const std::vector<int>& Rows) {
  FSelected.clear();
  for (int r : Rows) {
    if (r < 0 || r >= FlatCount()) continue;
    if (!FMultiSelect) FSelected.clear();
    FSelected.insert(r);
  }
}

void TInplaceEditorComboBoxPresenter::DoubleClick() {
  if (OkEnabled()) Ok();
}

void TInplaceEditorComboBoxPresenter::Ok() { Finish(true); }
void TInplaceEditorComboBoxPresenter::Cancel() { Finish(false); }
// Closes the popup as not accepted, just like Cancel.
void TInplaceEditorComboBoxPresenter::Option() { Finish(false); }

void TInplaceEditorComboBoxPresenter::Finish(bool Accepted) {
  FAccepted = Accepted;
  if (FPopupEdit) FPopupEdit();
}

}  // namespace zavek
