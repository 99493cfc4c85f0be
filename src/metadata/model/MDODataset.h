#pragma once
// A data set to be loaded ("ЗНД"): its formats and the parts that describe
// and check its records, and the list of the data sets of one metadata.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "services/AppParams.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDODatasets;

class TMDODataset;

// The data set as automation clients see it. Booleans are the automation
// kind: -1 true, 0 false; texts UTF-8.
class IMDODataSet {
 public:
  virtual ~IMDODataSet() = default;
  virtual int16_t GetSaveBadDataToFile() const = 0;
  virtual void SetSaveBadDataToFile(int16_t value) = 0;
  virtual std::string GetID() const = 0;
  virtual void SetID(std::string_view value) = 0;
  virtual int16_t GetSaveExcludedDataToFile() const = 0;
  virtual void SetSaveExcludedDataToFile(int16_t value) = 0;
  virtual int16_t IsVirtual() const = 0;
};

class IMDODataSets {
 public:
  virtual ~IMDODataSets() = default;
  virtual int32_t GetCount() const = 0;
  virtual std::shared_ptr<IMDODataSet> GetItems(int32_t index) const = 0;
};

class TMDODataset : public TCommentedAtt {
 public:
  // The run parameters decide the initial output direction and whether a new
  // direction keeps the save flags; they outlive the data set.
  TMDODataset(TCommentedObject* owner, const TAppParams& params);
  ~TMDODataset() override;

  std::string Id;
  std::string Name;
  enumUsingVersion UsingVersion = uvNONE;
  enumTypeDataset TypeDataset = tdNONE;
  std::string DelimRecords;  // raw characters
  std::string DelimFields;   // raw characters
  std::string DateFormat;
  std::string TimeFormat;
  std::string DtTmFormat;
  char DecimalSep = '.';
  enumPageCode PageCode = pcWIN1251;
  enumCriticalUses CriticalUses = cusGeneral;
  std::string FramingValue;
  std::string DelimChangeValue;
  // The output side, set by the reader.
  std::string DelimFields4Out;
  std::string DateFormat4Out;
  std::string TimeFormat4Out;
  std::string DtTmFormat4Out;
  // The three masks parsed by Prep.
  TDateTimeFormat DateFormatRec;
  TDateTimeFormat TimeFormatRec;
  TDateTimeFormat DtTmFormatRec;
  // Characters accepted as decimal separator; Prep sets DecimalSep's.
  TDecimalSepArrayOfBoolean DecimalSepArr = {};
  // Filled by the data-file parser when it prepares a pass.
  std::string DateOraclePrefix;
  std::string DateMSSQLPrefix;
  std::vector<std::string> NormDelimArr;  // longest first
  std::vector<int32_t> NormDelimLenArr;
  std::string OutORACLEFieldIsNepredDateActFmt, OutORACLEFieldIsNepredTimeActFmt,
      OutORACLEFieldIsNepredDateTimeActFmt, OutORACLEFieldIsNepredNumberActSep;
  std::string OutMSSQLFieldIsNepredDateActFmt, OutMSSQLFieldIsNepredTimeActFmt, OutMSSQLFieldIsNepredDateTimeActFmt,
      OutMSSQLFieldIsNepredNumberActSep;
  int32_t OutORACLEFieldIsNepredDateActFmtLen = 0, OutORACLEFieldIsNepredTimeActFmtLen = 0,
          OutORACLEFieldIsNepredDateTimeActFmtLen = 0, OutORACLEFieldIsNepredNumberActSepLen = 0;
  int32_t OutMSSQLFieldIsNepredDateActFmtLen = 0, OutMSSQLFieldIsNepredTimeActFmtLen = 0,
          OutMSSQLFieldIsNepredDateTimeActFmtLen = 0, OutMSSQLFieldIsNepredNumberActSepLen = 0;
  // Written to files even when the direction alone writes none.
  bool SaveBadDataToFile = false;
  bool SaveExcludedDataToFile = false;
  // The project data set matched with this description; not owned.
  void* OwnerMD = nullptr;
  bool ArchiveNameMatchesDirName = false;

  TMDOConsts& Consts() const { return *fConsts; }
  TMDOVars& Vars() const { return *fVars; }
  TMDORules& Rules() const { return *fRules; }
  TMDODatasetFields& Fields() const { return *fFields; }
  TMDORequestInfo& RequestInfo() const { return *fRequestInfo; }
  TMDOErrors& Errors() const { return *fErrors; }
  TMDODatasetInstances& Instances() const { return *fInstances; }
  TMDOIndexes& Indexes() const { return *fIndexes; }
  TMDOTables& Tables() const { return *fTables; }
  TMDODatasets* Parent() const;
  // A data set without fields.
  bool IsVirtual() const { return fFields->GetCount() == 0; }
  bool FindConstByID(std::string_view constId) const { return fConsts->ConstByID(constId) != nullptr; }
  // The position in the owner list; -1 without one or when absent.
  int32_t GetIndex() const;

  const TAppParams& RunParams() const { return fRunParams; }
  enumOutDirect OutDirect() const { return fOutDirect; }
  // A new direction clears both save flags, except DB in an automation
  // server started by a client.
  void SetOutDirect(enumOutDirect value);

  // The attributes to their initial values; the parts, the save flags, the
  // separator table and the project's links stay.
  void Init();
  // Init with the formats and delimiters a new data set starts with.
  void InitDefault();
  // A deep copy: attributes and every part; nothing prepared is copied.
  void Assign(const TCommentedObject& source) override;
  void Assign_Attr(const TMDODataset* source);
  // Readies the data set and its parts for a run.
  void Prep();
  std::shared_ptr<IMDODataSet> Com();

  TMDOErrors* OwnedErrors() override { return fErrors.get(); }
  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDataset); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  // Deletes (1034) or adds the first item of a section (1033), then repaints.
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  const TAppParams& fRunParams;
  std::unique_ptr<TMDOConsts> fConsts;
  std::unique_ptr<TMDOVars> fVars;
  std::unique_ptr<TMDORules> fRules;
  std::unique_ptr<TMDODatasetFields> fFields;
  std::unique_ptr<TMDORequestInfo> fRequestInfo;
  std::unique_ptr<TMDOErrors> fErrors;
  std::unique_ptr<TMDODatasetInstances> fInstances;
  std::unique_ptr<TMDOIndexes> fIndexes;
  std::unique_ptr<TMDOTables> fTables;
  enumOutDirect fOutDirect = odrFile;
  std::shared_ptr<IMDODataSet> fCom;
};

// Where a new data set writes in the work mode: to files and the database
// in the database work mode, to files in the others.
inline enumOutDirect NewDataSetOutDirect(TAppMode Mode) { return Mode == apmZAVEKOLM ? odrFileDB : odrFile; }

// The apply procedure of the output direction: the code read, then FILE in
// the work mode for supervised organisations, and ALL read as DBALL.
void ApplyOutDirectAttr(std::string_view atrVal, TMDODataset* target);

// The dialog "Создание датасета ЗНД", in which the administrator ticks the
// sections a new data set starts with. The designers implement it; the
// tree's "Добавить датасет" asks it.
class IDatasetSectionsDialog {
 public:
  virtual ~IDatasetSectionsDialog() = default;
  // False when the dialog is not closed with OK; otherwise one entry per
  // section of the list (constants, variables, rules, fields, messages,
  // instances, indexes, tables): its command (11, 2, 3, 4, 5, 6, 7, 8) when
  // ticked, 0 when not.
  virtual bool SelectDatasetSections(std::vector<uint8_t>& sections) = 0;
};
IDatasetSectionsDialog* SetDatasetSectionsDialog(IDatasetSectionsDialog* dialog);

// What the data-set list shows of the metadata root in the tree: the CFG's
// version and the least program version it needs. The root implements it.
class IMetadataVersions {
 public:
  virtual ~IMetadataVersions() = default;
  virtual std::string MetadataVersion() const = 0;
  virtual std::string MetadataMinZavekVersion() const = 0;
};

class TMDODatasets : public TMDOList<TMDODataset> {
 public:
  // The data sets the list adds read the given run parameters.
  TMDODatasets(TCommentedObject* owner, const TAppParams& params);

  TMDODataset* Add();
  // Takes the entry out; the caller owns it. Below 0 or above the count
  // raises "Индекс элемента выходит за границы списка %d.".
  std::unique_ptr<TMDODataset> Del(int32_t index);
  TMDODataset* DSByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  int32_t DSIndexOf(const TMDODataset* ds, TOptionFindByStrIdSet options = {}) const;
  bool FindConstByID(std::string_view dsId, std::string_view constId) const;
  // "\"A\",\"B\"": the Ids quoted and joined by commas.
  std::string GetDSName() const;
  // Whether some data set loads the database.
  bool GetOutDirectForBD() const;
  bool OutDirectForBD() const { return GetOutDirectForBD(); }
  // Replaces the list with deep copies of the source's data sets.
  void Assign(const TCommentedObject& source) override;
  void Prep();
  std::shared_ptr<IMDODataSets> Com();

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasets); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  // Column 0: "Версия", "DATASETS", "Минимальная версия ЗавеК" for the
  // indexes 1 to 3; column 1 the root's two versions for 1 and 3.
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  // "Добавить датасет": a new data set with the sections the dialog ticks,
  // announced first, then each section in the dialog's order.
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  const TAppParams& fRunParams;
  std::shared_ptr<IMDODataSets> fCom;
};

}  // namespace zavek
