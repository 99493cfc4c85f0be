/*
 * Judges a data file by its bare name alone, counting words or matching a fixed pattern, and never
 * opens the file.
 */
#include "datafiles/ESDFileName.h"

#include "platform/Path.h"
#include "platform/Regex.h"

namespace zavek {

int32_t ESDFileNameKind(std::string_view FileName) {
  int32_t words = 0;
  bool inWord = false;
  for (char c : ExtractFileName(FileName)) {
    if (c == '_') {
      // Only ends the word, so "A__B" counts 2 words, not 3.
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words == 8 ? 2 : 1;
}

bool IsRSHeaderFileName(std::string_view FileName) {
  static const TRegex kKind("[A-Z]+_\\d{4}_\\d{4}_[F]\\d{8}_[L]\\d{8}_[C]\\d{8}_\\d{4}_[A-Z\\d]+.xml", rxCaseless);
  return kKind.Matches(ExtractFileName(FileName));
}

}  // namespace zavek
