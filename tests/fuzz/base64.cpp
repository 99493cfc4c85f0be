// Base64 texts (the reserved-message file and the hash lists are stored so):
// decoding takes any text; encoding what was decoded, at any line length,
// decodes to the same bytes.
#include <string>

#include "FuzzSupport.h"
#include "platform/Base64.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  const std::string bytes = Base64Decode(text);
  if (bytes.size() > text.size()) fuzz::Fail("decoded longer than the text");
  for (size_t line : {size_t{0}, size_t{1}, size_t{3}, kBase64LineLength}) {
    const std::string again = Base64Encode(bytes, line);
    if (Base64Decode(again) != bytes) fuzz::Fail("encoded bytes decode different");
  }
  // The input as bytes, too.
  if (Base64Decode(Base64Encode(text)) != text) fuzz::Fail("a round trip lost bytes");
  return 0;
}
