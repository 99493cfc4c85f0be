/*
 * Passes the findings on one data file's rejected fragments to the logger, and answers from the
 * file's own objects what it is called and whether its header holds. A finding is registered under
 * whatever operation the parser's agent has at that moment, and FlushKOLogWriter empties the log
 * buffer of that same operation's data set.
 */
#include "session/RejectedFragmentLog.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"

namespace zavek {

std::string TAgentRejectedFragmentLog::DataFileName() { return fFile.Attrs()->FullName(); }

bool TAgentRejectedFragmentLog::HeaderIsValid() {
  const TMDEFileInfoHDR& h = fFile.FileInfoHDR();
  // An empty header is turned down first, so it can never pass as a valid one.
  return !h.HeaderIsEmpty() && h.HeaderIsValid();
}

void TAgentRejectedFragmentLog::RegisterRejectedFragment(const std::string& Message, int64_t RowNumber,
                                                         const TParams605Keeper& Keeper) {
  ILoggerOperation* op = fAgent.OPI();
  // With no current operation the finding is still registered, with a null data set.
  fAgent.AddError_KO({.Operation = op,
                      .DataSetKO = op ? op->DSKOI_A() : nullptr,
                      .ErrorKind = errDSKO_SIGNIFICANT_FORMAT_VIOLATION,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootvS,
                      .CriticalApply = false,
                      .RowNumberKO = RowNumber,
                      .ErrMessage = Utf8ToCp1251(Message),
                      .Params605 = &Keeper});
}

void TAgentRejectedFragmentLog::FlushKOLogWriter() {
  ILoggerOperation* op = fAgent.OPI();
  ILoggerDataSetKO* ko = op ? op->DSKOI_A() : nullptr;
  // Operation, data set and buffer may each be absent; then there is nothing to flush.
  if (ko && ko->BuffWriteLogKO()) ko->BuffWriteLogKO()->FlushBuffer(true);
}

void TAgentRejectedFragmentLog::SetCanMergeAgents(bool Value) { fLogger.SetCanGetInfo(Value); }

// The manager calls this while it holds merging back for itself.
void TAgentRejectedFragmentLog::MergeAgent() { fLogger.AgentGetInfoHoldingPermission(fAgent, true); }

}  // namespace zavek
