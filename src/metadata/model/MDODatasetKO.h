#pragma once
// The external data sets of a metadata ("ВНД"): each describes one kind of
// data file the supervised organisation delivers — its kind of presentation,
// its fields and indexes — and is tied by its Id to the file setting that
// tells how its files are named and laid out.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/ModelSupport.h"
#include "datafiles/FormatFile.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/EnumSet.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDODatasetsKO;
class TMDOFileSetting;
class TMDOMetadata;
class TMDEFileInfo;

using enumFormatFileSet = TEnumSet<enumFormatFile, uint8_t>;

// What the external data-set designer edits besides the data set itself:
// the project-side data set (the object in OwnerMD implements it) and the
// values of its file setting. Texts are model (8-bit) texts; the delimiters
// keep their escaped form.
struct TDatasetKOOwnerFileSetting {
  enumPageCode PageCode = pcNONE;
  std::string DelimFields;
  std::string DelimRecords;
  std::string FileMask;
  enumFileNameTempl FileNameTmpl = fntNONE;
  int32_t SkeepHeaderRows = 0;
  int32_t HeaderPos = 0;
  std::vector<std::string> DateFormat, TimeFormat, DateTimeFormat;
  std::string DecimalSep;
  bool RegExParser = false;
  std::string FormatDef;
  std::string TableTagName, RowTagName, MDBlockTagName;
  std::string XSDFiles;
  std::string QuoteChars;
  std::string MasksOB, MasksVO;  // the mask lists of the supplementary files
};

class IDatasetKOOwner {
 public:
  virtual ~IDatasetKOOwner() = default;
  virtual enumTypeDataset OwnerTypeDataset() const = 0;
  virtual std::string OwnerMDName() const = 0;
  virtual std::string OwnerMDCaption() const = 0;
  // None while the project-side data set has no file setting.
  virtual const TDatasetKOOwnerFileSetting* OwnerFileSetting() const = 0;
};

class TMDODatasetKO : public TCommentedAtt {
 public:
  explicit TMDODatasetKO(TCommentedObject* owner);
  ~TMDODatasetKO() override;

  std::string Id;
  enumTypeDataset TypeDatasetKO = tdNONE;
  std::string Name;
  // The file setting of the same Id; bound by Prep.
  TMDOFileSetting* FileSetting = nullptr;
  // The data file being processed; set by CalcExprFields.
  TMDEFileInfo* FCurrentFileInfo = nullptr;
  // The main data set of an operation run; chosen by the run-time list.
  bool IsMain = false;
  TMDODatasetsKO* Parent = nullptr;
  // The project-side counterpart, set by the project editor; not owned.
  TCommentedObject* OwnerMD = nullptr;

  TMDOIndexes& Indexes() const { return *fIndexes; }
  TMDODatasetKOFields& Fields() const { return *fFields; }

  void Clear();
  void Assign(const TCommentedObject& source) override;
  void Prep(TMDOMetadata* metadata);
  void CalcExprFields(TMDEFileInfo* fileInfo);
  std::string GetBadMappingText() const;
  // What the fields read of the bound file setting: the row tag and the
  // first format of a date or time type (empty: the formatter's default).
  std::string RowTagName() const;
  std::string FirstFormatFor(enumTypeField type) const;
  std::string GetFieldsName() const { return fFields->GetFieldsName(); }
  // Whether two descriptions describe the same files; ffs are the file
  // formats they are meant for.
  static bool IsEqual(const TMDODatasetKO* dsko1, const TMDODatasetKO* dsko2, enumFormatFileSet ffs, bool checkOB,
                      bool checkVO);

  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetKO); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  // The rows of the tree (1 to 3) and the designer's own row codes; none
  // without a project-side owner or for a code the designer does not know.
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDODatasetKOFields> fFields;
  std::unique_ptr<TMDOIndexes> fIndexes;
};

class TMDODatasetsKO : public TMDOList<TMDODatasetKO> {
 public:
  using TMDOList::TMDOList;

  TMDODatasetKO* Add();
  // Takes the data set out; the caller frees it.
  std::unique_ptr<TMDODatasetKO> Del(int32_t index);
  int32_t DSIndexOf(const TMDODatasetKO* ds, bool exceptionIfNull) const;
  TMDODatasetKO* DSKOByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  // "\"A\",\"B\"".
  std::string GetDSKONames() const;
  void Prep(TMDOMetadata* metadata);
  // Replaces the list with copies.
  void Assign(const TCommentedObject& source) override;

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcDatasetsKO); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t) override {
    return column == 0 ? "DATASETSKO" : std::string();
  }
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;
};

}  // namespace zavek
