#pragma once
// The texts the value protocols show for reserved messages: per kind and
// detail level a text variant of the catalogue entry, filled with fields of
// the logger record. The choice is a table (Logger2ReadLevelTexts.cpp); a
// kind the table does not hold has no level text and the protocol falls back
// to the record's own text.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TLogger2FldValues;
struct TReservedError;

// The windows-1251 forms of the catalogue texts a reader fills again and
// again (a few entries for thousands of records), each converted once.
class TReservedTextsAnsi {
 public:
  // The entry's text variant Index, which the entry has.
  const std::string& Variant(const TReservedError& Entry, size_t Index);
  // ReservedErrorPlainText of the entry.
  const std::string& Plain(const TReservedError& Entry);

 private:
  // By entry and variant; the plain text under the index no variant has.
  std::map<std::pair<const TReservedError*, size_t>, std::string> FTexts;
};

// The level text of the entry for the record in Fields (windows-1251);
// false when the kind has none at that level.
bool ReservedLevelText(const TReservedError& Entry, enumLogLevel Level, const TLogger2FldValues& Fields,
                       TReservedTextsAnsi& Texts, std::string& Out);

// The description parts of the entry whose flag character in Flags is "1",
// joined with ";" (windows-1251).
std::string FlaggedDescrParts(const TReservedError& Entry, const char* Flags);

}  // namespace zavek
