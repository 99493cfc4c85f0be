#pragma once
// One operation of the loaded metadata made ready to run: the run-time data
// set that receives the records, the external data sets that are read, the
// field links between them and the operation's own rules. PrepBy builds them
// from the model in a fixed order; BuffOutPrep and BuffOutFree make and free
// the record writers of the data set around a run. Every worker runs on its
// own copy (the metadata's Duplicate), so nothing here is locked.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "parsing/ParserSeams.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEFieldLinks.h"
#include "runtime/MDERules.h"

namespace zavek {

class TMDOOperation;
class TMDOOperationModes;
class TMDOMetadata;
class TMDODatasetKO;
class TMDODatasetKOField;
class TMDEOperation;
class TMDEDataSets;

// The operation as automation clients see it.
class IMDEOperation {
 public:
  virtual ~IMDEOperation() = default;
  virtual IMDEDataSets& DataSets() = 0;
};

// Writer buffer sizes of the two ways of running.
inline constexpr int32_t kBuffOutSizeSingleThread = 10000000;
inline constexpr int32_t kBuffOutSizePipeline = 1000000;

class TMDEOperation final : public IParserOperation {
 public:
  TMDEOperation();
  ~TMDEOperation() override;
  TMDEOperation(const TMDEOperation&) = delete;
  TMDEOperation& operator=(const TMDEOperation&) = delete;

  std::string OperID;        // "ID" + 32 characters of a GUID text per session
  int32_t NumbInSess = -1;   // position in the operation list from 0
  IMDEAgent* FLAgent = nullptr;  // the worker's registration agent; not owned
  int64_t RowCountDSKO = 0;
  double FStartTime = 0.0;   // TDateTime of the run's start

  int32_t StatIndex() const { return fStatIndex; }
  void SetStatIndex(int32_t value) { fStatIndex = value; }
  // The statistics registration sets the index through the operation's
  // logging view.
  int32_t& StatIndexRef() { return fStatIndex; }
  int32_t RecsInLogCount() const { return static_cast<int32_t>(fDepRecsInLog->load(std::memory_order_relaxed)); }
  TMDEDataSets& DataSets() { return *fDataSets; }
  const TMDEDataSets& DataSets() const { return *fDataSets; }
  TMDEDataSetsKO& DataSetsKO() { return fDataSetsKO; }
  const TMDEDataSetsKO& DataSetsKO() const { return fDataSetsKO; }
  TMDEFieldLinks& FieldLinks() { return fFieldLinks; }
  TMDEVars& Vars() { return fVars; }
  TMDEConsts& Consts() { return fConsts; }
  TMDERules& Rules() { return fRules; }
  TExpressionContext* Context() const { return fContext.get(); }
  // The operation as the evaluation context reads it.
  const IRunOperation& RunView() const { return *fRunView; }
  TMDOOperation* Operation() const { return fOperation; }
  void SetOperation(TMDOOperation* value) { fOperation = value; }
  bool CanExec() const { return fCanExec; }
  void SetCanExec(bool value) { fCanExec = value; }
  bool StopExec() const { return fStopExec; }
  void SetStopExec(bool value) { fStopExec = value; }
  enumTypeOperationData TypeOperationDataMax() const { return fTODMax.load(std::memory_order_relaxed); }
  enumRowState RowStateDSKO() const { return fRowStateDSKO; }
  enumControlTehnologyStepKind ControlTehnologyStep() const { return fControlTehnologyStep; }
  void SetControlTehnologyStep(enumControlTehnologyStepKind value) { fControlTehnologyStep = value; }
  bool IsIndexesMode() const { return fIsIndexesMode; }
  void SetIsIndexesMode(bool value) { fIsIndexesMode = value; }
  // True while preliminary indexing reads a referenced set's files to build
  // its indexes: a record rejected there only keeps its keys out of the
  // index, the reading goes on.
  bool IsIndexBuild() const { return fIsIndexBuild; }
  void SetIsIndexBuild(bool value) { fIsIndexBuild = value; }
  void SetIsThreadMode(bool value) { fIsThreadMode = value; }
  // The metadata the operation was prepared from; not owned.
  TMDOMetadata* Metadata() const { return fMetadata; }

  // The first external data set of the operation and its field delimiter:
  // its record is the source of negative records and its Ids their header.
  TMDODatasetKO* FirstDataSetKO() const;
  std::string FirstDataSetKODelimFields() const;

  // What the parsers and header readers use.
  enumTypeOperationData fTypeOperationDataMax() const override { return fTODMax.load(std::memory_order_relaxed); }
  enumTypeOperation TypeOperation() const override;
  void SetRowStateDSKO(enumRowState state) override;
  bool IsThreadMode() const override { return fIsThreadMode; }
  std::atomic<int64_t>& FDepRecsInLog() override { return *fDepRecsInLog; }
  // A worker's copy counts its depersonalised records in the count of the
  // operation it was copied from, so that the limit holds for the operation
  // however many workers read its files.
  void ShareDepRecsInLog(const TMDEOperation& main) { fDepRecsInLog = main.fDepRecsInLog; }
  // Every data set delivered as an electronic document is controlled as an
  // information extract from now on (a header that says so).
  void TypeOperationDataDowngrade();

  void Init();
  // The model operation, the field links, the data sets and the external
  // data sets and the operation id of the source; rules and context are not
  // copied.
  void Assign(const TMDEOperation* src);
  void PrepBy(TMDOOperation* rec, TMDOMetadata* metadata);
  // The parent and child relations of the external indexes that the
  // operation's index links make, the field infos each B-index calculates
  // and the chain of A-indexes.
  void IndexLinksPrep();
  // Which external fields the operation uses, and how: by the keys, rules
  // and variables of its A- and B-indexes; by its field links, rules and
  // variables; the per-index copies take the usage of their set.
  void IndexFieldsUsedPrep();
  void FieldsUsedPrep();
  void FieldsUsedCopy();
  // Undoes the links after the operation: every field of the data sets,
  // the external data sets and their per-index copies.
  void Finish();

  // Makes the record writers of every data set for a run; bSize is the
  // writers' buffer size.
  void BuffOutPrep(const TMDOOperationModes& om, int32_t bSize);
  // Frees every writer, deletes the files nothing was written to and logs
  // the files made. A file that cannot be deleted does not keep the other
  // writers open: all are freed first, then the first failure is raised.
  void BuffOutFree();
  // Opens the record files of the analytic tables of every data set that
  // writes a result file or a table, where their manager has not yet.
  void InitTableFileBuffers();
  // The log of the index links after each record: the statistics entries of
  // the operation and the data sets reset their link bounds.
  void LogStatELinkInit();

  enumTypeOperationData CalcTODMax() const;
  void TODMaxUpdate() { fTODMax.store(CalcTODMax(), std::memory_order_relaxed); }
  // "SPLIT", "JOIN" or "CONV", the data sets and the external data sets:
  // "JOIN.D1.K1+K2".
  std::string CalcUniqueID() const;
  bool XSDNeedControl() const;

  IMDEOperation& Com();

  // The process-wide lock of the rejected-block writers of all workers.
  static std::mutex& OperationLock();

 private:
  class TRunView;
  // The run-time external field of one of the operation's sets that a model
  // field of the set (or of one of its per-index copies) stands for.
  TMDEField& SetFieldOf(const TMDODatasetKOField& field);

  std::unique_ptr<TMDEDataSets> fDataSets;
  TMDEDataSetsKO fDataSetsKO;
  TMDEFieldLinks fFieldLinks;
  TMDEVars fVars;
  TMDEConsts fConsts;
  TMDERules fRules;
  std::unique_ptr<TExpressionContext> fContext;
  std::unique_ptr<IContextItemLists> fLists;
  std::unique_ptr<IRunOperation> fRunView;
  TMDOOperation* fOperation = nullptr;
  TMDOMetadata* fMetadata = nullptr;
  int32_t fStatIndex = -1;
  std::shared_ptr<std::atomic<int64_t>> fDepRecsInLog;
  bool fIsThreadMode = false;
  bool fCanExec = true;
  bool fStopExec = false;
  // Updated by the ordered save while the next file's header is read.
  std::atomic<enumTypeOperationData> fTODMax{todUNKNOWN};
  enumRowState fRowStateDSKO = rsCorrect;
  enumControlTehnologyStepKind fControlTehnologyStep = ctsNone;
  bool fIsIndexesMode = false;
  bool fIsIndexBuild = false;
  std::unique_ptr<IMDEOperation> fCom;
};

}  // namespace zavek
