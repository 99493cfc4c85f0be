#include "session/OperFVisorHost.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/MessageQueue.h"
#include "platform/Path.h"
#include "vocabulary/Exceptions.h"
#include "vocabulary/RunVocabulary.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/StatusedEvent.h"
#include "session/ArchiveMember.h"
#include "session/CatalogueText.h"
#include "session/MainDataSetKO.h"
#include "session/ServiceTags.h"
#include "session/SessionSeams.h"
#include "session/RunContext.h"
#include "session/SessionWrap.h"

namespace zavek {

TOperFVisorHost::TOperFVisorHost(TMDEOperation& Operation, TMDOMetadata& Metadata, TLoggerAgent& Agent,
                                 TRunLock::TKind Run, TRunContext& Context)
    : fOp(Operation),
      fMetadata(Metadata),
      fAgent(Agent),
      fContext(Context),
      fLogShare(Agent, Operation),
      fKO(MainKO(Operation)),
      fKOView(fKO),
      fOpView(Operation),
      fKOLogLock(Run) {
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
  std::lock_guard<TRunLock> koLog(fKOLogLock);
  TBufferWriter* koWriter = nullptr;
  int32_t koFrom = 0;
  if (piped) {
    ILoggerDataSetKO* main = fAgent.OPI() ? fAgent.OPI()->DSKOI_A() : nullptr;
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
      const TReservedError& r = fAgent.ReservedErrors()[errCODE_PAGE_MISMATCH];
      std::string text = r.TextVariants[0].Text;
      text = FillVariant(FillVariant(text, std::string(enumPageCodeInfos[declared].Note)),
                         std::string(enumPageCodeInfos[Found].Note));
      agent.AddError_KO({.Oper = &fOp,
                         .DSKO = &fKO,
                         .Kind = errCODE_PAGE_MISMATCH,
                         .Level = llDECISION_MAKING,
                         .Prefix = empNesootv,
                         .RowNumber = 0,
                         .Message = text});
      fAgent.KOShownOutsideRecords();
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
  if (fAgent.OPI() && ServiceTagBuffer(File)) AddServiceTagCounts(File, fAgent, fAgent.OPI()->StatIndex());
  if (fAgent.Logger2()) fAgent.Logger2()->AgentGetInfo(fAgent, true);
}

void TOperFVisorHost::ReleaseHeld(int32_t FileIndex) {
  std::lock_guard<TRunLock> g(fKOLogLock);
  ILoggerDataSetKO* main = fAgent.OPI() ? fAgent.OPI()->DSKOI_A() : nullptr;
  TBufferWriter* w = main ? main->BuffWriteLogKO() : nullptr;
  for (; !fHeldEmpty.empty() && fHeldEmpty.front().first <= FileIndex; fHeldEmpty.pop_front())
    RegisterEmptyOne(*fHeldEmpty.front().second);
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
  std::lock_guard<TRunLock> koLog(fKOLogLock);
  if (!fOp.IsThreadMode()) return RegisterEmptyOne(File);
  // The finding's text and prefix follow the kind of data that the records
  // of the files before it leave, which a single thread has when it cuts
  // the file; a pipeline has it once those records are saved, in the file's
  // turn.
  if (!EmptyFileIsAFinding(fOp.TypeOperationDataMax(), File)) return false;
  fHeldEmpty.emplace_back(fKO.FileIndex(), &File);
  return true;
}

bool TOperFVisorHost::RegisterEmptyOne(TMDEFileInfo& File) {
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
  std::lock_guard<TRunLock> koLog(fKOLogLock);
  // A file that cannot be had is a finding of the physical integrity, as a
  // missing one is, and the operation reads no further file.
  fOp.SetStopExec(true);
  TLogger2* logger = fAgent.Logger2();
  if (logger) logger->AllFileAvailable = false;
  TLogger2OperInfo* loi = logger ? logger->LOIAct() : nullptr;
  if (!loi) return;
  const TMDEFileAttributes& a = *File.Attrs();
  const TReservedError& r = fAgent.ReservedErrors()[errPHYSICAL_INTEGRITY_FILE_NOTACCESS];
  const bool onCarrier = fMetadata.SessionParams().StartMode == smAddCarrierByZAVEK;
  const std::string general = Utf8ToCp1251(r.TextVariants[onCarrier ? 0 : 4].Text);
  std::string where = r.TextVariants[1].Text;
  if (const size_t at = where.find("%d"); at != std::string::npos) where.replace(at, 2, 1, '0');
  where = Utf8ToCp1251(FillVariants(where, {ExtractFilePath(a.ArchFullName), ""}));
  const std::string name = Utf8ToCp1251(a.FullName());
  fAgent.AddError_PI({.Writer = loi->PLogWriteBuff_PI,
                      .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootvS,
                      .CriticalApply = false,
                      .FileName = name,
                      .IdStorage = a.IdStorage(),
                      .IdStorUnq = a.IdStorUnq(),
                      .ErrMessage = general});
  fAgent.AddError_PI({.Writer = loi->PLogWriteBuff_PI,
                      .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                      .LogLevel = llDEVELOPER,
                      .MsgPrfx = empNesootvS,
                      .CriticalApply = true,
                      .FileName = name,
                      .IdStorage = a.IdStorage(),
                      .IdStorUnq = a.IdStorUnq(),
                      .ErrMessage = where});
  logger->AgentGetInfo(fAgent, true);
}

void TOperFVisorHost::EncodingError(TMDEFileInfo& File) {
  IParserAgent& agent = fAgent;
  const TReservedError& r = fAgent.ReservedErrors()[errDSKO_CODING_DEFINITION_ERROR];
  agent.AddError_KO({.Oper = &fOp,
                     .DSKO = &fKO,
                     .Kind = errDSKO_CODING_DEFINITION_ERROR,
                     .Level = llDECISION_MAKING,
                     .Prefix = empNesootvS,
                     .RowNumber = 1,
                     .Message = FillVariant(r.TextVariants[0].Text, File.Attrs()->FullName())});
  fAgent.KOShownOutsideRecords();
}

bool TOperFVisorHost::ReadsHeaderTail() const {
  const TAppParams& p = fContext.Params();
  if (p.ExecAUTO) return p.ReadEndFileForHeader || fMetadata.OperationModes().FlagReadHeaderInEnd == frheSetOn;
  const std::function<bool()>& project = fContext.Services().ReadHeaderEnd;
  return project && project();
}

void TOperFVisorHost::BreakSession() { fMetadata.SessionParams().BreakSession(); }

bool TOperFVisorHost::SpaceToExtract(TMDEFileInfo& File) {
  const std::function<bool(int64_t, int64_t)>& check = fContext.Services().SpaceToExtract;
  return !check || check(File.Attrs()->FileSize, File.Attrs()->ArchFileSize);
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
  TMessageQueue* queue = fContext.Services().MainQueue;
  while (sp.Paused() && !sp.BreakRead && queue && !queue->IsStopped())
    queue->ProcessMessagesFor(TMessageQueue::WaitStep);
}


TFailedManager* TOperFVisorHost::FailedMan() const { return fVisor ? &fVisor->FailedMan() : nullptr; }

}  // namespace zavek
