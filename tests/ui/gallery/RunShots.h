#pragma once
// The gallery's pictures of a control run: the progress window in the
// middle of a session and after its end.
#include <vector>

#include "CfgTreeShots.h"

namespace zavek {

std::vector<TGalleryShot> RunShots();

}  // namespace zavek
