#include "Entries.h"
#include "Common/strdll/StrDllBlocks.h"
#include "datafiles/Files.h"
