/*
 * Turns model objects into CFG text lines and puts the finished text on disk. The section writers
 * append to the shared line list FMTDSL, so the order of calls is the order of the text, and lines
 * added before a failure stay in the list until the next Init. Containers call their item writers,
 * which in turn write their nested lists, and a description pointer for the bound version travels
 * down with each call. The GetSect_ producers build a single line from the same section tables and
 * leave FMTDSL alone. Init has to come first, because both paths take their section descriptions
 * from FMDInfo.
 */
#include "metadata/cfg/MDSaver.h"

#include <optional>
#include <stdexcept>

#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"

namespace zavek {

// WriteList picks one of these overloads by the type of the list, so a new kind of list needs its
// own before it can be written. The result refers to the model's item without copying it.
const TMDOVar& CfgListItem(const TMDOVars& list, int32_t index) { return *list.Items(index); }
const TMDOConst& CfgListItem(const TMDOConsts& list, int32_t index) { return *list.Items(index); }
const TMDORule& CfgListItem(const TMDORules& list, int32_t index) { return *list.Items(index); }
// This list is read through Item instead of Items, with the range checked here first. With three
// errors, indexes 0 to 2 pass, while -1 and 3 throw.
const TMDOError& CfgListItem(const TMDOErrors& list, int32_t index) {
  if (index < 0 || index >= list.GetCount()) throw std::out_of_range("List index out of bounds");
  return *list.Item(index);
}
const TMDODatasetField& CfgListItem(const TMDODatasetFields& list, int32_t index) { return *list.Items(index); }
const TMDOTableField& CfgListItem(const TMDOTableFields& list, int32_t index) { return *list.Items(index); }
const TMDOIndexKeyExpression& CfgListItem(const TMDOIndexKeyExpressions& list, int32_t index) {
  return *list.Items(index);
}

// The catalogue title is UTF-8, but the line it joins is windows-1251, so it is converted before
// BuildLine appends it.
std::string CfgKeyword(const TMDIAttrInfo& attr) { return Utf8ToCp1251(attr.Name); }

// BuildLine calls this just for cells marked Escaped. Any conversion type other than
// mdiAttrVC_ConvertMDL takes the second form.
std::string ConvertCfgValue(std::string_view value, TMDIAttrValConvertType cnvT) {
  if (cnvT == mdiAttrVC_ConvertMDL) return EscapeStrStd(value);
  return EscapeStr(value, TConvertStrKindSet{}, false);
}

// Nested guards each add their own section. A failure in a table's field row passes through the
// guards of the field list, the table and the table container, so the message names three sections
// before the cause.
void RaiseSectionFailure(TMDISectionKind kind) {
  RaiseWrapped(std::string("Сбой формирования секции \"") + MDISectionsInfo[kind].Name + "\".");
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  // The system error is taken inside each handler, while the temporary
  // sibling still stands: removing it must not change the reported error.
  std::optional<TAtomicFile> file;
  try {
    file.emplace(path);
  } catch (const EStreamError&) {
    throw ESystemError(GetSystemErrorRec());
  }
  // The file object is declared outside this try on purpose. Inside it, unwinding would destroy
  // the object before the handler ran, and the cleanup could overwrite the system error read
  // there.
  try {
    file->Write(bytes);
    file->Commit();
  } catch (const EStreamError&) {
    throw ESystemError(GetSystemErrorRec());
  }
}

// Errors gain text in two layers: a system error first becomes the "Ошибка" message, then the
// outer handler wraps it with the file name. Other exceptions skip the first layer and get just
// the second.
void TMDSaver::SaveToFile() const {
  try {
    try {
      ReplaceFileContents(FFileName, Text());
    } catch (const ESystemError& e) {
      throw Exception(StrFormat("Ошибка: \"%s\".", e.what()));
    }
    // A write that raised nothing is still checked by looking for the file. The error text is
    // fetched straight after the check, before another system call can replace it.
    if (!IsExistingFile(FFileName))
      throw Exception(StrFormat("Ошибка: \"%s\".", LastSystemErrorText().c_str()));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой сохранения метаданных в файл \"%s\".", FFileName.c_str()));
  }
}

// Clearing the lines matters because the writers only append: without it a second run would follow
// the first one's text. FMTD is left as it is, since the section writers here receive their model
// objects as arguments.
void TMDSaver::Init(PMDIStructVer version, std::string fileName) {
  FMDInfo.Init(version);
  FFileName = std::move(fileName);
  FMTDSL.clear();
}

// Line breaks are added here and not stored. The entries "a" and "" give "a", CR LF, CR LF; an
// empty list gives an empty string.
std::string TMDSaver::Text() const {
  std::string out;
  for (const std::string& line : FMTDSL) {
    out += line;
    out += "\r\n";
  }
  return out;
}

PMDISectVer TMDSaver::Sect(TMDISectionKind kind) const { return RequireSect(FMDInfo.GetSect(kind), kind); }

// A null description means the version has no such section. The pointer comes back unchanged, so
// Sect can use the call as an expression, while WriteSingle and WriteList call it just for the
// check.
PMDISectVer RequireSect(PMDISectVer sect, TMDISectionKind kind) {
  if (!sect)
    throw Exception(std::string("Секция \"") + MDISectionsInfo[kind].Name +
                    "\" отсутствует в выбранной версии структуры метаданных.");
  return sect;
}

// A comment block goes in as one entry, whatever line breaks it holds, so entries need not match
// lines of the file one to one. Skipping empty text avoids a stray blank line.
void TMDSaver::AddComments(const std::string& comments) {
  if (!comments.empty()) FMTDSL.push_back(comments);
}

// ---- List families

void TMDSaver::SaveSect_Vars(TCfgListOwner owner, const TMDOVars& vars, PMDISectVer sect) {
  Guarded(kCfgVarSections[owner].Kind, [&] {
    WriteList(kCfgVarSections[owner], vars, sect);
  });
}

void TMDSaver::SaveSect_Consts(TCfgListOwner owner, const TMDOConsts& consts, PMDISectVer sect) {
  Guarded(kCfgConstSections[owner].Kind, [&] {
    WriteList(kCfgConstSections[owner], consts, sect);
  });
}

void TMDSaver::SaveSect_Rules(TCfgListOwner owner, const TMDORules& rules, PMDISectVer sect) {
  Guarded(kCfgRuleSections[owner].Kind, [&] {
    WriteList(kCfgRuleSections[owner], rules, sect);
  });
}

void TMDSaver::SaveSect_Errors(TCfgListOwner owner, const TMDOErrors& errors, PMDISectVer sect) {
  // The lookup is bounds-checked because fewer owners have errors than have variables. It runs
  // before Guarded, so a wrong owner is reported under the caller's section, not this one.
  const auto& def = kCfgErrorSections.at(owner);
  Guarded(def.Kind, [&] {
    WriteList(def, errors, sect);
  });
}

// An empty list leaves no trace, neither header nor section comments, and so does not need its
// section to exist in the version. With 0 variables, 2 constants and 1 rule, the constants' header
// and two rows come first, then the rules' header and one row. A filled list whose section is
// missing raises inside its own writer.
void TMDSaver::SaveOwnedLists(TCfgListOwner owner, const TMDOVars& vars, const TMDOConsts& consts,
                              const TMDORules& rules) {
  if (vars.GetCount() > 0) SaveSect_Vars(owner, vars, FMDInfo.GetSect(kCfgVarSections[owner].Kind));
  if (consts.GetCount() > 0) SaveSect_Consts(owner, consts, FMDInfo.GetSect(kCfgConstSections[owner].Kind));
  if (rules.GetCount() > 0) SaveSect_Rules(owner, rules, FMDInfo.GetSect(kCfgRuleSections[owner].Kind));
}

// These private helpers use the same section tables as the SaveSect_ writers, so a column changed
// there changes both the file and the compared lines. The public producers in the header differ
// only in the owner they pass.
std::string TMDSaver::VarsHeader(TCfgListOwner owner, const TMDOVars& vars) const {
  return HeaderLine(kCfgVarSections[owner], vars);
}
std::string TMDSaver::VarRow(TCfgListOwner owner, const TMDOVar& var) const {
  return RowLine(kCfgVarSections[owner], var);
}
std::string TMDSaver::ConstsHeader(TCfgListOwner owner, const TMDOConsts& consts) const {
  return HeaderLine(kCfgConstSections[owner], consts);
}
std::string TMDSaver::ConstRow(TCfgListOwner owner, const TMDOConst& c) const {
  return RowLine(kCfgConstSections[owner], c);
}
std::string TMDSaver::RulesHeader(TCfgListOwner owner, const TMDORules& rules) const {
  return HeaderLine(kCfgRuleSections[owner], rules);
}
std::string TMDSaver::RuleRow(TCfgListOwner owner, const TMDORule& r) const {
  return RowLine(kCfgRuleSections[owner], r);
}
// Entry 0 of the table serves data sets and entry 1 instances. The positions are fixed here, so
// reordering the table would swap the two.
std::string TMDSaver::GetSect_ODSMD_DS_ERRORS(const TMDOErrors& l) const {
  return HeaderLine(kCfgErrorSections[0], l);
}
std::string TMDSaver::GetSect_ODSMD_DS_ERROR(const TMDOError& e) const { return RowLine(kCfgErrorSections[0], e); }
std::string TMDSaver::GetSect_ODSMD_DS_INST_ERRORS(const TMDOErrors& l) const {
  return HeaderLine(kCfgErrorSections[1], l);
}
std::string TMDSaver::GetSect_ODSMD_DS_INST_ERROR(const TMDOError& e) const {
  return RowLine(kCfgErrorSections[1], e);
}

// ---- Fields of a data set

void TMDSaver::SaveSect_ODSMD_DS_FLD(const TMDODatasetFields& fields, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_FLD, [&] {
    WriteList(kCfgDatasetFieldSection, fields, sect);
  });
}
std::string TMDSaver::GetSect_ODSMD_DS_FLDS(const TMDODatasetFields& fields) const {
  return HeaderLine(kCfgDatasetFieldSection, fields);
}
std::string TMDSaver::GetSect_ODSMD_DS_FLD(const TMDODatasetField& field) const {
  return RowLine(kCfgDatasetFieldSection, field);
}

// ---- Analytic tables

void TMDSaver::SaveSect_ODSMD_DS_TABS(const TMDOTables& tables, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_TABS, [&] {
    WriteContainer(kCfgTablesSection, tables, sect, mdiSect_ODSMD_DS_TABS_TAB,
                   [&](const auto& item, PMDISectVer child) { SaveSect_ODSMD_DS_TABS_TAB(item, child); });
  });
}

// The order of the calls is the layout of the file. Without comments or owned lists, a table with
// two fields gives six entries: header, row, field header, two field rows and the closing empty
// line.
void TMDSaver::SaveSect_ODSMD_DS_TABS_TAB(const TMDOTable& table, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_TABS_TAB, [&] {
    WriteSingle(kCfgTableSection, table, sect);
    // A table always shows its fields, an empty list with the count 0.
    SaveSect_ODSMD_DS_TABS_TAB_FLD(table.Fields(), FMDInfo.GetSect(mdiSect_ODSMD_DS_TABS_TAB_FLD));
    SaveOwnedLists(cloTable, table.Vars(), table.Consts(), table.Rules());
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_ODSMD_DS_TABS_TAB_FLD(const TMDOTableFields& fields, PMDISectVer sect) {
  Guarded(mdiSect_ODSMD_DS_TABS_TAB_FLD, [&] {
    WriteList(kCfgTableFieldSection, fields, sect);
  });
}

std::string TMDSaver::GetSect_ODSMD_DS_TABLES(const TMDOTables& tables) const {
  return HeaderLine(kCfgTablesSection, tables);
}
std::string TMDSaver::GetSect_ODSMD_DS_TABLE(const TMDOTable& table) const {
  return RowLine(kCfgTableSection, table);
}
std::string TMDSaver::GetSect_ODSMD_DS_TAB_FLDS(const TMDOTableFields& fields) const {
  return HeaderLine(kCfgTableFieldSection, fields);
}
std::string TMDSaver::GetSect_ODSMD_DS_TAB_FLD(const TMDOTableField& field) const {
  return RowLine(kCfgTableFieldSection, field);
}

// ---- Indexes of data sets and of external data sets

void TMDSaver::SaveSect_Indexes(bool external, const TMDOIndexes& indexes, PMDISectVer sect) {
  const auto& def = kCfgIndexesSections[external];
  Guarded(def.Kind, [&] {
    WriteContainer(def, indexes, sect, kCfgIndexSections[external].Kind,
                   [&](const auto& item, PMDISectVer child) { SaveSect_Index(external, item, child); });
  });
}

void TMDSaver::SaveSect_Index(bool external, const TMDOIndex& index, PMDISectVer sect) {
  const auto& def = kCfgIndexSections[external];
  Guarded(def.Kind, [&] {
    WriteSingle(def, index, sect);
    // An index always shows its key expressions, an empty list with the count 0.
    SaveSect_IndexKeys(external, index.KeyExpressions(), FMDInfo.GetSect(kCfgKeyExprSections[external].Kind));
    // The variable, constant and rule tables are indexed by owner, not by the flag, so the flag is
    // translated here.
    SaveOwnedLists(external ? cloIndexKO : cloIndex, index.Vars(), index.Consts(), index.Rules());
    AddEmptyLine();
  });
}

void TMDSaver::SaveSect_IndexKeys(bool external, const TMDOIndexKeyExpressions& keys, PMDISectVer sect) {
  const auto& def = kCfgKeyExprSections[external];
  Guarded(def.Kind, [&] {
    WriteList(def, keys, sect);
  });
}

// Position 0 here matches external false in the writers above, and position 1 in the ODSKOMD
// producers below matches external true.
std::string TMDSaver::GetSect_ODSMD_DS_INDEXES(const TMDOIndexes& l) const {
  return HeaderLine(kCfgIndexesSections[0], l);
}
std::string TMDSaver::GetSect_ODSMD_DS_INDEX(const TMDOIndex& i) const { return RowLine(kCfgIndexSections[0], i); }
std::string TMDSaver::GetSect_ODSMD_DS_IND_KEXPRS(const TMDOIndexKeyExpressions& l) const {
  return HeaderLine(kCfgKeyExprSections[0], l);
}
std::string TMDSaver::GetSect_ODSMD_DS_IND_KEXPR(const TMDOIndexKeyExpression& k) const {
  return RowLine(kCfgKeyExprSections[0], k);
}
std::string TMDSaver::GetSect_ODSKOMD_DSKO_INDEXES(const TMDOIndexes& l) const {
  return HeaderLine(kCfgIndexesSections[1], l);
}
std::string TMDSaver::GetSect_ODSKOMD_DSKO_INDEX(const TMDOIndex& i) const {
  return RowLine(kCfgIndexSections[1], i);
}
std::string TMDSaver::GetSect_ODSKOMD_DSKO_IND_KEXPRS(const TMDOIndexKeyExpressions& l) const {
  return HeaderLine(kCfgKeyExprSections[1], l);
}
std::string TMDSaver::GetSect_ODSKOMD_DSKO_IND_KEXPR(const TMDOIndexKeyExpression& k) const {
  return RowLine(kCfgKeyExprSections[1], k);
}

}  // namespace zavek
