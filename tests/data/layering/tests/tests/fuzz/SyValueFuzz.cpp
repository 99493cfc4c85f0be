#include "FormatMatcher.h"
#include "Common/SyValue.h"
#include "TestSupport.h"
