/*
 * Joins the non-empty parts of a version with dots: "1", "", "3", "" gives "1.3".
 */
#include "vocabulary/SharedTypes.h"

namespace zavek {

std::string VersionToStr(const TVersion& version) {
  std::string out;
  for (const std::string* part : {&version.VMaj, &version.VMin, &version.VRls, &version.VBld}) {
    if (part->empty()) continue;
    if (!out.empty()) out += '.';
    out += *part;
  }
  return out;
}

}  // namespace zavek
