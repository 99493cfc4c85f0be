#include "session/OperRunParser.h"

#include <algorithm>

#include "logging/LoggerAgent.h"
#include "logging/LoggerRunViews.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "parsing/ControlTag.h"
#include "platform/ProgramLog.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "session/MainDataSetKO.h"

namespace zavek {

void TAgentRecordBookkeeping::FlushGreyBuffersIfNeed(TMDEDataSet& DS, TMDEDataSetKO& KO, int64_t RowNumber) {
  // A record that left nothing behind (most records) needs none of the
  // views below.
  if (!fAgent.GreyPending(RowNumber)) return;
  ILoggerOperation* op = fAgent.OPI();
  if (!op) return;
  ILoggerDataSet* ds = op->DataSetViewOf(&DS);
  if (!ds) return;
  ILoggerDataSetKO* ko = op->DataSetKOViewOf(&KO);
  fAgent.FlushGreyBuffersIfNeed(*ds, RowNumber, ds->BuffWriteLog(), ko ? ko->BuffWriteLogKO() : nullptr,
                                ko ? ko->BuffWriteLogST() : nullptr);
}

void TAgentRecordBookkeeping::AddKORowShown(TMDEDataSet&) { fAgent.KORowShown(); }

TOperRunParser::TOperRunParser(TMDOMetadata& Metadata) : fParser(&Metadata) {
  fProcess.FieldControl = &fValues;
  fParser.RecordProcess = &fProcess;
}

TOperRunParser::~TOperRunParser() {
  try {
    OperReset();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TOperRunParser.OperReset().");
  }
}

void TOperRunParser::Init(TMDEOperation& Operation, TLoggerAgent& Agent, TOperThreadBlockDescriptor& Descriptor) {
  InitOwn(Operation, Agent, Descriptor);
  InitShared();
}

void TOperRunParser::InitOwn(TMDEOperation& Operation, TLoggerAgent& Agent, TOperThreadBlockDescriptor& Descriptor) {
  fBookkeeping = std::make_unique<TAgentRecordBookkeeping>(Agent);
  fProcess.Bookkeeping = fBookkeeping.get();
  fDescriptor = &Descriptor;
  fParser.SetBlockDscr(&Descriptor);
  if (TMDOMetadata* md = Operation.Metadata()) fParser.SessionShow = md->SessionParams().FSessionShow().get();
  fParser.Init(&Operation, &MainKO(Operation), &Agent, true);
  fParser.MakeConverter();
}

void TOperRunParser::Rebind(TOperThreadBlockDescriptor& Descriptor) {
  fDescriptor = &Descriptor;
  fParser.SetBlockDscr(&Descriptor);
}

void TOperRunParser::InitShared() {
  fParser.OperPrep();
  fPrepared = true;
}

void TOperRunParser::AttachRun(TFReadHeader* Header, TFailedBlockFileWriter* Writer) {
  fHeader = Header;
  fRejected = Writer;
  fParser.fFailedXMLBlockWriter = Writer;
}

void TOperRunParser::Attach(ISimpleRunVisor& Visor) { AttachRun(Visor.HeaderReader(), Visor.FailedWriter()); }

void TOperRunParser::FirstBlock(int64_t HeaderLen) {
  const int64_t offset = fDescriptor ? fDescriptor->BlckOff : 0;
  if (HeaderLen >= 0 && fHeader) fHeader->SetParserFromHeader(fParser);
  // The visor cuts the header off the first block; a header left in the
  // block (a text file that is nothing but its header) is skipped as rows.
  fParser.FFileOffset = offset;
  if (fParser.Format() == ffTXT) {
    TMDEDataSetKO* ko = fParser.DataSetKO();
    const bool headerInBlock = HeaderLen >= 0 && offset == 0 && ko && ko->HeaderRowPos >= 1;
    fParser.SetHdrRowsCntTXT(headerInBlock ? 1 : 0);
  }
}

std::string TOperRunParser::FileFields(TMDEFileInfo& File) {
  TMDEDataSetKO* ko = fParser.DataSetKO();
  TMDODatasetKO* model = ko ? ko->DataSetKO() : nullptr;
  if (!model) return {};
  model->CalcExprFields(&File);
  // Only a mapped or calculated field changes its kind or mapping with the
  // file; without one the lists stay as they were built.
  if (ko->HasMappedOrCalcFields) fParser.InitXMLNodeList();
  return model->GetBadMappingText();
}

void TOperRunParser::SetFileOffset(int64_t Offset) {
  fParser.FFileOffset = Offset;
  if (fParser.Format() == ffXML) fParser.FStateNL = stnlNot;
  // A worker's parser may never have read this file's first block: it takes
  // the structure of the file from the header read there, a text file's
  // column order included.
  const bool structured = fParser.Format() == ffTXT || fParser.Format() == ffDBF;
  if (structured && fHeader && fHeader->FHeaderReaded) fHeader->SetParserFromHeader(fParser);
  // The parser counts a DBF block's records from 1 and stops at the count
  // it knows: the records the header states less those before the block,
  // which starts on a record's boundary.
  if (fParser.Format() == ffDBF && fHeader && fHeader->FHeaderReaded) {
    const TDBFHeader& h = fHeader->DBFHeader().Header();
    const int64_t before = h.RecordSize > 0 ? std::max<int64_t>(0, Offset - h.HeaderSize) / h.RecordSize : 0;
    fParser.SetDBFInfo(std::max<int64_t>(0, int64_t{h.RecordsCount} - before), h.RecordSize, h.LanguageDriver,
                       std::min<int64_t>(before, h.RecordsCount));
  }
}

void TOperRunParser::ExecuteBlock(const char* Buff, int32_t Len, int64_t Offset, bool IsLast) {
  int32_t pos = 0;
  fParser.ExecuteBlock(Buff, Len, pos, Offset, IsLast);
  // The end the visor cut off the file's last block is a bad fragment like
  // those the parser skips: it starts behind the block's last good record
  // (unknown when the block read none) and runs to the end of the file, so
  // the file's 605 finding says where the data stopped.
  if (fDescriptor && fDescriptor->RejectedTail && fRejected) {
    const int64_t last = fDescriptor->LastGoodRecId;
    fRejected->SetStartRecId(BlockLines(), BlockRecords(), last > 0 ? last + 1 : -1);
  }
}

int64_t TOperRunParser::BlockLines() const {
  const TMDControlTag* tag = fParser.Format() == ffXML ? fParser.RecXMLControl() : nullptr;
  return tag ? tag->fCounterRowNum : 0;
}

TMDControlTag* TOperRunParser::XMLControl() { return fParser.Format() == ffXML ? fParser.RecXMLControl() : nullptr; }

int64_t TOperRunParser::TakeJoinRows() {
  // A reader's counter runs on over the operation: each record it read is
  // counted once, after the block that read it.
  int64_t rows = 0;
  for (const auto& entry : fParser.BReaders()) {
    if (!entry || !entry->Reader) continue;
    if (entry->IndexInfo && entry->IndexInfo->PDataSetKOInfo) rows += entry->Reader->FRowCounter;
    entry->Reader->FRowCounter = 0;
  }
  return rows;
}

void TOperRunParser::OperReset() {
  if (!fPrepared) return;
  fPrepared = false;
  fParser.OperReset();
  fParser.Reset();
}

}  // namespace zavek
