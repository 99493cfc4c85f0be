#pragma once
// An external data set of a project: one kind of delivered file with its
// type, fields, key fields in key order, indexes and file setting. Built
// from the loaded metadata or copied from a requested data set, kept in
// Project.xml, written back as the DATASETKO rows, and asked by the main
// window whether a file name fits its mask.
#include <memory>
#include <string>
#include <vector>

#include "metadata/model/MDOIndexLinks.h"
#include "project/DataSet.h"
#include "project/FileSetting.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDFile;
class TMDODatasetKO;
class TMDOFieldKeyLink;
class TMetadataTAMBRIX;

class TDatasetKOOwnerView;

class TMDDataSetKO : public TMDDataSet {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDataSetKO();
  ~TMDDataSetKO() override;

  // One key field: the field's name and the metadata key link that made it
  // one (none for a key chosen by hand). The position is the key number.
  struct TKeyField {
    std::string Name;
    std::unique_ptr<TMDOFieldKeyLink> Rec;
  };

  // Type ЭСД, caption empty.
  void Reset() override;

  // Builds the data set from a metadata external data set; the metadata
  // object's OwnerMD points back at this one afterwards.
  void InitRecord(const TMetadataTAMBRIX& MetadataTAMBRIX, TMDODatasetKO& RecDatasetKO);
  // Makes the data set a copy of a requested one; an external data set as
  // source raises "Неожиданно и неправильно" after the name and caption
  // are taken and the own fields are gone.
  void AssignedWithDataSet(TMDDataSet* ADS);
  TMDField* AddField();
  TMDField* GetItemField(int Value) const { return GetField(Value); }

  // The field becomes the last key; an earlier entry of it goes.
  void AddKeyField(TMDField* AField);
  void DelKeyField(TMDField* AField);
  // Appends an entry with a copy of the metadata key link (or none) and
  // returns its position.
  int AppendKeyField(const std::string& Name, const TMDOFieldKeyLink* Rec);
  void ClearKeyFields() { FListKeyField.clear(); }
  const std::vector<TKeyField>& ListKeyField() const { return FListKeyField; }
  int KeyFieldCount() const { return static_cast<int>(FListKeyField.size()); }
  // Every field named in the key list takes its position as key number.
  void RenumberKeyFields();

  // "ЭСД", "ЭВИ", "БД", "ЭД", "NONE" or "UNKNOWN".
  std::string StrTypeDatasetKO() const;
  void GetResultMetadataInfo(TCfgRows& List) const;

  // The designers' property view (rows by display number).
  std::string GetValueProperty(int DisplayIndex) override;
  bool IsBoolProp(int Index, bool& Value) override;
  void ClickOnProperty(int Index) override;
  void ChangeProperty(int Index, const std::string& Value) override;

  TMDCollectIndexes& CollectIndexes() const { return *fCollectIndexes; }
  // What the set's description reads of the set (its OwnerMD): made on the
  // first call and kept while the set lives.
  TCommentedObject* OwnerView();
  TMDFileSetting& FileSetting() const { return *FFileSetting; }

  enumTypeDataset TypeDatasetKO = tdESD;
  std::string ParentDatasetId;
  std::string CreateDate;
  // The comment lines before the field list in the CFG; not owned.
  TCommentedObject* CommentCfg = nullptr;

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;

 private:
  friend struct TMDDataSetKOAccess;
  std::unique_ptr<TMDCollectIndexes> fCollectIndexes;
  std::unique_ptr<TMDFileSetting> FFileSetting;
  std::vector<TKeyField> FListKeyField;
  // What the metadata object's designer reads of this data set (its
  // OwnerMD); made on the first build from metadata.
  std::unique_ptr<TDatasetKOOwnerView> fOwnerView;
};

// Whether the file name fits the mask by the value-format library: ASCII
// letters a–z of both are upper-cased first, so only they match without
// regard to case. 8-bit texts.
bool CheckFile(const std::string& aFile, const std::string& FileMask);
// The file's name against the mask of an external data set; on a fit the
// file is linked to it by name. False at once for a requested data set.
bool CheckFile(const TMDDataSet& DataSet, TMDFile& CurrFile);

void RegisterDataSetKOClasses();

}  // namespace zavek
