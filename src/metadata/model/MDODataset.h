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
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "project/base/CommentedObject.h"

namespace zavek {

class TMDODatasets;

class TMDODataset : public TCommentedAtt {
 public:
  explicit TMDODataset(TCommentedObject* owner);
  ~TMDODataset() override;

  std::string Id;
  std::string Name;
  std::string DateFormat;
  std::string TimeFormat;
  std::string DtTmFormat;
  // The three masks parsed by Prep.
  TDateTimeFormat DateFormatRec;
  TDateTimeFormat TimeFormatRec;
  TDateTimeFormat DtTmFormatRec;

  TMDOConsts& Consts() const { return *fConsts; }
  TMDOVars& Vars() const { return *fVars; }
  TMDORules& Rules() const { return *fRules; }
  TMDODatasetFields& Fields() const { return *fFields; }
  TMDOErrors& Errors() const { return *fErrors; }
  TMDOIndexes& Indexes() const { return *fIndexes; }
  TMDOTables& Tables() const { return *fTables; }
  TMDODatasets* Parent() const;
  // A data set without fields.
  bool IsVirtual() const { return fFields->GetCount() == 0; }
  bool FindConstByID(std::string_view constId) const { return fConsts->ConstByID(constId) != nullptr; }

  // Readies the data set and its parts for a run.
  void Prep();

  TMDOErrors* OwnedErrors() override { return fErrors.get(); }
  std::string GetCaption() const override { return Id; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  // Deletes (1034) or adds the first item of a section (1033), then repaints.
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::unique_ptr<TMDOConsts> fConsts;
  std::unique_ptr<TMDOVars> fVars;
  std::unique_ptr<TMDORules> fRules;
  std::unique_ptr<TMDODatasetFields> fFields;
  std::unique_ptr<TMDOErrors> fErrors;
  std::unique_ptr<TMDOIndexes> fIndexes;
  std::unique_ptr<TMDOTables> fTables;
};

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
void SetDatasetSectionsDialog(IDatasetSectionsDialog* dialog);

class TMDODatasets : public TCommentedObject {
 public:
  explicit TMDODatasets(TCommentedObject* owner);

  TMDODataset* Add();
  TMDODataset* Items(int32_t index) const { return fItems.At(index); }
  int32_t GetCount() const override { return fItems.Size(); }
  int32_t IndexOf(const TMDODataset* ds) const { return fItems.IndexOf(ds); }
  TMDODataset* DSByID(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  void Clear() { fItems.Clear(); }
  void Prep();

  std::string GetCaption() const override { return "OLMDATASETMETADATA"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  // "Добавить датасет": a new data set with the sections the dialog ticks,
  // announced first, then each section in the dialog's order.
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  TMDOItems<TMDODataset> fItems;
};

}  // namespace zavek
