/*
 * Logs the records that mark where a block of a file starts, reports unknown header variables, and
 * advances the row counters from block to block. The records are made against wrappers that pass
 * almost everything to the session's operation and main external set but answer with the position
 * at the block's start. That position is copied when TBlockStartRecords is built, so build it
 * before CountFileBlock or CountBlockRows moves the header's counters.
 */
#include "session/BlockStartRecords.h"

#include "logging/Logger2.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggerAgent.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEDataSet.h"
#include "services/ZavekLog.h"
#include "session/CatalogueText.h"

namespace zavek {

namespace {

// The session's main external set as it stood at the start of a block: the
// block's boundary records carry the rows read before it, while the set
// itself may already be cut for a later file.
class TKOAtBlockStart final : public ILoggerDataSetKO {
 public:
  TKOAtBlockStart(ILoggerDataSetKO& KO, int32_t FileIndex, int64_t Row, int64_t RowNL) : fKO(KO) {
    fPos.FileIndex = FileIndex;
    fPos.RowNumber = Row;
    fPos.XMLRecIdRowNumbNL = RowNL;
  }
  const std::string& Id() const override { return fKO.Id(); }
  std::vector<TLoggerKOFile>& Files() override { return fKO.Files(); }
  // The one answer that is not forwarded: the live set may have moved on, while fPos keeps the
  // numbers given at construction.
  const TLoggerKOPosition& Position() const override { return fPos; }
  // A reference to the live set's own writer pointer, so assigning through the wrapper changes the
  // session's set.
  TBufferWriter*& BuffWriteLogKO() override { return fKO.BuffWriteLogKO(); }
  TBufferWriter* BuffWriteLogST() const override { return fKO.BuffWriteLogST(); }
  const std::vector<std::string>& FieldIds() const override { return fKO.FieldIds(); }

 private:
  ILoggerDataSetKO& fKO;
  TLoggerKOPosition fPos;
};

// The session's operation with its main external set at a block's start.
class TOperAtBlockStart final : public ILoggerOperation {
 public:
  TOperAtBlockStart(ILoggerOperation& Op, ILoggerDataSetKO& KO) : fOp(Op), fKO(KO) {}
  const std::string& UniqueID() const override { return fOp.UniqueID(); }
  const std::string& OperID() const override { return fOp.OperID(); }
  int32_t Position() const override { return fOp.Position(); }
  enumTypeOperation TypeOperation() const override { return fOp.TypeOperation(); }
  enumTypeOperationData TypeOperationDataMax() const override { return fOp.TypeOperationDataMax(); }
  bool IndexingMode() const override { return fOp.IndexingMode(); }
  bool IndexBuilding() const override { return fOp.IndexBuilding(); }
  enumControlTehnologyStepKind ControlStep() const override { return fOp.ControlStep(); }
  // Like StatIndex below, this acts on the live operation: state set through the wrapper outlasts
  // it.
  void SetRowStateDSKO(enumRowState State) override { fOp.SetRowStateDSKO(State); }
  int32_t& StatIndex() override { return fOp.StatIndex(); }
  int32_t DataSetKOCount() const override { return fOp.DataSetKOCount(); }
  // Access by index still yields the live sets; only DSKOI_A gives the one with the fixed
  // position.
  ILoggerDataSetKO* DataSetKO(int32_t Index) const override { return fOp.DataSetKO(Index); }
  ILoggerDataSetKO* DSKOI_A() const override { return &fKO; }
  int32_t DataSetCount() const override { return fOp.DataSetCount(); }
  ILoggerDataSet* DataSet(int32_t Index) const override { return fOp.DataSet(Index); }

 private:
  ILoggerOperation& fOp;
  ILoggerDataSetKO& fKO;
};

// A boundary record is the pipeline's own bookkeeping, not a finding: the
// statistics leave it out, so that they do not depend on how a file was cut.
void Uncount(TLoggerAgent& Agent, int32_t StatIdx, TReservedErrorKind Kind) {
  // Takes back a single count, so it has to be called once for each record added, with the same
  // kind and statistics index.
  Agent.StatInfo().Stat02InfoRecalc(StatIdx, Agent.ReservedErrors()[Kind].StatIndex, empNONE, 1);
}

}  // namespace

class TBlockStartRecords::TAtStart {
 public:
  // The parameter KO hides the member of that name; this->KO gives Op the wrapper, where plain KO
  // would give it the live set.
  TAtStart(ILoggerOperation& Op, ILoggerDataSetKO& KO, int32_t FileIndex, const TMDEFileInfoHDR& H)
      : KO(KO, FileIndex, H.FRowCount, H.FRowCountNL), Op(Op, this->KO) {}
  // Must stay declared before Op, which keeps a reference to it: members are built in this order
  // and destroyed in reverse.
  TKOAtBlockStart KO;
  TOperAtBlockStart Op;
};

TBlockStartRecords::TBlockStartRecords(TLogger2& Logger, ILoggerOperation* View, int32_t FileIndex,
                                       const TMDEFileInfoHDR& H)
    : fLogger(Logger), fView(View), fH(H) {
  // Without a view, a main external set or a row agent, fAt stays null and the three reporting
  // methods return at once. They rely on this when they dereference fView and LAgent_Row
  // unchecked.
  if (fView && fView->DSKOI_A() && fLogger.LAgent_Row)
    fAt = std::make_unique<TAtStart>(*fView, *fView->DSKOI_A(), FileIndex, H);
}

// Defined here because unique_ptr needs the complete TAtStart to delete it.
TBlockStartRecords::~TBlockStartRecords() = default;

void TBlockStartRecords::DataSet(int32_t Index, TMDEDataSet& DS, int64_t Saved) {
  // fAt is tested first, as only a non-null fAt guarantees that fView may be used.
  if (!fAt || !DS.Context || Index >= fView->DataSetCount()) return;
  TLoggerAgent& row = *fLogger.LAgent_Row;
  // Set before AddError_DS8, whose arguments name no operation, unlike those of AddError_KO.
  TAgentOperationScope at(row, &fAt->Op);
  row.AddError_DS8({.DataSet = *fView->DataSet(Index),
                    .Context = *DS.Context,
                    .ErrorKind = errDS_THREAD_BLOCK_ROW_NUMBER,
                    .LogLevel = llDECISION_MAKING,
                    .MsgPrfx = empNONE,
                    .CriticalApply = false,
                    .RowNumber = Saved});
  Uncount(row, DS.Context->StatIndex, errDS_THREAD_BLOCK_ROW_NUMBER);
}

void TBlockStartRecords::ExternalSet(int64_t BadLines) {
  if (!fAt) return;
  TLoggerAgent& row = *fLogger.LAgent_Row;
  TAgentOperationScope at(row, &fAt->Op);
  row.AddError_KO({.Operation = &fAt->Op,
                   .DataSetKO = &fAt->KO,
                   .ErrorKind = errDSKO_THREAD_BLOCK_ROW_NUMBER,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = empNONE,
                   .CriticalApply = false,
                   .RowNumberKO = fH.FRowCount});
  // The second record counts in the NL numbering and steps over the bad lines: with FRowCountNL
  // 100 and BadLines 3 it carries 103, the sum CountFileBlock stores as FirstRowNL for XML.
  row.AddError_KO({.Operation = &fAt->Op,
                   .DataSetKO = &fAt->KO,
                   .ErrorKind = errDSKO_THREAD_BLOCK_ROW_NUMBER_NL,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = empNONE,
                   .CriticalApply = false,
                   .RowNumberKO = fH.FRowCountNL + BadLines});
  // Two records were added, one of each kind, so each kind is taken back once.
  for (TReservedErrorKind k : {errDSKO_THREAD_BLOCK_ROW_NUMBER, errDSKO_THREAD_BLOCK_ROW_NUMBER_NL})
    Uncount(row, fAt->Op.StatIndex(), k);
}

void TBlockStartRecords::HeaderVars(const std::string& FileName, const std::string& Missing) {
  // An empty Missing means there are no unknown variables to report.
  if (!fAt || Missing.empty()) return;
  TLoggerAgent& row = *fLogger.LAgent_Row;
  TAgentOperationScope at(row, &fAt->Op);
  const TReservedError& r = row.ReservedErrors()[errDSKO_HEADER_VARS_ERROR];
  // The variants are filled in as UTF-8 and the finished text is converted in one go, so file and
  // variable names change encoding along with it.
  const std::string text = Utf8ToCp1251(FillVariants(r.TextVariants[0].Text, {FileName, Missing}));
  row.AddError_KO({.Operation = &fAt->Op,
                   .DataSetKO = &fAt->KO,
                   .ErrorKind = errDSKO_HEADER_VARS_ERROR,
                   .LogLevel = llDECISION_MAKING,
                   .MsgPrfx = empNesootv,
                   .CriticalApply = false,
                   .RowNumberKO = -1,
                   .ErrMessage = text});
  // A finding, unlike the boundary records: the statistics count it.
  fLogger.AgentGetInfo(row, true);
  LogMsg(StrFormat("В конфигурационом файле найдены неизвестные переменные %s. При работе Пи-кода их значения будут "
                   "трактоваться как NULL(NONE).",
                   Missing.c_str()));
}

void CountBlockRows(TLogger2& Logger, TMDEFileInfoHDR& H, int64_t Records) {
  H.FRowCount += Records;
  // Without an active info object only the header's counter moves.
  if (TLogger2OperInfo* loi = Logger.LOIAct()) loi->FDSKORowCount += Records;
}

TFailedManager::TBlockRows CountFileBlock(TLogger2& Logger, TMDEFileInfoHDR& H, bool Xml, int64_t BadLines,
                                          int64_t Lines, int64_t Records) {
  TFailedManager::TBlockRows rows;
  // Both "before" values must be read ahead of the additions below, which change H in place for
  // the next block.
  rows.RowNLBefore = H.FRowCountNL;
  rows.RowBefore = H.FRowCount;
  // For other files the NL counter stands still, so RowNLBefore equals RowNLAfter and FirstRowNL
  // is not assigned.
  if (Xml) {
    H.FRowCountNL += BadLines;
    rows.FirstRowNL = H.FRowCountNL;
    H.FRowCountNL += Lines;
  }
  CountBlockRows(Logger, H, Records);
  rows.RowNLAfter = H.FRowCountNL;
  rows.RowAfter = H.FRowCount;
  return rows;
}

}  // namespace zavek
