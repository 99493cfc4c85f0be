/*
 * Splits a message into lines once, at construction, so the presenter keeps its own copy of the
 * text.
 */
#include "ui/presenters/common/MsgBox.h"

namespace zavek {

std::vector<std::string> MessageLines(std::string_view Text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < Text.size()) {
    const size_t lf = Text.find('\n', at);
    if (lf == std::string_view::npos) {
      lines.emplace_back(Text.substr(at));
      break;
    }
    // The lf > at test keeps an empty line from looking back past its start: "a\r\n\nb" gives "a",
    // "", "b".
    const size_t end = lf > at && Text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.emplace_back(Text.substr(at, end - at));
    at = lf + 1;
  }
  return lines;
}

TMsgBoxPresenter::TMsgBoxPresenter(std::string_view Text, std::string Caption)
    : FCaption(Caption.empty() ? kDefaultCaption : std::move(Caption)), FLines(MessageLines(Text)) {}

}  // namespace zavek
