// The block of one loaded data set: its row, request information, fields,
// list sections, instances, analytic tables and indexes, in that order.
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MDSaverCells.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOInstances.h"

namespace zavek {
namespace {

// The cell functions are plain functions without state of their own, so that the constexpr column
// tables below can hold their addresses.
TCfgCell DsId(const TMDODataset& d) { return Text(d.Id); }
TCfgCell DsName(const TMDODataset& d) { return Text(d.Name); }
// The enum value serves as the index into its info table, and the code found there is written
// instead of the number; enumeration and table must therefore keep the same order.
TCfgCell DsUsing(const TMDODataset& d) { return Code(enumUsingVersionInfos[d.UsingVersion].Code); }
TCfgCell DsType(const TMDODataset& d) { return Code(enumTypeDatasetInfos[d.TypeDataset].Code); }
TCfgCell DsDelimRecords(const TMDODataset& d) { return Text(d.DelimRecords); }
TCfgCell DsDelimFields(const TMDODataset& d) { return Text(d.DelimFields); }
TCfgCell DsDateFormat(const TMDODataset& d) { return Text(d.DateFormat); }
TCfgCell DsTimeFormat(const TMDODataset& d) { return Text(d.TimeFormat); }
TCfgCell DsDtTmFormat(const TMDODataset& d) { return Text(d.DtTmFormat); }
// Exactly one character, NUL included.
TCfgCell DsDecimalSep(const TMDODataset& d) { return Text(std::string(1, d.DecimalSep)); }
TCfgCell DsPageCode(const TMDODataset& d) { return Code(enumPageCodeInfos[d.PageCode].Code); }
TCfgCell DsCriticalUses(const TMDODataset& d) { return Code(enumCriticalUsesInfos[d.CriticalUses].Code); }
TCfgCell DsOutDirect(const TMDODataset& d) { return Code(enumOutDirectInfos[d.OutDirect()].Code); }
TCfgCell DsFraming(const TMDODataset& d) { return Text(d.FramingValue); }
TCfgCell DsDelimChange(const TMDODataset& d) { return Text(d.DelimChangeValue); }

// The header key has no cell function: no property of the data set goes into the header.
constexpr TCfgColumn<TMDODataset> kDsHdr[] = {{attrKey_ODSMD_DS_00, nullptr}};
// Binds each attribute key to the function that fills it. The key numbers run on from the header's
// 00, so an added column needs a key of its own.
constexpr TCfgColumn<TMDODataset> kDsRow[] = {
    {attrKey_ODSMD_DS_01, DsId},          {attrKey_ODSMD_DS_02, DsName},         {attrKey_ODSMD_DS_03, DsUsing},
    {attrKey_ODSMD_DS_04, DsType},        {attrKey_ODSMD_DS_05, DsDelimRecords}, {attrKey_ODSMD_DS_06, DsDelimFields},
    {attrKey_ODSMD_DS_07, DsDateFormat},  {attrKey_ODSMD_DS_08, DsTimeFormat},   {attrKey_ODSMD_DS_09, DsDtTmFormat},
    {attrKey_ODSMD_DS_10, DsDecimalSep},  {attrKey_ODSMD_DS_11, DsPageCode},     {attrKey_ODSMD_DS_12, DsCriticalUses},
    {attrKey_ODSMD_DS_13, DsOutDirect},   {attrKey_ODSMD_DS_14, DsFraming},      {attrKey_ODSMD_DS_15, DsDelimChange},
};
// Both type arguments are the data set, so header and row come from the same object. In a section
// such as kKoFld of the external data sets the list gives the header and each item a row.
constexpr TCfgSection<TMDODataset, TMDODataset> kDs = {mdiSect_ODSMD_DS, kDsHdr, kDsRow};

TCfgCell RqId(const TMDORequestInfo& r) { return Text(r.ID); }
TCfgCell RqNumb(const TMDORequestInfo& r) { return Text(r.Numb); }
TCfgCell RqDate(const TMDORequestInfo& r) { return Text(r.Date); }
TCfgCell RqPointNumb(const TMDORequestInfo& r) { return Text(r.PointNumb); }
TCfgCell RqPlan(const TMDORequestInfo& r) { return Text(r.PointDatePlan); }
TCfgCell RqFact(const TMDORequestInfo& r) { return Text(r.PointDateFact); }
TCfgCell RqPath(const TMDORequestInfo& r) { return Text(r.FilePathInfo); }
TCfgCell RqComment(const TMDORequestInfo& r) { return Text(r.Comment); }

// Builds the three tables of one request section. S is pasted into key, section and table names
// alike: with ODSMD_DS_RQ, column 01 takes attrKey_ODSMD_DS_RQ_01 and the result is
// kRq_ODSMD_DS_RQ. The sections made this way share their eight cell functions and differ in keys
// only.
#define ZAVEK_REQUEST_TABLES(S)                                                                              \
  constexpr TCfgColumn<TMDORequestInfo> kRqHdr_##S[] = {{attrKey_##S##_00, nullptr}};                        \
  constexpr TCfgColumn<TMDORequestInfo> kRqRow_##S[] = {                                                     \
      {attrKey_##S##_01, RqId},   {attrKey_##S##_02, RqNumb},      {attrKey_##S##_03, RqDate},                \
      {attrKey_##S##_04, RqPointNumb}, {attrKey_##S##_05, RqPlan}, {attrKey_##S##_06, RqFact},                \
      {attrKey_##S##_07, RqPath}, {attrKey_##S##_08, RqComment}};                                            \
  constexpr TCfgSection<TMDORequestInfo, TMDORequestInfo> kRq_##S = {mdiSect_##S, kRqHdr_##S, kRqRow_##S};
ZAVEK_REQUEST_TABLES(ODSMD_DS_RQ)
ZAVEK_REQUEST_TABLES(ODSMD_DS_INSTS_INST_RQ)
#undef ZAVEK_REQUEST_TABLES

constexpr TCfgColumn<TMDODatasetInstances> kInstsHdr[] = {{attrKey_ODSMD_DS_INSTS_00, nullptr}};
// The row holds the number of instances; the instances themselves follow as sections of their own,
// through the callback in SaveSect_ODSMD_DS_INSTS.
constexpr TCfgColumn<TMDODatasetInstances> kInstsRow[] = {
    {attrKey_ODSMD_DS_INSTS_01, ListCount<TMDODatasetInstances>}};
constexpr TCfgSection<TMDODatasetInstances, TMDODatasetInstances> kInsts = {mdiSect_ODSMD_DS_INSTS, kInstsHdr,
                                                                            kInstsRow};

TCfgCell InstId(const TMDODatasetInstance& i) { return Text(i.ID); }
TCfgCell InstName(const TMDODatasetInstance& i) { return Text(i.Name); }
TCfgCell InstUsing(const TMDODatasetInstance& i) { return Code(enumUsingVersionInfos[i.UsingVersion].Code); }
TCfgCell InstType(const TMDODatasetInstance& i) { return Code(enumTypeDatasetInfos[i.TypeDataset].Code); }
constexpr TCfgColumn<TMDODatasetInstance> kInstHdr[] = {{attrKey_ODSMD_DS_INSTS_INST_00, nullptr}};
// An instance has cells for its identity and kind only; formats and delimiters stand in the data
// set's row.
constexpr TCfgColumn<TMDODatasetInstance> kInstRow[] = {
    {attrKey_ODSMD_DS_INSTS_INST_01, InstId}, {attrKey_ODSMD_DS_INSTS_INST_02, InstName},
    {attrKey_ODSMD_DS_INSTS_INST_03, InstUsing}, {attrKey_ODSMD_DS_INSTS_INST_04, InstType}};
constexpr TCfgSection<TMDODatasetInstance, TMDODatasetInstance> kInst = {mdiSect_ODSMD_DS_INSTS_INST, kInstHdr,
                                                                         kInstRow};

}  // namespace

// Writes the row first, then each part that has content. A list without items leaves out its whole
// section, header included, so a data set with nothing but fields gives its row, the field section
// and the closing empty line. The caller passes the version of this section; the parts look theirs
// up in FMDInfo.
void TMDSaver::SaveSect_ODSMD_DS(const TMDODataset& ds, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS, [&] {
    WriteSingle(kDs, ds, sect);
    // The ID alone decides: when it is empty the section is left out, even if a number or a date
    // is filled in.
    if (!ds.RequestInfo().ID.empty()) SaveSect_ODSMD_DS_RQ(ds.RequestInfo(), FMDInfo.GetSect(mdiSect_ODSMD_DS_RQ));
    if (ds.Fields().GetCount() > 0) SaveSect_ODSMD_DS_FLD(ds.Fields(), FMDInfo.GetSect(mdiSect_ODSMD_DS_FLD));
    // cloDataset tells the shared list writer whose variables these are; the same function serves
    // instances with cloInstance and operations with cloOperation.
    if (ds.Vars().GetCount() > 0) SaveSect_Vars(cloDataset, ds.Vars(), FMDInfo.GetSect(mdiSect_ODSMD_DS_VAR));
    if (ds.Consts().GetCount() > 0)
      SaveSect_Consts(cloDataset, ds.Consts(), FMDInfo.GetSect(mdiSect_ODSMD_DS_CON));
    if (ds.Rules().GetCount() > 0) SaveSect_Rules(cloDataset, ds.Rules(), FMDInfo.GetSect(mdiSect_ODSMD_DS_RUL));
    if (ds.Errors().GetCount() > 0)
      SaveSect_Errors(cloDataset, ds.Errors(), FMDInfo.GetSect(mdiSect_ODSMD_DS_ERR));
    if (ds.Instances().GetCount() > 0)
      SaveSect_ODSMD_DS_INSTS(ds.Instances(), FMDInfo.GetSect(mdiSect_ODSMD_DS_INSTS));
    if (ds.Tables().GetCount() > 0) SaveSect_ODSMD_DS_TABS(ds.Tables(), FMDInfo.GetSect(mdiSect_ODSMD_DS_TABS));
    // The flag is false for loaded data sets; the external ones pass true to the same function.
    if (ds.Indexes().GetCount() > 0)
      SaveSect_Indexes(false, ds.Indexes(), FMDInfo.GetSect(mdiSect_ODSMD_DS_IDXS));
    // Written once per data set, whichever of the parts above were present.
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_ODSMD_DS_RQ(const TMDORequestInfo& info, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_RQ, [&] {
    WriteSingle(kRq_ODSMD_DS_RQ, info, sect);
  });
}

// The version in sect is for the list's own row. The items have another section key, and the
// callback receives the version for that one as child.
void TMDSaver::SaveSect_ODSMD_DS_INSTS(const TMDODatasetInstances& instances, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_INSTS, [&] {
    WriteContainer(kInsts, instances, sect, mdiSect_ODSMD_DS_INSTS_INST,
                   [&](const auto& item, PMDISectVer child) { SaveSect_ODSMD_DS_INSTS_INST(item, child); });
  });
}

// Follows the scheme of the data set, without fields, tables and indexes. The parameter is const
// while the getters may create parts, so the instance passed in must not be an object declared
// const.
void TMDSaver::SaveSect_ODSMD_DS_INSTS_INST(const TMDODatasetInstance& instance, PMDISectVer sect) {
  // An instance makes its parts on first request; making them here changes
  // nothing written but the always-present request information.
  TMDODatasetInstance& inst = const_cast<TMDODatasetInstance&>(instance);
  Guarded(mdiSect_ODSMD_DS_INSTS_INST, [&] {
    WriteSingle(kInst, inst, sect);
    // An instance's request information is written even when it is empty.
    SaveSect_ODSMD_DS_INSTS_INST_RQ(inst.RequestInfo(), FMDInfo.GetSect(mdiSect_ODSMD_DS_INSTS_INST_RQ));
    if (inst.Vars().GetCount() > 0)
      SaveSect_Vars(cloInstance, inst.Vars(), FMDInfo.GetSect(mdiSect_ODSMD_DS_INSTS_INST_VAR));
    if (inst.Consts().GetCount() > 0)
      SaveSect_Consts(cloInstance, inst.Consts(), FMDInfo.GetSect(mdiSect_ODSMD_DS_INSTS_INST_CON));
    if (inst.Rules().GetCount() > 0)
      SaveSect_Rules(cloInstance, inst.Rules(), FMDInfo.GetSect(mdiSect_ODSMD_DS_INSTS_INST_RUL));
    if (inst.Errors().GetCount() > 0)
      SaveSect_Errors(cloInstance, inst.Errors(), FMDInfo.GetSect(mdiSect_ODSMD_DS_INSTS_INST_ERR));
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_ODSMD_DS_INSTS_INST_RQ(const TMDORequestInfo& info, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_INSTS_INST_RQ, [&] {
    WriteSingle(kRq_ODSMD_DS_INSTS_INST_RQ, info, sect);
  });
}

// The producers build their lines from the same tables as the file: RowLine from the row columns,
// HeaderLine from the header columns.
std::string TMDSaver::GetSect_ODSMD_DS(const TMDODataset& d) const { return RowLine(kDs, d); }
std::string TMDSaver::GetSect_ODSMD_DS_REQINFO(const TMDORequestInfo& r) const {
  return RowLine(kRq_ODSMD_DS_RQ, r);
}
// Taken from the header columns, so the number of instances, which is a row cell in this section,
// is not part of the line.
std::string TMDSaver::GetSect_ODSMD_DS_INSTANCES(const TMDODatasetInstances& l) const {
  return HeaderLine(kInsts, l);
}
std::string TMDSaver::GetSect_ODSMD_DS_INSTANCE(const TMDODatasetInstance& i) const { return RowLine(kInst, i); }
// The same cells as in GetSect_ODSMD_DS_REQINFO, under the keys of the instance's section.
std::string TMDSaver::GetSect_ODSMD_DS_INST_REQINFO(const TMDORequestInfo& r) const {
  return RowLine(kRq_ODSMD_DS_INSTS_INST_RQ, r);
}

}  // namespace zavek
