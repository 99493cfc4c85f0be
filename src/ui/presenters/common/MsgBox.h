#pragma once
// The long message box ("Сообщение"): a read-only multi-line text in the
// fixed-pitch font with a word-wrap switch, such as the findings of a
// metadata check. Changes nothing in the model.
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// The text as the box shows it: one line per CR LF or LF; a line end at the
// very end opens no empty last line.
std::vector<std::string> MessageLines(std::string_view Text);

class TMsgBoxPresenter {
 public:
  static constexpr const char* kDefaultCaption = "Сообщение";
  static constexpr const char* kWordWrapText = "переносить по словам";
  static constexpr const char* kOkText = "OK";

  // An empty caption keeps "Сообщение".
  TMsgBoxPresenter(std::string_view Text, std::string Caption);

  const std::string& Caption() const { return FCaption; }
  const std::vector<std::string>& Lines() const { return FLines; }
  // Starts on: long lines wrap; off, they run past the right edge.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool On) { FWordWrap = On; }

 private:
  std::string FCaption;
  std::vector<std::string> FLines;
  bool FWordWrap = true;
};

}  // namespace zavek
