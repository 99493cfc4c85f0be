#include <string>
#include <unistd.h>
#include <sys/stat.h>
#include <cstdio>
#include <filesystem>
