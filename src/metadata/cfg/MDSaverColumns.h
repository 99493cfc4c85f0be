#pragma once
// The columns the CFG writer knows, section by section: for each attribute
// key, the value it writes from the model object. The structure version in
// force decides which of these attributes a line holds and in what order; an
// attribute of the version that a section's table lacks adds no column, so a
// version may grow without the writer learning of it.
//
// The families of list sections (VARS, CONSTS, RULES, ERRORS) stand in several
// places of the tree with their own keys; one table per family gives the
// values, and one row per placement gives its kind and keys.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "metadata/catalog/SectionCatalog.h"

namespace zavek {

class TMDOConst;
class TMDOConsts;
class TMDODatasetField;
class TMDODatasetFields;
class TMDOError;
class TMDOErrors;
class TMDOIndex;
class TMDOIndexes;
class TMDOIndexKeyExpression;
class TMDOIndexKeyExpressions;
class TMDORule;
class TMDORules;
class TMDOTable;
class TMDOTableField;
class TMDOTableFields;
class TMDOTables;
class TMDOVar;
class TMDOVars;

// One value of a CFG line: the 8-bit text, and whether the attribute's
// escapes apply to it (keywords, counts and a few codes go as they are).
struct TCfgCell {
  std::string Text;
  bool Escaped = true;
};

template <class T>
using TCfgCellFn = TCfgCell (*)(const T&);

// One known attribute of a section line. A column without a cell is the
// section keyword: it writes the catalogue title of its attribute, which is
// the full section path.
template <class T>
struct TCfgColumn {
  const char* Key;
  TCfgCellFn<T> Cell;
};
template <class T>
using TCfgColumns = std::span<const TCfgColumn<T>>;

// The known columns of one section: the header line from object H, each row
// from object R (the same object for sections of one row).
template <class H, class R>
struct TCfgSection {
  TMDISectionKind Kind;
  TCfgColumns<H> Header;
  TCfgColumns<R> Row;
};

// The owners of the list families, in the order of the placement tables.
enum TCfgListOwner : uint8_t { cloDataset, cloInstance, cloTable, cloIndex, cloIndexKO, cloOperation };
inline constexpr int kCfgListOwnerCount = 6;

extern const std::array<TCfgSection<TMDOVars, TMDOVar>, kCfgListOwnerCount> kCfgVarSections;
extern const std::array<TCfgSection<TMDOConsts, TMDOConst>, kCfgListOwnerCount> kCfgConstSections;
extern const std::array<TCfgSection<TMDORules, TMDORule>, kCfgListOwnerCount> kCfgRuleSections;
// Messages belong to data sets and instances only.
extern const std::array<TCfgSection<TMDOErrors, TMDOError>, 2> kCfgErrorSections;

extern const TCfgSection<TMDODatasetFields, TMDODatasetField> kCfgDatasetFieldSection;

// Analytic tables: the container (keyword; count row), one block per table,
// and the table's fields.
extern const TCfgSection<TMDOTables, TMDOTables> kCfgTablesSection;
extern const TCfgSection<TMDOTable, TMDOTable> kCfgTableSection;
extern const TCfgSection<TMDOTableFields, TMDOTableField> kCfgTableFieldSection;

// Indexes of data sets (0) and of external data sets (1): the container, one
// block per index, its key expressions.
extern const std::array<TCfgSection<TMDOIndexes, TMDOIndexes>, 2> kCfgIndexesSections;
extern const std::array<TCfgSection<TMDOIndex, TMDOIndex>, 2> kCfgIndexSections;
extern const std::array<TCfgSection<TMDOIndexKeyExpressions, TMDOIndexKeyExpression>, 2> kCfgKeyExprSections;

}  // namespace zavek
