#include "Entries.h"
#include "Common/strdll/StrDllBlocks.h"
#include "parsing/buffers/Files.h"
