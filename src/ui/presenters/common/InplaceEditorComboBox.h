#pragma once
// The in-place drop-down panel of a combo box (TucInplaceEditorComboBox): a
// list under "Настройка полей" from which the user picks rows; "Ok" accepts,
// "Отмена" and "Настройка полей" do not, and each closes the drop-down.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TInplaceEditorComboBoxPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kOptionText = "Настройка полей";
  static constexpr const char* kOkText = "Ok";
  static constexpr const char* kCancelText = "Отмена";

  // Closes the drop-down of the pop-up edit showing the panel; none: no
  // pop-up edit is set.
  std::function<void()> FPopupEdit;

  // A fresh panel: nothing accepted, no rows, the column's caption, check
  // boxes or not, one row or several selected.
  void InitPopupPanelComboBox(const std::string& Caption, bool CheckBoxes, bool MultiSelect);
  void AddRow(const std::string& Text);
  bool MultiSelect() const { return FMultiSelect; }
  bool CheckBoxes() const { return FCheckBoxes; }
  bool Accepted() const { return FAccepted; }

  // The rows picked (one at most without MultiSelect); with check boxes
  // each picked row is ticked and a tick picks its row.
  void SetSelected(const std::vector<int>& Rows);
  std::vector<int> Selected() const { return {FSelected.begin(), FSelected.end()}; }
  bool OkEnabled() const { return !FSelected.empty(); }
  // A double click acts as "Ok" while it is enabled.
  void DoubleClick();
  void Ok();
  void Cancel();
  void Option();

  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  int ColumnCount() const override { return 1; }
  TViewColumn Column(int) const override { return {FCaption}; }
  std::string Text(TRowKey Row, int) const override { return FRows[static_cast<size_t>(IndexOfKey(Row))]; }
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;

 private:
  void Finish(bool Accepted);
  void NotifyAllChanged() const;
  std::string FCaption;
  std::vector<std::string> FRows;
  std::set<int> FSelected;
  bool FCheckBoxes = false, FMultiSelect = false, FAccepted = false;
};

}  // namespace zavek
