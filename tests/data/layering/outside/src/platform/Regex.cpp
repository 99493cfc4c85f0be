#include <pcre2.h>
#include <libxml/parser.h>
