#include "datafiles/Files.h"

#include "metadata/catalog/Errors.h"
