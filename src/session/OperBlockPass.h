#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "parsing/ParserSeams.h"
#include "session/BlockWorker.h"
#include "session/OperRunParser.h"
#include "session/RejectedFragmentLog.h"

namespace zavek {

class TBufferWriter;
class TLogger2;
class TLogger2File;
class TLoggerAgent;
class TLoggerOperationView;
class TMDEOperation;
class TMDOMetadata;
class TOperFVisorHost;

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
  // cut, when it holds the header of the block's file, and the run's work
  // mode from its context. OutSize, LogSize: the buffers of its output and
  // logger writers.
  TOperBlockPass(TMDOMetadata& Metadata, TMDEOperation& Operation, TOperFVisorHost& Host, int32_t OutSize,
                 int32_t LogSize);
  ~TOperBlockPass() override;

  void PrepareBlock(TOperThreadBlockDescriptor& Block, bool NewFile) override;
  // The parser's own part of its preparation (TOperRunParser::InitOwn).
  void PrepareRun(TOperThreadBlockDescriptor& Block) override;
  void Rebind(TOperThreadBlockDescriptor& Block) override { fParser->Rebind(Block); }
  // The B-readers: each worker reads the B files through readers of its own.
  int32_t OwnReaders() override;
  void SetBuffCap(const TBuffCap& Cap) override;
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
  IRejectedFragmentLog* RejectedFragmentLog() override;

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
  std::unique_ptr<TAgentRejectedFragmentLog> fRejectedLog;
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

}  // namespace zavek
