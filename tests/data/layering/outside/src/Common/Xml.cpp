#include <string>
#include <libxml/tree.h>
#include "pcre2.h"
