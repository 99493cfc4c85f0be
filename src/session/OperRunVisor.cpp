#include "session/OperRunVisor.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "datafiles/BufferLibrary.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDETable.h"
#include "session/BlockStartRecords.h"
#include "session/FormatViolations.h"
#include "session/HeaderVars.h"
#include "session/RejectedFragmentLog.h"
#include "session/RunContext.h"
#include "session/ServiceTags.h"

namespace zavek {

TOperRunVisor::TOperRunVisor(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent,
                             TRunContext& Context)
    : fAgent(Agent),
      fHost(Operation, Metadata, Agent, TRunLock::SingleThread, Context),
      fWriter(Context.Folders().SessionPath()) {
  fVisor = std::make_unique<TOperThreadFVisor>(fHost.DataSetKO().Files, fHost, Context.Folders().Temp());
  // The tables take their rows block by block, as the pipeline's save gives
  // them, so that both runs number the blocks alike.
  TMDEDataSets& dss = Operation.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) dss.Items(i)->Tables().SetHoldRows(true);
}

TOperRunVisor::~TOperRunVisor() {
  TMDEDataSets& dss = fHost.Operation().DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) {
    dss.Items(i)->Tables().DropHeldRows();
    dss.Items(i)->Tables().SetHoldRows(false);
  }
}

void TOperRunVisor::StoreTableRows() {
  TMDEDataSets& dss = fHost.Operation().DataSets();
  bool any = false;
  for (int32_t i = 0; i < dss.Count() && !any; ++i)
    for (const auto& t : dss.Items(i)->Tables()) any = any || t->HasHeldRows();
  if (!any) return;
  const int32_t order = fHost.NextTableBlock();
  for (int32_t i = 0; i < dss.Count(); ++i) dss.Items(i)->Tables().StoreHeldRows(order);
}

void TOperRunVisor::Open() { fVisor->Open(); }

bool TOperRunVisor::GetBlock(TOperThreadBlockDescriptor& Descriptor) {
  if (!fVisor->HasInfo() && !fVisor->HasNextInfo()) return false;
  // A last block whose tail was rejected still ends the file for the
  // parser; its rejected part went to the writer.
  return fVisor->GetBlock(Descriptor, fWriter) || Descriptor.IsLast;
}

void TOperRunVisor::BlockStart(TOperThreadBlockDescriptor& Descriptor) {
  TMDEFileInfo* file = Descriptor.FileInfo();
  if (!file || !fAgent.Logger2()) return;
  // The data sets count their saved rows over the whole run: only the rows
  // of the file start with the block.
  TBlockStartRecords start(*fAgent.Logger2(), fAgent.OPI(), Descriptor.FileIndex(), file->FileInfoHDR());
  TMDEDataSets& dss = fHost.Operation().DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i)
    if (dss.Items(i)->BuffWriteLog) start.DataSet(i, *dss.Items(i), 0);
  start.ExternalSet(0);
  // The file's header values are the header variables of its records.
  if (Descriptor.IsFirst) start.HeaderVars(file->Attrs()->FileName(), PrepareHeaderVARS(fHost.Operation(), *file));
  // What the block's start wrote belongs to no record: the block's first
  // record counts as shown only for what it writes itself.
  for (int32_t i = 0; i < dss.Count(); ++i)
    if (TBufferWriter* w = dss.Items(i)->BuffWriteLog) w->PositionBlockFix();
  for (const auto& ko : fHost.Operation().DataSetsKO())
    if (ko->BuffWriteLogKO) ko->BuffWriteLogKO->PositionBlockFix();
  // The block's service-tag findings go straight to the file's log.
  fHost.DataSetKO().BuffWriteLogST = file->Log2FileST;
  const TMDEFileInfoHDR& h = file->FileInfoHDR();
  fControl = nullptr;
  fST = std::make_unique<TServiceTagBlock>(*fAgent.Logger2(), fAgent.OPI(), *file, Descriptor.FileFmt() == ffXML,
                                           h.FRowCount, h.FRowCountNL + Descriptor.BadBlocksLinesCount);
}

void TOperRunVisor::BlockDone(TOperThreadBlockDescriptor& Descriptor, int64_t Records, int64_t Lines) {
  StoreTableRows();
  TMDEFileInfo* file = Descriptor.FileInfo();
  if (!file) return;
  const std::string name = file->Attrs()->FullName();
  const int32_t block = static_cast<int32_t>(Descriptor.BlockNum);
  TFailedManager& man = fVisor->FailedMan();
  if (fAgent.Logger2()) {
    TMDEFileInfoHDR& h = file->FileInfoHDR();
    RegisterRejectedRecord(fAgent, fHost.Operation(), Descriptor, h.FRowCount,
                           h.FRowCountNL + Descriptor.BadBlocksLinesCount);
    man.AddBlockRows(name, block,
                     CountFileBlock(*fAgent.Logger2(), h, Descriptor.FileFmt() == ffXML,
                                    Descriptor.BadBlocksLinesCount, Lines, Records));
    if (fST) {
      const bool logged = ServiceTagBuffer(*file) != nullptr;
      fST->Parsed(fControl, h.FRowCount, Descriptor.IsLast);
      fST->Finish(fAgent, nullptr, Descriptor.IsLast);
      fST.reset();
      // The file's counters took what the agent registered: merged now, it
      // is not counted again with the next block.
      if (logged) fAgent.Logger2()->AgentGetInfo(fAgent, true);
    }
  }
  man.AddGoodBlock(Descriptor.LastGoodRecId, name, block);
  if (fWriter.GetBadBlockEntry()) {
    man.AddBadBlock(fWriter, name, block, Descriptor.FileIndex());
    fWriter.ClearRec();
  }
  if (!fWriter.CloseFile(false)) man.AddFileInfo(fWriter, block);
}

int64_t TOperRunVisor::BlockFailed(TOperThreadBlockDescriptor& Descriptor, int64_t Records) {
  TMDEFileInfo* file = Descriptor.FileInfo();
  if (!file || !fAgent.Logger2()) return 0;
  TMDEFileInfoHDR& h = file->FileInfoHDR();
  const int64_t before = h.FRowCount;
  CountBlockRows(*fAgent.Logger2(), h, Records);
  return before;
}

void TOperRunVisor::CloseFileLogs(TMDEFileInfo& File) {
  fST.reset();
  CloseServiceTagLog(File);
  fHost.DataSetKO().BuffWriteLogST = nullptr;
  if (!fWriter.CloseFile(false)) fVisor->FailedMan().AddFileInfo(fWriter, fWriter.NumBlock);
}

void TOperRunVisor::FileDone(TMDEFileInfo& File) {
  StoreTableRows();
  CloseFileLogs(File);
  if (!fAgent.Logger2()) return;
  TAgentRejectedFragmentLog sink(fAgent, *fAgent.Logger2(), File, fHost.DataSetKO().Fields.Count());
  fVisor->FailedMan().AddErrorToLog(sink);
  fVisor->FailedMan().Concat(File.Attrs()->FullName());
}

void TOperRunVisor::FileBroken(TMDEFileInfo& File) {
  CloseFileLogs(File);
  // A member extracted from an archive for the file goes with its folder;
  // the delivered file itself is never touched.
  fVisor->Close();
}

}  // namespace zavek
