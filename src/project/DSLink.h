#pragma once
// The operations of a project over data sets. A link reads one or more
// external data sets and fills one or more requested ones: SPLIT (one
// external first, the requested ones after it), JOIN and CONV (the requested
// one first, the external ones after it). It holds references to its data
// sets in that significant order, field links as its children, its own
// variables, constants and rules, index links and field key links. Built
// from a metadata operation and written back as the OPERATIONSONDATASET rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "project/ConstList.h"
#include "project/DataSet.h"
#include "project/DatasetURL.h"
#include "project/FieldLink.h"
#include "project/IndexList.h"
#include "project/RuleList.h"

namespace zavek {

class EDocList;
class IMDProjectRoot;
class TMDDataSetKO;
class TMDEOperation;
class TMDODatasetKO;
class TMDOOperation;

enum enumTypeLink : uint8_t { tlNone, tlSplit, tlJoin, tlConv };

// Data sets of the project under their metadata names, as the project
// hands them to a link right after its build.
using TDataSetsByName = std::vector<std::pair<std::string, TMDObj*>>;

class TMDDSLink;

// The rules of an operation: written are those its field links use.
class TMDCollectOperRules : public TMDCollectRules {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDCollectOperRules() = default;
  explicit TMDCollectOperRules(TMDDSLink* ALink) : fLink(ALink) {}
  // The rules of the field links in link order, each name once; nothing
  // when no link has a rule.
  void GetResultMetadataInfo(TCfgRows& AList) const override;

 private:
  friend class TMDDSLink;
  TMDDSLink* fLink = nullptr;
};

class TMDDSLink : public TMDObj, public IIndexLinkOperation {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDSLink();
  ~TMDDSLink() override;

  using TOnAddFieldLink = std::function<void(TMDDSLink& Sender, TMDFieldLink& Link)>;
  TOnAddFieldLink OnAddFieldLink;

  // ---- Kind and texts
  int CountFieldLink() const { return Count(); }
  int CountDS() const { return FListDatasetURL->Count(); }
  // 2 references: CONV; 3 and more: SPLIT when an external data set is
  // first, else JOIN; fewer: none.
  enumTypeLink TypeLink() const;
  // As TypeLink, but 3 and more references with an external data set first
  // give CONV. Nothing calls it.
  enumTypeLink GetType() const;
  IMDProjectRoot* ParentProject() const;
  // No reference has a master file.
  bool IsEmpty() const;
  std::string InfoAboutRequests() const { return {}; }
  std::string InfoFileDSKO() const { return {}; }
  // "<kind> [<requested>] и [<external>]".
  std::string GetMDCaption() const override;
  std::string GetStrListDS(bool AddPrefix) const;
  std::string GetStrListDSKO(bool AddPrefix) const;
  // "РАЗД", "СЛ" or "КОНВ" (empty for none); "СЛ" whenever there are index
  // links.
  std::string OperationCodeText() const;
  // The index links that concern the reference as the designer shows them
  // beside it; without any, the names of its data set's indexes.
  std::string GetViewInfoIndexLink(const TMDDatasetURL* ParentDSURL) const;

  // What the index links ask of their operation.
  bool IsJoin() const override { return TypeLink() == tlJoin; }
  std::vector<TDataSetIndexes> ExternalDataSets() const override;

  // ---- Build from metadata and CFG rows
  // RecDSKO: the metadata external data sets in metadata order.
  void InitRecord(const std::vector<TMDODatasetKO*>& RecDSKO, const TMDOOperation& RecOperationOnDataset);
  void ReplaceDatasetIds(const TDataSetsByName& List);
  void ReplaceDatasetKOIds(const TDataSetsByName& List);
  // A reference is added only when none has that identifier and type; where
  // it goes keeps the single data set of its kind first or last.
  TMDDatasetURL* AddReferenceOnce(const std::string& DatasetID, const std::string& TypeName);
  void GetResultMetadataInfo(TCfgRows& List) const;

  // ---- Data sets
  void InitDatasetForRandomDocuments();
  // The data set is taken into use by this link; its reference's position.
  int AddDS(TMDDataSet& NewDS);
  // Adds or replaces (asking first when ShowQuestion); -1 when nothing was
  // added.
  int AppentDS(TMDDataSet& NewDS, bool ShowQuestion);
  void DeleteDS(int IndexDS);
  void DeleteDSbyPointer(TMDObj* ADS);
  void ReplaceDS(int CurrIndexDS, int NewIndexDS);
  bool CheckTypeDS(int IndexDS, const TMDDataSet& NewDS) const;
  void SetDSEnabled(bool AValue);
  void FullClear();

  TMDDatasetURL* GetDSURL(int Index) const;
  TMDDataSet* GetDS(int Index) const;
  TMDDatasetURL* GetDSBaseURL(const std::string& ValueIdDS) const;
  TMDDatasetURL* GetDSKOURL(const std::string& ValueIdDS) const;
  TMDDatasetBase* GetDSBase() const;
  TMDDatasetURL* GetRootDSBase() const;
  bool FindDS(const std::string& ADatasetID, const std::string& TypeDS) const;
  TMDDataSet* FindDSByName(const std::string& DatasetName, const std::string& TypeDataset) const;
  TMDDatasetURL* GetDSURLbyName(const std::string& MDName, const std::string& TypeDS) const;
  bool IsAllDatasetHaveIndex() const;
  bool IsCountKeyValueEqual() const;
  bool IsExistFileLink() const;

  // ---- Field links
  TMDFieldLink* AddFieldLink();
  TMDFieldLink* GetFieldLink(int Index) const { return dynamic_cast<TMDFieldLink*>(Items(Index)); }
  TMDFieldLink* FindFirstEmptyFieldLink(TMDField& AField);
  bool FindFieldDS(const TMDField& AValue) const;
  bool FindFieldDSKO(const TMDField& AValue) const;
  void CleanAllFieldLink();

  // ---- Files
  void ClearFileLink();
  void ClearLinks();
  // The first master file link, over the references in order, that points
  // at OldId is pointed at NewId; false when none does.
  bool ReplaceIdForFileLink(const std::string& OldId, const std::string& NewId);
  // Each external reference gets the operation's run-time data set of its
  // data set's name; a missing one raises the reference's "Param is NULL".
  void PrepareMDTambrixForRun(const TMDEOperation& RecOperationInfo);
  // The linking page links a file once, to the first operation that takes
  // its data set, where a parameters file names it in every operation that
  // reads it. So an operation with files of its own that reads a data set
  // it has none for (the second data set of a join) reads the files linked
  // to that data set in the first of RunLinks that has some.
  void PrepareSharedFilesForRun(const TMDEOperation& RecOperationInfo, const std::vector<TMDDSLink*>& RunLinks);
  void AddDocsToList(EDocList& List);

  TMDCollectDatasetURL& ListDatasetURL() const { return *FListDatasetURL; }
  TMDCollectVars& CollectVars() const { return *fCollectVars; }
  TMDCollectConsts& CollectConsts() const { return *fCollectConsts; }
  TMDCollectIndexLinks& CollectIndexLinks() const { return *fCollectIndexLinks; }
  TMDCollectFieldKeyLinks& CollectFieldLinks() const { return *fCollectFieldLinks; }
  TMDCollectOperRules& CollectRules() const { return *fCollectRules; }

  bool EnabledLink = true;
  bool IsVirtual = false;

 private:
  friend struct TMDDSLinkAccess;
  int PutDSFirst(TMDDataSet& NewDS, bool ReplaceFirst);
  void FreeDataSet(TMDDataSet& DS);
  void NumberOtherKeyFields(const std::vector<TMDODatasetKO*>& RecDSKO, const TMDOOperation& Rec,
                            TMDDataSetKO& Main);
  void ReplaceIds(const TDataSetsByName& List, bool Requested);
  // The key-pair rows of a JOIN without field key links.
  void KeyFieldRows(TCfgRows& List) const;

  std::unique_ptr<TMDCollectDatasetURL> FListDatasetURL;
  mutable TMDDatasetURL* FDSBaseURL = nullptr;
  std::unique_ptr<TMDCollectVars> fCollectVars;
  std::unique_ptr<TMDCollectConsts> fCollectConsts;
  std::unique_ptr<TMDCollectIndexLinks> fCollectIndexLinks;
  std::unique_ptr<TMDCollectFieldKeyLinks> fCollectFieldLinks;
  std::unique_ptr<TMDCollectOperRules> fCollectRules;
};

class TMDCollectLinks : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDDSLink* GetItemLink(int Index) const { return dynamic_cast<TMDDSLink*>(Items(Index)); }
  bool IsEmpty() const;
  int CountNonVirtual() const;
  bool IsExistsEnabledLink() const;
  // Every link is asked; true when one replaced.
  bool ReplaceIdForFileLink(const std::string& OldId, const std::string& NewId);
  void ClearFileLink();
  void ClearLinks();
};

// Registers every class of operations, references, field links and
// external data sets with the persistence layer.
void RegisterOperationClasses();

}  // namespace zavek
