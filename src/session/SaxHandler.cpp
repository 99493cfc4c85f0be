/*
 * Turns the events of a validating XML read into counts and registered findings. Init binds the
 * handler to a file, Report counts a finding and passes it on, and EndElement counts elements and
 * serves as the point where a stop request takes effect. An exception from the registration is not
 * let out of an event: Fail keeps it and stops the read.
 */
#include "session/SaxHandler.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Cp1251.h"

namespace zavek::xsd {

void TSAXAgentRegistration::AddError_XSD(TMDEFileInfo* FileInfo, enumErrorMsgPrefix Prefix, int64_t Line,
                                         int64_t Column, int32_t ErrorCode, std::string& Message) {
  // Without a file or its XSD log the finding still goes to the agent, with a null writer.
  TBufferWriter* writer = FileInfo && FileInfo->Log2FileXSD ? FileInfo->Log2FileXSD->BuffWrite() : nullptr;
  FAgent.AddError_XSD({.Writer = writer,
                       .MsgPrfx = Prefix,
                       .LineNumber = Line,
                       .ColumnNumber = Column,
                       .ErrorCode = ErrorCode,
                       .ErrMsg = Message});
}

void TSAXAgentRegistration::IncSAXElementCount(int64_t Value) { FLogger.IncSAXElementCount(Value); }

void TSAXParserEventHandler::Init(TMDEFileInfo* FileInfo) {
  FFileInfo = FileInfo;
  FSAXErrorCount = FSAXFatalErrorCount = FSAXWarningCount = FSAXFatalErrorCode = 0;
  FBreakRead.store(false);
  FEndOfDoc = false;
  // Elements not yet flushed are dropped here, so FlushElementCount has to run before the next
  // Init.
  FElementCount = 0;
  FLastFatalMessage.clear();
  FFailure = nullptr;
}

void TSAXParserEventHandler::FlushElementCount() {
  if (FElementCount == 0) return;
  FRegistration.IncSAXElementCount(FElementCount);
  // Cleared only after the hand-over succeeded; if that throws, the count is kept.
  FElementCount = 0;
}

void TSAXParserEventHandler::EndElement() {
  if (FBreakRead.load(std::memory_order_relaxed)) {
    if (FReader) FReader->Stop();
    return;
  }
  // A file of 150,000 elements is handed over twice here, 65,536 each time; the remaining 18,928
  // wait for the caller's FlushElementCount.
  if (++FElementCount < kElementFlushStep) return;
  try {
    FlushElementCount();
  } catch (...) {
    Fail();
  }
}

void TSAXParserEventHandler::Fail() {
  // Must be called from a catch block. The first failure is kept, as later ones may only follow
  // from it.
  if (!FFailure) FFailure = std::current_exception();
  if (FReader) FReader->Stop();
}

void TSAXParserEventHandler::Report(const TXmlReport& R) {
  enumErrorMsgPrefix prefix;
  switch (R.Level) {
    case xrlError:
      ++FSAXErrorCount;
      prefix = empNesootv;
      break;
    case xrlFatal:
      // The end of a read this handler asked for is no finding in the file.
      if (R.Code == kXmlStoppedCode) return;
      ++FSAXFatalErrorCount;
      FSAXFatalErrorCode = R.Code;
      prefix = empNesootvS;
      break;
    case xrlWarning:
    default:
      ++FSAXWarningCount;
      prefix = empPredupr;
      break;
  }
  // After a failure, reports are still counted but no longer registered.
  if (FFailure) return;
  try {
    // Saved in UTF-8 before the conversion, so it is neither shortened nor changed by the
    // registration.
    if (R.Level == xrlFatal) FLastFatalMessage.assign(R.Message);
    FMessage = Utf8ToCp1251(R.Message);
    // Windows-1251 has one byte per character, so the cut cannot split one.
    if (FMessage.size() > kMaxMessageLen) FMessage.resize(kMaxMessageLen);
    FRegistration.AddError_XSD(FFileInfo, prefix, R.Line, R.Column, R.Code, FMessage);
  } catch (...) {
    Fail();
  }
}

}  // namespace zavek::xsd
