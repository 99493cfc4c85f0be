/*
 * Splits the bare file name on underscores: exactly eight non-empty words give 2, any other count
 * gives 1.
 */
#include "parsing/buffers/ESDFileName.h"

#include "platform/Path.h"

namespace zavek {

int32_t ESDFileNameKind(std::string_view FileName) {
  int32_t words = 0;
  bool inWord = false;
  for (char c : ExtractFileName(FileName)) {
    if (c == '_') {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words == 8 ? 2 : 1;
}

}  // namespace zavek
