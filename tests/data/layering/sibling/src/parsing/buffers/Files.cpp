#include "parsing/buffers/Files.h"

#include "metadata/catalog/Errors.h"
