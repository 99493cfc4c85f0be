#include "Common/SyValue.h"
#include "TestSupport.h"
