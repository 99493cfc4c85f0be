#include "datafiles/Files.h"
#include "Common/SystemInfo.h"
#include "app/Main.h"
