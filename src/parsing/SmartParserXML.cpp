#include "parsing/ControlTag.h"
#include "parsing/SmartParser.h"

namespace zavek {

bool TFSmartParser::ExecuteBlockXMLDirt(const char*, int32_t, int32_t&, int64_t) { return true; }

}  // namespace zavek
