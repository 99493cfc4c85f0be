// "zavek.ini" as a user may edit it: any bytes through the reader of the
// logger delimiters. Both delimiters always come back non-empty, and the
// answer "equal" is given exactly when they are equal.
#include <string>

#include "FuzzSupport.h"
#include "logging/LoggerDelimiters.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string text(fuzz::Bytes(data, size));
  std::string field, row;
  const bool distinct = LoggerDelimitersFromText(text, field, row);
  if (field.empty() || row.empty()) fuzz::Fail("an empty delimiter");
  if (distinct != (field != row)) fuzz::Fail("the equality answer does not match the delimiters");
  return 0;
}
