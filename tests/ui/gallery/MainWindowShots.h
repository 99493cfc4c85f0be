#pragma once
// The gallery's pictures of the main window's start: "Выбор режима работы"
// over a fixture "Metadata" folder, and the new-chapter question.
#include <vector>

#include "CfgTreeShots.h"

namespace zavek {

std::vector<TGalleryShot> MainWindowShots();

}  // namespace zavek
