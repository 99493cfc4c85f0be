#pragma once
// The choice of the visual style of all windows ("Стили"): the styles the
// program knows, sorted by name, with exactly the selected one ticked.
#include <optional>
#include <string>
#include <vector>

namespace zavek {

class TVisualStylePresenter {
 public:
  static constexpr const char* kCaption = "Стили";
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";

  // The names are sorted; the active style's line is selected and ticked.
  TVisualStylePresenter(std::vector<std::string> Names, const std::string& Active);

  const std::vector<std::string>& Names() const { return FNames; }
  int Selected() const { return FSelected; }
  bool Ticked(int Line) const { return Line == FSelected; }
  // A click on a line or on its check box: that line becomes the selected
  // and the only ticked one.
  void Select(int Line);
  // "OK": the style of the selected line; "Отмена": none, the style stays.
  std::optional<std::string> Result(bool Ok) const;

 private:
  std::vector<std::string> FNames;
  int FSelected = -1;
};

}  // namespace zavek
