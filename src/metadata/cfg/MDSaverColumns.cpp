#include "metadata/cfg/MDSaverColumns.h"

#include <string_view>
#include <vector>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "metadata/cfg/MDSaverCells.h"

namespace zavek {
namespace {

// ---- VARS

TCfgCell VarNPP(const TMDOVar& v) { return Int(v.NPP); }
TCfgCell VarId(const TMDOVar& v) { return Text(v.Id); }
TCfgCell VarFlagSetValue(const TMDOVar& v) { return Code(enumVarFlagSetValueInfos[v.FlagSetValue].Code); }
TCfgCell VarIdSprav(const TMDOVar& v) { return Code(VarSpravCode(v.IdSprav)); }
TCfgCell VarIdFieldSprVal(const TMDOVar& v) { return Text(v.IdFieldSprVal); }
TCfgCell VarIdFieldDatCmp(const TMDOVar& v) { return Text(v.IdFieldDatCmp); }
TCfgCell VarIdFieldSprCmp(const TMDOVar& v) { return Text(v.IdFieldSprCmp); }
TCfgCell VarIdFieldDatDate(const TMDOVar& v) { return Text(v.IdFieldDatDate); }
TCfgCell VarIdFieldSprDBeg(const TMDOVar& v) { return Text(v.IdFieldSprDBeg); }
TCfgCell VarIdFieldSprDEnd(const TMDOVar& v) { return Text(v.IdFieldSprDEnd); }
TCfgCell VarExpression(const TMDOVar& v) { return Text(v.Expression); }
TCfgCell VarKind(const TMDOVar& v) { return Code(enumVarKindInfos[v.VarKind].Code); }
TCfgCell VarErrorCode(const TMDOVar& v) { return OptionalInt(v.ErrorCode, -1); }
TCfgCell VarErrorOut(const TMDOVar& v) { return Code(enumVarErrorOutInfos[v.ErrorOut].Code); }

constexpr TCfgCellFn<TMDOVar> kVarCells[] = {
    VarNPP, VarId, VarFlagSetValue, VarIdSprav, VarIdFieldSprVal, VarIdFieldDatCmp, VarIdFieldSprCmp,
    VarIdFieldDatDate, VarIdFieldSprDBeg, VarIdFieldSprDEnd, VarExpression, VarKind, VarErrorCode, VarErrorOut};

// ---- CONSTS

TCfgCell ConstNPP(const TMDOConst& c) { return Int(c.NPP); }
TCfgCell ConstId(const TMDOConst& c) { return Text(c.Id); }
TCfgCell ConstType(const TMDOConst& c) { return Code(enumTypeConstInfos[c.TypeConst].Code); }
// The value as kept for the CFG: "$NOW" stays "$NOW", never the moment of the save.
TCfgCell ConstValue(const TMDOConst& c) { return Text(c.CfgValue); }

constexpr TCfgCellFn<TMDOConst> kConstCells[] = {ConstNPP, ConstId, ConstType, ConstValue};

// ---- RULES

TCfgCell RuleNPP(const TMDORule& r) { return Int(r.NPP); }
TCfgCell RuleId(const TMDORule& r) { return Text(r.ID); }
TCfgCell RuleExpression(const TMDORule& r) { return Text(r.Expression); }
TCfgCell RuleDescription(const TMDORule& r) { return Text(r.Description); }
TCfgCell RuleErrorCode(const TMDORule& r) { return OptionalInt(r.ErrorCode, -1); }
TCfgCell RuleVarIDOutList(const TMDORule& r) { return Text(JoinStrArray(r.VarIDOutList)); }
TCfgCell RuleActionTrue(const TMDORule& r) { return Text(r.ActionTrue); }
TCfgCell RuleActionFalse(const TMDORule& r) { return Text(r.ActionFalse); }
TCfgCell RuleIsActive(const TMDORule& r) { return Code(enumRuleActiveInfos[r.IsActive].Code); }
TCfgCell RuleVarErrorRS(const TMDORule& r) { return Code(enumRuleVarErrorRSInfos[r.VarErrorRS].Code); }

constexpr TCfgCellFn<TMDORule> kRuleCells[] = {RuleNPP,          RuleId,         RuleExpression,  RuleDescription,
                                               RuleErrorCode,    RuleVarIDOutList, RuleActionTrue, RuleActionFalse,
                                               RuleIsActive,     RuleVarErrorRS};

// ---- ERRORS

TCfgCell ErrNPP(const TMDOError& e) { return Int(e.NPP); }
TCfgCell ErrCode(const TMDOError& e) { return Int(e.ErrorCode); }
TCfgCell ErrDescription(const TMDOError& e) { return Text(e.Description); }
TCfgCell ErrHint(const TMDOError& e) { return Text(e.HintCorrect); }
TCfgCell ErrCriticalESD(const TMDOError& e) { return Code(enumErrorCriticalLevelInfos[e.CriticalESD()].Code); }
// A changed criticality column admits no "4": the reader makes the information
// level of an empty one, so that level goes back empty and the file stays
// readable.
TCfgCell ChangedCritical(enumErrorCriticalLevel level) {
  return level == eclInformation ? AsIs("") : Code(enumErrorCriticalLevelInfos[level].Code);
}
TCfgCell ErrCriticalESD2(const TMDOError& e) { return ChangedCritical(e.CriticalESD2); }
TCfgCell ErrCriticalEVI(const TMDOError& e) { return Code(enumErrorCriticalLevelInfos[e.CriticalEVI].Code); }
TCfgCell ErrCriticalEVI2(const TMDOError& e) { return ChangedCritical(e.CriticalEVI2); }
// The CFG code of the level ("1"), not its protocol code ("DM").
TCfgCell ErrLogLevelESD(const TMDOError& e) { return Code(enumLogLevelInfos[e.LogLevelESD].CodeCFG); }
TCfgCell ErrLogLevelEVI(const TMDOError& e) { return Code(enumLogLevelInfos[e.LogLevelEVI].CodeCFG); }

constexpr TCfgCellFn<TMDOError> kErrorCells[] = {ErrNPP,          ErrCode,        ErrDescription, ErrHint,
                                                 ErrCriticalESD,  ErrCriticalESD2, ErrCriticalEVI, ErrCriticalEVI2,
                                                 ErrLogLevelESD,  ErrLogLevelEVI};

// ---- Placements: the keys of one family in one owner, catalogue order

// The header of every family: keyword and count.
template <class L>
constexpr std::array<TCfgColumn<L>, 2> ListHeader(const char* keyword, const char* count) {
  return {{{keyword, nullptr}, {count, ListCount<L>}}};
}

template <class T, size_t N>
constexpr std::array<TCfgColumn<T>, N> Zip(const std::array<const char*, N>& keys, const TCfgCellFn<T> (&cells)[N]) {
  std::array<TCfgColumn<T>, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = {keys[i], cells[i]};
  return out;
}

#define ZAVEK_VAR_KEYS(S)                                                                                     \
  std::array<const char*, 14> {                                                                               \
    attrKey_##S##_02, attrKey_##S##_03, attrKey_##S##_04, attrKey_##S##_05, attrKey_##S##_06,                  \
        attrKey_##S##_07, attrKey_##S##_08, attrKey_##S##_09, attrKey_##S##_10, attrKey_##S##_11,              \
        attrKey_##S##_12, attrKey_##S##_13, attrKey_##S##_14, attrKey_##S##_15                                 \
  }
#define ZAVEK_CONST_KEYS(S) \
  std::array<const char*, 4> { attrKey_##S##_02, attrKey_##S##_03, attrKey_##S##_04, attrKey_##S##_05 }
#define ZAVEK_RULE_KEYS(S)                                                                                    \
  std::array<const char*, 10> {                                                                               \
    attrKey_##S##_02, attrKey_##S##_03, attrKey_##S##_04, attrKey_##S##_05, attrKey_##S##_06,                  \
        attrKey_##S##_07, attrKey_##S##_08, attrKey_##S##_09, attrKey_##S##_10, attrKey_##S##_11               \
  }
#define ZAVEK_PLACEMENT(Family, S)                                                                    \
  constexpr auto k##Family##Hdr_##S = ListHeader<T##Family##List>(attrKey_##S##_00, attrKey_##S##_01); \
  constexpr auto k##Family##Row_##S = Zip(ZAVEK_##Family##_KEYS(S), k##Family##Cells);

using TVARList = TMDOVars;
using TCONSTList = TMDOConsts;
using TRULEList = TMDORules;
using TERRORList = TMDOErrors;
constexpr const auto& kVARCells = kVarCells;
constexpr const auto& kCONSTCells = kConstCells;
constexpr const auto& kRULECells = kRuleCells;
constexpr const auto& kERRORCells = kErrorCells;
#define ZAVEK_ERROR_KEYS ZAVEK_RULE_KEYS

ZAVEK_PLACEMENT(VAR, ODSMD_DS_VAR)
ZAVEK_PLACEMENT(VAR, ODSMD_DS_INSTS_INST_VAR)
ZAVEK_PLACEMENT(VAR, ODSMD_DS_TABS_TAB_VAR)
ZAVEK_PLACEMENT(VAR, ODSMD_DS_IDXS_IDX_VAR)
ZAVEK_PLACEMENT(VAR, ODSKOMD_DSKO_IDXS_IDX_VAR)
ZAVEK_PLACEMENT(VAR, OMD_ODS_VAR)
ZAVEK_PLACEMENT(CONST, ODSMD_DS_CON)
ZAVEK_PLACEMENT(CONST, ODSMD_DS_INSTS_INST_CON)
ZAVEK_PLACEMENT(CONST, ODSMD_DS_TABS_TAB_CON)
ZAVEK_PLACEMENT(CONST, ODSMD_DS_IDXS_IDX_CON)
ZAVEK_PLACEMENT(CONST, ODSKOMD_DSKO_IDXS_IDX_CON)
ZAVEK_PLACEMENT(CONST, OMD_ODS_CON)
ZAVEK_PLACEMENT(RULE, ODSMD_DS_RUL)
ZAVEK_PLACEMENT(RULE, ODSMD_DS_INSTS_INST_RUL)
ZAVEK_PLACEMENT(RULE, ODSMD_DS_TABS_TAB_RUL)
ZAVEK_PLACEMENT(RULE, ODSMD_DS_IDXS_IDX_RUL)
ZAVEK_PLACEMENT(RULE, ODSKOMD_DSKO_IDXS_IDX_RUL)
ZAVEK_PLACEMENT(RULE, OMD_ODS_RUL)
ZAVEK_PLACEMENT(ERROR, ODSMD_DS_ERR)
ZAVEK_PLACEMENT(ERROR, ODSMD_DS_INSTS_INST_ERR)

#undef ZAVEK_PLACEMENT
#undef ZAVEK_ERROR_KEYS
#undef ZAVEK_RULE_KEYS
#undef ZAVEK_CONST_KEYS
#undef ZAVEK_VAR_KEYS

// ---- FIELDS of a data set

TCfgCell FldNPP(const TMDODatasetField& f) { return Int(f.NPP); }
TCfgCell FldId(const TMDODatasetField& f) { return Text(f.Id); }
TCfgCell FldName(const TMDODatasetField& f) { return Text(f.Name); }
TCfgCell FldType(const TMDODatasetField& f) { return Code(enumTypeFieldInfos[f.TypeField].Code); }
TCfgCell FldWidth(const TMDODatasetField& f) { return Text(f.Width); }
TCfgCell FldDimension(const TMDODatasetField& f) { return OptionalInt(f.Dimension, -999); }
TCfgCell FldMaska(const TMDODatasetField& f) { return Text(f.Maska); }
TCfgCell FldInitValue(const TMDODatasetField& f) { return Text(f.InitValue); }
TCfgCell FldVariant(const TMDODatasetField& f) { return Code(EnumVariantValueInfos[f.VariantValue].Code); }
TCfgCell FldLegal(const TMDODatasetField& f) { return Text(JoinStrArray(f.SetLegalValue)); }
TCfgCell FldNeDop(const TMDODatasetField& f) { return Text(JoinStrArray(f.NeDopZnach)); }
TCfgCell FldEmptyValue(const TMDODatasetField& f) { return AsIs(f.EmptyValue ? "1" : "0"); }
TCfgCell FldIgnoreS(const TMDODatasetField& f) { return Text(JoinStrArray(f.SetIgnoreSVal)); }
TCfgCell FldMaskDopust(const TMDODatasetField& f) { return Text(f.MaskDopust); }
TCfgCell FldValIsNull(const TMDODatasetField& f) { return Text(f.ValIsNull); }
TCfgCell FldValIsEmpty(const TMDODatasetField& f) { return Text(f.ValIsEmpty); }
TCfgCell FldNepredOra(const TMDODatasetField& f) { return Text(f.ValNepredORACLE); }
TCfgCell FldNepredMs(const TMDODatasetField& f) { return Text(f.ValNepredMSSQL); }
TCfgCell FldMaskObSost(const TMDODatasetField& f) { return Text(f.MaskIzvlObSost); }
TCfgCell FldValObSost(const TMDODatasetField& f) { return Text(f.ValObSost); }
TCfgCell FldIgnoreInDS(const TMDODatasetField& f) { return Code(enumFlagIgnoreFieldInfos[f.IgnoreInDS].Code); }

constexpr auto kFldHdr = ListHeader<TMDODatasetFields>(attrKey_ODSMD_DS_FLD_00, attrKey_ODSMD_DS_FLD_01);
constexpr TCfgColumn<TMDODatasetField> kFldRow[] = {
    {attrKey_ODSMD_DS_FLD_02, FldNPP},        {attrKey_ODSMD_DS_FLD_03, FldId},
    {attrKey_ODSMD_DS_FLD_04, FldName},       {attrKey_ODSMD_DS_FLD_05, FldType},
    {attrKey_ODSMD_DS_FLD_06, FldWidth},      {attrKey_ODSMD_DS_FLD_07, FldDimension},
    {attrKey_ODSMD_DS_FLD_08, FldMaska},      {attrKey_ODSMD_DS_FLD_09, FldInitValue},
    {attrKey_ODSMD_DS_FLD_10, FldVariant},    {attrKey_ODSMD_DS_FLD_11, FldLegal},
    {attrKey_ODSMD_DS_FLD_12, FldNeDop},      {attrKey_ODSMD_DS_FLD_13, FldEmptyValue},
    {attrKey_ODSMD_DS_FLD_14, FldIgnoreS},    {attrKey_ODSMD_DS_FLD_15, FldMaskDopust},
    {attrKey_ODSMD_DS_FLD_16, FldValIsNull},  {attrKey_ODSMD_DS_FLD_17, FldValIsEmpty},
    {attrKey_ODSMD_DS_FLD_18, FldNepredOra},  {attrKey_ODSMD_DS_FLD_19, FldNepredMs},
    {attrKey_ODSMD_DS_FLD_20, FldMaskObSost}, {attrKey_ODSMD_DS_FLD_21, FldValObSost},
    {attrKey_ODSMD_DS_FLD_22, FldIgnoreInDS},
};

// ---- Analytic tables

TCfgCell TabId(const TMDOTable& t) { return Text(t.Id); }
TCfgCell TabName(const TMDOTable& t) { return Text(t.Name); }
TCfgCell TabFldNPP(const TMDOTableField& f) { return Int(f.NPP); }
TCfgCell TabFldId(const TMDOTableField& f) { return Text(f.Id); }
TCfgCell TabFldName(const TMDOTableField& f) { return Text(f.Name); }
TCfgCell TabFldType(const TMDOTableField& f) { return Code(enumTypeFieldInfos[f.TypeField].Code); }
TCfgCell TabFldExpression(const TMDOTableField& f) { return Text(f.Expression); }
// The aggregate text as the model keeps it; a field without aggregate
// ("NONE") leaves the column empty, an unknown one still writes its text.
TCfgCell TabFldAggr(const TMDOTableField& f) {
  if (std::string_view(enumAggrKindInfos[f.AggrKind].Code) == "NONE") return AsIs("");
  return Text(f.AggrExpression);
}

constexpr TCfgColumn<TMDOTables> kTabsHdr[] = {{attrKey_ODSMD_DS_TABS_00, nullptr}};
constexpr TCfgColumn<TMDOTables> kTabsRow[] = {{attrKey_ODSMD_DS_TABS_01, ListCount<TMDOTables>}};
constexpr TCfgColumn<TMDOTable> kTabHdr[] = {{attrKey_ODSMD_DS_TABS_TAB_00, nullptr}};
constexpr TCfgColumn<TMDOTable> kTabRow[] = {{attrKey_ODSMD_DS_TABS_TAB_01, TabId},
                                              {attrKey_ODSMD_DS_TABS_TAB_02, TabName}};
constexpr auto kTabFldHdr =
    ListHeader<TMDOTableFields>(attrKey_ODSMD_DS_TABS_TAB_FLD_00, attrKey_ODSMD_DS_TABS_TAB_FLD_01);
constexpr TCfgColumn<TMDOTableField> kTabFldRow[] = {
    {attrKey_ODSMD_DS_TABS_TAB_FLD_02, TabFldNPP},  {attrKey_ODSMD_DS_TABS_TAB_FLD_03, TabFldId},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_04, TabFldName}, {attrKey_ODSMD_DS_TABS_TAB_FLD_05, TabFldType},
    {attrKey_ODSMD_DS_TABS_TAB_FLD_06, TabFldExpression}, {attrKey_ODSMD_DS_TABS_TAB_FLD_07, TabFldAggr},
};

// ---- Indexes

TCfgCell IdxId(const TMDOIndex& i) { return Text(i.Id); }
TCfgCell IdxName(const TMDOIndex& i) { return Text(i.Name); }
TCfgCell KeyNPP(const TMDOIndexKeyExpression& k) { return Int(k.NPP); }
TCfgCell KeyExpression(const TMDOIndexKeyExpression& k) { return Text(k.Expression); }
TCfgCell KeyRuleID(const TMDOIndexKeyExpression& k) { return Text(k.RuleID); }

#define ZAVEK_INDEX_TABLES(S)                                                                                     \
  constexpr TCfgColumn<TMDOIndexes> kIdxsHdr_##S[] = {{attrKey_##S##_IDXS_00, nullptr}};                          \
  constexpr TCfgColumn<TMDOIndexes> kIdxsRow_##S[] = {{attrKey_##S##_IDXS_01, ListCount<TMDOIndexes>}};           \
  constexpr TCfgColumn<TMDOIndex> kIdxHdr_##S[] = {{attrKey_##S##_IDXS_IDX_00, nullptr}};                         \
  constexpr TCfgColumn<TMDOIndex> kIdxRow_##S[] = {{attrKey_##S##_IDXS_IDX_01, IdxId},                            \
                                                   {attrKey_##S##_IDXS_IDX_02, IdxName}};                         \
  constexpr auto kKeyHdr_##S =                                                                                    \
      ListHeader<TMDOIndexKeyExpressions>(attrKey_##S##_IDXS_IDX_KEYS_00, attrKey_##S##_IDXS_IDX_KEYS_01);        \
  constexpr TCfgColumn<TMDOIndexKeyExpression> kKeyRow_##S[] = {{attrKey_##S##_IDXS_IDX_KEYS_02, KeyNPP},         \
                                                                {attrKey_##S##_IDXS_IDX_KEYS_03, KeyExpression},  \
                                                                {attrKey_##S##_IDXS_IDX_KEYS_04, KeyRuleID}};
ZAVEK_INDEX_TABLES(ODSMD_DS)
ZAVEK_INDEX_TABLES(ODSKOMD_DSKO)
#undef ZAVEK_INDEX_TABLES

}  // namespace

#define ZAVEK_SECTION(Family, S) \
  { mdiSect_##S, k##Family##Hdr_##S, k##Family##Row_##S }

const std::array<TCfgSection<TMDOVars, TMDOVar>, kCfgListOwnerCount> kCfgVarSections = {{
    ZAVEK_SECTION(VAR, ODSMD_DS_VAR),
    ZAVEK_SECTION(VAR, ODSMD_DS_INSTS_INST_VAR),
    ZAVEK_SECTION(VAR, ODSMD_DS_TABS_TAB_VAR),
    ZAVEK_SECTION(VAR, ODSMD_DS_IDXS_IDX_VAR),
    ZAVEK_SECTION(VAR, ODSKOMD_DSKO_IDXS_IDX_VAR),
    ZAVEK_SECTION(VAR, OMD_ODS_VAR),
}};
const std::array<TCfgSection<TMDOConsts, TMDOConst>, kCfgListOwnerCount> kCfgConstSections = {{
    ZAVEK_SECTION(CONST, ODSMD_DS_CON),
    ZAVEK_SECTION(CONST, ODSMD_DS_INSTS_INST_CON),
    ZAVEK_SECTION(CONST, ODSMD_DS_TABS_TAB_CON),
    ZAVEK_SECTION(CONST, ODSMD_DS_IDXS_IDX_CON),
    ZAVEK_SECTION(CONST, ODSKOMD_DSKO_IDXS_IDX_CON),
    ZAVEK_SECTION(CONST, OMD_ODS_CON),
}};
const std::array<TCfgSection<TMDORules, TMDORule>, kCfgListOwnerCount> kCfgRuleSections = {{
    ZAVEK_SECTION(RULE, ODSMD_DS_RUL),
    ZAVEK_SECTION(RULE, ODSMD_DS_INSTS_INST_RUL),
    ZAVEK_SECTION(RULE, ODSMD_DS_TABS_TAB_RUL),
    ZAVEK_SECTION(RULE, ODSMD_DS_IDXS_IDX_RUL),
    ZAVEK_SECTION(RULE, ODSKOMD_DSKO_IDXS_IDX_RUL),
    ZAVEK_SECTION(RULE, OMD_ODS_RUL),
}};
const std::array<TCfgSection<TMDOErrors, TMDOError>, 2> kCfgErrorSections = {{
    ZAVEK_SECTION(ERROR, ODSMD_DS_ERR),
    ZAVEK_SECTION(ERROR, ODSMD_DS_INSTS_INST_ERR),
}};
#undef ZAVEK_SECTION

const TCfgSection<TMDODatasetFields, TMDODatasetField> kCfgDatasetFieldSection = {mdiSect_ODSMD_DS_FLD, kFldHdr,
                                                                                  kFldRow};
const TCfgSection<TMDOTables, TMDOTables> kCfgTablesSection = {mdiSect_ODSMD_DS_TABS, kTabsHdr, kTabsRow};
const TCfgSection<TMDOTable, TMDOTable> kCfgTableSection = {mdiSect_ODSMD_DS_TABS_TAB, kTabHdr, kTabRow};
const TCfgSection<TMDOTableFields, TMDOTableField> kCfgTableFieldSection = {mdiSect_ODSMD_DS_TABS_TAB_FLD,
                                                                            kTabFldHdr, kTabFldRow};
const std::array<TCfgSection<TMDOIndexes, TMDOIndexes>, 2> kCfgIndexesSections = {{
    {mdiSect_ODSMD_DS_IDXS, kIdxsHdr_ODSMD_DS, kIdxsRow_ODSMD_DS},
    {mdiSect_ODSKOMD_DSKO_IDXS, kIdxsHdr_ODSKOMD_DSKO, kIdxsRow_ODSKOMD_DSKO},
}};
const std::array<TCfgSection<TMDOIndex, TMDOIndex>, 2> kCfgIndexSections = {{
    {mdiSect_ODSMD_DS_IDXS_IDX, kIdxHdr_ODSMD_DS, kIdxRow_ODSMD_DS},
    {mdiSect_ODSKOMD_DSKO_IDXS_IDX, kIdxHdr_ODSKOMD_DSKO, kIdxRow_ODSKOMD_DSKO},
}};
const std::array<TCfgSection<TMDOIndexKeyExpressions, TMDOIndexKeyExpression>, 2> kCfgKeyExprSections = {{
    {mdiSect_ODSMD_DS_IDXS_IDX_KEYS, kKeyHdr_ODSMD_DS, kKeyRow_ODSMD_DS},
    {mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS, kKeyHdr_ODSKOMD_DSKO, kKeyRow_ODSKOMD_DSKO},
}};

}  // namespace zavek
