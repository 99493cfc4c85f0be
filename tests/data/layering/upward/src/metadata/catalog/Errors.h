#pragma once
#include "project/base/Exceptions.h"
