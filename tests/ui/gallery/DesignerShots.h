#pragma once
// The gallery's pictures of the loaded data-set designer: the property page
// of a bank's payments data set and its field page.
#include <vector>

#include "CfgTreeShots.h"  // TGalleryShot

namespace zavek {

std::vector<TGalleryShot> DesignerShots();

}  // namespace zavek
