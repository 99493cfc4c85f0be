#pragma once
// The gallery's pictures of the integrity windows: the physical-integrity
// list of two carriers after a calculation, one value differing and one
// file damaged.
#include <vector>

#include "CfgTreeShots.h"

namespace zavek {

std::vector<TGalleryShot> IntegrityShots();

}  // namespace zavek
