#pragma once
// The run-time indexes of a data set or external data set: the key of the
// current record (the text of a key expression reduced to its 128-character
// digest), the index file of a data set, and the join that finds, for a
// record of the main external data set ("A"), the record of another external
// data set ("B") with the same key.
//
// An index evaluates its keys in its own context over the fields of its
// data set, with its own variables, constants and rules: a rule that holds
// and carries a key expression chooses that expression, otherwise the key
// expression without rule serves.
//
// A NULL key: when the key text is empty and one of the fields its key
// expression names ("+"-separated names without "$") has its null flag set,
// the key is NULL. It is decided afresh for every record, finds no B record,
// and adds no entry to an index file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/catalog/ReservedErrorKind.h"
#include "vocabulary/RunVocabulary.h"
#include "rules/ContextSeams.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDERules.h"

namespace zavek {

class TBTree;
class TBufferWriter;
class TExpressionContext;
class TKeyDigest;
class TMDEIndex;
class TMDOIndex;
class TMDOIndexes;
class TMDOIndexKeyExpression;
class TMDORule;
class TModelItemLists;
class TStrDll;
struct TIndexManHndl;

// ---- Field infos: which data-set fields a B-index calculates --------------------------

class TMDEFieldIndInfo {
 public:
  TMDEFieldIndInfo(std::string sourceField, std::string dsFieldName)
      : fSourceField(std::move(sourceField)), fDSFieldName(std::move(dsFieldName)) {}
  std::string fSourceField;  // the external data set's field id
  std::string fDSFieldName;  // the data-set field calculated from it
  TFieldCalcStatus fFieldCalcStatus = fcsNone;
};

// Data-set fields calculated from one source field: one of them is active
// per record.
class TCompetitorsFields {
 public:
  explicit TCompetitorsFields(std::string aVndField) : fVndField(std::move(aVndField)) {}
  void AddCompetitor(const std::string& DSField) { fListCompetitors.push_back(DSField); }
  // The active member; empty when none.
  std::string GetCompetitor() const;
  // Member ind mod count.
  std::string CalcCompetitorByIndex(int32_t ind) const;
  bool IsFieldInList(std::string_view DSField) const;
  // −1 → 0 → 1 … and after the last back to 0.
  void SetNextIndex();

  int32_t fActiveCompetitorInd = -1;
  std::vector<std::string> fListCompetitors;
  std::string fVndField;
};

// The operation's list keeps the field infos it is given; each B-index's
// list refers to infos of the operation's list.
class TFieldInfoList {
 public:
  TFieldInfoList() = default;
  TFieldInfoList(const TFieldInfoList&) = delete;
  TFieldInfoList& operator=(const TFieldInfoList&) = delete;

  // Registers FI's competitors, then appends it; the list refers to FI.
  void Add(TMDEFieldIndInfo* FI);
  // The same with an info the list keeps.
  TMDEFieldIndInfo* Add(std::unique_ptr<TMDEFieldIndInfo> FI);
  int32_t GetCount() const { return static_cast<int32_t>(fList.size()); }
  TMDEFieldIndInfo* GetItem(int32_t i) const;
  TCompetitorsFields* GetItemComp(int32_t i) const;
  int32_t CompCount() const { return static_cast<int32_t>(fCompList.size()); }
  int32_t FieldInListPos(std::string_view fld) const;
  int32_t FieldInCompListPos(std::string_view fld) const;
  // A field in no group is ready when listed; a member of a group when it is
  // the group's active member.
  bool FieldIsReadyForLink(std::string_view fld) const;
  void NextComp();
  void ClearStat();

 private:
  std::vector<TMDEFieldIndInfo*> fList;
  std::vector<std::unique_ptr<TMDEFieldIndInfo>> fKept;
  std::vector<std::unique_ptr<TCompetitorsFields>> fCompList;
};

// ---- Key expressions ----------------------------------------------------------------------

class TMDEIndexKeyExpression {
 public:
  TMDEIndexKeyExpression();
  ~TMDEIndexKeyExpression();
  void Init();
  void Assign(const TMDEIndexKeyExpression& source) { KeyExpression = source.KeyExpression; }
  // Compiles the expression for a text result against the context.
  void PrepBy(const TMDOIndexKeyExpression* Rec, TExpressionContext& Context);
  // The rule object holding the compiled expression (made on first use).
  TMDORule& Rule();

  const TMDOIndexKeyExpression* KeyExpression = nullptr;
  int32_t KeyLenMax = 0;
  // The null flags of the fields the expression names.
  std::vector<const uint8_t*> NullFlags;

 private:
  std::unique_ptr<TMDORule> fRule;
};

class TMDEIndexKeyExpressions {
 public:
  void Init() { Items.clear(); }
  TMDEIndexKeyExpression* Add();
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void PrepBy(const TMDOIndex* Rec, TExpressionContext& Context);
  // The first item whose model RuleID equals RuleId (bit 1: also ignoring
  // case); none, or with bit 0 a failure, when there is none.
  TMDEIndexKeyExpression* KeyExprByRuleId(std::string_view RuleId, int32_t Options) const;

  std::vector<std::unique_ptr<TMDEIndexKeyExpression>> Items;
};

// ---- The join's view of its surroundings -----------------------------------------------------

// Reads single records of a B data set (the parser of that external data
// set, set by the operation pass).
class IJoinBReader {
 public:
  virtual ~IJoinBReader() = default;
  // Given the B-index's field links, switched to the format of file Ref3,
  // reads the record at offset Ref1 as row Ref2 of file Ref3.
  virtual void ReadRecord(TMDEIndex& BIndex, int64_t Ref1, int64_t Ref2, int64_t Ref3) = 0;
  virtual std::string DataSetId() const = 0;        // 8-bit
  virtual std::string DataSetName() const = 0;      // 8-bit
  virtual std::string CurrentFileName() const = 0;  // UTF-8
};

// The parser of the current record of the main external data set, with the
// operation's field links and the registration agent it holds.
class IJoinParser {
 public:
  virtual ~IJoinParser() = default;
  virtual int64_t RowNumber() const = 0;
  // The operation's field links (12.102).
  virtual void FieldLinksClearCalc() = 0;
  virtual void FieldLinksSetCalculated(TMDEIndex& BIndex) = 0;
  // The links that use the B-index's name; their number.
  virtual int32_t FieldLinksOfIndex(TMDEIndex& BIndex) = 0;
  virtual void FieldLinksNoteFailure(TMDEIndex& AIndex, TMDEIndex& BIndex) = 0;
  // The operation's row state for external data.
  virtual void SetRowStateDSKO(enumRowState state) = 0;
  // The agent's AddError_KO for the current row; the text is UTF-8.
  virtual void AddError_KO(TReservedErrorKind kind, enumLogLevel level, enumErrorMsgPrefix prefix,
                           bool criticalApply, int64_t rowNumber, const std::string& text) = 0;
};

// ---- One index --------------------------------------------------------------------------------

enum TMDEIndexStateUsing : uint8_t { isuUsed = 1, isuIndexA = 2, isuIndexB = 4 };

class TMDEIndex : public IMDEIndexKO {
 public:
  static constexpr int32_t kKeyBuffSize = 65536;
  static constexpr int32_t kKeyLen = 128;

  TMDEIndex();
  ~TMDEIndex() override;
  TMDEIndex(const TMDEIndex&) = delete;
  TMDEIndex& operator=(const TMDEIndex&) = delete;

  // Back to an unprepared index; the per-index external data set goes.
  void Init();
  void Assign(const TMDEIndex& source);
  // Prepares the index over the fields of a run-time data set (NeedCreate
  // set) or of an external data set; buffLists makes the context's scratch
  // buffers (empty: the run-time default).
  void PrepBy_DS(TMDOIndex* Rec, const IRunDataSet& PDSInfo, const TBuffListFactory& buffLists = {});
  void PrepBy_KO(TMDOIndex* Rec, const IRunDataSetKO& PKOInfo, const TBuffListFactory& buffLists = {});

  // Computes the key of the current record; true when a key expression was
  // evaluated.
  bool IndexARun();
  // Adds the current key (when one was evaluated and it is not NULL) to the
  // data set's own tree (Ref3 = 0) or to the tree of the index-manager
  // handle (Ref3 = FIndex).
  void IndexMakeDS(int64_t PosRecord, int64_t RowNumber);
  void IndexMakeKO(int64_t PosRecord, int64_t RowNumber, int64_t FIndex);
  // The data set's index file "<result>_INDEX_<id>.IDX", on the list of
  // open trees until CloseIndexObject.
  void InitIndexObject(const std::string& FileNameSave);
  void CloseIndexObject();

  bool HasUnCalcFields() const;
  void RelationsClear();
  uint8_t StateUsing() const;
  TMDEIndexKeyExpressions& KeyExpressions() { return fKeyExpressions; }

  // IRunIndex
  std::string IndexId() const override;
  bool HeadsChain() const override { return (StateUsing() & isuIndexA) != 0; }
  IRunDataSetKO* OwnCopy() const override;
  // IMDEIndexKO: the per-index copy of the external data set and its model,
  // owned by the index.
  TMDEDataSetKO* OwnDataSetKO() const override { return PDataSetKOInfo; }
  void SetOwnDataSetKO(std::unique_ptr<TMDODatasetKO> model, std::unique_ptr<TMDEDataSetKO> copy) override;
  void FreeOwnDataSetKO() override;
  TMDEVars& Vars() { return fVars; }
  TMDEConsts& Consts() { return fConsts; }
  TMDERules& Rules() { return fRules; }

  TMDOIndex* IndexRec = nullptr;
  int32_t KeysLenMax = 0;
  TMDORule* KeyRuleBezIF = nullptr;
  std::unique_ptr<TExpressionContext> Context;
  bool NeedCreate = false;
  TIndexManHndl* IndexManHndl = nullptr;
  bool KeyStrNULL = false;
  bool KeyStrRes = false;
  std::vector<char> KeyStrBuff;  // the 128-character key and a zero byte
  int32_t KeyStrLen = 0;
  std::vector<char> KeyStrSrcBuff;  // the key text, zero-terminated
  int32_t KeyStrSrcLen = 0;
  TMDEIndex* IndexParent = nullptr;
  std::vector<TMDEIndex*> IndexChilds;
  bool ObligatoryChildLink = false;
  TMDEIndex* IndexANext = nullptr;
  TMDEDataSetKO* PDataSetKOInfo = nullptr;  // the own copy, or none
  IJoinBReader* SPJBReader = nullptr;
  std::unique_ptr<TBTree> IndexBT;
  TFieldInfoList fZndFieldList;
  std::string IndexFileName;

 private:
  void PrepBy(const char* where);
  void KeyCalc(TMDORule& keyRule);
  bool KeyIsNull(const TMDORule& keyRule) const;
  void AddKey(TBTree& tree, int64_t Ref1, int64_t Ref2, int64_t Ref3);

  TMDEIndexKeyExpressions fKeyExpressions;
  TMDEVars fVars;
  TMDEConsts fConsts;
  TMDERules fRules;
  std::unique_ptr<TMDODatasetKO> fOwnModelKO;
  std::unique_ptr<TMDEDataSetKO> fOwnDataSetKO;
  std::unique_ptr<TModelItemLists> fLists;
  std::unique_ptr<TStrDll> StrDll;
  std::unique_ptr<TKeyDigest> fDigest;
};

// ---- The index list of a data set ------------------------------------------------------------

class TMDEIndexes : public IMDEIndexesKO {
 public:
  TMDEIndexes();
  ~TMDEIndexes() override;

  // IMDEIndexesKO: the indexes of an external data set.
  void Init() override;
  void PrepBy_KO(TMDOIndexes& rec, TMDEDataSetKO& owner) override;
  void Assign(const IMDEIndexesKO& src) override;
  int32_t Count() const override { return GetCount(); }
  IMDEIndexKO* Item(int32_t index) const override { return Get(index); }
  IMDEIndexKO* IndexByID(std::string_view id) const override;
  TMDEIndexes* RunIndexes() override { return this; }

  TMDEIndex* Add();
  int32_t GetCount() const { return static_cast<int32_t>(Items.size()); }
  TMDEIndex* Get(int32_t i) const { return Items[static_cast<size_t>(i)].get(); }
  void Del(int32_t Idx);
  void PrepBy_DS(const std::vector<TMDOIndex*>& Recs, const IRunDataSet& PDSInfo,
                 const TBuffListFactory& buffLists = {});
  void PrepBy_KO(const std::vector<TMDOIndex*>& Recs, const IRunDataSetKO& PKOInfo,
                 const TBuffListFactory& buffLists = {});
  // Options: bit 0 raises when nothing is found, bit 1 also ignores case.
  TMDEIndex* IndexByID(std::string_view Id, int32_t Options) const;
  int32_t IndexIndexOf(const TMDEIndex* IndexInfo, int32_t Options) const;
  // The field info of that data-set field, created and registered when absent.
  TMDEFieldIndInfo* AddFieldInfo(const std::string& KoFieldName, const std::string& DSFieldName);
  void IndexesMakeKO(int64_t PosRecord, int64_t RowNumber, int64_t FIndex);
  void IndexesMakeDS(int64_t PosRecord, int64_t RowNumber);
  // The join of the current record of the main external data set; false
  // when an obligatory B record was not found.
  bool IndexesARun(IJoinParser& SP);

  std::vector<std::unique_ptr<TMDEIndex>> Items;
  bool IndexAExists = false;
  TMDEIndex* IndexAStart = nullptr;
  TFieldInfoList fFieldsCalbByInd;
};

// The run-time indexes of an external data set; none when a test gave the
// set indexes of its own.
inline TMDEIndexes* IndexesOf(const TMDEDataSetKO& ko) { return ko.Indexes ? ko.Indexes->RunIndexes() : nullptr; }

// The scratch buffers of a run-time context (an index's, a table's) whose
// owner gives none.
TBuffListFactory RunTimeBuffLists();

// The byte offset in the result file of the record a writer is about to
// take: the bytes already in its file (the header included) plus those it
// holds. The position of a record's key in a data set's index. A UTF-16
// result (Utf16) takes two bytes for each one the writer holds, behind the
// byte-order mark that its first flush puts at the start of the file.
int64_t ResultRecordOffset(const TBufferWriter& writer, bool Utf16 = false);

}  // namespace zavek
