#include "logging/ShownRecords.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "datafiles/BufferWriter.h"
#include "logging/LoggerStats.h"

namespace zavek {

void TShownRecords::Message(TShownSide Side, TLoggerStat02InfoError& Counted, bool Limited, TBufferWriter* Log) {
  if (!fKept) return;
  TPending& p = fSides[Side];
  if (!p.Open) {
    p.From = static_cast<int32_t>(p.Messages.size());
    p.Open = true;
    p.Sure = false;
    p.Span = {Log, Log ? Log->FPosition : 0, 0, fMoves};
  } else if (Log != p.Span.Log) {
    p.Span.Log = nullptr;
  }
  // A message no limit holds back makes its record shown in any pass.
  if (!Limited)
    p.Sure = true;
  else if (!p.Sure)
    p.Messages.push_back({&Counted, Counted.fErrorCount});
}

void TShownRecords::RecordPending(TShownSide Side, int64_t& Counter) {
  TPending& p = fSides[Side];
  p.Open = false;
  const auto to = static_cast<int32_t>(p.Messages.size());
  if (!p.Sure && to > p.From) {
    TLogSpan span = p.Span;
    if (span.Log && span.Moves == fMoves)
      span.To = span.Log->FPosition;
    else
      span.Log = nullptr;
    fRecords.push_back({Side, p.From, to, &Counter, Counter, span});
  } else {
    p.Messages.resize(static_cast<size_t>(p.From));
  }
}

void TShownRecords::DropPending(TShownSide Side) {
  TPending& p = fSides[Side];
  p.Messages.resize(static_cast<size_t>(p.From));
  p.Open = false;
}

void TShownRecords::TakeBack(TLoggerStatsInfos& Master, TLoggerStatsInfos& Own) {
  if (!fRecords.empty()) {
    std::unordered_map<const TLoggerStat02InfoError*, const TLoggerStat02InfoError*> masterOf;
    for (const TPending& p : fSides)
      for (const TMessage& m : p.Messages) masterOf.emplace(m.Counted, nullptr);
    Master.ForEachMergePair(Own, [&](TLoggerStat02InfoError& master, TLoggerStat02InfoError& own) {
      if (auto it = masterOf.find(&own); it != masterOf.end()) it->second = &master;
    });
    // A message whose object the merge does not take in counts nowhere
    // else: the record stays shown.
    const auto singlePassShows = [&](const TMessage& m) {
      const TLoggerStat02InfoError* master = masterOf[m.Counted];
      return !master || !Master.LimitIsOutAfter(*master, *m.Counted, m.Count);
    };
    // From the last record back: a record whose counter never moved past
    // its count (its record did not end) takes nothing off the records
    // before it.
    std::vector<TLogSpan> cuts;
    for (auto r = fRecords.rbegin(); r != fRecords.rend(); ++r) {
      const std::vector<TMessage>& messages = fSides[r->Side].Messages;
      bool shown = false;
      for (int32_t i = r->From; i < r->To && !shown; ++i) shown = singlePassShows(messages[static_cast<size_t>(i)]);
      if (shown || *r->Counter <= r->Before) continue;
      --*r->Counter;
      if (r->Span.Log && r->Span.Moves == fMoves) cuts.push_back(r->Span);
    }
    CutSpans(cuts);
  }
  fRecords.clear();
  for (TPending& p : fSides) {
    p.Messages.clear();
    p.From = 0;
    p.Open = p.Sure = false;
  }
}

void TShownRecords::CutSpans(std::vector<TLogSpan>& Spans) {
  std::sort(Spans.begin(), Spans.end(), [](const TLogSpan& a, const TLogSpan& b) {
    return a.Log != b.Log ? std::less<TBufferWriter*>()(a.Log, b.Log) : a.From < b.From;
  });
  for (size_t first = 0; first < Spans.size();) {
    TBufferWriter& log = *Spans[first].Log;
    size_t last = first;
    while (last < Spans.size() && Spans[last].Log == &log) ++last;
    // The bytes between the spans move down over them, in one pass.
    int32_t write = Spans[first].From, read = Spans[first].From, belowFix = 0;
    for (size_t i = first; i < last; ++i) {
      const TLogSpan& s = Spans[i];
      if (s.From < read || s.To < s.From || s.To > log.FPosition) continue;  // not a span of this buffer's bytes
      if (s.From > read) std::memmove(log.FBuffer + write, log.FBuffer + read, static_cast<size_t>(s.From - read));
      write += s.From - read;
      belowFix += std::min(s.To, log.FPositionBlockPrev) - std::min(s.From, log.FPositionBlockPrev);
      read = s.To;
    }
    if (log.FPosition > read)
      std::memmove(log.FBuffer + write, log.FBuffer + read, static_cast<size_t>(log.FPosition - read));
    log.FPosition -= read - write;
    log.FPositionBlockPrev -= belowFix;
    first = last;
  }
}

}  // namespace zavek
