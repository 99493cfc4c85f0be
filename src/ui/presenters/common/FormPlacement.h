#pragma once
// Where a window was left (the form-placement store of the small windows):
// its place and size, and whether it was maximised, kept in the user's
// settings file under the window's own section, so that it opens there
// again. A value that is missing or cannot be read leaves the window where
// the program puts it by default; the other lines of the file stay as they
// were (services/IniStore.h).
//
//   TFormPlacement place(*services.UserSettings, "TFormMemoryAvailable");
//   if (auto p = place.Restore()) MoveWindowTo(*p);
//   place.Save({x, y, w, h, false});    // when the window closes
#include <optional>
#include <string>

#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

struct TWindowPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Maximized = false;
  bool operator==(const TWindowPlace&) const = default;
};

class TFormPlacement {
 public:
  // The section is "Software\ZAVEK\" and the form's name, as the other
  // settings of the program's windows.
  TFormPlacement(ISettings& Settings, const std::string& FormName);
  const std::string& Section() const { return FSection; }

  // The place stored; none when it is missing, not a number, or a size
  // below one pixel.
  std::optional<TWindowPlace> Restore() const;
  // Stores the place and saves the file; a failure raises.
  void Save(const TWindowPlace& Place);

 private:
  ISettings& FSettings;
  std::string FSection;
};

}  // namespace zavek
