#pragma once
#include "TestSupport.h"
