#pragma once
// The links of an operation between fields: a field link ties a field of
// the requested data set (left side) to a field of an external data set
// (right side), with the rule and the external index it works through; a
// field key link states that a field of one external data set matches a
// field of another, and a JOIN matches records by those pairs.
#include <memory>
#include <string>

#include "project/RowCollection.h"
#include "project/RuleList.h"

namespace zavek {

class TMDDSLink;
class TMDDataSet;
class TMDField;
class TMDOFieldKeyLink;
class TMDOFieldKeyLinks;
class TMDOFieldLink;
class TMDOOperation;
class IMDProjectRoot;

// One side of a field link: the data set's Id and class name and the
// field's name, resolved through the project whenever it is needed.
class TMDFieldURL : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // The field's name; its data set's Id and class name, or "-" for a field
  // without data set.
  void AssignField(const TMDField& AValue);
  // The field it named is no longer linked; the side becomes empty.
  void Clean();
  bool Empty() const { return FieldID.empty(); }
  // None for an empty side, outside a project, or when the data set or
  // the field is gone.
  TMDField* Field() const;
  int FieldIndex() const;
  TMDDataSet* Dataset() const;
  // Empty for an empty side; the field's caption; else
  // "Поле <FieldID> (<DatasetID>) не найдено".
  std::string Caption() const;
  // The metadata name of the data set when it resolves, else DatasetID: the
  // CFG names data sets by their metadata names.
  std::string DatasetNameText() const;
  TMDDSLink* ParentDSLink() const;

  std::string DatasetID;
  std::string FieldID;
  std::string TypeDS;
};

class TMDFieldLink : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDFieldLink();
  ~TMDFieldLink() override;

  // The field goes to the right side when its data set is external, else to
  // the left; it is marked unlinked until the designer confirms it.
  void AddField(TMDField& AField);
  // A link with both sides empty removes itself from its operation (do not
  // use it afterwards); with ARefreash the project's view is told.
  void CheckValid(bool ARefreash);
  void Clean();
  // 0: both sides, no rule; 1: a side empty, a rule; 2: a side empty, no
  // rule; 3: both sides and a rule.
  int GetStatusLink() const;
  TMDDSLink* GetParentDSLink() const;
  // The sides hold metadata identifiers until the operation replaces them.
  void InitRecord(const TMDOFieldLink& RecFieldLink, const TMDOOperation& RecOperationOnDataset);
  void SetPropEnabled(bool AValue);
  void GetResultMetadataInfo(TCfgRows& List) const;

  std::string CaptionLeftSide() const { return FLeftSide->Caption(); }
  std::string CaptionRightSide() const { return FRightSide->Caption(); }
  TMDFieldURL& LeftSide() const { return *FLeftSide; }
  TMDFieldURL& RightSide() const { return *FRightSide; }
  TMDRule& Rule() const { return *fRule; }
  bool HasRule() const { return !fRule->IsEmpty(); }

  std::string DatasetKOIndexId;

 private:
  friend struct TMDFieldLinkAccess;
  std::unique_ptr<TMDFieldURL> FLeftSide;
  std::unique_ptr<TMDFieldURL> FRightSide;
  std::unique_ptr<TMDRule> fRule;
};

class TMDItemFieldKeyLinks : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  void InitRecord(const TMDOFieldKeyLink& RecFieldKeyLinks);

  // Data sets by their metadata names.
  std::string DatasetKO1Id;
  std::string DatasetKO1FieldId;
  std::string DatasetKO2Id;
  std::string DatasetKO2FieldId;
  int32_t DatasetKO1FieldNum = -1;
};

class TMDCollectFieldKeyLinks : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDItemFieldKeyLinks* AddItemIndexLinks();
  TMDItemFieldKeyLinks* GetItemIndexLinks(int Value) const { return dynamic_cast<TMDItemFieldKeyLinks*>(Items(Value)); }
  void InitRecord(const TMDOFieldKeyLinks& RecFieldKeyLinks);
  // Nothing for no items; else the section comments, the DATASETKOLINK
  // header and one row per pair.
  void GetResultMetadataInfo(TCfgRows& List) const;
};

// A DATASETKOLINK row; the pair number is left empty when it is -1.
std::string FieldKeyLinkRow(int Npp, const std::string& DatasetKO1, const std::string& Field1,
                            const std::string& DatasetKO2, const std::string& Field2, int FieldNum);
inline constexpr const char* kSectDatasetKOLink = "OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINK";

void RegisterFieldLinkClasses();

}  // namespace zavek
