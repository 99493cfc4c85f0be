/*
 * Splits comma text in one pass with a flag for being inside quotes. The text "a,b",c, gives three
 * items: a,b then c then an empty one; an empty text gives no items.
 */
#include "ui/presenters/common/ErrorInfo.h"

namespace zavek {

std::vector<std::string> SplitCommaText(std::string_view Text) {
  std::vector<std::string> items;
  if (Text.empty()) return items;
  std::string item;
  bool quoted = false;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '"') {
      if (quoted && i + 1 < Text.size() && Text[i + 1] == '"') {
        item += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      items.push_back(std::move(item));
      item.clear();
    } else {
      item += c;
    }
  }
  items.push_back(std::move(item));
  return items;
}

}  // namespace zavek
