#include "session/OperRunAdapters.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <mutex>
#include <thread>
#include <utility>

#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerDelimiters.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerRunViews.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "parsing/ControlTag.h"
#include "parsing/buffers/BufferLibrary.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "project/base/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "runtime/MDERules.h"
#include "runtime/MDETable.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "services/StatusedEvent.h"
#include "session/ArchiveMember.h"
#include "session/DBBlockWriter.h"
#include "session/MTEParams.h"
#include "session/Pipeline.h"
#include "session/SessionWrap.h"

namespace zavek {

namespace {

// A catalogue text with its one "%s" filled (the texts are data, never a
// format of their own).
std::string FillVariant(const std::string& text, const std::string& value) {
  const size_t p = text.find("%s");
  return p == std::string::npos ? text : text.substr(0, p) + value + text.substr(p + 2);
}

// The same with the "%s" of the text filled in turn; a value's own "%s"
// stays as it is.
std::string FillVariants(const std::string& text, std::initializer_list<std::string> values) {
  std::string out;
  size_t from = 0;
  for (const std::string& v : values) {
    const size_t p = text.find("%s", from);
    if (p == std::string::npos) break;
    out.append(text, from, p - from).append(v);
    from = p + 2;
  }
  return out.append(text, from, std::string::npos);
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

IParserDataSetKO* THeaderDataSetKOView::FindingsOwner() { return &fKO; }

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
IParserOperation* THeaderOperationView::FindingsOwner() { return &fOp; }

// ---- Shared logger record

TSharedOperationLog::TSharedOperationLog(TLoggerAgent& Agent, TMDEOperation& Operation) : fAgent(Agent) {
  auto* shared = dynamic_cast<TLoggerOperationView*>(Agent.FOPI);
  if (!shared || &shared->RunTime() == &Operation) return;
  fShared = shared;
  fOwn = std::make_unique<TLoggerOperationView>(Operation);
  // The external sets' writers, file codes and per-file logger files.
  for (int32_t i = 0; i < fOwn->DataSetKOCount() && i < shared->DataSetKOCount(); ++i) {
    ILoggerDataSetKO& mine = *fOwn->DataSetKO(i);
    ILoggerDataSetKO& theirs = *shared->DataSetKO(i);
    if (mine.Id() != theirs.Id()) continue;
    fLentKO.emplace_back(&fOwn->DataSetKOView(i)->RunTime(), mine.BuffWriteLogKO());
    mine.BuffWriteLogKO() = theirs.BuffWriteLogKO();
    std::vector<TLoggerKOFile>& files = mine.Files();
    const std::vector<TLoggerKOFile>& known = theirs.Files();
    for (size_t f = 0; f < files.size() && f < known.size(); ++f) {
      if (files[f].NameFull != known[f].NameFull) continue;
      files[f].FileNameCode = known[f].FileNameCode;
      files[f].Log2FileST = known[f].Log2FileST;
      files[f].Log2FileXSD = known[f].Log2FileXSD;
    }
  }
  for (int32_t i = 0; i < fOwn->DataSetCount() && i < shared->DataSetCount(); ++i) {
    TMDEDataSet& ds = fOwn->DataSetView(i)->RunTime();
    ILoggerDataSet& theirs = *shared->DataSet(i);
    if (ds.BuffWriteLog || !theirs.BuffWriteLog() || fOwn->DataSet(i)->IdMDEDS() != theirs.IdMDEDS()) continue;
    ds.BuffWriteLog = theirs.BuffWriteLog();
    fLent.push_back(&ds);
  }
  fOwn->ToRunTime();
  fSavedValues = Agent.DSValues;
  Agent.DSValues = fOwn->DSValues();
  Agent.FOPI = fOwn.get();
  if (Agent.FLogger2 && Agent.FLogger2->LAgent_Row && Agent.FLogger2->LAgent_Row->FOPI == shared) {
    fRowAgent = Agent.FLogger2->LAgent_Row;
    fRowAgent->FOPI = fOwn.get();
  }
}

TSharedOperationLog::~TSharedOperationLog() {
  if (!fOwn) return;
  // The data-set counters went to the operation's own data sets as its
  // findings were filed; the writers it took go back.
  for (TMDEDataSet* ds : fLent) ds->BuffWriteLog = nullptr;
  for (auto& [ko, own] : fLentKO) ko->BuffWriteLogKO = own;
  if (fAgent.FOPI == fOwn.get()) {
    fAgent.FOPI = fShared;
    fAgent.DSValues = fSavedValues;
  }
  if (fRowAgent && fRowAgent->FOPI == fOwn.get()) fRowAgent->FOPI = fShared;
}

// ---- Visor host

TOperFVisorHost::TOperFVisorHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent)
    : fOp(Operation),
      fMetadata(Metadata),
      fAgent(Agent),
      fLogShare(Agent, Operation),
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
  // A pipeline cuts ahead of its blocks: a finding that stops the operation
  // here must leave the blocks cut before to be parsed and saved, so it
  // does not break the reading; the pipeline ends it once they are saved.
  struct THold {
    TLoggerAgent& Agent;
    bool Was;
    ~THold() { Agent.FHoldBreakRead = Was; }
  } hold{fAgent, fAgent.FHoldBreakRead};
  const bool piped = fOp.IsThreadMode();
  if (piped) fAgent.FHoldBreakRead = true;
  // The block saves of the pipeline write the main external set's logger
  // file too: one of them at a time.
  std::unique_lock<std::mutex> koLog(fKOLogLock, std::defer_lock);
  TBufferWriter* koWriter = nullptr;
  int32_t koFrom = 0;
  if (piped) {
    koLog.lock();
    ILoggerDataSetKO* main = fAgent.FOPI ? fAgent.FOPI->DSKOI_A() : nullptr;
    koWriter = main ? main->BuffWriteLogKO() : nullptr;
    koFrom = koWriter ? koWriter->FPosition : 0;
  }
  const auto holdFindings = [&] {
    if (!koWriter || koWriter->FPosition <= koFrom) return;
    fHeldKO.emplace_back(Block.FileIndex(),
                         std::string(koWriter->FBuffer + koFrom, static_cast<size_t>(koWriter->FPosition - koFrom)));
    koWriter->FPosition = koFrom;
  };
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
    // The header's service-tag findings go to the file's service-tag log.
    fKO.BuffWriteLogST = file->Log2FileST;
    fHeader->SetBlockDescr(&Block);
    const enumFormatFile fmt = Block.FileFmt();
    const TMDOFileSetting* fs = FileSettingOf(fKO);
    const THeaderFileSetting setting{fs ? fs->TableTagName() : std::string(), fs ? fs->RowTagName : std::string()};
    TMDEFileInfoHDR& hdr = file->FileInfoHDR();
    bool read = false;
    if (fmt == ffTXT || fmt == ffDBF || fmt == ffXML)
      read = fHeader->ReadHeader(Block.BuffIn(), Block.BuffLen(), fmt, file->Attrs()->FullName(), &setting, &hdr,
                                 Found, file->Attrs()->FileSize > 0 ? file->Attrs()->FileSize : -1);
    if (fmt == ffXML && fVisor && ReadsHeaderTail()) {
      TXMLHeaderReader& xml = fHeader->XMLHeader();
      if (fVisor->ReadTailForHeader(Block.TableDelim, Block.BuffLen(),
                                    [&](const char* p, int32_t n) { return xml.ReadEnd(p, n); }))
        fHeader->FCounterRowNum = static_cast<int32_t>(xml.Reader().fCounterRowNum);
    }
    if (fmt == ffXML) {
      // What the XML header reader found is the file's: whether a header was
      // read at all, and whether it is one the records can follow.
      hdr.FRowCountNL = fHeader->FCounterRowNum;
      hdr.FHeaderIsEmpty = !read && fHeader->FCounterRowNum == 0;
      hdr.SetHeaderIsValid(read && fHeader->XMLHeader().HeaderIsValid());
    }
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
  } catch (const EZavekException&) {
    // The header's findings belong behind the records of the blocks cut
    // before it, which are still being parsed: they are held back until
    // those are saved.
    holdFindings();
    MergeHeaderFindings(*file);
    throw;
  } catch (const EHeaderException&) {
    // The file is skipped; its findings likewise wait for the blocks before
    // it, and go out when the skipped file takes its turn in the save.
    holdFindings();
    MergeHeaderFindings(*file);
    throw;
  } catch (...) {
    MergeHeaderFindings(*file);
    WrapUnless<EZavekException, EExceptionSkipBlock, EHeaderException>("Сбой чтения заголовка очередного файла.");
  }
  // A finding that lets the file be read (a code page other than the
  // declared one) waits for the file's turn in the same way.
  holdFindings();
  MergeHeaderFindings(*file);
  // The blocks of a pipeline write their findings behind the header's.
  if (fOp.IsThreadMode()) {
    if (TBufferWriter* st = ServiceTagBuffer(*file)) st->FlushBuffer(true);
    fKO.BuffWriteLogST = nullptr;
  }
  return h;
}

void TOperFVisorHost::MergeHeaderFindings(TMDEFileInfo& File) {
  if (fAgent.FOPI && ServiceTagBuffer(File)) AddServiceTagCounts(File, fAgent, fAgent.FOPI->StatIndex());
  if (fAgent.FLogger2) fAgent.FLogger2->AgentGetInfo(fAgent, true);
}

void TOperFVisorHost::ReleaseHeld(int32_t FileIndex) {
  std::lock_guard<std::mutex> g(fKOLogLock);
  ILoggerDataSetKO* main = fAgent.FOPI ? fAgent.FOPI->DSKOI_A() : nullptr;
  TBufferWriter* w = main ? main->BuffWriteLogKO() : nullptr;
  for (; !fHeldKO.empty() && fHeldKO.front().first <= FileIndex; fHeldKO.pop_front()) {
    const std::string& held = fHeldKO.front().second;
    if (w && !held.empty()) {
      w->Write(held.data(), static_cast<int32_t>(held.size()));
      w->FlushBuffer(true);
    }
  }
}

void TOperFVisorHost::ReleaseHeldFindings() { ReleaseHeld(INT32_MAX); }

void TOperFVisorHost::ReleaseFileFindings(int32_t FileIndex) { ReleaseHeld(FileIndex); }

bool TOperFVisorHost::EmptyFile(TMDEFileInfo& File) {
  // The pipeline's reader registers through the session's agent, as a
  // header read does.
  std::unique_lock<std::mutex> koLog(fKOLogLock, std::defer_lock);
  if (fOp.IsThreadMode()) koLog.lock();
  if (!RegisterEmptyFile(fAgent, fOp.TypeOperationDataMax(), File)) return false;
  MergeHeaderFindings(File);
  return true;
}

std::string TOperFVisorHost::ExtractFile(TMDEFileInfo& File, const std::string& Folder) {
  return ExtractArchiveMember(File, Folder);
}

void TOperFVisorHost::ExtractFailed(TMDEFileInfo& File) {
  // The pipeline's reader registers through the session's agent, as a
  // header read does.
  std::unique_lock<std::mutex> koLog(fKOLogLock, std::defer_lock);
  if (fOp.IsThreadMode()) koLog.lock();
  // A file that cannot be had is a finding of the physical integrity, as a
  // missing one is, and the operation reads no further file.
  fOp.SetStopExec(true);
  TLogger2* logger = fAgent.FLogger2;
  if (logger) logger->AllFileAvailable = false;
  TLogger2OperInfo* loi = logger ? logger->LOIAct() : nullptr;
  if (!loi) return;
  const TMDEFileAttributes& a = *File.Attrs();
  const TReservedError& r = fAgent.FReservedErrors[errPHYSICAL_INTEGRITY_FILE_NOTACCESS];
  const bool onCarrier = fMetadata.SessionParams().StartMode == smAddCarrierByZAVEK;
  const std::string general = Utf8ToCp1251(r.TextVariants[onCarrier ? 0 : 4].Text);
  std::string where = r.TextVariants[1].Text;
  if (const size_t at = where.find("%d"); at != std::string::npos) where.replace(at, 2, "0");
  where = Utf8ToCp1251(FillVariants(where, {ExtractFilePath(a.ArchFullName), ""}));
  const std::string name = Utf8ToCp1251(a.FullName());
  fAgent.AddError_PI(loi->PLogWriteBuff_PI, errPHYSICAL_INTEGRITY_FILE_NOTACCESS, llDECISION_MAKING, empNesootvS,
                     false, name, a.IdStorage(), a.IdStorUnq(), general);
  fAgent.AddError_PI(loi->PLogWriteBuff_PI, errPHYSICAL_INTEGRITY_FILE_NOTACCESS, llDEVELOPER, empNesootvS, true,
                     name, a.IdStorage(), a.IdStorUnq(), where);
  logger->AgentGetInfo(fAgent, true);
}

void TOperFVisorHost::EncodingError(TMDEFileInfo& File) {
  IParserAgent& agent = fAgent;
  const TReservedError& r = fAgent.FReservedErrors[errDSKO_CODING_DEFINITION_ERROR];
  agent.AddError_KO(&fOp, &fKO, errDSKO_CODING_DEFINITION_ERROR, llDECISION_MAKING, empNesootvS, false, 1,
                    FillVariant(r.TextVariants[0].Text, File.Attrs()->FullName()));
  ++fAgent.FDSKORowShowCount;
}

bool TOperFVisorHost::ReadsHeaderTail() const {
  const TAppParams& p = GetAppParams();
  if (p.ExecAUTO) return p.ReadEndFileForHeader || fMetadata.OperationModes().FlagReadHeaderInEnd == frheSetOn;
  const std::function<bool()>& project = SessionServices().ReadHeaderEnd;
  return project && project();
}

bool TOperFVisorHost::StopExec() { return fOp.StopExec() || fMetadata.SessionParams().BreakRead; }

void TOperFVisorHost::WaitWhilePaused() {
  // The pipeline's reader thread cuts blocks too: only the main thread
  // serves its own queue while it waits.
  if (std::this_thread::get_id() != fMainThread) {
    SessionPauseEvent().Wait();
    return;
  }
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

namespace {

// The session's main external set as it stood at the start of a block: the
// block's boundary records carry the rows read before it, while the set
// itself may already be cut for a later file.
class TKOAtBlockStart final : public ILoggerDataSetKO {
 public:
  TKOAtBlockStart(ILoggerDataSetKO& KO, int32_t FileIndex, int64_t Row, int64_t RowNL) : fKO(KO) {
    fPos.FileIndex = FileIndex;
    fPos.RowNumber = Row;
    fPos.XMLRecIdRowNumbNL = RowNL;
  }
  const std::string& Id() const override { return fKO.Id(); }
  std::vector<TLoggerKOFile>& Files() override { return fKO.Files(); }
  const TLoggerKOPosition& Position() const override { return fPos; }
  TBufferWriter*& BuffWriteLogKO() override { return fKO.BuffWriteLogKO(); }
  TBufferWriter* BuffWriteLogST() const override { return fKO.BuffWriteLogST(); }
  const std::vector<std::string>& FieldIds() const override { return fKO.FieldIds(); }

 private:
  ILoggerDataSetKO& fKO;
  TLoggerKOPosition fPos;
};

// The session's operation with its main external set at a block's start.
class TOperAtBlockStart final : public ILoggerOperation {
 public:
  TOperAtBlockStart(ILoggerOperation& Op, ILoggerDataSetKO& KO) : fOp(Op), fKO(KO) {}
  const std::string& UniqueID() const override { return fOp.UniqueID(); }
  const std::string& OperID() const override { return fOp.OperID(); }
  int32_t Position() const override { return fOp.Position(); }
  enumTypeOperation TypeOperation() const override { return fOp.TypeOperation(); }
  enumTypeOperationData TypeOperationDataMax() const override { return fOp.TypeOperationDataMax(); }
  bool IndexingMode() const override { return fOp.IndexingMode(); }
  bool IndexBuilding() const override { return fOp.IndexBuilding(); }
  enumControlTehnologyStepKind ControlStep() const override { return fOp.ControlStep(); }
  void SetRowStateDSKO(enumRowState State) override { fOp.SetRowStateDSKO(State); }
  int32_t& StatIndex() override { return fOp.StatIndex(); }
  int32_t DataSetKOCount() const override { return fOp.DataSetKOCount(); }
  ILoggerDataSetKO* DataSetKO(int32_t Index) const override { return fOp.DataSetKO(Index); }
  ILoggerDataSetKO* DSKOI_A() const override { return &fKO; }
  int32_t DataSetCount() const override { return fOp.DataSetCount(); }
  ILoggerDataSet* DataSet(int32_t Index) const override { return fOp.DataSet(Index); }

 private:
  ILoggerOperation& fOp;
  ILoggerDataSetKO& fKO;
};

bool HoldsRows(const TBufferWriter* w) { return w && w->FPosition > 0; }

// A boundary record is the pipeline's own bookkeeping, not a finding: the
// statistics leave it out, so that they do not depend on how a file was cut.
void Uncount(TLoggerAgent& Agent, int32_t StatIdx, TReservedErrorKind Kind) {
  Agent.FStatInfo.Stat02InfoRecalc(StatIdx, Agent.FReservedErrors[Kind].StatIndex, empNONE, 1);
}

}  // namespace

class TBlockStartRecords::TAtStart {
 public:
  TAtStart(ILoggerOperation& Op, ILoggerDataSetKO& KO, int32_t FileIndex, const TMDEFileInfoHDR& H)
      : KO(KO, FileIndex, H.FRowCount, H.FRowCountNL), Op(Op, this->KO) {}
  TKOAtBlockStart KO;
  TOperAtBlockStart Op;
};

TBlockStartRecords::TBlockStartRecords(TLogger2& Logger, ILoggerOperation* View, int32_t FileIndex,
                                       const TMDEFileInfoHDR& H)
    : fLogger(Logger), fView(View), fH(H) {
  if (fView && fView->DSKOI_A() && fLogger.LAgent_Row)
    fAt = std::make_unique<TAtStart>(*fView, *fView->DSKOI_A(), FileIndex, H);
}

TBlockStartRecords::~TBlockStartRecords() = default;

void TBlockStartRecords::DataSet(int32_t Index, TMDEDataSet& DS, int64_t Saved) {
  if (!fAt || !DS.Context || Index >= fView->DataSetCount()) return;
  TLoggerAgent& row = *fLogger.LAgent_Row;
  TAgentOperationScope at(row, &fAt->Op);
  row.AddError_DS8(*fView->DataSet(Index), errDS_THREAD_BLOCK_ROW_NUMBER, llDECISION_MAKING, empNONE, false, Saved,
                   {}, {}, {}, nullptr, *DS.Context, -1);
  Uncount(row, DS.Context->StatIndex, errDS_THREAD_BLOCK_ROW_NUMBER);
}

void TBlockStartRecords::ExternalSet(int64_t BadLines) {
  if (!fAt) return;
  TLoggerAgent& row = *fLogger.LAgent_Row;
  TAgentOperationScope at(row, &fAt->Op);
  row.AddError_KO(&fAt->Op, &fAt->KO, errDSKO_THREAD_BLOCK_ROW_NUMBER, llDECISION_MAKING, empNONE, false,
                  fH.FRowCount, {}, {}, {}, {}, nullptr, nullptr);
  row.AddError_KO(&fAt->Op, &fAt->KO, errDSKO_THREAD_BLOCK_ROW_NUMBER_NL, llDECISION_MAKING, empNONE, false,
                  fH.FRowCountNL + BadLines, {}, {}, {}, {}, nullptr, nullptr);
  for (TReservedErrorKind k : {errDSKO_THREAD_BLOCK_ROW_NUMBER, errDSKO_THREAD_BLOCK_ROW_NUMBER_NL})
    Uncount(row, fAt->Op.StatIndex(), k);
}

void TBlockStartRecords::HeaderVars(const std::string& FileName, const std::string& Missing) {
  if (!fAt || Missing.empty()) return;
  TLoggerAgent& row = *fLogger.LAgent_Row;
  TAgentOperationScope at(row, &fAt->Op);
  const TReservedError& r = row.FReservedErrors[errDSKO_HEADER_VARS_ERROR];
  const std::string text = Utf8ToCp1251(FillVariants(r.TextVariants[0].Text, {FileName, Missing}));
  row.AddError_KO(&fAt->Op, &fAt->KO, errDSKO_HEADER_VARS_ERROR, llDECISION_MAKING, empNesootv, false, -1, text, {},
                  {}, {}, nullptr, nullptr);
  // A finding, unlike the boundary records: the statistics count it.
  fLogger.AgentGetInfo(row, true);
  LogMsg(StrFormat("В конфигурационом файле найдены неизвестные переменные %s. При работе Пи-кода их значения будут "
                   "трактоваться как NULL(NONE).",
                   Missing.c_str()));
}

void CountBlockRows(TLogger2& Logger, TMDEFileInfoHDR& H, int64_t Records) {
  H.FRowCount += Records;
  if (TLogger2OperInfo* loi = Logger.LOIAct()) loi->FDSKORowCount += Records;
}

TFailedManager::TBlockRows CountFileBlock(TLogger2& Logger, TMDEFileInfoHDR& H, bool Xml, int64_t BadLines,
                                          int64_t Lines, int64_t Records) {
  TFailedManager::TBlockRows rows;
  rows.RowNLBefore = H.FRowCountNL;
  rows.RowBefore = H.FRowCount;
  if (Xml) {
    H.FRowCountNL += BadLines;
    rows.FirstRowNL = H.FRowCountNL;
    H.FRowCountNL += Lines;
  }
  CountBlockRows(Logger, H, Records);
  rows.RowNLAfter = H.FRowCountNL;
  rows.RowAfter = H.FRowCount;
  return rows;
}

TFailedManager* TOperFVisorHost::FailedMan() const { return fVisor ? &fVisor->FailedMan() : nullptr; }

TOperRunVisor::TOperRunVisor(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent)
    : fAgent(Agent), fHost(Operation, Metadata, Agent) {
  fVisor = std::make_unique<TOperThreadFVisor>(fHost.DataSetKO().Files, fHost);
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
  if (!file || !fAgent.FLogger2) return;
  // The data sets count their saved rows over the whole run: only the rows
  // of the file start with the block.
  TBlockStartRecords start(*fAgent.FLogger2, fAgent.FOPI, Descriptor.FileIndex(), file->FileInfoHDR());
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
  fST = std::make_unique<TServiceTagBlock>(*fAgent.FLogger2, fAgent.FOPI, *file, Descriptor.FileFmt() == ffXML,
                                           h.FRowCount, h.FRowCountNL + Descriptor.BadBlocksLinesCount);
}

void TOperRunVisor::BlockDone(TOperThreadBlockDescriptor& Descriptor, int64_t Records, int64_t Lines) {
  StoreTableRows();
  TMDEFileInfo* file = Descriptor.FileInfo();
  if (!file) return;
  const std::string name = file->Attrs()->FullName();
  const int32_t block = static_cast<int32_t>(Descriptor.BlockNum);
  TFailedManager& man = fVisor->FailedMan();
  if (fAgent.FLogger2) {
    TMDEFileInfoHDR& h = file->FileInfoHDR();
    RegisterRejectedRecord(fAgent, fHost.Operation(), Descriptor, h.FRowCount,
                           h.FRowCountNL + Descriptor.BadBlocksLinesCount);
    man.AddBlockRows(name, block,
                     CountFileBlock(*fAgent.FLogger2, h, Descriptor.FileFmt() == ffXML,
                                    Descriptor.BadBlocksLinesCount, Lines, Records));
    if (fST) {
      const bool logged = ServiceTagBuffer(*file) != nullptr;
      fST->Parsed(fControl, h.FRowCount, Descriptor.IsLast);
      fST->Finish(fAgent, nullptr, Descriptor.IsLast);
      fST.reset();
      // The file's counters took what the agent registered: merged now, it
      // is not counted again with the next block.
      if (logged) fAgent.FLogger2->AgentGetInfo(fAgent, true);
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
  if (!file || !fAgent.FLogger2) return 0;
  TMDEFileInfoHDR& h = file->FileInfoHDR();
  const int64_t before = h.FRowCount;
  CountBlockRows(*fAgent.FLogger2, h, Records);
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
  if (!fAgent.FLogger2) return;
  TAgent605Sink sink(fAgent, *fAgent.FLogger2, File, fHost.DataSetKO().Fields.Count());
  fVisor->FailedMan().AddErrorToLog(sink);
  fVisor->FailedMan().Concat(File.Attrs()->FullName());
}

void TOperRunVisor::FileBroken(TMDEFileInfo& File) {
  CloseFileLogs(File);
  // A member extracted from an archive for the file goes with its folder;
  // the delivered file itself is never touched.
  fVisor->Close();
}

namespace {

// A header value into the context's variable of that name, made when the
// expressions do not know it; a variable met again keeps its one entry.
void SetHeaderVar(TMDEVars& Vars, const std::string& Name, std::string_view Value, IExpressionContext& Context) {
  TMDOVars* model = Context.Vars();
  if (!model) return;
  if (TMDOVar* known = model->VarByID(Name)) {
    known->SetValue(Value, &Context);
    known->SetFoundInHeader(true);
    return;
  }
  Vars.AddNew(Name, Value, Context);
}

// The header variables of the context that the file's header did not give.
void MissingHeaderVars(IExpressionContext* Context, std::string& List) {
  TMDOVars* vars = Context ? Context->Vars() : nullptr;
  for (int32_t i = 0; vars && i < vars->GetCount(); ++i) {
    const TMDOVar& v = *vars->Items(i);
    if (!v.FromHeader() || v.FoundInHeader()) continue;
    if (!List.empty()) List += ", ";
    List += Cp1251ToUtf8(v.Id);
  }
}

// Every header variable of the context back to no value.
void ForgetHeaderVars(IExpressionContext* Context) {
  TMDOVars* vars = Context ? Context->Vars() : nullptr;
  for (int32_t i = 0; vars && i < vars->GetCount(); ++i) {
    TMDOVar& v = *vars->Items(i);
    if (!v.FromHeader()) continue;
    v.SetFoundInHeader(false);
    v.SetValue({}, Context);
  }
}

}  // namespace

std::string PrepareHeaderVARS(TMDEOperation& Operation, TMDEFileInfo& File) {
  TMDEDataSetsKO& kos = Operation.DataSetsKO();
  TMDEDataSets& dss = Operation.DataSets();
  if (kos.Count() == 0 || dss.Count() == 0) return {};
  const TMDOFileSetting* fs = FileSettingOf(*kos.Items(0));
  if (!fs || fs->MDBlockName.empty()) return {};
  TMDEDataSet& ds = *dss.Items(0);
  IExpressionContext* own = ds.Context.get();
  IExpressionContext* instance = ds.Instance.Context.get();
  // A variable the previous file's header gave has no value in this file
  // unless its header gives one too.
  ForgetHeaderVars(own);
  ForgetHeaderVars(instance);

  std::string block = fs->MDBlockName;
  AsciiUpperInPlace(block.data(), block.size());
  const std::string within = "/" + block + "/";
  TMDEFileInfoHDR& h = File.FileInfoHDR();
  const std::span<const std::string> keys = h.GetDictKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t at = keys[i].find(within);
    if (at == std::string::npos) continue;
    std::string rest;
    for (char c : std::string_view(keys[i]).substr(at + within.size())) {
      if (c == '@') continue;
      // Our header paths part their steps by "/" where the names keep "_".
      rest += c == '\\' || c == '/' ? '_' : c;
    }
    const std::string name = "$" + block + "_" + rest;
    const char* value = h.GetDictIndexVal(static_cast<int>(i));
    const std::string_view text = value ? std::string_view(value) : std::string_view();
    if (own) SetHeaderVar(ds.Vars, name, text, *own);
    if (instance) SetHeaderVar(ds.Instance.Vars(), name, text, *instance);
  }
  std::string missing;
  MissingHeaderVars(own, missing);
  MissingHeaderVars(instance, missing);
  return missing;
}

void RegisterFileFormatViolation(TLoggerAgent& Agent, TMDEOperation& Operation, int64_t Row,
                                 const std::string& Detail, const std::string& FullText) {
  TMDEDataSetKO& ko = MainKO(Operation);
  const TReservedError& r = Agent.FReservedErrors[errDSKO_SIGNIFICANT_FORMAT_VIOLATION];
  IParserAgent& parserSide = Agent;
  parserSide.AddError_KO(&Operation, &ko, errDSKO_SIGNIFICANT_FORMAT_VIOLATION, llDECISION_MAKING, empNesootvS,
                         false, Row, FillVariant(r.TextVariants[0].Text, Detail));
  parserSide.AddError_KO(&Operation, &ko, errDSKO_SIGNIFICANT_FORMAT_VIOLATION, llDEVELOPER, empNesootvS, false, Row,
                         FillVariant(r.TextVariants[2].Text, FullText));
  ++Agent.FDSKORowShowCount;
}

void RegisterRejectedRecord(TLoggerAgent& Agent, TMDEOperation& Operation, const TOperThreadBlockDescriptor& Block,
                            int64_t RowsBefore, int64_t LinesBefore) {
  const bool textRest = Block.BlockStartsFromBad && Block.FileFmt() == ffTXT;
  if (!textRest && Block.RejectedRows.empty()) return;
  TMDEDataSetKO& ko = MainKO(Operation);
  const TReservedError& r = Agent.FReservedErrors[errDSKO_SIGNIFICANT_FORMAT_VIOLATION];
  IParserAgent& parserSide = Agent;
  // The place of a single record is its number: no interval of RecIDs
  // describes it.
  const std::string text = FillVariant(r.TextVariants[1].Text, "(неопределенный интервал);");
  if (textRest) {
    parserSide.AddError_KO(&Operation, &ko, errDSKO_SIGNIFICANT_FORMAT_VIOLATION, llDECISION_MAKING, empNesootvS,
                           false, RowsBefore + 1, text);
    ++Agent.FDSKORowShowCount;
  }
  // An XML record is told by its RecID and the line of its row tag in the
  // file.
  for (const TOperThreadBlockDescriptor::TRejectedRecord& rec : Block.RejectedRows) {
    TParams605Keeper place;
    place.FileIndex = Block.FileIndex();
    place.XMLErrorRecId = rec.RecId;
    place.XMLErrorRowNumNL = LinesBefore + rec.LineNL;
    ILoggerOperation* op = Agent.FOPI;
    Agent.AddError_KO(op, op ? op->DSKOI_A() : nullptr, errDSKO_SIGNIFICANT_FORMAT_VIOLATION, llDECISION_MAKING,
                      empNesootvS, false, RowsBefore + rec.Row, Utf8ToCp1251(text), {}, {}, {}, nullptr, &place);
    ++Agent.FDSKORowShowCount;
  }
}

namespace {
bool OutDirectIn(enumOutDirect od, std::initializer_list<enumOutDirect> set) {
  for (enumOutDirect e : set)
    if (e == od) return true;
  return false;
}
}  // namespace

TOutputKept OutputRowsKept(const TMDEDataSet& DS, const TMDOOperationModes& Modes) {
  const TAppMode mode = GetAppParams().AppMode();
  const enumOutDirect od = DS.OutDirect();
  const bool files = OutDirectIn(od, {odrFile, odrAll, odrFileDB, odrDBAll});
  const bool olm = mode == apmZAVEKOLM || mode == apmZAVEKTORV;
  TOutputKept k;
  k.Result = olm && Modes.FlagGenFile == fgfSetOn && (files || od == odrTable);
  k.Bad = olm && Modes.FlagBadFile == fbfSetOn && (files || (DS.DataSet && DS.DataSet->SaveBadDataToFile));
  k.Excl = olm && Modes.FlagExclFile == fxfSetOn && (files || (DS.DataSet && DS.DataSet->SaveExcludedDataToFile));
  k.Negative = Modes.FlagNegativeFile == fngSetOn;
  return k;
}

void FlushOperationOutput(TMDEOperation& Operation, const TMDOOperationModes& Modes, bool WithWrite,
                          bool WithNegative) {
  TMDEDataSets& dss = Operation.DataSets();
  for (int32_t i = 0; i < dss.Count(); ++i) {
    TMDEDataSet& ds = *dss.Items(i);
    const TOutputKept kept = OutputRowsKept(ds, Modes);
    const std::pair<TBufferWriter*, bool> buffers[] = {{ds.BuffWrite.get(), kept.Result},
                                                       {ds.BuffWriteBad.get(), kept.Bad},
                                                       {ds.BuffWriteExcl.get(), kept.Excl},
                                                       {WithNegative ? ds.BuffNegative.get() : nullptr, kept.Negative}};
    for (const auto& [w, keep] : buffers) {
      if (!w) continue;
      if (!keep)
        w->BufferRestart();
      else
        ds.FlushOutBuffer(w, WithWrite);
    }
  }
}

// ---- Pass of a pipeline worker

namespace {

// The logger gave the session's contexts and messages their statistics
// entries when it started; the copy made afterwards registers into the same
// entries.
void ShareStatIndexes(const TMDEDataSet& From, TMDEDataSet& To) {
  auto errors = [](TMDOErrors& f, TMDOErrors& t) {
    for (int32_t i = 0; i < f.GetCount() && i < t.GetCount(); ++i) t.Item(i)->StatIndex = f.Item(i)->StatIndex;
  };
  if (From.Context && To.Context) To.Context->StatIndex = From.Context->StatIndex;
  if (From.Instance.Context && To.Instance.Context) To.Instance.Context->StatIndex = From.Instance.Context->StatIndex;
  if (From.DataSet && To.DataSet) errors(From.DataSet->Errors(), To.DataSet->Errors());
  if (From.Instance.Instance && To.Instance.Instance) errors(From.Instance.Instance->Errors(), To.Instance.Instance->Errors());
}

}  // namespace

TOperBlockPass::TOperBlockPass(TMDOMetadata& Metadata, TMDEOperation& Operation, TOperFVisorHost* Host,
                               int32_t OutSize, int32_t LogSize)
    : fMainMetadata(Metadata),
      fMainOp(Operation),
      fLogger([&]() -> TLogger2& {
        auto* a = dynamic_cast<TLoggerAgent*>(Operation.FLAgent);
        if (!a || !a->FLogger2) throw Exception("Логер сеанса контроля не запущен.");
        return *a->FLogger2;
      }()),
      fHost(Host) {
  try {
    fMainView = dynamic_cast<TLoggerOperationView*>(dynamic_cast<TLoggerAgent&>(*Operation.FLAgent).FOPI);
    fMetadata = Metadata.Duplicate();
    auto* ops = dynamic_cast<TMDEOperations*>(fMetadata->OperationsExec());
    if (!ops || Operation.NumbInSess < 0 || Operation.NumbInSess >= ops->Count())
      throw Exception("Операция не найдена в копии метаданных.");
    fOp = ops->Items(Operation.NumbInSess);
    fOp->SetIsThreadMode(Operation.IsThreadMode());
    fOp->Finish();
    fOp->FieldLinks().CalcNoRule();
    // The copy has no display of its own: the supervisor shows the progress.
    ops->ActiveOper = fOp;

    fView = std::make_unique<TLoggerOperationView>(*fOp);
    fAgent = fLogger.AgentNew(fMetadata.get(), fView.get());
    fAgent->DSValues = fView->DSValues();
    fOp->FLAgent = fAgent;

    // The writers take over the session's files; their rows wait for the
    // ordered save.
    TMDEDataSets& mine = fOp->DataSets();
    TMDEDataSets& main = Operation.DataSets();
    for (int32_t i = 0; i < mine.Count() && i < main.Count(); ++i) {
      TMDEDataSet& w = *mine.Items(i);
      TMDEDataSet& s = *main.Items(i);
      w.FLAgent = fAgent;
      ShareStatIndexes(s, w);
      // The tables share the session's record files: their rows wait for
      // the ordered save like the output rows.
      w.Tables().SetHoldRows(true);
      auto take = [&](const std::unique_ptr<TBufferWriter>& from, std::unique_ptr<TBufferWriter>& to) {
        to.reset();
        if (from) to = WorkerWriterFor(*from, OutSize);
      };
      take(s.BuffWrite, w.BuffWrite);
      take(s.BuffWriteBad, w.BuffWriteBad);
      take(s.BuffWriteExcl, w.BuffWriteExcl);
      take(s.BuffNegative, w.BuffNegative);
      w.FileSaveBadIsEmpty = w.FileSaveExlcIsEmpty = w.FileNegativeIsEmpty = true;
      w.BuffWriteLog = nullptr;
      if (s.BuffWriteLog) {
        fLogWriters.push_back(WorkerWriterFor(*s.BuffWriteLog, LogSize));
        w.BuffWriteLog = fLogWriters.back().get();
      }
    }
    // The negative records read the copy's first external record.
    mine.SourceKO = fOp->FirstDataSetKO();
    mine.SourceDelim = fOp->FirstDataSetKODelimFields();
    for (int32_t i = 0; fMainView && i < fView->DataSetKOCount() && i < fMainView->DataSetKOCount(); ++i) {
      TBufferWriter* from = fMainView->DataSetKO(i)->BuffWriteLogKO();
      if (!from) continue;
      fLogWriters.push_back(WorkerWriterFor(*from, LogSize));
      fView->DataSetKO(i)->BuffWriteLogKO() = fLogWriters.back().get();
    }
    fView->ToRunTime();
    // The copy's service-tag findings wait in its own buffer.
    fST = std::make_unique<TLogger2File>(std::string(), lptControlServiseTags, "ST");
    fST->SetBuffWrite(NewBufferWriter(L2FieldDelim().c_str(), L2RowDelim().c_str(), LogSize, std::string(), true));

    fParser = std::make_unique<TOperRunParser>(*fMetadata);
  } catch (...) {
    RaiseWrapped("Ошибка в TOperThreadWorker.Create()");
  }
}

TOperBlockPass::~TOperBlockPass() {
  fParser.reset();
  f605.reset();
  if (fOp) {
    // The writers leave the session's files to the session's writers.
    for (int32_t i = 0; i < fOp->DataSets().Count(); ++i) {
      TMDEDataSet& w = *fOp->DataSets().Items(i);
      for (auto* b : {&w.BuffWrite, &w.BuffWriteBad, &w.BuffWriteExcl, &w.BuffNegative}) b->reset();
      w.BuffWriteLog = nullptr;
    }
  }
  fLogWriters.clear();
  if (fAgent) fLogger.AgentDel(fAgent);
}

void TOperBlockPass::PrepareRun(TOperThreadBlockDescriptor& Block) {
  if (fInitDone || fOwnInitDone || fInitFailure) return;
  try {
    fParser->InitOwn(*fOp, *fAgent, Block);
    fOwnInitDone = true;
  } catch (...) {
    fInitFailure = std::current_exception();
  }
}

void TOperBlockPass::PrepareBlock(TOperThreadBlockDescriptor& Block, bool NewFile) {
  // The failure of the preparation ahead comes where the preparation would
  // have failed itself; a later block prepares again, as it would have.
  if (fInitFailure) std::rethrow_exception(std::exchange(fInitFailure, nullptr));
  if (!fInitDone) {
    if (fOwnInitDone)
      fParser->InitShared();
    else
      fParser->Init(*fOp, *fAgent, Block);
    fParser->Parser().FSession = &fControl;
    fRowsInSess = fParser->Parser().RowsInSess();
    fInitDone = true;
  }
  TMDEDataSetKO& ko = MainKO(*fOp);
  ko.SetFileIndex(Block.FileIndex());
  // The worker's previous block was saved or dropped: its buffer starts
  // empty.
  ko.BuffWriteLogST = fST.get();
  if (TBufferWriter* st = fST->BuffWrite()) st->BufferRestart();
  // What the header of the file set on the session's external set.
  const auto takeHeaderFields = [&] {
    TMDEDataSetKO& main = MainKO(fMainOp);
    ko.FieldsUsed.clear();
    for (TMDEField* f : main.FieldsUsed) {
      int32_t at = -1;
      for (int32_t i = 0; f && at < 0 && i < main.Fields.Count(); ++i)
        if (main.Fields.Items(i) == f) at = i;
      ko.FieldsUsed.push_back(ko.Fields.Items(at));
    }
    ko.DBFFieldLens = main.DBFFieldLens;
  };
  if (NewFile) {
    takeHeaderFields();
    ko.FileFormat_Prep(Block.FileFmt());
    if (fParser->Format() != Block.FileFmt()) fParser->InitFF(Block.FileFmt());
    fParser->InitRead();
    fOp->LogStatELinkInit();
  }
  // The block is cut under the visor's lock: its header reader holds the
  // header of the block's file now, and only now.
  fParser->AttachRun(fHost ? &fHost->HeaderReader() : nullptr, nullptr);
  // The copy's header variables take the values of the block's file; the
  // ones it lacks are told with the file's first block, in its save turn.
  fHeaderVarsMissing.clear();
  if ((NewFile || Block.IsFirst) && Block.FileInfo()) {
    std::string missing = PrepareHeaderVARS(*fOp, *Block.FileInfo());
    if (Block.IsFirst) fHeaderVarsMissing = std::move(missing);
  }
  if (Block.IsFirst) {
    fParser->FirstBlock(fHost ? fHost->HeaderLen() : -1);
    // A DBF file's header is read by its first block, through the session's
    // header reader: its field list reaches this copy only now.
    takeHeaderFields();
  } else {
    fParser->SetFileOffset(Block.BlckOff);
    // A later block starts right behind a record's end, on its line: the
    // visor's line state, which the single-threaded parser has by itself.
    fParser->Parser().FStateNL = stnlNot;
    // Any block may hold the table's end: the table's service parameters
    // come from the file's header.
    if (Block.FileFmt() == ffXML && fHost && fHost->HeaderReader().FHeaderReaded)
      fHost->HeaderReader().SetParserInfo(fParser->Parser(), nullptr);
  }
  fParser->AttachRun(nullptr, nullptr);
}

void TOperBlockPass::ExecuteBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Rejected) {
  fParser->AttachRun(nullptr, &Rejected);
  fParsed = true;
  fParser->ExecuteBlock(Block.BuffIn(), Block.BuffLen(), Block.BlckOff, Block.IsLast);
}

void TOperBlockPass::SaveData(TOperThreadBlockDescriptor& Block, bool SaveResults, TOperThread* Thread) {
  const TMDOOperationModes& om = fMainMetadata.OperationModes();
  const TAppMode mode = GetAppParams().AppMode();
  TDBBlockDataWriter* db = SaveResults && Thread ? Thread->DBBlockDataWriter() : nullptr;
  TMDEDataSets& mine = fOp->DataSets();
  TMDEDataSets& main = fMainOp.DataSets();
  TMDEFileInfo* file = Block.FileInfo();
  // The rows of the file saved before this block: the base of the block's
  // own row numbers, which count from its start.
  std::unique_ptr<TBlockStartRecords> start;
  if (file) start = std::make_unique<TBlockStartRecords>(fLogger, fMainView, Block.FileIndex(), file->FileInfoHDR());
  if (file && fParsed)
    RegisterRejectedRecord(*fAgent, *fOp, Block, file->FileInfoHDR().FRowCount,
                           file->FileInfoHDR().FRowCountNL + Block.BadBlocksLinesCount);
  if (Block.Skipped.Pending) {
    if (Block.Skipped.FileIndex >= 0) MainKO(*fOp).SetFileIndex(Block.Skipped.FileIndex);
    RegisterFileFormatViolation(*fAgent, *fOp, (file ? file->FileInfoHDR().FRowCount : 0) + fParser->RowNumber(),
                                Block.Skipped.Detail, Block.Skipped.FullText);
    Block.Skipped = {};
  }
  for (int32_t i = 0; i < mine.Count() && i < main.Count(); ++i) {
    TMDEDataSet& w = *mine.Items(i);
    TMDEDataSet& s = *main.Items(i);
    // The block's logger records follow a record of where the block starts.
    if (start && HoldsRows(w.BuffWriteLog)) {
      start->DataSet(i, s, s.RowCountSaved);
      if (s.BuffWriteLog) s.BuffWriteLog->FlushBuffer(true);
    }
    if (w.BuffWriteLog) w.BuffWriteLog->FlushBuffer(true);
    // The database takes the block's rows before the buffers are flushed.
    if (db && BlockGoesToDB(*db, *fMetadata, *fOp)) {
      db->ExtractBlockData({*fMetadata, *fOp, Block});
      db->DBBlockInsert();
      Thread->SetUploadInfo(fLogger);
    }
    const bool badRows = HoldsRows(w.BuffWriteBad.get());
    const TOutputKept kept = OutputRowsKept(w, om);
    w.FlushOutBuffer(w.BuffWrite.get(), SaveResults && kept.Result);
    w.FlushOutBuffer(w.BuffWriteBad.get(), SaveResults && kept.Bad);
    // The rejected rows went to a connected database and leave the buffer:
    // the places in it that their findings recorded are forgotten.
    if (db && badRows && om.FlagBadFile == fbfSetOn && (mode == apmZAVEKOLM || mode == apmZAVEKTORV) &&
        db->isCheckConnected())
      fAgent->FStatInfo.ClearBadRowStat();
    w.FlushOutBuffer(w.BuffWriteExcl.get(), SaveResults && kept.Excl);
    w.FlushOutBuffer(w.BuffNegative.get(), SaveResults && kept.Negative);
    if (SaveResults)
      w.Tables().StoreHeldRows(TableBlock(Block));
    else
      w.Tables().DropHeldRows();
    if (SaveResults) {
      if (!w.FileSaveBadIsEmpty) s.FileSaveBadIsEmpty = false;
      if (!w.FileNegativeIsEmpty) s.FileNegativeIsEmpty = false;
      if (!w.FileSaveExlcIsEmpty) s.FileSaveExlcIsEmpty = false;
      s.RowCountSaved += w.RowCountSaved;
      s.RowCountBAD += w.RowCountBAD;
      s.RowCountEXCL += w.RowCountEXCL;
      s.RowCountSkiped += w.RowCountSkiped;
    }
    s.RowCount += w.RowCount;
    s.RowCountPassControl += w.RowCountPassControl;
    s.RowCountPassControlDSKO += w.RowCountPassControlDSKO;
    s.CountNesootvS += w.CountNesootvS;
    s.RowErrorCount += w.RowErrorCount;
    s.RowDSShowCount += w.RowDSShowCount;
    s.SetTypeOperationData(w.TypeOperationData());
  }
  // The main external set's records likewise; the lines of rejected
  // fragments count in the line numbers.
  std::unique_lock<std::mutex> koLog;
  if (fHost) koLog = std::unique_lock<std::mutex>(fHost->KOLogLock());
  ILoggerDataSetKO* myKO = fView->DSKOI_A();
  ILoggerDataSetKO* mainKO = fMainView ? fMainView->DSKOI_A() : nullptr;
  if (start && myKO && mainKO && (HoldsRows(myKO->BuffWriteLogKO()) || Block.BadBlocksLinesCount > 0)) {
    start->ExternalSet(Block.BadBlocksLinesCount);
    if (TBufferWriter* w = mainKO->BuffWriteLogKO()) w->FlushBuffer(true);
  }
  if (start && file && !fHeaderVarsMissing.empty()) {
    start->HeaderVars(file->Attrs()->FileName(), fHeaderVarsMissing);
    fHeaderVarsMissing.clear();
    if (TBufferWriter* w = mainKO ? mainKO->BuffWriteLogKO() : nullptr) w->FlushBuffer(true);
  }
  for (int32_t i = 0; i < fView->DataSetKOCount(); ++i)
    if (TBufferWriter* w = fView->DataSetKO(i)->BuffWriteLogKO()) w->FlushBuffer(true);
  if (koLog.owns_lock()) koLog.unlock();
  if (file && fParsed) {
    TMDEFileInfoHDR& h = file->FileInfoHDR();
    TServiceTagBlock st(fLogger, fMainView, *file, Block.FileFmt() == ffXML, h.FRowCount,
                        h.FRowCountNL + Block.BadBlocksLinesCount);
    const TFailedManager::TBlockRows rows = CountFileBlock(fLogger, h, Block.FileFmt() == ffXML,
                                                           Block.BadBlocksLinesCount, fParser->BlockLines(),
                                                           fParser->BlockRecords());
    if (TFailedManager* man = fHost ? fHost->FailedMan() : nullptr)
      man->AddBlockRows(file->Attrs()->FullName(), static_cast<int32_t>(Block.BlockNum), rows);
    st.Parsed(fParser->XMLControl(), h.FRowCount, Block.IsLast);
    st.Finish(*fAgent, fST->BuffWrite(), Block.IsLast);
  }
  // The records the block's joins read from their second sets count with
  // the external records read.
  if (TLogger2OperInfo* loi = fLogger.LOIAct()) loi->FDSKORowCount += fParser->TakeJoinRows();
  if (fLogger.LAgent_Row) fLogger.AgentGetInfo(*fLogger.LAgent_Row, true);
  fLogger.AgentGetInfo(*fAgent, true);
  fMainOp.TODMaxUpdate();
  fTableBlock = 0;
  fParsed = false;
  ClearThreadCounters();
}

int32_t TOperBlockPass::TableBlock(const TOperThreadBlockDescriptor& Block) {
  if (fTableBlock == 0) fTableBlock = fHost ? fHost->NextTableBlock() : static_cast<int32_t>(Block.BlockNum);
  return fTableBlock;
}

void TOperBlockPass::ClearThreadCounters() {
  TMDEDataSets& mine = fOp->DataSets();
  for (int32_t i = 0; i < mine.Count(); ++i) {
    TMDEDataSet& w = *mine.Items(i);
    w.RowCount = w.RowCountSaved = w.RowCountBAD = w.RowCountEXCL = w.RowCountSkiped = w.RowErrorCount = 0;
    w.CountNesootvS = w.RowDSShowCount = w.RowCountPassControl = w.RowCountPassControlDSKO = 0;
    w.FileSaveBadIsEmpty = w.FileSaveExlcIsEmpty = w.FileNegativeIsEmpty = true;
  }
}

void TOperBlockPass::RestartBuffers() {
  TMDEDataSets& mine = fOp->DataSets();
  for (int32_t i = 0; i < mine.Count(); ++i) {
    TMDEDataSet& w = *mine.Items(i);
    for (TBufferWriter* b : {w.BuffWrite.get(), w.BuffWriteBad.get(), w.BuffWriteExcl.get(), w.BuffNegative.get()})
      if (b) b->BufferRestart();
    w.Tables().DropHeldRows();
  }
  for (auto& b : fLogWriters) b->BufferRestart();
  if (fST && fST->BuffWrite()) fST->BuffWrite()->BufferRestart();
  // A dropped block's second-set reads are not counted either.
  if (fInitDone) fParser->TakeJoinRows();
  fHeaderVarsMissing.clear();
  fParsed = false;
}

void TOperBlockPass::HoldRowsLimit(bool Hold) {
  if (fInitDone) fParser->Parser().SetRowsInSess(Hold ? 1 : fRowsInSess);
}

void TOperBlockPass::SetPaused(bool Value) {
  fMetadata->SessionParams().SetPaused(Value);
  if (Value)
    fControl.Pause();
  else
    fControl.Resume();
}

void TOperBlockPass::SetBreakRead() {
  fMetadata->SessionParams().BreakRead = true;
  fControl.Break.store(true);
  // A parser waiting in a pause wakes to see the break: whoever waits for
  // the block to end may be the one who would resume it.
  fControl.Running.SetEvent();
}

bool TOperBlockPass::BreakRead() const { return fControl.Break.load(); }

bool TOperBlockPass::TableEnded() const {
  const TMDControlTag* control = fParser->Parser().RecXMLControl();
  return control && control->TableTagInfo.TableEnd != 0;
}

void TOperBlockPass::RegisterFormatViolation(int32_t FileIndex, const std::string& FullText,
                                             const std::string& Detail) {
  // A block that failed while it was parsed is saved in its turn, when the
  // file's rows before it are known: the finding waits for that, so that it
  // stands at its row in the file, not in the block.
  TOperThreadBlockDescriptor* block = fParser->Parser().BlockDscr();
  if (fParsed && block) {
    block->Skipped = {true, FileIndex, FullText, Detail};
    return;
  }
  // A file that could not be begun never reached PrepareBlock: the finding
  // names the file of the block, not that of the worker's block before.
  if (FileIndex >= 0) MainKO(*fOp).SetFileIndex(FileIndex);
  RegisterFileFormatViolation(*fAgent, *fOp, fParser->RowNumber(), Detail, FullText);
}

void TOperBlockPass::CountFormatViolation() {
  if (fOp->DataSets().Count() > 0) ++fOp->DataSets().Items(0)->CountNesootvS;
}

IFailed605Sink* TOperBlockPass::Failed605Sink() {
  TOperThreadBlockDescriptor* d = fParser->Parser().BlockDscr();
  TMDEFileInfo* file = d ? d->FileInfo() : nullptr;
  if (!file) return nullptr;
  f605 = std::make_unique<TAgent605Sink>(*fAgent, fLogger, *file, MainKO(*fOp).Fields.Count());
  return f605.get();
}

void InstallOperRunParts(TSimpleRunParts& Parts) {
  Parts.ParserNew = [](TMDOMetadata& md) { return std::make_unique<TOperRunParser>(md); };
  Parts.VisorNew = [](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent) {
    return std::make_unique<TOperRunVisor>(op, md, agent);
  };
}

void InstallOperPipelineParts(TPipelineParts& Parts) {
  Parts.VisorHostNew = [](TMDOMetadata& md, TMDEOperation& op) -> std::unique_ptr<IFVisorHost> {
    auto* agent = dynamic_cast<TLoggerAgent*>(op.FLAgent);
    if (!agent) throw Exception("Логер сеанса контроля не запущен.");
    return std::make_unique<TOperFVisorHost>(op, md, *agent);
  };
  Parts.PassNew = [](TMDOMetadata& md, TMDEOperation& op, IFVisorHost& host,
                     int32_t) -> std::unique_ptr<IBlockPass> {
    // A worker's rows stay in memory until the ordered save: its buffers
    // are those the worker-thread settings fitted, never below the default.
    const TMTEParams& mte = MTEParams();
    const auto size = [](int64_t fitted) {
      return static_cast<int32_t>(std::clamp<int64_t>(fitted, kBuffOutSizePipeline, 2'000'000'000));
    };
    return std::make_unique<TOperBlockPass>(md, op, dynamic_cast<TOperFVisorHost*>(&host), size(mte.BuffSizeOut()),
                                            size(mte.BuffSizeLog()));
  };
}

}  // namespace zavek
