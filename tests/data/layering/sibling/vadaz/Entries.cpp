#include "Entries.h"
#include "Common/SystemInfo.h"
#include "parsing/buffers/Files.h"
