#pragma once
// The attribute catalogue: every value a CFG file can hold is an attribute,
// known by a fixed key (GUID text) with its title, description, the escape
// kinds its value carries and the checks that may be switched off for it.
// CFG files never contain the keys: the structure versions bind keys to
// columns, and code asks for values by key, never by column.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/AttributeTable.h"
#include "vocabulary/MDObj.h"

namespace zavek {

// One catalogue entry. The identity of the project object base (id, name,
// caption) is not used: an entry is known by its key alone, and its id is
// never asked for, so building the catalogue makes no GUID.
class TMDIAttrInfo : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Kind, Name and Note empty, CnvT the standard escapes, Chck empty.
  void Reset() override;

  std::string Kind;  // the key
  std::string Name;  // the title, UTF-8
  std::string Note;  // UTF-8
  TMDIAttrValConvertType CnvT = mdiAttrVC_ConvertMDL;
  TMDIAttrValCheckOffTypeSet Chck = MDIAttrChOffNone;
};

// The catalogue: its entries are its children, in catalogue order, owned and
// freed with it. A hashed index of the keys answers lookups.
class TMDIAttributes : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // A new empty entry appended to the catalogue.
  TMDIAttrInfo* AddAttrInfo();
  // Indexes every entry's key with its position, in catalogue order.
  void RebuildIndex();
  // The entry whose key equals kind without regard to the case of a-z, or
  // nullptr. Constant time and no allocation: the most frequent lookup of the
  // metadata layer.
  const TMDIAttrInfo* GetAttrInfoByKind(std::string_view kind) const;

  // The entry at a position; nullptr for a child that is not an entry.
  const TMDIAttrInfo* Item(int index) const { return dynamic_cast<const TMDIAttrInfo*>(Get(index)); }

 private:
  struct TFoldHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept;
  };
  struct TFoldEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };

  std::unordered_map<std::string, int, TFoldHash, TFoldEqual> FAttrIndex;
};

// A catalogue filled from rows: entries in row order, notes that the rows
// leave out built from the title (or, for a section's opening entry, the
// section's note), the index built.
std::unique_ptr<TMDIAttributes> MakeMDIAttributes(std::span<const TMDIAttrRow> rows);

// The self-check of a catalogue: no empty key or title, no key twice
// (without regard to case). Raises with the catalogue's message.
void CheckAttributesInfo(const TMDIAttributes& attributes);

// The process-wide catalogue, built from the built-in rows and checked on
// first use (at start-up, on the main thread): a failed build raises
// EProgramStop under the caption "Attributes Init", a failed check under
// "Attributes Info check", both with the self-check's exit status. Read-only afterwards.
const TMDIAttributes& MDIAttributes();
// Builds and checks the catalogue now; the start-up calls it before the
// structure-version history is built.
void BuildMDIAttributes();
// Drops the catalogue at program end; failures are ignored.
void FreeMDIAttributes();

}  // namespace zavek
