#pragma once
#include "datafiles/Files.h"
