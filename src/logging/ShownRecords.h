#pragma once
// The records a pass copy of the pipeline counted as shown. A copy weighs
// its messages against the error limit with the session's counts as they
// stood when its agent was last merged; the blocks saved since may have
// taken a message past the limit, and the copy still shows it and counts
// its record as shown. So the copy keeps, for each record it counts, the
// limited messages it showed for the record, each with its count then. In
// the block's save turn the session's counts hold every block before it,
// as a single pass would have counted them when it reached the block: a
// record none of whose messages a single pass would have shown is taken
// off its counter again. A record with a message no limit applies to is
// never taken back, nor is one counted for a reason of its own (a file's
// or a block's finding, a stop).
//
//   shown.SetKept(true);                          // a pass copy's agent
//   shown.Message(kShownExternal, counted, true);  // per message within the limit
//   shown.Record(kShownExternal, counter);         // then ++counter
//   shown.TakeBack(master, own);                   // save turn, merge lock held
//
// A single pass keeps nothing: its counts are the session's.
#include <array>
#include <cstdint>
#include <vector>

namespace zavek {

class TLoggerStat02InfoError;
class TLoggerStatsInfos;

// The counter a record is shown in: the external set's (one per operation)
// or a data set's.
enum TShownSide { kShownExternal, kShownDataSet };

class TShownRecords {
 public:
  void SetKept(bool On) { fKept = On; }
  bool Kept() const { return fKept; }

  // A message of the record written within the limit: its counted object,
  // at its count now. Limited: the limit applies to it.
  void Message(TShownSide Side, TLoggerStat02InfoError& Counted, bool Limited);
  // The record is counted as shown in Counter, which holds the count before
  // it (the caller adds it now or at the record's end); it takes the
  // messages since the last record. A record without any is kept.
  // Called for every record of every run: only a pass copy's agent, which
  // has messages waiting, goes further than the test in line.
  void Record(TShownSide Side, int64_t& Counter) {
    if (fSides[Side].Open) RecordPending(Side, Counter);
  }
  // The messages since the last record belong to no counted record.
  void Drop(TShownSide Side) {
    if (fSides[Side].Open) DropPending(Side);
  }

  // Takes back what a single pass would not have counted (see the top of
  // the file) and forgets every record and message: the master's counts
  // are about to take in the agent's.
  void TakeBack(TLoggerStatsInfos& Master, TLoggerStatsInfos& Own);

 private:
  // Record and Drop with messages waiting (Open is only ever set while
  // the agent keeps them).
  void RecordPending(TShownSide Side, int64_t& Counter);
  void DropPending(TShownSide Side);

  struct TMessage {
    TLoggerStat02InfoError* Counted;
    int64_t Count;
  };
  struct TRecord {
    TShownSide Side;
    int32_t From, To;  // of the side's messages
    int64_t* Counter;
    int64_t Before;
  };
  struct TPending {
    std::vector<TMessage> Messages;
    // The messages from From on wait for their record; Sure: one of them
    // is held back by no limit.
    int32_t From = 0;
    bool Open = false;
    bool Sure = false;
  };

  bool fKept = false;
  std::array<TPending, 2> fSides;
  std::vector<TRecord> fRecords;
};

}  // namespace zavek
