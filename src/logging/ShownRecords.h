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
// A record taken back leaves the block's log too, where the copy's messages
// of the record lie together in one buffer: a single pass writes a record's
// messages exactly when it counts the record as shown, so the log then
// holds what a single pass would have written, and the reader of the
// protocol no longer walks the records past the limit (most of the log of
// a run with many blocks). A record whose messages went into several
// buffers, or into a buffer whose content left it since (parked in a
// sibling file, dropped with its block), keeps its bytes, as does one in a
// writer that flushes into a file of its own (the agent hands no buffer).
//
//   shown.SetKept(true);                                // a pass copy's agent
//   shown.Message(kShownDataSet, counted, true, log);   // per message within the limit
//   shown.Record(kShownDataSet, counter);               // then ++counter
//   shown.LogMoved();                                   // a log buffer's content left it
//   shown.TakeBack(master, own);                        // save turn, merge lock held
//
// A single pass keeps nothing: its counts are the session's.
#include <array>
#include <cstdint>
#include <vector>

namespace zavek {

class TBufferWriter;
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
  // at its count now. Limited: the limit applies to it. Log: the buffer the
  // message is about to be written into, at its end now (nullptr: the
  // record's bytes are never cut).
  void Message(TShownSide Side, TLoggerStat02InfoError& Counted, bool Limited, TBufferWriter* Log);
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
  // A log buffer's content left it (parked in a sibling file, dropped with
  // its block): the places kept so far may no longer be in the buffer.
  void LogMoved() { ++fMoves; }

  // Takes back what a single pass would not have counted, with the bytes of
  // its messages in the log (see the top of the file), and forgets every
  // record and message: the master's counts are about to take in the
  // agent's.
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
  // Where a record's messages lie in a log buffer: [From, To) of Log while
  // no buffer's content left it since the Moves count.
  struct TLogSpan {
    TBufferWriter* Log = nullptr;
    int32_t From = 0, To = 0;
    uint32_t Moves = 0;
  };
  struct TRecord {
    TShownSide Side;
    int32_t From, To;  // of the side's messages
    int64_t* Counter;
    int64_t Before;
    TLogSpan Span;
  };
  struct TPending {
    std::vector<TMessage> Messages;
    // The messages from From on wait for their record; Sure: one of them
    // is held back by no limit.
    int32_t From = 0;
    bool Open = false;
    bool Sure = false;
    // The record's bytes; no Log once its messages went into two buffers.
    TLogSpan Span;
  };

  // Takes the spans out of their buffers, the bytes after each moved down.
  static void CutSpans(std::vector<TLogSpan>& Spans);

  bool fKept = false;
  uint32_t fMoves = 0;
  std::array<TPending, 2> fSides;
  std::vector<TRecord> fRecords;
};

}  // namespace zavek
