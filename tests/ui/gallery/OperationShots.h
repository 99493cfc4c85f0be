#pragma once
// The gallery's pictures of the operation designer and its dialogs, on a
// bank's payments checked against two external registers.
#include <vector>

#include "CfgTreeShots.h"  // TGalleryShot

namespace zavek {

std::vector<TGalleryShot> OperationShots();

}  // namespace zavek
