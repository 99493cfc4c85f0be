#pragma once
#include <cstdint>
#include <memory>

#include "session/FailedBlocks.h"
#include "session/FileVisor.h"
#include "session/OperFVisorHost.h"
#include "session/ServiceTags.h"
#include "session/SingleThreadRun.h"

namespace zavek {

class TLoggerAgent;
class TMDControlTag;
class TMDEOperation;
class TMDOMetadata;
class TRunContext;

// The file visor of a single-threaded run with its rejected-block writer and
// the bookkeeping of good and bad blocks.
class TOperRunVisor final : public ISimpleRunVisor {
 public:
  TOperRunVisor(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent, TRunContext& Context);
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

}  // namespace zavek
