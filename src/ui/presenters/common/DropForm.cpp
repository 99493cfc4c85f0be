/*
 * Edits a combo's ticks through a working list and a copy kept for undoing. A tick goes to both
 * list and combo; Ok writes the list back, Cancel the copy.
 */
#include "ui/presenters/common/DropForm.h"

namespace zavek {

TDropFormPresenter::TDropFormPresenter(TCheckComboItems& Combo)
    : fDubleCombo(Combo), fStoreCombo(Combo), FList(Combo) {}

void TDropFormPresenter::SetTicked(int Index, bool Ticked) {
  if (FClosed || Index < 0 || Index >= Count()) return;
  FList[static_cast<size_t>(Index)].Checked = Ticked;
  if (static_cast<size_t>(Index) < fDubleCombo.size()) fDubleCombo[static_cast<size_t>(Index)].Checked = Ticked;
}

void TDropFormPresenter::Ok() {
  if (FClosed) return;
  fDubleCombo = FList;
  Close();
}

void TDropFormPresenter::Cancel() {
  if (FClosed) return;
  fDubleCombo = fStoreCombo;
  Close();
}

void TDropFormPresenter::Close() {
  // Set before the callback, so Ok or Cancel called from it does nothing.
  FClosed = true;
  if (fOnMyClose) fOnMyClose(*this);
}

}  // namespace zavek
