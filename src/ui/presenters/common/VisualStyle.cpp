/*
 * Keeps the style names sorted and the choice as an index into that order, so the result is read
 * from the same list the window shows.
 */
#include "ui/presenters/common/VisualStyle.h"

#include <algorithm>

namespace zavek {

TVisualStylePresenter::TVisualStylePresenter(std::vector<std::string> Names, const std::string& Active)
    : FNames(std::move(Names)) {
  std::sort(FNames.begin(), FNames.end());
  for (size_t i = 0; i < FNames.size(); ++i)
    if (FNames[i] == Active) FSelected = static_cast<int>(i);
}

void TVisualStylePresenter::Select(int Line) {
  if (Line >= 0 && Line < static_cast<int>(FNames.size())) FSelected = Line;
}

std::optional<std::string> TVisualStylePresenter::Result(bool Ok) const {
  // The index stays -1 when the active name was not in the list.
  if (!Ok || FSelected < 0) return std::nullopt;
  return FNames[FSelected];
}

}  // namespace zavek
