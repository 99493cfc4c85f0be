#pragma once
// The error statistics of a session: per registration context (an operation,
// a data set, a data-set instance) one entry, and in it one message per
// reserved error (at its catalogue index) followed by the context's own
// message descriptions. Row-level reserved errors count per field in
// sub-counters. A message passes the operation's error limit once it is
// counted more often than the limit in one context.
//
// The session logger keeps the master; every registration agent keeps a copy
// of the same shape that only its thread changes. Merging adds the agent's
// increments since its last copy (count - count at the copy) to the master,
// and the master's totals are copied back:
//
//   agent.Stat02InfoCalc(entry, message, empNesootv, false, -1);  // per finding
//   master.GetInfo(agent);                  // under the session logger's lock
//   master.RefreshStat(agent, true);        // the agent starts from zero again
//
// A registration reaches its message by two indexes (entry, position) and
// never searches by code. Counts are 64-bit.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/catalog/ReservedErrors.h"
#include "vocabulary/EnumSet.h"
#include "vocabulary/Logger2PartType.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class ILoggerOperationList;
class TMDOErrors;
class TMDOMetadata;


struct TLoggerStat02InfoErrorPrfxCount {
  int64_t Count = 0;
  int64_t CountPrv = 0;  // at the last copy from the master
};
using TLoggerStat02InfoErrorPrfx = std::array<TLoggerStat02InfoErrorPrfxCount, empNONE + 1>;

// The counters of one message in one context.
class TLoggerStat02InfoError {
 public:
  using TInsideErrors = std::map<std::string, std::unique_ptr<TLoggerStat02InfoError>, std::less<>>;

  // The counted object: the sub-counter of CurrFieldName when the message has
  // one for it, else the message itself.
  TLoggerStat02InfoError& CurrentStatObj();
  // The counted object's own count plus every sub-counter's.
  int64_t ErrorCountFULL();
  int64_t ErrorCount() { return CurrentStatObj().fErrorCount; }
  int64_t ErrorCountPrv() { return CurrentStatObj().fErrorCountPrv; }
  bool LimitIsOut() { return CurrentStatObj().fLimitIsOut; }
  bool LimitLogIsOut() { return CurrentStatObj().fLimitLogIsOut; }
  const TLoggerStat02InfoErrorPrfx& Prefixes() { return CurrentStatObj().fPrefixes; }

  bool HasInsideErrors() const { return InsideErrors && !InsideErrors->empty(); }
  // A sub-counter per field key (a copy of this message's description).
  void AddInsideErrors(const std::vector<std::string>& FieldIds, std::string_view DSKOId);
  // Messages with sub-counters: per prefix, the sum of the sub-counters /
  // back to 0. The per-operation report reads between the two.
  void FillPrefixesByInsideCounters();
  void ClearPrefixes();
  // A prefix count summed over the message and its sub-counters.
  int64_t PrefixCountFULL(enumErrorMsgPrefix p) const;

  // Set by the caller for one registration (capacity kept, so no allocation).
  std::string CurrFieldName;
  int32_t ErrorCode = 0;
  int32_t id = 0;
  // UTF-8, as the statistics file and its window show them.
  std::string ErrorDescription;
  std::string ErrorSearchText;
  enumErrorState ErrorState = esError;
  bool ErrorLimited = false;
  TLogger2PartType L2PartType = lptUnknown;
  std::unique_ptr<TInsideErrors> InsideErrors;

  // The counters themselves (of this object, not of the counted one).
  int64_t fErrorCount = 0;
  int64_t fErrorCountPrv = 0;
  TLoggerStat02InfoErrorPrfx fPrefixes{};
  bool fLimitIsOut = false;
  bool fLimitLogIsOut = false;
  // The text span of the last rule record that rejected its row.
  int32_t BadRowStart = -1;
  int32_t BadRowStop = -1;
  enumErrorMsgPrefix BadRowPrefix = empNONE;

 private:
  TLoggerStat02InfoError* fCurrentStatObj = nullptr;
};

// Distinct messages counted since the last link reset; nothing is linked
// past the last slot.
inline constexpr int kStatELinkSlots = 2001;

// The entry of one registration context.
class TLoggerStat02Info {
 public:
  // User-provided so that the link slots are not cleared: only the slots up
  // to ELnkHB are ever read, and an entry is made per context of every
  // worker's agent.
  TLoggerStat02Info() {}
  TLoggerStat02InfoError* GetErrorByCode(int32_t aErrorCode) const;

  std::vector<std::unique_ptr<TLoggerStat02InfoError>> Errors;
  std::array<TLoggerStat02InfoError*, kStatELinkSlots> ELinks;
  int32_t ELnkHB = -1;
  std::string OperID;
  std::string DSetID;
  std::string InstID;
  std::string DSInfoID;
};

class TLoggerStatsInfos {
 public:
  TLoggerStatsInfos() = default;
  TLoggerStatsInfos(const TLoggerStatsInfos&) = delete;
  TLoggerStatsInfos& operator=(const TLoggerStatsInfos&) = delete;

  // The metadata gives the error limit (its operation modes); the catalogue
  // gives the reserved errors of every entry.
  void Init(const TMDOMetadata* MDT, const TReservedErrorsArr* RE);
  void UseReservedErrors(const TReservedErrorsArr* RE) { FReservedErrors = RE; }
  // Builds the entries over the operations, writing their statistics indexes
  // into the operations, data-set contexts, instance contexts and message
  // descriptions. Without texts the messages carry no description and search
  // text: an agent's entries only count, the reports read the master's.
  void Stat02Create(const ILoggerOperationList* Ops, bool WithTexts = true);
  // Frees the entries; the indexes written go back to -1.
  void Stat02Delete();

  int32_t Count() const { return static_cast<int32_t>(FStat02Arr.size()); }
  TLoggerStat02Info& Stat02InfoByIndex(int32_t StatIdx) const;
  TLoggerStat02InfoError& Message(int32_t StatIdx, int32_t ErrorIdx) const;

  void Stat02InfoCalc(int32_t StatIdx, int32_t ErrorIdx, enumErrorMsgPrefix MsgPrfx, bool bAddLink, int64_t NumRow);
  // Takes registrations back: one off the count, DecCnt off the prefix, so
  // that the statistics lose the withdrawn messages.
  void Stat02InfoRecalc(int32_t StatIdx, int32_t ErrorIdx, enumErrorMsgPrefix MsgPrfx, int64_t DecCnt);
  void Stat02InfoELinkInit(int32_t StatIdx) { Stat02InfoByIndex(StatIdx).ELnkHB = -1; }
  bool Stat02InfoLimitCheck(int32_t StatIdx) const;
  void BeginStatInfo(int32_t StatIdx, int32_t ErrorIdx, int32_t StartPosition, enumErrorMsgPrefix MsgPrfx);
  void EndStatInfo(int32_t StatIdx, int32_t ErrorIdx, int32_t StopPosition);
  // Forgets the recorded places of every message: the rows they marked left
  // the buffer.
  void ClearBadRowStat();

  int64_t Stat02InfoErrorCount(int32_t StatIdx, TenumErrorStateSet ErrStates) const;
  int64_t Stat02InfoErrorCountRS(int32_t StatIdx, const TReservedErrorKindSet& ErrKinds,
                                 TenumErrorStateSet ErrStates) const;
  int64_t Stat02InfoErrorCountLogPartPrefixes(int32_t StatIdx, TLogger2PartTypes LogPartTypes,
                                              TenumErrorMsgPrefixes Prefixes) const;
  int64_t Stat02InfoErrorCountErrorRSPrefixes(int32_t StatIdx, const TReservedErrorKindSet& ErrKinds,
                                              TenumErrorMsgPrefixes Prefixes) const;
  int64_t Stat02CountErrorRSPrefixes(TenumErrorMsgPrefixes Prefixes) const;
  int64_t Stat02ErrorCount() const;
  int64_t Stat02ErrorCountPrefixesByOperID(const std::string& operID, TenumErrorMsgPrefixes Prefixes) const;

  void GetInfo(TLoggerStatsInfos& SrcLSI);
  void RefreshStat(TLoggerStatsInfos& DstLSI, bool ChangePRVCount);
  // The pairs of a merge, as GetInfo takes them: each counted object of an
  // agent's copy with the master's object its increments go to.
  void ForEachMergePair(TLoggerStatsInfos& SrcLSI,
                        const std::function<void(TLoggerStat02InfoError& Master, TLoggerStat02InfoError& Own)>& F);
  // Whether the limit holds a message back: the operation has a limit and
  // the message is one it applies to.
  bool LimitApplies(const TLoggerStat02InfoError& Counted) const { return Counted.ErrorLimited && ErrorLimit() > 0; }
  // Whether Own, an agent's counted object seen at its count Count, is past
  // the limit once its increments up to then follow the master's count
  // Master: where a single pass would have counted it.
  bool LimitIsOutAfter(const TLoggerStat02InfoError& Master, const TLoggerStat02InfoError& Own, int64_t Count) const;
  void Stat02CheckByFinal();
  // "ProtocolStatInfo.txt": written to a temporary sibling, then renamed.
  void SaveToFile(const std::string& FName);

  // The reserved-error catalogue of the entries (the owner's copy).
  const TReservedErrorsArr* ReservedErrors() const { return FReservedErrors; }
  // The operations the entries were built over.
  const ILoggerOperationList* Operations() const { return FOps; }

 private:
  int32_t Stat02Add();
  void Stat02AddReservedErrors(const class ILoggerOperation& Op, int32_t StatIdx);
  void Stat02AddErrors(int32_t StatIdx, const TMDOErrors* Errors);
  void LimitUpdate(TLoggerStat02InfoError& E) const;
  void LimitUpdateCounted(TLoggerStat02InfoError& Counted) const;
  int64_t ErrorLimit() const;

  const TMDOMetadata* FMetadata = nullptr;
  const TReservedErrorsArr* FReservedErrors = nullptr;
  const ILoggerOperationList* FOps = nullptr;
  bool fWithTexts = true;
  std::vector<std::unique_ptr<TLoggerStat02Info>> FStat02Arr;
};

}  // namespace zavek
