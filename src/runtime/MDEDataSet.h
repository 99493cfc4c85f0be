#pragma once
// The run-time data set of an operation (the target of its field links) and
// the operation's data-set list. The data set holds the four record writers
// (result, rejected, excluded, negative), their file names, the state of the
// current record and the output counters; the list assembles one record per
// call of SaveRec in one reused buffer and writes it, by the record's state,
// into the writer it belongs to.
//
//   TMDEDataSets& list = operation.DataSets();
//   list.Items(0)->SetRowState(rsNoValid);   // the parser, per record
//   list.SaveRec(blockNum);                  // the record text goes out
//
// Per record nothing is allocated but the row-id prefix of a rejected record
// that goes to the database.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/ModelSupport.h"
#include "datafiles/BufferWriter.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"
#include "rules/ContextSeams.h"
#include "rules/RunSeams.h"
#include "runtime/MDEErrors.h"
#include "runtime/MDEFieldLinks.h"
#include "runtime/MDEFields.h"
#include "runtime/MDERules.h"

namespace zavek {

class TMDODataset;
class TMDODatasetField;
class TMDODatasetKO;
class TMDODatasets;
class TMDODatasetInstance;
class TMDOMetadata;
class TMDEOperation;
class TMDEDataSet;
class TMDEDataSets;
class TMDEIndexes;
class TMDETables;

// The registration agent of a worker as the run-time objects hold it: the
// findings of a data set, and the criticality the agent applies to a
// reserved message for the data set's relation of requested and delivered
// data. The logging area implements it.
class IMDEAgent : public ILoggerAgentDS {
 public:
  virtual enumErrorCriticalLevel ReservedCritical(TReservedErrorKind kind,
                                                  enumTypeOperationData typeOperationData) const = 0;
  // After each record: the statistics entry forgets its link bound.
  virtual void Stat02InfoELinkInit(int32_t statIndex) = 0;
};

// Where the record output of a data set reaches the run-time indexes and
// analytic tables of its description. The run-time indexes and tables
// implement it; a data set without either has none.
class IMDEDataSetOutputSinks {
 public:
  virtual ~IMDEDataSetOutputSinks() = default;
  // The description has indexes / analytic tables.
  virtual bool HasIndexes() const = 0;
  virtual bool HasTables() const = 0;
  // The keys of the current record, stored with its byte offset in the
  // result file and its row number.
  virtual void IndexesMakeDS(int64_t filePosition, int64_t rowNumber) = 0;
  virtual void TablesMakeNewRecord(int32_t blockNum) = 0;
  // Every run-time index creates / closes its index file.
  virtual void InitIndexObjects() = 0;
  virtual void CloseIndexObjects() = 0;
  // Every analytic table flushes its record writer.
  virtual void FlushTableFiles() = 0;
};

class IMDODataSet;

// The data sets of an operation as automation clients see them.
class IMDEDataSet {
 public:
  virtual ~IMDEDataSet() = default;
  // The description's own automation face.
  virtual std::shared_ptr<IMDODataSet> DataSet() = 0;
};

class IMDEDataSets {
 public:
  virtual ~IMDEDataSets() = default;
  virtual int32_t GetCount() const = 0;
  // The data set at a position from 0; a position outside the list raises.
  virtual IMDEDataSet& GetItems(int32_t index) = 0;
};

class TExpressionContext;

// A new evaluation context of the run-time objects, with its own scratch
// buffers.
std::unique_ptr<TExpressionContext> NewRunContext();
// The block names of the metadata's file settings, each once (exact), in
// order: the prefixes of header variables.
std::vector<std::string> GetUniqueMDBlockNames(const TMDOMetadata& metadata);

// The run-time instance of a data set: its own context and lists.
class TMDEDataSetInstance {
 public:
  TMDEDataSetInstance();
  ~TMDEDataSetInstance();

  TMDODatasetInstance* Instance = nullptr;  // the model; not owned
  std::unique_ptr<TExpressionContext> Context;
  TMDEErrors& Errors();
  TMDEVars& Vars();
  TMDEConsts& Consts();
  TMDERules& Rules();

  void Init();
  void PrepBy(TMDODatasetInstance* inst, TMDEDataSet& dataSet, TMDOMetadata* metadata);
  void Assign(const TMDEDataSetInstance* src);

 private:
  std::unique_ptr<TMDEErrors> fErrors;
  std::unique_ptr<TMDEVars> fVars;
  std::unique_ptr<TMDEConsts> fConsts;
  std::unique_ptr<TMDERules> fRules;
  std::unique_ptr<IContextItemLists> fLists;
};

class TMDEDataSet final : public IRunDataSetControl {
 public:
  TMDEDataSet();
  ~TMDEDataSet() override;
  TMDEDataSet(const TMDEDataSet&) = delete;
  TMDEDataSet& operator=(const TMDEDataSet&) = delete;

  std::string IdMDEDS;              // "ID" + 32 characters of a GUID text
  TMDODataset* DataSet = nullptr;   // the definition; not owned
  TMDEFields Fields;
  TMDEVars Vars;
  TMDEConsts Consts;
  TMDERules Rules;
  TMDEErrors Errors;
  TMDEDataSetInstance Instance;
  std::unique_ptr<TExpressionContext> Context;
  int32_t NumbInOper = 0;
  std::string NumbInOperS;
  // Request information: the model's zero-terminated texts, none when empty.
  const char* RequestID = nullptr;
  const char* RequestNumb = nullptr;
  const char* RequestDate = nullptr;
  const char* RequestPointNumb = nullptr;
  const char* RequestDatePlan = nullptr;
  const char* RequestDateFact = nullptr;
  const char* RequestFilePathInfo = nullptr;
  const char* RequestComment = nullptr;
  const enumUsingVersion* UsingVersionPtr = nullptr;
  const enumTypeDataset* TypeDatasetPtr = nullptr;
  // The registration records of the data set; owned by the registration.
  TBufferWriter* BuffWriteLog = nullptr;
  std::string FileNameSave_Log;
  std::string FileSaveBadNameTmpl, FileSaveBadName, FileSaveBadName_Log;
  bool FileSaveBadIsEmpty = true;
  std::string FileSaveExclNameTmpl, FileSaveExclName, FileSaveExclName_Log;
  bool FileSaveExlcIsEmpty = true;
  bool FileNegativeIsEmpty = true;
  // Output counters; SaveRec keeps RowCountSaved, RowCountBAD, RowCountEXCL
  // and RowCountSkiped, the parser and the session the others.
  int64_t RowCount = 0, RowCountSaved = 0, RowCountBAD = 0, RowCountEXCL = 0, RowErrorCount = 0,
          RowCountSkiped = 0, CountNesootvS = 0, RowCountPassControl = 0, RowCountPassControlDSKO = 0,
          RowDSShowCount = 0, RowErrorNumbCurr = 0;
  // The result file's hash value and the version of the hash (the session).
  std::string FileSaveHash, FileSaveHashVer;
  std::unique_ptr<TBufferWriter> BuffWrite, BuffWriteBad, BuffWriteExcl, BuffNegative;
  bool FlagFinish = false;
  // The five run switches a control project hands over from its operation
  // modes before a run; on for a session started without a project.
  std::array<bool, 5> RunVars{true, true, true, true, true};
  bool CurrRecHasError = false;
  IMDEAgent* FLAgent = nullptr;  // the worker's agent; not owned
  // Where the output feeds keys and table rows: the data set's own indexes
  // and tables unless another sink is installed; not owned.
  IMDEDataSetOutputSinks* OutputSinks = nullptr;
  bool FHeaderRowTXTIsOut = true;

  enumTypeOperationData TypeOperationData() const override { return fTypeOperationData; }
  void SetTypeOperationData(enumTypeOperationData value) { fTypeOperationData = value; }
  const std::string& FileNameSave() const { return fFileNameSave; }
  void SetFileNameSave(const std::string& value) { fFileNameSave = value; }
  const std::string& FileNameSaveTmpl() const { return fFileNameSaveTmpl; }
  void SetFileNameSaveTmpl(const std::string& value) { fFileNameSaveTmpl = value; }
  // Before the operation starts it holds the template.
  const std::string& FileNameNegative() const { return fFileNameNegative; }
  void SetFileNameNegative(const std::string& value) { fFileNameNegative = value; }
  enumRowState RowState() const { return fRowState; }

  // An output to an analytic table keeps every record: a state other than
  // rsCorrect is ignored there.
  void SetRowState(enumRowState state) override;
  int64_t GetRowCountSaved() const override { return RowCountSaved; }
  enumOutDirect OutDirect() const override;
  enumErrorCriticalLevel ReservedCritical(TReservedErrorKind kind) const override;
  ILoggerAgentDS& LAgent() override;

  // The header row of Ids into the writer (none: nothing); isBad puts the
  // "ROWGUID" column first where rejected rows carry a row id.
  void HeaderRowSaveTXT(TBufferWriter* buffer, bool isBad);
  // The Ids of the fields of the external data set into the negative-records
  // writer.
  void HeaderRowSaveTXTKO(const TMDODatasetKO& dataSetKO);
  // Writes (WithWrite) or discards what the writer holds; a UTF-16LE data set
  // converts the held bytes first, with the preamble at the start of a file.
  void FlushOutBuffer(TBufferWriter* buffer, bool withWrite);
  // Appends a text and then the separator (none: nothing) to one of the
  // data set's writers. A UTF-16LE data set never lets the writer flush a
  // full buffer by itself: its bytes would reach the file unconverted.
  void WriteOut(TBufferWriter& w, const char* data, int32_t len, const std::string* sep);
  // The writer's bytes are converted to UTF-16LE whenever they go to its file.
  bool WritesUtf16(const TBufferWriter& w) const;
  // Copies the output file names, templates and emptiness flags of a worker's
  // source.
  void AssignFiles(const TMDEDataSet& src);

  IMDEDataSet& Com();

  // Builds the run-time data set from its description (and instance) for
  // the operation of the given number.
  void PrepBy(TMDODataset* rec, TMDODatasetInstance* inst, TMDOMetadata* metadata, int32_t operNumber);
  // The model, id, parts and output files of the source.
  void Assign(const TMDEDataSet* src);

  // The model fields of Fields in output order, bound when they are
  // prepared: the record text walks them without a look-up.
  std::vector<TMDODatasetField*> OutFields;

  // The run-time data set as the evaluation context reads it.
  const IRunDataSet& RunView() const { return *fRunView; }
  TMDOMetadata* Metadata() const { return fMetadata; }

  // The owner list; set when the data set is added.
  TMDEDataSets* Owner = nullptr;

  // The run-time indexes (none in the external-data-set control mode) and
  // analytic tables of the description, made by PrepBy.
  TMDEIndexes& Indexes() const { return *fIndexes; }
  TMDETables& Tables() const { return *fTables; }

 private:
  enumTypeOperationData fTypeOperationData = todUNKNOWN;
  std::string fFileNameSave;
  std::string fFileNameSaveTmpl;
  std::string fFileNameNegative;
  enumRowState fRowState = rsCorrect;
  std::string fUtf16;  // reused conversion buffer of FlushOutBuffer
  std::unique_ptr<IMDEDataSet> fCom;
  class TRunView;
  std::unique_ptr<IRunDataSet> fRunView;
  std::unique_ptr<IContextItemLists> fLists;
  TMDOMetadata* fMetadata = nullptr;
  // Declared last: they read the run view and the result file name, so they
  // go first.
  std::unique_ptr<TMDEIndexes> fIndexes;
  std::unique_ptr<TMDETables> fTables;
  std::unique_ptr<IMDEDataSetOutputSinks> fOwnSinks;
};

class TMDEDataSets final : public IMDELinkTargets {
 public:
  // The one record text buffer of a list.
  static constexpr int32_t kTempStrSize = 5242880;

  explicit TMDEDataSets(TMDEOperation* parent = nullptr);
  ~TMDEDataSets() override;
  TMDEDataSets(const TMDEDataSets&) = delete;
  TMDEDataSets& operator=(const TMDEDataSets&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TMDEDataSet* Items(int32_t index) const { return fItems[static_cast<size_t>(index)].get(); }
  TMDEOperation* Parent() const { return fParent; }
  TMDEDataSet* Add();
  void Init();
  // Count 0, then a copy of every source data set (model, id and files).
  void Assign(const TMDEDataSets& src);
  // The first data set of the description's Id; fbsIgnoreCase also accepts
  // a match ignoring case, fbsExceptionIfNull raises when there is none.
  TMDEDataSet* DSByDSId(std::string_view id, TOptionFindByStrIdSet options = {}) const;
  // The target field of a field link: data set and field, both raising.
  TMDEField* LinkTargetField(std::string_view dataSetId, std::string_view fieldId) override;

  // The operation's data set (the target of its first field link), with the
  // operation's instance when the operation names one.
  void PrepBy(TMDEOperation* operation, TMDODatasets* datasets, TMDOMetadata* metadata);

  // Writes the current record of every data set by its state.
  void SaveRec(int32_t blockNum);
  // The field separator of record output, fixed on first use.
  const std::string& FldSep();
  int32_t FldSepLen() const { return fFldSepLen; }

  // The operation's first external data set and its field delimiter: the
  // source record of a negative record is read from its fields.
  const TMDODatasetKO* SourceKO = nullptr;
  std::string SourceDelim;
  // The shape of the current record as the parser split it, so that a
  // record of a wrong field count goes back as delivered: the number of
  // fields it held (-1: as described), and the text of the fields past the
  // described ones, each after its delimiter. Set per record by the pass.
  int32_t SourceFieldsRead = -1;
  std::string SourceFieldsExtra;
  // The source record as it was read (per field its text, then the
  // delimiter) into buffer; its length without the last delimiter. Raises
  // the text-assembly failure when it does not fit.
  int32_t GetOriginalValue(char* buffer, int32_t capacity) const;
  char* TempStr() const { return fTempStr.get(); }
  IMDEDataSets& Com();
  TMDEDataSet* DSI() const { return fDSI; }

 private:
  struct TNoRoom;
  // The data-set text of the data set into buf (cap bytes); its length.
  // Raises TNoRoom when it does not fit.
  int32_t AssembleRecord(TMDEDataSet& ds, char* buf, int64_t cap);
  // The same for the output text of the direction: the file texts
  // (toFile) or the database texts.
  template <bool toFile>
  int32_t AssembleRecordAs(TMDEDataSet& ds, char* buf, int64_t cap);
  void SaveRecOne(TMDEDataSet& ds, int32_t blockNum, bool& stop);

  TMDEOperation* fParent;
  std::vector<std::unique_ptr<TMDEDataSet>> fItems;
  std::unique_ptr<char[]> fTempStr;
  std::string fFldSep;
  int32_t fFldSepLen = 0;
  uint64_t fFldSepWord = 0;  // its first 8 bytes, for one store per field
  bool fFldSepSet = false;
  TMDEDataSet* fDSI = nullptr;
  std::vector<std::string_view> fNormViews;  // reused: the normalisation texts
  std::unique_ptr<IMDEDataSets> fCom;
};

}  // namespace zavek
