#pragma once
// The program-wide services the model calls, declared as the services area
// gives them. The services are being built beside the model; until they are
// linked, the definitions of ServicesSeam.cpp refuse with the model's own
// message, so nothing succeeds on a stand-in. Once the services area is
// linked, this header becomes an include of it and ServicesSeam.cpp goes.
#include <string>
#include <string_view>
#include <vector>

#include "project/base/SharedTypes.h"

namespace zavek {

// "dd.mm.yyyy" read by fixed positions (day 1-2, month 4-5, year 7-10).
TDateTime ParseDateDDMMYYYY(std::string_view text);
// "%3d" with blanks as zeros: 7 gives "007".
std::string IntToStr3(int value);
// The text split at every "//", empty pieces kept.
std::vector<std::string> SplitByDoubleSlash(std::string_view text);

}  // namespace zavek
