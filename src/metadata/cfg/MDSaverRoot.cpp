// The top-level sections of the CFG writer and the external data sets, file
// settings and operations under them.
#include <stdexcept>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MDSaverCells.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOSession.h"
#include "Common/kernel/EscapeCodec.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

// A code that goes into a header as it stands.
TCfgCell CodeAsIs(std::string_view utf8) { return AsIs(Utf8ToCp1251(utf8)); }

// ---- OPERATIONMODES

TCfgCell OmErrorLimit(const TMDOOperationModes& m) { return Int(m.ErrorLimit); }
// Each flag is used directly as an index: a FlagGenFile of 1 takes the second entry of
// enumFlagGenerateFileInfos. No range is checked, so a flag must hold a value its table has.
TCfgCell OmGenFile(const TMDOOperationModes& m) { return Code(enumFlagGenerateFileInfos[m.FlagGenFile].Code); }
TCfgCell OmSUBD(const TMDOOperationModes& m) { return Code(enumTypeSUBDInfos[m.SUBD].Code); }
TCfgCell OmBadFile(const TMDOOperationModes& m) { return Code(enumFlagBadFileInfos[m.FlagBadFile].Code); }
TCfgCell OmExclFile(const TMDOOperationModes& m) { return Code(enumFlagExclFileInfos[m.FlagExclFile].Code); }
TCfgCell OmHashSum(const TMDOOperationModes& m) { return Code(enumFlagHashSumInfos[m.FlagHashSum].Code); }
TCfgCell OmHashGOST(const TMDOOperationModes& m) { return Code(enumHashSumGOSTInfos[m.HashSumGOST].Code); }
// The length comes from a method, not from a stored field like the flags around it.
TCfgCell OmHashLEN(const TMDOOperationModes& m) { return Code(enumHashSumLENInfos[m.HashSumLEN()].Code); }
TCfgCell OmXSD(const TMDOOperationModes& m) { return Code(enumFlagXSDControlInfos[m.FlagXSDControl].Code); }
TCfgCell OmLogic(const TMDOOperationModes& m) { return Code(enumFlagLogicControlInfos[m.FlagLogicControl].Code); }
TCfgCell OmDateAdd(const TMDOOperationModes& m) { return Code(enumFlagDateAddInfos[m.FlagAddDateToTime].Code); }
TCfgCell OmNegative(const TMDOOperationModes& m) { return Code(enumFlagNegativeFileInfos[m.FlagNegativeFile].Code); }
TCfgCell OmExtStat(const TMDOOperationModes& m) { return Code(enumFlagExtendedStatInfos[m.FlagExtendedStat].Code); }
TCfgCell OmHdrEnd(const TMDOOperationModes& m) {
  return Code(enumFlagReadHeaderEndInfos[m.FlagReadHeaderInEnd].Code);
}

constexpr TCfgColumn<TMDOOperationModes> kOmHdr[] = {{attrKey_OM_00, nullptr}};
// The section has one row for the whole metadata. The key binds a cell to its attribute, so a cell
// function moved to another key would put its value under the wrong attribute.
constexpr TCfgColumn<TMDOOperationModes> kOmRow[] = {
    {attrKey_OM_01, OmErrorLimit}, {attrKey_OM_02, OmGenFile}, {attrKey_OM_03, OmSUBD},
    {attrKey_OM_04, OmBadFile},    {attrKey_OM_05, OmExclFile}, {attrKey_OM_06, OmHashSum},
    {attrKey_OM_07, OmHashGOST},   {attrKey_OM_08, OmHashLEN},  {attrKey_OM_09, OmXSD},
    {attrKey_OM_10, OmLogic},      {attrKey_OM_11, OmDateAdd},  {attrKey_OM_12, OmNegative},
    {attrKey_OM_13, OmExtStat},    {attrKey_OM_14, OmHdrEnd},
};
constexpr TCfgSection<TMDOOperationModes, TMDOOperationModes> kOm = {mdiSect_OM, kOmHdr, kOmRow};

// ---- DBWRITEINFO

TCfgCell DbXml(const TMDODBWriteInfo& i) { return Text(i.MetaDB_XML()); }
constexpr TCfgColumn<TMDODBWriteInfo> kDbHdr[] = {{attrKey_DBWRI_00, nullptr}};
// The description goes into the file as one single cell. SaveSect_DBWRI checks that it is not
// empty before this table is used.
constexpr TCfgColumn<TMDODBWriteInfo> kDbRow[] = {{attrKey_DBWRI_01, DbXml}};
constexpr TCfgSection<TMDODBWriteInfo, TMDODBWriteInfo> kDb = {mdiSect_DBWRI, kDbHdr, kDbRow};

// ---- OLMDATASETMETADATA: the stamp and the minimal program version belong to
// the metadata that owns the list.

const TMDOMetadata& OwnerMetadata(const TMDODatasets& list) {
  // dynamic_cast gives null both for a list without an owner and for an owner of another class, so
  // the one test below covers the two cases. Without it the version cells would read through a
  // null pointer.
  const auto* md = dynamic_cast<const TMDOMetadata*>(list.Owner());
  if (!md) throw Exception("Список наборов данных не принадлежит метаданным.");
  return *md;
}
// Each of the two version cells finds the owner again; a list that has been detached from its
// metadata therefore throws while its row is being made, in the file and in the comparison alike.
TCfgCell OdsVersion(const TMDODatasets& l) { return AsIs(OwnerMetadata(l).Version); }
TCfgCell OdsMinVersion(const TMDODatasets& l) { return AsIs(OwnerMetadata(l).MinZavekVersion); }
constexpr TCfgColumn<TMDODatasets> kOdsHdr[] = {{attrKey_ODSMD_00, nullptr}};
// The count stands between two values that come from the owner, which is why this row cannot be
// made from the list alone.
constexpr TCfgColumn<TMDODatasets> kOdsRow[] = {
    {attrKey_ODSMD_01, OdsVersion}, {attrKey_ODSMD_02, ListCount<TMDODatasets>}, {attrKey_ODSMD_03, OdsMinVersion}};
constexpr TCfgSection<TMDODatasets, TMDODatasets> kOds = {mdiSect_ODSMD, kOdsHdr, kOdsRow};

// ---- OLMDATASETKOMETADATA

constexpr TCfgColumn<TMDODatasetsKO> kKoListHdr[] = {{attrKey_ODSKOMD_00, nullptr}};
// The count covers the external data sets themselves; each of them then writes its own block
// through SaveSect_ODSKOMD_DSKO.
constexpr TCfgColumn<TMDODatasetsKO> kKoListRow[] = {{attrKey_ODSKOMD_01, ListCount<TMDODatasetsKO>}};
constexpr TCfgSection<TMDODatasetsKO, TMDODatasetsKO> kKoList = {mdiSect_ODSKOMD, kKoListHdr, kKoListRow};

TCfgCell KoId(const TMDODatasetKO& d) { return Text(d.Id); }
// External data sets take their type code from the same table as the loaded ones and their
// instances.
TCfgCell KoType(const TMDODatasetKO& d) { return Code(enumTypeDatasetInfos[d.TypeDatasetKO].Code); }
TCfgCell KoName(const TMDODatasetKO& d) { return Text(d.Name); }
constexpr TCfgColumn<TMDODatasetKO> kKoHdr[] = {{attrKey_ODSKOMD_DSKO_00, nullptr}};
constexpr TCfgColumn<TMDODatasetKO> kKoRow[] = {
    {attrKey_ODSKOMD_DSKO_01, KoId}, {attrKey_ODSKOMD_DSKO_02, KoType}, {attrKey_ODSKOMD_DSKO_03, KoName}};
constexpr TCfgSection<TMDODatasetKO, TMDODatasetKO> kKo = {mdiSect_ODSKOMD_DSKO, kKoHdr, kKoRow};

// Handed to WriteList as the test for rows to leave out. KoFldCount asks the same question of each
// field, and the two must go on agreeing, or the header would announce a number of rows the
// section does not have.
bool IsVirtualKOField(const TMDODatasetKOField& f) { return f.IsVirtual(); }
// The header counts the rows the section holds: a field added for a run
// ("$...") has none, and a count that included it would make the file fail
// its own check when it is read again.
TCfgCell KoFldCount(const TMDODatasetKOFields& l) {
  int32_t rows = 0;
  // With four fields of which one is virtual the sum is 1 + 1 + 0 + 1, and the header says 3.
  for (int32_t i = 0; i < l.GetCount(); ++i) rows += l.Items(i)->IsVirtual() ? 0 : 1;
  return AsIs(std::to_string(rows));
}
// Destination, "//", source, pair after pair; the joined text is escaped as a whole.
std::string SynonymList(const TMDODatasetKOField& f) {
  // The pairs (A, B) and (C, D) give "A//B//C//D", and a field without synonyms gives an empty
  // string. The same "//" stands within a pair and between pairs, so only the position tells
  // destination from source: a reader has to take the parts two at a time.
  std::string out;
  for (size_t i = 0; i < f.SynonimArr.size(); ++i) {
    // The separator goes before each pair but the first, which keeps the text free of a "//" at
    // either end that would look like an empty part.
    if (i) out += "//";
    out += f.SynonimArr[i].DstStr;
    out += "//";
    out += f.SynonimArr[i].SrcStr;
  }
  return out;
}
TCfgCell KoFldNPP(const TMDODatasetKOField& f) { return Int(f.NPP); }
TCfgCell KoFldId(const TMDODatasetKOField& f) { return Text(f.Id); }
TCfgCell KoFldName(const TMDODatasetKOField& f) { return Text(f.Name); }
// The comparison reads the name with every escape before the standard ones.
TCfgCell KoFldNameCompared(const TMDODatasetKOField& f) { return Text(EscapeStr(f.Name, {}, false)); }
TCfgCell KoFldType(const TMDODatasetKOField& f) { return Code(enumTypeFieldInfos[f.TypeField].Code); }
TCfgCell KoFldWidth(const TMDODatasetKOField& f) { return Text(f.Width); }
TCfgCell KoFldDim(const TMDODatasetKOField& f) { return OptionalInt(f.Dimension, -999); }
TCfgCell KoFldMaska(const TMDODatasetKOField& f) { return Text(f.Maska); }
TCfgCell KoFldExtFmt(const TMDODatasetKOField& f) { return Text(f.MaskP1ExtFmt); }
TCfgCell KoFldNull(const TMDODatasetKOField& f) { return Text(f.ValIsNull); }
TCfgCell KoFldEmpty(const TMDODatasetKOField& f) { return Text(f.ValIsEmpty); }
TCfgCell KoFldNoValue(const TMDODatasetKOField& f) { return Text(f.NoValueNeeded); }
TCfgCell KoFldSynonyms(const TMDODatasetKOField& f) { return Text(SynonymList(f)); }
TCfgCell KoFldExpression(const TMDODatasetKOField& f) { return Text(f.Expression); }

// The keys are numbered through header and rows: 00 and 01 belong to the list, 02 to 14 to the
// single field. The count uses KoFldCount instead of ListCount because not every field gets a row.
constexpr TCfgColumn<TMDODatasetKOFields> kKoFldHdr[] = {{attrKey_ODSKOMD_DSKO_FLD_00, nullptr},
                                                          {attrKey_ODSKOMD_DSKO_FLD_01, KoFldCount}};
// The rows for the file and for the comparison differ in the name cell alone, so that cell is the
// parameter. A column added here reaches both tables at once.
#define ZAVEK_KO_FIELD_ROW(NameCell)                                                                         \
  {                                                                                                          \
    {attrKey_ODSKOMD_DSKO_FLD_02, KoFldNPP}, {attrKey_ODSKOMD_DSKO_FLD_03, KoFldId},                          \
        {attrKey_ODSKOMD_DSKO_FLD_04, NameCell}, {attrKey_ODSKOMD_DSKO_FLD_05, KoFldType},                    \
        {attrKey_ODSKOMD_DSKO_FLD_06, KoFldWidth}, {attrKey_ODSKOMD_DSKO_FLD_07, KoFldDim},                   \
        {attrKey_ODSKOMD_DSKO_FLD_08, KoFldMaska}, {attrKey_ODSKOMD_DSKO_FLD_09, KoFldExtFmt},                \
        {attrKey_ODSKOMD_DSKO_FLD_10, KoFldNull}, {attrKey_ODSKOMD_DSKO_FLD_11, KoFldEmpty},                  \
        {attrKey_ODSKOMD_DSKO_FLD_12, KoFldNoValue}, {attrKey_ODSKOMD_DSKO_FLD_13, KoFldSynonyms},            \
        {attrKey_ODSKOMD_DSKO_FLD_14, KoFldExpression},                                                      \
  }
constexpr TCfgColumn<TMDODatasetKOField> kKoFldRow[] = ZAVEK_KO_FIELD_ROW(KoFldName);
// Used by GetSect_ODSKOMD_DSKO_FLD only; the file is written from kKoFldRow.
constexpr TCfgColumn<TMDODatasetKOField> kKoFldRowCompared[] = ZAVEK_KO_FIELD_ROW(KoFldNameCompared);
#undef ZAVEK_KO_FIELD_ROW
// The first type argument is the source of the header, the second that of a row: here one list of
// fields and then its single fields.
constexpr TCfgSection<TMDODatasetKOFields, TMDODatasetKOField> kKoFld = {mdiSect_ODSKOMD_DSKO_FLD, kKoFldHdr,
                                                                         kKoFldRow};
// Shares section key and header with kKoFld, so the header line of the comparison can be taken
// from either; GetSect_ODSKOMD_DSKO_FLDS takes it from kKoFld.
constexpr TCfgSection<TMDODatasetKOFields, TMDODatasetKOField> kKoFldCompared = {mdiSect_ODSKOMD_DSKO_FLD,
                                                                                 kKoFldHdr, kKoFldRowCompared};

// ---- DATAFILEMETADATA

constexpr TCfgColumn<TMDOFileSettings> kDfHdr[] = {{attrKey_DFMD_00, nullptr}};
// The number of file settings; each setting follows as a section of its own.
constexpr TCfgColumn<TMDOFileSettings> kDfRow[] = {{attrKey_DFMD_01, ListCount<TMDOFileSettings>}};
constexpr TCfgSection<TMDOFileSettings, TMDOFileSettings> kDf = {mdiSect_DFMD, kDfHdr, kDfRow};

// The file names of the XSD list without their folders, joined by "\\"; a
// folder ends at the last "/" or "\" whichever the path holds.
std::string JoinFileNames(const std::vector<std::string>& paths) {
  // For "in/a.xsd" and "b.xsd" the result is the two bare names with two backslashes between them;
  // an empty list gives an empty string.
  std::string out;
  for (size_t i = 0; i < paths.size(); ++i) {
    // The literal is four characters in the source but two backslashes in the text.
    if (i) out += "\\\\";
    const std::string& p = paths[i];
    // Searches for either separator from the end, so a path that mixes both is cut at the last
    // one, whichever it is.
    const size_t cut = p.find_last_of("/\\");
    // A path without a separator is taken whole. One that ends in a separator gives an empty name,
    // since cut + 1 is then the length of the path, which substr still accepts.
    out += cut == std::string::npos ? p : p.substr(cut + 1);
  }
  return out;
}

TCfgCell FsKoId(const TMDOFileSetting& s) { return Text(s.DatasetKOId); }
TCfgCell FsMask(const TMDOFileSetting& s) { return Text(s.FileMask); }
TCfgCell FsTmpl(const TMDOFileSetting& s) { return Code(enumFileNameTemplInfos[s.FileNameTmpl].Code); }
TCfgCell FsPage(const TMDOFileSetting& s) { return Code(enumPageCodeInfos[s.GetPageCode()].Code); }
TCfgCell FsDelimFields(const TMDOFileSetting& s) { return Text(s.DelimFields); }
TCfgCell FsDelimRecords(const TMDOFileSetting& s) { return Text(s.DelimRecords); }
TCfgCell FsHeaderRows(const TMDOFileSetting& s) {
  // Two numbers share one cell: SkeepHeaderRows 1 and HeaderPos 2 give "1.2". The dot is what
  // TakesHeaderPos looks for in the mask of this column.
  return Text(std::to_string(s.SkeepHeaderRows) + "." + std::to_string(s.HeaderPos));
}
// Reuses the text of the ordinary cell, so the two forms cannot drift apart in how the numbers are
// joined.
TCfgCell FsHeaderRowsAsIs(const TMDOFileSetting& s) { return AsIs(FsHeaderRows(s).Text); }
// The form for structure versions whose column has no place for the position: SkeepHeaderRows 1
// gives "1", and HeaderPos is not written at all.
TCfgCell FsSkipRowsOnly(const TMDOFileSetting& s) { return Text(std::to_string(s.SkeepHeaderRows)); }
// A file setting may hold several formats for dates, times and their combination; each array is
// joined into one cell, where a data set has a single format.
TCfgCell FsDates(const TMDOFileSetting& s) { return Text(JoinStrArray(s.DateFormatA)); }
TCfgCell FsTimes(const TMDOFileSetting& s) { return Text(JoinStrArray(s.TimeFormatA)); }
TCfgCell FsDateTimes(const TMDOFileSetting& s) { return Text(JoinStrArray(s.DtTmFormatA)); }
TCfgCell FsDecimalSep(const TMDOFileSetting& s) { return Text(DecimalSepA_ToStr(s.DecimalSepA)); }
TCfgCell FsFormatDefOn(const TMDOFileSetting& s) { return Code(enumFormatDefOnInfos[s.FormatDefOn].Code); }
TCfgCell FsFormatDef(const TMDOFileSetting& s) { return Text(s.FormatDef); }
TCfgCell FsPhys(const TMDOFileSetting& s) { return Code(enumFilePhysicControlInfos[s.PhysControl].Code); }
TCfgCell FsLogic(const TMDOFileSetting& s) { return Code(enumFileLogicControlInfos[s.LogicControl].Code); }
TCfgCell FsTableTag(const TMDOFileSetting& s) { return Text(s.TableTagName()); }
TCfgCell FsRowTag(const TMDOFileSetting& s) { return Text(s.RowTagName); }
TCfgCell FsXsd(const TMDOFileSetting& s) { return Text(JoinFileNames(s.XSDFileNames)); }
// The comparison compares the stored names in full.
TCfgCell FsXsdCompared(const TMDOFileSetting& s) { return Text(s.XSDFileNamesList()); }
TCfgCell FsQuoted(const TMDOFileSetting& s) { return Code(enumFlagQuotedFieldsInfos[s.AllowQuotedFields].Code); }
TCfgCell FsQuoteChars(const TMDOFileSetting& s) { return Text(s.QuoteChars); }
TCfgCell FsMDBlock(const TMDOFileSetting& s) { return Text(s.MDBlockName); }

constexpr TCfgColumn<TMDOFileSetting> kFsHdr[] = {{attrKey_DFMD_FS_00, nullptr}};
// The parameters are the cells that vary: column 07, the header rows, and column 18, the XSD
// names. The other columns are written once here and so stay the same in the three tables below.
#define ZAVEK_FS_ROW(HeaderRows, Xsd)                                                                        \
  {                                                                                                          \
    {attrKey_DFMD_FS_01, FsKoId}, {attrKey_DFMD_FS_02, FsMask}, {attrKey_DFMD_FS_03, FsTmpl},                 \
        {attrKey_DFMD_FS_04, FsPage}, {attrKey_DFMD_FS_05, FsDelimFields},                                   \
        {attrKey_DFMD_FS_06, FsDelimRecords}, {attrKey_DFMD_FS_07, HeaderRows},                              \
        {attrKey_DFMD_FS_08, FsDates}, {attrKey_DFMD_FS_09, FsTimes}, {attrKey_DFMD_FS_10, FsDateTimes},      \
        {attrKey_DFMD_FS_11, FsDecimalSep}, {attrKey_DFMD_FS_12, FsFormatDefOn},                             \
        {attrKey_DFMD_FS_13, FsFormatDef}, {attrKey_DFMD_FS_14, FsPhys}, {attrKey_DFMD_FS_15, FsLogic},       \
        {attrKey_DFMD_FS_16, FsTableTag}, {attrKey_DFMD_FS_17, FsRowTag}, {attrKey_DFMD_FS_18, Xsd},          \
        {attrKey_DFMD_FS_19, FsQuoted}, {attrKey_DFMD_FS_20, FsQuoteChars}, {attrKey_DFMD_FS_21, FsMDBlock},  \
  }
// The table for the file when the structure version accepts a header position.
constexpr TCfgColumn<TMDOFileSetting> kFsRow[] = ZAVEK_FS_ROW(FsHeaderRows, FsXsd);
// Both variable cells are exchanged, and only GetSect_DFMD_FS uses the result; nothing in the file
// comes from it.
constexpr TCfgColumn<TMDOFileSetting> kFsRowCompared[] = ZAVEK_FS_ROW(FsHeaderRowsAsIs, FsXsdCompared);
// Differs from kFsRow in column 07 alone; the XSD names are still written without folders.
constexpr TCfgColumn<TMDOFileSetting> kFsRowSkipOnly[] = ZAVEK_FS_ROW(FsSkipRowsOnly, FsXsd);
#undef ZAVEK_FS_ROW
// The three sections share key and header, so whichever is chosen, the block starts in the same
// way and only the row changes.
constexpr TCfgSection<TMDOFileSetting, TMDOFileSetting> kFs = {mdiSect_DFMD_FS, kFsHdr, kFsRow};
constexpr TCfgSection<TMDOFileSetting, TMDOFileSetting> kFsCompared = {mdiSect_DFMD_FS, kFsHdr, kFsRowCompared};
constexpr TCfgSection<TMDOFileSetting, TMDOFileSetting> kFsSkipOnly = {mdiSect_DFMD_FS, kFsHdr, kFsRowSkipOnly};

// Versions from before the header position take the skip count alone: the
// mask of their column admits digits only, and "1.1" would make the file
// unreadable.
bool TakesHeaderPos(PMDISectVer sect) {
  // Without a section version there is no mask that could refuse the dot, so the full form is
  // taken.
  if (!sect) return true;
  // Looks for the header rows column by the content of its key, and lets the mask decide: if its
  // text contains a dot the cell may be "1.1", otherwise it must stay "1". Attributes without
  // AttrInfo are passed over, as they have no key to compare.
  for (const TMDIAttrVer& attr : sect->RowAttr.AttrArr)
    if (attr.AttrInfo && std::string_view(attr.AttrInfo->Kind) == attrKey_DFMD_FS_07)
      return attr.CheckMask.find('.') != std::string::npos;
  // The version has no such column, so nothing speaks against the full form.
  return true;
}

// These codes stand in a header, hence CodeAsIs; the row cells of a file setting send codes from
// the same tables through Code instead.
TCfgCell DopPhys(const TMDOFileSettingsDOP& l) { return CodeAsIs(enumFilePhysicControlInfos[l.PhysControl].Code); }
TCfgCell DopLogic(const TMDOFileSettingsDOP& l) { return CodeAsIs(enumFileLogicControlInfos[l.LogicControl].Code); }
TCfgCell DopNPP(const TMDOFilesettingDOP& f) { return Int(f.NPP); }
TCfgCell DopMask(const TMDOFilesettingDOP& f) { return Text(f.FileMask); }

// Makes the header and row columns of one list of additional file masks. The list fills 01 to 03
// in the header, its count and the two control modes, and each file fills 04 and 05 in a row. With
// DFMD_FS_OB the names become kHdr_DFMD_FS_OB and kRow_DFMD_FS_OB.
#define ZAVEK_DOP_SECTION(S)                                                                                 \
  constexpr TCfgColumn<TMDOFileSettingsDOP> kHdr_##S[] = {{attrKey_##S##_00, nullptr},                       \
                                                          {attrKey_##S##_01, ListCount<TMDOFileSettingsDOP>}, \
                                                          {attrKey_##S##_02, DopPhys},                       \
                                                          {attrKey_##S##_03, DopLogic}};                     \
  constexpr TCfgColumn<TMDOFilesettingDOP> kRow_##S[] = {{attrKey_##S##_04, DopNPP}, {attrKey_##S##_05, DopMask}};
// Both lists use the same cells; the keys are what keeps their sections apart.
ZAVEK_DOP_SECTION(DFMD_FS_OB)
ZAVEK_DOP_SECTION(DFMD_FS_VO)
#undef ZAVEK_DOP_SECTION
constexpr TCfgSection<TMDOFileSettingsDOP, TMDOFilesettingDOP> kOb = {mdiSect_DFMD_FS_OB, kHdr_DFMD_FS_OB,
                                                                      kRow_DFMD_FS_OB};
// Typed with the common base class TMDOFileSettingsDOP, because the shared cell functions take
// that class. Callers have to bring their derived list to the base, as SaveSect_DFMD_FS_VO does.
constexpr TCfgSection<TMDOFileSettingsDOP, TMDOFilesettingDOP> kVo = {mdiSect_DFMD_FS_VO, kHdr_DFMD_FS_VO,
                                                                      kRow_DFMD_FS_VO};

// ---- OPERATIONSMETADATA

constexpr TCfgColumn<TMDOOperations> kOpsHdr[] = {{attrKey_OMD_00, nullptr}};
// The count is that of the operations; the number of field links stands in the header of each
// operation.
constexpr TCfgColumn<TMDOOperations> kOpsRow[] = {{attrKey_OMD_01, ListCount<TMDOOperations>}};
constexpr TCfgSection<TMDOOperations, TMDOOperations> kOps = {mdiSect_OMD, kOpsHdr, kOpsRow};

// The operation is no list itself, so its count is read from the field links. CfgListCount for an
// operation returns the same number, and the two have to stay equal for header and rows to match.
TCfgCell OpLinkCount(const TMDOOperation& o) { return AsIs(std::to_string(o.FieldLinks().GetCount())); }
TCfgCell OpType(const TMDOOperation& o) { return CodeAsIs(enumTypeOperationInfos[o.TypeOperation].Code); }
TCfgCell FlNPP(const TMDOFieldLink& l) { return Int(l.NPP); }
TCfgCell FlKoId(const TMDOFieldLink& l) { return Text(l.DatasetKOId); }
TCfgCell FlKoIndexId(const TMDOFieldLink& l) { return Text(l.DatasetKOIndexId); }
TCfgCell FlKoFieldId(const TMDOFieldLink& l) { return Text(l.DatasetKOFieldId); }
TCfgCell FlDsId(const TMDOFieldLink& l) { return Text(l.DatasetId); }
TCfgCell FlDsFieldId(const TMDOFieldLink& l) { return Text(l.DatasetFieldId); }
TCfgCell FlRuleId(const TMDOFieldLink& l) { return Text(l.RuleID); }
// Unlike the external data set, an operation has no row for itself: its type and link count are in
// the header, and the rows are its field links.
constexpr TCfgColumn<TMDOOperation> kOpHdr[] = {
    {attrKey_OMD_ODS_00, nullptr}, {attrKey_OMD_ODS_01, OpLinkCount}, {attrKey_OMD_ODS_02, OpType}};
constexpr TCfgColumn<TMDOFieldLink> kOpRow[] = {
    {attrKey_OMD_ODS_03, FlNPP},  {attrKey_OMD_ODS_04, FlKoId},      {attrKey_OMD_ODS_05, FlKoIndexId},
    {attrKey_OMD_ODS_06, FlKoFieldId}, {attrKey_OMD_ODS_07, FlDsId}, {attrKey_OMD_ODS_08, FlDsFieldId},
    {attrKey_OMD_ODS_09, FlRuleId}};
// Here header and rows come from different classes with no list class between them; the
// CfgListItem and CfgListCount overloads for TMDOOperation bridge that gap.
constexpr TCfgSection<TMDOOperation, TMDOFieldLink> kOp = {mdiSect_OMD_ODS, kOpHdr, kOpRow};

TCfgCell DsInfoValue(const TMDODatasetInfo& i) { return Text(i.Value()); }
constexpr TCfgColumn<TMDODatasetInfo> kDsInfoHdr[] = {{attrKey_OMD_ODS_DSINFO_00, nullptr}};
// The whole information is one cell with the text of Value(); SaveSect_OMD_ODS tests the same text
// to decide whether the section is written.
constexpr TCfgColumn<TMDODatasetInfo> kDsInfoRow[] = {{attrKey_OMD_ODS_DSINFO_01, DsInfoValue}};
constexpr TCfgSection<TMDODatasetInfo, TMDODatasetInfo> kDsInfo = {mdiSect_OMD_ODS_DSINFO, kDsInfoHdr, kDsInfoRow};

TCfgCell FkNPP(const TMDOFieldKeyLink& l) { return Int(l.NPP); }
TCfgCell FkKo1(const TMDOFieldKeyLink& l) { return Text(l.DatasetKO1Id); }
TCfgCell FkKo1Field(const TMDOFieldKeyLink& l) { return Text(l.DatasetKO1FieldId); }
TCfgCell FkKo2(const TMDOFieldKeyLink& l) { return Text(l.DatasetKO2Id); }
TCfgCell FkKo2Field(const TMDOFieldKeyLink& l) { return Text(l.DatasetKO2FieldId); }
TCfgCell FkFieldNum(const TMDOFieldKeyLink& l) { return Int(l.DatasetKO1FieldNum); }
// The array length is spelled out, unlike in the plain column tables, so another header column
// also needs a higher number here.
constexpr auto kFkHdr = std::array<TCfgColumn<TMDOFieldKeyLinks>, 2>{
    {{attrKey_OMD_ODS_LINK_00, nullptr}, {attrKey_OMD_ODS_LINK_01, ListCount<TMDOFieldKeyLinks>}}};
// Each row names two external data sets with a field in each; the last cell is a field number that
// is stored for the first of them only.
constexpr TCfgColumn<TMDOFieldKeyLink> kFkRow[] = {
    {attrKey_OMD_ODS_LINK_02, FkNPP}, {attrKey_OMD_ODS_LINK_03, FkKo1},      {attrKey_OMD_ODS_LINK_04, FkKo1Field},
    {attrKey_OMD_ODS_LINK_05, FkKo2}, {attrKey_OMD_ODS_LINK_06, FkKo2Field}, {attrKey_OMD_ODS_LINK_07, FkFieldNum}};
// The list of key links gives the header with its count, each link one row.
constexpr TCfgSection<TMDOFieldKeyLinks, TMDOFieldKeyLink> kFk = {mdiSect_OMD_ODS_LINK, kFkHdr, kFkRow};

TCfgCell IlNPP(const TMDOIndexLink& l) { return Int(l.NPP); }
TCfgCell IlKo1(const TMDOIndexLink& l) { return Text(l.DatasetKO1Id); }
TCfgCell IlKo1Index(const TMDOIndexLink& l) { return Text(l.DatasetKO1IndexId); }
TCfgCell IlKo2(const TMDOIndexLink& l) { return Text(l.DatasetKO2Id); }
TCfgCell IlKo2Index(const TMDOIndexLink& l) { return Text(l.DatasetKO2IndexId); }
TCfgCell IlObligatory(const TMDOIndexLink& l) { return Code(enumIndexLinkObligatInfos[l.Obligatory].Code); }
// As with the key links, the length of 2 has to grow with the header.
constexpr auto kIlHdr = std::array<TCfgColumn<TMDOIndexLinks>, 2>{
    {{attrKey_OMD_ODS_LINKBYIDX_00, nullptr}, {attrKey_OMD_ODS_LINKBYIDX_01, ListCount<TMDOIndexLinks>}}};
// Resembles the row of the key links, but joins two indexes instead of two fields and ends with
// the code that tells how binding the link is.
constexpr TCfgColumn<TMDOIndexLink> kIlRow[] = {
    {attrKey_OMD_ODS_LINKBYIDX_02, IlNPP},      {attrKey_OMD_ODS_LINKBYIDX_03, IlKo1},
    {attrKey_OMD_ODS_LINKBYIDX_04, IlKo1Index}, {attrKey_OMD_ODS_LINKBYIDX_05, IlKo2},
    {attrKey_OMD_ODS_LINKBYIDX_06, IlKo2Index}, {attrKey_OMD_ODS_LINKBYIDX_07, IlObligatory}};
constexpr TCfgSection<TMDOIndexLinks, TMDOIndexLink> kIl = {mdiSect_OMD_ODS_LINKBYIDX, kIlHdr, kIlRow};

// ---- SESSIONINFO

TCfgCell SiKOName(const TMDOSessionInfo& s) { return Text(s.KOName); }
TCfgCell SiKORegN(const TMDOSessionInfo& s) { return Text(s.KORegN); }
TCfgCell SiFilName(const TMDOSessionInfo& s) { return Text(s.FilName); }
TCfgCell SiFilNumb(const TMDOSessionInfo& s) { return Text(s.FilNumb); }
TCfgCell SiPodrName(const TMDOSessionInfo& s) { return Text(s.PodrName); }
TCfgCell SiSessionName(const TMDOSessionInfo& s) { return Text(s.DefSessionName); }
TCfgCell SiStartDate(const TMDOSessionInfo& s) { return Text(s.CheckStartDate); }
TCfgCell SiIdIvsTorv(const TMDOSessionInfo& s) { return Text(s.IdIvsTorv); }
constexpr TCfgColumn<TMDOSessionInfo> kSiHdr[] = {{attrKey_SI_00, nullptr}};
// The session is one row of text cells; even the start date is passed on as stored text, without
// being parsed or formatted here.
constexpr TCfgColumn<TMDOSessionInfo> kSiRow[] = {
    {attrKey_SI_01, SiKOName},   {attrKey_SI_02, SiKORegN},      {attrKey_SI_03, SiFilName},
    {attrKey_SI_04, SiFilNumb},  {attrKey_SI_05, SiPodrName},    {attrKey_SI_06, SiSessionName},
    {attrKey_SI_07, SiStartDate}, {attrKey_SI_08, SiIdIvsTorv}};
constexpr TCfgSection<TMDOSessionInfo, TMDOSessionInfo> kSi = {mdiSect_SI, kSiHdr, kSiRow};

}  // namespace

// These overloads give one way to reach item n of lists whose own interfaces differ. The result
// refers to the object the list points to, not to a copy, so it lasts only as long as that object.
const TMDODatasetKOField& CfgListItem(const TMDODatasetKOFields& list, int32_t index) { return *list.Items(index); }
const TMDOFilesettingDOP& CfgListItem(const TMDOFileSettingsDOP& list, int32_t index) {
  // Items is indexed directly here, not through a method. A negative index would turn into a huge
  // size_t in the cast, so both ends are tested first: with three files 0 to 2 pass, while -1 and
  // 3 throw.
  if (index < 0 || index >= list.GetCount()) throw std::out_of_range("List index out of bounds");
  return *list.Items[static_cast<size_t>(index)];
}
const TMDOFieldKeyLink& CfgListItem(const TMDOFieldKeyLinks& list, int32_t index) { return *list.Items(index); }
const TMDOIndexLink& CfgListItem(const TMDOIndexLinks& list, int32_t index) { return *list.Items(index); }
// Lets an operation be walked like a list: item n of the operation is its field link n.
const TMDOFieldLink& CfgListItem(const TMDOOperation& op, int32_t index) { return *op.FieldLinks().Items(index); }
int32_t CfgListCount(const TMDOOperation& op) { return op.FieldLinks().GetCount(); }

// ---- The walk

void TMDSaver::Init(TMDOMetadata* Metadata, const TMDIStructVer* StructVer, const std::string& FileName) {
  // Only this form sets the metadata Save needs. The two-argument form called below is enough for
  // single lines, which get their object with each call.
  FMTD = Metadata;
  Init(StructVer, FileName);
}

// The file is written last: the sections are built first, and an exception out of any of them
// means SaveToFile is not reached.
void TMDSaver::Save() {
  // Cleared before anything is added, so that a second Save on the same writer does not carry over
  // the content of the first.
  FMTDSL.clear();
  try {
    // The check stands inside the try block, so a missing metadata object is reported under the
    // same outer message as a failure in a section or in the file.
    if (!FMTD) throw Exception("Метаданные для сохранения не заданы.");
    SaveSections(*FMTD);
    SaveToFile();
  } catch (...) {
    // Called inside the handler, where the exception that was caught is still the current one.
    RaiseWrapped("Сбой сохранения метаданных в файл.");
  }
}

// The order of the calls is the order of the sections in the file. The external data sets come
// before the file settings and operations, whose cells refer to them by Id.
void TMDSaver::SaveSections(const TMDOMetadata& md) {
  SaveSect_OM(md.OperationModes());
  SaveSect_DBWRI(md.DBWriteInfo());
  SaveSect_ODSMD(md.Datasets());
  SaveSect_ODSKOMD(md.DatasetsKO());
  SaveSect_DFMD(md.FileSettings());
  SaveSect_OMD(md.Operations());
  SaveSect_SI(md.SessionInfo());
  AddEmptyLine();
}

// The top-level methods fetch the version of their section themselves; the nested ones get it as a
// parameter from the level above.
void TMDSaver::SaveSect_OM(const TMDOOperationModes& modes) {
  Guarded(mdiSect_OM, [&] {
    WriteSingle(kOm, modes, FMDInfo.GetSect(mdiSect_OM));
  });
}

void TMDSaver::SaveSect_DBWRI(const TMDODBWriteInfo& info) {
  // Without a description file the section is left out, comments and all.
  if (info.MetaDB_XML().empty()) return;
  Guarded(mdiSect_DBWRI, [&] {
    WriteSingle(kDb, info, FMDInfo.GetSect(mdiSect_DBWRI));
  });
}

// Writes the list's own row and then one block per data set. The callback leads to
// SaveSect_ODSMD_DS, which writes everything below a data set, so this level needs to know nothing
// of its parts.
void TMDSaver::SaveSect_ODSMD(const TMDODatasets& datasets) {
  Guarded(mdiSect_ODSMD, [&] {
    WriteContainer(kOds, datasets, FMDInfo.GetSect(mdiSect_ODSMD), mdiSect_ODSMD_DS,
                   [&](const auto& item, PMDISectVer child) { SaveSect_ODSMD_DS(item, child); });
  });
}

void TMDSaver::SaveSect_ODSKOMD(const TMDODatasetsKO& datasets) {
  Guarded(mdiSect_ODSKOMD, [&] {
    WriteContainer(kKoList, datasets, FMDInfo.GetSect(mdiSect_ODSKOMD), mdiSect_ODSKOMD_DSKO,
                   [&](const auto& item, PMDISectVer child) { SaveSect_ODSKOMD_DSKO(item, child); });
  });
}

// Writes the row, the fields and then the indexes, closed by one empty line.
void TMDSaver::SaveSect_ODSKOMD_DSKO(const TMDODatasetKO& dataset, PMDISectVer sect) {
  Guarded(mdiSect_ODSKOMD_DSKO, [&] {
    WriteSingle(kKo, dataset, sect);
    // Not tied to a count, unlike the fields of a loaded data set: an external one without fields
    // still gets here, and its header count is then 0.
    SaveSect_ODSKOMD_DSKO_FLD(dataset.Fields(), FMDInfo.GetSect(mdiSect_ODSKOMD_DSKO_FLD));
    // true marks the owner of the indexes as an external data set; the loaded ones pass false.
    if (dataset.Indexes().GetCount() > 0)
      SaveSect_Indexes(true, dataset.Indexes(), FMDInfo.GetSect(mdiSect_ODSKOMD_DSKO_IDXS));
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_ODSKOMD_DSKO_FLD(const TMDODatasetKOFields& fields, PMDISectVer sect) {
  Guarded(mdiSect_ODSKOMD_DSKO_FLD, [&] {
    // The filter drops the virtual fields from the rows, and KoFldCount has already left them out
    // of the header: five fields with one virtual give a count of 4 and four rows.
    WriteList(kKoFld, fields, sect, IsVirtualKOField);
  });
}

void TMDSaver::SaveSect_DFMD(const TMDOFileSettings& settings) {
  Guarded(mdiSect_DFMD, [&] {
    WriteContainer(kDf, settings, FMDInfo.GetSect(mdiSect_DFMD), mdiSect_DFMD_FS,
                   [&](const auto& item, PMDISectVer child) { SaveSect_DFMD_FS(item, child); });
  });
}

void TMDSaver::SaveSect_DFMD_FS(const TMDOFileSetting& setting, PMDISectVer sect) {
  Guarded(mdiSect_DFMD_FS, [&] {
    // The version of the section picks the row table. For SkeepHeaderRows 1 and HeaderPos 0 the
    // cell is "1.0" with kFs and "1" with kFsSkipOnly; nothing else changes.
    WriteSingle(TakesHeaderPos(sect) ? kFs : kFsSkipOnly, setting, sect);
    // The two lists are made on first use; asking for them changes nothing written.
    TMDOFileSetting& lists = const_cast<TMDOFileSetting&>(setting);
    // A list that was only just created is empty, so it fails this test and adds no section.
    if (lists.FileSettingsOB().GetCount() > 0) SaveSect_DFMD_FS_OB(lists.FileSettingsOB(), FMDInfo.GetSect(mdiSect_DFMD_FS_OB));
    if (lists.FileSettingsVO().GetCount() > 0) SaveSect_DFMD_FS_VO(lists.FileSettingsVO(), FMDInfo.GetSect(mdiSect_DFMD_FS_VO));
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_DFMD_FS_OB(const TMDOFileSettingsOB& files, PMDISectVer sect) {
  Guarded(mdiSect_DFMD_FS_OB, [&] {
    // The cast makes the list's type match the one in kOb. Passed as it is, the derived class and
    // the base class would be two different answers for the same template argument, and the call
    // would not compile.
    WriteList(kOb, static_cast<const TMDOFileSettingsDOP&>(files), sect);
  });
}

void TMDSaver::SaveSect_DFMD_FS_VO(const TMDOFileSettingsVO& files, PMDISectVer sect) {
  Guarded(mdiSect_DFMD_FS_VO, [&] {
    // Brought to the base class for the same reason as in SaveSect_DFMD_FS_OB.
    WriteList(kVo, static_cast<const TMDOFileSettingsDOP&>(files), sect);
  });
}

void TMDSaver::SaveSect_OMD(const TMDOOperations& operations) {
  Guarded(mdiSect_OMD, [&] {
    WriteContainer(kOps, operations, FMDInfo.GetSect(mdiSect_OMD), mdiSect_OMD_ODS,
                   [&](const auto& item, PMDISectVer child) { SaveSect_OMD_ODS(item, child); });
  });
}

// Writes the header and field links, then the optional parts in a fixed order. Most parts bring
// their own empty line, so the spacing in the file depends on which of them are present.
void TMDSaver::SaveSect_OMD_ODS(const TMDOOperation& op, PMDISectVer sect) {
  Guarded(mdiSect_OMD_ODS, [&] {
    // The header belongs to the operation, the rows to its field links.
    WriteList(kOp, op, sect);
    // Separates the rows from what follows; an operation without links has only its header and
    // gets no empty line here.
    if (op.FieldLinks().GetCount() > 0) AddEmptyLine();
    // An empty value leaves out both the section and its empty line, so no gap shows where it
    // would have been.
    if (!op.DatasetInfo().Value().empty()) {
      SaveSect_OMD_ODS_DSINFO(op.DatasetInfo(), FMDInfo.GetSect(mdiSect_OMD_ODS_DSINFO));
      AddEmptyLine();
    }
    // Variables, constants and rules follow one pattern: section and separator are written
    // together or not at all.
    if (op.Vars().GetCount() > 0) {
      SaveSect_Vars(cloOperation, op.Vars(), FMDInfo.GetSect(mdiSect_OMD_ODS_VAR));
      AddEmptyLine();
    }
    if (op.Consts().GetCount() > 0) {
      SaveSect_Consts(cloOperation, op.Consts(), FMDInfo.GetSect(mdiSect_OMD_ODS_CON));
      AddEmptyLine();
    }
    if (op.Rules().GetCount() > 0) {
      SaveSect_Rules(cloOperation, op.Rules(), FMDInfo.GetSect(mdiSect_OMD_ODS_RUL));
      AddEmptyLine();
    }
    // The key links are followed by no empty line at this point, unlike the lists around them.
    if (op.FieldKeyLinks().GetCount() > 0)
      SaveSect_OMD_ODS_LINK(op.FieldKeyLinks(), FMDInfo.GetSect(mdiSect_OMD_ODS_LINK));
    // Index links end with one empty line from SaveSect_OMD_ODS_LINKBYIDX, one from this branch
    // and the closing one below, so three calls of AddEmptyLine follow their last row.
    if (op.IndexLinks().GetCount() > 0) {
      SaveSect_OMD_ODS_LINKBYIDX(op.IndexLinks(), FMDInfo.GetSect(mdiSect_OMD_ODS_LINKBYIDX));
      AddEmptyLine();
    }
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_OMD_ODS_DSINFO(const TMDODatasetInfo& info, PMDISectVer sect) {
  Guarded(mdiSect_OMD_ODS_DSINFO, [&] {
    WriteSingle(kDsInfo, info, sect);
  });
}

void TMDSaver::SaveSect_OMD_ODS_LINK(const TMDOFieldKeyLinks& links, PMDISectVer sect) {
  Guarded(mdiSect_OMD_ODS_LINK, [&] {
    // A bare nullptr for the row filter gives the compiler nothing to deduce types from, so the
    // template arguments are written out. No filter means that no key link is left out.
    WriteList<TMDOFieldKeyLinks, TMDOFieldKeyLink>(kFk, links, sect, nullptr, true);
  });
}

void TMDSaver::SaveSect_OMD_ODS_LINKBYIDX(const TMDOIndexLinks& links, PMDISectVer sect) {
  Guarded(mdiSect_OMD_ODS_LINKBYIDX, [&] {
    WriteList(kIl, links, sect);
    // Belongs to the section itself and is written in addition to the one its caller adds.
    AddEmptyLine();
  });
}

// The last section of the walk and the only one after the operations; SaveSections closes the file
// content with an empty line behind it.
void TMDSaver::SaveSect_SI(const TMDOSessionInfo& info) {
  Guarded(mdiSect_SI, [&] {
    WriteSingle(kSi, info, FMDInfo.GetSect(mdiSect_SI));
  });
}

// ---- Producers

std::string TMDSaver::GetSect_OM(const TMDOOperationModes& m) const { return RowLine(kOm, m); }
// Taken from the row, so the line holds the version, the number of data sets and the minimal
// program version, and the list must belong to metadata here too.
std::string TMDSaver::GetSect_ODSMD(const TMDODatasets& l) const { return RowLine(kOds, l); }
std::string TMDSaver::GetSect_ODSKOMD(const TMDODatasetsKO& l) const { return RowLine(kKoList, l); }
std::string TMDSaver::GetSect_ODSKOMD_DSKO(const TMDODatasetKO& d) const { return RowLine(kKo, d); }
// Here the count is a header cell and so part of the line; virtual fields are not in it.
std::string TMDSaver::GetSect_ODSKOMD_DSKO_FLDS(const TMDODatasetKOFields& l) const { return HeaderLine(kKoFld, l); }
// Uses the compared table, so the name cell is not the one written to the file.
std::string TMDSaver::GetSect_ODSKOMD_DSKO_FLD(const TMDODatasetKOField& f) const {
  return RowLine(kKoFldCompared, f);
}
std::string TMDSaver::GetSect_DFMD(const TMDOFileSettings& l) const { return RowLine(kDf, l); }
// Uses the compared row, with the header position and the full XSD names whatever the structure
// version is; TakesHeaderPos is not asked.
std::string TMDSaver::GetSect_DFMD_FS(const TMDOFileSetting& s) const { return RowLine(kFsCompared, s); }
// With the template arguments given, the derived list converts to its base by itself, so no cast
// is needed as in SaveSect_DFMD_FS_OB.
std::string TMDSaver::GetSect_DFMD_FS_OB_HDR(const TMDOFileSettingsOB& l) const { return HeaderLine<TMDOFileSettingsDOP, TMDOFilesettingDOP>(kOb, l); }
std::string TMDSaver::GetSect_DFMD_FS_OB(const TMDOFilesettingDOP& f) const { return RowLine(kOb, f); }
std::string TMDSaver::GetSect_DFMD_FS_VO_HDR(const TMDOFileSettingsVO& l) const { return HeaderLine<TMDOFileSettingsDOP, TMDOFilesettingDOP>(kVo, l); }
// The same two cells as in GetSect_DFMD_FS_OB, under the keys of the other list.
std::string TMDSaver::GetSect_DFMD_FS_VO(const TMDOFilesettingDOP& f) const { return RowLine(kVo, f); }
std::string TMDSaver::GetSect_OMD(const TMDOOperations& l) const { return RowLine(kOps, l); }
// The header line of the operation, with link count and type; its field links are compared one by
// one through GetSect_OMD_DS_FL, which takes the row of the same section.
std::string TMDSaver::GetSect_OMD_DS(const TMDOOperation& o) const { return HeaderLine(kOp, o); }
std::string TMDSaver::GetSect_OMD_DS_FL(const TMDOFieldLink& l) const { return RowLine(kOp, l); }
// Header and row of a link section are produced apart, so the comparison can ask for the count
// line and for each link on its own.
std::string TMDSaver::GetSect_OMD_ODS_FKLINKS(const TMDOFieldKeyLinks& l) const { return HeaderLine(kFk, l); }
std::string TMDSaver::GetSect_OMD_ODS_FKLINK(const TMDOFieldKeyLink& l) const { return RowLine(kFk, l); }
std::string TMDSaver::GetSect_OMD_ODS_FIndLinks(const TMDOIndexLinks& l) const { return HeaderLine(kIl, l); }
std::string TMDSaver::GetSect_OMD_ODS_FIndLink(const TMDOIndexLink& l) const { return RowLine(kIl, l); }
std::string TMDSaver::GetSect_SI(const TMDOSessionInfo& s) const { return RowLine(kSi, s); }

}  // namespace zavek
