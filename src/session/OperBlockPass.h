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
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "parsing/headers/ReadHeader.h"
#include "parsing/pass/NewRecordProcess.h"
#include "parsing/pass/SmartParserOper.h"
#include "parsing/ParserSeams.h"
#include "session/BlockWorker.h"
#include "session/FailedBlocks.h"
#include "session/FileVisor.h"
#include "session/RunLock.h"
#include "session/ServiceTags.h"
#include "session/SingleThreadRun.h"

namespace zavek {

class ILoggerDSValues;
class ILoggerOperation;
class TLogger2;
class TLogger2File;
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

// Two operations of one type over the same data sets have one unique
// identifier, and the session logger keeps one logger record for both: the
// later one registers into the files opened on the earlier one's view.
// While the later operation runs, its agents register through a view of its
// own that writes into those files, so its findings reach them whichever way
// it runs; its data-set counters are its own data sets', never the earlier
// operation's. Nothing changes for an operation with a record of its own.
class TSharedOperationLog {
 public:
  TSharedOperationLog(TLoggerAgent& Agent, TMDEOperation& Operation);
  ~TSharedOperationLog();
  TSharedOperationLog(const TSharedOperationLog&) = delete;
  TSharedOperationLog& operator=(const TSharedOperationLog&) = delete;

 private:
  TLoggerAgent& fAgent;
  TLoggerAgent* fRowAgent = nullptr;
  TLoggerOperationView* fShared = nullptr;
  std::unique_ptr<TLoggerOperationView> fOwn;
  ILoggerDSValues* fSavedValues = nullptr;
  // The data sets that took a shared logger writer for the run, and the
  // external sets with the writer each had before.
  std::vector<TMDEDataSet*> fLent;
  std::vector<std::pair<TMDEDataSetKO*, TBufferWriter*>> fLentKO;
};

// The file visor's host over the operation's first external data set: the
// format of its files, their headers read by the header reader, the
// findings through the agent, the operation's stop and the session's pause.
class TOperFVisorHost final : public IFVisorHost {
 public:
  // Run: a pipeline's host is shared by its reader and its savers.
  TOperFVisorHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent, TRunLock::TKind Run);
  ~TOperFVisorHost() override;

  void FileSelected(int32_t FileIndex, TMDEFileInfo& File) override;
  TFVisorFormat FileFormat(TMDEFileInfo& File) override;
  TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode Found) override;
  void EncodingError(TMDEFileInfo& File) override;
  bool EmptyFile(TMDEFileInfo& File) override;
  std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder) override;
  void ExtractFailed(TMDEFileInfo& File) override;
  void ReleaseHeldFindings() override;
  void ReleaseFileFindings(int32_t FileIndex) override;
  bool StopExec() override;
  // The header's service-tag findings counted for the file, then merged.
  void MergeHeaderFindings(TMDEFileInfo& File);
  // Writes the entries held back for the files up to FileIndex, in their
  // order.
  void ReleaseHeld(int32_t FileIndex);
  void WaitWhilePaused() override;
  void AttachVisor(TOperThreadFVisor& Visor) override { fVisor = &Visor; }
  // An XML file's header is looked for behind its data too: in a batch run
  // when the run parameters or the CFG's operation modes ask for it, else
  // when the current project's modes do.
  bool ReadsHeaderTail() const;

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
  TRunLock& KOLogLock() { return fKOLogLock; }
  // The rejected-block bookkeeping of the visor; none before a visor is made.
  TFailedManager* FailedMan() const;

 private:
  TMDEOperation& fOp;
  TMDOMetadata& fMetadata;
  TLoggerAgent& fAgent;
  TSharedOperationLog fLogShare;
  TMDEDataSetKO& fKO;
  THeaderDataSetKOView fKOView;
  THeaderOperationView fOpView;
  THeaderSessionInfo fSessionInfo;
  std::unique_ptr<TFReadHeader> fHeader;
  TOperThreadFVisor* fVisor = nullptr;
  int64_t fHeaderLen = -1;
  int32_t fTableBlocks = 0;
  TRunLock fKOLogLock;
  // Logger records of the headers a pipeline read, held back as the writer
  // has them, by file index in file order.
  std::deque<std::pair<int32_t, std::string>> fHeldKO;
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
  // Init in two steps. InitOwn touches only the parser, its operation copy
  // and its agent, so parsers of different workers run it at the same time;
  // InitShared takes the file buffers and indexes the session's parsers
  // share, one parser at a time.
  void InitOwn(TMDEOperation& Operation, TLoggerAgent& Agent, TOperThreadBlockDescriptor& Descriptor);
  void InitShared();
  // The header reader of the visor and the rejected-block writer the parser
  // writes skipped XML fragments to.
  void AttachRun(TFReadHeader* Header, TFailedBlockFileWriter* Writer);
  void Attach(ISimpleRunVisor& Visor) override;
  enumFormatFile Format() const override { return fParser.Format(); }
  void InitFF(enumFormatFile Format) override { fParser.InitFF(Format); }
  void InitRead() override { fParser.InitRead(); }
  int64_t RowNumber() const override { return fParser.FRowNumber; }
  void SetRowNumber(int64_t Value) override { fParser.FRowNumber = Value; }
  int64_t BlockRecords() const override { return fParser.RecordsRead(); }
  int64_t BlockLines() const override;
  TMDControlTag* XMLControl() override;
  void FirstBlock(int64_t HeaderLen) override;
  // A later block of a file: its offset, and for XML the line state the
  // file visor gives it. The visor ends a block behind a record's closing
  // tag, inside a line, so the block's first line goes on from the block
  // before; the state is set rather than carried over, because a worker's
  // parser comes from a block of anywhere in the run.
  void SetFileOffset(int64_t Offset) override;
  void ExecuteBlock(const char* Buff, int32_t Len, int64_t Offset, bool IsLast) override;
  void OperReset() override;

  TFSmartParserOper& Parser() { return fParser; }
  int64_t TakeJoinRows() override;

 private:
  TFSmartParserOper fParser;
  TDataSetFieldControl fValues;
  TNewRecordProcess fProcess;
  std::unique_ptr<TAgentRecordBookkeeping> fBookkeeping;
  TOperThreadBlockDescriptor* fDescriptor = nullptr;
  TFReadHeader* fHeader = nullptr;
  TFailedBlockFileWriter* fRejected = nullptr;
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
  void BlockParsed(TMDControlTag* Control) override { fControl = Control; }
  void BlockDone(TOperThreadBlockDescriptor& Descriptor, int64_t Records, int64_t Lines) override;
  int64_t BlockFailed(TOperThreadBlockDescriptor& Descriptor, int64_t Records) override;
  void FileDone(TMDEFileInfo& File) override;
  void FileBroken(TMDEFileInfo& File) override;

  TOperThreadFVisor& Visor() { return *fVisor; }

 private:
  // What every end of a file does: the file's service-tag counters go into
  // its logger file, which is closed, and its failed-block piece is closed
  // and recorded.
  void CloseFileLogs(TMDEFileInfo& File);
  // The tables' rows of the block just read (also of one cut short).
  void StoreTableRows();

  TLoggerAgent& fAgent;
  TOperFVisorHost fHost;
  TFailedBlockFileWriter fWriter;
  std::unique_ptr<TOperThreadFVisor> fVisor;
  // The service-tag records of the block being read.
  std::unique_ptr<TServiceTagBlock> fST;
  TMDControlTag* fControl = nullptr;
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
  // The header variables the expressions use and the file's header lacks
  // (616), told once per file at its first block, and in the program log.
  void HeaderVars(const std::string& FileName, const std::string& Missing);

 private:
  class TAtStart;
  TLogger2& fLogger;
  ILoggerOperation* fView;
  const TMDEFileInfoHDR& fH;
  std::unique_ptr<TAtStart> fAt;
};

// The block's records into its file's running count and the operation's
// count of external records read. Records are what the block delivered, so
// that a file's count is its records alone: no header or title row, and no
// row for a file nothing was read from.
void CountBlockRows(TLogger2& Logger, TMDEFileInfoHDR& H, int64_t Records);
// The same for a block of either run, with an XML block's lines (its own
// and those of the rejected data in front of it) into the file's line
// count. The result tells where the block lies, for the positions of the
// file's rejected fragments.
TFailedManager::TBlockRows CountFileBlock(TLogger2& Logger, TMDEFileInfoHDR& H, bool Xml, int64_t BadLines,
                                          int64_t Lines, int64_t Records);

// The header values of a data file as variables of the operation's first
// data set (and of its instance): every dictionary key of the header that
// lies under the file setting's header block b gives "$<b>_<rest of the
// path>". Variables the expressions take from the header start each file
// without a value. The result lists those the file's header lacks (UTF-8,
// ", " between them), for TBlockStartRecords::HeaderVars.
std::string PrepareHeaderVARS(TMDEOperation& Operation, TMDEFileInfo& File);

// Sets the parts' parser and visor to the real ones above; the run's agent
// is the session logger's main agent.
void InstallOperRunParts(TSimpleRunParts& Parts);

// The significant format violation of a file whose reading failed: at level
// DM with the detail (none for the single-threaded run) and at level DV with
// the full text, both on the row the parser reached.
void RegisterFileFormatViolation(TLoggerAgent& Agent, TMDEOperation& Operation, int64_t Row,
                                 const std::string& Detail, const std::string& FullText);

// Records the reading passed over and sent to the rejected-block file: a
// delimited-text record longer than a block (the block after it begins with
// its rest), and the records the block notes as unreadable. Told by the save
// of the block, with the file's rows before it: each record is reported at
// its own number in the file, and the reading went on behind it.
void RegisterRejectedRecord(TLoggerAgent& Agent, TMDEOperation& Operation, const TOperThreadBlockDescriptor& Block,
                            int64_t RowsBefore, int64_t LinesBefore);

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
  // The parser's own part of its preparation (TOperRunParser::InitOwn).
  void PrepareRun(TOperThreadBlockDescriptor& Block) override;
  void ExecuteBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Rejected) override;
  int64_t RowNumber() const override { return fParser->RowNumber(); }
  void SetRowNumber(int64_t Value) override { fParser->SetRowNumber(Value); }
  void SaveData(TOperThreadBlockDescriptor& Block, bool SaveResults, TOperThread* Thread) override;
  void RestartBuffers() override;
  void HoldRowsLimit(bool Hold) override;
  void SetPaused(bool Value) override;
  void SetBreakRead() override;
  bool BreakRead() const override;
  bool TableEnded() const override;
  void RegisterFormatViolation(int32_t FileIndex, const std::string& FullText, const std::string& Detail) override;
  void CountFormatViolation() override;
  IFailed605Sink* Failed605Sink() override;

  TMDEOperation& Copy() const { return *fOp; }
  TOperRunParser& Parser() const { return *fParser; }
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
  // The service-tag findings of the copy's block, appended to the file's
  // service-tag log by the ordered save.
  std::unique_ptr<TLogger2File> fST;
  std::unique_ptr<TAgent605Sink> f605;
  int64_t fRowsInSess = 0;
  // The header variables the file of the block lacks, told at its save.
  std::string fHeaderVarsMissing;
  int32_t fTableBlock = 0;
  bool fInitDone = false;
  // The parser's own part of its preparation was done ahead of the first
  // block, or failed there.
  bool fOwnInitDone = false;
  std::exception_ptr fInitFailure;
  // The parser ran on the worker's block since its last save: a block whose
  // file could not be begun was never parsed, and what the parser counted
  // belongs to the block before.
  bool fParsed = false;
};

// Sets the pipeline's parts to the pass above and the visor host of the
// single-threaded run; the host registers through the session's main agent.
void InstallOperPipelineParts(TPipelineParts& Parts);

}  // namespace zavek
