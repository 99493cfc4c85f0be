#pragma once
// The two reference directories a directory variable looks values up in: the
// chart of balance accounts and the cash symbols. The table below names each
// kind, its file in the program's "Sprav/" folder and the fields a variable
// may take from it; the CFG reader, the checker and the designers read it.
//
//   const TEnumVarSpravInfo& info = EnumVarSpravInfos[EnumVarSpravByName(text)];
//   bool ok = SpravFieldListed(info.FieldInf.FieldSprValSearch, var.IdFieldSprVal);
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/MDOVar.h"

namespace zavek {

struct TEnumVarSpravFieldInfo {
  std::span<const std::string_view> FieldSprVal;
  std::span<const std::string_view> FieldSprValSearch;  // the value fields a variable may name
  std::span<const std::string_view> FieldSprCmp;        // the comparison fields
  std::string_view FieldSprDBeg;
  std::string_view FieldSprDEnd;
};

struct TEnumVarSpravInfo {
  enumVarSprav Kind;
  std::string_view Code;      // as the CFG writes it
  std::string_view Name;      // UTF-8 caption
  std::string_view FileName;  // inside the "Sprav/" folder
  TEnumVarSpravFieldInfo FieldInf;
};

// One row per kind, indexed by the kind; vsNONE and vsUNKNOWN have empty rows.
extern const TEnumVarSpravInfo EnumVarSpravInfos[vsUNKNOWN + 1];

// The kind of a directory text: trimmed; empty gives vsNONE; "GLMX" and
// "F202_R" with the Latin letters folded; anything else vsUNKNOWN.
enumVarSprav EnumVarSpravByName(std::string_view name);

// The fields the designers offer for a directory variable of the kind (type,
// key, begin and end date); none for the other kinds. The list is emptied first.
void EnumVarSpravFieldNames(enumVarSprav kind, std::vector<std::string>& strings);

// Whether the field name is in the list, exactly as written there.
bool SpravFieldListed(std::span<const std::string_view> fields, std::string_view name);

}  // namespace zavek
