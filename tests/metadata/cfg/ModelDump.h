#pragma once
// A plain-text picture of a built metadata model for golden files: one line
// per object, indented by depth, the members a CFG file sets written as
// name=value (texts in UTF-8 with control characters made visible, enumerations
// by their CFG codes). Comments are listed where they hang.
#include <string>

namespace zavek {

class TMDOMetadata;

std::string DumpMetadataModel(const TMDOMetadata& md);

}  // namespace zavek
