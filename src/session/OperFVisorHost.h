#pragma once
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "headers/ReadHeader.h"
#include "session/FailedBlocks.h"
#include "session/FileVisor.h"
#include "session/HeaderViews.h"
#include "session/RunLock.h"
#include "session/SharedOperationLog.h"

namespace zavek {

class TLoggerAgent;
class TMDEDataSetKO;
class TMDEOperation;
class TMDOMetadata;
class TRunContext;

// The file visor's host over the operation's first external data set: the
// format of its files, their headers read by the header reader, the
// findings through the agent, the operation's stop and the session's pause.
class TOperFVisorHost final : public IFVisorHost {
 public:
  // Run: a pipeline's host is shared by its reader and its savers. Context:
  // the run's parameters and services.
  TOperFVisorHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent, TRunLock::TKind Run,
                  TRunContext& Context);
  ~TOperFVisorHost() override;

  void FileSelected(int32_t FileIndex, TMDEFileInfo& File) override;
  TFVisorFormat FileFormat(TMDEFileInfo& File) override;
  TFVisorHeader ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode Found) override;
  void EncodingError(TMDEFileInfo& File) override;
  bool EmptyFile(TMDEFileInfo& File) override;
  std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder) override;
  void ExtractFailed(TMDEFileInfo& File) override;
  void BreakSession() override;
  bool SpaceToExtract(TMDEFileInfo& File) override;
  void ReleaseHeldFindings() override;
  void ReleaseFileFindings(int32_t FileIndex) override;
  bool StopExec() override;
  // The header's service-tag findings counted for the file, then merged.
  void MergeHeaderFindings(TMDEFileInfo& File);
  // Writes the entries held back for the files up to FileIndex, in their
  // order.
  void ReleaseHeld(int32_t FileIndex);
  // Registers the empty file under the operation's kind of data as it
  // stands (RegisterEmptyFile), its counts merged.
  bool RegisterEmptyOne(TMDEFileInfo& File);
  void WaitWhilePaused() override;
  void AttachVisor(TOperThreadFVisor& Visor) override { fVisor = &Visor; }
  // An XML file's header is looked for behind its data too: in a batch run
  // when the run parameters or the CFG's operation modes ask for it, else
  // when the current project's modes do.
  bool ReadsHeaderTail() const;

  TMDEDataSetKO& DataSetKO() const { return fKO; }
  TRunContext& Context() const { return fContext; }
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
  TRunContext& fContext;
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
  // The empty files a pipeline cut, registered in their turn of the save,
  // by file index in file order.
  std::deque<std::pair<int32_t, TMDEFileInfo*>> fHeldEmpty;
  std::thread::id fMainThread = std::this_thread::get_id();
};

}  // namespace zavek
