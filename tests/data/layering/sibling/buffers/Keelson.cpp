#include "parsing/buffers/Files.h"
#include "Common/SystemInfo.h"
#include "app/Main.h"
