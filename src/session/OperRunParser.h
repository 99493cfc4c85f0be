#pragma once
#include <cstdint>
#include <memory>

#include "headers/ReadHeader.h"
#include "passes/NewRecordProcess.h"
#include "passes/SmartParserOper.h"
#include "session/FailedBlocks.h"
#include "session/SingleThreadRun.h"

namespace zavek {

class TLoggerAgent;
class TMDEDataSet;
class TMDEDataSetKO;
class TMDEOperation;
class TMDOMetadata;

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
  // The parser works on the block of another descriptor from now on.
  void Rebind(TOperThreadBlockDescriptor& Descriptor);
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
  std::string FileFields(TMDEFileInfo& File) override;
  // A later block of a file: its offset, and for XML the line state the
  // file visor gives it. The visor ends a block behind a record's closing
  // tag, inside a line, so the block's first line goes on from the block
  // before; the state is set rather than carried over, because a worker's
  // parser comes from a block of anywhere in the run.
  void SetFileOffset(int64_t Offset) override;
  void ExecuteBlock(const char* Buff, int32_t Len, int64_t Offset, bool IsLast) override;
  void OperReset() override;
  void SequentialFileDone() override { fParser.FileReadersRelease(); }
  void PoolBuffersCap(uint64_t FreeSpace) override { fParser.Pool->MemoryBuffSizesSet(FreeSpace); }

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

}  // namespace zavek
