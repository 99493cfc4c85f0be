/*
 * Keeps the service tag findings of one data file while it is parsed in blocks. OpenServiceTagLog
 * resets the counters and creates the log buffer; then, for a block, the TServiceTagBlock
 * constructor writes the boundary records, Parsed joins the block's RecIDs and table to what came
 * before, and Finish adds the error counts and appends the block's own text. The last block closes
 * the log. What crosses from block to block lives in TMDEFileInfo, so the calls have to come in
 * file order.
 */
#include "session/ServiceTags.h"

#include <initializer_list>

#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerSeams.h"
#include "logging/LoggerStats.h"
#include "parsing/ControlTag.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

TReservedErrorKindSet KindSet(std::initializer_list<TReservedErrorKind> Kinds) {
  TReservedErrorKindSet s;
  for (TReservedErrorKind k : Kinds) s.set(static_cast<size_t>(k));
  return s;
}

// Both ends belong to the range, and the result follows the order of the enumeration: a kind
// inserted between From and To joins the set by itself. From above To gives an empty set.
TReservedErrorKindSet KindRange(TReservedErrorKind From, TReservedErrorKind To) {
  TReservedErrorKindSet s;
  for (int k = From; k <= To; ++k) s.set(static_cast<size_t>(k));
  return s;
}

// Assigns totals rather than adding them, so it can run after every block and again at closing
// without counting anything twice.
void CopyCountersToLog(const TMDEFileInfo& File) {
  TLogger2File* log = File.Log2FileST;
  if (!log) return;
  log->CounterSTParamLenAll = File.FCounterSTParamLenAll;
  log->CounterSTParamNRcAll = File.FCounterSTParamNRcAll;
  log->CounterSTParamRIdAll = File.FCounterSTParamRIdAll;
  // The two arrays are sized independently, so the copy stops at the shorter one.
  for (size_t p = 0; p < log->CounterSTErrArr.size() && p < TMDEFileInfo::kCounterSTErrCount; ++p)
    log->CounterSTErrArr[p] = File.FCounterSTErrArr[p];
  log->CounterSTErrALL = File.FCounterSTErrALL;
  log->CounterSTErrDupALL = File.FCounterSTErrDupAll;
}

}  // namespace

const TReservedErrorKindSet& ServiceTagParamKinds() {
  static const TReservedErrorKindSet s =
      KindRange(errXML_SERVICETAG_PARAMVS_CONTENT_RECID, errXML_SERVICETAG_PARAMVS_NREC);
  return s;
}

const TReservedErrorKindSet& ServiceTagDuplicateKinds() {
  static const TReservedErrorKindSet s =
      KindSet({errXML_SERVICETAG_CONTENT_ROW_ERROR, errXML_REC_DUPLICATE_ELEMENTS, errXML_REC_PARAMS_DUPLICATE_ELEMENTS,
               errXML_HDR_DUPLICATE_ELEMENTS, errXML_HDR_PARAMS_DUPLICATE_ELEMENTS});
  return s;
}

// Contains the parameter and duplicate kinds as well, so a duplicate is counted both in All and in
// Duplicates; the figures overlap and must not be summed.
const TReservedErrorKindSet& ServiceTagKinds() {
  static const TReservedErrorKindSet s = KindRange(errXML_SERVICETAG_EMPTYFILE, errXML_SERVICETAG_ELEMENT_FORMAT) |
                                         ServiceTagParamKinds() | ServiceTagDuplicateKinds() |
                                         KindSet({errXML_SERVICETAG_PARAMST_ESD_ID, errXML_SERVICETAG_CONTENT_HDR_SPACE});
  return s;
}

TServiceTagCounts ServiceTagCounts(const TLoggerStatsInfos& Stats, int32_t StatIdx) {
  TServiceTagCounts c;
  // An index outside the statistics, such as a negative one, yields the default counts instead of
  // a lookup.
  if (StatIdx < 0 || StatIdx >= Stats.Count()) return c;
  c.All = Stats.Stat02InfoErrorCountErrorRSPrefixes(StatIdx, ServiceTagKinds(), {});
  c.Duplicates = Stats.Stat02InfoErrorCountErrorRSPrefixes(StatIdx, ServiceTagDuplicateKinds(), {});
  // Each of the prefixes 0 to 3 is asked for separately, and its value is also its place in
  // Params.
  for (int p = 0; p < 4; ++p)
    c.Params[p] = Stats.Stat02InfoErrorCountErrorRSPrefixes(StatIdx, ServiceTagParamKinds(),
                                                            {static_cast<enumErrorMsgPrefix>(p)});
  return c;
}

// Adds to the file's totals, so the same statistics passed in twice would be counted twice.
void AddServiceTagCounts(TMDEFileInfo& File, TLoggerAgent& Agent, int32_t StatIdx) {
  const TServiceTagCounts c = ServiceTagCounts(Agent.StatInfo(), StatIdx);
  File.FCounterSTErrALL += c.All;
  File.FCounterSTErrDupAll += c.Duplicates;
  for (int p = 0; p < 4; ++p) File.FCounterSTErrArr[p] += c.Params[p];
}

// Null when the file has no service tag log or its buffer is not created; the functions below take
// that as logging being off.
TBufferWriter* ServiceTagBuffer(const TMDEFileInfo& File) {
  return File.Log2FileST ? File.Log2FileST->BuffWrite() : nullptr;
}

void OpenServiceTagLog(TMDEFileInfo& File) {
  File.InitSTCounters();
  // The same -1 by which Parsed recognises a block without a first RecID.
  File.FBlockRecIdLast = -1;
  File.FBlockRecIdRowNumbNLLast = 0;
  // The counters above are reset even when no log is kept or its buffer already exists.
  if (!File.Log2FileST || File.Log2FileST->BuffWrite()) return;
  try {
    File.Log2FileST->LogBuffCreate();
  } catch (...) {
    RaiseWrapped("Ошибка создания буфера для ST ошибок логера в TOperThreadFVisor.LogBuffWriteSTCreate().");
  }
}

void CloseServiceTagLog(TMDEFileInfo& File) {
  if (!ServiceTagBuffer(File)) return;
  try {
    // The totals reach the log file before its buffer is released; a failure in either step is
    // raised with the same message.
    CopyCountersToLog(File);
    File.Log2FileST->LogBuffFree(true);
  } catch (...) {
    RaiseWrapped("Сбой освобождения буфера для ST ошибок логера.");
  }
}

bool EmptyFileIsAFinding(enumTypeOperationData Tod, const TMDEFileInfo& File) {
  return ServiceTagBuffer(File) && (Tod == todESDasEVI || Tod == todESDasESD);
}

bool RegisterEmptyFile(TLoggerAgent& Agent, enumTypeOperationData Tod, const TMDEFileInfo& File) {
  if (!EmptyFileIsAFinding(Tod, File)) return false;
  TBufferWriter* st = ServiceTagBuffer(File);
  const TReservedError& r = Agent.ReservedErrors()[errXML_SERVICETAG_EMPTYFILE];
  // Only two operation types get past the check above: todESDasESD takes text variant 1 and
  // todESDasEVI variant 0.
  const std::string text = Utf8ToCp1251(r.TextVariants[Tod == todESDasESD ? 1 : 0].Text);
  // A document requested with its strict header that arrives without a
  // byte is missing, not a notice: a notice is not counted where
  // information is switched off, and the run would read as clean. A
  // document taken as a sample of records may well hold none.
  const enumErrorMsgPrefix prefix = Tod == todESDasESD ? empNesootvS : empInformation;
  Agent.AddError_ST({.Writer = st,
                     .ErrorKind = errXML_SERVICETAG_EMPTYFILE,
                     .LogLevel = llDECISION_MAKING,
                     .MsgPrfx = prefix,
                     .CriticalApply = true,
                     .ErrMsg1 = text,
                     .RowNumIsABS = true});
  return true;
}

TServiceTagBlock::TServiceTagBlock(TLogger2& Logger, ILoggerOperation* Operation, TMDEFileInfo& File, bool Xml,
                                   int64_t Row, int64_t RowNL)
    : fFile(File), fST(ServiceTagBuffer(File)), fRowNL(RowNL) {
  if (Operation) fStatIdx = Operation->StatIndex();
  // Leaving here writes no boundary records and does not set fBoundary, so Finish has none to take
  // back.
  if (!fST || !Xml || !Logger.LAgent_Row) return;
  TLoggerAgent& row = *Logger.LAgent_Row;
  TAgentOperationScope at(row, Operation);
  // Together with fAfter this brackets the two boundary records, which lets Finish see whether
  // anything was written behind them.
  fBefore = fST->FPosition;
  for (const auto& [kind, value] : {std::pair{errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER, Row},
                                    std::pair{errXML_SERVICETAG_THREAD_BLOCK_ROW_NUMBER_NL, RowNL}}) {
    row.AddError_ST({.Writer = fST,
                     .ErrorKind = kind,
                     .LogLevel = llDECISION_MAKING,
                     .MsgPrfx = empNONE,
                     .CriticalApply = false,
                     .RowNumNL1 = value});
    // The boundary is the pipeline's bookkeeping, not a finding: the
    // statistics do not depend on how a file was cut.
    if (fStatIdx >= 0) row.StatInfo().Stat02InfoRecalc(fStatIdx, row.ReservedErrors()[kind].StatIndex, empNONE, 1);
  }
  fAfter = fST->FPosition;
  fBoundary = true;
}

void TServiceTagBlock::Parsed(TMDControlTag* Control, int64_t RowsTotal, bool LastBlock) {
  if (!fST || !Control) return;
  fFile.FCounterSTParamRIdAll += Control->fCounterParamRId;
  fFile.FCounterSTParamLenAll += Control->fCounterParamLen;
  // Cleared once moved to the file, so that a Control used for a further block does not bring the
  // same counts again.
  Control->fCounterParamRId = Control->fCounterParamLen = 0;
  // The previous block's last RecID is given by its line counted from this
  // block's start, so that the readers place it with this block's boundary
  // even when the blocks between kept no boundary records.
  if (Control->fRecIdFirst != -1)
    Control->ExecControlNRecTag_RecID(fFile.FBlockRecIdLast, Control->fRecIdFirst,
                                      fFile.FBlockRecIdRowNumbNLLast - fRowNL, inBlockCurr, Control->fRecIdFirstNL,
                                      inBlockCurr, true);
  fFile.FBlockRecIdLast = Control->fRecIdLast;
  fFile.FBlockRecIdRowNumbNLLast = fRowNL + Control->fRecIdLastNL;
  // The table is checked in the block where it ends. While it is still open and more blocks
  // follow, neither branch runs and the check is left to a later block.
  if (Control->fControlTagParam && Control->fTableIsEnd) {
    ++fFile.FCounterSTParamNRcAll;
    Control->ExecControlTagTable(RowsTotal);
  } else if (Control->fControlTagParam && LastBlock && Control->TableTagInfo.Exists) {
    // The file ended inside its table: the records that came are still
    // counted against the ones the table states.
    ++fFile.FCounterSTParamNRcAll;
    Control->ExecControlTableNRec(RowsTotal);
  }
}

void TServiceTagBlock::Finish(TLoggerAgent& Agent, TBufferWriter* Own, bool LastBlock) {
  if (!fST) {
    // With no service tag log the block's own text is discarded, and the file's counters stay as
    // they are.
    if (Own) Own->BufferRestart();
    return;
  }
  AddServiceTagCounts(fFile, Agent, fStatIdx);
  const bool ownEmpty = !Own || Own->FPosition <= 0;
  // Suppose the boundary records took the buffer from 1000 to 1120. If the position is still 1120
  // and the block has no text of its own, they are removed back to 1000. A position that went down
  // while they were written means fBefore no longer marks their start, so they stay.
  if (fBoundary && ownEmpty && fST->FPosition == fAfter && fAfter >= fBefore) {
    // Nothing followed the boundary records: they go again.
    fST->FPositionBlockPrev = fBefore;
    fST->DeleteLastBlock(false);
  } else if (!ownEmpty) {
    // The block's text lands behind its boundary records, which the constructor has already
    // written to the same buffer.
    fST->Write(Own->FBuffer, Own->FPosition);
  }
  // Emptied only after the write above has taken its content, ready for the next block.
  if (Own) Own->BufferRestart();
  CopyCountersToLog(fFile);
  // Closing comes last because it releases the buffer that the steps above write to.
  if (LastBlock) CloseServiceTagLog(fFile);
}

}  // namespace zavek
