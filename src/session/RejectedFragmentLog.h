#pragma once
#include <cstdint>
#include <string>

#include "session/FailedBlocks.h"

namespace zavek {

class TLogger2;
class TLoggerAgent;
class TMDEFileInfo;

// The findings on the rejected fragments of one data file (605), registered
// through the agent of the parser that read it.
class TAgentRejectedFragmentLog final : public IRejectedFragmentLog {
 public:
  TAgentRejectedFragmentLog(TLoggerAgent& Agent, TLogger2& Logger, TMDEFileInfo& File, int32_t FieldCountKO)
      : fAgent(Agent), fLogger(Logger), fFile(File), fFieldCountKO(FieldCountKO) {}
  std::string DataFileName() override;
  bool HeaderIsValid() override;
  int32_t FieldCountKO() override { return fFieldCountKO; }
  void RegisterRejectedFragment(const std::string& Message, int64_t RowNumber,
                                const TParams605Keeper& Keeper) override;
  void FlushKOLogWriter() override;
  void SetCanMergeAgents(bool Value) override;
  void MergeAgent() override;

 private:
  TLoggerAgent& fAgent;
  TLogger2& fLogger;
  TMDEFileInfo& fFile;
  int32_t fFieldCountKO;
};

}  // namespace zavek
