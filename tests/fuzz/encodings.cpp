// Text encodings of data files: the input's bytes through every encoding to
// UTF-8 and back, and the windows-1251 helpers. Malformed input becomes
// U+FFFD or "?", never a crash; text that an encoding can hold comes back.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  static const std::unique_ptr<TEncoding> cp866 = CreateCodePageEncoding(866);
  const TEncoding* all[] = {&TEncoding::Ansi(), &TEncoding::UTF8(), &TEncoding::Unicode(),
                            &TEncoding::BigEndianUnicode(), cp866.get()};
  for (const TEncoding* e : all) {
    const std::string utf8 = e->ToUtf8(bytes);
    const std::string back = e->FromUtf8(utf8);
    // The 8-bit code pages map every byte: their texts come back whole.
    if ((e->CodePage() == 1251 || e->CodePage() == 866) && back != bytes)
      fuzz::Fail("an 8-bit text does not come back");
    (void)e->FromUtf8(bytes);  // the input taken as UTF-8
  }
  const std::string utf8 = Cp1251ToUtf8(bytes);
  if (Utf8ToCp1251(utf8) != bytes) fuzz::Fail("windows-1251 text does not come back through UTF-8");
  (void)Utf8ToCp1251(bytes);
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    const size_t n = DecodeUtf8(bytes.data() + i, bytes.size() - i, cp);
    if (n == 0 || n > bytes.size() - i) fuzz::Fail("UTF-8 decoder step");
    i += n;
  }
  return 0;
}
