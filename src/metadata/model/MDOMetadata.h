#pragma once
// The root of one loaded metadata configuration (one CFG file): the data sets,
// the external data sets, the file settings, the operations, the operation
// modes, the database write information, the session information and the run
// parameters of a control session. Prep readies it for a run, turning the
// field key links of JOIN operations into generated indexes; every worker
// works on its own copy made by Duplicate; CompareBy compares two roots as the
// CFG text they write.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOSession.h"
#include "services/AppParams.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOMetadata;
class TMDEFileInfos;

// The execution-time operations built from the model operations. The run-time
// implements them above the model and installs a factory; until it does, a
// root has none and Prep stops at that step with its own message.
class IMDEOperations {
 public:
  virtual ~IMDEOperations() = default;
  // Rebuilds one execution-time operation per model operation, each numbered
  // by its position.
  virtual void PrepBy(TMDOOperations& operations, TMDOMetadata& metadata) = 0;
  virtual int32_t GetCount() const = 0;
  // For a worker's copy: at each position, the copy takes the source's file
  // descriptions of the external data sets, the output file names and
  // emptiness flags of the data sets, the statistics indexes, the operation
  // id, the data-set ids and data-presentation variants. The lists stay
  // independent: changing the copy's never changes the source's.
  virtual void AssignRunState(const IMDEOperations& source) = 0;
};
using TMDEOperationsFactory = std::unique_ptr<IMDEOperations> (*)();
TMDEOperationsFactory SetMDEOperationsFactory(TMDEOperationsFactory factory);

// The plain C++ face of a root for the program's automation clients.
class IMetadata {
 public:
  virtual ~IMetadata() = default;
  virtual std::shared_ptr<IMDOOperationModes> MDOOperationModes() = 0;
  virtual std::shared_ptr<IMDODataSets> MDODataSets() = 0;
};

// The label of the place where two compared models differ.
class TSection {
 public:
  explicit TSection(std::string sectionName) : SectionName(std::move(sectionName)) {}
  std::string SectionName;
};

// One line of a comparison list (8-bit); difference lines of the current
// metadata's list carry the label of their place.
struct TCompareLine {
  std::string Text;
  std::unique_ptr<TSection> Label;
};
using TCompareLines = std::vector<TCompareLine>;

// The CFG line producers of the metadata writer, one per kind of line (a
// section's header line or one row of it), named after the writer's GetSect_
// operations; the comparison walks its tables of these.
enum class TSectProducer : uint8_t {
  GetSect_OM,
  GetSect_ODSMD,
  GetSect_ODSMD_DS,
  GetSect_ODSMD_DS_REQINFO,
  GetSect_ODSMD_DS_FLDS, GetSect_ODSMD_DS_FLD,
  GetSect_ODSMD_DS_VARS, GetSect_ODSMD_DS_VAR,
  GetSect_ODSMD_DS_CONSTS, GetSect_ODSMD_DS_CONST,
  GetSect_ODSMD_DS_RULES, GetSect_ODSMD_DS_RULE,
  GetSect_ODSMD_DS_ERRORS, GetSect_ODSMD_DS_ERROR,
  GetSect_ODSMD_DS_INSTANCES, GetSect_ODSMD_DS_INSTANCE,
  GetSect_ODSMD_DS_INST_REQINFO,
  GetSect_ODSMD_DS_INST_VARS, GetSect_ODSMD_DS_INST_VAR,
  GetSect_ODSMD_DS_INST_CONSTS, GetSect_ODSMD_DS_INST_CONST,
  GetSect_ODSMD_DS_INST_RULES, GetSect_ODSMD_DS_INST_RULE,
  GetSect_ODSMD_DS_INST_ERRORS, GetSect_ODSMD_DS_INST_ERROR,
  GetSect_ODSMD_DS_TABLES, GetSect_ODSMD_DS_TABLE,
  GetSect_ODSMD_DS_TAB_FLDS, GetSect_ODSMD_DS_TAB_FLD,
  GetSect_ODSMD_DS_TAB_VARS, GetSect_ODSMD_DS_TAB_VAR,
  GetSect_ODSMD_DS_TAB_CONSTS, GetSect_ODSMD_DS_TAB_CONST,
  GetSect_ODSMD_DS_TAB_RULES, GetSect_ODSMD_DS_TAB_RULE,
  GetSect_ODSMD_DS_INDEXES, GetSect_ODSMD_DS_INDEX,
  GetSect_ODSMD_DS_IND_KEXPRS, GetSect_ODSMD_DS_IND_KEXPR,
  GetSect_ODSMD_DS_IND_VARS, GetSect_ODSMD_DS_IND_VAR,
  GetSect_ODSMD_DS_IND_CONSTS, GetSect_ODSMD_DS_IND_CONST,
  GetSect_ODSMD_DS_IND_RULES, GetSect_ODSMD_DS_IND_RULE,
  GetSect_ODSKOMD,
  GetSect_ODSKOMD_DSKO,
  GetSect_ODSKOMD_DSKO_FLDS, GetSect_ODSKOMD_DSKO_FLD,
  GetSect_ODSKOMD_DSKO_INDEXES, GetSect_ODSKOMD_DSKO_INDEX,
  GetSect_ODSKOMD_DSKO_IND_KEXPRS, GetSect_ODSKOMD_DSKO_IND_KEXPR,
  GetSect_ODSKOMD_DSKO_IND_VARS, GetSect_ODSKOMD_DSKO_IND_VAR,
  GetSect_ODSKOMD_DSKO_IND_CONSTS, GetSect_ODSKOMD_DSKO_IND_CONST,
  GetSect_ODSKOMD_DSKO_IND_RULES, GetSect_ODSKOMD_DSKO_IND_RULE,
  GetSect_DFMD,
  GetSect_DFMD_FS,
  GetSect_DFMD_FS_OB_HDR, GetSect_DFMD_FS_OB,
  GetSect_DFMD_FS_VO_HDR, GetSect_DFMD_FS_VO,
  GetSect_OMD,
  GetSect_OMD_DS,
  GetSect_OMD_DS_FL,
  GetSect_OMD_ODS_VARS, GetSect_OMD_ODS_VAR,
  GetSect_OMD_ODS_CONSTS, GetSect_OMD_ODS_CONST,
  GetSect_OMD_ODS_RULES, GetSect_OMD_ODS_RULE,
  GetSect_OMD_ODS_FKLINKS, GetSect_OMD_ODS_FKLINK,
  GetSect_OMD_ODS_FIndLinks, GetSect_OMD_ODS_FIndLink,
  GetSect_SI,
};

// A metadata writer bound to one model in the newest structure version: one
// CFG line of the given object (8-bit), without comments. A failure raises.
class ICfgLineProducer {
 public:
  virtual ~ICfgLineProducer() = default;
  virtual std::string GetSect(TSectProducer producer, const TCommentedObject& object) = 0;
};
// Installed by the metadata writer; CompareBy makes one producer per model,
// bound to it in the newest structure version.
using TCfgLineProducerFactory = std::unique_ptr<ICfgLineProducer> (*)(const TMDOMetadata& metadata);
TCfgLineProducerFactory SetCfgLineProducerFactory(TCfgLineProducerFactory factory);

// The shared date prefixes saved on creation and put back on destruction:
// reading or writing a reference CFG for a comparison must not change the
// prefixes the loaded metadata's operation modes set for the session.
class TDatePrefixesKeeper {
 public:
  TDatePrefixesKeeper() : fOracle(GlobalDateOraclePrefix()), fMSSQL(GlobalDateMSSQLPrefix()) {}
  ~TDatePrefixesKeeper() {
    GlobalDateOraclePrefix() = fOracle;
    GlobalDateMSSQLPrefix() = fMSSQL;
  }
  TDatePrefixesKeeper(const TDatePrefixesKeeper&) = delete;
  TDatePrefixesKeeper& operator=(const TDatePrefixesKeeper&) = delete;

 private:
  std::string fOracle;
  std::string fMSSQL;
};

class TMDOMetadata : public TCommentedAtt {
 public:
  // The run parameters are those of the run the configuration is loaded for;
  // they outlive the root, and every object of the model, its run-time copy
  // and a worker's duplicate read them here.
  explicit TMDOMetadata(const TAppParams& params, TCommentedObject* owner = nullptr);
  ~TMDOMetadata() override;

  const TAppParams& RunParams() const { return fRunParams; }

  std::string Version;
  std::string MinZavekVersion;
  // The protocol and the statistics of the last session may be shown.
  bool ViewReports = false;
  bool ViewStatistic = false;

  TMDODBWriteInfo& DBWriteInfo() const { return *fDBWriteInfo; }
  TMDOFileSettings& FileSettings() const { return *fFileSettings; }
  TMDODatasetsKO& DatasetsKO() const { return *fDatasetsKO; }
  TMDOOperations& Operations() const { return *fOperations; }
  TMDOSessionParams& SessionParams() const { return *fSessionParams; }
  // None until the run-time has installed its factory.
  IMDEOperations* OperationsExec() const { return fOperationsExec.get(); }
  TMDEFileInfos& FilesUnknown() const { return *fFilesUnknown; }
  TMDODatasets& Datasets() const { return *fDatasets; }
  TMDOOperationModes& OperationModes() const { return *fOperationModes; }
  TMDOSessionInfo& SessionInfo() const { return *fSessionInfo; }

  // Some data set writes to the database, or a description path is set.
  bool GetOutDirectForDB() const;

  // Copies everything but the execution-time operations, the view flags and
  // the automation face.
  void AssignFrom(const TMDOMetadata* source);
  // Readies the model for a run; once per root.
  void Prep();
  void ReplaceFieldKeyLinksByIndexLinks();
  // A worker's own prepared copy; the caller frees it.
  std::unique_ptr<TMDOMetadata> Duplicate() const;
  IMetadata& Com();

  // Compares this (current) metadata with the reference as the CFG text they
  // write, appending the lines of this one to result1 and those of the
  // reference to result2; true when no difference was found. The sections of
  // instances and the supplementary file lists are made on first access, as
  // everywhere else; nothing else in either model changes.
  bool CompareBy(TMDOMetadata& cmpMetadata, TCompareLines& result1, TCompareLines& result2);

  std::string GetCaption() const override { return "METADATA"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  const TAppParams& fRunParams;
  // Declared in the CFG's section order; created in the order the program
  // has always made them (see the constructor).
  std::unique_ptr<TMDODBWriteInfo> fDBWriteInfo;
  std::unique_ptr<TMDOFileSettings> fFileSettings;
  std::unique_ptr<TMDODatasetsKO> fDatasetsKO;
  std::unique_ptr<TMDOOperations> fOperations;
  std::unique_ptr<TMDOSessionParams> fSessionParams;
  std::unique_ptr<IMDEOperations> fOperationsExec;
  std::unique_ptr<TMDEFileInfos> fFilesUnknown;
  std::unique_ptr<TMDODatasets> fDatasets;
  std::unique_ptr<TMDOOperationModes> fOperationModes;
  std::unique_ptr<TMDOSessionInfo> fSessionInfo;
  std::unique_ptr<IMetadata> fCom;
};

// The run parameters of the loaded configuration the object belongs to, or
// none for an object outside one.
const TAppParams* RootRunParams(const TCommentedObject& object);
// Whether the object's configuration is loaded for an unattended run; an
// object outside one resolves its names as an interactive run does.
inline bool UnattendedRun(const TCommentedObject& object) {
  const TAppParams* params = RootRunParams(object);
  return params && params->ExecAUTO;
}

}  // namespace zavek
