#pragma once
// The drop-down check list that edits a check combo box (TDropForm): each
// tick applies to the combo at once; "OK" keeps the ticks, "Отмена" and
// leaving the list without a button put back what the combo held when the
// list opened.
#include <functional>
#include <string>
#include <vector>

namespace zavek {

// One item of a check combo box.
struct TCheckComboItem {
  std::string Description;
  bool Checked = false;
};
using TCheckComboItems = std::vector<TCheckComboItem>;

class TDropFormPresenter {
 public:
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";

  // Binds the combo's items (not owned) and keeps their states to restore.
  explicit TDropFormPresenter(TCheckComboItems& Combo);

  int Count() const { return static_cast<int>(FList.size()); }
  const TCheckComboItem& Entry(int Index) const { return FList[static_cast<size_t>(Index)]; }
  // A tick in the list: the combo follows at once.
  void SetTicked(int Index, bool Ticked);
  // "OK": the combo keeps the list's ticks.
  void Ok();
  // "Отмена", or the list lost activation without a button.
  void Cancel();
  bool Closed() const { return FClosed; }
  // Called once when the list closes, either way.
  std::function<void(TDropFormPresenter&)> fOnMyClose;

 private:
  void Close();
  TCheckComboItems& fDubleCombo;
  TCheckComboItems fStoreCombo;
  TCheckComboItems FList;
  bool FClosed = false;
};

}  // namespace zavek
