/*
 * Turns the digit-count fragments of a mask into heap records, then answers from those records
 * whether a length is allowed and how a note lists the counts. Parsing only appends, so an array
 * reused for another mask has to be emptied with FreeMaskVariants first.
 */
#include "metadata/model/MaskVariants.h"

#include <memory>

#include "Common/kernel/StrUtilsA.h"
#include "platform/Cp1251Case.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"

namespace zavek {


void ParseMaskVariants(std::string_view mask, AMaskVariant& variants) {
  std::string s(TrimControl(mask));
  for (char& c : s) c = static_cast<char>(Cp1251Lower(static_cast<unsigned char>(c)));
  std::string_view rest = s;
  while (!rest.empty()) {
    // For "\d{2,5}|\d{8}" the first pass cuts rest to "2,5}|\d{8}", takes v = "2,5" and continues
    // from "|\d{8}".
    const size_t open = rest.find("\\d{");
    rest = open == std::string_view::npos ? std::string_view() : rest.substr(open + 3);
    const size_t close = rest.find('}');
    const std::string_view v = close == std::string_view::npos ? rest : rest.substr(0, close);
    rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    // Held by unique_ptr until the counts are converted, so a count that raises frees this record;
    // variants appended earlier stay in the array.
    auto variant = std::make_unique<TStrMaskD>();
    const size_t comma = v.find(',');
    if (comma != std::string_view::npos) {
      variant->SignBetween = true;
      variant->MinCounter = StrToIntA(v.substr(0, comma));
      variant->MaxCounter = StrToIntA(v.substr(comma + 1));
    } else {
      variant->MinCounter = StrToIntA(v);
    }
    variants.push_back(variant.release());
  }
}

void FreeMaskVariants(AMaskVariant& variants) {
  for (PStrMaskD v : variants) delete v;
  variants.clear();
}

}  // namespace zavek

namespace zavek {

bool MaskVariantsAccept(const AMaskVariant& variants, int32_t length) {
  if (variants.empty()) return true;
  for (const PStrMaskD v : variants)
    if (v->SignBetween ? v->MinCounter <= length && length <= v->MaxCounter : length == v->MinCounter) return true;
  return false;
}

std::string MaskVariantsNote(const std::string& width, const AMaskVariant& variants) {
  std::string detail = width;
  for (const PStrMaskD v : variants) {
    const std::string text =
        v->SignBetween ? StrFormat("%d-%d", v->MinCounter, v->MaxCounter) : StrFormat("%d", v->MinCounter);
    // Width "8" with the variants 8 and 2-5 gives "8, 2-5".
    if (text == width) continue;
    detail += detail.empty() ? text : ", " + text;
  }
  return detail;
}

}  // namespace zavek
