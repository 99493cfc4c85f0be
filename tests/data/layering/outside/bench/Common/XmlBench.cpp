// A baseline on the raw library.
#include <libxml/parser.h>
#include <pcre2.h>
