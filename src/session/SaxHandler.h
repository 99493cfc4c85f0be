#pragma once
// The event handler of one XSD validation reader. It counts the validation
// errors, fatal errors and warnings of the current XML file and registers
// each of them, with line, column, code and message, in the file's XSD
// logger file through the reader's registration; it notes the end of the
// document, counts elements for the session statistics and ends the read at
// the next element end once the reader is asked to stop.
//
//   TSAXParserEventHandler handler(registration);
//   TXmlValidatingReader reader(schema, handler);
//   handler.SetReader(&reader);
//   handler.Init(fileInfo);                      // before every file
//   reader.ValidateFile(path);
//   handler.FlushElementCount();
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/XmlSchema.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TLoggerAgent;
class TLogger2;
class TMDEFileInfo;

// The session's validation classes live apart from the object model's reader
// of the same name.
namespace xsd {

// Where the findings and the element count of a reader go: the reader's own
// registration agent and the session logger.
class ISAXParserRegistration {
 public:
  virtual ~ISAXParserRegistration() = default;
  // A finding of the file into its XSD logger file. Message is windows-1251,
  // at most 4,095 bytes; the registration may clean it in place.
  virtual void AddError_XSD(TMDEFileInfo* FileInfo, enumErrorMsgPrefix Prefix, int64_t Line, int64_t Column,
                            int32_t ErrorCode, std::string& Message) = 0;
  virtual void IncSAXElementCount(int64_t Value) = 0;
  // Hands what the registration gathered over to the session: called once,
  // on the normal path, after the reader's last file. A registration that is
  // destroyed without it (after a failure) only gives back what it holds.
  virtual void Finish() {}
};

// The registration through a reader's agent (error kind errNONE, level
// llUNKNOWN) and the session logger's element count.
class TSAXAgentRegistration final : public ISAXParserRegistration {
 public:
  TSAXAgentRegistration(TLoggerAgent& Agent, TLogger2& Logger) : FAgent(Agent), FLogger(Logger) {}
  void AddError_XSD(TMDEFileInfo* FileInfo, enumErrorMsgPrefix Prefix, int64_t Line, int64_t Column,
                    int32_t ErrorCode, std::string& Message) override;
  void IncSAXElementCount(int64_t Value) override;

 private:
  TLoggerAgent& FAgent;
  TLogger2& FLogger;
};

class TSAXParserEventHandler final : public IXmlValidationHandler {
 public:
  // The longest message registered, in windows-1251 bytes.
  static constexpr size_t kMaxMessageLen = 4095;

  explicit TSAXParserEventHandler(ISAXParserRegistration& Registration) : FRegistration(Registration) {}

  // The reader whose read a stop ends.
  void SetReader(TXmlValidatingReader* Reader) { FReader = Reader; }
  // A new file: counters, fatal code, stop request and end of document
  // cleared.
  void Init(TMDEFileInfo* FileInfo);
  // Asked from another thread: the read ends at the next element end.
  void SetBreakRead() { FBreakRead.store(true); }
  // Hands the elements counted so far to the session logger in one step, so
  // that parallel readers do not meet on its lock at every element.
  void FlushElementCount();

  bool EndOfDoc() const { return FEndOfDoc; }
  int32_t SAXErrorCount() const { return FSAXErrorCount; }
  int32_t SAXFatalErrorCount() const { return FSAXFatalErrorCount; }
  int32_t SAXWarningCount() const { return FSAXWarningCount; }
  int32_t SAXFatalErrorCode() const { return FSAXFatalErrorCode; }
  // The message of the last fatal report (UTF-8): why a read gave up.
  const std::string& LastFatalMessage() const { return FLastFatalMessage; }
  // A failure of the registration met inside an event: the read was ended
  // there, and the reader raises it again.
  std::exception_ptr Failure() const { return FFailure; }

  void EndElement() override;
  void EndDocument() override { FEndOfDoc = true; }
  void Report(const TXmlReport& Report) override;

 private:
  static constexpr int64_t kElementFlushStep = 65536;
  void Fail();

  ISAXParserRegistration& FRegistration;
  TXmlValidatingReader* FReader = nullptr;
  TMDEFileInfo* FFileInfo = nullptr;
  bool FEndOfDoc = false;
  int32_t FSAXErrorCount = 0;
  int32_t FSAXFatalErrorCount = 0;
  int32_t FSAXWarningCount = 0;
  int32_t FSAXFatalErrorCode = 0;
  int64_t FElementCount = 0;  // not yet handed to the session logger
  std::atomic<bool> FBreakRead{false};
  std::string FMessage;  // the converted message, reused
  std::string FLastFatalMessage;
  std::exception_ptr FFailure;
};

}  // namespace xsd
}  // namespace zavek
