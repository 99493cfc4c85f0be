#include "datafiles/Fakes.h"
#include "buffers/TestFiles.h"
#include "Common/SyValue.h"
