#include "platform/Clock.h"
#include "Common/SyValue.h"
