#pragma once
// The texts the value protocols show for reserved messages: per kind and
// detail level a text variant of the catalogue entry, filled with fields of
// the logger record. The choice is a table (Logger2ReadLevelTexts.cpp); a
// kind the table does not hold has no level text and the protocol falls back
// to the record's own text.
#include <string>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TLogger2FldValues;
struct TReservedError;

// The level text of the entry for the record in Fields (windows-1251);
// false when the kind has none at that level.
bool ReservedLevelText(const TReservedError& Entry, enumLogLevel Level, const TLogger2FldValues& Fields,
                       std::string& Out);

// The description parts of the entry whose flag character in Flags is "1",
// joined with ";" (windows-1251).
std::string FlaggedDescrParts(const TReservedError& Entry, const char* Flags);

}  // namespace zavek
