#include "Fakes.h"
#include "buffers/TestFiles.h"
