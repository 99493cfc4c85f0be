/*
 * Holds the date of a pop-up calendar between Show and its end. Ok turns the date into text and
 * hands it to the opener; Cancel only closes.
 */
#include "ui/presenters/common/DateEditor.h"

#include <cmath>

#include "Common/kernel/DateTimeTextA.h"
#include "platform/FormatSettings.h"

namespace zavek {

void TDateEditorPresenter::Show(std::string_view DateText, TConfirm Opener) {
  FCancelButton = false;
  FOpener = std::move(Opener);
  FEditedText = std::string(DateText);
  TDateTime d;
  if (TryTextToDateDMY(DateText, d, FormatSettings().DateSeparator)) FDate = d;
  FOpen = true;
}

void TDateEditorPresenter::SetDate(int Year, int Month, int Day) {
  TDateTime d;
  // An impossible date, such as 31 February, leaves the shown date as it was.
  if (TryEncodeDate(Year, Month, Day, d)) FDate = d;
}

std::string TDateEditorPresenter::DateText(TDateTime Date) {
  char buf[64];
  const int n = DateTimeToTextA(buf, sizeof buf, FormatSettings().ShortDateFormat, std::floor(Date));
  return std::string(buf, n);
}

void TDateEditorPresenter::Ok() {
  if (!FOpen) return;
  // Closed before the opener runs, so a Deactivated arriving during that call does not confirm a
  // second time.
  FOpen = false;
  FEditedText = DateText(FDate);
  if (FOpener) FOpener(FEditedText);
}

void TDateEditorPresenter::Cancel() {
  FCancelButton = true;
  FOpen = false;
}

void TDateEditorPresenter::Deactivated() {
  if (FOpen && !FCancelButton) Ok();
}

}  // namespace zavek
