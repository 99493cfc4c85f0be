#pragma once
// The built-in content of the attribute catalogue as plain rows.
#include <array>
#include <cstdint>

namespace zavek {

// Which backslash escapes a value of the attribute carries in CFG text.
enum TMDIAttrValConvertType : uint8_t {
  mdiAttrVC_ConvertMDL = 0,  // semicolon, line feed, carriage return, NUL
  mdiAttrVC_ConvertALL = 1,  // every escape kind
};

// The checks that may be switched off for an attribute; a one-byte set.
enum TMDIAttrValCheckOffType : uint8_t { mdiAttrChOff_Mask = 0 };
using TMDIAttrValCheckOffTypeSet = uint8_t;
inline constexpr TMDIAttrValCheckOffTypeSet MDIAttrChOffNone = 0;
inline constexpr TMDIAttrValCheckOffTypeSet MDIAttrChOffMaskSet = 1u << mdiAttrChOff_Mask;

inline constexpr bool CheckOffContains(TMDIAttrValCheckOffTypeSet set, TMDIAttrValCheckOffType t) {
  return (set & (1u << t)) != 0;
}

struct TMDIAttrRow {
  const char* Kind;   // the key: GUID text without braces, upper case
  const char* Name;   // the title, UTF-8
  const char* Note;   // nullptr: built from the title (or the section's note)
  TMDIAttrValConvertType CnvT;
  TMDIAttrValCheckOffTypeSet Chck;
  bool Header;        // a header attribute of its section, not a row attribute
};

inline constexpr int MDIAttributeCount = 511;
extern const std::array<TMDIAttrRow, MDIAttributeCount> MDIAttributeTable;

}  // namespace zavek
