#pragma once
// Run-time field links of an operation: from which external field (read
// directly or through one of its set's indexes) a field of the operation's
// data set takes its value, optionally only while a rule holds. Links of the
// same target are alternatives tried in order for every record; links
// without a rule in front of every conditional one are made once before the
// run. Making a link points the data-set field's value pointers at the
// external field's buffers: nothing is copied.
//
//   TMDEFieldLinks links;
//   links.PrepBy(operation.FieldLinks());
//   links.Prep(dataSetsKO, dataSets, rules, metadata);
//   links.CalcNoRule();          // once before the run
//   links.CalcByRule(&strDll);   // for every record
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "metadata/model/MDOFieldLinks.h"
#include "runtime/MDEFields.h"
#include "runtime/MDERules.h"

namespace zavek {

class TExpressionContext;
class TMDEDataSetsKO;
class TMDEIndex;
class TMDOMetadata;
class TStrDll;

enum TLinkCalcStatus : uint8_t { lcsNone, lcsCalcOk, lcsCalcBad, lcsCalcDone };
enum TMDEFieldLinkStateCalc : uint8_t { lscNone, lscCalcBeforeOper, lscCalcForEveryRow };

// The operation's run-time data sets as its links reach their targets; the
// data-set side implements it.
class IMDELinkTargets {
 public:
  virtual ~IMDELinkTargets() = default;
  // The run-time field fieldId of the run-time data set dataSetId; raises
  // the lists' search failures when either is missing.
  virtual TMDEField* LinkTargetField(std::string_view dataSetId, std::string_view fieldId) = 0;
};

class TMDEFieldLink {
 public:
  explicit TMDEFieldLink(bool canAddLink = true) : CanAddLink(canAddLink) {}
  TMDEFieldLink(const TMDEFieldLink&) = delete;
  TMDEFieldLink& operator=(const TMDEFieldLink&) = delete;

  TMDOFieldLink* FieldLink = nullptr;
  TMDEField* FieldDS = nullptr;  // the target
  TMDEField* FieldKO = nullptr;  // the source; may be this link's duplicate
  TMDEFieldLink* FieldLinkCalcNext = nullptr;
  // Making the link adds the source to the target's suppliers (true) or
  // makes it the only one (false, a join operation).
  bool CanAddLink = true;
  TMDERule* Rule = nullptr;
  TMDEFieldLinkStateCalc StateCalc = lscNone;

  void Init();
  void PrepBy(TMDOFieldLink* rec) { FieldLink = rec; }
  void Assign(const TMDEFieldLink* src);
  // Keeps clone (freeing the one held so far) as this link's duplicate.
  void RememberClonePointer(std::unique_ptr<TMDEField> clone);
  const TMDEField* CloneFieldPointer() const { return fClone.get(); }

  TLinkCalcStatus CalcStatus() const { return fCalcStatus; }
  // lcsCalcOk and lcsCalcBad never overwrite each other.
  void SetCalcStatus(TLinkCalcStatus value);
  // Binds the target to the source by pointer and sets the scale. The
  // target's suppliers (PFieldsKOInfo, POldFieldForLnk) hold run-time
  // external fields (TMDEField*); the source's back link is the target's
  // model field.
  void MakeLink();

 private:
  std::unique_ptr<TMDEField> fClone;
  TLinkCalcStatus fCalcStatus = lcsNone;
};

class TMDEFieldLinks {
 public:
  TMDEFieldLinks();
  TMDEFieldLinks(const TMDEFieldLinks&) = delete;
  TMDEFieldLinks& operator=(const TMDEFieldLinks&) = delete;
  ~TMDEFieldLinks();

  // The operation's context, in which the rules and variables run.
  TExpressionContext* Context = nullptr;
  // Set before PrepBy: the links of a join replace the suppliers.
  bool IsJoinOper = false;
  // The first link of every chain of alternatives chosen per record.
  std::vector<TMDEFieldLink*> ItemsCalc;
  int32_t ItemsCalcLB = -1;
  int32_t ItemsCalcHB = -2;
  bool ItemsCalcExist = false;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TMDEFieldLink* Items(int32_t index) const {
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
  }
  TStrDll* StrDll() const { return fStrDll.get(); }

  void Init();
  TMDEFieldLink* Add();
  void Assign(const TMDEFieldLinks& src);
  void PrepBy(TMDOFieldLinks& rec);
  // Resolves every link to its target and source and sorts the links into
  // those made once and the chains chosen per record.
  void Prep(TMDEDataSetsKO& dataSetsKO, IMDELinkTargets& targets, TMDERules& rules, TMDOMetadata& metadata);
  void CalcNoRule();
  void CalcByRule(TStrDll* strDll);

  TMDEFieldLink* FieldLinkByDSId(std::string_view dataSetId, std::string_view fieldId) const;
  TMDEFieldLink* FieldLinkByKOId(std::string_view dataSetKOId, std::string_view fieldKOId) const;
  void FieldLinksStatusClear();
  void SetIsCalcForLink(std::string_view indexName);
  // The links through which a B-index that found its record feeds the
  // data-set fields it still owes (ready for linking, not yet taken from
  // another index); those fields are then done. The list is the link list's
  // and is reused by the next call.
  const std::vector<TMDEFieldLink*>& GetLinksByIndexName(TMDEIndex& index);
  // indexC, a child of the A-index indexI, found no record: the fields it
  // owed go bad unless a later B-index (a following child of indexI, then
  // a child of a later A-index in the chain) can still supply them, and its
  // links for those fields go bad.
  void HasLinkedField(TMDEIndex& indexI, TMDEIndex& indexC);

 private:
  void PrepLink(TMDEFieldLink& link, TMDEDataSetsKO& dataSetsKO, IMDELinkTargets& targets, TMDERules& rules,
                TMDOMetadata& metadata, std::vector<const TMDEField*>& usedSources);

  std::vector<std::unique_ptr<TMDEFieldLink>> fItems;
  std::unique_ptr<TStrDll> fStrDll;
  std::vector<TMDEFieldLink*> fLinksByIndex;
};

// A run-time index and the competitor number it stood at, kept while the
// indexes of a record are walked.
struct TTempClass {
  TMDEIndex* Index = nullptr;
  int32_t CurrCompInd = 0;
};

class TTempList {
 public:
  TTempClass* Add(TMDEIndex* index, int32_t currCompInd);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // The position of the entry for index; -1 when none.
  int32_t IndexOf(const TMDEIndex* index) const;
  // The entry at a position; none outside the list.
  TTempClass* ItemByIndex(int32_t position) const;

 private:
  std::vector<std::unique_ptr<TTempClass>> fItems;
};

}  // namespace zavek
