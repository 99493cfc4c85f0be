/*
 * Implements the logger, parser and run interfaces with plain public fields and counters, so a
 * test can set the inputs first and inspect the effects afterwards. An operation owns its external
 * data sets and its data sets, and the operation list merely points to operations that the test
 * keeps alive. Data sets should be added through the operation, because that is where their
 * evaluation context is created. The free functions prepare the global error catalogue, build
 * expected record text, split logger text back into fields and put hand-made text into a logger
 * file. Catalogue changes are global and outlast the test that makes them.
 */
#pragma once
// A small operation for the logging tests: external data sets with delivered
// files, data sets with contexts and message descriptions, and a writer that
// keeps its records in memory.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerSeams.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDOMetadata.h"
#include "parsing/ParserSeams.h"
#include "datafiles/BufferWriter.h"
#include "platform/FileIO.h"
#include "rules/ExpressionContext.h"
#include "rules/RunSeams.h"
#include "services/AppParams.h"

namespace zavek::testing {

// A writer whose "file" is a string: what was written, flushed or not.
class TMemoryWriter final : public TBufferWriter {
 public:
  explicit TMemoryWriter(int32_t size = 1 << 20, std::string field = "\x01", std::string row = "\x02")
      : FStore(static_cast<size_t>(size)) {
    // The base class writes through this raw pointer, so FStore must keep its size for the
    // writer's whole life; resizing it would leave FBuffer dangling.
    FBuffer = FStore.data();
    FBuffSize = size;
    FFieldSepStr = std::move(field);
    FRowSepStr = std::move(row);
    FRowSepLen = static_cast<int32_t>(FRowSepStr.size());
    FSeparatorsLen = static_cast<int32_t>(FFieldSepStr.size() + FRowSepStr.size());
  }
  // Joins the flushed text with the bytes still pending in the buffer. The pending part has no
  // terminating zero, so its length comes from FPosition.
  std::string Text() const { return Flushed + std::string(FBuffer, static_cast<size_t>(FPosition)); }

  void InitFileOnly() override {}
  void BufferRestart() override { FPosition = 0; }
  // Drops what was appended since the last PositionBlockFix by moving the position back; the bytes
  // stay in the buffer and are overwritten by the next append.
  void DeleteLastBlock(bool) override { FPosition = FPositionBlockPrev; }
  void PositionBlockFix() override { FPositionBlockPrev = FPosition; }
  // With WriteToFile false the pending bytes are discarded, not kept for later: the position
  // returns to 0 in both cases.
  void FlushBuffer(bool WriteToFile) override {
    if (WriteToFile) Flushed.append(FBuffer, static_cast<size_t>(FPosition));
    FPosition = 0;
  }
  void SaveToFile(const std::string&) override {}
  void AddSibling(int32_t) override { ++Siblings; }
  // Reports full while fewer than 100,000 bytes are free. With the default size of 1,048,576 that
  // starts once FPosition passes 948,576; a writer built with a size below 100,000 reports full
  // from the start.
  bool BufferIsFull() override { return FBuffSize - FPosition < 100'000; }
  void SetGrowWhenFull(bool) override {}
  bool IsEmpty() override { return FPosition == 0 && Flushed.empty(); }
  void Close() override { FlushBuffer(true); }

  std::string Flushed;
  int Siblings = 0;

 protected:
  // Takes text that does not fit the buffer. The pending bytes are flushed first to keep the order
  // of the output, then both pieces go straight to Flushed, so their length is not bound by the
  // buffer size. A null piece is skipped.
  void AppendOverflow(TAppendKind, const char* First, int64_t FirstLen, const char* Second,
                      int64_t SecondLen) override {
    FlushBuffer(true);
    if (First) Flushed.append(First, static_cast<size_t>(FirstLen));
    if (Second) Flushed.append(Second, static_cast<size_t>(SecondLen));
  }

 private:
  std::vector<char> FStore;
};

// The records of a logger text: fields split at 0x01, records at 0x02.
inline std::vector<std::vector<std::string>> Records(const std::string& text) {
  // A record starts with one empty field, so "a\1\2" gives the two fields "a" and "", and a lone
  // "\2" gives a record with one empty field.
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> rec(1);
  for (char c : text) {
    if (c == '\x01') {
      rec.emplace_back();
    } else if (c == '\x02') {
      out.push_back(std::move(rec));
      // The moved-from vector has no guaranteed content, so it is set back to one empty field;
      // rec.back() needs at least one element.
      rec.assign(1, std::string());
    } else {
      rec.back() += c;
    }
  }
  // Text after the last 0x02 is dropped: "a\1b\2c" returns the single record {"a", "b"}.
  return out;
}

// Evaluation contexts of the fakes need scratch buffers they never use here.
class TPlainBuffList final : public IBuffList {
 public:
  // The extra byte keeps the buffer non-empty even for size 0, so data() points at real storage.
  explicit TPlainBuffList(int32_t size) : FBuff(static_cast<size_t>(size) + 1) {}
  char* BuffFirst() override { return FBuff.data(); }
  // Returns the same memory as BuffFirst, so a text built in one buffer would be overwritten by
  // the next.
  char* BuffNext() override { return FBuff.data(); }

 private:
  std::vector<char> FBuff;
};
inline std::unique_ptr<TExpressionContext> NewContext() {
  // The context gets its scratch buffers from this factory, which uses the requested size and
  // ignores its second argument.
  return std::make_unique<TExpressionContext>(
      [](int32_t size, int32_t) -> std::unique_ptr<IBuffList> { return std::make_unique<TPlainBuffList>(size); });
}

// One object plays the external data set for both the logger and the parser, so both see the same
// identifier and fields.
class TFakeKO final : public ILoggerDataSetKO, public IParserDataSetKO {
 public:
  std::string NameText;  // the description's name, when it is not the identifier
  TFakeKO(std::string id, std::vector<std::string> files, std::vector<std::string> fields = {"F1", "F2"})
      : FId(std::move(id)), FFields(std::move(fields)) {
    for (auto& f : files) FFiles.push_back({f, "", false});
  }
  const std::string& Id() const override { return FId; }
  // Both branches are members, so the returned reference stays bound to this object and not to a
  // temporary.
  const std::string& Name() const override { return NameText.empty() ? FId : NameText; }
  std::vector<TLoggerKOFile>& Files() override { return FFiles; }
  const TLoggerKOPosition& Position() const override { return Pos; }
  // Hands out the pointer itself by reference, so the code that opens a writer can store it here.
  // It starts null, and this class never deletes what it points to.
  TBufferWriter*& BuffWriteLogKO() override { return FKO; }
  TBufferWriter* BuffWriteLogST() const override { return FST; }
  const std::vector<std::string>& FieldIds() const override { return FFields; }

  int32_t FieldCount() const override { return static_cast<int32_t>(FFields.size()); }
  int32_t DBFFieldCount() const override { return 0; }
  int32_t DBFFieldLen(int32_t) const override { return 0; }
  enumPageCode DeclaredPageCode() const override { return pcWIN1251; }
  TLogger2File* ServiceTagWriter() override { return nullptr; }
  void AddProcessedFileSize(int64_t) override {}

  // The current read position; a test changes it before registering an error for another row.
  TLoggerKOPosition Pos;
  TBufferWriter* FST = nullptr;  // the service-tag writer the run bound

 private:
  std::string FId;
  std::vector<TLoggerKOFile> FFiles;
  std::vector<std::string> FFields;
  TBufferWriter* FKO = nullptr;
};

// A data set for the logger and the run control at once. Its row state and counters are public, so
// a test can preset them and read what the logger did to them.
class TFakeDS final : public ILoggerDataSet, public IRunDataSetControl {
 public:
  std::string NameText;  // the description's name, when it is not the identifier
  TFakeDS(std::string id, std::string mdeId) : FId(std::move(id)), FIdMDEDS(std::move(mdeId)), FErrors(nullptr) {}
  const std::string& ModelId() const override { return FId; }
  const std::string& ModelName() const override { return NameText.empty() ? FId : NameText; }
  const std::string& IdMDEDS() const override { return FIdMDEDS; }
  const std::string& NumbInOperS() const override { return FNumb; }
  enumTypeOperationData TypeOperationData() const override { return Tod; }
  enumRowState RowState() const override { return State; }
  void SetRowState(enumRowState s) override { State = s; }
  int64_t RowCountBAD() const override { return 0; }
  int64_t& RowErrorCount() override { return Counters.RowErrorCount; }
  int64_t& RowDSShowCount() override { return Counters.RowDSShowCount; }
  bool& CurrRecHasError() override { return Counters.CurrRecHasError; }
  int64_t& RowErrorNumbCurr() override { return Counters.RowErrorNumbCurr; }
  TBufferWriter*& BuffWriteLog() override { return FLog; }
  const std::vector<std::string>& FieldIds() const override { return FFields; }
  // Dereferences Ctx, which the constructor leaves null; AddDS of the operation fills it.
  TExpressionContext& Context() override { return *Ctx; }
  const TMDOErrors* Errors() const override { return &FErrors; }
  // The first entry matching both indexes wins; without a match the text is empty.
  std::string RuleText(int32_t InstIndex, int32_t RuleIndex) const override {
    for (const TRuleText& r : RuleTexts)
      if (r.InstIndex == InstIndex && r.RuleIndex == RuleIndex) return r.Text;
    return {};
  }

  // IRunDataSetControl
  int64_t GetRowCountSaved() const override { return 0; }
  enumOutDirect OutDirect() const override { return odrFile; }
  enumErrorCriticalLevel ReservedCritical(TReservedErrorKind) const override { return eclContinue; }
  // Agent is null until a test sets it, and it must be set before anything calls this.
  ILoggerAgentDS& LAgent() override { return *Agent; }

  // A message description of the data set; criticality for every variant.
  TMDOError& AddMessage(int32_t code, const std::string& text, enumErrorCriticalLevel crit, bool limited = true) {
    // The message is registered in four steps: fill the description, give it criticality cells,
    // rebuild the lookup table, and point the context at the list. Ctx must already exist, so call
    // this on a data set made by AddDS.
    TMDOError* e = FErrors.Add();
    e->ErrorCode = code;
    e->Description = text;
    e->ErrorLimited = limited;
    e->SetCriticalESD(crit);
    e->CriticalEVI = crit;
    // Each criticality sits in its own heap cell, so the pointers taken below stay valid when
    // CritStore grows. Both pointers share that one cell, so a change through either is seen
    // through the other.
    CritStore.push_back(std::make_unique<enumErrorCriticalLevel>(crit));
    e->CriticalESDPtr = CritStore.back().get();
    e->CriticalEVIPtr = CritStore.back().get();
    // Rebuilt after every addition, so that the table takes in the message just added.
    FErrors.BuildExecTable();
    Ctx->Errors = &FErrors;
    return *e;
  }

  struct TRuleText {
    int32_t InstIndex, RuleIndex;
    std::string Text;
  };
  std::vector<TRuleText> RuleTexts;
  std::unique_ptr<TExpressionContext> Ctx;
  enumTypeOperationData Tod = todESDasESD;
  enumRowState State = rsCorrect;
  // The interface returns these by reference, so the logger counts directly in them.
  struct {
    int64_t RowErrorCount = 0;
    int64_t RowErrorNumbCurr = -1;
    int64_t RowDSShowCount = 0;
    bool CurrRecHasError = false;
  } Counters;
  ILoggerAgentDS* Agent = nullptr;

 private:
  std::string FId, FIdMDEDS, FNumb = "1";
  std::vector<std::string> FFields{"A", "B"};
  TBufferWriter* FLog = nullptr;
  TMDOErrors FErrors;
  std::vector<std::unique_ptr<enumErrorCriticalLevel>> CritStore;
};

// Serves the logger and the parser as one operation; the answers come from the public fields
// below, which a test may change between calls, for example Step before a rule message.
class TFakeLoggerOperation final : public ILoggerOperation, public IParserOperation {
 public:
  explicit TFakeLoggerOperation(std::string uid, enumTypeOperation type = toCONV, int32_t position = 1)
      : FUID(std::move(uid)), FType(type), FPos(position) {}
  const std::string& UniqueID() const override { return FUID; }
  const std::string& OperID() const override { return RunID.empty() ? FUID : RunID; }
  int32_t Position() const override { return FPos; }
  enumTypeOperation TypeOperation() const override { return FType; }
  enumTypeOperationData TypeOperationDataMax() const override { return Tod; }
  bool IndexingMode() const override { return Indexing; }
  bool IndexBuilding() const override { return IndexBuild; }
  enumControlTehnologyStepKind ControlStep() const override { return Step; }
  void SetRowStateDSKO(enumRowState s) override { RowStateDSKO = s; }
  int32_t& StatIndex() override { return FStatIndex; }
  int32_t DataSetKOCount() const override { return static_cast<int32_t>(KO.size()); }
  // The index is not checked; it must lie between 0 and DataSetKOCount() - 1.
  ILoggerDataSetKO* DataSetKO(int32_t i) const override { return KO[static_cast<size_t>(i)].get(); }
  ILoggerDataSetKO* DSKOI_A() const override { return KO.empty() ? nullptr : KO[0].get(); }
  int32_t DataSetCount() const override { return static_cast<int32_t>(DS.size()); }
  ILoggerDataSet* DataSet(int32_t i) const override { return DS[static_cast<size_t>(i)].get(); }

  // IParserOperation
  enumTypeOperationData fTypeOperationDataMax() const override { return Tod; }
  bool IsThreadMode() const override { return false; }
  std::atomic<int64_t>& FDepRecsInLog() override { return FDep; }

  // The returned reference stays valid when more sets are added, because the vector holds pointers
  // and the objects themselves do not move.
  TFakeKO& AddKO(const std::string& id, std::vector<std::string> files) {
    KO.push_back(std::make_unique<TFakeKO>(id, std::move(files)));
    return *KO.back();
  }
  // The second identifier is derived from the first: "ACCOUNTS" gets "ACCOUNTS_RT". As with AddKO,
  // the reference survives later additions.
  TFakeDS& AddDS(const std::string& id) {
    DS.push_back(std::make_unique<TFakeDS>(id, id + "_RT"));
    DS.back()->Ctx = NewContext();
    return *DS.back();
  }

  std::vector<std::unique_ptr<TFakeKO>> KO;
  std::vector<std::unique_ptr<TFakeDS>> DS;
  enumTypeOperationData Tod = todESDasESD;
  enumControlTehnologyStepKind Step = ctsControlByDS;
  enumRowState RowStateDSKO = rsCorrect;
  bool Indexing = false;    // the A-index step or preliminary indexing runs
  bool IndexBuild = false;  // preliminary indexing of a referenced set
  std::string RunID;        // the run's identifier, when it is not the unique one

 private:
  std::string FUID;
  enumTypeOperation FType;
  int32_t FPos;
  int32_t FStatIndex = -1;
  std::atomic<int64_t> FDep{0};
};

class TFakeOperations final : public ILoggerOperationList {
 public:
  int32_t Count() const override { return static_cast<int32_t>(Ops.size()); }
  ILoggerOperation* Item(int32_t i) const override { return Ops[static_cast<size_t>(i)]; }
  // Not owned: the operations must outlive the use of this list, and their order here is their
  // index.
  std::vector<TFakeLoggerOperation*> Ops;
};

// The built-in catalogue, with the kinds a test uses given explicit
// criticality and limit flags.
inline void CatalogueForTests() {
  // The items must be built before they are indexed, since the index by code is made from them.
  BuildReservedErrors(ReservedErrors.Items);
  IndexReservedErrorsByCode(ReservedErrors.Items, ReservedErrorByCode);
}
inline void SetKind(TReservedErrorKind k, enumErrorCriticalLevel crit, bool limited) {
  TReservedError& r = ReservedErrors.Items[k];
  // Sets the level in each criticality entry of the kind, so the outcome does not depend on which
  // entry the logger consults. The change goes into the global catalogue, so call this after
  // CatalogueForTests.
  for (auto& c : r.Critical) c.Level = crit;
  r.ErrorLimited = limited;
}

// One logger-file record as the agent writes it under the default
// delimiters: fields closed by 0x01, the last one by 0x02.
inline std::string Rec(std::initializer_list<std::string> fields) {
  std::string r;
  for (const std::string& f : fields) r += f + "\x01";
  // Each field was closed with 0x01, so the last byte is turned into the row delimiter: {"a", "b"}
  // becomes "a\1b\1" and then "a\1b\2". The list must not be empty, because back() needs a
  // character.
  r.back() = '\x02';
  return r;
}

// The catalogue code of a reserved kind, as a record's head writes it.
inline std::string Code(TReservedErrorKind k) { return std::to_string(ReservedErrors.Items[k].ErrorCode); }

// Writes the first logger file of the part; false when the operation has none.
inline bool WriteLogPart(TLogger2OperInfo& loi, TLogger2PartType part, const std::string& text) {
  // The loop body returns at once, so at most one file is written, replacing its former content.
  for (auto it = loi.LogFileList().GetLogFilesIterator({part}, lfAll); it.MoveNext();) {
    WriteFileAtomic(it.Current().FileName(), text);
    return true;
  }
  return false;
}

}  // namespace zavek::testing
