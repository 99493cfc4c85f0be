#pragma once
// The registration agent: every finding of a parser, block worker or
// validation reader goes through the agent of its owner, on the owner's
// thread. The agent filters by prefix, counts the finding in its copy of the
// statistics, picks the criticality, assembles the logger record from parts
// that point at the caller's texts and at reused scratch buffers, and writes
// it into the writer of its logger file. A message already past its error
// limit goes into a grey buffer inside the agent instead; at the end of the
// record the grey records are written only when the record also had a
// message within the limit (FlushGreyBuffersIfNeed).
//
// Texts of the native calls are windows-1251 bytes; the seams of the rule
// engine and the parsers hand UTF-8, which the agent converts into its
// scratch buffers. Nothing is allocated per finding once the scratch buffers
// have grown to the longest texts seen.
//
// Unless the run parameter LogUndepSave is on, every text echoed into the
// program log is masked character by character: callers put field values in
// their messages.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logging/Logger2Vocabulary.h"
#include "logging/LoggerConvertVal.h"
#include "logging/LoggerSeams.h"
#include "logging/LoggerStats.h"
#include "logging/ShownRecords.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/catalog/ReservedErrors.h"
#include "parsing/ParserSeams.h"
#include "rules/RunSeams.h"
#include "runtime/MDEDataSet.h"
#include "services/StatusedEvent.h"

namespace zavek {

class TBufferWriter;
class TLogger2;
class TMDOMetadata;
class TMDORule;
class TMDOVar;

// A field of an external record as a 5KO record shows it (8-bit texts).
struct TLoggerKOField {
  std::string_view Id;
  std::string_view ValueStrSrc;  // as delivered
  std::string_view ValueString;  // normalised
};

// Where a rejected-block registration takes its file position from.
struct TParams605Keeper {
  int32_t FileIndex = -1;
  int64_t XMLErrorRowNumNL = 0;
  int64_t XMLErrorRecId = -1;
};

// A field of a data set as a 6DS record shows it (8-bit texts).
struct TLoggerDSField {
  std::string_view Id;           // field identifier
  std::string_view StatKey;      // key of its per-field statistics
  bool KOAssigned = false;       // linked to an external field
  std::string_view KOId;         // identifier of the linked external field
  std::string_view KOValueString;  // normalised value of the linked field
  std::string_view ValueStrSrc;  // source value
  std::string_view ValueStrOut;  // output value
};

// What the agent needs of a data set's objects when it composes 6DS records:
// the fields, constants and variable values a message or rule refers to.
// The run-time data set implements it; a data set without one shows the
// identifiers with empty values.
class ILoggerDSValues {
 public:
  virtual ~ILoggerDSValues() = default;
  virtual bool FieldForLog(std::string_view Id, TLoggerDSField& Out) = 0;
  virtual std::string_view ConstValueForLog(std::string_view Id) = 0;
  // The value text of a variable (for a set-valued one the sub-value of
  // Index, all of them for Index < 1).
  virtual std::string_view VarValueForLog(TMDOVar& Var, int32_t Index) = 0;
};

// ---- What one registration carries. A record names the parts its part of
// the protocol shows; the caller builds it on its stack for one call, so its
// texts (windows-1251) may point into the caller's own buffers. Every record
// has the same four of the reserved message: its kind, the level, the prefix
// and whether the criticality the agent holds for the kind applies.

// 1PI: the physical integrity of a file.
struct TPIFinding {
  TBufferWriter* Writer = nullptr;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view FileName = {};
  std::string_view IdStorage = {};  // the storage the file comes from
  std::string_view IdStorUnq = {};  // and its unique identifier
  std::string_view ErrMessage = {};
};

// 2LF: the logical integrity of a data set's files.
struct TLFFinding {
  TBufferWriter* Writer = nullptr;
  ILoggerDataSet& DataSet;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view FileName = {};
  std::string_view ErrMessage = {};
};

// 4LI: the logical integrity of a data set's field and the external field
// linked to it.
struct TLIFinding {
  TBufferWriter* Writer = nullptr;
  ILoggerDataSet& DataSet;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view FieldID = {};
  std::string_view DataSetKOID = {};
  std::string_view FieldKOID = {};
  std::string_view ErrMessage = {};
};

// 3ST: a service tag or the structure of a file, with the lines it relates
// (each of the block being parsed or of the one before).
struct TSTFinding {
  TBufferWriter* Writer = nullptr;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view ErrMsg1 = {};
  std::string_view ErrMsg2 = {};
  bool RowNumIsABS = false;  // the lines count from the file's start
  // "... =<row>(...": the record the finding is about.
  std::string_view ErrPosition = {};
  int64_t RowNumNL1 = 0;
  TLogger2_AddErrorST_RowNumNL_InBlock InBlock1 = inBlockCurr;
  int64_t RowNumNL2 = 0;
  TLogger2_AddErrorST_RowNumNL_InBlock InBlock2 = inBlockCurr;
};

// 5KO: a record of an external data set. Nothing is registered without the
// operation and the data set.
struct TKOFinding {
  ILoggerOperation* Operation = nullptr;
  ILoggerDataSetKO* DataSetKO = nullptr;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  int64_t RowNumberKO = 0;
  std::string_view ErrMessage = {};
  std::string_view ErrMsgAdd1 = {};
  std::string_view ErrMsgAdd2 = {};
  // The items of the kind's message that apply ("0"/"1" per item).
  std::string_view ErrMsgParts = {};
  // The field whose value the finding is about; none for the whole record.
  const TLoggerKOField* FieldKO = nullptr;
  // A rejected fragment's own place in the file, in place of the current
  // record's.
  const TParams605Keeper* Params605 = nullptr;
};

// 7XD: what the XSD validation found at a line and column of an XML file.
struct TXSDFinding {
  TBufferWriter* Writer = nullptr;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  int64_t LineNumber = 0;
  int64_t ColumnNumber = 0;
  int32_t ErrorCode = 0;
  std::string_view ErrMsg = {};
};

// 6DS: a record of a data set, in the context of its expressions.
struct TDSFinding {
  ILoggerDataSet& DataSet;
  TExpressionContext& Context;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  int64_t RowNumber = 0;
  std::string_view ErrMessage = {};
  std::string_view ErrMsgAdd1 = {};
  std::string_view ErrMsgAdd2 = {};
  const TLoggerDSField* FieldDS = nullptr;
  // The rule whose number the record shows in place of ErrMsgAdd1; -1: none.
  int32_t RuleIndex = -1;
};

enum TGreyKind : uint8_t { gkNone, gkDS, gkKO, gkST };

// What the session logger gives every agent it makes: the agent is whole
// once it is constructed.
struct TLoggerAgentSettings {
  TMDOMetadata* Metadata = nullptr;
  // The operation the agent registers for; the session logger binds the
  // operation whose log it starts (SetOPI).
  ILoggerOperation* Operation = nullptr;
  TLogger2* Logger = nullptr;
  // The reserved-error catalogue, one read-only copy shared by the session
  // logger's agents while the catalogue stays the same; none: an empty one.
  std::shared_ptr<const TReservedErrorsArr> ReservedErrors;
  // The operations whose statistics entries the agent keeps.
  const ILoggerOperationList* Operations = nullptr;
};

class TLoggerAgent final : public IMDEAgent, public IParserAgent {
 public:
  // The reserved-error catalogue as it was when the agent was made.
  class TReservedErrorsCopy {
   public:
    explicit TReservedErrorsCopy(std::shared_ptr<const TReservedErrorsArr> Items);
    const TReservedError& operator[](size_t Kind) const { return (*fItems)[Kind]; }
    const TReservedErrorsArr& Items() const { return *fItems; }
    // The entry in a copy of this agent's own (made on the first change).
    TReservedError& Own(size_t Kind);

   private:
    std::shared_ptr<const TReservedErrorsArr> fItems;
    std::shared_ptr<TReservedErrorsArr> fOwn;
  };

 private:
  // What the creator gave comes first: read by every finding and written by
  // none, it fills the agent's first cache line, which the object allocated
  // in front of the agent (another worker's) may share; the state a finding
  // writes lies behind it.
  TMDOMetadata* const FMTD;
  ILoggerOperation* FOPI;
  TLogger2* const FLogger2;
  TLoggerStatsInfos FStatInfo;
  TReservedErrorsCopy FReservedErrors;
  TPrefix599Error F599Counter;
  TEnumControlTehnologySteps FControlTehnologySteps;

 public:
  static constexpr int32_t kGreyBuffSize = 1'000'000;
  // A grey buffer that already holds more drops every further record.
  static constexpr int32_t kGreyBuffFull = 995'000;

  explicit TLoggerAgent(const TLoggerAgentSettings& Settings);
  ~TLoggerAgent() override;
  TLoggerAgent(const TLoggerAgent&) = delete;
  TLoggerAgent& operator=(const TLoggerAgent&) = delete;

  TMDOMetadata* Metadata() const { return FMTD; }
  TLogger2* Logger2() const { return FLogger2; }
  // The operation the agent registers for; none between operations.
  ILoggerOperation* OPI() const { return FOPI; }
  // The session logger binds the operation whose log it starts (none when
  // it stops it); a scope may lend the agent to another operation.
  void SetOPI(ILoggerOperation* Op) { FOPI = Op; }
  // The agent's copy of the statistics, merged into the session logger's.
  TLoggerStatsInfos& StatInfo() { return FStatInfo; }
  const TLoggerStatsInfos& StatInfo() const { return FStatInfo; }
  const TReservedErrorsCopy& ReservedErrors() const { return FReservedErrors; }
  // An entry changed for this agent alone; the agent's statistics see the
  // change.
  TReservedError& ReservedErrorToChange(TReservedErrorKind Kind);

  // External records with errors and shown, merged into the operation's
  // logging state by the session logger.
  int64_t FDSKORowErrCount = 0;
  int64_t FDSKORowShowCount = 0;
  // The record's external-set log took a message within the limit: the
  // record is counted as shown (and kept for a take-back, see ShownRecords).
  void KORowShown() {
    FShown.Record(kShownExternal, FDSKORowShowCount);
    ++FDSKORowShowCount;
  }
  // A finding outside any record (a file's, a block's) counted as shown,
  // whatever the limit: its messages belong to no record.
  void KOShownOutsideRecords() {
    FShown.Drop(kShownExternal);
    ++FDSKORowShowCount;
  }
  // The records counted as shown that a take-back in the block's save turn
  // may take back; kept only by a pass copy's agent.
  TShownRecords& ShownRecords() { return FShown; }

  // While set, a finding that stops the operation raises without breaking
  // the session's reading: a pipeline cuts its files ahead of the blocks it
  // parses, and a stop met while cutting must not break the blocks cut
  // before it. The pipeline ends the reading itself once they are saved.
  bool FHoldBreakRead = false;

  int32_t MsgArrIdxMax() const { return static_cast<int32_t>(FMsgArr.size()); }

  // ---- Registrations (8-bit texts).
  void AddError_PI(const TPIFinding& F);
  void AddError_LF(const TLFFinding& F);
  void AddError_LI(const TLIFinding& F);
  void AddError_ST(const TSTFinding& F);
  void AddError_KO(const TKOFinding& F);
  // True when the record was written: one line, without the message's line
  // breaks and its closing blank and dot.
  bool AddError_XSD(const TXSDFinding& F);

  // ---- Data-set messages (6DS).
  void AddError_DS8(const TDSFinding& F);
  void AddError_DS_VAR8(ILoggerDataSet& dsi, enumLogLevel LogLevel, int64_t RowNumber, int32_t ErrorCode,
                        std::string_view NameVar, TExpressionContext& Context);
  void AddError_DS_RUL8(ILoggerDataSet& dsi, enumLogLevel LogLevel, int64_t RowNumber, TMDORule& Rule,
                        TExpressionContext& Context);
  // The record is finished: grey records go out when it also had a record
  // within the limit, else they are dropped and the variable messages no
  // failing rule took up leave the statistics.
  void FlushGreyBuffersIfNeed(ILoggerDataSet& dsi, int64_t CurrRowNumber, TBufferWriter* BuffDS,
                              TBufferWriter* BuffKO, TBufferWriter* BuffST);
  // Whether FlushGreyBuffersIfNeed would change anything for the record of
  // CurrRowNumber: a kept-back message, a counted variable message, a
  // record marked by its findings. Most records have none, and the caller
  // need not look up the views it would hand over.
  bool GreyPending(int64_t CurrRowNumber) const {
    return CurrRowNumber == -1 || FDSRowErrCurr != -1 || FDSKORowErrCurr != -1 || FSTRowErrCurr != -1 ||
           FGreyVarErrExist || F599Counter.Counted() || (FGrey[gkDS].Len | FGrey[gkKO].Len | FGrey[gkST].Len) != 0;
  }

  // The values behind the 6DS groups; none until the run-time sets them.
  ILoggerDSValues* DSValues = nullptr;

  // ---- Seams: the rule engine's and the parsers' registrations (UTF-8).
  void AddError_DS(const TRunDSFinding& F) override;
  void AddError_DS_RUL(IRunDataSetControl& dsi, enumLogLevel logLevel, int64_t rowNumber, TMDORule& rule,
                       TExpressionContext& context) override;
  void AddError_DS_VAR(IRunDataSetControl& dsi, enumLogLevel logLevel, int64_t rowNumber, int32_t errorCode,
                       std::string_view varName, TExpressionContext& context) override;
  // The message alone is registered the same way as with its parts empty.
  void AddError_KO(const TParserKOFinding& F) override { AddError_KOParts(F); }
  void AddError_KOParts(const TParserKOFinding& F) override;
  void AddError_ST(const TParserSTFinding& F) override;

  // ---- What the run-time data sets and operations ask of their agent.
  enumErrorCriticalLevel ReservedCritical(TReservedErrorKind kind,
                                          enumTypeOperationData typeOperationData) const override;
  void Stat02InfoELinkInit(int32_t statIndex) override;

  void RegisterNotifier(TErrorNotifier* Syn);
  void UnregisterNotifier(TErrorNotifier* Syn);
  void PrepareNewTempLogFile(TBufferWriter* W, enumLogType LogType);
  // Before a record: a writer near its end continues in a sibling file.
  void MakeRoom(TBufferWriter* W, enumLogType LogType);

  // Per-record state, for the record's end and for tests.
  int32_t GreyLen(TGreyKind Kind) const;
  int64_t FDSKORowErrCurr = -1;
  int64_t FDSRowErrCurr = -1;
  int64_t FSTRowErrCurr = -1;
  bool FGreyVarErrExist = false;

 private:
  struct TGrey {
    std::unique_ptr<char[]> Buff;
    int32_t Len = 0;
  };
  struct TWriteArgs {
    TBufferWriter* W = nullptr;
    int32_t Code = 0;
    enumLogLevel LogLevel = llNONE;
    enumErrorMsgPrefix MsgPrfx = empNONE;
    std::string_view MsgText;
    enumErrorCriticalLevel Criticality = eclContinue;
    const TReservedError* R = nullptr;  // reserved messages
    const TMDOError* E = nullptr;       // configuration messages
    bool ToGrey = false;
    bool LogLimit = false;
    TGreyKind GreyKind = gkNone;
    int32_t StatIdx = -1;
    int32_t ErrorIdx = -1;
    bool FileLogFormat = false;  // echo always names the current file
  };

  // The logging view of an object handed in through a seam: the object
  // itself when it implements the view, else the current operation's view
  // of it; null when there is none.
  ILoggerDataSet* DataSetView(IRunDataSetControl& dsi) const;
  // The views of a run-time operation and external data set handed in
  // through the parsers' seam: false when either has none.
  bool KOViews(IParserOperation* Oper, IParserDataSetKO* DSKO, ILoggerOperation*& Op, ILoggerDataSetKO*& KO) const;

  bool PrefixCounted(enumErrorMsgPrefix MsgPrfx) const;
  bool PrefixShown(enumErrorMsgPrefix MsgPrfx) const;
  enumErrorCriticalLevel ReservedCriticality(const TReservedError& R, bool CriticalApply,
                                             enumTypeOperationData Tod) const;
  void SetBreakRead();
  [[noreturn]] void RaiseCritical(int32_t Code, const std::string& Descr, const std::string& Hint, bool SkipFile);
  [[noreturn]] void RaiseCritical(const TMDOError& E);

  // Parts and scratch space of the record being built.
  void PartsReset();
  void ScratchReset();
  // While a seam's converted texts sit in the scratch blocks, the
  // registration it calls keeps them.
  struct TKeepScratch {
    explicit TKeepScratch(TLoggerAgent& a) : A(a) { A.FKeepScratch = true; }
    ~TKeepScratch() { A.FKeepScratch = false; }
    TLoggerAgent& A;
  };
  void Part(int32_t i, std::string_view Text);
  void PartRaw(int32_t i, std::string_view Text);
  void PartNum(int32_t i, int64_t Value);
  void PartConv(int32_t i, std::string_view Value, bool WithoutFmtChars = false);
  char* Scratch(int32_t Len);
  std::string_view Utf8To1251(std::string_view Text);
  std::string_view DSKORowInfoMake();
  std::string_view RowText(ILoggerDataSetKO& KO);
  void MsgPartsDescrAdd(const TMDOError& E, int32_t& Next);
  void AddDSFieldGroup(int32_t& Next, const TLoggerDSField& F, bool SrcWhenLinked, bool EmptyWhenNoValue);
  std::string_view GetRuleVarIdList(TMDORule& Rule);

  // The common course of the operation-wide parts (1PI, 2LF, 4LI).
  template <class Finding, class FillParts>
  void AddErrorCommon(const Finding& F, enumTypeOperationData Tod, int32_t StatIdx, FillParts&& Fill);
  void WriteRecord(const TWriteArgs& A);
  void EchoToLog(const TWriteArgs& A);
  std::string_view CurrentFileNameKO() const;
  std::string_view StepCode() const;
  int32_t ReservedCode(TReservedErrorKind Kind) const { return FReservedErrors[Kind].ErrorCode; }
  void RowErrorCountDSKO(int32_t FileIndex, int64_t Row, ILoggerDataSetKO* DataSetKO, bool Force);
  void RowErrorCountDS(ILoggerDataSet& dsi, int64_t RowNumber);
  TGrey& Grey(TGreyKind Kind);
  // A message of the record written within the limit (of its external set
  // or of a data set) into Log: see ShownRecords.
  void ShownWithinLimit(TShownSide Side, TLoggerStat02InfoError& Message, TBufferWriter* Log);

  TLogger2MsgPartArr FMsgArr;
  int32_t FMsgArrIdxLast = -1;
  std::vector<std::unique_ptr<char[]>> FScratchBlocks;
  std::vector<int32_t> FScratchSizes;
  size_t FScratchBlock = 0;
  int32_t FScratchPos = 0;
  bool FKeepScratch = false;
  std::array<char, 64> FErrorCodBuff{};
  std::array<TGrey, 4> FGrey;
  // Identifiers already put into the current 6DS record.
  std::vector<std::string_view> FDSFieldIDList, FDSVarIDList, FDSConstIDList;
  std::string FRuleVarList;
  std::vector<TErrorNotifier*> FNotifyList;
  // The last external row counted as erroneous.
  uint64_t fLocRowErrCurr = 0;
  int64_t FFileIndex = -1;
  ILoggerDataSetKO* FDSKOCurr = nullptr;
  TShownRecords FShown;
};

// The agent registers for another operation while the scope lives (none:
// it keeps its own); its own operation comes back afterwards.
class TAgentOperationScope {
 public:
  TAgentOperationScope(TLoggerAgent& Agent, ILoggerOperation* Op) : fAgent(Agent), fSaved(Agent.OPI()) {
    if (Op) Agent.SetOPI(Op);
  }
  ~TAgentOperationScope() { fAgent.SetOPI(fSaved); }
  TAgentOperationScope(const TAgentOperationScope&) = delete;
  TAgentOperationScope& operator=(const TAgentOperationScope&) = delete;

 private:
  TLoggerAgent& fAgent;
  ILoggerOperation* fSaved;
};

}  // namespace zavek
