#pragma once
// The program-wide services the model calls.
#include "services/SharedHelpers.h"
