#include <cstring>
#include <sys/mman.h>
