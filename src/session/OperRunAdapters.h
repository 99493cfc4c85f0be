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
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parsing/headers/ReadHeader.h"
#include "parsing/pass/NewRecordProcess.h"
#include "parsing/pass/SmartParserOper.h"
#include "session/FailedBlocks.h"
#include "session/FileVisor.h"
#include "session/SingleThreadRun.h"

namespace zavek {

class TLogger2;
class TLoggerAgent;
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
  bool StopExec() override;
  void WaitWhilePaused() override;

  TMDEDataSetKO& DataSetKO() const { return fKO; }
  TFReadHeader& HeaderReader() { return *fHeader; }
  // The header length read for the current file, -1 when none was read.
  int64_t HeaderLen() const { return fHeaderLen; }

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
  void BlockDone(TOperThreadBlockDescriptor& Descriptor) override;
  void FileDone(TMDEFileInfo& File) override;

  TOperThreadFVisor& Visor() { return *fVisor; }

 private:
  TLoggerAgent& fAgent;
  TOperFVisorHost fHost;
  TFailedBlockFileWriter fWriter;
  std::unique_ptr<TOperThreadFVisor> fVisor;
};

// Sets the parts' parser and visor to the real ones above; the run's agent
// is the session logger's main agent.
void InstallOperRunParts(TSimpleRunParts& Parts);

}  // namespace zavek
