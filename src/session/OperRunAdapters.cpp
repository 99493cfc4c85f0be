#include "session/OperRunAdapters.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/MessageQueue.h"
#include "project/base/Exceptions.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "session/SessionWrap.h"

namespace zavek {

namespace {

// A catalogue text with its one "%s" filled (the texts are data, never a
// format of their own).
std::string FillVariant(const std::string& text, const std::string& value) {
  const size_t p = text.find("%s");
  return p == std::string::npos ? text : text.substr(0, p) + value + text.substr(p + 2);
}

TMDEDataSetKO& MainKO(TMDEOperation& op) {
  TMDEDataSetsKO& kos = op.DataSetsKO();
  if (kos.Count() == 0) throw Exception("У операции нет предоставляемых наборов данных.");
  return *kos.Items(0);
}

const TMDOFileSetting* FileSettingOf(const TMDEDataSetKO& ko) {
  return ko.DataSetKO() ? ko.DataSetKO()->FileSetting : nullptr;
}

}  // namespace

// ---- Header views

THeaderDataSetKOView::THeaderDataSetKOView(TMDEDataSetKO& KO) : fKO(KO) {
  const TMDODatasetKO* model = KO.DataSetKO();
  if (!model) return;
  for (int32_t i = 0; i < model->Fields().Count(); ++i) {
    const TMDODatasetKOField& f = *model->Fields().Items(i);
    THeaderFieldDescr d;
    d.Id = f.Id;
    d.Name = f.Name;
    d.TypeField = f.TypeField;
    d.WidthRec = f.WidthRec;
    d.Note = f.FieldNote;
    d.Virtual = !f.Id.empty() && f.Id[0] == '$';
    fFields.push_back(std::move(d));
  }
}

int32_t THeaderDataSetKOView::FieldCount() const { return fKO.FieldCount(); }
int32_t THeaderDataSetKOView::DBFFieldCount() const { return fKO.DBFFieldCount(); }
int32_t THeaderDataSetKOView::DBFFieldLen(int32_t Index) const { return fKO.DBFFieldLen(Index); }
enumPageCode THeaderDataSetKOView::DeclaredPageCode() const { return fKO.DeclaredPageCode(); }
TLogger2File* THeaderDataSetKOView::ServiceTagWriter() { return fKO.ServiceTagWriter(); }
void THeaderDataSetKOView::AddProcessedFileSize(int64_t Size) { fKO.AddProcessedFileSize(Size); }
std::string THeaderDataSetKOView::DelimFields() const { return fKO.DelimFields; }
std::string THeaderDataSetKOView::DelimRecords() const { return fKO.DelimRecords; }
int32_t THeaderDataSetKOView::SkeepHeaderRows() const { return fKO.SkeepHeaderRows; }
int32_t THeaderDataSetKOView::HeaderRowPos() const { return fKO.HeaderRowPos; }

std::vector<std::string> THeaderDataSetKOView::CalendarFormats(enumTypeField Type) const {
  const TMDOFileSetting* fs = FileSettingOf(fKO);
  if (!fs) return {};
  switch (Type) {
    case tfDATE: return fs->DateFormatA;
    case tfTIME: return fs->TimeFormatA;
    case tfDATETIME: return fs->DtTmFormatA;
    default: return {};
  }
}

void THeaderDataSetKOView::FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) {
  fKO.FieldsUsed.clear();
  fKO.DBFFieldLens.clear();
  for (const TDBFUsedField& c : Columns) {
    fKO.DBFFieldLens.push_back(c.MaxSize);
    const bool described = c.DescrIndex >= 0 && c.DescrIndex < fKO.Fields.Count();
    fKO.FieldsUsed.push_back(described ? fKO.Fields.Items(c.DescrIndex) : nullptr);
  }
}

enumTypeOperationData THeaderOperationView::fTypeOperationDataMax() const { return fOp.fTypeOperationDataMax(); }
enumTypeOperation THeaderOperationView::TypeOperation() const { return fOp.TypeOperation(); }
void THeaderOperationView::SetRowStateDSKO(enumRowState State) { fOp.SetRowStateDSKO(State); }
bool THeaderOperationView::IsThreadMode() const { return fOp.IsThreadMode(); }
int64_t& THeaderOperationView::FDepRecsInLog() { return fOp.FDepRecsInLog(); }
void THeaderOperationView::TypeOperationDataDowngrade() { fOp.TypeOperationDataDowngrade(); }

// ---- Visor host

TOperFVisorHost::TOperFVisorHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent)
    : fOp(Operation),
      fMetadata(Metadata),
      fAgent(Agent),
      fKO(MainKO(Operation)),
      fKOView(fKO),
      fOpView(Operation) {
  fSessionInfo.FNeedFillSessionInfoByXML = Metadata.SessionInfo().NeedFillSessionInfoByXML;
  fHeader = std::make_unique<TFReadHeader>(&fSessionInfo, &fOpView, &fKOView, &Agent);
}

TOperFVisorHost::~TOperFVisorHost() = default;

void TOperFVisorHost::FileSelected(int32_t FileIndex, TMDEFileInfo& File) {
  fKO.SetFileIndex(FileIndex);
  fKO.SetHdrFileIndex(FileIndex);
  fKOView.SetHeaderFile(&File);
  fHeaderLen = -1;
}

TFVisorFormat TOperFVisorHost::FileFormat(TMDEFileInfo& File) {
  TFVisorFormat f;
  f.Fmt = File.Attrs()->FileFmt();
  f.RowDelim = fKO.DelimRecords;
  if (const TMDOFileSetting* fs = FileSettingOf(fKO)) {
    f.RowTagName = fs->RowTagName;
    f.TableTagName = fs->TableTagName();
  }
  f.DeclaredPage = fKO.PageCode;
  return f;
}

TFVisorHeader TOperFVisorHost::ReadFileHeader(TOperThreadBlockDescriptor& Block, enumPageCode Found) {
  TFVisorHeader h;
  TMDEFileInfo* file = Block.FileInfo();
  if (!file) return h;
  try {
    IParserAgent& agent = fAgent;
    const enumPageCode declared = fKO.PageCode;
    if (declared != pcNONE && declared != pcUNKNOWN && declared != Found) {
      const TReservedError& r = fAgent.FReservedErrors[errCODE_PAGE_MISMATCH];
      std::string text = r.TextVariants[0].Text;
      text = FillVariant(FillVariant(text, std::string(enumPageCodeInfos[declared].Note)),
                         std::string(enumPageCodeInfos[Found].Note));
      agent.AddError_KO(&fOp, &fKO, errCODE_PAGE_MISMATCH, llDECISION_MAKING, empNesootv, false, 0, text);
      ++fAgent.FDSKORowShowCount;
    }
    fHeader->Reset();
    fKOView.SetHeaderFile(file);
    fHeader->SetBlockDescr(&Block);
    const enumFormatFile fmt = Block.FileFmt();
    const TMDOFileSetting* fs = FileSettingOf(fKO);
    const THeaderFileSetting setting{fs ? fs->TableTagName() : std::string(), fs ? fs->RowTagName : std::string()};
    TMDEFileInfoHDR& hdr = file->FileInfoHDR();
    bool read = false;
    if (fmt == ffTXT || fmt == ffDBF || fmt == ffXML)
      read = fHeader->ReadHeader(Block.BuffIn(), Block.BuffLen(), fmt, file->Attrs()->FullName(), &setting, &hdr,
                                 Found);
    h.Position = fHeader->FPosition;
    h.StateNL = fHeader->FStateNL;
    if (fmt == ffXML) {
      h.Valid = hdr.HeaderIsValid();
      h.Empty = hdr.HeaderIsEmpty();
    } else {
      h.Valid = read;
      h.Empty = !read;
    }
    if (fmt == ffDBF) h.DBFRecordLen = fHeader->DBFHeader().Header().RecordSize;
    fHeaderLen = read ? h.Position : -1;
  } catch (...) {
    if (fAgent.FLogger2) fAgent.FLogger2->AgentGetInfo(fAgent, true);
    WrapUnless<EZavekException, EExceptionSkipBlock, EHeaderException>("Сбой чтения заголовка очередного файла.");
  }
  if (fAgent.FLogger2) fAgent.FLogger2->AgentGetInfo(fAgent, true);
  return h;
}

void TOperFVisorHost::EncodingError(TMDEFileInfo& File) {
  IParserAgent& agent = fAgent;
  const TReservedError& r = fAgent.FReservedErrors[errDSKO_CODING_DEFINITION_ERROR];
  agent.AddError_KO(&fOp, &fKO, errDSKO_CODING_DEFINITION_ERROR, llDECISION_MAKING, empNesootvS, false, 1,
                    FillVariant(r.TextVariants[0].Text, File.Attrs()->FullName()));
  ++fAgent.FDSKORowShowCount;
}

bool TOperFVisorHost::StopExec() { return fOp.StopExec() || fMetadata.SessionParams().BreakRead; }

void TOperFVisorHost::WaitWhilePaused() {
  TMDOSessionParams& sp = fMetadata.SessionParams();
  TMessageQueue* queue = SessionServices().MainQueue;
  while (sp.Paused() && !sp.BreakRead && queue && !queue->IsStopped())
    queue->ProcessMessagesFor(TMessageQueue::WaitStep);
}

// ---- Record bookkeeping

void TAgentRecordBookkeeping::FlushGreyBuffersIfNeed(TMDEDataSet& DS, TMDEDataSetKO& KO, int64_t RowNumber) {
  ILoggerOperation* op = fAgent.FOPI;
  if (!op) return;
  ILoggerDataSet* ds = op->DataSetViewOf(&DS);
  if (!ds) return;
  ILoggerDataSetKO* ko = op->DataSetKOViewOf(&KO);
  fAgent.FlushGreyBuffersIfNeed(*ds, RowNumber, ds->BuffWriteLog(), ko ? ko->BuffWriteLogKO() : nullptr,
                                ko ? ko->BuffWriteLogST() : nullptr);
}

void TAgentRecordBookkeeping::AddKORowShown(TMDEDataSet&) { ++fAgent.FDSKORowShowCount; }

// ---- Parser

TOperRunParser::TOperRunParser(TMDOMetadata& Metadata) : fParser(&Metadata) {
  fProcess.FieldControl = &fValues;
  fParser.RecordProcess = &fProcess;
}

TOperRunParser::~TOperRunParser() {
  try {
    OperReset();
  } catch (...) {
  }
}

void TOperRunParser::Init(TMDEOperation& Operation, TLoggerAgent& Agent, TOperThreadBlockDescriptor& Descriptor) {
  fBookkeeping = std::make_unique<TAgentRecordBookkeeping>(Agent);
  fProcess.Bookkeeping = fBookkeeping.get();
  fDescriptor = &Descriptor;
  fParser.SetBlockDscr(&Descriptor);
  if (TMDOMetadata* md = Operation.Metadata()) fParser.SessionShow = md->SessionParams().FSessionShow().get();
  fParser.Init(&Operation, &MainKO(Operation), &Agent, true);
  fParser.OperPrep();
  fPrepared = true;
}

void TOperRunParser::AttachRun(TFReadHeader* Header, TFailedBlockFileWriter* Writer) {
  fHeader = Header;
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

void TOperRunParser::ExecuteBlock(const char* Buff, int32_t Len, int64_t Offset, bool IsLast) {
  int32_t pos = 0;
  fParser.ExecuteBlock(Buff, Len, pos, Offset, IsLast);
}

void TOperRunParser::OperReset() {
  if (!fPrepared) return;
  fPrepared = false;
  fParser.OperReset();
  fParser.Reset();
}

// ---- 605 sink

std::string TAgent605Sink::DataFileName() { return fFile.Attrs()->FullName(); }

bool TAgent605Sink::HeaderIsValid() {
  const TMDEFileInfoHDR& h = fFile.FileInfoHDR();
  return !h.HeaderIsEmpty() && h.HeaderIsValid();
}

void TAgent605Sink::Register605(const std::string& Message, int64_t RowNumber, const TParams605Keeper& Keeper) {
  ILoggerOperation* op = fAgent.FOPI;
  fAgent.AddError_KO(op, op ? op->DSKOI_A() : nullptr, errDSKO_SIGNIFICANT_FORMAT_VIOLATION, llDECISION_MAKING,
                     empNesootvS, false, RowNumber, Utf8ToCp1251(Message), {}, {}, {}, nullptr, &Keeper);
}

void TAgent605Sink::FlushKOLogWriter() {
  ILoggerOperation* op = fAgent.FOPI;
  ILoggerDataSetKO* ko = op ? op->DSKOI_A() : nullptr;
  if (ko && ko->BuffWriteLogKO()) ko->BuffWriteLogKO()->FlushBuffer(true);
}

void TAgent605Sink::SetCanMergeAgents(bool Value) { fLogger.SetCanGetInfo(Value); }

// The manager calls this while it holds merging back for itself.
void TAgent605Sink::MergeAgent() { fLogger.AgentGetInfoHoldingPermission(fAgent, true); }

// ---- Visor of the single-threaded run

TOperRunVisor::TOperRunVisor(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent)
    : fAgent(Agent), fHost(Operation, Metadata, Agent) {
  fVisor = std::make_unique<TOperThreadFVisor>(fHost.DataSetKO().Files, fHost);
}

TOperRunVisor::~TOperRunVisor() = default;

void TOperRunVisor::Open() { fVisor->Open(); }

bool TOperRunVisor::GetBlock(TOperThreadBlockDescriptor& Descriptor) {
  if (!fVisor->HasInfo() && !fVisor->HasNextInfo()) return false;
  // A last block whose tail was rejected still ends the file for the
  // parser; its rejected part went to the writer.
  return fVisor->GetBlock(Descriptor, fWriter) || Descriptor.IsLast;
}

void TOperRunVisor::BlockDone(TOperThreadBlockDescriptor& Descriptor) {
  TMDEFileInfo* file = Descriptor.FileInfo();
  if (!file) return;
  const std::string name = file->Attrs()->FullName();
  const int32_t block = static_cast<int32_t>(Descriptor.BlockNum);
  TFailedManager& man = fVisor->FailedMan();
  man.AddGoodBlock(Descriptor.LastGoodRecId, name, block);
  if (fWriter.GetBadBlockEntry()) {
    man.AddBadBlock(fWriter, name, block, Descriptor.FileIndex());
    fWriter.ClearRec();
  }
  if (!fWriter.CloseFile(false)) man.AddFileInfo(fWriter, block);
}

void TOperRunVisor::FileDone(TMDEFileInfo& File) {
  if (!fWriter.CloseFile(false)) fVisor->FailedMan().AddFileInfo(fWriter, fWriter.NumBlock);
  if (!fAgent.FLogger2) return;
  TAgent605Sink sink(fAgent, *fAgent.FLogger2, File, fHost.DataSetKO().Fields.Count());
  fVisor->FailedMan().AddErrorToLog(sink);
  fVisor->FailedMan().Concat(File.Attrs()->FullName());
}

void InstallOperRunParts(TSimpleRunParts& Parts) {
  Parts.ParserNew = [](TMDOMetadata& md) { return std::make_unique<TOperRunParser>(md); };
  Parts.VisorNew = [](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent) {
    return std::make_unique<TOperRunVisor>(op, md, agent);
  };
}

}  // namespace zavek
