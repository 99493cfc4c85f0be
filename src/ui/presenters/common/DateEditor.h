#pragma once
// The date pop-up editor of the designers: a month calendar on one date.
// Like the text editor it is opened for an opener, which a confirmation
// calls with the date as text in the program's short date format; a click
// elsewhere confirms unless "Отмена" was pressed.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Calendar.h"

namespace zavek {

class TDateEditorPresenter {
 public:
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";

  using TConfirm = std::function<void(const std::string& Text)>;

  // The calendar starts on the given day (today, from the clock).
  explicit TDateEditorPresenter(TDateTime Today) : FDate(Today) {}

  // The calendar shows the date of the text when it reads in the program's
  // date format; otherwise it keeps the date it shows.
  void Show(std::string_view DateText, TConfirm Opener);
  bool IsOpen() const { return FOpen; }

  TDateTime Date() const { return FDate; }
  void SetDate(int Year, int Month, int Day);

  void Ok();
  void Cancel();
  void Deactivated();
  // The last confirmed date text.
  const std::string& EditedText() const { return FEditedText; }

  // The date in the program's short date format ("dd.MM.yyyy").
  static std::string DateText(TDateTime Date);

 private:
  TDateTime FDate;
  TConfirm FOpener;
  std::string FEditedText;
  bool FCancelButton = false;
  bool FOpen = false;
};

}  // namespace zavek
