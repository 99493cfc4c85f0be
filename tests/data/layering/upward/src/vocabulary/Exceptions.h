#pragma once
// The vocabulary may use the platform layer through Common.
#include "platform/Clock.h"
#include "Common/SyValue.h"
#include "metadata/catalog/Errors.h"
