#pragma once
// The gallery's pictures of the windows around a control session: the
// physical-integrity list (one value differing, one file damaged), carrier
// creation with its over-long path list, settings, the metadata comparison,
// the request information, and the sessions and carriers pages.
#include <vector>

#include "CfgTreeShots.h"

namespace zavek {

std::vector<TGalleryShot> IntegrityShots();

}  // namespace zavek
