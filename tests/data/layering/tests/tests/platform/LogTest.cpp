#include "platform/Log.h"
#include "TestSupport.h"
#include "Common/SyValue.h"
#include "FormatMatcher.h"
