#pragma once
#include "vocabulary/Exceptions.h"
