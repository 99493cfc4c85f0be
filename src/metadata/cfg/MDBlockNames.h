#pragma once
// The block names of the file settings: the prefixes of the header
// variables that message texts and run-time data sets may name.
#include "vocabulary/SharedTypes.h"

namespace zavek {

class TMDOFileSettings;
class TMDOMetadata;

// Empties List, then appends each setting's MDBlockName in order, each
// distinct value once (exact comparison; the empty name counts as a value).
void GetUniqueMDBlockNamesOfList(const TMDOFileSettings& FileSettings, TArrayOfString& List);
// The same over the file settings of a metadata root.
void GetUniqueMDBlockNames(const TMDOMetadata& Metadata, TArrayOfString& List);

}  // namespace zavek
