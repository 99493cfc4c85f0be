#include "platform/Log.h"
/*
#include "Common/Old.h"
*/
// #include "Common/Old.h"
#include "platform/Gone.h"
  #  include "../platform/Log.h"
