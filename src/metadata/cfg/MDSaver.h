#pragma once
// The CFG writer: a metadata structure as CFG text in a chosen structure
// version. The columns of every line come from the version's description of
// the section, in its order; the writer only knows which value each attribute
// key stands for (MDSaverColumns.h). The same lines, one at a time and without
// comments, serve the comparison of two metadata structures (the GetSect_
// producers).
//
//   TMDSaver saver;
//   saver.Init(&metadata, MDIHist().StructVerLast(), path);
//   saver.Save();  // raises "Сбой сохранения метаданных в файл." + the cause
//
// Text as written: windows-1251, CR LF after every line (the last included),
// no BOM. Each section writer wraps any failure inside it as
// "Сбой формирования секции "<path>"." so that a deep failure reads as the
// chain of sections, outermost first.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/cfg/MDIStructVerInfo.h"
#include "metadata/cfg/MDSaverColumns.h"
#include "metadata/cfg/MetadataSeams.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class ICfgLineProducer;
class TMDODataset;
class TMDODatasetInfo;
class TMDODatasetInstance;
class TMDODatasetInstances;
class TMDODatasetKO;
class TMDODatasetKOField;
class TMDODatasetKOFields;
class TMDODatasets;
class TMDODatasetsKO;
class TMDODBWriteInfo;
class TMDOFieldKeyLink;
class TMDOFieldKeyLinks;
class TMDOFieldLink;
class TMDOFileSetting;
class TMDOFileSettings;
class TMDOFileSettingsDOP;
class TMDOFileSettingsOB;
class TMDOFileSettingsVO;
class TMDOFilesettingDOP;
class TMDOIndexLink;
class TMDOIndexLinks;
class TMDOMetadata;
class TMDOOperation;
class TMDOOperationModes;
class TMDOOperations;
class TMDORequestInfo;
class TMDOSessionInfo;

// The item at a position of a model list, for the list walk.
const TMDOVar& CfgListItem(const TMDOVars& list, int32_t index);
const TMDOConst& CfgListItem(const TMDOConsts& list, int32_t index);
const TMDORule& CfgListItem(const TMDORules& list, int32_t index);
const TMDOError& CfgListItem(const TMDOErrors& list, int32_t index);
const TMDODatasetField& CfgListItem(const TMDODatasetFields& list, int32_t index);
const TMDOTableField& CfgListItem(const TMDOTableFields& list, int32_t index);
const TMDOIndexKeyExpression& CfgListItem(const TMDOIndexKeyExpressions& list, int32_t index);
const TMDODatasetKOField& CfgListItem(const TMDODatasetKOFields& list, int32_t index);
const TMDOFilesettingDOP& CfgListItem(const TMDOFileSettingsDOP& list, int32_t index);
const TMDOFieldKeyLink& CfgListItem(const TMDOFieldKeyLinks& list, int32_t index);
const TMDOIndexLink& CfgListItem(const TMDOIndexLinks& list, int32_t index);
// An operation's header stands over the rows of its field links.
const TMDOFieldLink& CfgListItem(const TMDOOperation& op, int32_t index);
int32_t CfgListCount(const TMDOOperation& op);
template <class L>
int32_t CfgListCount(const L& list) {
  return list.GetCount();
}

// "Сбой формирования секции "<path>"." wrapped around the failure being
// handled; call inside a catch block.
[[noreturn]] void RaiseSectionFailure(TMDISectionKind kind);

// The keyword of a section line: the catalogue title of its keyword
// attribute, which is the section path, as 8-bit text.
std::string CfgKeyword(const TMDIAttrInfo& attr);

class TMDSaver : public IMDSaver {
 public:
  TMDSaver() = default;

  // Binds the metadata, the version and the target file (empty for the
  // comparison) and clears the lines. Repeatable.
  void Init(TMDOMetadata* Metadata, const TMDIStructVer* StructVer, const std::string& FileName) override;
  void Init(PMDIStructVer version, std::string fileName);
  // The lines of the bound metadata, then the file. Any failure raises
  // "Сбой сохранения метаданных в файл." followed by the cause.
  void Save() override;

  // The lines of the last run, each without its line break.
  const std::vector<std::string>& Lines() const { return FMTDSL; }
  // The lines as the file holds them.
  std::string Text() const;
  // Writes Text() over the bound file. A failure raises
  // "Сбой сохранения метаданных в файл "<file>"." + "Ошибка: "<%d - %s>"."
  // and keeps the old file.
  void SaveToFile() const;

  // ---- Section writers. Each appends its lines; the parent looks the
  // child's description up and decides whether the child is written at all.
  void SaveSections(const TMDOMetadata& md);
  void SaveSect_OM(const TMDOOperationModes& modes);
  void SaveSect_DBWRI(const TMDODBWriteInfo& info);
  void SaveSect_ODSMD(const TMDODatasets& datasets);
  void SaveSect_ODSMD_DS(const TMDODataset& dataset, PMDISectVer sect);
  void SaveSect_ODSMD_DS_RQ(const TMDORequestInfo& info, PMDISectVer sect);
  void SaveSect_ODSMD_DS_INSTS(const TMDODatasetInstances& instances, PMDISectVer sect);
  void SaveSect_ODSMD_DS_INSTS_INST(const TMDODatasetInstance& instance, PMDISectVer sect);
  void SaveSect_ODSMD_DS_INSTS_INST_RQ(const TMDORequestInfo& info, PMDISectVer sect);
  void SaveSect_ODSKOMD(const TMDODatasetsKO& datasets);
  void SaveSect_ODSKOMD_DSKO(const TMDODatasetKO& dataset, PMDISectVer sect);
  void SaveSect_ODSKOMD_DSKO_FLD(const TMDODatasetKOFields& fields, PMDISectVer sect);
  void SaveSect_DFMD(const TMDOFileSettings& settings);
  void SaveSect_DFMD_FS(const TMDOFileSetting& setting, PMDISectVer sect);
  void SaveSect_DFMD_FS_OB(const TMDOFileSettingsOB& files, PMDISectVer sect);
  void SaveSect_DFMD_FS_VO(const TMDOFileSettingsVO& files, PMDISectVer sect);
  void SaveSect_OMD(const TMDOOperations& operations);
  void SaveSect_OMD_ODS(const TMDOOperation& operation, PMDISectVer sect);
  void SaveSect_OMD_ODS_DSINFO(const TMDODatasetInfo& info, PMDISectVer sect);
  void SaveSect_OMD_ODS_LINK(const TMDOFieldKeyLinks& links, PMDISectVer sect);
  void SaveSect_OMD_ODS_LINKBYIDX(const TMDOIndexLinks& links, PMDISectVer sect);
  void SaveSect_SI(const TMDOSessionInfo& info);
  void SaveSect_ODSMD_DS_FLD(const TMDODatasetFields& fields, PMDISectVer sect);
  void SaveSect_Vars(TCfgListOwner owner, const TMDOVars& vars, PMDISectVer sect);
  void SaveSect_Consts(TCfgListOwner owner, const TMDOConsts& consts, PMDISectVer sect);
  void SaveSect_Rules(TCfgListOwner owner, const TMDORules& rules, PMDISectVer sect);
  // Data sets (cloDataset) and instances (cloInstance) only.
  void SaveSect_Errors(TCfgListOwner owner, const TMDOErrors& errors, PMDISectVer sect);
  void SaveSect_ODSMD_DS_TABS(const TMDOTables& tables, PMDISectVer sect);
  void SaveSect_ODSMD_DS_TABS_TAB(const TMDOTable& table, PMDISectVer sect);
  void SaveSect_ODSMD_DS_TABS_TAB_FLD(const TMDOTableFields& fields, PMDISectVer sect);
  // Indexes of a data set (external false) or of an external data set.
  void SaveSect_Indexes(bool external, const TMDOIndexes& indexes, PMDISectVer sect);
  void SaveSect_Index(bool external, const TMDOIndex& index, PMDISectVer sect);
  void SaveSect_IndexKeys(bool external, const TMDOIndexKeyExpressions& keys, PMDISectVer sect);

  // ---- Row producers of the comparison: one line, no comments.
  std::string GetSect_OM(const TMDOOperationModes& modes) const;
  std::string GetSect_ODSMD(const TMDODatasets& datasets) const;
  std::string GetSect_ODSMD_DS(const TMDODataset& dataset) const;
  std::string GetSect_ODSMD_DS_REQINFO(const TMDORequestInfo& info) const;
  std::string GetSect_ODSMD_DS_INSTANCES(const TMDODatasetInstances& instances) const;
  std::string GetSect_ODSMD_DS_INSTANCE(const TMDODatasetInstance& instance) const;
  std::string GetSect_ODSMD_DS_INST_REQINFO(const TMDORequestInfo& info) const;
  std::string GetSect_ODSKOMD(const TMDODatasetsKO& datasets) const;
  std::string GetSect_ODSKOMD_DSKO(const TMDODatasetKO& dataset) const;
  std::string GetSect_ODSKOMD_DSKO_FLDS(const TMDODatasetKOFields& fields) const;
  // Differs from the written row: the name is compared with every escape.
  std::string GetSect_ODSKOMD_DSKO_FLD(const TMDODatasetKOField& field) const;
  std::string GetSect_DFMD(const TMDOFileSettings& settings) const;
  // Differs from the written row: the XSD names in full, joined by "//".
  std::string GetSect_DFMD_FS(const TMDOFileSetting& setting) const;
  std::string GetSect_DFMD_FS_OB_HDR(const TMDOFileSettingsOB& files) const;
  std::string GetSect_DFMD_FS_OB(const TMDOFilesettingDOP& file) const;
  std::string GetSect_DFMD_FS_VO_HDR(const TMDOFileSettingsVO& files) const;
  std::string GetSect_DFMD_FS_VO(const TMDOFilesettingDOP& file) const;
  std::string GetSect_OMD(const TMDOOperations& operations) const;
  std::string GetSect_OMD_DS(const TMDOOperation& operation) const;
  std::string GetSect_OMD_DS_FL(const TMDOFieldLink& link) const;
  std::string GetSect_OMD_ODS_FKLINKS(const TMDOFieldKeyLinks& links) const;
  std::string GetSect_OMD_ODS_FKLINK(const TMDOFieldKeyLink& link) const;
  std::string GetSect_OMD_ODS_FIndLinks(const TMDOIndexLinks& links) const;
  std::string GetSect_OMD_ODS_FIndLink(const TMDOIndexLink& link) const;
  std::string GetSect_SI(const TMDOSessionInfo& info) const;
  std::string GetSect_ODSMD_DS_FLDS(const TMDODatasetFields& fields) const;
  std::string GetSect_ODSMD_DS_FLD(const TMDODatasetField& field) const;

  std::string GetSect_ODSMD_DS_VARS(const TMDOVars& vars) const { return VarsHeader(cloDataset, vars); }
  std::string GetSect_ODSMD_DS_VAR(const TMDOVar& var) const { return VarRow(cloDataset, var); }
  std::string GetSect_ODSMD_DS_INST_VARS(const TMDOVars& vars) const { return VarsHeader(cloInstance, vars); }
  std::string GetSect_ODSMD_DS_INST_VAR(const TMDOVar& var) const { return VarRow(cloInstance, var); }
  std::string GetSect_ODSMD_DS_TAB_VARS(const TMDOVars& vars) const { return VarsHeader(cloTable, vars); }
  std::string GetSect_ODSMD_DS_TAB_VAR(const TMDOVar& var) const { return VarRow(cloTable, var); }
  std::string GetSect_ODSMD_DS_IND_VARS(const TMDOVars& vars) const { return VarsHeader(cloIndex, vars); }
  std::string GetSect_ODSMD_DS_IND_VAR(const TMDOVar& var) const { return VarRow(cloIndex, var); }
  std::string GetSect_ODSKOMD_DSKO_IND_VARS(const TMDOVars& vars) const { return VarsHeader(cloIndexKO, vars); }
  std::string GetSect_ODSKOMD_DSKO_IND_VAR(const TMDOVar& var) const { return VarRow(cloIndexKO, var); }
  std::string GetSect_OMD_ODS_VARS(const TMDOVars& vars) const { return VarsHeader(cloOperation, vars); }
  std::string GetSect_OMD_ODS_VAR(const TMDOVar& var) const { return VarRow(cloOperation, var); }

  std::string GetSect_ODSMD_DS_CONSTS(const TMDOConsts& l) const { return ConstsHeader(cloDataset, l); }
  std::string GetSect_ODSMD_DS_CONST(const TMDOConst& c) const { return ConstRow(cloDataset, c); }
  std::string GetSect_ODSMD_DS_INST_CONSTS(const TMDOConsts& l) const { return ConstsHeader(cloInstance, l); }
  std::string GetSect_ODSMD_DS_INST_CONST(const TMDOConst& c) const { return ConstRow(cloInstance, c); }
  std::string GetSect_ODSMD_DS_TAB_CONSTS(const TMDOConsts& l) const { return ConstsHeader(cloTable, l); }
  std::string GetSect_ODSMD_DS_TAB_CONST(const TMDOConst& c) const { return ConstRow(cloTable, c); }
  std::string GetSect_ODSMD_DS_IND_CONSTS(const TMDOConsts& l) const { return ConstsHeader(cloIndex, l); }
  std::string GetSect_ODSMD_DS_IND_CONST(const TMDOConst& c) const { return ConstRow(cloIndex, c); }
  std::string GetSect_ODSKOMD_DSKO_IND_CONSTS(const TMDOConsts& l) const { return ConstsHeader(cloIndexKO, l); }
  std::string GetSect_ODSKOMD_DSKO_IND_CONST(const TMDOConst& c) const { return ConstRow(cloIndexKO, c); }
  std::string GetSect_OMD_ODS_CONSTS(const TMDOConsts& l) const { return ConstsHeader(cloOperation, l); }
  std::string GetSect_OMD_ODS_CONST(const TMDOConst& c) const { return ConstRow(cloOperation, c); }

  std::string GetSect_ODSMD_DS_RULES(const TMDORules& l) const { return RulesHeader(cloDataset, l); }
  std::string GetSect_ODSMD_DS_RULE(const TMDORule& r) const { return RuleRow(cloDataset, r); }
  std::string GetSect_ODSMD_DS_INST_RULES(const TMDORules& l) const { return RulesHeader(cloInstance, l); }
  std::string GetSect_ODSMD_DS_INST_RULE(const TMDORule& r) const { return RuleRow(cloInstance, r); }
  std::string GetSect_ODSMD_DS_TAB_RULES(const TMDORules& l) const { return RulesHeader(cloTable, l); }
  std::string GetSect_ODSMD_DS_TAB_RULE(const TMDORule& r) const { return RuleRow(cloTable, r); }
  std::string GetSect_ODSMD_DS_IND_RULES(const TMDORules& l) const { return RulesHeader(cloIndex, l); }
  std::string GetSect_ODSMD_DS_IND_RULE(const TMDORule& r) const { return RuleRow(cloIndex, r); }
  std::string GetSect_ODSKOMD_DSKO_IND_RULES(const TMDORules& l) const { return RulesHeader(cloIndexKO, l); }
  std::string GetSect_ODSKOMD_DSKO_IND_RULE(const TMDORule& r) const { return RuleRow(cloIndexKO, r); }
  std::string GetSect_OMD_ODS_RULES(const TMDORules& l) const { return RulesHeader(cloOperation, l); }
  std::string GetSect_OMD_ODS_RULE(const TMDORule& r) const { return RuleRow(cloOperation, r); }

  std::string GetSect_ODSMD_DS_ERRORS(const TMDOErrors& l) const;
  std::string GetSect_ODSMD_DS_ERROR(const TMDOError& e) const;
  std::string GetSect_ODSMD_DS_INST_ERRORS(const TMDOErrors& l) const;
  std::string GetSect_ODSMD_DS_INST_ERROR(const TMDOError& e) const;

  std::string GetSect_ODSMD_DS_TABLES(const TMDOTables& tables) const;
  std::string GetSect_ODSMD_DS_TABLE(const TMDOTable& table) const;
  std::string GetSect_ODSMD_DS_TAB_FLDS(const TMDOTableFields& fields) const;
  std::string GetSect_ODSMD_DS_TAB_FLD(const TMDOTableField& field) const;
  std::string GetSect_ODSMD_DS_INDEXES(const TMDOIndexes& indexes) const;
  std::string GetSect_ODSMD_DS_INDEX(const TMDOIndex& index) const;
  std::string GetSect_ODSMD_DS_IND_KEXPRS(const TMDOIndexKeyExpressions& keys) const;
  std::string GetSect_ODSMD_DS_IND_KEXPR(const TMDOIndexKeyExpression& key) const;
  std::string GetSect_ODSKOMD_DSKO_INDEXES(const TMDOIndexes& indexes) const;
  std::string GetSect_ODSKOMD_DSKO_INDEX(const TMDOIndex& index) const;
  std::string GetSect_ODSKOMD_DSKO_IND_KEXPRS(const TMDOIndexKeyExpressions& keys) const;
  std::string GetSect_ODSKOMD_DSKO_IND_KEXPR(const TMDOIndexKeyExpression& key) const;

  // ---- Line building, open to the section writers of every family.

  // The description of a section in the bound version; a kind the version
  // lacks raises. Parents pass the child's description as GetSect finds it,
  // so that a missing one fails inside the child, under the child's path.
  PMDISectVer Sect(TMDISectionKind kind) const;
  // One line over the attributes of the version: each known attribute adds
  // its value and ";", unknown ones add nothing, one trailing ";" goes.
  template <class T>
  static std::string BuildLine(const TMDIAttrVerArr& attrs, TCfgColumns<T> columns, const T& obj);
  // The header (from H) or one row (from R) of a section, as a producer
  // returns it: its own description, failures wrapped with its path.
  template <class H, class R>
  std::string HeaderLine(const TCfgSection<H, R>& def, const H& obj) const;
  template <class H, class R>
  std::string RowLine(const TCfgSection<H, R>& def, const R& obj) const;

  // A section of one row: section comments, header, row comments, row, all
  // from the one object.
  template <class T>
  void WriteSingle(const TCfgSection<T, T>& def, const T& obj, PMDISectVer sect);
  // A container: its one row (usually the count), then each item as a
  // section of its own, written by writeChild with the child's description.
  template <class L, class F>
  void WriteContainer(const TCfgSection<L, L>& def, const L& list, PMDISectVer sect, TMDISectionKind childKind,
                      F&& writeChild) {
    WriteSingle(def, list, sect);
    for (int32_t i = 0; i < list.GetCount(); ++i) writeChild(*list.Items(i), FMDInfo.GetSect(childKind));
  }
  // A list section: the list's section comments and header, then per item its
  // row comments and row (and an empty line after each with emptyAfterRow).
  // Items for which skip answers true get neither.
  template <class L, class I>
  void WriteList(const TCfgSection<L, I>& def, const L& list, PMDISectVer sect, bool (*skip)(const I&) = nullptr,
                 bool emptyAfterRow = false);
  // Runs a section writer's body; any failure inside arrives wrapped with
  // the section's path.
  template <class F>
  static void Guarded(TMDISectionKind kind, F&& body) {
    try {
      body();
    } catch (...) {
      RaiseSectionFailure(kind);
    }
  }
  void AddComments(const std::string& comments);
  void AddLine(std::string line) { FMTDSL.push_back(std::move(line)); }
  void AddEmptyLine() { FMTDSL.emplace_back(); }

 private:
  std::string VarsHeader(TCfgListOwner owner, const TMDOVars& vars) const;
  std::string VarRow(TCfgListOwner owner, const TMDOVar& var) const;
  std::string ConstsHeader(TCfgListOwner owner, const TMDOConsts& consts) const;
  std::string ConstRow(TCfgListOwner owner, const TMDOConst& c) const;
  std::string RulesHeader(TCfgListOwner owner, const TMDORules& rules) const;
  std::string RuleRow(TCfgListOwner owner, const TMDORule& r) const;

  // The owned sub-sections of a table or index: each list section when its
  // list holds an item.
  void SaveOwnedLists(TCfgListOwner owner, const TMDOVars& vars, const TMDOConsts& consts, const TMDORules& rules);

  TMDOMetadata* FMTD = nullptr;
  TMDIStructVerInfo FMDInfo;
  std::string FFileName;
  std::vector<std::string> FMTDSL;
};

// The comparison's source of single lines: a writer in the newest version.
std::unique_ptr<ICfgLineProducer> MakeSaverLineProducer(const TMDOMetadata& metadata);
// Installs the writer where the metadata facade saves and the comparison
// asks for lines; the program's start-up calls it once.
void InstallMDSaver();

// The section description, or a failure naming the section when the version
// has none.
PMDISectVer RequireSect(PMDISectVer sect, TMDISectionKind kind);

// Replaces the file with the bytes through a temporary sibling, so that a
// failed write keeps the old file. A failure raises ESystemError, whose text
// is the system error as "%d - %s".
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The escaped form of a value by the conversion type of its attribute: the
// standard escapes, or every kind without doubling backslashes.
std::string ConvertCfgValue(std::string_view value, TMDIAttrValConvertType cnvT);

template <class T>
std::string TMDSaver::BuildLine(const TMDIAttrVerArr& attrs, TCfgColumns<T> columns, const T& obj) {
  std::string line;
  for (const TMDIAttrVer& attr : attrs) {
    if (!attr.AttrInfo) continue;
    for (const TCfgColumn<T>& col : columns) {
      if (attr.AttrInfo->Kind != col.Key) continue;
      if (!col.Cell) {
        line += CfgKeyword(*attr.AttrInfo);
      } else {
        TCfgCell cell = col.Cell(obj);
        line += cell.Escaped ? ConvertCfgValue(cell.Text, attr.AttrInfo->CnvT) : cell.Text;
      }
      line += ';';
      break;
    }
  }
  if (!line.empty() && line.back() == ';') line.pop_back();
  return line;
}

template <class H, class R>
std::string TMDSaver::HeaderLine(const TCfgSection<H, R>& def, const H& obj) const {
  try {
    return BuildLine<H>(Sect(def.Kind)->HdrAttr.AttrArr, def.Header, obj);
  } catch (...) {
    RaiseSectionFailure(def.Kind);
  }
}

template <class H, class R>
std::string TMDSaver::RowLine(const TCfgSection<H, R>& def, const R& obj) const {
  try {
    return BuildLine<R>(Sect(def.Kind)->RowAttr.AttrArr, def.Row, obj);
  } catch (...) {
    RaiseSectionFailure(def.Kind);
  }
}

template <class T>
void TMDSaver::WriteSingle(const TCfgSection<T, T>& def, const T& obj, PMDISectVer sect) {
  RequireSect(sect, def.Kind);
  AddComments(obj.GetComments(ecdSect));
  AddLine(BuildLine<T>(sect->HdrAttr.AttrArr, def.Header, obj));
  AddComments(obj.GetComments(ecdAttr));
  AddLine(BuildLine<T>(sect->RowAttr.AttrArr, def.Row, obj));
}

template <class L, class I>
void TMDSaver::WriteList(const TCfgSection<L, I>& def, const L& list, PMDISectVer sect, bool (*skip)(const I&),
                         bool emptyAfterRow) {
  RequireSect(sect, def.Kind);
  AddComments(list.GetComments(ecdSect));
  AddLine(BuildLine<L>(sect->HdrAttr.AttrArr, def.Header, list));
  const int32_t count = CfgListCount(list);
  for (int32_t i = 0; i < count; ++i) {
    const I& item = CfgListItem(list, i);
    if (skip && skip(item)) continue;
    AddComments(item.GetComments(ecdAttr));
    AddLine(BuildLine<I>(sect->RowAttr.AttrArr, def.Row, item));
    if (emptyAfterRow) AddEmptyLine();
  }
}

}  // namespace zavek
