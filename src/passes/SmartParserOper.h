#pragma once
// The parser of an operation pass: it reads the files of the operation's
// driving external data set and runs the control of every record. Around
// the reading it prepares the buffer-library readers of every external data
// set of the operation (shared through the pool), one B-reader per B index,
// and the index files those look up. Each field it takes is converted at
// once; each record goes to the per-record processing, which the record
// side installs (IOperRecordProcess).
//
// The session engine makes one per single-threaded run or per worker of the
// pipeline:
//   TFSmartParserOper p(metadata);
//   p.RecordProcess = &recordProcess;
//   p.Init(&operation, operation.DataSetsKO().DSKOI_A, &agent, true);
//   p.OperPrep();
//   ... p.Execute() per file, or p.ExecuteBlock(...) per block ...
//   p.OperReset();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "passes/FileBufferManagersWork.h"
#include "passes/SmartParserDataSetKO.h"
#include "passes/SmartParserOperBReader.h"
#include "runtime/MDEIndex.h"

namespace zavek {

class TFSmartParserOper;

// The per-record processing of an operation pass, filled by the record side.
class IOperRecordProcess {
 public:
  virtual ~IOperRecordProcess() = default;
  // A record has been read: look-ups, outputs, checks, rules, saving.
  virtual void NewRecord(TFSmartParserOper& Parser, int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) = 0;
  // The block parser abandons a record: the per-record state of all fields,
  // data sets and external data sets goes back to the start of a record.
  virtual void InitAfterRow(TFSmartParserOper& Parser) = 0;
  // A B index found no record for the A key: the links its fields feed are
  // marked and the other B indexes are asked for them.
  virtual void HasLinkedField(TFSmartParserOper& Parser, TMDEIndex& IndexI, TMDEIndex& IndexC) = 0;
};

struct TFSmartParserOperBReaderInfo {
  std::unique_ptr<TFSmartParserOperBReader> Reader;
  TMDEDataSetKO* DSKOI = nullptr;  // the set that holds the B index
  TMDEIndex* IndexInfo = nullptr;
  // The B set's files are the driving set's: its reader is released with
  // the driving set's after each file of a sequential pass.
  bool ReadsDrivingFiles = false;
};

class TFSmartParserOper : public TFSmartParserDataSetKO, public IJoinParser {
 public:
  explicit TFSmartParserOper(TMDOMetadata* Metadata);
  ~TFSmartParserOper() override;

  IOperRecordProcess* RecordProcess = nullptr;
  // The pool the readers come from; the program's pool unless a test sets
  // another.
  TFileBufferManagersWork* Pool;
  // Applied to every reader and index file the preparation opens (a
  // pipeline worker's); inactive in a single-threaded run.
  TBuffCap BuffCap;

  // Readers, B-readers and index files ready; the sequential mode decided.
  void OperPrep();
  // Own readers freed and taken out of the pool, B-readers freed.
  void OperReset();
  // A file of a sequential pass is done: the reader of the driving set's
  // files and the B-readers' readers over the same files are closed, which
  // lets go of every block and file they hold, and opened anew for the next
  // file, whose reading maps what it needs again. Nothing happens outside
  // the sequential mode.
  void FileReadersRelease();
  void BuffInFree();
  void BuffManPrep();
  void BReadersPrep();
  void BReaderAdd(TMDEDataSetKO& DSKOI, TMDEIndex& IndexInfo);
  void BReadersFree();
  static bool ExistsIndexB(const TMDEDataSetKO& DSKOI);
  // The B-readers the preparation makes for the operation: one per B index.
  static int32_t BReadersOf(TMDEOperation& Op);
  // The readers the preparation adds to the pool for the operation's sets.
  static int32_t PoolReadersToAdd(TMDEOperation& Op, const TFileBufferManagersWork& Pool);

  const std::vector<std::unique_ptr<TFSmartParserOperBReaderInfo>>& BReaders() const { return FBReaders; }
  const std::vector<TFileBufferManager*>& OwnReaders() const { return FBMS; }
  bool SequenceMode() const { return fSequenceMode; }

  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos, int32_t RealLen) override;
  // A record's fields at once, each taken as NewField takes it but without
  // a call through it: a class that changes NewField changes this as well.
  void NewFields(const TFieldRef* Fields, int32_t Count) override;
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override;
  void ShowProgress(int64_t FileOffset) override;
  void RecordReset() override;

  // IJoinParser
  int64_t RowNumber() const override { return FRowNumber; }
  void FieldLinksClearCalc() override;
  void FieldLinksSetCalculated(TMDEIndex& BIndex) override;
  int32_t FieldLinksOfIndex(TMDEIndex& BIndex) override;
  void FieldLinksNoteFailure(TMDEIndex& AIndex, TMDEIndex& BIndex) override;
  void SetRowStateDSKO(enumRowState state) override;
  void AddError_KO(TReservedErrorKind kind, enumLogLevel level, enumErrorMsgPrefix prefix, bool criticalApply,
                   int64_t rowNumber, const std::string& text) override;

 private:
  // What every field of a record's batch reads of the set and the parser,
  // read once for the batch: nothing a field's conversion does changes it.
  struct TBatchShape {
    TMDEDataSetKO& DS;
    bool ByFormatDef;
    enumFormatFile Format;
    int32_t FieldCount;  // the set's fields
    int32_t UsedCount;   // entries of its used-field list
    const TUsedFieldPlan* Plan;  // by position in that list
    // The converter whose plain text course the loop takes in line: null
    // before it is set up, and for a pass whose own ConvertField replaces
    // the conversion (which then sees every field).
    TKOFieldConverter* InLine;
  };
  template <bool Delimited>
  void OperFields(const TBatchShape& S, const TFieldRef* Fields, int32_t Count);
  template <bool Delimited>
  void OperField(const TBatchShape& S, int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos,
                 int32_t RealLen);
  std::vector<TFileBufferManager*> FBMS;  // created here; the pool holds them
  std::vector<std::unique_ptr<TFSmartParserOperBReaderInfo>> FBReaders;
  TFileBufferManager* fDrivingReader = nullptr;  // the pooled reader of the driving set's files
  bool fSequenceMode = false;
};

}  // namespace zavek
