/*
 * Connects a parser to the shared NewRecord pass. NewRecord loads fPass from the parser, names
 * this object as Host and runs the pass; the other methods pass single steps on to the parser, its
 * operation or the optional helpers. Methods without a parser argument use the stored fParser or
 * fPass, so they need an earlier NewRecord call and a parser that is still alive.
 */
#include "parsing/pass/NewRecordProcess.h"

#include "runtime/MDEOperation.h"

namespace zavek {

void TNewRecordProcess::NewRecord(TFSmartParserOper& Parser, int64_t RowNumber, int32_t FieldCount, int64_t) {
  fParser = &Parser;
  fPass.Oper = Parser.Operation();
  fPass.DSKO = Parser.DataSetKO();
  fPass.Host = this;
  fPass.Join = &Parser;
  fPass.StrDll = &Parser.StrDll();
  fPass.FileFormat = Parser.Format();
  fPass.NumBlock = static_cast<int32_t>(Parser.NumBlock());
  // The qualifier is needed: a bare NewRecord would find this member instead of the free function.
  zavek::NewRecord(fPass, RowNumber, FieldCount);
}

void TNewRecordProcess::InitAfterRow(TFSmartParserOper& Parser) {
  if (Parser.Operation()) NewRecordProcess_InitAfterRow(*Parser.Operation());
}

void TNewRecordProcess::HasLinkedField(TFSmartParserOper& Parser, TMDEIndex& IndexI, TMDEIndex& IndexC) {
  if (Parser.Operation()) Parser.Operation()->FieldLinks().HasLinkedField(IndexI, IndexC);
}

void TNewRecordProcess::ProcessHeaderAndMapFields() {
  fParser->ProcessHeaderDataFields();
  fParser->ProcessMapNewFields();
}

void TNewRecordProcess::DataSetFieldValues(TMDEDataSet& DS) {
  if (FieldControl) FieldControl->FieldValues(*fParser, DS);
}

void TNewRecordProcess::RefreshSavedVarFields(TMDEDataSet& DS) {
  if (FieldControl) FieldControl->RefreshSavedVarFields(*fParser, DS);
}

void TNewRecordProcess::AddError_KO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix,
                                    bool Critical, const std::string& Part1, const std::string& Part2) {
  // Without an agent the finding is dropped silently.
  if (IParserAgent* agent = fParser->fFLAgent)
    agent->AddError_KOParts(fPass.Oper, fPass.DSKO, Kind, Level, Prefix, Critical, fPass.RowNumber, {}, Part1, Part2);
}

void TNewRecordProcess::FlushGreyBuffersIfNeed(TMDEDataSet& DS, int64_t RowNumber) {
  // With Bookkeeping set, fPass.DSKO must be non-null, since it is dereferenced here.
  if (Bookkeeping) Bookkeeping->FlushGreyBuffersIfNeed(DS, *fPass.DSKO, RowNumber);
}

void TNewRecordProcess::AddKORowShown(TMDEDataSet& FirstDS) {
  if (Bookkeeping) Bookkeeping->AddKORowShown(FirstDS);
}

}  // namespace zavek
