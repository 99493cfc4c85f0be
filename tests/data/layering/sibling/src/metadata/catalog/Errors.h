#pragma once
#include "parsing/buffers/Files.h"
