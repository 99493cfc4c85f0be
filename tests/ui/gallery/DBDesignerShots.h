#pragma once
// The gallery's pictures of the database tab, the sample-file structure
// dialog and the external data-set designer.
#include <vector>

#include "CfgTreeShots.h"  // TGalleryShot

namespace zavek {

std::vector<TGalleryShot> DBDesignerShots();

}  // namespace zavek
