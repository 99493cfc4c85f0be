#pragma once
// The single-threaded run: every file of the operation's first external data
// set is cut into blocks by the file visor and each block is parsed right
// after it is cut, on the main thread. One input buffer is reused for every
// block of every file; the output writers are flushed per file, not per
// block; the main thread's queue is served after every block, so that the
// display's stop and pause take effect between blocks.
//
// The operation-pass parser and the file visor are reached through the
// narrow interfaces below; the real ones (OperRunParts.h) are the
// default parts, tests may install others.
//
//   TOperSimpleWorker w(operation, metadata, logger);
//   w.Execute();
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "parsing/BlockDescriptor.h"
#include "datafiles/FormatFile.h"
#include "session/SessionSeams.h"

namespace zavek {

class TLoggerAgent;
class TLogger2;
class TMDEOperation;
class TMDOMetadata;
class TRunContext;

class ISimpleRunVisor;
class TFReadHeader;
class TMDControlTag;
class TFailedBlockFileWriter;
class TMDEFileInfo;

// What the run needs of the operation-pass parser.
class ISimpleRunParser {
 public:
  virtual ~ISimpleRunParser() = default;
  // For the operation's first external data set, registering through the
  // agent; the parser reads the descriptor's blocks.
  virtual void Init(TMDEOperation& Operation, TLoggerAgent& Agent, TOperThreadBlockDescriptor& Descriptor) = 0;
  virtual enumFormatFile Format() const = 0;
  virtual void InitFF(enumFormatFile Format) = 0;
  virtual void InitRead() = 0;
  virtual int64_t RowNumber() const = 0;
  virtual void SetRowNumber(int64_t Value) = 0;
  // The records the last block delivered (the row number of a text or DBF
  // block runs one past them).
  virtual int64_t BlockRecords() const { return RowNumber(); }
  // The lines an XML block read; 0 for other files.
  virtual int64_t BlockLines() const { return 0; }
  // The XML tag control of the block just read; none for other files.
  virtual TMDControlTag* XMLControl() { return nullptr; }
  // The records the operation's joins read from their second sets since the
  // last call, counted as external records read; none without joins.
  virtual int64_t TakeJoinRows() { return 0; }
  // The first block of a file: the header the visor read (its length, -1
  // without one) moves the parser behind it.
  virtual void FirstBlock(int64_t HeaderLen) = 0;
  // A file begins: the external set's fields that take their values from
  // the file (its header's items, its attributes) take them, and the XML
  // record's field lists follow what the file's header made of their
  // mappings. Returns the fields whose mapping the file does not fulfil
  // (8-bit, as the CFG holds them), empty when every mapping holds.
  virtual std::string FileFields(TMDEFileInfo& File) {
    (void)File;
    return {};
  }
  virtual void SetFileOffset(int64_t Offset) = 0;
  virtual void ExecuteBlock(const char* Buff, int32_t Len, int64_t Offset, bool IsLast) = 0;
  virtual void OperReset() = 0;
  // A file of a sequential run is done (files read one after the other,
  // as those unpacked from archives are): the readers over the set's files
  // let go of them; the next file's reading opens them anew.
  virtual void SequentialFileDone() {}
  // The operation's readers are prepared: the pooled readers share three
  // quarters of the free address space (FreeSpace) among those open.
  virtual void PoolBuffersCap(uint64_t FreeSpace) { (void)FreeSpace; }
  // The visor of the run is made: the parser takes what it shares with it
  // (the header reader, the rejected-block writer).
  virtual void Attach(ISimpleRunVisor& Visor) { (void)Visor; }
};

// What the run needs of the file visor.
class ISimpleRunVisor {
 public:
  virtual ~ISimpleRunVisor() = default;
  // From the current file on, after a file that ended in an error.
  virtual void Open() = 0;
  // The next block into the descriptor (file, index, place, bytes); false
  // when no block can be had.
  virtual bool GetBlock(TOperThreadBlockDescriptor& Descriptor) = 0;
  // The length of the header read with the current file's first block; -1
  // when none was read.
  virtual int64_t HeaderLen() const = 0;
  // What the parser shares with the visor; none by default.
  virtual TFReadHeader* HeaderReader() { return nullptr; }
  virtual TFailedBlockFileWriter* FailedWriter() { return nullptr; }
  // A block is about to be parsed: the logger learns where it starts in its
  // file, since a block's records count their rows from the block's start.
  virtual void BlockStart(TOperThreadBlockDescriptor& Descriptor) { (void)Descriptor; }
  // The block was read by a parser with this XML tag control (none for
  // other files); told before BlockDone.
  virtual void BlockParsed(TMDControlTag* Control) { (void)Control; }
  // A block was parsed (Records: the records it delivered, Lines the lines
  // of an XML block): its good and bad fragments are noted, and its records
  // counted.
  virtual void BlockDone(TOperThreadBlockDescriptor& Descriptor, int64_t Records, int64_t Lines) {
    (void)Descriptor;
    (void)Records;
    (void)Lines;
  }
  // A block's parsing ended part-way by a skip: the records it delivered
  // are counted, as they are by BlockDone. The result is the file's records
  // before the block, the base of the parser's row in the file.
  virtual int64_t BlockFailed(TOperThreadBlockDescriptor& Descriptor, int64_t Records) {
    (void)Descriptor;
    (void)Records;
    return 0;
  }
  // A file is finished: its rejected fragments are registered and glued.
  virtual void FileDone(TMDEFileInfo& File) { (void)File; }
  // The user broke the run in the middle of the file: what the file's
  // blocks so far counted and rejected is kept (its service-tag counters in
  // its logger file, its failed-block piece closed), and a member extracted
  // for it is removed; its rejected fragments are not registered.
  virtual void FileBroken(TMDEFileInfo& File) { (void)File; }
};

struct TSimpleRunParts {
  std::function<std::unique_ptr<ISimpleRunParser>(TMDOMetadata&)> ParserNew;
  std::function<std::unique_ptr<ISimpleRunVisor>(TMDOMetadata&, TMDEOperation&, TLoggerAgent&, TRunContext&)> VisorNew;
  // The input buffer; tests make it small, the program keeps the default.
  int32_t InputBufferSize = 16'000'000;
  // The buffer of each output writer (at least the buffer library's
  // 1,000,000 bytes); tests make it small, so that a small delivery fills it.
  int32_t OutputBufferSize = 10'000'000;
};
TSimpleRunParts& SimpleRunParts();

class TOperSimpleWorker {
 public:
  TOperSimpleWorker(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context,
                    TSimpleRunParts& Parts = SimpleRunParts());
  ~TOperSimpleWorker();

  // Passes EZavekException on; a skipped block that reaches this level ends
  // the run quietly; other failures come wrapped in the operation's text.
  void Execute();
  TOperThreadBlockDescriptor& GetBlockDscr();

 private:
  void Run();
  void FlushOutputBuffers(bool PrevFileFailed);
  // The two significant-format-violation findings of a file whose reading
  // failed.
  void RegisterFileFailure(const std::string& ErrorText, int64_t Row);
  void DeleteExtractedFiles();
  ISessionShow* Show() const;

  TMDEOperation& FOperation;
  TMDOMetadata& FMetadata;
  TLogger2& FLogger;
  TRunContext& FContext;
  TSessionServices& FServices;
  TSimpleRunParts& FParts;
  std::unique_ptr<ISimpleRunParser> FSP;
  std::unique_ptr<TOperThreadBlockDescriptor> FFBlockDscr;
};

// The kinds of run the session uses: the single-threaded run made here, the
// pipeline and the XSD validation through the parts installed for them.
class TSessionRunKinds final : public ISessionRunKinds {
 public:
  // The pipeline is the real one of Pipeline.h by default. Both runs use the
  // context of the session they run for.
  TSessionRunKinds(TLogger2& Logger, TRunContext& Context);
  ~TSessionRunKinds() override;
  void RunSimple(TMDEOperation& Operation, TMDOMetadata& Metadata) override;
  void SVisorCreate(TMDEOperation& Operation, TMDOMetadata& Metadata) override;
  void SVisorInit() override;
  void SVisorRun() override;
  void SVisorFree() override;
  void RunSAXParsing(TMDEOperation& Operation, TMDOMetadata& Metadata) override;

  // Where the pipeline plugs in; it may bring its own XSD validation,
  // else the validation of XsdHost.h runs.
  ISessionRunKinds* Pipeline = nullptr;

 private:
  ISessionRunKinds& PipelineOrRaise();
  TLogger2& FLogger;
  TRunContext& FContext;
  std::unique_ptr<ISessionRunKinds> FOwnPipeline;
};

}  // namespace zavek
