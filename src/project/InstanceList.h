#pragma once
// The instances of a requested data set: the variants of the request (main
// or auxiliary information, structured document or extract), each with its
// request info, variables, constants, rules and messages. The default
// instance of a data set carries the data set's own name and lists.
#include <memory>
#include <string>
#include <string_view>

#include "project/ConstList.h"
#include "project/FieldAttribute.h"
#include "project/MessageList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDODatasetInstance;
class TMDODatasetInstances;

class TMDItemInstance : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDItemInstance();

  // The identifier is the instance's CFG identifier.
  void InitRecord(const TMDODatasetInstance& Inst);
  void GetResultMetadataInfo(TCfgRows& List) const;
  // The object above: the owner, or for the default instance (held by its
  // data set, not a child of it, so that its name is not made unique among
  // the data set's fields) that data set.
  TMDObj* OwnerObj() const { return ParMDObj() ? ParMDObj() : fDataSet; }
  void SetDataSet(TMDObj* DataSet) { fDataSet = DataSet; }

  enumUsingVersion UsingVersion = uvDECISION_MAKING;
  enumTypeDataset TypeDataset = tdESD;
  TMDRequestInfo& RequestInfo() const { return *fRequestInfo; }
  TMDCollectVars& CollectVars() const { return *fCollectVars; }
  TMDCollectConsts& CollectConsts() const { return *fCollectConsts; }
  TMDCollectRules& CollectRules() const { return *fCollectRules; }
  TMDCollectErrors& CollectErrors() const { return *fCollectErrors; }

 private:
  friend struct TMDItemInstanceAccess;
  std::unique_ptr<TMDRequestInfo> fRequestInfo;
  std::unique_ptr<TMDCollectVars> fCollectVars;
  std::unique_ptr<TMDCollectConsts> fCollectConsts;
  std::unique_ptr<TMDCollectRules> fCollectRules;
  std::unique_ptr<TMDCollectErrors> fCollectErrors;
  TMDObj* fDataSet = nullptr;
};

// The request-info keyword and row, when the info is not empty.
void WriteRequestInfoBlock(TCfgRows& List, const TMDRequestInfo& Info, std::string_view Keyword);

class TMDCollectInstances : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDItemInstance* GetItemInstances(int Index) const;
  TMDItemInstance* AddItemInstance(const std::string& NewName = {});
  void InitRecord(const TMDODatasetInstances& RecInstances);
  void GetResultMetadataInfo(TCfgRows& List) const override;
};

}  // namespace zavek
