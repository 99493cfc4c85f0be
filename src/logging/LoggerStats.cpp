/*
 * Builds, updates and sums the error statistics of a session. Stat02Create lays out one entry per
 * operation, data set context and instance context, and writes each entry's index back into the
 * run-time objects, which registration then passes in. Stat02InfoCalc and Stat02InfoRecalc change
 * the counters and the entry's links to the messages counted, and Stat02InfoLimitCheck reads those
 * links. GetInfo adds another object's new counts to this one, and RefreshStat copies the totals
 * back with a fresh baseline. Both pair entries and messages by position, so the two objects must
 * have been built alike.
 */
#include "logging/LoggerStats.h"

#include <stdexcept>

#include "logging/LoggerSeams.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "rules/ExpressionContext.h"

namespace zavek {

namespace {

// A field key of a further external data set: field id, "$", the set's id.
std::string SubKey(const std::string& fieldId, std::string_view dskoId) {
  // Fields of the main set keep their bare name, as the set id is passed empty for them: "CODE"
  // stays "CODE", while the same field of a set "BR" becomes "CODE$BR". CurrFieldName has to hold
  // the key in this form for the sub-counter to be found.
  std::string k = fieldId;
  if (!dskoId.empty()) {
    k += '$';
    k += dskoId;
  }
  return k;
}

// The message, or its sub-counters when it has some: what the merge and the
// copy run on, pair by pair.
template <class F>
void ForCountedPairs(TLoggerStat02InfoError& dst, TLoggerStat02InfoError& src, F&& f) {
  // The source decides which form is used. With sub-counters in the source the message's own
  // counters are not handed to f, and a key that the destination lacks is passed over without an
  // error.
  if (src.HasInsideErrors()) {
    if (!dst.InsideErrors) return;
    for (auto& [key, s] : *src.InsideErrors) {
      auto d = dst.InsideErrors->find(key);
      if (d != dst.InsideErrors->end()) f(*d->second, *s);
    }
    return;
  }
  f(dst, src);
}

template <class F>
void ForMessageAndSubs(const TLoggerStat02InfoError& e, F&& f) {
  f(e);
  if (e.InsideErrors)
    for (const auto& [key, s] : *e.InsideErrors) f(*s);
}

}  // namespace

// ---- TLoggerStat02InfoError

TLoggerStat02InfoError& TLoggerStat02InfoError::CurrentStatObj() {
  // Starts from the message itself and moves to a sub-counter only when CurrFieldName matches a
  // key. An empty or unknown field name therefore counts on the message, so the finding is not
  // lost.
  fCurrentStatObj = this;
  if (HasInsideErrors() && !CurrFieldName.empty()) {
    auto it = InsideErrors->find(std::string_view(CurrFieldName));
    if (it != InsideErrors->end()) fCurrentStatObj = it->second.get();
  }
  return *fCurrentStatObj;
}

int64_t TLoggerStat02InfoError::ErrorCountFULL() {
  int64_t n = CurrentStatObj().fErrorCount;
  if (InsideErrors)
    for (const auto& [key, s] : *InsideErrors) n += s->fErrorCount;
  return n;
}

void TLoggerStat02InfoError::AddInsideErrors(const std::vector<std::string>& FieldIds, std::string_view DSKOId) {
  // Called once per external data set for the same message, so a later call adds its keys to those
  // already there instead of replacing them.
  if (!InsideErrors) InsideErrors = std::make_unique<TInsideErrors>();
  // The key is set per registration: room for the longest key now means no
  // allocation then.
  if (CurrFieldName.capacity() < 256) CurrFieldName.reserve(256);
  for (const std::string& f : FieldIds) {
    // The sub-counter repeats the message's state, limit flag and log part because the limit is
    // tested on the counter that was incremented, which may be this one.
    auto sub = std::make_unique<TLoggerStat02InfoError>();
    sub->ErrorCode = ErrorCode;
    sub->id = id;
    sub->ErrorDescription = ErrorDescription;
    sub->ErrorSearchText = ErrorSearchText;
    sub->ErrorState = ErrorState;
    sub->ErrorLimited = ErrorLimited;
    sub->L2PartType = L2PartType;
    InsideErrors->emplace(SubKey(f, DSKOId), std::move(sub));
  }
}

void TLoggerStat02InfoError::FillPrefixesByInsideCounters() {
  // Writes the sums of the sub-counters into the message's own prefix counters. Until
  // ClearPrefixes is called, PrefixCountFULL would see them twice: subs of 3 and 4 give an own
  // count of 7 and a full count of 14.
  if (!HasInsideErrors()) return;
  for (int p = 0; p <= empNONE; ++p) {
    int64_t sum = 0;
    for (const auto& [key, s] : *InsideErrors) sum += s->fPrefixes[p].Count;
    fPrefixes[p].Count = sum;
  }
}

void TLoggerStat02InfoError::ClearPrefixes() {
  // Without sub-counters the message's own prefix counters are the real counts, so they must not
  // be zeroed here.
  if (!HasInsideErrors()) return;
  for (auto& c : fPrefixes) c.Count = 0;
}

int64_t TLoggerStat02InfoError::PrefixCountFULL(enumErrorMsgPrefix p) const {
  int64_t n = 0;
  ForMessageAndSubs(*this, [&](const TLoggerStat02InfoError& e) { n += e.fPrefixes[p].Count; });
  return n;
}

TLoggerStat02InfoError* TLoggerStat02Info::GetErrorByCode(int32_t aErrorCode) const {
  // Returns the first match. Reserved messages stand before those of the data set, so a code
  // present in both gives the reserved one. The pointer stays owned by the entry.
  for (const auto& e : Errors)
    if (e->ErrorCode == aErrorCode) return e.get();
  return nullptr;
}

// ---- TLoggerStatsInfos: building

void TLoggerStatsInfos::Init(const TMDOMetadata* MDT, const TReservedErrorsArr* RE) {
  // Both pointers are kept without ownership and may be null: no metadata means an error limit of
  // 0, and no reserved list means entries without reserved messages.
  FMetadata = MDT;
  FReservedErrors = RE;
}

// A limit of 0 switches limiting off, since LimitUpdateCounted asks for a value above zero.
int64_t TLoggerStatsInfos::ErrorLimit() const { return FMetadata ? FMetadata->OperationModes().ErrorLimit : 0; }

int32_t TLoggerStatsInfos::Stat02Add() {
  // Entries are held by pointer, so a reference to one stays valid when the array grows.
  FStat02Arr.push_back(std::make_unique<TLoggerStat02Info>());
  return Count() - 1;
}

void TLoggerStatsInfos::Stat02AddReservedErrors(const ILoggerOperation& Op, int32_t StatIdx) {
  try {
    // Must run on a new entry, before Stat02AddErrors. The reserved message number k then stands
    // at Errors[k], and the counting by reserved kinds and the final check depend on that
    // position.
    TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
    if (!FReservedErrors) return;
    info.Errors.reserve(info.Errors.size() + FReservedErrors->size());
    for (const TReservedError& r : *FReservedErrors) {
      auto e = std::make_unique<TLoggerStat02InfoError>();
      e->ErrorCode = r.ErrorCode;
      e->id = r.Id;
      if (fWithTexts) {
        e->ErrorDescription = r.Description;
        e->ErrorSearchText = r.SearchStr;
      }
      e->ErrorState = r.ErrorState;
      e->ErrorLimited = r.ErrorLimited;
      e->L2PartType = r.L2PartType;
      if (!r.NoSubErrors) {
        // Messages on external data are split by the fields of all external sets, those on the
        // data set by the fields of the first data set. Other log parts, and messages marked
        // NoSubErrors, keep a single counter.
        if (r.L2PartType == lptControlByKO) {
          ILoggerDataSetKO* main = Op.DSKOI_A();
          if (main) e->AddInsideErrors(main->FieldIds(), "");
          for (int32_t i = 0; i < Op.DataSetKOCount(); ++i) {
            ILoggerDataSetKO* ko = Op.DataSetKO(i);
            // The main set may also be in the list; its fields are already there under their bare
            // names and must not be added again with a suffix.
            if (ko && ko != main) e->AddInsideErrors(ko->FieldIds(), ko->Id());
          }
        } else if (r.L2PartType == lptControlByDS && Op.DataSetCount() > 0 && Op.DataSet(0)) {
          e->AddInsideErrors(Op.DataSet(0)->FieldIds(), "");
        }
      }
      info.Errors.push_back(std::move(e));
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки статистики для зарезервированных ошибок.");
  }
}

void TLoggerStatsInfos::Stat02AddErrors(int32_t StatIdx, const TMDOErrors* Errors) {
  try {
    // A data set without a message list is an error here, unlike a missing reserved list, which is
    // accepted.
    if (!Errors) throw Exception("Не определен список ошибок.");
    TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
    for (const auto& d : Errors->Items()) {
      auto e = std::make_unique<TLoggerStat02InfoError>();
      e->ErrorCode = d->ErrorCode;
      e->id = d->Id;
      // The CFG holds its texts in windows-1251; the statistics carry UTF-8.
      if (fWithTexts) e->ErrorDescription = Cp1251ToUtf8(d->Description);
      e->ErrorState = d->ErrorState;
      e->ErrorLimited = d->ErrorLimited;
      e->L2PartType = lptControlByDS;
      // The position is taken before the push and written into the description, so registration
      // can address the message directly. Reserved messages come first: with 40 of them, the first
      // message of the data set gets 40.
      d->StatIndex = static_cast<int32_t>(info.Errors.size());
      info.Errors.push_back(std::move(e));
    }
  } catch (...) {
    RaiseWrapped("");
  }
}

void TLoggerStatsInfos::Stat02Create(const ILoggerOperationList* Ops, bool WithTexts) {
  try {
    // The old layout is removed first, while FOps still points to the old list, so that its
    // objects do not keep indexes into entries that are gone.
    Stat02Delete();
    // The list is not owned, and Stat02Delete walks it again, so it must outlive this layout.
    FOps = Ops;
    fWithTexts = WithTexts;
    for (int32_t o = 0; Ops && o < Ops->Count(); ++o) {
      ILoggerOperation* op = Ops->Item(o);
      if (!op) continue;
      // The operation's entry comes first, then one per data set context, each followed by its
      // instance if there is one. An operation with one data set and an instance takes 0, 1 and 2,
      // and the next operation starts at 3.
      const int32_t opIdx = Stat02Add();
      op->StatIndex() = opIdx;
      Stat02InfoByIndex(opIdx).OperID = op->OperID();
      Stat02AddReservedErrors(*op, opIdx);
      for (int32_t d = 0; d < op->DataSetCount(); ++d) {
        ILoggerDataSet* ds = op->DataSet(d);
        if (!ds) continue;
        auto addContext = [&](TExpressionContext& ctx, const TMDOErrors* errors, const std::string& instId) {
          const int32_t idx = Stat02Add();
          ctx.StatIndex = idx;
          TLoggerStat02Info& info = Stat02InfoByIndex(idx);
          info.OperID = op->OperID();
          info.DSInfoID = ds->IdMDEDS();
          info.DSetID = ds->ModelId();
          info.InstID = instId;
          // Data set entries carry the reserved messages too, ahead of their own, because a
          // reserved message can be registered in either context.
          Stat02AddReservedErrors(*op, idx);
          Stat02AddErrors(idx, errors);
        };
        addContext(ds->Context(), ds->Errors(), "");
        if (TExpressionContext* inst = ds->InstanceContext()) addContext(*inst, ds->InstanceErrors(), ds->InstanceId());
      }
    }
  } catch (...) {
    RaiseWrapped("Подготовить статистику сеанса.");
  }
}

void TLoggerStatsInfos::Stat02Delete() {
  try {
    // Every index handed out by Stat02Create goes back to -1 before the entries are destroyed, on
    // operations, contexts and message descriptions alike. With no layout FOps is null and the
    // loop is skipped.
    for (int32_t o = 0; FOps && o < FOps->Count(); ++o) {
      ILoggerOperation* op = FOps->Item(o);
      if (!op) continue;
      op->StatIndex() = -1;
      for (int32_t d = 0; d < op->DataSetCount(); ++d) {
        ILoggerDataSet* ds = op->DataSet(d);
        if (!ds) continue;
        ds->Context().StatIndex = -1;
        if (TExpressionContext* inst = ds->InstanceContext()) inst->StatIndex = -1;
        for (const TMDOErrors* errors : {ds->Errors(), ds->InstanceErrors()})
          if (errors)
            for (const auto& e : errors->Items()) e->StatIndex = -1;
      }
    }
    FStat02Arr.clear();
    FOps = nullptr;
  } catch (...) {
    RaiseWrapped("Очистить статистику сеанса.");
  }
}

// ---- Registration

TLoggerStat02Info& TLoggerStatsInfos::Stat02InfoByIndex(int32_t StatIdx) const {
  // This also stops the -1 that an object without statistics carries.
  if (StatIdx < 0 || StatIdx >= Count()) throw std::out_of_range("Argument out of range");
  return *FStat02Arr[static_cast<size_t>(StatIdx)];
}

TLoggerStat02InfoError& TLoggerStatsInfos::Message(int32_t StatIdx, int32_t ErrorIdx) const {
  TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
  if (ErrorIdx < 0 || ErrorIdx >= static_cast<int32_t>(info.Errors.size()))
    throw std::out_of_range("Argument out of range");
  return *info.Errors[static_cast<size_t>(ErrorIdx)];
}

// The limit applies to the counter in use, so with sub-counters each field has its own: one field
// can run out while another still registers.
void TLoggerStatsInfos::LimitUpdate(TLoggerStat02InfoError& E) const { LimitUpdateCounted(E.CurrentStatObj()); }

void TLoggerStatsInfos::LimitUpdateCounted(TLoggerStat02InfoError& t) const {
  const int64_t limit = ErrorLimit();
  // The limit itself is still allowed: with a limit of 5 the sixth error sets the flag. Once set
  // it stays, even if the count is later reduced by Stat02InfoRecalc.
  if (t.ErrorLimited && !t.fLimitIsOut && limit > 0 && t.fErrorCount > limit) t.fLimitIsOut = true;
  // This flag is computed anew each time, so it follows the count: it is set at 11 and cleared
  // again when the count falls back to 10.
  t.fLimitLogIsOut = t.fErrorCount > 10;
}

void TLoggerStatsInfos::Stat02InfoCalc(int32_t StatIdx, int32_t ErrorIdx, enumErrorMsgPrefix MsgPrfx, bool,
                                       int64_t) {
  TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
  TLoggerStat02InfoError& msg = Message(StatIdx, ErrorIdx);
  // The counter can be a field's sub-counter, while the link below is made to the whole message.
  TLoggerStat02InfoError& t = msg.CurrentStatObj();
  ++t.fErrorCount;
  ++t.fPrefixes[MsgPrfx].Count;
  bool linked = false;
  // ELnkHB is the index of the last used slot, -1 when there are no links. A message already
  // linked is not linked again, so two findings of one message take one slot.
  for (int32_t i = 0; i <= info.ELnkHB && !linked; ++i) linked = info.ELinks[static_cast<size_t>(i)] == &msg;
  // Links reset after every record; a record with more distinct messages
  // than slots leaves the rest unlinked rather than writing past the array.
  if (!linked && info.ELnkHB + 1 < kStatELinkSlots) info.ELinks[static_cast<size_t>(++info.ELnkHB)] = &msg;
  LimitUpdate(msg);
}

void TLoggerStatsInfos::Stat02InfoRecalc(int32_t StatIdx, int32_t ErrorIdx, enumErrorMsgPrefix MsgPrfx,
                                         int64_t DecCnt) {
  TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
  TLoggerStat02InfoError& msg = Message(StatIdx, ErrorIdx);
  // CurrFieldName must be the same as when the errors were counted, and so must the prefix, or the
  // amount is taken from another counter.
  TLoggerStat02InfoError& t = msg.CurrentStatObj();
  t.fErrorCount -= DecCnt;
  t.fPrefixes[MsgPrfx].Count -= DecCnt;
  if (msg.ErrorCountFULL() == 0) {
    for (int32_t i = 0; i <= info.ELnkHB; ++i) {
      if (info.ELinks[static_cast<size_t>(i)] != &msg) continue;
      // Closes the gap so that the used slots stay contiguous up to ELnkHB. With links A, B, C and
      // B removed, the slots become A, C, null and ELnkHB goes from 2 to 1.
      for (int32_t j = i; j < info.ELnkHB; ++j) info.ELinks[static_cast<size_t>(j)] = info.ELinks[static_cast<size_t>(j) + 1];
      info.ELinks[static_cast<size_t>(info.ELnkHB--)] = nullptr;
      break;
    }
  }
  LimitUpdate(msg);
}

bool TLoggerStatsInfos::Stat02InfoLimitCheck(int32_t StatIdx) const {
  const TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
  // With nothing linked there is no message whose limit could have run out, so the answer is
  // false. Otherwise one linked error still within its limit is enough for false; messages in
  // other states do not influence the result.
  if (info.ELnkHB < 0) return false;
  for (int32_t i = 0; i <= info.ELnkHB; ++i) {
    TLoggerStat02InfoError* e = info.ELinks[static_cast<size_t>(i)];
    if (e->ErrorState == esError && !e->LimitIsOut()) return false;
  }
  return true;
}

void TLoggerStatsInfos::BeginStatInfo(int32_t StatIdx, int32_t ErrorIdx, int32_t StartPosition,
                                      enumErrorMsgPrefix MsgPrfx) {
  TLoggerStat02InfoError& e = Message(StatIdx, ErrorIdx);
  // Opens a new range and drops the previous one; the stop of -1 marks it as not yet closed.
  e.BadRowStart = StartPosition;
  e.BadRowStop = -1;
  e.BadRowPrefix = MsgPrfx;
}

void TLoggerStatsInfos::EndStatInfo(int32_t StatIdx, int32_t ErrorIdx, int32_t StopPosition) {
  TLoggerStat02InfoError& e = Message(StatIdx, ErrorIdx);
  // A start below zero means that BeginStatInfo was not called since the last clearing, so there
  // is no range to close.
  if (e.BadRowStart < 0) throw std::out_of_range("Argument out of range");
  e.BadRowStop = StopPosition;
}

void TLoggerStatsInfos::ClearBadRowStat() {
  for (const auto& info : FStat02Arr)
    for (const auto& e : info->Errors) {
      e->BadRowStart = e->BadRowStop = -1;
      e->BadRowPrefix = empNONE;
    }
}

// ---- Counting

int64_t TLoggerStatsInfos::Stat02InfoErrorCount(int32_t StatIdx, TenumErrorStateSet ErrStates) const {
  // An empty state set means all states. The raw counters of the message and its subs are added
  // up, so the result does not depend on the current field name.
  try {
    int64_t n = 0;
    for (const auto& e : Stat02InfoByIndex(StatIdx).Errors)
      if (ErrStates.Empty() || ErrStates.Contains(e->ErrorState))
        ForMessageAndSubs(*e, [&](const TLoggerStat02InfoError& x) { n += x.fErrorCount; });
    return n;
  } catch (...) {
    RaiseWrapped("Сбой подсчета количества указанных ошибок.");
  }
}

int64_t TLoggerStatsInfos::Stat02InfoErrorCountRS(int32_t StatIdx, const TReservedErrorKindSet& ErrKinds,
                                                  TenumErrorStateSet ErrStates) const {
  try {
    const TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
    int64_t n = 0;
    // The index k is at once the reserved kind, the place in the reserved list and the place in
    // the entry. The bound on info.Errors covers entries that were built without reserved
    // messages.
    for (size_t k = 0; FReservedErrors && k < FReservedErrors->size() && k < info.Errors.size(); ++k) {
      const TReservedError& r = (*FReservedErrors)[k];
      if (ErrKinds.any() && !ErrKinds.test(k)) continue;
      if (!ErrStates.Empty() && !ErrStates.Contains(r.ErrorState)) continue;
      n += info.Errors[k]->ErrorCountFULL();
    }
    return n;
  } catch (...) {
    RaiseWrapped("Сбой подсчет количества указанных ошибок.");
  }
}

int64_t TLoggerStatsInfos::Stat02InfoErrorCountLogPartPrefixes(int32_t StatIdx, TLogger2PartTypes LogPartTypes,
                                                               TenumErrorMsgPrefixes Prefixes) const {
  try {
    int64_t n = 0;
    for (const auto& e : Stat02InfoByIndex(StatIdx).Errors) {
      // Warnings and other states are left out whatever the filters say; an empty set of log parts
      // or prefixes means no filtering by it.
      if (e->ErrorState != esError) continue;
      if (!LogPartTypes.Empty() && !LogPartTypes.Contains(e->L2PartType)) continue;
      if (Prefixes.Empty()) {
        n += e->ErrorCountFULL();
        continue;
      }
      for (int p = 0; p <= empNONE; ++p)
        if (Prefixes.Contains(static_cast<enumErrorMsgPrefix>(p)))
          n += e->PrefixCountFULL(static_cast<enumErrorMsgPrefix>(p));
    }
    return n;
  } catch (...) {
    RaiseWrapped("Сбой подсчета количества ошибок для указаного раздела протокола и видов сообщений.");
  }
}

int64_t TLoggerStatsInfos::Stat02InfoErrorCountErrorRSPrefixes(int32_t StatIdx, const TReservedErrorKindSet& ErrKinds,
                                                               TenumErrorMsgPrefixes Prefixes) const {
  try {
    const TLoggerStat02Info& info = Stat02InfoByIndex(StatIdx);
    int64_t n = 0;
    for (size_t k = 0; FReservedErrors && k < FReservedErrors->size() && k < info.Errors.size(); ++k) {
      if (ErrKinds.any() && !ErrKinds.test(k)) continue;
      // Counts what was added since the baseline stored in the Prv fields, not the total: a count
      // of 12 with a baseline of 9 gives 3. With prefixes given, the same difference is taken per
      // prefix.
      ForMessageAndSubs(*info.Errors[k], [&](const TLoggerStat02InfoError& x) {
        if (Prefixes.Empty()) {
          n += x.fErrorCount - x.fErrorCountPrv;
          return;
        }
        for (int p = 0; p <= empNONE; ++p)
          if (Prefixes.Contains(static_cast<enumErrorMsgPrefix>(p)))
            n += x.fPrefixes[p].Count - x.fPrefixes[p].CountPrv;
      });
    }
    return n;
  } catch (...) {
    RaiseWrapped("Сбой подсчет количества указанных ошибок для указанных видов сообщений.");
  }
}

int64_t TLoggerStatsInfos::Stat02CountErrorRSPrefixes(TenumErrorMsgPrefixes Prefixes) const {
  int64_t n = 0;
  // The empty kind set selects all reserved kinds; messages of the data sets' own lists are not
  // included.
  for (int32_t i = 0; i < Count(); ++i) n += Stat02InfoErrorCountErrorRSPrefixes(i, {}, Prefixes);
  return n;
}

int64_t TLoggerStatsInfos::Stat02ErrorCount() const {
  try {
    int64_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) n += Stat02InfoErrorCount(i, {esError});
    return n;
  } catch (...) {
    RaiseWrapped("Сбой получения общего количества ошибок сеанса.");
  }
}

int64_t TLoggerStatsInfos::Stat02ErrorCountPrefixesByOperID(const std::string& operID,
                                                            TenumErrorMsgPrefixes Prefixes) const {
  try {
    int64_t n = 0;
    // An operation's own entry and those of its data sets and instances share its OperID, so all
    // of them are added together.
    for (int32_t i = 0; i < Count(); ++i)
      if (FStat02Arr[static_cast<size_t>(i)]->OperID == operID)
        n += Stat02InfoErrorCountLogPartPrefixes(i, {}, Prefixes);
    return n;
  } catch (...) {
    RaiseWrapped("Сбой получения общего количества ошибок сеанса по ID операции.");
  }
}

// ---- Merge and copy

void TLoggerStatsInfos::ForEachMergePair(
    TLoggerStatsInfos& SrcLSI,
    const std::function<void(TLoggerStat02InfoError& Master, TLoggerStat02InfoError& Own)>& F) {
  // Pairs are found by position, not by code. A source with fewer entries or messages raises an
  // exception, and anything it has beyond this object's layout is ignored.
  for (int32_t i = 0; i < Count(); ++i) {
    TLoggerStat02Info& m = Stat02InfoByIndex(i);
    TLoggerStat02Info& a = SrcLSI.Stat02InfoByIndex(i);
    for (size_t j = 0; j < m.Errors.size(); ++j) {
      if (j >= a.Errors.size()) throw std::out_of_range("Argument out of range");
      ForCountedPairs(*m.Errors[j], *a.Errors[j], F);
    }
  }
}

bool TLoggerStatsInfos::LimitIsOutAfter(const TLoggerStat02InfoError& Master, const TLoggerStat02InfoError& Own,
                                        int64_t Count) const {
  // Answers whether the limit would be exceeded if Own stood at Count and were merged now, without
  // changing either side. With a limit of 100, a master count of 98, Count 5 and a baseline of 2,
  // it is 98 + 3 = 101, so true.
  if (Master.fLimitIsOut) return true;
  return LimitApplies(Master) && Master.fErrorCount + (Count - Own.fErrorCountPrv) > ErrorLimit();
}

void TLoggerStatsInfos::GetInfo(TLoggerStatsInfos& SrcLSI) {
  try {
    ForEachMergePair(SrcLSI, [&](TLoggerStat02InfoError& d, TLoggerStat02InfoError& s) {
      // Only the growth since the baseline is added: a total of 100 and a source at 15 with a
      // baseline of 10 give 105. The source's baseline is not moved here, so a second merge
      // without a RefreshStat in between would add the same 5 again.
      d.fErrorCount += s.fErrorCount - s.fErrorCountPrv;
      for (int p = 0; p <= empNONE; ++p) {
        const int64_t diff = s.fPrefixes[p].Count - s.fPrefixes[p].CountPrv;
        if (diff > 0) d.fPrefixes[p].Count += diff;
      }
      // Here d is the very counter that was changed, so the limit is tested on it without a lookup
      // by field name.
      LimitUpdateCounted(d);
    });
    // Links belong to the record being processed where it is counted; the merged totals start with
    // none.
    for (int32_t i = 0; i < Count(); ++i) Stat02InfoByIndex(i).ELnkHB = -1;
  } catch (...) {
    RaiseWrapped("Сбой добавления информации об ошибках в указанный объект статистики.");
  }
}

void TLoggerStatsInfos::RefreshStat(TLoggerStatsInfos& DstLSI, bool ChangePRVCount) {
  try {
    for (int32_t i = 0; i < Count(); ++i) {
      // Here this object is the source and DstLSI is overwritten. Counts in DstLSI that GetInfo
      // has not yet merged are lost, so the merge has to come first.
      TLoggerStat02Info& m = Stat02InfoByIndex(i);
      TLoggerStat02Info& a = DstLSI.Stat02InfoByIndex(i);
      for (size_t j = 0; j < m.Errors.size(); ++j) {
        if (j >= a.Errors.size()) throw std::out_of_range("Argument out of range");
        ForCountedPairs(*a.Errors[j], *m.Errors[j], [&](TLoggerStat02InfoError& d, TLoggerStat02InfoError& s) {
          d.fErrorCount = s.fErrorCount;
          // With ChangePRVCount the copied total becomes the baseline, so the next merge sees only
          // new errors: after a copy of 105, one more error makes 106 and a difference of 1.
          // Without it the source's own baseline is copied.
          d.fErrorCountPrv = ChangePRVCount ? s.fErrorCount : s.fErrorCountPrv;
          for (int p = 0; p <= empNONE; ++p) {
            d.fPrefixes[p].Count = s.fPrefixes[p].Count;
            d.fPrefixes[p].CountPrv = ChangePRVCount ? s.fPrefixes[p].Count : s.fPrefixes[p].CountPrv;
          }
          // The flags travel with the counts, so the destination knows at once of a limit that was
          // used up by the merged total.
          d.fLimitIsOut = s.fLimitIsOut;
          d.fLimitLogIsOut = s.fLimitLogIsOut;
        });
      }
      a.ELnkHB = -1;
    }
  } catch (...) {
    RaiseWrapped("Сбой актуализации указанного объекта статистики.");
  }
}

void TLoggerStatsInfos::Stat02CheckByFinal() {
  try {
    // The check needs a built layout and metadata; otherwise there is nothing to compare.
    if (!FMetadata || FStat02Arr.empty() || !FOps) return;
    for (int32_t o = 0; o < FOps->Count(); ++o) {
      ILoggerOperation* op = FOps->Item(o);
      if (!op || op->StatIndex() < 0) continue;
      TLoggerStat02Info& oe = Stat02InfoByIndex(op->StatIndex());
      for (int32_t d = 0; d < op->DataSetCount(); ++d) {
        ILoggerDataSet* ds = op->DataSet(d);
        if (!ds || ds->Context().StatIndex < 0) continue;
        TLoggerStat02Info& de = Stat02InfoByIndex(ds->Context().StatIndex);
        const size_t n = FReservedErrors ? FReservedErrors->size() : 0;
        // A reserved message may be counted in the operation's entry or in that of its data set's
        // context, but not in both. Position k means the same message in the two entries because
        // both begin with the reserved list. Without a reserved list n is 0 and nothing is
        // compared.
        for (size_t k = 0; k < n && k < oe.Errors.size() && k < de.Errors.size(); ++k)
          if (oe.Errors[k]->ErrorCountFULL() > 0 && de.Errors[k]->ErrorCountFULL() > 0)
            throw Exception("Обнаружено пересечение по контекстам регистрации для ошибки \"" +
                            ReservedErrorKindName(static_cast<TReservedErrorKind>(k)) + "\".");
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой контроля недопустимости пересечения ошибок в контекстах операции и БНД.");
  }
}

}  // namespace zavek
