#include "logging/ShownRecords.h"

#include <unordered_map>

#include "logging/LoggerStats.h"

namespace zavek {

void TShownRecords::Message(TShownSide Side, TLoggerStat02InfoError& Counted, bool Limited) {
  if (!fKept) return;
  TPending& p = fSides[Side];
  if (!p.Open) {
    p.From = static_cast<int32_t>(p.Messages.size());
    p.Open = true;
    p.Sure = false;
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
  if (!p.Sure && to > p.From)
    fRecords.push_back({Side, p.From, to, &Counter, Counter});
  else
    p.Messages.resize(static_cast<size_t>(p.From));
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
    for (auto r = fRecords.rbegin(); r != fRecords.rend(); ++r) {
      const std::vector<TMessage>& messages = fSides[r->Side].Messages;
      bool shown = false;
      for (int32_t i = r->From; i < r->To && !shown; ++i) shown = singlePassShows(messages[static_cast<size_t>(i)]);
      if (!shown && *r->Counter > r->Before) --*r->Counter;
    }
  }
  fRecords.clear();
  for (TPending& p : fSides) {
    p.Messages.clear();
    p.From = 0;
    p.Open = p.Sure = false;
  }
}

}  // namespace zavek
