#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
