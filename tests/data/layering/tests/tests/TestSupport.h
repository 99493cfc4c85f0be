#pragma once
#include "platform/Log.h"
#include "Common/SyValue.h"
