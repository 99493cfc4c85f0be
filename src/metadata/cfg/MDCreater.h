#pragma once
// The section builder of the structure versions from "1.4.38.600" on: it
// turns the reader's sections and rows into the metadata model, one
// operation per section kind. A builder stores what the file says (counts
// are not compared with rows, enumeration texts that match nothing become
// their NONE or UNKNOWN member); judging content is the checker's work.
// Every operation names its section when it fails, so a failure deep in the
// tree reads from the outermost section down to its cause.
#include <cstdint>
#include <memory>
#include <string_view>

#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/HistFailure.h"
#include "metadata/cfg/MDSaverColumns.h"
#include "platform/StrFormat.h"

namespace zavek {

class TCommentedObject;
class TMDOMetadata;
class TMDODatasets;
class TMDODatasetsKO;
class TMDODatasetKO;
class TMDODatasetKOFields;
class TMDOIndexes;
class TMDOIndex;
class TMDOIndexKeyExpressions;
class TMDOFileSettings;
class TMDOFileSetting;
class TMDOOperations;
class TMDOOperation;
class TMDODataset;
class TMDODatasetInstance;
class TMDODatasetInstances;
class TMDORequestInfo;
class TMDOErrors;

// The rule "integer with default D" of numeric attributes: leading blanks
// skipped, an optional sign, decimal digits or hexadecimal ones after "$",
// "x", "X", "0x" or "0X" (taken as the two's-complement pattern), nothing
// after the last digit; anything else, an empty text included, gives D.
int32_t MDCIntDef(std::string_view text, int32_t D = -1);
int64_t MDCInt64Def(std::string_view text, int64_t D = -1);

// The header rows of a file setting: "N" skips N rows and reads the header
// from the N-th, "N.M" reads it from the M-th; see SkeepHeaderRows/HeaderPos.
void MDCHeaderRows(std::string_view text, int32_t& SkeepHeaderRows, int32_t& HeaderPos);
// The first piece of a key expression that reads as a number, or empty:
// numbers belong in constants so that the expression stays valid per data set.
std::string MDCNumericLiteral(std::string_view expression);
// Runs one section operation; a failure names the section over its cause.
template <class F>
void MDCSection(TMDISectionKind kind, F&& f) {
  try {
    f();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой создания раздела \"%s\".", MDISectionsInfo[kind].Name));
  }
}

class TMDCreater : public IMDCreater {
 public:
  TMDCreater(TMDReader& reader, TMDIStructVerInfo& info, TMDOMetadata& target);

  void RunCreate() override { CreateMetadata(); }

  virtual void CreateMetadata();
  virtual void CreateSect_OM(PMDRSect Sect);
  virtual void CreateSect_DBWRI(PMDRSect Sect);
  virtual void CreateSect_ODSMD(TMDODatasets& Target, PMDRSect Sect);
  virtual void CreateSect_SI(PMDRSect Sect);

  // External data sets, file settings and operations.
  virtual void CreateSect_ODSKOMD(TMDODatasetsKO& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO(TMDODatasetKO& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO_FLD(TMDODatasetKOFields& Target, PMDRSect Sect, TMDODatasetKO& Dataset);
  virtual void CreateSect_ODSKOMD_DSKO_IDXS(TMDOIndexes& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO_IDXS_IDX(TMDOIndex& Target, PMDRSect Sect);
  virtual void CreateSect_ODSKOMD_DSKO_IDXS_IDX_KEYS(TMDOIndexKeyExpressions& Target, PMDRSect Sect);
  virtual void CreateSect_DFMD(TMDOFileSettings& Target, PMDRSect Sect);
  virtual void CreateSect_DFMD_FS(TMDOFileSettings& Target, PMDRSect Sect);
  virtual void CreateSect_DFMD_FS_OBVO(TMDOFileSetting& Target, PMDRSect Sect);
  virtual void CreateSect_OMD(TMDOOperations& Target, PMDRSect Sect);
  virtual void CreateSect_OMD_ODS(TMDOOperations& Target, PMDRSect Sect);
  virtual void CreateSect_OMD_ODS_LINK(TMDOOperation& Target, PMDRSect Sect);
  virtual void CreateSect_OMD_ODS_LINKBYIDX(TMDOOperation& Target, PMDRSect Sect);

  // One data set and the sections under it.
  virtual void CreateSect_ODSMD_DS(TMDODataset& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_RQ(TMDORequestInfo& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_FLD(TMDODatasetFields& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_VAR(TMDOVars& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_CON(TMDOConsts& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_RUL(TMDORules& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_ERR(TMDOErrors& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS(TMDODatasetInstances& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS_INST(TMDODatasetInstances& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS_INST_RQ(TMDORequestInfo& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS_INST_VAR(TMDOVars& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS_INST_CON(TMDOConsts& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS_INST_RUL(TMDORules& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_INSTS_INST_ERR(TMDOErrors& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_TABS(TMDOTables& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_TABS_TAB(TMDOTables& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_TABS_TAB_FLD(TMDOTableFields& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_TABS_TAB_VAR(TMDOVars& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_TABS_TAB_CON(TMDOConsts& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_TABS_TAB_RUL(TMDORules& Target, PMDRSect Sect);
  virtual void CreateSect_ODSMD_DS_IDXS(TMDOIndexes& Target, PMDRSect Sect);
  // The index level of data sets has no later replacement.
  void CreateSect_ODSMD_DS_IDXS_IDX(TMDOIndexes& Target, PMDRSect Sect);
  void CreateSect_ODSMD_DS_IDXS_IDX_KEYS(TMDOIndexKeyExpressions& Target, PMDRSect Sect);
  void CreateSect_ODSMD_DS_IDXS_IDX_VAR(TMDOVars& Target, PMDRSect Sect);
  void CreateSect_ODSMD_DS_IDXS_IDX_CON(TMDOConsts& Target, PMDRSect Sect);
  void CreateSect_ODSMD_DS_IDXS_IDX_RUL(TMDORules& Target, PMDRSect Sect);

  // The list families that stand under several owners (data sets,
  // instances, tables, indexes of both kinds, operations): one algorithm
  // each, the owner picks the attribute keys and the section named on
  // failure. Rules of data sets keep identifier and expression upper-cased.
  void CreateSect_Vars(TCfgListOwner Owner, TMDOVars& Target, PMDRSect Sect);
  void CreateSect_Consts(TCfgListOwner Owner, TMDOConsts& Target, PMDRSect Sect);
  void CreateSect_Rules(TCfgListOwner Owner, TMDORules& Target, PMDRSect Sect);
  // The variable, constant and rule sections under one owner, in file order.
  void BuildListSections(PMDRSect Sect, TCfgListOwner Owner, TMDISectionKind VarKind, TMDISectionKind ConKind,
                         TMDISectionKind RulKind, TMDOVars& Vars, TMDOConsts& Consts, TMDORules& Rules);

 protected:
  // Fetches the row attribute and hands it to the apply procedure the
  // structure version in force attaches to it, if any.
  void ApplyAttr(TMDISectionKind Kind, PMDRRow Row, const char* Key, TCommentedObject* Target);

  TMDReader& FMDR;
  TMDIStructVerInfo& FMDI;
  TMDOMetadata& FMTD;

 private:
  template <class F>
  void ForChildren(PMDRSect Sect, F&& f);
  template <class L, class F>
  void CreateContainer(TMDISectionKind Kind, const char* CountKey, TMDISectionKind ItemKind, L& Target,
                       PMDRSect Sect, F&& Item);
  void CreateRequestInfo(TMDISectionKind Kind, const char* const (&Keys)[8], TMDORequestInfo& Target,
                         PMDRSect Sect);
  void CreateErrors(int Owner, TMDOErrors& Target, PMDRSect Sect);
};

// The builder of the program for a version's create procedure, or nullptr
// when the procedure has none.
std::unique_ptr<IMDCreater> MakeMDCreater(TMDIMDCreateProc proc, TMDReader& reader, TMDIStructVerInfo& info,
                                          TMDOMetadata* target);
// Installs the program's builders as every reader's default; the program's
// start-up calls it once.
void InstallMDCreater();

}  // namespace zavek
