// The synonym attribute of an external field as the CFG gives it, and a
// value replaced by it: the synonym text up to the first NUL, then the quote
// character (NUL for none) and the value. Checking, parsing and preparing
// either complete or raise the program's messages; the replacement stays in
// the field's buffers, and a value either fits them or is refused.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "metadata/model/MDODatasetKO.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  std::string_view rest = fuzz::Bytes(data, size);
  const std::string_view synonyms = fuzz::Head(rest);
  const char quote = rest.empty() ? '\0' : rest[0];
  const std::string_view value = rest.empty() ? rest : rest.substr(1);

  std::string message;
  fuzz::Completes([&] { (void)CheckKOFieldSynonyms(synonyms, message); });

  TMDODatasetKO ds(nullptr);
  TMDODatasetKOField* field = ds.Fields().Add();
  field->TypeField = tfSTRING;
  if (!fuzz::Completes([&] {
        ParseKOFieldSynonyms(synonyms, field);
        field->Prep(&ds);
      }))
    return 0;
  if (field->SynonimArr.empty()) return 0;
  const int32_t len = static_cast<int32_t>(std::min<size_t>(value.size(), TMDODatasetKOField::kValueBufferSize - 1));
  for (bool extMask : {false, true}) {
    std::memcpy(field->ValueStrSrc.data(), value.data(), static_cast<size_t>(len));
    field->ValueStrSrcLen = len;
    std::memcpy(field->ValueString.data(), value.data(), static_cast<size_t>(len));
    field->ValueStringLen = len;
    fuzz::Completes([&] { field->SynonimReplace(quote, extMask); });
    if (field->ValueStringLen < -1 || field->ValueStringLen >= TMDODatasetKOField::kValueBufferSize)
      fuzz::Fail("the value left the field's buffer");
  }
  return 0;
}
