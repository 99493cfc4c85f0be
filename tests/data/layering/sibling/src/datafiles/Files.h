#pragma once
#include "Common/SystemInfo.h"
