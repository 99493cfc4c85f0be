#pragma once
// Where the value of a field of an external data set comes from, and the
// length variants of a string mask: "\d{10}|\d{12}" allows 10 or 12 digits,
// "\d{2,5}" from 2 to 5. The fields parse their mask once, in Prep, and the
// per-record length check reads the variants.
#include <cstdint>
#include <string>
#include <string_view>

#include "vocabulary/SharedTypes.h"

namespace zavek {

enum TMDOFieldKind : uint8_t {
  fkUnknown,       // not classified
  fkHeaderData,    // an item of the file's header data
  fkTableAttr,     // an attribute of the table element
  fkRecAttr,       // an attribute of the record element
  fkFieldAttr,     // an attribute of an element inside the record
  fkFieldElement,  // an element of the record
  fkCalculated,    // calculated from the value function
};

// Appends the variants of the mask: each "\d{" (letter case ignored) opens a
// fragment closed by the next "}"; "n" gives an exact variant, "a,b" a range.
// Text after the last fragment makes one more, empty fragment, and an
// empty or non-integer count raises EConvertError "'%s' is not a valid
// integer value". The records are allocated here and belong to the holder of
// the array, which frees them with FreeMaskVariants.
void ParseMaskVariants(std::string_view mask, AMaskVariant& variants);
void FreeMaskVariants(AMaskVariant& variants);

// Whether a value of the length passes the variants: no variants pass all; a
// range takes MinCounter..MaxCounter, a single variant exactly MinCounter.
bool MaskVariantsAccept(const AMaskVariant& variants, int32_t length);
// The width text of a protocol note followed by each variant ("2-5" or "8")
// that differs from it, joined by ", ".
std::string MaskVariantsNote(const std::string& width, const AMaskVariant& variants);

}  // namespace zavek
