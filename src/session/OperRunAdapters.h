#pragma once
// The real objects behind the run's narrow interfaces: the operation-pass
// parser with its per-record processing (ISimpleRunParser), the file visor
// over the run-time operation's files with the header readers
// (ISimpleRunVisor, IFVisorHost), the 605 registration through the logger
// agent (IFailed605Sink) and the grey-record bookkeeping of the records'
// ends. A single-threaded run takes them from the default parts; a block
// worker of the pipeline makes its own host, parser and sink from the same
// classes, each with its own agent.
//
//   TOperFVisorHost host(operation, metadata, agent);       // one per visor
//   TOperThreadFVisor visor(ko.Files, host);
//   TOperRunParser parser(metadata);
//   parser.Init(operation, agent, descriptor);
//   parser.AttachRun(&host.HeaderReader(), &writer);
//   ... visor.GetBlock(descriptor, writer) ... parser.FirstBlock(...) / ExecuteBlock(...)
//   TAgent605Sink sink(agent, logger, file);  visor.FailedMan().AddErrorToLog(sink);
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "parsing/headers/ReadHeader.h"
#include "parsing/pass/NewRecordProcess.h"
#include "parsing/pass/SmartParserOper.h"
#include "parsing/ParserSeams.h"
#include "session/BlockWorker.h"
#include "session/FailedBlocks.h"
#include "session/FileVisor.h"
#include "session/SingleThreadRun.h"

namespace zavek {

class ILoggerOperation;
class TLogger2;
class TLoggerAgent;
class TLoggerOperationView;
class TMDEDataSet;
class TMDOOperationModes;
struct TPipelineParts;
class TMDEDataSetKO;
class TMDEOperation;
class TMDOMetadata;

// The run-time external data set as the header readers see it.
class THeaderDataSetKOView final : public IHeaderDataSetKO {
 public:
  explicit THeaderDataSetKOView(TMDEDataSetKO& KO);

  void SetHeaderFile(TMDEFileInfo* File) { fHeaderFile = File; }

  int32_t FieldCount() const override;
  int32_t DBFFieldCount() const override;
  int32_t DBFFieldLen(int32_t Index) const override;
  enumPageCode DeclaredPageCode() const override;
  TLogger2File* ServiceTagWriter() override;
  void AddProcessedFileSize(int64_t Size) override;
  TMDEFileInfo* HeaderFileInfo() override { return fHeaderFile; }
  int32_t DescrFieldCount() const override { return static_cast<int32_t>(fFields.size()); }
  const THeaderFieldDescr& DescrField(int32_t Index) const override { return fFields[static_cast<size_t>(Index)]; }
  std::string DelimFields() const override;
  std::string DelimRecords() const override;
  int32_t SkeepHeaderRows() const override;
  int32_t HeaderRowPos() const override;
  std::vector<std::string> CalendarFormats(enumTypeField Type) const override;
  // Only the description's own columns are taken; a column it lacks keeps
  // no field.
  void FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) override;
  IParserDataSetKO* FindingsOwner() override;

 private:
  TMDEDataSetKO& fKO;
  std::vector<THeaderFieldDescr> fFields;
  TMDEFileInfo* fHeaderFile = nullptr;
};

// The run-time operation as the header readers see it.
class THeaderOperationView final : public IHeaderOperation {
 public:
  explicit THeaderOperationView(TMDEOperation& Op) : fOp(Op) {}
  enumTypeOperationData fTypeOperationDataMax() const override;
  enumTypeOperation TypeOperation() const override;
  void SetRowStateDSKO(enumRowState State) override;
  bool IsThreadMode() const override;
  int64_t& FDepRecsInLog() override;
  void TypeOperationDataDowngrade() override;
  IParserOperation* FindingsOwner() override;

 private:
  TMDEOperation& fOp;
};

// The file visor's host over the operation's first external data set: the
// format of its files, their headers read by the header reader, the
// findings through the agent, the operation's stop and the session's pause.
class TOperFVisorHost final : public IFVisorHost {
 public:
  TOperFVisorHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent);
  ~TOperFVisorHost() override;

  void FileSelected(int32_t FileIndex, TMDEFileInfo& File) override;
  TFVisorFormat FileFormat(TMDEFileInfo& File) override;
  TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode Found) override;
  void EncodingError(TMDEFileInfo& File) override;
  void ReleaseHeldFindings() override;
  bool StopExec() override;
  void WaitWhilePaused() override;

  TMDEDataSetKO& DataSetKO() const { return fKO; }
  TFReadHeader& HeaderReader() { return *fHeader; }
  // The header length read for the current file, -1 when none was read.
  int64_t HeaderLen() const { return fHeaderLen; }
  // The analytic tables take the rows of one block after another, in file
  // order, numbered over the whole operation.
  int32_t NextTableBlock() { return fTableBlocks < INT32_MAX ? ++fTableBlocks : fTableBlocks; }
  TMDEOperation& Operation() const { return fOp; }
  // Guards the main external set's logger writer between the header reads
  // and the block saves of a pipeline.
  std::mutex& KOLogLock() { return fKOLogLock; }

 private:
  TMDEOperation& fOp;
  TMDOMetadata& fMetadata;
  TLoggerAgent& fAgent;
  TMDEDataSetKO& fKO;
  THeaderDataSetKOView fKOView;
  THeaderOperationView fOpView;
  THeaderSessionInfo fSessionInfo;
  std::unique_ptr<TFReadHeader> fHeader;
  int64_t fHeaderLen = -1;
  int32_t fTableBlocks = 0;
  std::mutex fKOLogLock;
  std::string fHeldKO;  // logger records held back, as the writer has them
  std::thread::id fMainThread = std::this_thread::get_id();
};

// The record ends of the pass through the agent that registers them.
class TAgentRecordBookkeeping final : public INewRecordBookkeeping {
 public:
  explicit TAgentRecordBookkeeping(TLoggerAgent& Agent) : fAgent(Agent) {}
  void FlushGreyBuffersIfNeed(TMDEDataSet& DS, TMDEDataSetKO& KO, int64_t RowNumber) override;
  void AddKORowShown(TMDEDataSet& FirstDS) override;

 private:
  TLoggerAgent& fAgent;
};

// The operation-pass parser with the record control installed.
class TOperRunParser final : public ISimpleRunParser {
 public:
  explicit TOperRunParser(TMDOMetadata& Metadata);
  ~TOperRunParser() override;

  void Init(TMDEOperation& Operation, TLoggerAgent& Agent, TOperThreadBlockDescriptor& Descriptor) override;
  // The header reader of the visor and the rejected-block writer the parser
  // writes skipped XML fragments to.
  void AttachRun(TFReadHeader* Header, TFailedBlockFileWriter* Writer);
  void Attach(ISimpleRunVisor& Visor) override;
  enumFormatFile Format() const override { return fParser.Format(); }
  void InitFF(enumFormatFile Format) override { fParser.InitFF(Format); }
  void InitRead() override { fParser.InitRead(); }
  int64_t RowNumber() const override { return fParser.FRowNumber; }
  void SetRowNumber(int64_t Value) override { fParser.FRowNumber = Value; }
  int64_t BlockLines() const override;
  void FirstBlock(int64_t HeaderLen) override;
  void SetFileOffset(int64_t Offset) override { fParser.FFileOffset = Offset; }
  void ExecuteBlock(const char* Buff, int32_t Len, int64_t Offset, bool IsLast) override;
  void OperReset() override;

  TFSmartParserOper& Parser() { return fParser; }

 private:
  TFSmartParserOper fParser;
  TDataSetFieldControl fValues;
  TNewRecordProcess fProcess;
  std::unique_ptr<TAgentRecordBookkeeping> fBookkeeping;
  TOperThreadBlockDescriptor* fDescriptor = nullptr;
  TFReadHeader* fHeader = nullptr;
  bool fPrepared = false;
};

// The 605 registration of one data file through the agent of the parser
// that read it.
class TAgent605Sink final : public IFailed605Sink {
 public:
  TAgent605Sink(TLoggerAgent& Agent, TLogger2& Logger, TMDEFileInfo& File, int32_t FieldCountKO)
      : fAgent(Agent), fLogger(Logger), fFile(File), fFieldCountKO(FieldCountKO) {}
  std::string DataFileName() override;
  bool HeaderIsValid() override;
  int32_t FieldCountKO() override { return fFieldCountKO; }
  void Register605(const std::string& Message, int64_t RowNumber, const TParams605Keeper& Keeper) override;
  void FlushKOLogWriter() override;
  void SetCanMergeAgents(bool Value) override;
  void MergeAgent() override;

 private:
  TLoggerAgent& fAgent;
  TLogger2& fLogger;
  TMDEFileInfo& fFile;
  int32_t fFieldCountKO;
};

// The file visor of a single-threaded run with its rejected-block writer and
// the bookkeeping of good and bad blocks.
class TOperRunVisor final : public ISimpleRunVisor {
 public:
  TOperRunVisor(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent);
  ~TOperRunVisor() override;

  void Open() override;
  bool GetBlock(TOperThreadBlockDescriptor& Descriptor) override;
  int64_t HeaderLen() const override { return fHost.HeaderLen(); }
  TFReadHeader* HeaderReader() override { return &fHost.HeaderReader(); }
  TFailedBlockFileWriter* FailedWriter() override { return &fWriter; }
  void BlockStart(TOperThreadBlockDescriptor& Descriptor) override;
  void BlockDone(TOperThreadBlockDescriptor& Descriptor, int64_t Rows, int64_t Lines) override;
  void FileDone(TMDEFileInfo& File) override;

  TOperThreadFVisor& Visor() { return *fVisor; }

 private:
  // The tables' rows of the block just read (also of one cut short).
  void StoreTableRows();

  TLoggerAgent& fAgent;
  TOperFVisorHost fHost;
  TFailedBlockFileWriter fWriter;
  std::unique_ptr<TOperThreadFVisor> fVisor;
};

// Where a block starts in its file, registered through the session logger's
// row agent ahead of the block's own records, which count their rows from
// the block's start: per data set the rows it saved before (602), and for
// the operation's main external set the file's records and lines before
// (582, 583). The readers add these to the block's row numbers. They are the
// run's bookkeeping, not findings: the statistics leave them out.
class TBlockStartRecords {
 public:
  // Nothing is registered without the logger's row agent or the operation's
  // logging view.
  TBlockStartRecords(TLogger2& Logger, ILoggerOperation* View, int32_t FileIndex, const TMDEFileInfoHDR& H);
  ~TBlockStartRecords();
  // Into the data set's logger buffer (the data set at Index in the
  // operation's view).
  void DataSet(int32_t Index, TMDEDataSet& DS, int64_t Saved);
  // Into the main external set's logger buffer; BadLines: the lines of the
  // block's rejected fragments, which count in its line numbers.
  void ExternalSet(int64_t BadLines);

 private:
  class TAtStart;
  TLogger2& fLogger;
  ILoggerOperation* fView;
  const TMDEFileInfoHDR& fH;
  std::unique_ptr<TAtStart> fAt;
};

// The block's rows into its file's running counts and the operation's count
// of external records read: Rows is the parser's row number at the block's
// end, one more than its records for a text block that is not its file's
// last (its last line goes on in the next block).
void CountBlockRows(TLogger2& Logger, const TOperThreadBlockDescriptor& Block, TMDEFileInfoHDR& H, int64_t Rows);

// Sets the parts' parser and visor to the real ones above; the run's agent
// is the session logger's main agent.
void InstallOperRunParts(TSimpleRunParts& Parts);

// The significant format violation of a file whose reading failed: at level
// DM with the detail (none for the single-threaded run) and at level DV with
// the full text, both on the row the parser reached.
void RegisterFileFormatViolation(TLoggerAgent& Agent, TMDEOperation& Operation, int64_t Row,
                                 const std::string& Detail, const std::string& FullText);

// Which output rows of a data set reach its files in the current work mode:
// the result, rejected, excluded and negative writers in that order.
struct TOutputKept {
  bool Result = false, Bad = false, Excl = false, Negative = false;
};
TOutputKept OutputRowsKept(const TMDEDataSet& DS, const TMDOOperationModes& Modes);
// Every data set's kept rows into its files (written when WithWrite), the
// others dropped; the negative rows only WithNegative.
void FlushOperationOutput(TMDEOperation& Operation, const TMDOOperationModes& Modes, bool WithWrite,
                          bool WithNegative);

// The operation pass of one pipeline worker on its own duplicate of the
// session's metadata: the duplicate's operation at the running one's
// position, its own registration agent of the session logger with its own
// logging view, and the parser, record control and bookkeeping of the
// single-threaded run. Its writers take over the files of the session's
// writers; the ordered save appends the block's rows and logger records and
// merges its counters into the session's objects.
class TOperBlockPass final : public IBlockPass {
 public:
  // Operation: the session's running operation, its writers prepared. Host:
  // the session visor's; the pass reads its header only while the block is
  // cut, when it holds the header of the block's file.
  // OutSize, LogSize: the buffers of its output and logger writers.
  TOperBlockPass(TMDOMetadata& Metadata, TMDEOperation& Operation, TOperFVisorHost* Host, int32_t OutSize,
                 int32_t LogSize);
  ~TOperBlockPass() override;

  void PrepareBlock(TOperThreadBlockDescriptor& Block, bool NewFile) override;
  void ExecuteBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Rejected) override;
  int64_t RowNumber() const override { return fParser->RowNumber(); }
  void SetRowNumber(int64_t Value) override { fParser->SetRowNumber(Value); }
  void SaveData(TOperThreadBlockDescriptor& Block, bool SaveResults) override;
  void RestartBuffers() override;
  void HoldRowsLimit(bool Hold) override;
  void SetPaused(bool Value) override;
  void SetBreakRead() override;
  bool BreakRead() const override;
  bool TableEnded() const override;
  void RegisterFormatViolation(const std::string& FullText, const std::string& Detail) override;
  void CountFormatViolation() override;
  IFailed605Sink* Failed605Sink() override;

  TMDEOperation& Copy() const { return *fOp; }
  TLoggerAgent& Agent() const { return *fAgent; }

 private:
  void ClearThreadCounters();
  // The file's rows read and the external records the operation read grow
  // by the block's.
  // The number of the block's rows in the tables, the same for all of them.
  int32_t TableBlock(const TOperThreadBlockDescriptor& Block);

  TMDOMetadata& fMainMetadata;
  TMDEOperation& fMainOp;
  TLogger2& fLogger;
  TLoggerOperationView* fMainView = nullptr;
  TOperFVisorHost* fHost;
  std::unique_ptr<TMDOMetadata> fMetadata;
  TMDEOperation* fOp = nullptr;
  std::unique_ptr<TLoggerOperationView> fView;
  TLoggerAgent* fAgent = nullptr;
  std::unique_ptr<TOperRunParser> fParser;
  TParserSessionControl fControl;
  // The copy's logger writers (its data sets', then its external sets').
  std::vector<std::unique_ptr<TBufferWriter>> fLogWriters;
  std::unique_ptr<TAgent605Sink> f605;
  int64_t fRowsInSess = 0;
  int32_t fTableBlock = 0;
  bool fInitDone = false;
};

// Sets the pipeline's parts to the pass above and the visor host of the
// single-threaded run; the host registers through the session's main agent.
void InstallOperPipelineParts(TPipelineParts& Parts);

}  // namespace zavek
