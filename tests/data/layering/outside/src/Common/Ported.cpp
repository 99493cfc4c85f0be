#include "platform/Regex.h"
