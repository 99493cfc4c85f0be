#pragma once
// The indexes of a data set with their key expressions, variables, constants
// and rules; the key indexes an operation joins on; and the index links of an
// operation over external data sets, which convert to and from those key
// indexes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/ConstList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class TMDOIndex;
class TMDOIndexes;
class TMDOIndexKeyExpression;
class TMDOIndexKeyExpressions;
class TMDOIndexLink;
class TMDOIndexLinks;
class TMDItemIndex;

class TMDItemKeyExpressions : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDItemKeyExpressions() { SetMDCaption("Описание правила формирования индекса"); }

  void InitRecord(const TMDOIndexKeyExpression& KeyExpr);
  std::string GetResultMDInfo(int Npp) const;

  int32_t SerialNumber = 0;
  std::string Expression;
  std::string RuleID;
};

class TMDCollectIndexKeyExpressions : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDItemKeyExpressions* GetItemKeyExpressions(int Index) const;
  TMDItemKeyExpressions* AddKeyExpression(const std::string& NewName = {});
  void InitRecord(const TMDOIndexKeyExpressions& RecKeys);
  // Written even without components.
  void GetResultMetadataInfo(TCfgRows& List) const override;
};

class TMDItemIndex : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TMDItemIndex();

  void InitRecord(const TMDOIndex& Index);
  // The block under the owner's caption; the sections of the index take
  // their captions from it.
  void GetResultMetadataInfo(TCfgRows& List);
  // The names of the owning data set's fields the key expressions use (a
  // name once per use); empty on any failure.
  void GetKeyExpressionsFields(std::vector<std::string>& List) const;

  TMDCollectVars& CollectVars() const { return *fCollectVars; }
  TMDCollectRules& CollectRules() const { return *fCollectRules; }
  TMDCollectConsts& CollectConsts() const { return *fCollectConsts; }
  TMDCollectIndexKeyExpressions& CollectKeyExpressions() const { return *fCollectKeyExpressions; }

 private:
  friend struct TMDItemIndexAccess;
  std::unique_ptr<TMDCollectVars> fCollectVars;
  std::unique_ptr<TMDCollectRules> fCollectRules;
  std::unique_ptr<TMDCollectConsts> fCollectConsts;
  std::unique_ptr<TMDCollectIndexKeyExpressions> fCollectKeyExpressions;
};

// The key indexes of a data set: names sorted with Latin letters folded,
// each once. A name carries the obligatory flag of the link that made it a
// key (kept apart from the index it names, so that neither is read as the
// other), and the index when a designer added it.
class TKeyIndexList {
 public:
  struct TEntry {
    std::string Name;
    // 0: none; else the obligatory flag of the link.
    int32_t Obligat = 0;
    TMDItemIndex* Index = nullptr;
  };
  int Count() const { return static_cast<int>(FItems.size()); }
  const TEntry& operator[](int I) const { return FItems.at(static_cast<size_t>(I)); }
  const std::string& Strings(int I) const { return (*this)[I].Name; }
  // A name already there keeps what it carries; the position either way.
  int Add(const std::string& Name, int32_t Obligat = 0, TMDItemIndex* Index = nullptr);
  int IndexOf(const std::string& Name) const;
  void Clear() { FItems.clear(); }

 private:
  bool Find(const std::string& Name, size_t& At) const;
  std::vector<TEntry> FItems;
};

class TMDCollectIndexes : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDItemIndex* GetItemIndex(int Index) const;
  TMDItemIndex* AddItemIndex(const std::string& NewName = {});
  // The index with that name (exact), or nullptr.
  TMDItemIndex* FindItemIndex(const std::string& Name) const;
  // Its position in the sorted key list.
  int AddKeyIndex(TMDItemIndex& Index);
  void InitRecord(const TMDOIndexes& RecIndexes);
  void GetResultMetadataInfo(TCfgRows& List) const override;

  TKeyIndexList ListKeyIndex;

  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;
};

class TMDItemIndexLinks : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  void InitRecord(const TMDOIndexLink& Link);
  std::string GetResultMDInfo(int Npp) const;

  int32_t NPP = 0;
  std::string DatasetKO1Id, DatasetKO1IndexId, DatasetKO2Id, DatasetKO2IndexId;
  enumIndexLinkObligat Obligatory = iloObligatOff;
};

// What the index links need of the operation that owns them: whether it is
// a JOIN, and its external data sets in order, each with its name and
// indexes (requested and missing data sets left out).
class IIndexLinkOperation {
 public:
  struct TDataSetIndexes {
    std::string Name;
    TMDCollectIndexes* Indexes = nullptr;
  };
  virtual ~IIndexLinkOperation() = default;
  virtual bool IsJoin() const = 0;
  virtual std::vector<TDataSetIndexes> ExternalDataSets() const = 0;
};

class TMDCollectIndexLinks : public TMDRowCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDItemIndexLinks* GetItemIndexLinks(int Index) const;
  TMDItemIndexLinks* AddItemIndexLinks();
  // The first link with either index named so (exact), or nullptr.
  TMDItemIndexLinks* GetItemIndexLinkById(const std::string& IndexName) const;
  void InitRecord(const TMDOIndexLinks& RecLinks);
  void GetResultMetadataInfo(TCfgRows& List) const override;

  // The links become key indexes of the operation's external data sets; a
  // null operation raises.
  void PrepareToImport(const IIndexLinkOperation* DSLink);
  // The key indexes become links, unless there are links already.
  void PrepareToExport(const IIndexLinkOperation* DSLink);
};

}  // namespace zavek
