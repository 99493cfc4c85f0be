#pragma once
// The session logger as the integrity stages register into it: its main
// agent, the buffers of the operation the runner opened and the logger's
// record of a run-time data set. The stages speak UTF-8; the logger files
// are 8-bit, so every text goes through To8 (ModelSupport.h) on its way in.
#include <cstdint>
#include <string>
#include <string_view>

#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerAgent.h"
#include "runtime/MDEDataSet.h"

namespace zavek {

class TIntegrityLog {
 public:
  explicit TIntegrityLog(TLogger2& Logger) : FLogger(Logger) {}

  // Raise when the session logger or the operation's log is not running.
  TLoggerAgent& Agent() const;
  TLogger2OperInfo& OperInfo() const;
  // The logger's record of the data set. A later operation of the same kind
  // over the same data sets shares the first one's logger record, whose
  // views hold that operation's data sets: its findings go to the data set
  // of the same description there.
  ILoggerDataSet& DataSet(const TMDEDataSet& DS) const;

  // Findings of the physical and logical file control with a nonconformity
  // prefix, counted in the statistics entry as the agent has them.
  int64_t NonconformityCount(int32_t StatIndex) const;

  // One of the stage times of the operation's log: now, or 0 (not finished).
  void StageTime(double TLogger2OperInfo::*Slot, bool Clear) const;

 private:
  TLogger2& FLogger;
};

}  // namespace zavek
