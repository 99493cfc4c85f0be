#pragma once
// The references of an operation to its data sets: per data set its Id and
// class name, the delivered files linked to it for this operation, the
// chosen instance and options. Two placeholder kinds own a data set of
// their own; two virtual kinds stand for the sides of a virtual operation.
#include <memory>
#include <string>

#include "project/FieldAttribute.h"
#include "vocabulary/MDObj.h"

namespace zavek {

class EDocList;
class TMDCollectMasterFiles;
class TMDDataSet;
class TMDDataSetKO;
class TMDDatasetBase;
class TMDDSLink;
class TMDEDataSetKO;

inline constexpr const char* kTypeDatasetBase = "TMDDatasetBase";
inline constexpr const char* kTypeDataSetKO = "TMDDataSetKO";

class TMDDatasetURL : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDatasetURL();
  ~TMDDatasetURL() override;

  // The referenced data set: requested and virtual references are looked up
  // with the project's FindDS, the others among its external data sets by
  // Id. None when not found; outside a project raises "Родительский объект
  // TMDProject не найден".
  virtual TMDDataSet* GetDataset() const;
  // The same while DatasetID still holds a metadata name: external data sets
  // are looked up by name, and the virtual flag plays no part.
  TMDDataSet* GetDatasetByMetadataId() const;

  void InitDataset(const TMDDataSet& Dataset);
  void Clean() { DatasetID.clear(); DatasetType.clear(); }
  bool IsDatasetBase() const { return DatasetType == kTypeDatasetBase; }
  bool IsEmpty() const { return DatasetID.empty() && DatasetType.empty(); }
  bool IsActivateChooseInstance() const { return !fDatasetOptions->InstanceId.empty(); }
  // The data set's caption, or "<DatasetID> не найден".
  std::string Caption() const;
  TMDDSLink* ParentDSLink() const;
  bool ExistFileToOperate() const;

  // Hands the operation's run-time external data set to the master files;
  // none raises "Param is NULL ".
  void PrepareMDTambrixForRun(TMDEDataSetKO* RecOperationDataSetKOInfo);
  // One document under the data set's name and caption (the identifier when
  // it cannot be resolved), then one row per linked file.
  void AddToDocList(EDocList& List);

  TMDCollectMasterFiles& CollectFilesMaster() const { return *fCollectFilesMaster; }
  TMDDatasetOptions& DatasetOptions() const { return *fDatasetOptions; }

  std::string DatasetID;
  std::string DatasetType;
  std::string InstanceId;
  bool IsVirtual = false;
  bool Expanded = true;
  bool CreateByHand = false;

 private:
  friend struct TMDDatasetURLAccess;
  TMDDataSet* Resolve(bool ByMetadataName) const;
  std::unique_ptr<TMDCollectMasterFiles> fCollectFilesMaster;
  std::unique_ptr<TMDDatasetOptions> fDatasetOptions;
};

// The requested placeholder of the project's default operation: documents
// of arbitrary structure.
class TMDDatasetBaseURLFake : public TMDDatasetURL {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDatasetBaseURLFake();
  ~TMDDatasetBaseURLFake() override;
  TMDDataSet* GetDataset() const override;
  TMDDatasetBase& DatasetSelf() const { return *fDatasetSelf; }

 private:
  std::unique_ptr<TMDDatasetBase> fDatasetSelf;
};

class TMDDatasetKOURLFake : public TMDDatasetURL {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDatasetKOURLFake();
  ~TMDDatasetKOURLFake() override;
  TMDDataSet* GetDataset() const override;

 private:
  std::unique_ptr<TMDDataSetKO> fDatasetSelf;
};

class TMDVirtualDatasetURL : public TMDDatasetURL {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDVirtualDatasetURL() { IsVirtual = true; }
  void Init(const TMDDatasetBase& AMDDatasetBase);
};

// The external side of a virtual operation: the requested data set under
// the type "TMDDatasetBaseKO".
class TMDVirtualDatasetKOURL : public TMDDatasetURL {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDVirtualDatasetKOURL() { IsVirtual = true; }
  void Init(const TMDDatasetBase& AMDDatasetBase);
};

// The references of an operation, in their significant order.
class TMDCollectDatasetURL : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDatasetURL* GetItem(int Index) const { return dynamic_cast<TMDDatasetURL*>(Items(Index)); }
};

void RegisterDatasetURLClasses();

}  // namespace zavek
