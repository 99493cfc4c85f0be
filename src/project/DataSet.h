#pragma once
// The data sets of a project as editable objects: a requested data set with
// its fields, its default instance and its collections, and the base that
// external data sets share. Built from the loaded metadata, kept in
// Project.xml through their published properties, and written back as the
// CFG rows a run reads again (windows-1251).
#include <memory>
#include <string>
#include <vector>

#include "project/FieldAttribute.h"
#include "project/IndexList.h"
#include "project/InstanceList.h"
#include "project/TableList.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SharedTypes.h"

namespace zavek {

class TCommentedObject;
class TMDODataset;
class TMDODatasetField;
class TMDODatasetKOField;
class TMDField;
class TExpressionContextFields;

class TMDDataSet : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDataSet();

  int CountField() const { return Count(); }
  TMDField* GetField(int Index) const;
  // Exact, case-sensitive name.
  TMDField* FindField(const std::string& AFieldID) const;
  int FindIndex(const std::string& AFieldID) const;
  void SetPropFieldEnabled(bool AValue);
  int ImageIndex() const { return FEnabled ? 6 : 7; }

  bool EnabledAccessibilityByOperation() const { return FEnabled; }
  void SetEnabledAccessibilityByOperation(bool Value) { FEnabled = Value; }
  const std::string& IdMasterDSLink() const { return FIdDSLink; }
  void SetIdMasterDSLink(const std::string& Value) {
    if (FIdDSLink != Value) FIdDSLink = Value;
  }

 protected:
  bool FEnabled = true;
  std::string FIdDSLink;

 private:
  friend struct TMDDataSetAccess;
};

// A requested data set.
class TMDDatasetBase : public TMDDataSet {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDatasetBase();

  std::string GetMDName() const override;
  void SetMDName(const std::string& Value) override;
  std::string GetMDCaption() const override;
  void SetMDCaption(const std::string& Value) override;
  void Reset() override;

  void InitRecord(const TMDODataset& PRecDS);
  TMDField* AddField();
  bool IsRequestExist() const { return false; }
  bool IsExists(const std::string&) const { return false; }
  int CountDSKO() const { return -1; }
  // Clears the list, then one entry per field: the data set's name, no
  // index, the field's name and position (8-bit names).
  TExpressionContextFields& GetExpressionContextFields(TExpressionContextFields& List) const;
  void GetResultMetadataInfo(TCfgRows& List) const;

  TMDItemInstance& ItemInstance() const { return *fItemInstance; }
  TMDCollectInstances& CollectInstances() const { return *fCollectInstances; }
  TMDCollectTables& CollectTables() const { return *fCollectTables; }
  TMDCollectIndexes& CollectIndexes() const { return *fCollectIndexes; }

  std::string DelimRecords, DelimFields;
  std::string DateFormat, TimeFormat, DateTimeFormat;
  std::string DecimalSep;
  enumPageCode PageCode = pcWIN1251;
  enumCriticalUses CriticalUses = cusGeneral;
  enumOutDirect OutDirect = odrFile;
  std::string FramingValue, DelimChangeValue;
  bool IsVirtual = false;
  bool ArchiveNameMatchesDirName = false;
  // The comment lines before the field list; not owned.
  TCommentedObject* CommentCfg = nullptr;

 private:
  friend struct TMDDatasetBaseAccess;
  std::unique_ptr<TMDItemInstance> fItemInstance;
  std::unique_ptr<TMDCollectInstances> fCollectInstances;
  std::unique_ptr<TMDCollectTables> fCollectTables;
  std::unique_ptr<TMDCollectIndexes> fCollectIndexes;
};

class TMDField : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  // For loading: the attribute child comes from the saved project.
  TMDField() = default;
  // Adds the attribute child of the owner's kind; a null owner raises
  // "Parent is null". The caller inserts the field into the owner.
  explicit TMDField(TMDObj* ParentObj);

  void Reset() override { KeyValue = -1; }
  void InitRecord(const TMDODatasetField& RecDSField);
  void InitRecord(const TMDODatasetKOField& RecDSField);
  void SetAttributeDS(std::unique_ptr<TMDFieldAttributeDS> Attr);
  void SetAttributeDSKO(std::unique_ptr<TMDFieldAttributeDSKO> Attr);
  // The child when of that class; "Ошибка тип поля неопределен" without child.
  TMDFieldAttributeDS* AttributeDS() const;
  TMDFieldAttributeDSKO* AttributeDSKO() const;

  TMDDataSet* ParentDataset() const;
  std::string TypeInfo() const;
  // The width cell of the field's CFG row: the loaded text while it matches
  // WidthRecM and WidthRecN, else WidthRec.
  std::string WidthRowText() const;
  std::string WidthRec() const;
  int ImageIndex() const;
  // The CFG row of the field, the attribute part appended.
  std::string ResultMDInfo() const;

  enumTypeField TypeField = tfNONE;
  int32_t WidthRecM = 0;
  int32_t WidthRecN = 0;
  int32_t Dimension = 0;
  std::string Maska;
  enumFlagIgnoreField IgnoreInDS = efafSetOff;
  int32_t KeyValue = -1;
  std::string Width;
  bool Enabled = false;

 private:
  friend struct TMDFieldAccess;
  template <class TRecField>
  void InitCommon(const TRecField& RecDSField);
};

}  // namespace zavek
