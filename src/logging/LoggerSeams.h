#pragma once
// What registration needs of the execution-time objects of an operation: the
// operation, its data sets and its external data sets with their delivered
// files. The run-time objects implement these views (an external data set is
// also the parsers' IParserDataSetKO, a data set also the rules'
// IRunDataSetControl; the agent reaches the logging view of an object handed
// in through those interfaces by a cross-cast). Counters the registration
// keeps on the objects are plain fields of small records, so an agent changes
// them without a call per finding.
#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IParserDataSetKO;
class IParserOperation;
class IRunDataSetControl;
class TBufferWriter;
class TExpressionContext;
class TLogger2File;
class TMDOErrors;

// One delivered file of an external data set.
struct TLoggerKOFile {
  std::string NameFull;      // full path
  std::string FileNameCode;  // code in the operation's list of delivered files
  bool IsXML = false;
  TLogger2File* Log2FileST = nullptr;   // service-tag logger file of the file
  TLogger2File* Log2FileXSD = nullptr;  // XSD logger file of the file
};

// The external data set's current record, as the external-row list and the
// 5KO records show it.
struct TLoggerKOPosition {
  int32_t FileIndex = -1;  // current delivered file, -1 before the first
  int64_t RowNumber = 0;   // current record, 0 before the first
  int64_t XMLRecId = -1;
  int64_t XMLRecIdRowNumbNL = 0;
};

class ILoggerDataSetKO {
 public:
  virtual ~ILoggerDataSetKO() = default;
  virtual const std::string& Id() const = 0;  // model identifier
  virtual const std::string& Name() const { return Id(); }  // its description's name
  virtual std::vector<TLoggerKOFile>& Files() = 0;
  virtual const TLoggerKOPosition& Position() const = 0;
  virtual TBufferWriter*& BuffWriteLogKO() = 0;
  // The writer of the service-tag log of the file the set is reading: the
  // run binds the file's logger file to the run-time set, and the writer is
  // none while that file's log is closed.
  virtual TBufferWriter* BuffWriteLogST() const = 0;
  // Field identifiers: the keys of the per-field statistics.
  virtual const std::vector<std::string>& FieldIds() const = 0;
  // The further external data sets reached through this set's indexes that
  // have a current record, each index once, in the order of the index chain.
  virtual int32_t IndexedSetCount() const { return 0; }
  virtual ILoggerDataSetKO* IndexedSet(int32_t) const { return nullptr; }
};

class ILoggerDataSet {
 public:
  virtual ~ILoggerDataSet() = default;
  virtual const std::string& ModelId() const = 0;      // identifier of its description
  virtual const std::string& ModelName() const { return ModelId(); }  // its description's name
  virtual const std::string& IdMDEDS() const = 0;      // run-time identifier
  virtual const std::string& NumbInOperS() const = 0;  // position in the operation, as text
  virtual enumTypeOperationData TypeOperationData() const = 0;
  virtual enumRowState RowState() const = 0;
  virtual void SetRowState(enumRowState State) = 0;
  virtual int64_t RowCountBAD() const = 0;
  // What the registration counts on the data set. The data set keeps the
  // counts itself: the record processing counts into the same places and
  // the protocols read them, so there is one count of each, never a copy
  // that could be handed back over a newer one.
  // Records with errors.
  virtual int64_t& RowErrorCount() = 0;
  // Records that showed a message in the data set's logger file.
  virtual int64_t& RowDSShowCount() = 0;
  // The current record showed a message.
  virtual bool& CurrRecHasError() = 0;
  // The row whose error was counted last. The record processing clears it
  // for every record, so a record with errors counts once, whatever row
  // number a record of another file or block had.
  virtual int64_t& RowErrorNumbCurr() = 0;
  virtual TBufferWriter*& BuffWriteLog() = 0;
  // Field identifiers: the keys of the per-field statistics.
  virtual const std::vector<std::string>& FieldIds() const = 0;
  // The evaluation context and message descriptions of the data set, and of
  // its instance when it has one (nullptr otherwise).
  virtual TExpressionContext& Context() = 0;
  virtual const TMDOErrors* Errors() const = 0;
  virtual TExpressionContext* InstanceContext() { return nullptr; }
  virtual const TMDOErrors* InstanceErrors() const { return nullptr; }
  virtual std::string InstanceId() const { return {}; }
  // The description of the rule of the index in the data set (InstIndex -1)
  // or its instance, windows-1251; empty when unknown.
  virtual std::string RuleText(int32_t InstIndex, int32_t RuleIndex) const {
    (void)InstIndex;
    (void)RuleIndex;
    return {};
  }
};

class ILoggerOperation {
 public:
  virtual ~ILoggerOperation() = default;
  virtual const std::string& UniqueID() const = 0;  // the operation's unique identifier
  virtual const std::string& OperID() const = 0;    // its statistics identifier
  virtual int32_t Position() const = 0;             // in the operation list, from 1
  virtual enumTypeOperation TypeOperation() const = 0;
  virtual enumTypeOperationData TypeOperationDataMax() const = 0;
  virtual bool IndexingMode() const = 0;
  // Preliminary indexing of a referenced set: its rejected records do not
  // stop the operation.
  virtual bool IndexBuilding() const { return false; }
  virtual enumControlTehnologyStepKind ControlStep() const = 0;
  virtual void SetRowStateDSKO(enumRowState State) = 0;
  virtual int32_t& StatIndex() = 0;  // -1: no statistics entry
  // The records of the external data sets read, handed back at the stop.
  virtual void SetRowCountDSKO(int64_t) {}
  virtual int32_t DataSetKOCount() const = 0;
  virtual ILoggerDataSetKO* DataSetKO(int32_t Index) const = 0;
  virtual ILoggerDataSetKO* DSKOI_A() const = 0;  // the main external data set
  virtual int32_t DataSetCount() const = 0;
  virtual ILoggerDataSet* DataSet(int32_t Index) const = 0;
  // Where the run-time objects cannot implement these views themselves, the
  // operation's view finds the view of an object that the rule engine or a
  // parser hands in through its own interface.
  virtual bool ViewOf(const IParserOperation*) const { return false; }
  virtual ILoggerDataSet* DataSetViewOf(const IRunDataSetControl*) const { return nullptr; }
  virtual ILoggerDataSetKO* DataSetKOViewOf(const IParserDataSetKO*) const { return nullptr; }
};

// The execution-time operations of a metadata, in list order.
class ILoggerOperationList {
 public:
  virtual ~ILoggerOperationList() = default;
  virtual int32_t Count() const = 0;
  virtual ILoggerOperation* Item(int32_t Index) const = 0;
};

}  // namespace zavek
